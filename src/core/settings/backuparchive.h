#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::settings {

// The archive names. Both end in the 19 characters "yyyymmdd_hhmmss.zip" the restore reads the
// date and time from, and both hold "_OSA_" in some case, by which the restore knows them.
//   upload:      folde(korime1)[:20] "_OSA_" folde(folder without drive)[:20] yyyymmdd "_" hhmmss ".zip"
//   local copy:  folde(korime1)[:20] "_osa_" folde(folder without drive)[:20], trimmed, "_" yyyymmdd "_" hhmmss ".zip"
// The folder is taken with backslashes on every system, so its leading one becomes "_".
QString uploadArchiveName(const QString &organisation, const QString &folder, const QDateTime &when);
QString localCopyArchiveName(const QString &organisation, const QString &folder, const QDateTime &when);

// A packed archive: its bytes, or the Croatian message of what failed.
struct PackResult
{
    QByteArray zip;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Every existing file of the backup list `arfajl` of the session's working folder, stored without
// its folder, each entry protected with AES-256 under `password`; the settings files leave out the
// backup server's and the archive's password. The database goes in as a consistent snapshot. A
// file that cannot be read ends the packing with "Ne mogu dodati " and its name. The restore reads
// these and older archives, whose entries have the traditional PKWARE encryption, alike.
PackResult packBackup(Session &session, const QString &password);

// Whether `zip` opens as an archive (its central directory is whole).
bool opensAsArchive(const QByteArray &zip);

// What an unpacked archive gave, checked whole before anything in the working folder changes.
struct UnpackResult
{
    QStringList files;   // the names of the backup list that were unpacked, as `arfajl` spells them
    QString error;       // Croatian message; empty on success
    bool wrongPassword = false;
    bool ok() const { return error.isEmpty(); }
};

// What an archive must hold besides well-formed entries. A restore needs the database: one that this
// program can work on (ours, not from a newer program, whole by PRAGMA integrity_check). Reading an
// archive's files back as they are (a local copy kept with a damaged database) needs only the entries.
enum class ArchiveCheck { WorkingDatabase, EntriesOnly };

// How much an archive from outside may unpack. The database may be as large as the disk of the
// working folder allows, keeping `diskMargin` bytes free beside everything the archive unpacks (the
// old files stay until the new ones are in place); every other file of a backup is small.
struct UnpackLimits
{
    qint64 otherFile = qint64(4) << 20;
    qint64 diskMargin = qint64(64) << 20;
    qint64 freeSpace = -1; // the free bytes of the folder's disk; -1: as the system tells them
};

// Unpacks `zip` (an archive from outside) over the working folder `folder`: every entry must be one
// plain file name of the backup list (no folder part, drive letter, "." or "..", backslash, or
// symbolic link), appear once, and declare a size within `limits`; only then is every entry read
// with `password` into a temporary folder inside `folder`, never more than it declared, its size and
// CRC checked; a settings file is written readable by its owner alone. With
// ArchiveCheck::WorkingDatabase a settings file is taken without the backup passwords (an older
// archive carries them), "KORISNIK.MEM" does not replace an existing working settings file: its
// entries are written into it (shell::restoredUserSettingsText), and the archive must
// hold "podaci.db" ("Arhiva ne sadrži bazu podataka.") and the unpacked database is opened
// read-only and checked; only then are the working files replaced. On any failure the working
// folder stays as it was. Tables must be closed by the caller.
// Once every entry is checked, the list of the files to replace is written into the temporary
// folder; a process killed after that leaves a restore that finishInterruptedRestore completes.
UnpackResult unpackBackup(const QByteArray &zip, const QString &password, const QString &folder,
                          ArchiveCheck check = ArchiveCheck::WorkingDatabase, const UnpackLimits &limits = {});

// Completes a restore of `folder` that a killed process left half-done: each file of the list still
// waiting in a temporary restore folder goes in place (the old one aside, an old database journal
// too), then the temporary folder goes. A temporary folder without a list is left from before the
// checks ended and just removed. Call it holding the folder's writer lock, before anything opens the
// database or reads the settings. Returns the Croatian message of a file that could not be put in
// place (its temporary folder then stays for the next try); empty when all is well.
QString finishInterruptedRestore(const QString &folder);
// Whether a killed restore left its list of files to put in place in `folder`: the folder is then
// a register whose database may stand only in the temporary restore folder until the next opening
// finishes the restore.
bool restoreLeftToFinish(const QString &folder);

} // namespace osa::settings
