/*
 * Holds the description of the database's tables as data and turns it into SQL. The definitions
 * are built once, and the lookups hand out references and pointers into that single list. A
 * writable database goes through ensureSchema: databaseKind first classifies the file, then what
 * is missing is created in one transaction, with the version and the mark written just before the
 * commit. checkSchema is the part of this that only reads.
 */
#include "store/schema.h"

#include "store/closedyears.h"
#include "store/database.h"
#include "store/journal.h"
#include "store/recordcounts.h"

#include <QCoreApplication>
#include <QDir>

namespace osa::store {

namespace {

using F = FieldType;

// The width is also a cut: normaliseForField shortens longer text to it, so t("sgra", 10) keeps at
// most 10 characters, and 0 leaves the length free.
FieldDef t(const char *n, int w = 0) { return {QString::fromLatin1(n), F::Text, w, 0}; }
// The decimals set the rounding on writing, not the scale of the column: with 3 or 5 decimals
// alike, 1.5 is stored as 150000.
FieldDef num(const char *n, int dec) { return {QString::fromLatin1(n), F::Number, 0, dec}; }
FieldDef integer(const char *n, int digits = 0) { return {QString::fromLatin1(n), F::Integer, digits, 0}; }
FieldDef date(const char *n) { return {QString::fromLatin1(n), F::Date, 0, 0}; }
FieldDef flag(const char *n) { return {QString::fromLatin1(n), F::Logical, 0, 0}; }
FieldDef picture(const char *n) { return {QString::fromLatin1(n), F::Picture, 0, 0}; }
// The expressions given below end on recno, so rows with equal keys keep one fixed order.
OrderDef ord(const char *n, const char *by) { return {QString::fromLatin1(n), QString::fromLatin1(by)}; }

// The definitions must stand in the order of the enum Table, because tableDef(Table) uses the enum
// value as the index. A field added here reaches only tables created afterwards: CREATE TABLE IF
// NOT EXISTS leaves the columns of an existing table as they are.
std::vector<TableDef> buildDefs()
{
    std::vector<TableDef> d;
    d.push_back({Table::tecaj, QStringLiteral("tecaj"),
                 {t("sifratec", 6), t("imetec", 80), t("zaduzen", 80), flag("printaj1")},
                 {ord("sifratec", "sifratec, recno")},
                 QStringLiteral("sifratec")});
    d.push_back({Table::gra, QStringLiteral("gra"),
                 {t("sgra", 10), t("imegra", 80), num("stopagra", 3)},
                 {ord("sgra", "sgra, recno")},
                 QStringLiteral("sgra")});
    // leadnum is not a function of SQLite itself, so a query in the order valsosa needs a
    // connection that has it registered.
    d.push_back({Table::osa, QStringLiteral("osa"),
                 {t("sosa", 20), t("imeosa", 160), t("racun", 10), t("racun1", 10), t("sgra", 10), t("izvor", 10),
                  t("napomena", 254), num("iznos", 5), num("ispravak", 5), num("kol", 3), integer("erbe", 10),
                  flag("dali")},
                 {ord("sosa", "sosa, recno"), ord("valsosa", "leadnum(sosa), sosa, recno"),
                  ord("imeosa", "imeosa, recno"), ord("sosa1", "sosa, recno")},
                 QStringLiteral("sosa")});
    d.push_back({Table::kpl, QStringLiteral("kpl"),
                 {t("racun", 10), t("imerac", 80), t("protukonto", 10)},
                 {ord("racun", "racun, recno")},
                 QStringLiteral("racun")});
    d.push_back({Table::tkokamo, QStringLiteral("tkokamo"),
                 {t("sosa", 20), t("sifratec", 6), num("kol", 3), t("imeosa", 160), integer("erbe", 10), flag("dali"),
                  t("brojevi", 254), t("alink", 254), picture("barcode"), date("datdel"), t("stodel", 80),
                  t("mojmac", 40), t("kada", 20)},
                 {ord("sosa", "sosa, recno"), ord("sifratec", "sifratec, recno"),
                  ord("valsosa", "leadnum(sosa), sosa, recno"), ord("imeosa", "imeosa, recno")},
                 QStringLiteral("sosa")});
    // brojtemd turns both keys round, so it is the exact reverse of brojtem, also among rows with
    // the same number.
    d.push_back({Table::tem, QStringLiteral("tem"),
                 {integer("brojtem", 10), t("codedok", 10), date("datumtem"), t("imetem", 80), integer("godamo", 4)},
                 {ord("brojtem", "brojtem, recno"), ord("brojtemd", "brojtem DESC, recno DESC")},
                 QStringLiteral("brojtem")});
    d.push_back({Table::promet, QStringLiteral("promet"),
                 {t("codedok", 10), t("codepro", 10), t("codepro_am", 10), t("sosa", 20), t("imeosa", 160),
                  date("datum"), date("datumu"), num("kol", 3), num("kolinv", 3), num("iznos", 5), num("duguje", 5),
                  t("racun", 10), t("racun1", 10), t("izvor", 10), num("stopagra", 3), t("naziv", 80), num("a1r", 5),
                  num("a2r", 5), date("otpisano"), t("napomena", 254), t("sifratec", 6), t("sifratecol", 6),
                  t("broj", 30), flag("je"), flag("jeinv"), flag("oznaka"), flag("printaj1")},
                 {ord("sosa", "sosa, recno"), ord("datum", "datum, recno"), ord("racun1", "racun1, recno")},
                 QString()});
    d.push_back({Table::brojevi, QStringLiteral("brojevi"),
                 {t("broj", 30), t("sosa", 20), t("sifratec", 6), num("kol", 3), date("rashod"), t("imeosa", 160),
                  t("alink", 254), flag("dali")},
                 {ord("valbroj", "leadnum(broj), broj, recno")},
                 QString()});
    return d;
}

// Built on the first call and not changed afterwards, so references and pointers into it stay
// valid while the program runs. The initialisation of a local static is thread-safe.
const std::vector<TableDef> &defs()
{
    static const std::vector<TableDef> all = buildDefs();
    return all;
}

// The defaults let an INSERT leave out any field: text and dates become '', numbers and flags 0.
// Thus a missing date is '' and not NULL, which partial index conditions such as datumu <> ''
// count on. Only a picture can be NULL.
QString columnSql(const FieldDef &f)
{
    switch (f.type) {
    case F::Text:
    case F::Date:
        return f.name + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    case F::Number:
    case F::Integer:
    case F::Logical:
        return f.name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case F::Picture:
        return f.name + QStringLiteral(" BLOB");
    }
    return f.name;
}

// Indexes that the hot paths need: per-asset sums and lookups by key.
const char *const IndexSql[] = {
    "CREATE INDEX IF NOT EXISTS %1.promet_sosa ON promet(sosa, deleted, codedok, datum, kol, iznos, duguje, a1r, a2r)",
    "CREATE INDEX IF NOT EXISTS %1.promet_codedok ON promet(codedok)",
    "CREATE INDEX IF NOT EXISTS %1.promet_datum ON promet(datum)",
    // Lines without a quantity are few; the opening repair of value corrections reads only them.
    "CREATE INDEX IF NOT EXISTS %1.promet_kol0 ON promet(codedok) WHERE kol = 0",
    // Dates of putting into use are few too; the acquisition dates of all assets read only them.
    "CREATE INDEX IF NOT EXISTS %1.promet_datumu ON promet(sosa, datumu, deleted) WHERE datumu <> ''",
    // Lines that carry the code of a depreciation line are few; the depreciation run reads only them.
    "CREATE INDEX IF NOT EXISTS %1.promet_codepro_am ON promet(sosa) WHERE codepro_am <> ''",
    "CREATE INDEX IF NOT EXISTS %1.osa_sosa ON osa(sosa)",
    "CREATE INDEX IF NOT EXISTS %1.osa_imeosa ON osa(imeosa)",
    // Marked assets are few: marking anew and counting the marked read only them.
    "CREATE INDEX IF NOT EXISTS %1.osa_dali ON osa(recno) WHERE dali = 1",
    "CREATE INDEX IF NOT EXISTS %1.tkokamo_sosa ON tkokamo(sosa)",
    "CREATE INDEX IF NOT EXISTS %1.tkokamo_sifratec ON tkokamo(sifratec)",
    "CREATE INDEX IF NOT EXISTS %1.brojevi_broj ON brojevi(broj)",
    "CREATE INDEX IF NOT EXISTS %1.brojevi_sosa ON brojevi(sosa)",
    // With the asset beside the location, a number lookup by both never walks a whole location.
    "CREATE INDEX IF NOT EXISTS %1.brojevi_sifratec ON brojevi(sifratec, sosa)",
    "CREATE INDEX IF NOT EXISTS %1.tem_codedok ON tem(codedok)",
    "CREATE INDEX IF NOT EXISTS %1.tem_brojtem ON tem(brojtem)",
};

} // namespace

// The name must match exactly, case included. The null result is how normalisedColumns and
// Store::nextNumber refuse an unknown name before it gets into SQL text.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

const OrderDef *TableDef::order(const QString &orderName) const
{
    for (const OrderDef &o : orders)
        if (o.name == orderName)
            return &o;
    return nullptr;
}

// The index is not checked, so this holds only while buildDefs has one entry for each enum value,
// in the same order.
const TableDef &tableDef(Table table)
{
    return defs()[size_t(table)];
}

// Returns null for an unknown name; databaseKind uses that to tell this program's tables from
// others.
const TableDef *tableDef(const QString &name)
{
    for (const TableDef &d : defs())
        if (d.name == name)
            return &d;
    return nullptr;
}

// The bare name, without a schema; Store::name adds the schema of an attached chart.
QString tableName(Table table)
{
    return tableDef(table).name;
}

// The schema goes into the SQL text as it stands, so it must be a plain identifier. For gra in
// main the text begins "CREATE TABLE IF NOT EXISTS main.gra (recno INTEGER PRIMARY KEY, deleted
// INTEGER NOT NULL DEFAULT 0, sgra TEXT NOT NULL DEFAULT ''".
void createTable(Database &db, Table table, const QString &schema)
{
    const TableDef &def = tableDef(table);
    // INTEGER PRIMARY KEY makes recno another name for SQLite's rowid, which is why Store::append
    // can return the last inserted rowid as the recno.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (recno INTEGER PRIMARY KEY, "
                                 "deleted INTEGER NOT NULL DEFAULT 0")
                      .arg(schema, def.name);
    for (const FieldDef &f : def.fields)
        sql += QStringLiteral(", ") + columnSql(f);
    sql += QStringLiteral(")");
    db.exec(sql);
}

