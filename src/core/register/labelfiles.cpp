#include "register/labelfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace osa::reg {

namespace {

QString cannotWrite(const QString &target)
{
    return QStringLiteral("Datoteku \"%1\" nije moguće zapisati.").arg(QDir::toNativeSeparators(target));
}

} // namespace

WriteResult writeLabelFile(const QString &target, const std::function<QString(const QString &tempPath)> &produce)
{
    const QFileInfo info(target);
    // A reserved, unique name in the target's own folder, so the final rename never crosses file systems.
    QString tempPath;
    {
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return WriteResult::failure(cannotWrite(target));
        tempPath = reserve.fileName();
    }
    const QString problem = produce(tempPath);
    if (!problem.isEmpty()) {
        QFile::remove(tempPath);
        return WriteResult::failure(problem);
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        QFile::remove(tempPath);
        return WriteResult::failure(cannotWrite(target));
    }
    return WriteResult::success();
}

WriteResult writeLabelFile(const QString &target, const QByteArray &bytes)
{
    return writeLabelFile(target, [&](const QString &tempPath) {
        QFile file(tempPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            return cannotWrite(target);
        file.close();
        return file.error() == QFileDevice::NoError ? QString() : cannotWrite(target);
    });
}

} // namespace osa::reg
