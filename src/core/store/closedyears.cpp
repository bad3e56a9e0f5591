#include "store/closedyears.h"

#include "store/database.h"
#include "store/schema.h"

#include <QSet>
#include <QStringList>

namespace osa::store {

namespace {

const QString TriggerPrefix = QStringLiteral("zakljucano_");

// Fields of a line whose change is a change of the year's figures or of what the line records.
QStringList guardedFields(Table table)
{
    QStringList out{QStringLiteral("deleted")};
    for (const FieldDef &f : tableDef(table).fields)
        if (f.name != QLatin1String("oznaka") && f.name != QLatin1String("printaj1"))
            out << f.name;
    return out;
}

QString anyChanged(const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields)
        parts << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(f);
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The row `r` (OLD or NEW) is a live line that carries a figure and is dated in `year`.
QString lineInYear(const QString &r, int year)
{
    return QStringLiteral("(substr(%1.datum, 1, 4) = '%2' AND %1.deleted = 0 AND %1.codedok <> '' AND NOT "
                          "(%1.sosa = '' AND %1.kol = 0 AND %1.kolinv = 0 AND %1.iznos = 0 AND %1.duguje = 0 "
                          "AND %1.a1r = 0 AND %1.a2r = 0))")
        .arg(r)
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString documentInYear(const QString &r, int year)
{
    return QStringLiteral("(substr(%1.datumtem, 1, 4) = '%2' AND %1.deleted = 0)").arg(r).arg(year, 4, 10, QLatin1Char('0'));
}

// The message as an SQL string literal.
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

struct TriggerDef
{
    QString suffix;
    QString event; // INSERT, UPDATE or DELETE
    QString table;
    QString when;
    QString what;
};

std::vector<TriggerDef> triggersOf(int y)
{
    const QString deletion = QStringLiteral("(OLD.deleted = 0 AND NEW.deleted <> 0)");
    const QString lineChange = QStringLiteral("(") + lineInYear(QStringLiteral("OLD"), y) + QStringLiteral(" OR ")
                               + lineInYear(QStringLiteral("NEW"), y) + QStringLiteral(")");
    const QString codeOrAccount = QStringLiteral("(OLD.sosa IS NOT NEW.sosa OR OLD.racun IS NOT NEW.racun)");
    const QString docChange = QStringLiteral("(") + documentInYear(QStringLiteral("OLD"), y) + QStringLiteral(" OR ")
                              + documentInYear(QStringLiteral("NEW"), y) + QStringLiteral(")");
    const QString line = QStringLiteral("stavka s datumom u toj godini ne može se ");
    const QString doc = QStringLiteral("temeljnica s datumom u toj godini ne može se ");
    return {
        {QStringLiteral("tem_novi"), QStringLiteral("INSERT"), QStringLiteral("tem"),
         documentInYear(QStringLiteral("NEW"), y), doc + QStringLiteral("napraviti.")},
        {QStringLiteral("tem_promjena"), QStringLiteral("UPDATE"), QStringLiteral("tem"),
         docChange + QStringLiteral(" AND NOT ") + deletion + QStringLiteral(" AND ")
             + anyChanged(guardedFields(Table::tem)),
         doc + QStringLiteral("mijenjati ni prenumerirati.")},
        {QStringLiteral("tem_brisanje"), QStringLiteral("UPDATE"), QStringLiteral("tem"),
         documentInYear(QStringLiteral("OLD"), y) + QStringLiteral(" AND ") + deletion, doc + QStringLiteral("brisati.")},
        {QStringLiteral("tem_brisanje_zapisa"), QStringLiteral("DELETE"), QStringLiteral("tem"),
         documentInYear(QStringLiteral("OLD"), y), doc + QStringLiteral("brisati.")},
        {QStringLiteral("promet_novi"), QStringLiteral("INSERT"), QStringLiteral("promet"),
         lineInYear(QStringLiteral("NEW"), y), line + QStringLiteral("unijeti.")},
        {QStringLiteral("promet_sifra"), QStringLiteral("UPDATE"), QStringLiteral("promet"),
         lineChange + QStringLiteral(" AND NOT ") + deletion + QStringLiteral(" AND ") + codeOrAccount,
         QStringLiteral("šifra i račun osnovnog sredstva ne mogu se promijeniti na stavkama s datumom u toj godini.")},
        {QStringLiteral("promet_promjena"), QStringLiteral("UPDATE"), QStringLiteral("promet"),
         lineChange + QStringLiteral(" AND NOT ") + deletion + QStringLiteral(" AND NOT ") + codeOrAccount
             + QStringLiteral(" AND ") + anyChanged(guardedFields(Table::promet)),
         line + QStringLiteral("mijenjati.")},
        {QStringLiteral("promet_brisanje"), QStringLiteral("UPDATE"), QStringLiteral("promet"),
         lineInYear(QStringLiteral("OLD"), y) + QStringLiteral(" AND ") + deletion, line + QStringLiteral("brisati.")},
        {QStringLiteral("promet_brisanje_zapisa"), QStringLiteral("DELETE"), QStringLiteral("promet"),
         lineInYear(QStringLiteral("OLD"), y), line + QStringLiteral("brisati.")},
    };
}

QString triggerName(int year, const QString &suffix)
{
    return TriggerPrefix + QString::number(year) + QLatin1Char('_') + suffix;
}

void createTriggers(Database &db, const QString &schema, int year)
{
    for (const TriggerDef &t : triggersOf(year))
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 BEFORE %3 ON %4 WHEN %5 BEGIN "
                               "SELECT RAISE(ABORT, %6); END")
                    .arg(schema, triggerName(year, t.suffix), t.event, t.table, t.when,
                         literal(closedYearMessage(year, t.what))));
}

void dropTriggers(Database &db, const QString &schema, int year)
{
    for (const TriggerDef &t : triggersOf(year))
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(schema, triggerName(year, t.suffix)));
}