// The mark decides first, the tables only when there is no mark, and the version last, so the
// version of a foreign file is never compared with ours.
DatabaseKind databaseKind(Database &db, const QString &schema)
{
    // SQLite reports 0 for a file that was never marked, so 0 alone says nothing about whose file
    // it is.
    const qint64 appId = db.scalarInt(QStringLiteral("PRAGMA %1.application_id").arg(schema));
    if (appId != 0 && appId != ApplicationId)
        return DatabaseKind::Foreign;
    if (appId == 0) {
        QStringList tables;
        // SQLite's own tables, such as sqlite_sequence, are left out; otherwise they would make a
        // file without user tables look foreign.
        Statement st = db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite%'")
                                      .arg(schema));
        while (st.step())
            tables << st.text(0);
        if (tables.isEmpty())
            return DatabaseKind::Empty;
        // One known table is enough, so an older file with extra tables beside ours is still
        // accepted.
        bool ours = false;
        for (const QString &t : tables)
            ours = ours || tableDef(t) != nullptr;
        if (!ours)
            return DatabaseKind::Foreign;
    }
    // With SchemaVersion 3, a file at 4 is Newer, while files at 0 to 3 are Ours and ensureSchema
    // raises the older ones.
    return db.scalarInt(QStringLiteral("PRAGMA %1.user_version").arg(schema)) > SchemaVersion ? DatabaseKind::Newer
                                                                                               : DatabaseKind::Ours;
}

