/*
 * Builds what the settings files of a working folder hold and decides where their passwords go.
 * Saving passes through userSettingsEntries(), which hashes the start-up password; the session
 * overloads first try to move the backup server's password into the platform's credential store.
 * The archive functions work on file text instead, leaving out or preserving password lines.
 * Saving and takeServerPassword() must use the same serverPasswordKey(), or a stored password is
 * not found again.
 */
#include "shell/settingsfiles.h"

#include "session/session.h"
#include "shell/password.h"
#include "store/arfajl.h"

#include <QDir>
#include <QSet>

namespace osa::shell {

namespace {
const QString PasswordName = QStringLiteral("korfina");
const QString ServerPasswordName = QStringLiteral("korazplozinka");
}

QString settingsFilePath(const QString &folder, const QString &fileName)
{
    const QString found = store::findNoCase(folder, fileName);
    return found.isEmpty() ? QDir(folder).filePath(fileName) : found;
}

QList<store::MemEntry> userSettingsEntries(const store::Settings &settings)
{
    QList<store::MemEntry> entries = store::entriesWithPrefix(settings, QStringLiteral("kor"));
    // Only the entries are altered, not the settings. A value already protected comes back
    // unchanged, so repeated saves do not hash it again.
    for (store::MemEntry &e : entries)
        if (e.name == PasswordName)
            if (const QString *clear = std::get_if<QString>(&e.value))
                e.value = protectPassword(*clear);
    return entries;
}

bool isPasswordSetting(const QString &name)
{
    for (const char *password : {"korfina", "korazplozinka", "korziplozinka"})
        if (name.compare(QLatin1String(password), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isBackupPassword(const QString &name)
{
    return name.compare(QLatin1String("korazplozinka"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("korziplozinka"), Qt::CaseInsensitive) == 0;
}

QByteArray withoutBackupPasswords(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    // Lines are copied as raw bytes, not rebuilt from their entries, so the kept ones stay exactly
    // as written; a comment is kept whatever name it mentions.
    for (const store::MemLine &line : store::splitMemText(text))
        if (line.kind == store::MemLine::Kind::Comment || !isBackupPassword(line.entry.name))
            out += line.raw;
    return out;
}

QByteArray restoredUserSettingsText(const QByteArray &working, const QByteArray &restored)
{
    // Names whose working value wins over the restored one. If korfina is set to "abc" and further
    // down to an empty text, it ends up outside the set and the restored value applies.
    QSet<QString> kept;
    for (const store::MemEntry &e : store::parseMemText(working)) {
        if (!isPasswordSetting(e.name))
            continue;
        const QString *text = std::get_if<QString>(&e.value);
        if (text && !text->isEmpty())
            kept.insert(e.name);
        else
            kept.remove(e.name); // the last line of a name is the one that counts
    }
    QList<store::MemEntry> entries = store::parseMemText(restored);
    // Removing an entry here leaves the working line of that name untouched, since the merge
    // writes just the entries it is given.
    entries.removeIf([&](const store::MemEntry &e) { return kept.contains(e.name) || isBackupPassword(e.name); });
    return store::mergeMemText(working, entries);
}

store::MemWriteResult saveUserSettings(const store::Settings &settings, const QString &folder,
                                       const QString &fileName)
{
    const QString path = settingsFilePath(folder, fileName);
    // The copy mirrors the settings as they are now; the settings file itself keeps what other
    // programs and editors wrote into it.
    if (fileName.compare(UserCopyFile, Qt::CaseInsensitive) == 0)
        return store::writeMemFile(path, userSettingsEntries(settings));
    return store::updateMemFile(path, userSettingsEntries(settings));
}

} // namespace osa::shell

namespace osa::shell {

store::MemWriteResult saveUserSettings(Session &session, const QString &fileName)
{
    return saveUserSettings(session, session.folder(), fileName);
}

QString serverPasswordKey(const QString &folder)
{
    // Different spellings of a folder give one key: "/a/osa/" and "/a/b/../osa" both end in
    // "/a/osa". Symbolic links are not resolved, so a linked path has a key of its own.
    return ServerPasswordName + QLatin1Char(' ') + QDir::cleanPath(QDir(folder).absolutePath());
}

store::MemWriteResult saveUserSettings(Session &session, const QString &folder, const QString &fileName)
{
    const store::Settings &settings = session.settings();
    const QString password = settings.text(ServerPasswordName);
    const QString key = serverPasswordKey(folder);
    if (password.isEmpty()) {
        session.platform().forgetSecret(key);
        return saveUserSettings(settings, folder, fileName);
    }
    // The password is left out of the file only after keepSecret() has succeeded; otherwise a
    // refusal would lose it.
    if (!session.platform().keepSecret(key, password))
        return saveUserSettings(settings, folder, fileName);
    // The blanking is done on a copy, so the running session keeps its password.
    store::Settings withoutPassword = settings;
    withoutPassword.setText(ServerPasswordName, QString());
    return saveUserSettings(withoutPassword, folder, fileName);
}

store::MemWriteResult takeServerPassword(Session &session, const QString &folder, bool save)
{
    store::Settings &settings = session.settings();
    const QString key = serverPasswordKey(folder);
    if (settings.text(ServerPasswordName).isEmpty()) {
        const SecretAnswer stored = session.platform().readSecret(key);
        // Any other status leaves the setting empty and still counts as success, so start-up goes
        // on without the password.
        if (stored.status == SecretAnswer::Status::Found)
            settings.setText(ServerPasswordName, stored.secret);
        return {true, {}};
    }
    // With `save` false keepSecret() is not called at all; start-up passes false for a read-only
    // folder or a settings file it could not restore. A refusal by the store also ends here, with
    // the file still holding the password.
    if (!save || !session.platform().keepSecret(key, settings.text(ServerPasswordName)))
        return {true, {}};
    // This save calls keepSecret() once more with the same key and password, then writes the file
    // with the password blank.
    return saveUserSettings(session, folder, UserFile);
}

} // namespace osa::shell
