#include "common/platform.h"

#include "common/credentialstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QNetworkInterface>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <functional>

namespace osa {

namespace {

// A viewer is started from the program's main thread: work running on a worker thread hands the
// start over and waits for it.
bool onMainThread(const std::function<bool()> &start)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return start();
    bool started = false;
    QMetaObject::invokeMethod(app, [&] { started = start(); }, Qt::BlockingQueuedConnection);
    return started;
}

class SystemPlatform final : public Platform
{
public:
    bool openWithDefault(const QString &path) override
    {
        return onMainThread([&] { return openHere(path); });
    }

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return onMainThread([&] { return QProcess::startDetached(program, arguments); });
    }

    bool openHere(const QString &path) const
    {
        // QDesktopServices lives in QtGui; the core asks the desktop's opener instead.
#ifdef Q_OS_WIN
        // Not through cmd: a path holding "&" or "^" would be read as a command there.
        return QProcess::startDetached(QStringLiteral("rundll32"),
                                       {QStringLiteral("url.dll,FileProtocolHandler"), QDir::toNativeSeparators(path)});
#elif defined(Q_OS_MACOS)
        return QProcess::startDetached(QStringLiteral("open"), {path});
#else
        const QString opener = findProgram(QStringLiteral("xdg-open"));
        return !opener.isEmpty() && QProcess::startDetached(opener, {path});
#endif
    }

    bool openWatched(const QString &path, std::function<void()> failedLater) override
    {
        return onMainThread([&] { return watchHere(path, failedLater); });
    }

    // The watched opening itself, on the main thread, whose event loop watches the opener.
    bool watchHere(const QString &path, const std::function<void()> &failedLater)
    {
#if defined(Q_OS_WIN)
        Q_UNUSED(failedLater);
        return openWithDefault(path);
#else
#if defined(Q_OS_MACOS)
        const QString opener = findProgram(QStringLiteral("open"));
#else
        const QString opener = findProgram(QStringLiteral("xdg-open"));
#endif
        if (opener.isEmpty())
            return false;
        // The opener may run as long as the viewer it starts, so it is watched, never waited for.
        // It is no child of this object: the end of the program must not end a viewer still open.
        auto *process = new QProcess;
        process->setProgram(opener);
        process->setArguments({path});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, &m_context,
                         [process, failedLater](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if ((status != QProcess::NormalExit || exitCode != 0) && failedLater)
                                 failedLater();
                         });
        process->start();
        if (!process->waitForStarted(2000)) {
            process->deleteLater();
            return false;
        }
        return true;
#endif
    }

    QString programFilesFolder() const override
    {
#ifdef Q_OS_WIN
        return qEnvironmentVariable("ProgramFiles");
#else
        return QStringLiteral("/usr/bin");
#endif
    }

    QString findProgram(const QString &name) const override
    {
        return QStandardPaths::findExecutable(name);
    }

    QString macAddress() const override
    {
        for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces()) {
            if (nif.flags().testFlag(QNetworkInterface::IsLoopBack))
                continue;
            const QString hw = nif.hardwareAddress();
            if (!hw.isEmpty() && hw != QStringLiteral("00:00:00:00:00:00"))
                return hw.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
        }
        return {};
    }

    SecretAnswer readSecret(const QString &key) override { return m_secrets.read(key); }
    bool keepSecret(const QString &key, const QString &secret) override { return m_secrets.keep(key, secret); }
    void forgetSecret(const QString &key) override { m_secrets.forget(key); }

private:
    // Ends the watching of openers still running when this platform goes.
    QObject m_context;
    CredentialStore m_secrets{QStringLiteral("osa")};
};

} // namespace

QString systemUserName()
{
    // The user does not change while the program runs; the journal asks at every change.
    static const QString name = [] {
        for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
            const QString value = qEnvironmentVariable(variable).trimmed();
            if (!value.isEmpty())
                return value;
        }
        return QDir::home().dirName();
    }();
    return name;
}

std::unique_ptr<Platform> makeSystemPlatform()
{
    return std::make_unique<SystemPlatform>();
}

struct SingleInstance::Impl
{
    // The user's own runtime folder: one user's running copy must not stop another user's. Only
    // where the system has none does the shared temporary folder serve.
    explicit Impl(const QString &name) : lock(lockPath(name)) {}
    static QString lockPath(const QString &name)
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath();
        return QDir(folder).filePath(name + QStringLiteral(".lock"));
    }
    QLockFile lock;
};

SingleInstance::SingleInstance(const QString &name) : m_impl(std::make_unique<Impl>(name))
{
    m_impl->lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_impl->lock.tryLock(0);
}

} // namespace osa
