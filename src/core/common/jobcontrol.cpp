/*
 * Carries progress and stop requests between a long job and whoever waits for it. A Scope puts the
 * job in a thread-local pointer, through which the static functions find it, so the code doing the
 * work needs no job parameter. progress() stores its report under the mutex and then runs
 * checkpoint(), where a requested stop becomes a JobStopped exception.
 */
#include "common/jobcontrol.h"

#include <QMutexLocker>
#include <exception>

namespace osa {

namespace {
thread_local JobControl *currentJob = nullptr;
// A depth and not a flag: with nested OwnCleanup scopes, committedWrite() settles the job again
// only after the outermost has ended.
thread_local int ownCleanups = 0;
JobControl::CheckpointHook checkpointHook;
std::atomic<int> scopes{0};
} // namespace

void JobControl::report(const QString &label, qint64 done, qint64 total)
{
    const QMutexLocker lock(&m_mutex);
    m_label = label;
    m_done = done;
    m_total = total;
}

JobControl::State JobControl::state() const
{
    const QMutexLocker lock(&m_mutex);
    return {m_label, m_done, m_total, stoppable(), stopRequested()};
}

JobControl *JobControl::current()
{
    return currentJob;
}

bool JobControl::running()
{
    return scopes.load() > 0;
}

void JobControl::checkpoint()
{
    JobControl *job = currentJob;
    // An exception leaving a destructor during unwinding would terminate the program.
    if (!job || !job->stoppable() || std::uncaught_exceptions() > 0)
        return;
    if (checkpointHook)
        checkpointHook(*job);
    if (job->stopRequested())
        throw JobStopped{};
}

bool JobControl::stopAsked()
{
    const JobControl *job = currentJob;
    return job && job->stoppable() && job->stopRequested();
}

void JobControl::progress(const QString &label, qint64 done, qint64 total)
{
    if (JobControl *job = currentJob) {
        job->report(label, done, total);
        checkpoint();
    }
}

void JobControl::settleCurrent()
{
    if (JobControl *job = currentJob)
        job->settle();
}

void JobControl::committedWrite()
{
    if (ownCleanups == 0)
        settleCurrent();
}

JobControl::OwnCleanup::OwnCleanup()
{
    ++ownCleanups;
}

JobControl::OwnCleanup::~OwnCleanup()
{
    --ownCleanups;
}

void JobControl::setCheckpointHook(CheckpointHook hook)
{
    checkpointHook = std::move(hook);
}

JobControl::Scope::Scope(JobControl &job) : m_previous(currentJob)
{
    currentJob = &job;
    ++scopes;
}

JobControl::Scope::~Scope()
{
    --scopes;
    // Restoring the earlier job, not null, lets scopes nest on one thread.
    currentJob = m_previous;
}

bool runWith(const JobRunner &runner, const QString &label, const std::function<void()> &work)
{
    if (runner)
        return runner(label, work);
    work();
    return true;
}

} // namespace osa
