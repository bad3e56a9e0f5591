#include "documents/acquisitiondate.h"

#include "common/session.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace osa::documents {

namespace {

using store::Table;

QString trimRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

// The entry of `dir` called `name` in any case, or nothing.
std::optional<QString> entryIgnoringCase(const QDir &dir, const QString &name, QDir::Filters filters)
{
    if (!dir.exists())
        return std::nullopt;
    const QStringList entries = dir.entryList(filters | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e == name)
            return dir.filePath(e);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return std::nullopt;
}

QString findPreviousInstallation(const QString &workingFolder)
{
    QDir parent(workingFolder);
    if (!parent.cdUp())
        return {};
    for (const QString &name : {QStringLiteral("osakune"), QStringLiteral("osa22")}) {
        const auto folder = entryIgnoringCase(parent, name, QDir::Dirs);
        if (!folder || QFileInfo(*folder).absoluteFilePath() == QFileInfo(workingFolder).absoluteFilePath())
            continue;
        if (const auto file = entryIgnoringCase(QDir(*folder), store::databaseFileName(), QDir::Files))
            return QFileInfo(*file).absoluteFilePath();
    }
    return {};
}

// Both forms of each database read one text; ?1 restricts it to one asset.
QString currentQuery(const QString &promet, bool oneAsset)
{
    return QStringLiteral("SELECT sosa, min(CASE WHEN datum <> '' THEN datum END), "
                          "min(CASE WHEN datumu <> '' THEN datumu END) FROM ")
           + promet + QStringLiteral(" WHERE deleted = 0") + (oneAsset ? QStringLiteral(" AND sosa = ?1") : QString())
           + QStringLiteral(" GROUP BY sosa");
}

QString previousQuery(bool oneAsset)
{
    return QStringLiteral("SELECT sosa, min(datum) FROM promet WHERE deleted = 0 AND datum <> ''")
           + (oneAsset ? QStringLiteral(" AND sosa = ?1") : QString()) + QStringLiteral(" GROUP BY sosa");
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

AcquisitionDates::AcquisitionDates(Session &session) : m_session(session)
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

QDate AcquisitionDates::of(const QString &sosa)
{
    const QString code = trimRight(sosa);
    QDate date;
    {
        store::Statement st = m_session.db().prepare(currentQuery(m_session.store().name(Table::promet), true));
        st.bind(1, code);
        if (st.step())
            date = earliestOfLines(st.date(1), st.date(2));
    }
    if (store::Database *old = previous()) {
        try {
            store::Statement st = old->prepare(previousQuery(true));
            st.bind(1, code);
            if (st.step() && st.date(1).isValid())
                date = st.date(1);
        } catch (const store::StoreError &) {
        }
    }
    return date;
}

QHash<QString, QDate> AcquisitionDates::all()
{
    QHash<QString, QDate> out;
    {
        store::Statement st = m_session.db().prepare(currentQuery(m_session.store().name(Table::promet), false));
        while (st.step()) {
            const QDate d = earliestOfLines(st.date(1), st.date(2));
            if (d.isValid())
                out.insert(st.text(0), d);
        }
    }
    if (store::Database *old = previous()) {
        try {
            store::Statement st = old->prepare(previousQuery(false));
            QHash<QString, QDate> older;
            while (st.step())
                if (st.date(1).isValid())
                    older.insert(st.text(0), st.date(1));
            for (auto it = older.cbegin(); it != older.cend(); ++it)
                out.insert(it.key(), it.value());
        } catch (const store::StoreError &) {
        }
    }
    return out;
}

QDate earliestAcquisitionDate(Session &session, const QString &sosa)
{
    return AcquisitionDates(session).of(sosa);
}

} // namespace osa::documents
