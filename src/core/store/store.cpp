/*
 * Opens the database of a working folder and reads and writes single records by recno. open
 * chooses between a writable and a read-only connection, then has the schema created or only
 * checked. Values to be written pass through normalisedColumns and normaliseForField, which apply
 * the field definitions, before append and update bind them. The record methods take their table
 * name from name(), so an attached chart stands in for the table kpl in all of them.
 */
#include "store/store.h"

#include "store/journal.h"
#include "store/storedtext.h"

#include "common/decimal.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace osa::store {

namespace {
const QString ChartSchema = QStringLiteral("knj");

} // namespace

// Empty means no problem. A check that did not finish counts as a problem, so a locked file is not
// taken for a sound one.
QString integrityProblem(Database &db, Integrity depth)
{
    const std::optional<QString> found = finishedIntegrityCheck(db, depth);
    return found ? *found : QStringLiteral("provjera cjelovitosti nije dovršena");
}

// Three results: nothing when the check could not finish, an empty string when the database is
// sound, otherwise the findings.
std::optional<QString> finishedIntegrityCheck(Database &db, Integrity depth)
{
    QStringList found;
    try {
        Statement st = db.prepare(depth == Integrity::Full ? QStringLiteral("PRAGMA integrity_check")
                                                           : QStringLiteral("PRAGMA quick_check"));
        while (st.step())
            found << st.text(0);
    } catch (const StoreError &e) {
        // A stop or a lock says nothing about the state of the file. Any other error is itself a
        // finding, since damage can keep SQLite from reading at all.
        if (db.wasInterrupted() || e.kind() == FailureKind::Locked)
            return std::nullopt;
        return e.message();
    }
    // SQLite answers with the single row "ok" when it finds nothing wrong.
    if (found == QStringList{QStringLiteral("ok")})
        return QString();
    // The first few findings are enough for a support call.
    if (found.size() > 5)
        found = found.mid(0, 5) << QStringLiteral("…");
    // Eight findings give six lines: the first five and the ellipsis.
    return found.join(QLatin1Char('\n'));
}

// Both texts go into one arg call, so a percent sign in the path or in the findings is not taken
// for a place marker.
QString damagedDatabaseText(const QString &file, const QString &found)
{
    return QStringLiteral("Baza podataka %1 nije ispravna: provjera cjelovitosti našla je greške. Otvorena je samo "
                          "za čitanje, da se ne ošteti još više: pregledi i ispisi rade, promjene podataka nisu "
                          "moguće. Učitajte zaštitu (postavke, sigurnost) ili se obratite podršci.\nNalaz provjere (za podršku):\n%2")
        .arg(QDir::toNativeSeparators(file), found);
}

// The views are stored in the order of AllTables, which is that of the enum, so open can index
// them by table.
Store::Store()
{
    for (Table t : AllTables)
        m_views.push_back(std::make_unique<TableView>(*this, t));
}

Store::~Store() = default;

// The generation rises on every call, also when the opening then fails. The integrity check runs
// before ensureSchema, so that nothing is written into a damaged file.
void Store::open(const QString &folder, Check check)
{
    close();
    ++m_generation;
    m_folder = QDir(folder).absolutePath();
    bool readOnly = !canWrite(m_folder);
    const QString path = QDir(m_folder).filePath(databaseFileName());
    m_db.open(path, readOnly);
    // A read-only connection skips the check, whose result only decides whether to give up
    // writing.
    if (!readOnly && check == Check::Integrity) {
        const QString found = integrityProblem(m_db);
        if (!found.isEmpty()) {
            m_db.close();
            m_db.open(path, true);
            m_db.setReadOnlyReason(damagedDatabaseText(path, found));
            readOnly = true;
        }
    }
    // ensureSchema writes, so a read-only connection can only have its kind and version checked.
    try {
        if (readOnly)
            checkSchema(m_db);
        else
            ensureSchema(m_db);
    } catch (...) {
        // A database that was refused (damaged, newer or another program's) must not stay open.
        m_db.close();
        throw;
    }
    // New views replace those of the previous database, so pointers to the old ones are no longer
    // valid after a successful open.
    for (Table t : AllTables)
        m_views[size_t(t)] = std::make_unique<TableView>(*this, t);
}

// The folder must be writable too, because SQLite creates its rollback journal beside the
// database. A missing file counts as writable, since opening will create it.
bool Store::canWrite(const QString &folder)
{
    const QFileInfo dir(folder);
    const QFileInfo file(QDir(folder).filePath(databaseFileName()));
    return dir.isWritable() && (!file.exists() || file.isWritable());
}

void Store::checkInBackground(std::function<void(const QString &found)> done)
{
    if (!m_check)
        m_check = std::make_unique<BackgroundCheck>();
    m_check->start(m_db.path(), std::move(done));
}

