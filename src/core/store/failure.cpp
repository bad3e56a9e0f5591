/*
 * Sorts an SQLite result code, with the errno behind it, into one of a few kinds, and turns a kind
 * into the Croatian message the user reads. The primary code decides first; failed opens and I/O
 * errors go on to errno, the file's existence or the room on its disk. The two public functions
 * are separate steps: the text is built from whatever kind the caller passes. Nothing is kept
 * between calls, yet the same codes can give another kind once the file or the disk has changed.
 */
#include "store/failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace osa::store {

namespace {

// None means here that errno gives no usable cause, 0 included; the callers then fall back on a
// rule of their own.
FailureKind kindOfErrno(int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FailureKind::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return FailureKind::ReadOnly;
    default:
        return FailureKind::None;
    }
}

// SQLite reads errno only after it has cleaned up, so a failed write often arrives without its
// cause: the room left where the file lives (and a file size limit of the process) tells.
bool noRoomLeft(const QString &file)
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    // One MiB of slack: with a limit of 10 MiB, a file of 9.5 MiB already counts as full.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && QFileInfo(file).size() + (1 << 20) > qint64(limit.rlim_cur))
        return true;
#endif
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < (1 << 20);
}

bool isWriteFailure(int sqliteCode)
{
    switch (sqliteCode) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return true;
    default:
        return false;
    }
}

} // namespace

FailureKind failureKind(int sqliteCode, int systemErrno, const QString &file)
{
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
    // SQLITE_IOERR.
    switch (sqliteCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return FailureKind::None;
    case SQLITE_FULL:
        return FailureKind::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return FailureKind::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailureKind::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return FailureKind::Damaged;
    case SQLITE_CANTOPEN: {
        if (!file.isEmpty() && !QFileInfo::exists(file))
            return FailureKind::Missing;
        const FailureKind byErrno = kindOfErrno(systemErrno);
        // A full disk reported by errno is not passed on here; only ReadOnly replaces Missing.
        return byErrno == FailureKind::ReadOnly ? byErrno : FailureKind::Missing;
    }
    case SQLITE_IOERR: {
        const FailureKind byErrno = kindOfErrno(systemErrno);
        if (byErrno != FailureKind::None)
            return byErrno;
        // The disk is asked only after a failed write, so a read error on a nearly full disk stays
        // Other.
        return isWriteFailure(sqliteCode) && noRoomLeft(file) ? FailureKind::DiskFull : FailureKind::Other;
    }
    default:
        return FailureKind::Other;
    }
}

QString failureText(FailureKind kind, const QString &file, const QString &technical)
{
    const QString name = QDir::toNativeSeparators(file);
    QString text;
    switch (kind) {
    case FailureKind::DiskFull:
        text = QStringLiteral("Nema mjesta na disku za %1. Ništa nije zapisano; oslobodite mjesta pa pokušajte ponovo.")
                   .arg(name);
        break;
    case FailureKind::ReadOnly:
        text = QStringLiteral("Datoteku %1 nije moguće mijenjati: ona ili mapa u kojoj se nalazi samo je za čitanje.").arg(name);
        break;
    case FailureKind::Locked:
        text = QStringLiteral("Datoteku %1 drži zaključanom drugi program. Pokušajte ponovo kad on završi.").arg(name);
        break;
    case FailureKind::Damaged:
        text = QStringLiteral("Baza podataka %1 je oštećena i ne može se čitati.").arg(name);
        break;
    case FailureKind::Missing:
        text = QStringLiteral("Datoteka %1 ne postoji ili se ne može otvoriti.").arg(name);
        break;
    case FailureKind::Other:
        text = QStringLiteral("Greška u radu s bazom podataka %1.").arg(name);
        break;
    case FailureKind::None:
        // Returns early: the message is the library's text alone, without the file's name.
        return technical;
    }
    if (!technical.isEmpty())
        text += QLatin1Char('\n') + technical;
    return text;
}

} // namespace osa::store
