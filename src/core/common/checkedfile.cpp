#include "common/checkedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <system_error>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace osa {

namespace {

// A large file goes to the disk while it is written, in steps of this many bytes.
constexpr qint64 WriteBehind = 8 * 1024 * 1024;

WriteFault &fault()
{
    static WriteFault f;
    return f;
}

int injected(WriteStep step, const QString &target)
{
    const WriteFault &f = fault();
    return f ? f(step, target) : 0;
}

// The system calls of a checked write, on a plain file handle, so that every error number is the
// one the system gave for that very call.
#ifdef Q_OS_WIN
int openNew(const QString &path, FileAccess)
{
    return _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}
qint64 writeSome(int handle, const char *data, qint64 size)
{
    return _write(handle, data, unsigned(std::min<qint64>(size, 1 << 30)));
}
int syncHandle(int handle) { return _commit(handle); }
bool syncFileSystem(int) { return false; }
int closeHandleNow(int handle) { return _close(handle); }
qint64 handleSize(int handle)
{
    struct _stat64 st;
    return _fstat64(handle, &st) == 0 ? qint64(st.st_size) : -1;
}
void syncFolder(const QString &) {}
void startWriteBack(int, qint64, qint64) {}
#else
int openNew(const QString &path, FileAccess access)
{
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    int h;
    do
        h = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    while (h < 0 && errno == EINTR);
    return h;
}
qint64 writeSome(int handle, const char *data, qint64 size)
{
    qint64 n;
    do
        n = ::write(handle, data, size_t(std::min<qint64>(size, 1 << 30)));
    while (n < 0 && errno == EINTR);
    return n;
}
int syncHandle(int handle) { return ::fsync(handle); }
// Syncs the whole file system of `handle` in one call; false where the system cannot, or failed
// (the caller then syncs file by file, which reports the error of each).
bool syncFileSystem(int handle)
{
#ifdef Q_OS_LINUX
    return ::syncfs(handle) == 0;
#else
    Q_UNUSED(handle);
    return false;
#endif
}
int closeHandleNow(int handle) { return ::close(handle); }
qint64 handleSize(int handle)
{
    struct stat st;
    return ::fstat(handle, &st) == 0 ? qint64(st.st_size) : -1;
}
// Asks the system to start putting the bytes from `from` to `to` on the disk without waiting for
// it, so that the sync of a large file has little left to do. Only a hint: whatever it does, the
// sync in commit() is what is checked.
void startWriteBack(int handle, qint64 from, qint64 to)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(handle, from, to - from, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(handle);
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}
// The rename itself lasts through a power cut only once the folder's entry is on the disk.
void syncFolder(const QString &folder)
{
    const int h = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (h >= 0) {
        ::fsync(h);
        ::close(h);
    }
}
#endif

QString reason(int systemError)
{
    switch (systemError) {
    case EFBIG: return QStringLiteral("datoteka bi bila veća nego što sustav dopušta.");
    case EACCES:
    case EPERM: return QStringLiteral("nema dozvole za pisanje.");
    case EROFS: return QStringLiteral("disk je samo za čitanje.");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("mapa ne postoji.");
    case EISDIR: return QStringLiteral("na tom je mjestu mapa.");
    case EIO: return QStringLiteral("greška pri pisanju na disk.");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("datoteku drži zauzetom drugi program.");
    case ENAMETOOLONG: return QStringLiteral("ime ili put datoteke je predugačak.");
    case EMFILE:
    case ENFILE: return QStringLiteral("otvoreno je previše datoteka.");
    case ENOMEM: return QStringLiteral("nema dovoljno memorije.");
    case EXDEV: return QStringLiteral("datoteka se ne može premjestiti na drugi disk.");
    case ELOOP: return QStringLiteral("put datoteke vodi u krug poveznica.");
    case EAGAIN: return QStringLiteral("sustav je privremeno zauzet; pokušajte ponovo.");
    case EINVAL: return QStringLiteral("ime datoteke nije dopušteno na ovom disku.");
#ifdef ESTALE
    case ESTALE: return QStringLiteral("mrežna mapa više nije dostupna.");
#endif
    default:
        // The system's own text is English; its number is what support can look up.
        return QStringLiteral("greška sustava %1.").arg(systemError);
    }
}

bool noSpace(int systemError)
{
#ifdef EDQUOT
    if (systemError == EDQUOT)
        return true;
#endif
    return systemError == ENOSPC;
}

// The entry to replace, never what a link there points to: a link in the folder to a file
// outside it must not make a write of this program change that file.
QString absoluteEntry(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString randomSuffix()
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    return s;
}

} // namespace

QString fileErrorReason(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    switch (file.error()) {
    case QFileDevice::NoError: return QString();
    case QFileDevice::ReadError:
    case QFileDevice::PositionError: return QStringLiteral("greška pri čitanju s diska.");
    case QFileDevice::WriteError: return QStringLiteral("greška pri pisanju na disk.");
    case QFileDevice::ResourceError: return QStringLiteral("nema mjesta na disku ili sustav nema dovoljno sredstava.");
    case QFileDevice::PermissionsError: return QStringLiteral("nema dozvole.");
    case QFileDevice::RenameError: return QStringLiteral("datoteka se ne može preimenovati.");
    case QFileDevice::RemoveError: return QStringLiteral("datoteka se ne može ukloniti.");
    case QFileDevice::CopyError: return QStringLiteral("datoteka se ne može kopirati.");
    case QFileDevice::ResizeError: return QStringLiteral("veličina datoteke ne može se promijeniti.");
    case QFileDevice::OpenError:
        if (info.isDir())
            return QStringLiteral("na tom je mjestu mapa.");
        if (!info.exists())
            return info.dir().exists() ? QStringLiteral("datoteka ne postoji.") : QStringLiteral("mapa ne postoji.");
        if (!info.isReadable())
            return QStringLiteral("nema dozvole za čitanje.");
        return QStringLiteral("datoteka se ne može otvoriti.");
    default: return QStringLiteral("greška pri radu s datotekom.");
    }
}

