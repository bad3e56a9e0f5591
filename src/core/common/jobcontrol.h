#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

namespace osa {

// Thrown at a checkpoint of a job whose stop was asked for. Deliberately no std::exception: the
// handlers that turn a failure into a message let it pass, and the unwinding rolls back the job's
// transaction and discards a page that was not yet put in place.
struct JobStopped
{
};

// What a long piece of work shares with the window that waits for it: what it is doing (a label,
// and how far it is where the work has a count) and a request to stop. The work runs on a thread
// of its own, with its JobControl current there; the window reads and asks from its own thread.
//
// The work sees a stop at its checkpoints: every statement it steps, every page block it writes
// and every progress it reports. A stop is honoured only while it still leaves everything as it
// was: once the work has committed a transaction or put a page in place, it runs to its end.
class JobControl
{
public:
    struct State
    {
        QString label;
        qint64 done = 0;
        qint64 total = 0; // 0: no count is known (a busy indicator)
        bool stoppable = true;
        bool stopRequested = false;
    };

    JobControl() = default;
    JobControl(const JobControl &) = delete;
    JobControl &operator=(const JobControl &) = delete;

    // From the work's thread: what it is doing now.
    void report(const QString &label, qint64 done = 0, qint64 total = 0);
    // From any thread.
    State state() const;
    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    bool stoppable() const { return !m_settled.load(std::memory_order_relaxed); }
    // From the work's thread: from here on a stop would no longer leave everything as it was.
    void settle() { m_settled.store(true); }

    // The job whose work runs on this thread; null outside a job.
    static JobControl *current();
    // Whether the work of a job runs on any thread now.
    static bool running();
    // Throws JobStopped when the current job was asked to stop and may still stop. Nothing happens
    // outside a job, nor while an exception is unwinding (a destructor that steps a statement).
    static void checkpoint();
    // Whether the current job was asked to stop while it still may; false outside a job. For work
    // that ends itself where a checkpoint cannot throw (a transfer waiting in an event loop).
    static bool stopAsked();
    // The current job's report followed by a checkpoint; nothing outside a job.
    static void progress(const QString &label, qint64 done = 0, qint64 total = 0);
    // The current job can no longer stop (a transaction committed, a page put in place).
    static void settleCurrent();
    // A write outside any transaction, committed at once: settleCurrent(), except inside an
    // OwnCleanup.
    static void committedWrite();

    // A scope whose code removes what its committed writes made should it unwind (a file it builds
    // and throws away on failure): those writes leave the job free to stop.
    class OwnCleanup
    {
    public:
        OwnCleanup();
        ~OwnCleanup();
        OwnCleanup(const OwnCleanup &) = delete;
        OwnCleanup &operator=(const OwnCleanup &) = delete;
    };

    // For tests: called on the work's thread at every checkpoint of a job that may still stop,
    // before the stop is looked at (a test holds the work there, or asks for the stop). Set it
    // while no job runs; empty, the default, calls nothing.
    using CheckpointHook = std::function<void(JobControl &job)>;
    static void setCheckpointHook(CheckpointHook hook);

    // Makes `job` the current job of this thread for its lifetime.
    class Scope
    {
    public:
        explicit Scope(JobControl &job);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        JobControl *m_previous;
    };

private:
    mutable QMutex m_mutex;
    QString m_label;
    qint64 m_done = 0;
    qint64 m_total = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_settled{false};
};

// Runs a long step of the core and returns once it has ended. The desktop program's runner runs
// `work` on a worker thread, with its JobControl current there, while a window shows `label`, the
// progress and "prekini"; `work` must then touch no window. False when the work stopped at a
// checkpoint because a stop was asked for. An exception of `work` comes out on the calling thread.
using JobRunner = std::function<bool(const QString &label, const std::function<void()> &work)>;

// Runs `work` through `runner`, or on this thread outside any job when there is none (the command
// line: nothing asks it to stop).
bool runWith(const JobRunner &runner, const QString &label, const std::function<void()> &work);

} // namespace osa
