#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace osa::store {

// The whole-database check (PRAGMA quick_check) of one database file on a worker thread with its
// own read-only connection, so that neither the interface thread nor a writer of this program waits
// for it: it gives way to every write transaction of the process and starts again once the writers
// are done. `done` is called once, on the worker, with what the check found (empty: the database is
// whole); never after stop().
class BackgroundCheck
{
public:
    BackgroundCheck() = default;
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck &) = delete;
    BackgroundCheck &operator=(const BackgroundCheck &) = delete;

    void start(const QString &databasePath, std::function<void(const QString &found)> done);
    // Stops the check at once and waits for the worker to end.
    void stop();
    bool isRunning() const { return m_thread.joinable() && !m_finished.load(); }

private:
    void run(const QString &path, const std::function<void(const QString &)> &done);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
};

} // namespace osa::store