CheckedFile::CheckedFile(const QString &target, FileAccess access) : m_target(absoluteEntry(target)), m_access(access)
{
    const QFileInfo info(m_target);
    if (const int e = injected(WriteStep::Open, m_target)) {
        fail(e);
        return;
    }
    // A file made read-only is not to be changed, though its folder would allow replacing it. A
    // link is only a name in the folder: what it points to is neither asked nor touched.
    if (!info.isSymLink() && info.exists() && !info.isWritable()) {
        fail(info.isDir() ? EISDIR : EACCES);
        return;
    }
    // A hidden name beside the target: the rename stays on one file system, and a temporary file
    // left by a killed process is never mistaken for a report or settings file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temp = info.dir().filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName(), randomSuffix()));
        m_handle = openNew(temp, m_access);
        if (m_handle >= 0) {
            m_temp = temp;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    fail(errno);
}

CheckedFile::~CheckedFile()
{
    if (!m_finished)
        discard();
}

void CheckedFile::fail(int systemError)
{
    if (m_error.isEmpty())
        m_error = writeErrorMessage(m_target, systemError ? systemError : EIO);
}

void CheckedFile::closeHandle()
{
    if (m_handle >= 0) {
        closeHandleNow(m_handle);
        m_handle = -1;
    }
}

bool CheckedFile::write(QByteArrayView bytes)
{
    if (failed() || m_finished)
        return false;
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        if (const int e = injected(WriteStep::Write, m_target)) {
            fail(e);
            return false;
        }
        const qint64 n = writeSome(m_handle, data, left);
        if (n <= 0) {
            // A write that takes nothing and reports nothing would loop for ever: call it a full disk.
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= n;
        m_written += n;
    }
    if (m_written - m_writtenBack >= WriteBehind) {
        startWriteBack(m_handle, m_writtenBack, m_written);
        m_writtenBack = m_written;
    }
    return true;
}

WriteResult CheckedFile::commit()
{
    return finish(false, true);
}

bool CheckedFile::settle(bool synced)
{
    if (m_settled || failed())
        return !failed();
    if (const int e = injected(WriteStep::Sync, m_target))
        fail(e);
    else if (!synced && syncHandle(m_handle) != 0)
        fail(errno);
    if (!failed() && handleSize(m_handle) != m_written)
        fail(EIO);
    if (!failed()) {
        const int h = m_handle;
        m_handle = -1;
        if (closeHandleNow(h) != 0)
            fail(errno);
    }
    if (const QFileInfo old(m_target); !failed() && m_access == FileAccess::Kept && !old.isSymLink() && old.exists())
        QFile::setPermissions(m_temp, QFile::permissions(m_target));
    m_settled = !failed();
    return m_settled;
}

WriteResult CheckedFile::finish(bool synced, bool syncItsFolder)
{
    if (m_finished)
        return failed() ? WriteResult::failure(m_error) : WriteResult::success();
    if (settle(synced)) {
        const WriteResult moved = replaceFile(m_temp, m_target);
        if (!moved)
            m_error = moved.error;
        else
            m_temp.clear();
    }
    if (failed()) {
        discard();
        m_finished = true;
        return WriteResult::failure(m_error);
    }
    m_finished = true;
    if (syncItsFolder)
        syncFolder(QFileInfo(m_target).absolutePath());
    return WriteResult::success();
}

void CheckedFile::discard()
{
    closeHandle();
    if (!m_temp.isEmpty()) {
        QFile::remove(m_temp);
        m_temp.clear();
    }
    m_finished = true;
}

WriteResult writeFileChecked(const QString &path, QByteArrayView content, FileAccess access)
{
    CheckedFile file(path, access);
    file.write(content);
    return file.commit();
}

WriteResult writeFilesChecked(const QList<std::pair<QString, QByteArray>> &files)
{
    if (files.isEmpty())
        return WriteResult::success();
    std::vector<std::unique_ptr<CheckedFile>> open;
    open.reserve(size_t(files.size()));
    for (const auto &[path, bytes] : files) {
        open.push_back(std::make_unique<CheckedFile>(path));
        if (!open.back()->write(bytes))
            return WriteResult::failure(open.back()->error());
    }
    const bool synced = syncFileSystem(open.front()->m_handle);
    // Every file is checked on the disk before the first is renamed.
    for (const std::unique_ptr<CheckedFile> &file : open)
        if (!file->settle(synced))
            return WriteResult::failure(file->error());
    QStringList folders;
    for (const std::unique_ptr<CheckedFile> &file : open) {
        if (const WriteResult r = file->finish(synced, false); !r)
            return r;
        const QString folder = QFileInfo(file->target()).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
    return WriteResult::success();
}

WriteResult replaceFile(const QString &from, const QString &to)
{
    if (const int e = injected(WriteStep::Replace, to))
        return WriteResult::failure(writeErrorMessage(to, e));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    if (ec)
        return WriteResult::failure(writeErrorMessage(to, ec.default_error_condition().value()));
    return WriteResult::success();
}

QString writeErrorMessage(const QString &path, int systemError)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (noSpace(systemError))
        return QStringLiteral("Nema mjesta na disku za datoteku „%1“.").arg(shown);
    return QStringLiteral("Datoteku „%1“ nije moguće zapisati: %2").arg(shown, reason(systemError));
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void setWriteFault(WriteFault f)
{
    fault() = std::move(f);
}

} // namespace osa
