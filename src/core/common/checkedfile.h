#pragma once

#include "common/writeresult.h"

#include <QFileDevice>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace osa {

// The one way this program writes a file. The new content goes to a temporary file in the
// target's own folder; every write and the final sync to the disk are checked, the size that
// landed is compared with what was written, and only then the temporary file is renamed over the
// target in one step. On any failure the old file stays exactly as it was, the temporary file is
// removed, and the error is a Croatian message: "Nema mjesta na disku za datoteku …" when the disk
// (or quota) is full, else "Datoteku … nije moguće zapisati: <reason>". A file that is never
// committed (an action abandoned part-way) leaves the old file too.
//
// A target that is a symbolic link is replaced by the new file, never written through: a link in
// the folder to a file elsewhere leaves that file as it was. The permissions of an existing plain
// target are kept, and a plain target that is read-only is refused.
// Who may read a file that a checked write makes.
enum class FileAccess {
    Kept,      // an existing target's permissions; a new file's as the process's umask gives them
    OwnerOnly, // the owner alone (0600), from the first byte written, whatever the target had
};

class CheckedFile
{
public:
    explicit CheckedFile(const QString &target, FileAccess access = FileAccess::Kept);
    ~CheckedFile();
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    // Appends `bytes`; false once anything has failed (later writes are ignored).
    bool write(QByteArrayView bytes);
    // Syncs, checks and renames over the target. Once only; later calls repeat the outcome.
    WriteResult commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString target() const { return m_target; }

private:
    friend WriteResult writeFilesChecked(const QList<std::pair<QString, QByteArray>> &files);
    // commit() with the sync of the content left out when `synced` (the caller synced the whole
    // file system after the last write) and the folder's sync left to the caller when not `syncFolder`.
    WriteResult finish(bool synced, bool syncFolder);
    // The steps of finish() before the rename: the sync (left out when `synced`), the size check,
    // the close. True when all went well; once only.
    bool settle(bool synced);
    void fail(int systemError);
    void closeHandle();

    QString m_target; // the folder entry to replace (a link itself, not what it points to)
    QString m_temp;   // the temporary file beside it; empty when none exists
    int m_handle = -1;
    qint64 m_written = 0;
    qint64 m_writtenBack = 0; // bytes the disk was asked to take before the sync
    QString m_error;
    bool m_finished = false;
    bool m_settled = false;
    FileAccess m_access = FileAccess::Kept;
};

// Writes `content` as the whole of the file `path` through a CheckedFile.
WriteResult writeFileChecked(const QString &path, QByteArrayView content, FileAccess access = FileAccess::Kept);

// Writes many whole files at once, each as writeFileChecked() would, but with one sync to the disk
// for all of them (the file system's, where the system has one) before any is renamed into place:
// many small files cost one wait for the disk instead of one each. On a failure no file of the
// batch is renamed, except that a failing rename leaves those renamed before it (each whole).
WriteResult writeFilesChecked(const QList<std::pair<QString, QByteArray>> &files);

// Renames `from` over `to` in one step (an existing `to` is replaced); the Croatian message of
// why not on failure. The last step of every checked write and of moving a built folder's files.
WriteResult replaceFile(const QString &from, const QString &to);

// The Croatian message of a failed write of `path` with the system error number `systemError`.
QString writeErrorMessage(const QString &path, int systemError);

// The Croatian reason (lower case, ending in a full stop) why an operation on `file` failed, in
// place of the system's English QFileDevice::errorString().
QString fileErrorReason(const QFileDevice &file);

// A process whose files may not grow past a size limit gets the signal SIGXFSZ, which ends it
// without a word. Both programs ignore it at start, so such a write fails with an error instead.
void ignoreFileSizeSignal();

// The steps of a checked write (and of replaceFile), for tests that make one of them fail.
enum class WriteStep { Open, Write, Sync, Replace };
// Consulted before each step with the file being replaced; a nonzero system error number makes the
// step fail as if the system had reported it. Empty (the default): nothing is injected.
using WriteFault = std::function<int(WriteStep step, const QString &target)>;
void setWriteFault(WriteFault fault);

} // namespace osa
