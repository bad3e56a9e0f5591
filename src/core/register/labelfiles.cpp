#include "register/labelfiles.h"

#include "common/checkedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>

namespace osa::reg {

WriteResult writeLabelFile(const QString &target, const std::function<QString(const QString &tempPath)> &produce)
{
    const QFileInfo info(target);
    // The producer (a PDF writer, a database) writes a file of its own beside the target; what it
    // wrote then goes through the one checked write, so a full disk never leaves half a file.
    QString tempPath;
    {
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        errno = 0;
        if (!reserve.open())
            return WriteResult::failure(writeErrorMessage(target, errno != 0 ? errno : EIO));
        tempPath = reserve.fileName();
    }
    const QString problem = produce(tempPath);
    if (!problem.isEmpty()) {
        QFile::remove(tempPath);
        return WriteResult::failure(problem);
    }
    QFile produced(tempPath);
    if (!produced.open(QIODevice::ReadOnly)) {
        QFile::remove(tempPath);
        return WriteResult::failure(writeErrorMessage(target, EIO));
    }
    const QByteArray bytes = produced.readAll();
    produced.close();
    QFile::remove(tempPath);
    return writeFileChecked(target, bytes);
}

WriteResult writeLabelFile(const QString &target, const QByteArray &bytes)
{
    return writeFileChecked(target, bytes);
}

} // namespace osa::reg
