#include "shell/lastfolder.h"

#include <QDir>
#include <QSettings>

namespace osa::shell {

namespace {

const QString Key = QStringLiteral("zadnjaRadnaMapa");

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("osa"), QStringLiteral("osa"));
}

} // namespace

QString lastWorkingFolder()
{
    return userSettings().value(Key).toString();
}

void rememberWorkingFolder(const QString &folder)
{
    QSettings settings = userSettings();
    settings.setValue(Key, QDir(folder).absolutePath());
    settings.sync();
}

} // namespace osa::shell
