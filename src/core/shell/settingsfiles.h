#pragma once

#include "store/memfile.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::shell {

// The settings files of a working folder, under the names the users and backups know.
inline const QString UserFile = QStringLiteral("KORISNIK.MEM");       // every "kor" variable
inline const QString UserCopyFile = QStringLiteral("KORISNIK_.MEM");  // fallback copy of the same
inline const QString ColoursFile = QStringLiteral("BOJA.MEM");        // boja1 … boja4
inline const QString DeliveredFile = QStringLiteral("NSL2MJV.MEM");   // delivered with the data, only read

// The path of a settings file in `folder`, found without regard to case; the name as given when
// there is none yet (where it will be written).
QString settingsFilePath(const QString &folder, const QString &fileName);

// What a settings file holds: every variable whose name begins with "kor" (unknown ones too), the
// start-up password only in its protected form.
QList<store::MemEntry> userSettingsEntries(const store::Settings &settings);

// Whether the setting `name` holds a password: the start-up password, the backup server's and the
// archive's.
bool isPasswordSetting(const QString &name);

// Whether the setting `name` is the backup server's or the archive's password: neither ever
// travels in an archive, and a restore never takes one from an archive.
bool isBackupPassword(const QString &name);

// The settings file text `text` without its lines that set the backup server's or the archive's
// password, lines that do not read but start with such a name included: what an archive carries.
QByteArray withoutBackupPasswords(const QByteArray &text);

// The settings file `working` (its bytes; empty when there is none) with the entries of the settings
// file `restored` written into it, as a restore takes them: each entry creates or overwrites the
// variable of its name (store::mergeMemText), every other line of `working` stays as it is, the
// backup passwords of `working` stay whatever `restored` holds, and a start-up password that
// `working` sets (not empty) stays over the restored one.
QByteArray restoredUserSettingsText(const QByteArray &working, const QByteArray &restored);

// Saves the "kor" variables to `fileName` of the session's working folder at once, into what the
// file holds (store::updateMemFile): lines of other names and lines that do not read stay. The
// copy "KORISNIK_.MEM" is the settings alone (store::writeMemFile). Neither is written when its
// content would not change. The backup server's password goes to the system's credential store
// where one answers, and the file then holds it empty; where none answers the file holds it, as
// the only place left. An empty password removes the one this run read from the store.
store::MemWriteResult saveUserSettings(Session &session, const QString &fileName = UserFile);
// The same for the working folder `folder` (at start-up, before the tables are open).
store::MemWriteResult saveUserSettings(Session &session, const QString &folder, const QString &fileName);

// The key of the backup server's password of the working folder `folder` in the credential store.
QString serverPasswordKey(const QString &folder);

// At start-up, once the settings files are read: the backup server's password comes from the
// system's credential store when the settings file holds none. One that the file still holds (an
// older file) goes into the store where one answers, and with `save` out of the file at once.
store::MemWriteResult takeServerPassword(Session &session, const QString &folder, bool save);
// Saves the "kor" variables of `settings` to `fileName` in `folder` at once.
store::MemWriteResult saveUserSettings(const store::Settings &settings, const QString &folder,
                                       const QString &fileName = UserFile);

} // namespace osa::shell