bool validYear(int year)
{
    return year >= FirstClosableYear && year <= LastClosableYear;
}

} // namespace

QString closedYearMessage(int year, const QString &what)
{
    return QStringLiteral("Godina %1 je zaključana: %2").arg(year).arg(what);
}

void ensureClosedYears(Database &db, const QString &schema)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (godina INTEGER PRIMARY KEY, "
                           "kada TEXT NOT NULL DEFAULT '', tko TEXT NOT NULL DEFAULT '')")
                .arg(schema, closedYearsTable()));
    QSet<int> closed;
    {
        Statement st = db.prepare(QStringLiteral("SELECT godina FROM %1.%2").arg(schema, closedYearsTable()));
        while (st.step())
            closed.insert(int(st.integer(0)));
    }
    // Every trigger of a year carries the year in its name; the years present as triggers are
    // compared with the years listed.
    QSet<int> triggered;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND "
                                                 "substr(name, 1, %2) = ?1")
                                      .arg(schema)
                                      .arg(TriggerPrefix.size()));
        st.bind(1, TriggerPrefix);
        while (st.step())
            triggered.insert(st.text(0).mid(TriggerPrefix.size()).section(QLatin1Char('_'), 0, 0).toInt());
    }
    for (int year : std::as_const(triggered))
        if (!closed.contains(year))
            dropTriggers(db, schema, year);
    for (int year : std::as_const(closed))
        if (validYear(year))
            createTriggers(db, schema, year);
}

std::vector<ClosedYear> closedYears(Database &db)
{
    std::vector<ClosedYear> out;
    if (!db.tableExists(closedYearsTable()))
        return out;
    Statement st = db.prepare(QStringLiteral("SELECT godina, kada, tko FROM %1 ORDER BY godina").arg(closedYearsTable()));
    while (st.step())
        out.push_back({int(st.integer(0)), st.text(1), st.text(2)});
    return out;
}

bool isYearClosed(Database &db, int year)
{
    if (!db.tableExists(closedYearsTable()))
        return false;
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE godina = ?1").arg(closedYearsTable()));
    st.bind(1, year);
    return st.step();
}

void refuseInClosedYear(Database &db, const QDate &date, const QString &what)
{
    if (date.isValid() && isYearClosed(db, date.year()))
        throw StoreError(closedYearMessage(date.year(), what));
}

void lockYear(Database &db, const ClosedYear &year)
{
    if (!validYear(year.godina))
        throw StoreError(QStringLiteral("Neispravna godina: %1").arg(year.godina));
    Transaction tx(db);
    Statement st = db.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (godina, kada, tko) VALUES (?1, ?2, ?3)")
                                  .arg(closedYearsTable()));
    st.bind(1, year.godina).bind(2, year.kada).bind(3, year.tko).exec();
    createTriggers(db, QStringLiteral("main"), year.godina);
    tx.commit();
}

void unlockYear(Database &db, int year)
{
    Transaction tx(db);
    Statement st = db.prepare(QStringLiteral("DELETE FROM %1 WHERE godina = ?1").arg(closedYearsTable()));
    st.bind(1, year).exec();
    dropTriggers(db, QStringLiteral("main"), year);
    tx.commit();
}

} // namespace osa::store
