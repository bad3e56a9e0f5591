#include "documents/acquisitiondate.h"

#include "session/session.h"
#include "store/arfajl.h"
#include "store/storedtext.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>

namespace osa::documents {

namespace {

using store::Table;

QString findPreviousInstallation(const QString &workingFolder)
{
    QDir parent(workingFolder);
    if (!parent.cdUp())
        return {};
    for (const QString &name : {QStringLiteral("osakune"), QStringLiteral("osa22")}) {
        const QString folder = store::findNoCase(parent.absolutePath(), name);
        if (!QFileInfo(folder).isDir()
            || QFileInfo(folder).absoluteFilePath() == QFileInfo(workingFolder).absoluteFilePath())
            continue;
        if (const QString file = store::findNoCase(folder, store::databaseFileName()); QFileInfo(file).isFile())
            return QFileInfo(file).absoluteFilePath();
    }
    return {};
}

// The earliest non-empty date of one date field per asset; both forms (one asset, all assets) read
// this one text, ?1 restricting it to one asset. For datum, which the covering index promet_sosa
// holds, SQLite groups; datumu is filled on few lines, and grouping in SQL would make the planner
// walk that index and fetch every line, so those few lines are read as they are and grouped here.
QString earliestQuery(const QString &promet, const QString &field, bool inIndex, bool oneAsset)
{
    return QStringLiteral("SELECT sosa, %1(%2) FROM ").arg(inIndex ? QStringLiteral("min") : QString(), field) + promet
           + QStringLiteral(" WHERE deleted = 0 AND %1 <> ''").arg(field)
           + (oneAsset ? QStringLiteral(" AND sosa = ?1") : QString())
           + (inIndex ? QStringLiteral(" GROUP BY sosa") : QString());
}

// Earliest dates by asset code of one field, for one asset (`sosa` given) or all.
QHash<QString, QDate> earliest(store::Database &db, const QString &promet, const QString &field, bool inIndex,
                               const std::optional<QString> &sosa)
{
    store::Statement st = db.prepare(earliestQuery(promet, field, inIndex, sosa.has_value()));
    if (sosa)
        st.bind(1, *sosa);
    QHash<QString, QDate> out;
    while (st.step()) {
        const QDate d = st.date(1);
        if (!d.isValid())
            continue;
        auto it = out.find(st.text(0));
        if (it == out.end())
            out.insert(st.text(0), d);
        else if (d < it.value())
            it.value() = d;
    }
    return out;
}

// Steps 1 and 2 of the rule: the earliest line date, or an earlier date of putting into use.
// An empty earliest date stays empty, as it is earlier than every date.
QDate earliestOfLines(const QDate &datum, const QDate &datumu)
{
    if (datum.isValid() && datumu.isValid() && datumu < datum)
        return datumu;
    return datum;
}

} // namespace

AcquisitionDates::AcquisitionDates(Session &session, bool consultPrevious)
    : m_session(session), m_previousTried(!consultPrevious)
{
}

AcquisitionDates::~AcquisitionDates() = default;

store::Database *AcquisitionDates::previous()
{
    if (!m_previousTried) {
        m_previousTried = true;
        const QString path = findPreviousInstallation(m_session.folder());
        if (!path.isEmpty()) {
            auto db = std::make_unique<store::Database>();
            try {
                db->open(path, true);
                if (db->tableExists(QStringLiteral("promet"))) {
                    m_previous = std::move(db);
                    m_previousPath = path;
                }
            } catch (const store::StoreError &) {
            }
        }
    }
    return m_previous.get();
}

QHash<QString, QDate> AcquisitionDates::dates(const std::optional<QString> &sosa)
{
    return completed(earliest(m_session.db(), m_session.store().name(Table::promet), QStringLiteral("datum"), true, sosa),
                     sosa);
}

AcquisitionDates::LaterSteps AcquisitionDates::laterSteps(const std::optional<QString> &sosa)
{
    LaterSteps steps;
    steps.inUse = earliest(m_session.db(), m_session.store().name(Table::promet), QStringLiteral("datumu"), false, sosa);
    if (store::Database *old = previous()) {
        try {
            steps.older = earliest(*old, QStringLiteral("promet"), QStringLiteral("datum"), true, sosa);
        } catch (const store::StoreError &) {
        }
    }
    return steps;
}

QHash<QString, QDate> AcquisitionDates::completed(QHash<QString, QDate> out, const std::optional<QString> &sosa)
{
    const LaterSteps steps = laterSteps(sosa);
    for (auto it = out.begin(); it != out.end(); ++it)
        it.value() = earliestOfLines(it.value(), steps.inUse.value(it.key()));
    for (auto it = steps.older.cbegin(); it != steps.older.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QDate AcquisitionDates::completed(const QString &sosa, const QDate &earliestLine)
{
    if (!m_allLaterSteps)
        m_allLaterSteps = laterSteps(std::nullopt);
    const auto older = m_allLaterSteps->older.constFind(sosa);
    if (older != m_allLaterSteps->older.cend())
        return older.value();
    return earliestLine.isValid() ? earliestOfLines(earliestLine, m_allLaterSteps->inUse.value(sosa)) : QDate();
}

QDate AcquisitionDates::of(const QString &sosa)
{
    const QString code = store::rightTrimmed(sosa);
    return dates(code).value(code);
}

QHash<QString, QDate> AcquisitionDates::all()
{
    return dates(std::nullopt);
}

QHash<QString, QDate> AcquisitionDates::all(QHash<QString, QDate> earliestLineDates)
{
    return completed(std::move(earliestLineDates), std::nullopt);
}

AssetFigures::AssetFigures(Session &session, bool consultPrevious)
    : m_dates(session, consultPrevious), m_values(allAssetValues(session, LineDates::Kept))
{
}

AssetValues AssetFigures::value(const QString &sosa, QDate *acquired)
{
    QDate earliestLine;
    const AssetValues v = m_values.value(sosa, &earliestLine);
    *acquired = m_dates.completed(sosa, earliestLine);
    return v;
}

ValuesAndDates allValuesAndDates(Session &session, bool consultPrevious)
{
    ValuesAndDates out;
    QHash<QString, QDate> lineDates;
    out.values = allAssetValues(session, &lineDates);
    out.dates = AcquisitionDates(session, consultPrevious).all(std::move(lineDates));
    return out;
}

QDate earliestAcquisitionDate(Session &session, const QString &sosa)
{
    return AcquisitionDates(session).of(sosa);
}

} // namespace osa::documents