// Every kind except Foreign gets the text about a newer version, so call it only for the two
// refused kinds. The version is not used for Foreign.
QString refusedDatabaseText(DatabaseKind kind, const QString &file, qint64 version)
{
    const QString name = QDir::toNativeSeparators(file);
    if (kind == DatabaseKind::Foreign)
        return QCoreApplication::translate("osa", "Datoteka %1 nije baza ovog programa. Datoteka nije mijenjana.")
            .arg(name);
    return QCoreApplication::translate(
               "osa", "Baza podataka %1 je zapisana novijom inačicom programa (inačica %2, ovaj program "
                      "poznaje inačicu %3). Baza nije mijenjana; nadogradite program.")
        .arg(name)
        .arg(version)
        .arg(SchemaVersion);
}

// Empty passes as well as Ours. The version is read again for the message because databaseKind
// returns only the kind.
void checkSchema(Database &db, const QString &schema)
{
    const DatabaseKind kind = databaseKind(db, schema);
    if (kind == DatabaseKind::Newer || kind == DatabaseKind::Foreign)
        throw StoreError(refusedDatabaseText(kind, db.path(),
                                             db.scalarInt(QStringLiteral("PRAGMA %1.user_version").arg(schema))));
}

// Can be run on each opening: what exists is kept and only what is missing is added. Call it with
// no transaction open, since it changes the journal mode and begins a transaction of its own.
void ensureSchema(Database &db, const QString &schema)
{
    checkSchema(db, schema);
    const qint64 version = db.scalarInt(QStringLiteral("PRAGMA %1.user_version").arg(schema));
    // Comes after the check, because leaving WAL mode writes to the file and a refused file must
    // stay unchanged. Comes before the transaction, because SQLite does not change the journal
    // mode inside one.
    db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    Transaction tx(db);
    for (Table table : AllTables)
        createTable(db, table, schema);
    // Only the index name carries the schema: SQLite looks for the table after ON in the schema of
    // the index.
    for (const char *ix : IndexSql)
        db.exec(QString::fromLatin1(ix).arg(schema));
    // The deleted records, few, of every table: a count of the others is the table's count less
    // theirs, without reading every row.
    for (Table table : AllTables)
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2_deleted ON %2(recno) WHERE deleted <> 0")
                    .arg(schema, tableName(table)));
    // The triggers of the closed years and of the journal refer to the tables, so these calls must
    // follow their creation.
    ensureRecordCounts(db, schema);
    ensureClosedYears(db, schema);
    ensureJournal(db, schema);
    // The version is only ever raised. It is part of the transaction, so a file cannot carry
    // version 3 without the changes that belong to it.
    if (version < SchemaVersion)
        db.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(SchemaVersion));
    // An older unmarked file gets its mark here; from then on databaseKind no longer needs to look
    // at its tables.
    if (db.scalarInt(QStringLiteral("PRAGMA %1.application_id").arg(schema)) != ApplicationId)
        db.exec(QStringLiteral("PRAGMA %1.application_id = %2").arg(schema).arg(ApplicationId));
    tx.commit();
}

} // namespace osa::store
