/*
 * Reads, writes and deletes secrets by running one asynchronous keychain job per call and blocking
 * until it ends or times out. The outcome of finished() decides who owns the job: after true the
 * caller inspects and deletes it, after false the job deletes itself and must not be touched.
 * Successful answers update m_known, which later calls consult to skip needless work.
 */
#include "common/credentialstore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace osa {

namespace {

// Runs `job` and waits for its answer; false when none came within `timeoutMs`. The job is left
// to finish (and delete itself) when it is given up on.
bool finished(QKeychain::Job *job, int timeoutMs)
{
    bool done = false;
    QEventLoop loop;
    // The loop is the connection's context, so a job ending after this function has returned
    // cannot write to the dead local.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Keeps the job alive past its signal, so the caller can still read its error and text.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    // If the job ended inside start(), quit() came before exec() and had no effect; entering the
    // loop would then wait for the whole timeout.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        job->setAutoDelete(true);
    return done;
}

} // namespace

CredentialStore::CredentialStore(const QString &service, int timeoutMs) : m_service(service), m_timeoutMs(timeoutMs) {}

SecretAnswer CredentialStore::read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    if (!finished(job, m_timeoutMs))
        return {SecretAnswer::Status::TimedOut, {}};
    SecretAnswer answer;
    if (job->error() == QKeychain::NoError) {
        answer = {SecretAnswer::Status::Found, job->textData()};
        m_known.insert(key, answer.secret);
    } else if (job->error() == QKeychain::EntryNotFound) {
        answer.status = SecretAnswer::Status::NotFound;
    }
    delete job;
    return answer;
}

bool CredentialStore::keep(const QString &key, const QString &secret)
{
    if (const auto known = m_known.constFind(key); known != m_known.cend() && *known == secret)
        return true;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    if (!finished(job, m_timeoutMs))
        return false;
    const bool kept = job->error() == QKeychain::NoError;
    if (kept)
        m_known.insert(key, secret);
    delete job;
    return kept;
}

void CredentialStore::forget(const QString &key)
{
    if (!m_known.contains(key))
        return;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    if (!finished(job, m_timeoutMs))
        return;
    // An entry already missing from the store counts as removed.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        m_known.remove(key);
    delete job;
}

} // namespace osa
