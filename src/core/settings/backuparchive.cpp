#include "settings/backuparchive.h"

#include "common/checkedfile.h"
#include "common/formats.h"
#include "session/session.h"
#include "settings/backupfiles.h"
#include "settings/serverlisting.h"
#include "shell/settingsfiles.h"
#include "store/arfajl.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace osa::settings {

namespace {

QString folderWithoutDrive(const QString &folder)
{
    QString path = folder;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        path = path.mid(2);
    return path;
}

QString stamp(const QDateTime &when)
{
    return when.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
           + when.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".zip");
}

bool isAes(zip_uint16_t method)
{
    return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

// A settings file of the backup list: it may hold passwords.
bool isSettingsFile(const QString &name)
{
    return name.endsWith(QLatin1String(".MEM"), Qt::CaseInsensitive);
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString archiveErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFree
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// The whole contents of a source that has been written, or no value.
std::optional<QByteArray> sourceBytes(zip_source_t *source)
{
    if (zip_source_open(source) < 0)
        return std::nullopt;
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(source, buffer, sizeof buffer);
        if (n < 0) {
            zip_source_close(source);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
    }
    zip_source_close(source);
    return out;
}

} // namespace

QString uploadArchiveName(const QString &organisation, const QString &folder, const QDateTime &when)
{
    return folde(organisation).left(20) + QStringLiteral("_OSA_") + folde(folderWithoutDrive(folder)).left(20)
           + stamp(when);
}

QString localCopyArchiveName(const QString &organisation, const QString &folder, const QDateTime &when)
{
    return folde(organisation).left(20) + QStringLiteral("_osa_")
           + folde(folderWithoutDrive(folder)).left(20).trimmed() + QLatin1Char('_') + stamp(when);
}

PackResult packBackup(Session &session, const QString &password)
{
    zip_error_t error;
    zip_error_init(&error);
    Source memory(zip_source_buffer_create(nullptr, 0, 0, &error));
    Archive archive(memory ? zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error) : nullptr);
    if (!archive) {
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return {{}, text};
    }
    zip_error_fini(&error);
    // The archive owns a reference now; ours keeps the written bytes readable after closing.
    zip_source_keep(memory.get());

    // Each file's bytes must live until the archive is written.
    std::vector<QByteArray> contents;
    const QStringList names = store::arfajl();
    contents.reserve(size_t(names.size()));
    const QByteArray passwordBytes = password.toUtf8();
    for (const QString &name : names) {
        const QString path = store::findNoCase(session.folder(), name);
        QByteArray data;
        if (name.compare(store::databaseFileName(), Qt::CaseInsensitive) == 0) {
            const DatabaseSnapshot snapshot = snapshotDatabase(session);
            if (!snapshot.exists)
                continue;
            if (!snapshot.error.isEmpty())
                return {{}, QStringLiteral("Ne mogu dodati ") + name};
            data = snapshot.data;
        } else {
            if (path.isEmpty() || !QFileInfo(path).isFile())
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return {{}, QStringLiteral("Ne mogu dodati ") + name};
            data = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return {{}, QStringLiteral("Ne mogu dodati ") + name};
            if (isSettingsFile(name))
                data = shell::withoutBackupPasswords(data);
        }
        contents.push_back(data);
        const QByteArray &kept = contents.back();
        zip_source_t *source = zip_source_buffer(archive.get(), kept.constData(), zip_uint64_t(kept.size()), 0);
        const QString entry = path.isEmpty() ? name : QFileInfo(path).fileName();
        const zip_int64_t index =
            source ? zip_file_add(archive.get(), entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            return {{}, QStringLiteral("Ne mogu dodati ") + name};
        }
        if (zip_file_set_encryption(archive.get(), zip_uint64_t(index), ZIP_EM_AES_256, passwordBytes.constData())
            < 0)
            return {{}, archiveErrorText(archive.get())};
    }
    if (contents.empty())
        return {{}, QStringLiteral("U radnoj mapi nema nijedne datoteke za zaštitu.")};

    if (zip_close(archive.get()) < 0)
        return {{}, archiveErrorText(archive.get())};
    archive.release();
    const std::optional<QByteArray> bytes = sourceBytes(memory.get());
    if (!bytes)
        return {{}, QStringLiteral("Ne mogu pročitati zapisanu arhivu.")};
    return {*bytes, {}};
}

