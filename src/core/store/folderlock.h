#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace osa::store {

// The one-writer lock of a working folder: an operating-system lock on the file "osa.lck" in the
// folder, so a lock left by a process that was killed is released with it and never blocks a later
// run. The desktop program holds it while it has the folder open, a writing command for its run.
// Reading needs no lock.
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
    // The folder whose lock is held (absolute); empty when none is.
    QString folder() const { return m_folder; }

    static QString fileName() { return QStringLiteral("osa.lck"); }
    // "Radna mapa je zauzeta: …": the message of a folder another program holds.
    static QString busyText(const QString &folder);

private:
    int m_fd = -1;
    QString m_folder;
};

} // namespace osa::store
