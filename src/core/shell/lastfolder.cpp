/*
 * Keeps one folder path in the per-user settings, made absolute so that it still resolves when a
 * later start has another current folder.
 */
#include "shell/lastfolder.h"

#include "shell/usersettings.h"

#include <QDir>

namespace osa::shell {

namespace {

const QString Key = QStringLiteral("zadnjaRadnaMapa");

} // namespace

QString lastWorkingFolder()
{
    return userSettings()->value(Key).toString();
}

void rememberWorkingFolder(const QString &folder)
{
    const std::unique_ptr<QSettings> settings = userSettings();
    settings->setValue(Key, QDir(folder).absolutePath());
    settings->sync();
}

} // namespace osa::shell