namespace {

// The name of the backup list an entry stands for, or empty when the entry is not a plain file of
// that list. Only the list's own spelling is ever used as a path.
QString listedName(const QString &entry)
{
    if (entry.isEmpty() || entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('\\'))
        || entry.contains(QLatin1Char(':')) || entry.contains(QChar(0)) || entry == QLatin1String(".")
        || entry == QLatin1String(".."))
        return {};
    for (const QString &name : store::arfajl())
        if (name.compare(entry, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

QString refused(const QString &why)
{
    return QStringLiteral("Arhiva nije učitana: %1 Podaci u radnoj mapi nisu mijenjani.").arg(why);
}

// The temporary folder of a restore inside the working folder, the list in it of the files that
// replace working files (written once every file is unpacked and checked) and the folder in it
// where the replaced files wait.
const QString RestoreFolderPrefix = QStringLiteral(".obnova-");
const QString RestoreListName = QStringLiteral("zamjena.txt");
const QString SavedFolderName = QStringLiteral("stari");

// Why the database unpacked at `path` cannot replace the working one, or empty when it can. It is
// read on a read-only connection, so the check writes nothing, not even a journal.
QString unusableDatabase(const QString &path)
{
    try {
        store::Database db;
        db.open(path, true);
        const store::DatabaseKind kind = store::databaseKind(db);
        if (kind == store::DatabaseKind::Foreign || kind == store::DatabaseKind::Empty)
            return refused(QStringLiteral("datoteka %1 u arhivi nije baza ovog programa.").arg(store::databaseFileName()));
        if (kind == store::DatabaseKind::Newer)
            return refused(QStringLiteral("baza podataka u arhivi zapisana je novijom inačicom programa (inačica %1, "
                                          "ovaj program poznaje inačicu %2); nadogradite program.")
                               .arg(db.scalarInt(QStringLiteral("PRAGMA user_version")))
                               .arg(store::SchemaVersion));
        if (const QString found = store::integrityProblem(db, store::Integrity::Full); !found.isEmpty())
            return refused(QStringLiteral("baza podataka u arhivi je oštećena (provjera cjelovitosti našla je greške)."))
                   + QStringLiteral("\nNalaz provjere (za podršku):\n") + found;
    } catch (const store::StoreError &) {
        // SQLite's own text would name the temporary folder, which is gone by the time it is read.
        return refused(QStringLiteral("datoteka %1 u arhivi nije ispravna baza podataka.").arg(store::databaseFileName()));
    }
    return {};
}

// A size for a message: megabytes with one decimal, a decimal comma.
QString sizeText(zip_uint64_t bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))
           + QStringLiteral(" MB");
}

enum class EntryRead { Whole, WrongPassword, Damaged, Unwritten };

// Reads the entry `index` of `archive`, declared by `stat`, with `password` into `sink`: never more
// bytes than the entry declares, and whole only when its size and CRC match what was read. A sink
// that returns false ends the reading (Unwritten).
EntryRead readEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &stat, const QByteArray &password,
                    const std::function<bool(QByteArrayView)> &sink)
{
    zip_file_t *file = zip_fopen_index_encrypted(archive, index, 0, password.constData());
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? EntryRead::WrongPassword : EntryRead::Damaged;
    }
    std::vector<char> buffer(65536);
    zip_uint64_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    EntryRead outcome = EntryRead::Whole;
    for (;;) {
        // One byte more than is left shows an entry that holds more than it declared.
        const zip_uint64_t left = stat.size - total;
        const zip_uint64_t want = left >= buffer.size() ? buffer.size() : left + 1;
        const zip_int64_t n = zip_fread(file, buffer.data(), want);
        if (n < 0) {
            outcome = EntryRead::Damaged;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        if (total > stat.size) {
            outcome = EntryRead::Damaged;
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()), uInt(n));
        if (!sink(QByteArrayView(buffer.data(), qsizetype(n)))) {
            outcome = EntryRead::Unwritten;
            break;
        }
    }
    const int code = zip_error_code_zip(zip_file_get_error(file));
    zip_fclose(file);
    // An AES entry may carry no CRC (WinZip's AE-2): its authentication code, which libzip checks
    // at the end of the reading, stands in for it.
    const bool crcKnown = stat.valid & ZIP_STAT_CRC;
    if (outcome == EntryRead::Whole && (total != stat.size || (crcKnown && crc != stat.crc)))
        outcome = EntryRead::Damaged;
    // A wrong password that passed the one-byte check shows as a CRC mismatch.
    if (outcome == EntryRead::Damaged && stat.encryption_method != ZIP_EM_NONE
        && (code == ZIP_ER_CRC || (crcKnown && crc != stat.crc)))
        outcome = EntryRead::WrongPassword;
    return outcome;
}

