#include "store/journal.h"

#include "store/database.h"

#include <QHash>

namespace osa::store {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

std::vector<JournaledTable> buildTables()
{
    return {
        {s("tecaj"), s("sifratec"), {}, {s("sifratec")}},
        {s("gra"), s("sgra"), {}, {s("sgra")}},
        {s("osa"), s("sosa"), {}, {s("sosa")}},
        {s("kpl"), s("racun"), {}, {s("racun")}},
        {s("tkokamo"), s("sosa"), {}, {s("sosa"), s("sifratec")}},
        {s("tem"), s("codedok"), s("codedok"), {s("codedok")}},
        {s("promet"), s("sosa"), s("codedok"), {s("codedok"), s("sosa")}},
        {s("brojevi"), s("sosa"), {}, {s("broj"), s("sosa")}},
        {s("zakljucanegodine"), {}, {}, {s("godina")}},
    };
}

struct Column
{
    QString name;
    bool picture = false; // a BLOB: the journal names its size, not its bytes (JSON holds no bytes)
    QString emptyValue;   // the SQL of the value a new record has ("''", "0" or "NULL")
};

// Fields that only mark rows for a screen, a print or labels (marking by prefix sets them on many
// rows at each keystroke): not the register's data, so not journaled.
bool isMark(const QString &field)
{
    return field == QLatin1String("dali") || field == QLatin1String("printaj1");
}

std::vector<Column> columnsOf(Database &db, const QString &schema, const QString &table)
{
    std::vector<Column> out;
    Statement st = db.prepare(QStringLiteral("SELECT name, upper(type), dflt_value FROM pragma_table_info(?1, ?2)"));
    st.bind(1, table).bind(2, schema);
    while (st.step()) {
        const QString name = st.text(0);
        if (name == QLatin1String("recno") || isMark(name))
            continue;
        out.push_back({name, st.text(1) == QLatin1String("BLOB"),
                       st.isNull(2) ? QStringLiteral("NULL") : st.text(2)});
    }
    return out;
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A field of the record OLD or NEW as the journal writes it.
QString shown(const Column &c, const char *record)
{
    const QString field = QString::fromLatin1(record) + QLatin1Char('.') + c.name;
    if (!c.picture)
        return field;
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE 'slika, ' || length(%1) || ' B' END").arg(field);
}

QString fieldOrEmpty(const QString &field, const char *record)
{
    return field.isEmpty() ? QStringLiteral("''") : QString::fromLatin1(record) + QLatin1Char('.') + field;
}

const char *const EntryColumns = "INSERT INTO dnevnik(kada, korisnik, program, mjesto, tablica, zapis, sifra, dokument, "
                                 "kljuc, radnja, polja) ";
const char *const Who = "journal_who(0), journal_who(1), journal_who(2), journal_who(3)";

// The columns of an entry from the table's name up to kljuc, for the record `record`.
QString recordColumns(const JournaledTable &t, const char *record)
{
    QStringList key;
    for (const QString &k : t.keyFields)
        key << QString::fromLatin1(record) + QLatin1Char('.') + k;
    // rowid: the record number of the register's tables (`recno` is its alias), and the year of a
    // closed year.
    return QStringLiteral("%1, %2.rowid, %3, %4, %5")
        .arg(quoted(t.name), QString::fromLatin1(record), fieldOrEmpty(t.codeField, record),
             fieldOrEmpty(t.documentField, record), key.join(QStringLiteral(" || ' / ' || ")));
}

// The JSON object of the fields for which `differs` holds: each with [old, new].
QString changedFields(const std::vector<Column> &columns, const std::function<QString(const Column &)> &oldValue,
                      const std::function<QString(const Column &)> &newValue,
                      const std::function<QString(const Column &)> &differs)
{
    QStringList rows;
    for (const Column &c : columns)
        rows << QStringLiteral("SELECT %1 AS p, %2 AS s, %3 AS n, %4 AS d")
                    .arg(quoted(c.name), oldValue(c), newValue(c), differs(c));
    return QStringLiteral("(SELECT json_group_object(p, json_array(s, n)) FROM (%1) WHERE d)")
        .arg(rows.join(QStringLiteral(" UNION ALL ")));
}

struct TriggerText
{
    QString name;
    QString sql; // as sqlite_master keeps it: without the schema before the name
};

// Where a table's triggers go: the names they take, the table they are on (schema-qualified for
// a temporary trigger) and the name entries give it.
struct Target
{
    QString prefix;  // "dnevnik_osa"
    QString onTable; // "osa", "knj.kpl"
    QString entryTable;
    bool temporary = false;
};

std::vector<TriggerText> triggersOf(JournaledTable t, const std::vector<Column> &columns, const Target &target)
{
    const QString prefix = target.prefix;
    t.name = target.entryTable;
    const QString create = target.temporary ? QStringLiteral("CREATE TEMP TRIGGER ") : QStringLiteral("CREATE TRIGGER ");
    bool hasDeleted = false;
    QStringList anyChange;
    for (const Column &c : columns) {
        hasDeleted = hasDeleted || c.name == QLatin1String("deleted");
        anyChange << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c.name);
    }
    const QString action =
        hasDeleted ? QStringLiteral("CASE WHEN NEW.deleted > OLD.deleted THEN %1 WHEN NEW.deleted < OLD.deleted "
                                    "THEN %2 ELSE %3 END")
                         .arg(quoted(journalAction::deleted()), quoted(journalAction::undeleted()),
                              quoted(journalAction::changed()))
                   : quoted(journalAction::changed());
    std::vector<TriggerText> out;
    out.push_back({prefix + QStringLiteral("_unos"),
                   (create + QStringLiteral("%1_unos AFTER INSERT ON %2 BEGIN %3VALUES(%4, %5, %6, '{}'); END"))
                       .arg(prefix, target.onTable, QString::fromLatin1(EntryColumns), QString::fromLatin1(Who),
                            recordColumns(t, "NEW"), quoted(journalAction::inserted()))});
    const QString changes = changedFields(
        columns, [](const Column &c) { return shown(c, "OLD"); }, [](const Column &c) { return shown(c, "NEW"); },
        [](const Column &c) { return QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c.name); });
    out.push_back({prefix + QStringLiteral("_promjena"),
                   (create + QStringLiteral("%1_promjena AFTER UPDATE ON %2 WHEN %3 BEGIN %4VALUES(%5, %6, %7, %8); END"))
                       .arg(prefix, target.onTable, anyChange.join(QStringLiteral(" OR ")), QString::fromLatin1(EntryColumns),
                            QString::fromLatin1(Who), recordColumns(t, "NEW"), action, changes)});
    const QString lastValues = changedFields(
        columns, [](const Column &c) { return shown(c, "OLD"); }, [](const Column &) { return QStringLiteral("NULL"); },
        [](const Column &c) { return QStringLiteral("OLD.%1 IS NOT %2").arg(c.name, c.emptyValue); });
    out.push_back({prefix + QStringLiteral("_uklanjanje"),
                   (create + QStringLiteral("%1_uklanjanje AFTER DELETE ON %2 BEGIN %3VALUES(%4, %5, %6, %7); END"))
                       .arg(prefix, target.onTable, QString::fromLatin1(EntryColumns), QString::fromLatin1(Who),
                            recordColumns(t, "OLD"), quoted(journalAction::removed()), lastValues)});
    return out;
}

