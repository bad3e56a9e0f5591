/*
 * Locates shipped files by walking up from the program's folder, taking the first data folder that
 * exists and resolving names inside it. A file missing there is not sought in the remaining
 * candidates.
 */
#include "common/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace osa {

QStringList shippedDataFolders(const QString &programFolder)
{
    // Without a program folder (no application object yet) there is nothing to look beside.
    if (programFolder.isEmpty())
        return {};
    QStringList folders;
    QDir dir(programFolder);
    // From /a/b/c the candidates are /a/b/c/share/osa, /a/b/share/osa and /a/share/osa; the walk
    // ends early at the root.
    for (int up = 0; up < 3; ++up) {
        folders << QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("share/osa")));
        if (!dir.cdUp())
            break;
    }
    folders.removeDuplicates();
    return folders;
}

QString shippedDataFolder(const QString &programFolder)
{
    for (const QString &folder : shippedDataFolders(programFolder))
        if (QFileInfo(folder).isDir())
            return folder;
    return {};
}

QString shippedDataFolder()
{
    return shippedDataFolder(QCoreApplication::applicationDirPath());
}

QString shippedDataFile(const QString &relativePath)
{
    // Cleaning comes first so that inner ".." steps surface: "labels/../../x" becomes "../x" and
    // is refused.
    const QString clean = QDir::cleanPath(relativePath);
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == QLatin1String("..")
        || clean.startsWith(QLatin1String("../")))
        return {};
    const QString folder = shippedDataFolder();
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(clean));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace osa
