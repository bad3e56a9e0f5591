#include "common/platform.h"

#include <QDir>
#include <QLockFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace osa {

namespace {

class SystemPlatform final : public Platform
{
public:
    bool openWithDefault(const QString &path) override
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

    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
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
