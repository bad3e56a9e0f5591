#include "store/recordcounts.h"

#include "store/database.h"
#include "store/failure.h"
#include "store/schema.h"

#include <QSet>
#include <limits>

namespace osa::store {

namespace {

const QString Main = QStringLiteral("main");

// The triggers that drop a table's kept row: a row removed, a row renumbered. An update that does
// not name recno never fires the second, so the program's own writes pay nothing for either.
struct Guard
{
    QString name;
    QString event;
};

std::vector<Guard> guardsOf(const QString &table)
{
    return {{QStringLiteral("brojzapisa_%1_uklanjanje").arg(table), QStringLiteral("AFTER DELETE")},
            {QStringLiteral("brojzapisa_%1_prebrojavanje").arg(table), QStringLiteral("AFTER UPDATE OF recno")}};
}

QSet<QString> triggersIn(Database &db, const QString &schema)
{
    QSet<QString> out;
    Statement st = db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger'").arg(schema));
    while (st.step())
        out.insert(st.text(0));
    return out;
}

// Whether the recnos first to last, both included, are exactly `rows` of them (an empty table: 0
// rows from 1 to 0). Any recno a table may hold is taken, without overflowing.
bool unbrokenRun(qint64 rows, qint64 first, qint64 last)
{
    qint64 span = 0;
    return rows >= 0 && !__builtin_sub_overflow(last, first, &span) && span < std::numeric_limits<qint64>::max()
        && rows == span + 1;
}

bool guarded(const QSet<QString> &triggers, const QString &table)
{
    for (const Guard &g : guardsOf(table))
        if (!triggers.contains(g.name))
            return false;
    return true;
}

} // namespace

void ensureRecordCounts(Database &db, const QString &schema)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.brojzapisa (tablica TEXT PRIMARY KEY, zapisa INTEGER NOT NULL, "
                           "od INTEGER NOT NULL, do INTEGER NOT NULL)")
                .arg(schema));
    const QSet<QString> present = triggersIn(db, schema);
    for (Table t : AllTables) {
        const QString table = tableName(t);
        bool placed = false;
        for (const Guard &g : guardsOf(table)) {
            if (present.contains(g.name))
                continue;
            db.exec(QStringLiteral("CREATE TRIGGER %1.%2 %3 ON %4 BEGIN DELETE FROM brojzapisa WHERE tablica = '%4'; END")
                        .arg(schema, g.name, g.event, table));
            placed = true;
        }
        if (placed) {
            Statement drop = db.prepare(QStringLiteral("DELETE FROM %1.brojzapisa WHERE tablica = ?1").arg(schema));
            drop.bind(1, table).exec();
        }
    }
}

qint64 RecordCounter::live(const QString &table)
{
    // The partial index of deleted records answers this from its few entries.
    const qint64 deleted = m_db.scalarInt(QStringLiteral("SELECT count(*) FROM %1 WHERE deleted <> 0").arg(table));
    // A count without condition walks the table's smallest index.
    const QString whole = QStringLiteral("SELECT count(*) FROM %1").arg(table);
    if (table.contains(QLatin1Char('.')) || !m_db.tableExists(QStringLiteral("brojzapisa"), Main)
        || !guarded(triggersIn(m_db, Main), table))
        return m_db.scalarInt(whole) - deleted;

    Statement kept = m_db.prepare(QStringLiteral("SELECT zapisa, od, do FROM main.brojzapisa WHERE tablica = ?1"));
    kept.bind(1, table);
    Run run{table};
    qint64 rows = 0;
    bool known = false;
    if (kept.step()) {
        run = {table, kept.integer(0), kept.integer(1), kept.integer(2)};
        // Only an unbroken run is ever kept; anything else is not ours to trust.
        known = unbrokenRun(run.rows, run.first, run.last);
    }
    if (known) {
        Statement outside = m_db.prepare(QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE recno > ?1) + "
                                                        "(SELECT count(*) FROM %1 WHERE recno < ?2)")
                                             .arg(table));
        outside.bind(1, run.last).bind(2, run.first);
        rows = run.rows + (outside.step() ? outside.integer(0) : 0);
    } else {
        rows = m_db.scalarInt(whole);
    }

    Statement ends = m_db.prepare(QStringLiteral("SELECT (SELECT min(recno) FROM %1), (SELECT max(recno) FROM %1)").arg(table));
    ends.step();
    const qint64 first = ends.isNull(0) ? 1 : ends.integer(0);
    const qint64 last = ends.isNull(1) ? 0 : ends.integer(1);
    if (unbrokenRun(rows, first, last) && (!known || run.rows != rows || run.first != first || run.last != last))
        m_learnt.push_back({table, rows, first, last});
    return rows - deleted;
}

void RecordCounter::keep()
{
    if (m_learnt.empty() || m_db.isReadOnly())
        return;
    try {
        Transaction tx(m_db);
        Statement put = m_db.prepare(QStringLiteral("INSERT OR REPLACE INTO main.brojzapisa(tablica, zapisa, od, do) "
                                                    "VALUES(?1, ?2, ?3, ?4)"));
        for (const Run &r : m_learnt) {
            put.bind(1, r.table).bind(2, r.rows).bind(3, r.first).bind(4, r.last).exec();
        }
        tx.commit();
    } catch (const StoreError &) {
    }
    m_learnt.clear();
}

} // namespace osa::store
