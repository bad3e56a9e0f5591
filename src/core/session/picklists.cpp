/*
 * Turns table records into pick-list rows, a display text with the bare code as key, and answers a
 * few small queries on document lines and tkokamo. The build functions read a table by SQL, format
 * its rows, replace the matching list in the session and return a reference to it, so the next
 * build of that list changes what earlier callers hold. Groups and locations are sorted in memory,
 * accounts and assets by their query.
 */
#include "session/picklists.h"

#include "common/formats.h"
#include "common/picklistfilter.h"
#include "session/session.h"
#include "store/arfajl.h"
#include "store/chart.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <algorithm>

namespace osa::store {

namespace {

int widthOf(Table table, const char *field)
{
    const FieldDef *f = tableDef(table).field(QString::fromLatin1(field));
    return f ? f->width : 0;
}

// Sorts by text (then key) and drops repeated (text, key) pairs.
void sortDistinct(PickList &rows)
{
    std::sort(rows.begin(), rows.end(), [](const PickRow &a, const PickRow &b) {
        const int c = a.text.compare(b.text);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const PickRow &a, const PickRow &b) { return a.text == b.text && a.key == b.key; }),
               rows.end());
}

// Qualifying accounts of the table `kplName` on `db` (a name through Store::name, or "kpl" on a
// connection of its own).
PickList accountRows(Database &db, const QString &kplName)
{
    const int width = widthOf(Table::kpl, "racun");
    PickList rows;
    // The length is taken after trimming: "1200" and " 1200 " both count 4 characters and are left
    // out, "12000" is kept.
    Statement st = db.prepare(QStringLiteral("SELECT DISTINCT racun, imerac FROM ") + kplName
                              + QStringLiteral(" WHERE deleted = 0 AND length(trim(racun)) > 4 ORDER BY racun, imerac"));
    while (st.step()) {
        const QString racun = st.text(0);
        rows.push_back({racun.leftJustified(width) + QLatin1Char(' ') + st.text(1), racun, {}});
    }
    return rows;
}

const PickList &setAccounts(Session &s, PickList rows)
{
    s.arkpl = rows.isEmpty() ? PickList{noAccountsRow()} : std::move(rows);
    return s.arkpl;
}

QDate lineDate(Session &s, const char *aggregate)
{
    // The aggregate goes into the SQL as text, so pass only a fixed function name. Without GROUP
    // BY the query yields one row even when no line exists; its value is then NULL.
    Statement st = s.db().prepare(QStringLiteral("SELECT %1(datum) FROM ").arg(QString::fromLatin1(aggregate))
                                  + s.store().name(Table::promet) + QStringLiteral(" WHERE deleted = 0"));
    return st.step() ? st.date(0) : QDate();
}

} // namespace

QString groupRowText(const QString &sgra, const QString &imegra, Decimal stopagra)
{
    const QString rate = decimalText(stopagra, 1, false);
    // leftJustified pads but does not cut, hence left(40) for the name; a code longer than its
    // field would push the columns to the right. A rate of 12.5 becomes "12,5" with four blanks
    // before it.
    return sgra.leftJustified(widthOf(Table::gra, "sgra")) + QLatin1Char(' ') + imegra.left(40).leftJustified(40)
           + rate.rightJustified(8);
}

PickList groupRows(Store &store)
{
    PickList rows;
    Statement st = store.db().prepare(QStringLiteral("SELECT sgra, imegra, stopagra FROM ") + store.name(Table::gra)
                                      + QStringLiteral(" WHERE deleted = 0"));
    while (st.step())
        rows.push_back({groupRowText(st.text(0), st.text(1), st.decimal(2)), st.text(0), {}});
    sortDistinct(rows);
    return rows;
}

const PickList &buildArgra(Session &s)
{
    s.argra = groupRows(s.store());
    return s.argra;
}

PickRow noAccountsRow()
{
    return noMatchRow();
}

