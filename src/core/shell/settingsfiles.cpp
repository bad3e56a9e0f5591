#include "shell/settingsfiles.h"

#include "common/session.h"
#include "shell/password.h"
#include "store/arfajl.h"

#include <QDir>

namespace osa::shell {

namespace {
const QString PasswordName = QStringLiteral("korfina");
}

QString settingsFilePath(const QString &folder, const QString &fileName)
{
    const QString found = store::findNoCase(folder, fileName);
    return found.isEmpty() ? QDir(folder).filePath(fileName) : found;
}

QList<store::MemEntry> userSettingsEntries(const store::Settings &settings)
{
    QList<store::MemEntry> entries = store::entriesWithPrefix(settings, QStringLiteral("kor"));
    for (store::MemEntry &e : entries)
        if (e.name == PasswordName)
            if (const QString *clear = std::get_if<QString>(&e.value))
                e.value = protectPassword(*clear);
    return entries;
}

store::MemWriteResult saveUserSettings(Session &session, const QString &fileName)
{
    return store::writeMemFile(settingsFilePath(session.folder(), fileName),
                               userSettingsEntries(session.settings()));
}

} // namespace osa::shell
