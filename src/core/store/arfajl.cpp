/*
 * Names the files that make up a working folder and finds them whatever the case of their
 * spelling: existingFiles passes each name through findNoCase and keeps the hits that are regular
 * files.
 */
#include "store/arfajl.h"

#include "store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace osa::store {

QStringList arfajl()
{
    return {QStringLiteral("BOJA.MEM"), QStringLiteral("KORISNIK.MEM"), QStringLiteral("NSL2MJV.MEM"),
            QStringLiteral("STIL.CSS"), databaseFileName()};
}

QString findNoCase(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QString exact = dir.absoluteFilePath(name);
    if (QFileInfo::exists(exact))
        return QDir::cleanPath(exact);
    // Sorting settles which entry wins when several differ only in case; hidden and system entries
    // are listed so they can match too.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(dir.absoluteFilePath(entry));
    return {};
}

QStringList existingFiles(const QString &folder, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        const QString path = findNoCase(folder, name);
        // findNoCase also returns folders, so a folder bearing one of the names is dropped here.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            out << path;
    }
    return out;
}

} // namespace osa::store
