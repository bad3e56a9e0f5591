#include "store/closedyears.h"

#include "store/database.h"
#include "store/schema.h"

#include <QStringList>
#include <functional>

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

// One trigger per table and event serves every closed year: its WHEN lets through, at the cost of
// a few comparisons of the date with the closed years, every row dated in none of them, and its
// body raises the message of the year the row is dated in.
struct TriggerDef
{
    QString suffix;
    QString event; // INSERT, UPDATE or DELETE
    QString table;
    QStringList dates; // the date fields whose year decides (OLD.datum, NEW.datum, …)
    QString rest;      // the condition besides the year
    std::function<QString(int)> inYear; // the row concerned is dated in that year
    QString what;
};

std::vector<TriggerDef> triggerDefs()
{
    const QString deletion = QStringLiteral("(OLD.deleted = 0 AND NEW.deleted <> 0)");
    const QString codeOrAccount = QStringLiteral("(OLD.sosa IS NOT NEW.sosa OR OLD.racun IS NOT NEW.racun)");
    const QString oldLine = QStringLiteral("OLD.datum"), newLine = QStringLiteral("NEW.datum");
    const QString oldDoc = QStringLiteral("OLD.datumtem"), newDoc = QStringLiteral("NEW.datumtem");
    const auto lineEither = [](int y) {
        return lineInYear(QStringLiteral("OLD"), y) + QStringLiteral(" OR ") + lineInYear(QStringLiteral("NEW"), y);
    };
    const auto docEither = [](int y) {
        return documentInYear(QStringLiteral("OLD"), y) + QStringLiteral(" OR ") + documentInYear(QStringLiteral("NEW"), y);
    };
    const auto oldLineIn = [](int y) { return lineInYear(QStringLiteral("OLD"), y); };
    const auto oldDocIn = [](int y) { return documentInYear(QStringLiteral("OLD"), y); };
    const QString line = QStringLiteral("stavka s datumom u toj godini ne može se ");
    const QString doc = QStringLiteral("temeljnica s datumom u toj godini ne može se ");
    return {
        {QStringLiteral("tem_novi"), QStringLiteral("INSERT"), QStringLiteral("tem"), {newDoc},
         QStringLiteral("NEW.deleted = 0"), [](int y) { return documentInYear(QStringLiteral("NEW"), y); },
         doc + QStringLiteral("napraviti.")},
        {QStringLiteral("tem_promjena"), QStringLiteral("UPDATE"), QStringLiteral("tem"), {oldDoc, newDoc},
         QStringLiteral("NOT ") + deletion + QStringLiteral(" AND ") + anyChanged(guardedFields(Table::tem)), docEither,
         doc + QStringLiteral("mijenjati ni prenumerirati.")},
        {QStringLiteral("tem_brisanje"), QStringLiteral("UPDATE"), QStringLiteral("tem"), {oldDoc}, deletion, oldDocIn,
         doc + QStringLiteral("brisati.")},
        {QStringLiteral("tem_brisanje_zapisa"), QStringLiteral("DELETE"), QStringLiteral("tem"), {oldDoc},
         QStringLiteral("OLD.deleted = 0"), oldDocIn, doc + QStringLiteral("brisati.")},
        {QStringLiteral("promet_novi"), QStringLiteral("INSERT"), QStringLiteral("promet"), {newLine},
         QStringLiteral("NEW.deleted = 0"), [](int y) { return lineInYear(QStringLiteral("NEW"), y); },
         line + QStringLiteral("unijeti.")},
        {QStringLiteral("promet_sifra"), QStringLiteral("UPDATE"), QStringLiteral("promet"), {oldLine, newLine},
         QStringLiteral("NOT ") + deletion + QStringLiteral(" AND ") + codeOrAccount, lineEither,
         QStringLiteral("šifra i račun osnovnog sredstva ne mogu se promijeniti na stavkama s datumom u toj godini.")},
        {QStringLiteral("promet_promjena"), QStringLiteral("UPDATE"), QStringLiteral("promet"), {oldLine, newLine},
         QStringLiteral("NOT ") + deletion + QStringLiteral(" AND NOT ") + codeOrAccount + QStringLiteral(" AND ")
             + anyChanged(guardedFields(Table::promet)),
         lineEither, line + QStringLiteral("mijenjati.")},
        {QStringLiteral("promet_brisanje"), QStringLiteral("UPDATE"), QStringLiteral("promet"), {oldLine}, deletion,
         oldLineIn, line + QStringLiteral("brisati.")},
        {QStringLiteral("promet_brisanje_zapisa"), QStringLiteral("DELETE"), QStringLiteral("promet"), {oldLine},
         QStringLiteral("OLD.deleted = 0"), oldLineIn, line + QStringLiteral("brisati.")},
    };
}

QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// The trigger as SQLite keeps its text: "CREATE TRIGGER name …" without the schema.
QString triggerSql(const TriggerDef &t, const std::vector<int> &years)
{
    // The gate compares the stored date ("yyyy-MM-dd", "" when empty) with runs of consecutive
    // closed years: two text comparisons per run. (An IN list would build its lookup table again
    // for every row the trigger sees.)
    std::vector<std::pair<int, int>> runs;
    for (int y : years) {
        if (!runs.empty() && runs.back().second + 1 == y)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    QStringList gate;
    for (const QString &date : t.dates)
        for (const auto &[first, last] : runs)
            gate << QStringLiteral("(%1 >= '%2' AND %1 < '%3')").arg(date, yearText(first), yearText(last + 1));
    QString sql = QStringLiteral("CREATE TRIGGER %1%2 BEFORE %3 ON %4 WHEN (%5) AND %6 BEGIN")
                      .arg(TriggerPrefix, t.suffix, t.event, t.table, gate.join(QStringLiteral(" OR ")), t.rest);
    for (int y : years)
        sql += QStringLiteral(" SELECT RAISE(ABORT, %1) WHERE %2;").arg(literal(closedYearMessage(y, t.what)), t.inYear(y));
    return sql + QStringLiteral(" END");
}

bool validYear(int year)
{
    return year >= FirstClosableYear && year <= LastClosableYear;
}

// Makes the triggers of `schema` those of the years listed: none when no year is closed. A trigger
// that stands as it should is left alone, so an opening with nothing to change writes nothing.
void matchTriggers(Database &db, const QString &schema)
{
    std::vector<int> years;
    {
        Statement st = db.prepare(QStringLiteral("SELECT godina FROM %1.%2 ORDER BY godina").arg(schema, closedYearsTable()));
        while (st.step())
            if (validYear(int(st.integer(0))))
                years.push_back(int(st.integer(0)));
    }
    for (const TriggerDef &t : triggerDefs()) {
        const QString name = TriggerPrefix + t.suffix;
        Statement st = db.prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'trigger' AND name = ?1").arg(schema));
        st.bind(1, name);
        const QString stored = st.step() ? st.text(0) : QString();
        const QString wanted = years.empty() ? QString() : triggerSql(t, years);
        if (stored == wanted)
            continue;
        if (!stored.isEmpty())
            db.exec(QStringLiteral("DROP TRIGGER %1.%2").arg(schema, name));
        if (!wanted.isEmpty())
            db.exec(QStringLiteral("CREATE TRIGGER %1.").arg(schema) + wanted.mid(QStringLiteral("CREATE TRIGGER ").size()));
    }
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
    matchTriggers(db, schema);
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
    matchTriggers(db, QStringLiteral("main"));
    tx.commit();
}

void unlockYear(Database &db, int year)
{
    Transaction tx(db);
    Statement st = db.prepare(QStringLiteral("DELETE FROM %1 WHERE godina = ?1").arg(closedYearsTable()));
    st.bind(1, year).exec();
    matchTriggers(db, QStringLiteral("main"));
    tx.commit();
}

} // namespace osa::store
