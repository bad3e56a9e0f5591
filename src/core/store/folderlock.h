#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

namespace osa::store {

// The one-writer lock of a working folder: an operating-system lock on the file "osa.lck" in the
// folder, so a lock left by a process that was killed is released with it and never blocks a later
// run. The desktop program holds it while it has the folder open, a writing command for its run.
// Reading needs no lock.
// While it holds the lock, a writer leaves a marker in the lock file and clears it when it lets go;
// a marker found when the lock is taken means the writer before did not close cleanly (it was
// killed, or it found the database damaged), and the new writer checks the database whole.
class FolderLock
{
public:
    enum class Outcome {
        Acquired,
        Busy,     // another program held the lock for the whole wait
        ReadOnly, // the lock file cannot be made or written: the folder is read-only
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock of `folder`, trying again for up to `wait` while another program holds it;
    // `waiting` is called once when the first try finds it taken. Taking the lock of the folder
    // already held succeeds at once; another folder's lock is released first.
    Outcome acquire(const QString &folder, std::chrono::milliseconds wait,
                    const std::function<void()> &waiting = {});
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // The writer before this one left its marker: it did not close cleanly.
    bool leftOpen() const { return m_leftOpen; }
    // Leaves the marker in place at release (the database was found damaged), so that the next
    // writer checks the database whole again.
    void keepMarker() { m_keepMarker = true; }
    // The folder whose lock is held (absolute); empty when none is.
    QString folder() const { return m_folder; }

    static QString fileName() { return QStringLiteral("osa.lck"); }
    // What the lock file holds while a writer has the folder open.
    static QByteArray marker() { return QByteArrayLiteral("otvoreno\n"); }
    // "Radna mapa je zauzeta: …": the message of a folder another program holds.
    static QString busyText(const QString &folder);

private:
    int m_fd = -1;
    QString m_folder;
    bool m_leftOpen = false;
    bool m_keepMarker = false;
};

} // namespace osa::store
