/*
 * Takes an exclusive lock on one file in a folder and uses the content of that same file as the
 * marker of an unfinished run. Each platform supplies the same four helpers, so the class itself
 * holds no platform code. acquire() repeats tryLock() until the lock is taken, refused or out of
 * time, then reads the old content before writing its own marker. release() empties the file while
 * the lock still holds, and closing the descriptor gives the lock up.
 */
#include "store/folderlock.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace osa::store {

namespace {

enum class Try { Taken, Busy, ReadOnly };

#ifdef Q_OS_WIN
Try tryLock(const QString &path, int &fd)
{
    // Opened with sharing, so a second program gets as far as LockFileEx and the conflict is
    // settled there.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                 GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? Try::Busy : Try::ReadOnly;
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        CloseHandle(h);
        return Try::Busy;
    }
    // The descriptor now owns the handle: _close() closes both, and CloseHandle must not follow.
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    return Try::Taken;
}

void unlock(int fd)
{
    _close(fd);
}

QByteArray readAll(int fd)
{
    // The caller asks only whether there is content, and the marker has 9 bytes. A failed read
    // looks like an empty file.
    char buffer[64];
    _lseek(fd, 0, SEEK_SET);
    const int n = _read(fd, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

void replaceContent(int fd, const QByteArray &bytes)
{
    _chsize(fd, 0);
    // readAll() moved the position; without the seek the marker would start after a gap.
    _lseek(fd, 0, SEEK_SET);
    if (!bytes.isEmpty() && _write(fd, bytes.constData(), unsigned(bytes.size())) == bytes.size())
        _commit(fd);
}
#else
Try tryLock(const QString &path, int &fd)
{
    // O_CLOEXEC keeps a started child program from inheriting the descriptor, and with it the
    // lock.
    const int f = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f < 0)
        return Try::ReadOnly;
    // flock, not fcntl: its lock belongs to this open file, so closing any other handle of the same
    // file elsewhere in the process does not drop it, and a second lock in the same process conflicts.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno.
        const int e = errno;
        ::close(f);
        return e == EWOULDBLOCK ? Try::Busy : Try::ReadOnly;
    }
    fd = f;
    return Try::Taken;
}

void unlock(int fd)
{
    ::close(fd); // releases the flock
}

QByteArray readAll(int fd)
{
    char buffer[64];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// A marker that could not be written costs only the whole check after a crash; the lock holds all
// the same.
void replaceContent(int fd, const QByteArray &bytes)
{
    if (::ftruncate(fd, 0) != 0)
        return;
    if (!bytes.isEmpty() && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size())
        ::fdatasync(fd); // on the disk before the first write to the database
}
#endif

} // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Outcome FolderLock::acquire(const QString &folder, std::chrono::milliseconds wait,
                                        const std::function<void()> &waiting)
{
    const QString absolute = QDir(folder).absolutePath();
    if (isHeld() && m_folder == absolute)
        return Outcome::Acquired;
    // From here the former folder is given up, even if the new one turns out Busy or ReadOnly.
    release();
    const QString path = QDir(absolute).filePath(fileName());
    const auto until = std::chrono::steady_clock::now() + wait;
    bool told = false;
    for (;;) {
        int fd = -1;
        switch (tryLock(path, fd)) {
        case Try::Taken:
            m_fd = fd;
            m_folder = absolute;
            // Must come before replaceContent(), which overwrites the earlier writer's marker.
            m_leftOpen = !readAll(fd).isEmpty();
            m_keepMarker = false;
            replaceContent(fd, marker());
            return Outcome::Acquired;
        case Try::ReadOnly:
            return Outcome::ReadOnly;
        case Try::Busy:
            break;
        }
        // Checked after a try, so a wait of 0 still makes one; 250 ms makes about four, at 0, 100,
        // 200 and 300 ms.
        if (std::chrono::steady_clock::now() >= until)
            return Outcome::Busy;
        if (!told && waiting) {
            told = true;
            waiting();
        }
        QThread::msleep(100);
    }
}

void FolderLock::release()
{
    if (m_fd >= 0) {
        if (!m_keepMarker)
            replaceContent(m_fd, {});
        unlock(m_fd);
        m_fd = -1;
    }
    // Reset even when no lock was held; m_leftOpen keeps its value until the next lock is taken.
    m_keepMarker = false;
    m_folder.clear();
}

QString FolderLock::busyText(const QString &folder)
{
    return QStringLiteral("Radna mapa je zauzeta: %1 ima otvoren drugi program (osa ili osa-cli). "
                          "Pokušajte ponovo kad on završi.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace osa::store