const PickList &buildArkpl(Session &s)
{
    return setAccounts(s, accountRows(s.db(), s.store().name(Table::kpl)));
}

QString siblingChartDatabase(const QString &workingFolder)
{
    QDir parent(workingFolder);
    // An empty path would make QDir mean the current directory, so it is refused. For "/data/osa"
    // the search runs in "/data".
    if (workingFolder.isEmpty() || !parent.cdUp())
        return {};
    const QString folder = findNoCase(parent.absolutePath(), QStringLiteral("trv08"));
    return folder.isEmpty() ? QString() : chartDatabaseIn(folder);
}

const PickList &buildArkplForDocuments(Session &s)
{
    if (!s.store().usesBookkeepingChart()) {
        const QString sibling = siblingChartDatabase(s.folder());
        if (!sibling.isEmpty()) {
            // The connection lives only in this block: accountRows returns finished rows, and the
            // reference handed back points into the session. Once a sibling chart is found it
            // decides alone; when no account there qualifies, the result is the single no-match
            // row, not the local chart.
            Database other;
            other.open(sibling, true);
            return setAccounts(s, accountRows(other, QStringLiteral("kpl")));
        }
    }
    return buildArkpl(s);
}

const PickList &buildArtec(Session &s)
{
    const int width = widthOf(Table::tecaj, "sifratec");
    PickList rows;
    Statement st = s.db().prepare(QStringLiteral("SELECT sifratec, imetec FROM ") + s.store().name(Table::tecaj)
                                  + QStringLiteral(" WHERE deleted = 0"));
    while (st.step())
        rows.push_back({st.text(0).leftJustified(width) + QLatin1Char(' ') + st.text(1), st.text(0), {}});
    sortDistinct(rows);
    if (rows.isEmpty())
        rows.push_back({QString(), QString(), {}});
    s.artec = rows;
    return s.artec;
}

const PickList &buildArosa(Session &s)
{
    PickList rows;
    // There is no DISTINCT here, so records sharing a code each get a row, in recno order.
    Statement st = s.db().prepare(QStringLiteral("SELECT sosa, imeosa, iznos FROM ") + s.store().name(Table::osa)
                                  + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
    while (st.step()) {
        const QString sosa = st.text(0);
        const QString imeosa = st.text(1);
        rows.push_back({sosa + QLatin1Char(' ') + imeosa, sosa, {imeosa, st.decimal(2).toPlain()}});
    }
    s.arosa = rows;
    return s.arosa;
}

int copyErbeToTkokamo(Session &s)
{
    Store &store = s.store();
    Transaction tx(s.db());
    // Among several assets with the same code the lowest recno wins, and coalesce turns both a
    // missing asset and a NULL ordinal into 0. The expression is used twice below; IS NOT also
    // compares NULL, so a row whose erbe is NULL is written, where <> would skip it.
    const QString ordinal = QStringLiteral("coalesce((SELECT o.erbe FROM ") + store.name(Table::osa)
                            + QStringLiteral(" o WHERE o.deleted = 0 AND o.sosa = ") + store.name(Table::tkokamo)
                            + QStringLiteral(".sosa ORDER BY o.recno LIMIT 1), 0)");
    // A row that already holds its asset's ordinal is left alone: rewriting every row cost a write
    // of the whole table on each opening of the inventory lists, where usually nothing changed.
    s.db().exec(QStringLiteral("UPDATE ") + store.name(Table::tkokamo) + QStringLiteral(" SET erbe = ") + ordinal
                + QStringLiteral(" WHERE deleted = 0 AND erbe IS NOT ") + ordinal);
    const int written = s.db().changes();
    tx.commit();
    return written;
}

QDate latestLineDate(Session &s)
{
    return lineDate(s, "max");
}

QDate earliestLineDate(Session &s)
{
    return lineDate(s, "min");
}

} // namespace osa::store
