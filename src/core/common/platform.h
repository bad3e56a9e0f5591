#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace osa {

// What the system's credential store answered to a read.
struct SecretAnswer
{
    enum class Status {
        Found,
        NotFound, // the store answered and holds nothing under the key
        NoStore,  // no store answered: there is none, or it refused
        TimedOut, // a store was asked and gave no answer in time
    };
    Status status = Status::NoStore;
    QString secret;
};

// Everything the program asks of the operating system, in one place, so the rest stays portable
// and tests can record what would have been started.
class Platform
{
public:
    virtual ~Platform() = default;

    // Asks the desktop to open a file with its associated program; false when that failed.
    virtual bool openWithDefault(const QString &path) = 0;
    // As openWithDefault, and where the desktop's opener tells whether it found a program for the
    // file, `failedLater` is called on this thread, from its event loop, once the opener has ended
    // without opening it. False (and `failedLater` never called) when no opener could be started.
    virtual bool openWatched(const QString &path, std::function<void()> failedLater)
    {
        Q_UNUSED(failedLater);
        return openWithDefault(path);
    }
    // Starts a program without waiting for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // The folder programs are installed in (Windows: Program Files; Linux: /usr/bin).
    virtual QString programFilesFolder() const = 0;
    // Finds a program by name on the PATH; empty when there is none.
    virtual QString findProgram(const QString &name) const = 0;
    // Hardware address of the first adapter that has one, as "AA-BB-CC-DD-EE-FF"; empty when none.
    virtual QString macAddress() const = 0;

    // The system's credential store (the keyring of the desktop), under the program's own service.
    // Where none answers, the caller keeps the secret where it kept it before. The default: none.
    virtual SecretAnswer readSecret(const QString &key)
    {
        Q_UNUSED(key);
        return {};
    }
    // True when the store now keeps `secret` under `key`.
    virtual bool keepSecret(const QString &key, const QString &secret)
    {
        Q_UNUSED(key);
        Q_UNUSED(secret);
        return false;
    }
    // Removes what this run read or kept under `key`; a secret it never saw stays.
    virtual void forgetSecret(const QString &key) { Q_UNUSED(key); }
};

// The name of the operating-system user this program runs as; empty when the system does not say.
QString systemUserName();

// The real platform of this computer.
std::unique_ptr<Platform> makeSystemPlatform();

// A lock that a second running copy of the program of the same user finds taken (a file in the
// user's runtime folder; a lock left by a killed copy is recognised as stale).
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // True when this process now holds the lock; false when another copy holds it.
    bool acquire();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace osa