// Turns `restored`, the settings file `name` of an archive, into the working folder's file of that
// name with the archive's entries written into it. Without a working file the archive's stays as
// it is. The refusal when the working file cannot be read (what is not read cannot be kept).
QString mergeIntoWorkingSettings(const QString &folder, const QString &name, QByteArray &restored)
{
    const QString working = store::findNoCase(folder, name);
    if (working.isEmpty())
        return {};
    QFile file(working);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("datoteku postavki %1 nije moguće pročitati: %2")
                           .arg(QDir::toNativeSeparators(working), fileErrorReason(file)));
    restored = shell::restoredUserSettingsText(text, restored);
    return {};
}

bool isJournal(const QString &name)
{
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal"))
           || name.endsWith(QLatin1String("-shm"));
}

} // namespace

bool opensAsArchive(const QByteArray &zip)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    if (!archive && source)
        zip_source_free(source);
    zip_error_fini(&error);
    return bool(archive);
}

UnpackResult unpackBackup(const QByteArray &zip, const QString &password, const QString &folder, ArchiveCheck check,
                          const UnpackLimits &limits)
{
    UnpackResult out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        out.error = QStringLiteral("Ne mogu otvoriti datoteku");
        return out;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QStringList names;
    QList<zip_stat_t> stats;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString entry = raw ? QString::fromUtf8(raw) : QString();
        const QString name = listedName(entry);
        if (name.isEmpty()) {
            out.error = refused(QStringLiteral("stavka \"%1\" nije datoteka zaštite.").arg(entry));
            return out;
        }
        if (isSymbolicLink(archive.get(), zip_uint64_t(i))) {
            out.error = refused(QStringLiteral("stavka \"%1\" je simbolička veza.").arg(entry));
            return out;
        }
        if (names.contains(name)) {
            out.error = refused(QStringLiteral("stavka \"%1\" se ponavlja.").arg(entry));
            return out;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool known = zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
        // Without a CRC only an AES entry is checked whole (readEntry).
        const bool checkable = (stat.valid & ZIP_STAT_CRC)
                               || ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && isAes(stat.encryption_method));
        if (!known || !checkable) {
            out.error = refused(QStringLiteral("arhiva je oštećena."));
            return out;
        }
        if (name != store::databaseFileName() && stat.size > zip_uint64_t(limits.otherFile)) {
            out.error = refused(QStringLiteral("stavka \"%1\" je prevelika za datoteku zaštite (%2, najviše %3).")
                                    .arg(entry, sizeText(stat.size), sizeText(zip_uint64_t(limits.otherFile))));
            return out;
        }
        names << name;
        stats << stat;
    }
    // Everything is unpacked beside the old files, which stay until the last new one is in place.
    zip_uint64_t declared = 0;
    for (const zip_stat_t &stat : std::as_const(stats))
        declared = stat.size > std::numeric_limits<zip_uint64_t>::max() - declared
                       ? std::numeric_limits<zip_uint64_t>::max()
                       : declared + stat.size;
    const qint64 free = limits.freeSpace >= 0 ? limits.freeSpace : QStorageInfo(folder).bytesAvailable();
    if (free >= 0 && (declared > zip_uint64_t(free) || zip_uint64_t(free) - declared < zip_uint64_t(limits.diskMargin))) {
        out.error = refused(QStringLiteral("datoteke arhive (%1) ne stanu na disk radne mape (slobodno je %2, a %3 "
                                           "mora ostati slobodno).")
                                .arg(sizeText(declared), sizeText(zip_uint64_t(free)),
                                     sizeText(zip_uint64_t(limits.diskMargin))));
        return out;
    }
    // Said once the entries read well, so a wrong password is told as such.
    const bool needsDatabase = check == ArchiveCheck::WorkingDatabase;
    const QString noDatabase = QStringLiteral("Arhiva ne sadrži bazu podataka.");
    // An archive without entries unpacks nothing; the caller says "NIJE učitano.".
    if (names.isEmpty()) {
        if (needsDatabase)
            out.error = noDatabase;
        return out;
    }

    QTemporaryDir unpacked(QDir(folder).filePath(RestoreFolderPrefix + QStringLiteral("XXXXXX")));
    if (!unpacked.isValid()) {
        out.error = refused(QStringLiteral("ne mogu napraviti privremenu mapu u radnoj mapi."));
        return out;
    }
    const QByteArray passwordBytes = password.toUtf8();
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString &name = names[int(i)];
        const zip_stat_t &stat = stats[int(i)];
        // The database goes to its file as it is read; the small files are read whole, so that the
        // settings file can be written into the working one.
        const bool streamed = name == store::databaseFileName();
        const bool settingsFile = name == shell::UserFile;
        // A settings file may hold passwords: it is its owner's alone, as the working ones are.
        CheckedFile target(unpacked.filePath(name), isSettingsFile(name) ? FileAccess::OwnerOnly : FileAccess::Kept);
        QByteArray data;
        const EntryRead read = readEntry(archive.get(), zip_uint64_t(i), stat, passwordBytes, [&](QByteArrayView bytes) {
            if (streamed)
                return target.write(bytes);
            data.append(bytes);
            return true;
        });
        if (read == EntryRead::Unwritten) {
            out.error = refused(target.error());
            return out;
        }
        if (read != EntryRead::Whole) {
            out.wrongPassword = read == EntryRead::WrongPassword;
            out.error = out.wrongPassword ? refused(QStringLiteral("pogrešna lozinka arhive."))
                                          : refused(QStringLiteral("arhiva je oštećena."));
            return out;
        }
        // An older archive carries the backup passwords: the folder keeps its own.
        if (isSettingsFile(name) && needsDatabase)
            data = shell::withoutBackupPasswords(data);
        if (settingsFile && needsDatabase) {
            out.error = mergeIntoWorkingSettings(folder, name, data);
            if (!out.ok())
                return out;
        }
        if (!streamed)
            target.write(data);
        if (const WriteResult written = target.commit(); !written) {
            out.error = refused(written.error);
            return out;
        }
    }

    if (needsDatabase) {
        out.error = names.contains(store::databaseFileName())
                        ? unusableDatabase(unpacked.filePath(store::databaseFileName()))
                        : noDatabase;
        if (!out.ok())
            return out;
    }

    // Everything is unpacked and checked. The list of what replaces what is written before anything
    // moves: from then on a process that dies half-way leaves a restore that the next opening
    // finishes (finishInterruptedRestore), never a folder with some of the new files and some old,
    // or without its database. A journal left by the old database would be played into the new
    // one, so journals go first.
    QStringList replaced;
    if (names.contains(store::databaseFileName()))
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            replaced << store::databaseFileName() + QLatin1String(suffix);
    replaced << names;
    const QString listPath = unpacked.filePath(RestoreListName);
    if (const WriteResult w = writeBackupFile(listPath, replaced.join(QLatin1Char('\n')).toUtf8()); !w) {
        out.error = refused(w.error);
        return out;
    }
    // The working files are replaced one by one, the old ones kept in the temporary folder until
    // the last is in place, and put back if one fails (the new one back where it was unpacked, so
    // that an undo cut short can still be finished forward).
    const QString savedFolder = unpacked.filePath(SavedFolderName);
    QDir().mkpath(savedFolder);
    struct Step
    {
        QString target;
        QString fresh;
        QString saved; // empty: there was no such file
        bool placed = false;
    };
    QList<Step> done;
    auto undo = [&] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (it->placed)
                QFile::rename(it->target, it->fresh);
            if (!it->saved.isEmpty())
                QFile::rename(it->saved, it->target);
        }
        QFile::remove(listPath);
    };
    for (const QString &name : std::as_const(replaced)) {
        const QString existing = store::findNoCase(folder, name);
        Step step{existing.isEmpty() ? QDir(folder).filePath(name) : existing, unpacked.filePath(name), {}};
        if (!existing.isEmpty()) {
            step.saved = QDir(savedFolder).filePath(name);
            if (!QFile::rename(existing, step.saved)) {
                undo();
                out.error = refused(QStringLiteral("ne mogu zamijeniti datoteku %1.").arg(name));
                return out;
            }
        }
        done << step;
        if (QFileInfo::exists(step.fresh)) {
            if (!QFile::rename(step.fresh, step.target)) {
                undo();
                out.error = refused(QStringLiteral("ne mogu zamijeniti datoteku %1.").arg(name));
                return out;
            }
            done.last().placed = true;
        }
    }
    out.files = names;
    return out;
}