void Store::stopBackgroundCheck()
{
    if (m_check)
        m_check->stop();
}

// The first reason stays: a call on a closed database, or on one that already has a reason, does
// nothing.
void Store::refuseWrites(const QString &found)
{
    if (m_db.isOpen() && m_db.readOnlyReason().isEmpty())
        m_db.refuseWrites(damagedDatabaseText(m_db.path(), found));
}

void Store::close()
{
    // The check reads the file this store is about to let go of (a restore may replace it).
    stopBackgroundCheck();
    // The chart is only forgotten here, not detached: closing the connection lets go of its
    // attached databases.
    m_chartAttached = false;
    m_chartPath.clear();
    m_db.close();
}

// With a chart attached, kpl becomes "knj.kpl"; the other tables keep their bare names.
QString Store::name(Table table) const
{
    if (table == Table::kpl && m_chartAttached)
        return ChartSchema + QStringLiteral(".kpl");
    return tableName(table);
}

// The previous chart is let go first, so a result of false leaves no chart attached at all.
bool Store::attachChart(const QString &databasePath)
{
    detachChart();
    // Without this test, ATTACH on a writable connection could create an empty database at a wrong
    // path.
    if (!QFileInfo(databasePath).isFile())
        return false;
    try {
        m_db.attach(databasePath, ChartSchema);
    } catch (const StoreError &) {
        return false;
    }
    // Detached directly, because m_chartAttached is not set yet and detachChart would do nothing.
    if (!m_db.tableExists(QStringLiteral("kpl"), ChartSchema)) {
        m_db.detach(ChartSchema);
        return false;
    }
    if (!m_db.isReadOnly() && hasJournal(m_db))
        journalAttachedTable(m_db, ChartSchema, QStringLiteral("kpl"));
    m_chartAttached = true;
    m_chartPath = QFileInfo(databasePath).absoluteFilePath();
    return true;
}

void Store::detachChart()
{
    if (m_chartAttached) {
        // Must come before the detach, while the schema name still refers to the attached
        // database.
        unjournalAttachedTable(m_db, ChartSchema, QStringLiteral("kpl"));
        m_db.detach(ChartSchema);
        m_chartAttached = false;
        m_chartPath.clear();
    }
}

// Brings a value to the type and limits of its field. Missing or blank numbers become 0, but text
// that is not a number throws, so a typing error is not stored as 0.
QVariant normaliseForField(const FieldDef &field, const QVariant &value)
{
    switch (field.type) {
    case FieldType::Text: {
        QString s = rightTrimmed(value.toString());
        // The cut can leave new blanks at the end, hence the second trim: with width 6, "ABCDE
        // FGH" is cut to "ABCDE " and stored as "ABCDE".
        if (field.width > 0 && s.size() > field.width)
            s = rightTrimmed(s.left(field.width));
        return s;
    }
    case FieldType::Number: {
        Decimal d;
        if (value.metaType() == QMetaType::fromType<Decimal>())
            d = value.value<Decimal>();
        else if (value.metaType() == QMetaType::fromType<QString>()) {
            const auto parsed = Decimal::parse(value.toString());
            if (!parsed && !value.toString().trimmed().isEmpty())
                throw StoreError(QStringLiteral("Neispravan broj za polje %1: %2").arg(field.name, value.toString()));
            // Only blank text gets here without a parsed number, and it gives zero.
            d = parsed.value_or(Decimal());
        } else if (value.metaType() == QMetaType::fromType<double>())
            d = Decimal::fromDouble(value.toDouble());
        else if (value.isValid())
            d = Decimal::fromInt(value.toLongLong());
        // With 3 decimals, 2.71828 is stored as 2.718; a field without decimals keeps the full
        // scale.
        return QVariant::fromValue(d.roundTo(field.decimals > 0 ? field.decimals : Decimal::Scale));
    }
    case FieldType::Integer: {
        // Numbers, ordinals and years: only a whole number is stored, never a silent 0 or a cut.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            // 12.00 passes and gives 12, because its raw value 1200000 is divided by 100000; 12.5
            // differs from its rounded value and throws.
            const Decimal d = value.value<Decimal>();
            if (d.roundTo(0) != d)
                throw StoreError(QStringLiteral("Neispravan cijeli broj za polje %1: %2").arg(field.name, d.toPlain()));
            return d.raw() / Decimal::One;
        }
        if (!value.isValid())
            return qint64(0);
        if (value.metaType() == QMetaType::fromType<QString>() && value.toString().trimmed().isEmpty())
            return qint64(0);
        bool ok = false;
        // The whole text must be a number: " 12 " gives 12, while "12a" and "12.5" throw.
        const qint64 n = value.metaType() == QMetaType::fromType<QString>() ? value.toString().trimmed().toLongLong(&ok)
                                                                            : value.toLongLong(&ok);
        if (!ok)
            throw StoreError(QStringLiteral("Neispravan cijeli broj za polje %1: %2").arg(field.name, value.toString()));
        return n;
    }
    case FieldType::Date:
        return value.toDate();
    case FieldType::Logical:
        return value.toBool();
    case FieldType::Picture:
        return value.toByteArray();
    }
    return value;
}