std::vector<TriggerText> journalGuards()
{
    const QString refused = quoted(QStringLiteral("Zapisi dnevnika promjena ne mijenjaju se i ne brišu."));
    return {
        {QStringLiteral("dnevnik_bez_promjene"),
         QStringLiteral("CREATE TRIGGER dnevnik_bez_promjene BEFORE UPDATE ON dnevnik BEGIN SELECT RAISE(ABORT, %1); END")
             .arg(refused)},
        {QStringLiteral("dnevnik_bez_brisanja"),
         QStringLiteral("CREATE TRIGGER dnevnik_bez_brisanja BEFORE DELETE ON dnevnik BEGIN SELECT RAISE(ABORT, %1); END")
             .arg(refused)},
    };
}

// Creates `trigger` in `schema` unless it is there as written; replaces an older text.
void placeTrigger(Database &db, const QString &schema, const QHash<QString, QString> &present, const TriggerText &trigger)
{
    const auto found = present.constFind(trigger.name);
    if (found != present.constEnd() && *found == trigger.sql)
        return;
    if (found != present.constEnd())
        db.exec(QStringLiteral("DROP TRIGGER %1.%2").arg(schema, trigger.name));
    QString sql = trigger.sql;
    sql.replace(0, int(qstrlen("CREATE TRIGGER ")), QStringLiteral("CREATE TRIGGER %1.").arg(schema));
    db.exec(sql);
}

} // namespace

