#pragma once

#include <QString>
#include <array>
#include <vector>

namespace osa::store {

class Database;

enum class Table { tecaj, gra, osa, kpl, tkokamo, tem, promet, brojevi };
inline constexpr std::array<Table, 8> AllTables = {Table::tecaj, Table::gra,     Table::osa, Table::kpl,
                                                   Table::tkokamo, Table::tem, Table::promet, Table::brojevi};

// How a field is stored: Text right-trimmed (TEXT), Number as a raw Decimal (INTEGER, value × 10^5),
// Integer as a plain INTEGER, Date as "yyyy-MM-dd" or "" (TEXT), Logical as 0/1, Picture as a BLOB.
enum class FieldType { Text, Number, Integer, Date, Logical, Picture };

struct FieldDef
{
    QString name;
    FieldType type;
    int width = 0;    // characters for Text (0: no screen limits it), digits for Integer
    int decimals = 0; // decimals shown and accepted for Number fields (3 or 5)
};

struct OrderDef
{
    QString name;
    QString orderBy; // an ORDER BY expression over the table's fields, ending on recno
};

struct TableDef
{
    Table table;
    QString name;
    std::vector<FieldDef> fields;
    std::vector<OrderDef> orders;
    QString openingOrder; // empty: entry order

    const FieldDef *field(const QString &fieldName) const;
    const OrderDef *order(const QString &orderName) const;
};

// Every table has, besides its fields, `recno INTEGER PRIMARY KEY` (entry order, shown by F11)
// and `deleted INTEGER NOT NULL DEFAULT 0`. Reads everywhere filter on deleted = 0.
const TableDef &tableDef(Table table);
const TableDef *tableDef(const QString &name);
QString tableName(Table table);

// The schema version this program writes. A database with a higher version is refused.
// 2: the closed years (`zakljucanegodine`) and the triggers that guard them.
// 3: the change journal (`dnevnik` and the triggers of the journaled tables).
inline constexpr int SchemaVersion = 3;

// The SQLite application_id that marks a database of this program ("OSA1").
inline constexpr qint32 ApplicationId = 0x4F534131;

// What a database file is to this program, read without changing it.
enum class DatabaseKind {
    Empty,   // no tables yet: ours to set up
    Ours,    // marked as ours, or unmarked with at least one of our tables (an older file of ours)
    Newer,   // ours, written by a newer program (a higher user_version)
    Foreign, // marked by another program, or with tables none of which is ours
};
DatabaseKind databaseKind(Database &db, const QString &schema = QStringLiteral("main"));

// The message for a database this program refuses (Newer or Foreign), naming its file.
QString refusedDatabaseText(DatabaseKind kind, const QString &file, qint64 version = 0);

// Creates the missing tables and indexes in `schema` ("main" or an attached name), upgrades an
// older version and marks the file as ours. Throws StoreError, with nothing changed, for a
// database written by a newer program or by another program.
void ensureSchema(Database &db, const QString &schema = QStringLiteral("main"));

// The same checks without writing anything, for a database opened read-only: throws StoreError
// for a newer or foreign database.
void checkSchema(Database &db, const QString &schema = QStringLiteral("main"));

// Creates one table (no indexes) in `schema`; the demo and tests use it to build a bookkeeping chart.
void createTable(Database &db, Table table, const QString &schema = QStringLiteral("main"));

// Name of the database file of a working folder (and of every database of this family).
inline QString databaseFileName() { return QStringLiteral("podaci.db"); }

} // namespace osa::store