bool restoreLeftToFinish(const QString &folder)
{
    const QStringList left = QDir(folder).entryList({RestoreFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return std::any_of(left.cbegin(), left.cend(), [&](const QString &entry) {
        return QFileInfo::exists(QDir(QDir(folder).filePath(entry)).filePath(RestoreListName));
    });
}

QString finishInterruptedRestore(const QString &folder)
{
    QString problem;
    const QStringList left = QDir(folder).entryList({RestoreFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : left) {
        const QDir temporary(QDir(folder).filePath(entry));
        QFile list(temporary.filePath(RestoreListName));
        if (list.open(QIODevice::ReadOnly)) {
            QStringList names;
            for (const QString &name : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (isPlainFileName(name))
                    names << name;
            list.close();
            // Nothing is left to do once every unpacked file is in place.
            const bool pending = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
                return !isJournal(name) && QFileInfo::exists(temporary.filePath(name));
            });
            const QDir saved(temporary.filePath(SavedFolderName));
            QDir().mkpath(saved.path());
            for (const QString &name : std::as_const(names)) {
                if (!pending)
                    break;
                const QString fresh = temporary.filePath(name);
                const QString existing = store::findNoCase(folder, name);
                if (!isJournal(name) && !QFileInfo::exists(fresh))
                    continue; // already in place
                // The file standing there is the old one unless the old one was already put aside
                // (then it is left over from a program that opened the half-restored folder).
                bool ok = true;
                if (!existing.isEmpty())
                    ok = QFileInfo::exists(saved.filePath(name)) ? QFile::remove(existing)
                                                                 : QFile::rename(existing, saved.filePath(name));
                if (ok && !isJournal(name))
                    ok = QFile::rename(fresh, existing.isEmpty() ? QDir(folder).filePath(name) : existing);
                if (!ok) {
                    problem = QStringLiteral("Prekinuto učitavanje zaštite nije moguće dovršiti: datoteka %1 nije "
                                             "zamijenjena. Učitane datoteke čekaju u mapi %2.")
                                  .arg(name, QDir::toNativeSeparators(temporary.path()));
                    break;
                }
            }
            if (!problem.isEmpty())
                continue; // kept for the next try, with everything it holds
        }
        QDir(temporary.path()).removeRecursively();
    }
    return problem;
}

} // namespace osa::settings