const std::vector<JournaledTable> &journaledTables()
{
    static const std::vector<JournaledTable> all = buildTables();
    return all;
}

bool hasJournal(Database &db, const QString &schema)
{
    return db.tableExists(journalTable(), schema);
}

void ensureJournal(Database &db, const QString &schema)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.dnevnik (recno INTEGER PRIMARY KEY, kada TEXT NOT NULL, "
                           "korisnik TEXT NOT NULL, program TEXT NOT NULL, mjesto TEXT NOT NULL, tablica TEXT NOT NULL, "
                           "zapis INTEGER NOT NULL, sifra TEXT NOT NULL, dokument TEXT NOT NULL, kljuc TEXT NOT NULL, "
                           "radnja TEXT NOT NULL, polja TEXT NOT NULL)")
                .arg(schema));
    // The histories read the entries of given records. New records have the highest recno of their
    // table, so a run of inserts adds to the end of this index instead of all over it.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.dnevnik_zapis ON dnevnik(tablica, zapis)").arg(schema));
    QHash<QString, QString> present;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'trigger'").arg(schema));
        while (st.step())
            present.insert(st.text(0), st.text(1));
    }
    for (const TriggerText &guard : journalGuards())
        placeTrigger(db, schema, present, guard);
    for (const JournaledTable &t : journaledTables()) {
        if (!db.tableExists(t.name, schema))
            continue;
        for (const TriggerText &trigger :
             triggersOf(t, columnsOf(db, schema, t.name), {QStringLiteral("dnevnik_") + t.name, t.name, t.name}))
            placeTrigger(db, schema, present, trigger);
    }
}

void journalAttachedTable(Database &db, const QString &schema, const QString &table)
{
    for (const JournaledTable &t : journaledTables()) {
        if (t.name != table)
            continue;
        const Target target{QStringLiteral("dnevnik_%1_%2").arg(schema, table), schema + QLatin1Char('.') + table,
                            schema + QLatin1Char('.') + table, true};
        for (const TriggerText &trigger : triggersOf(t, columnsOf(db, schema, table), target))
            db.exec(trigger.sql);
    }
}

void unjournalAttachedTable(Database &db, const QString &schema, const QString &table)
{
    for (const char *kind : {"unos", "promjena", "uklanjanje"})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.dnevnik_%1_%2_%3").arg(schema, table, QString::fromLatin1(kind)));
}

void journalEvent(Database &db, const QString &action, const QString &note)
{
    Statement st = db.prepare(QString::fromLatin1(EntryColumns)
                              + QStringLiteral("VALUES(%1, '', 0, '', '', ?1, ?2, '{}')").arg(QString::fromLatin1(Who)));
    st.bind(1, note).bind(2, action);
    st.exec();
}

} // namespace osa::store
