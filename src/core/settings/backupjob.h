#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace osa::settings {

// Between a long step of the backup, which may run off the interface thread, and the window that
// shows it: the step tells how far it is; a stop asked for ("prekini") is seen by the step, which
// then ends as soon as it can without leaving anything half-done.
class JobControl
{
public:
    // Called on the thread that runs the step: `done` of `total` bytes (`total` 0 when unknown).
    std::function<void(qint64 done, qint64 total)> progress;
    void report(qint64 done, qint64 total) const
    {
        if (progress)
            progress(done, total);
    }
    // From any thread.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled{false};
};

using JobWork = std::function<void(JobControl &)>;

// Runs a long step and returns once it has ended. The desktop program runs `work` on a worker
// thread while a window shows `caption`, the progress and "prekini"; `work` must then touch no
// window. An exception of `work` comes out of the runner on the calling thread.
using JobRunner = std::function<void(const QString &caption, const JobWork &work)>;

// Runs `work` through `runner`, or on this thread when there is none (the command line).
void runJob(const JobRunner &runner, const QString &caption, const JobWork &work);

} // namespace osa::settings
