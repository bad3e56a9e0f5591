#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace osa {

// Everything the program asks of the operating system, in one place, so the rest stays portable
// and tests can record what would have been started.
class Platform
{
public:
    virtual ~Platform() = default;

    // Asks the desktop to open a file with its associated program; false when that failed.
    virtual bool openWithDefault(const QString &path) = 0;
    // Starts a program without waiting for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // The folder programs are installed in (Windows: Program Files; Linux: /usr/bin).
    virtual QString programFilesFolder() const = 0;
    // Finds a program by name on the PATH; empty when there is none.
    virtual QString findProgram(const QString &name) const = 0;
    // Hardware address of the first adapter that has one, as "AA-BB-CC-DD-EE-FF"; empty when none.
    virtual QString macAddress() const = 0;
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
