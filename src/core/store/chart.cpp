/*
 * Decides whether the store works with the chart of the bookkeeping program or with its own.
 * useBookkeepingChart turns the setting into a folder, looks for a database file there, probes it
 * on a separate read-only connection and only then lets the store attach it. Each step answers
 * with an empty text or false when it finds nothing, and that leads back to the local chart.
 */
#include "store/chart.h"

#include "store/arfajl.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace osa::store {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

#ifdef Q_OS_WIN
const QChar Separator = QLatin1Char('\\');
#else
const QChar Separator = QLatin1Char('/');
#endif

} // namespace

QString bookkeepingFolder(const QString &korputtrv)
{
    QString path = korputtrv.trimmed();
#ifndef Q_OS_WIN
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    // Only the path of a program file is cut to its folder; "exe" elsewhere in a folder's name
    // ("Executive", "/home/alexei/trv") is part of that name.
    qsizetype cut = path.size();
    // For "C:\Trv\TRV.EXE" the loop stops at 7, just after the last separator, which leaves
    // "C:\Trv\". A bare "TRV.EXE" gives 0 and so an empty result.
    while (cut > 0 && !isSeparator(path.at(cut - 1)))
        --cut;
    if (path.mid(cut).endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path = path.left(cut);
    path = path.trimmed();
    if (path.isEmpty())
        return {};
    if (!isSeparator(path.back()))
        path += Separator;
    return path;
}

bool hasUsableChart(const QString &databasePath)
{
    if (databasePath.isEmpty() || !QFileInfo(databasePath).isFile())
        return false;
    try {
        Database probe;
        // Opening read-only creates no file, and a file that is not a database fails at the first
        // query below, which the catch turns into false.
        probe.open(databasePath, true);
        if (!probe.tableExists(QStringLiteral("kpl")))
            return false;
        QSet<QString> columns;
        Statement st = probe.prepare(QStringLiteral("SELECT name FROM pragma_table_info('kpl')"));
        while (st.step())
            columns.insert(st.text(0));
        if (!columns.contains(QStringLiteral("recno")) || !columns.contains(QStringLiteral("deleted")))
            return false;
        for (const FieldDef &f : tableDef(Table::kpl).fields)
            if (!columns.contains(f.name))
                return false;
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

QString chartDatabaseIn(const QString &folder)
{
    const QString path = findNoCase(folder, databaseFileName());
    return hasUsableChart(path) ? path : QString();
}

QString useBookkeepingChart(Store &store, const QString &korputtrv)
{
    const QString folder = bookkeepingFolder(korputtrv);
    QString candidate;
    if (!folder.isEmpty()) {
        // An absolute folder passes through absoluteFilePath unchanged; only a relative one is
        // joined to the store's folder.
        candidate = chartDatabaseIn(QDir(store.folder()).absoluteFilePath(folder));
        // Our own file is the local chart already; attaching it a second time would only make the
        // two handles lock each other out.
        if (!candidate.isEmpty()
            && QFileInfo(candidate).canonicalFilePath() == QFileInfo(store.db().path()).canonicalFilePath())
            candidate.clear();
    }
    if (candidate.isEmpty()) {
        store.detachChart();
        return {};
    }
    const QString absolute = QFileInfo(candidate).absoluteFilePath();
    // Repeating the call with the same setting keeps the present attachment.
    if (store.usesBookkeepingChart() && store.chartPath() == absolute)
        return absolute;
    // A failed attach gives the same empty answer as the local chart.
    return store.attachChart(absolute) ? store.chartPath() : QString();
}

} // namespace osa::store