namespace {

// The fields named in `values` and their values normalised for storage, in the same order.
// Throws StoreError for a name `def` does not have.
struct Columns
{
    QStringList names;
    QVariantList values;
};

// Column names cannot be bound, so they are taken from the definition and unknown ones are refused
// before any SQL is built. recno and deleted are not among the fields, so they cannot be set this
// way.
Columns normalisedColumns(const TableDef &def, const QVariantMap &values)
{
    Columns out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldDef *f = def.field(it.key());
        if (!f)
            throw StoreError(QStringLiteral("Nepoznato polje %1.%2").arg(def.name, it.key()));
        out.names << f->name;
        out.values << normaliseForField(*f, it.value());
    }
    return out;
}

} // namespace

// Fields not named take the column defaults, and SQLite assigns the recno. Values for iznos and
// sosa in osa give "INSERT INTO osa (iznos,sosa) VALUES (?,?)", in the key order of the map.
qint64 Store::append(Table table, const QVariantMap &values)
{
    const auto [cols, vals] = normalisedColumns(tableDef(table), values);
    QString sql = QStringLiteral("INSERT INTO ") + name(table);
    // SQLite does not accept an empty column list.
    if (cols.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        sql += QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
               + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    Statement st = m_db.prepare(sql);
    bindValues(st, vals);
    st.exec();
    // Inserts made by triggers do not disturb this number: SQLite restores it when the trigger
    // ends.
    return m_db.lastInsertRowId();
}

// Only the named fields change. A recno that does not exist changes nothing and raises no error.
void Store::update(Table table, qint64 recno, const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    const auto [cols, vals] = normalisedColumns(tableDef(table), values);
    QStringList sets;
    for (const QString &col : cols)
        sets << col + QStringLiteral(" = ?");
    Statement st = m_db.prepare(QStringLiteral("UPDATE ") + name(table) + QStringLiteral(" SET ")
                                + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE recno = ?"));
    bindValues(st, vals);
    // Parameters count from 1, so after three values the recno is the fourth.
    st.bind(int(vals.size()) + 1, recno);
    st.exec();
}

// The row and its recno stay in the table; nextNumber skips it, but read still returns it.
void Store::markDeleted(Table table, qint64 recno)
{
    Statement st = m_db.prepare(QStringLiteral("UPDATE ") + name(table)
                                + QStringLiteral(" SET deleted = 1 WHERE recno = ?"));
    st.bind(1, recno);
    st.exec();
}

// Returns an empty map when there is no such row. Each value comes back in a type that
// normaliseForField accepts, so the map can be passed on to append or update.
QVariantMap Store::read(Table table, qint64 recno)
{
    const TableDef &def = tableDef(table);
    QStringList cols;
    for (const FieldDef &f : def.fields)
        cols << f.name;
    Statement st = m_db.prepare(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                + name(table) + QStringLiteral(" WHERE recno = ?"));
    st.bind(1, recno);
    QVariantMap out;
    if (!st.step())
        return out;
    // The SELECT lists the columns in the order of def.fields, so one index serves both.
    for (int i = 0; i < int(def.fields.size()); ++i) {
        const FieldDef &f = def.fields[size_t(i)];
        switch (f.type) {
        case FieldType::Text:
            out.insert(f.name, st.text(i));
            break;
        case FieldType::Number:
            out.insert(f.name, QVariant::fromValue(st.decimal(i)));
            break;
        case FieldType::Integer:
            out.insert(f.name, st.integer(i));
            break;
        case FieldType::Date:
            out.insert(f.name, st.date(i));
            break;
        case FieldType::Logical:
            out.insert(f.name, st.flag(i));
            break;
        case FieldType::Picture:
            out.insert(f.name, st.blob(i));
            break;
        }
    }
    return out;
}

// Meant for Integer fields, since a Number field holds scaled values. An empty table gives 1; live
// rows 1 and 2 beside a deleted 3 give 3 again. Nothing is reserved, so a second call before the
// append returns the same number.
qint64 Store::nextNumber(Table table, const QString &field)
{
    // The field name becomes part of the SQL text, so it must be a known one.
    if (!tableDef(table).field(field))
        throw StoreError(QStringLiteral("Nepoznato polje %1").arg(field));
    return m_db.scalarInt(QStringLiteral("SELECT coalesce(max(") + field + QStringLiteral("), 0) + 1 FROM ")
                          + name(table) + QStringLiteral(" WHERE deleted = 0"));
}

} // namespace osa::store
