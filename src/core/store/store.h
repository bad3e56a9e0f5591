#pragma once

#include "store/backgroundcheck.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/tableview.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace osa::store {

// The open tables of one working folder: the database, the chart of accounts in use (ours, or the
// bookkeeping program's attached under the schema "knj") and one shared view per table.
// All SQL names tables through name(): for `kpl` that may be "knj.kpl".
class Store
{
public:
    Store();
    ~Store();

    // Opens (creating when missing) the database of `folder` and brings its schema up to date.
    // A folder or database that cannot be written is opened read-only, its schema only checked.
    // Every opening makes the cheap checks: the file's header and its schema are read (SQLite
    // refuses a file that is not a database or is shorter than its header says), its application
    // id and version are ours. With Check::Integrity, a database that could be written is also
    // checked whole (PRAGMA quick_check, after a journal left by a killed writer is rolled back);
    // that reads every page, seconds on a library's register. One that fails is opened read-only
    // and damage() says why. Throws StoreError for a database that is damaged beyond reading,
    // newer or not ours, leaving it untouched.
    enum class Check { Skip, Integrity };
    void open(const QString &folder, Check check = Check::Skip);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_db.isReadOnly(); }
    // The Croatian message of a database that failed the check at opening (open read-only); empty
    // otherwise.
    QString damage() const { return m_db.readOnlyReason(); }
    // Counts the openings, so that a result that arrives late is known to be about an earlier one.
    quint64 generation() const { return m_generation; }

    // Checks the open database whole on a worker (BackgroundCheck); `done` is called on the worker
    // with what was found, unless the store is closed first.
    void checkInBackground(std::function<void(const QString &found)> done);
    // Stops that check and waits for its worker (at once: it gives way when told to stop).
    void stopBackgroundCheck();
    // The open database was found damaged (`found`: what the check says): from now on every write
    // is refused with the message damage() gives.
    void refuseWrites(const QString &found);
    // Whether the database of `folder` can be written (the folder too: SQLite writes its journal there).
    static bool canWrite(const QString &folder);
    QString folder() const { return m_folder; }
    Database &db() { return m_db; }

    QString name(Table table) const;

    // Uses the `kpl` of another database as the chart; false (local chart stays) when that file
    // has no table kpl or cannot be opened.
    bool attachChart(const QString &databasePath);
    void detachChart();
    bool usesBookkeepingChart() const { return m_chartAttached; }
    QString chartPath() const { return m_chartPath; }

    TableView &view(Table table) { return *m_views[size_t(table)]; }

    // The table last selected by a screen (F11 shows its name and current record).
    Table selected() const { return m_selected; }
    void select(Table table) { m_selected = table; }

    // Record helpers over the schema: values are checked against the field types, texts
    // right-trimmed and cut to their width. Unknown field names throw StoreError.
    qint64 append(Table table, const QVariantMap &values);
    void update(Table table, qint64 recno, const QVariantMap &values);
    void markDeleted(Table table, qint64 recno);
    // All fields of one record (deleted ones too) by name; empty map when there is no such record.
    QVariantMap read(Table table, qint64 recno);

    // One more than the highest value of an integer field among records not deleted.
    qint64 nextNumber(Table table, const QString &field);

private:
    Database m_db;
    QString m_folder;
    bool m_chartAttached = false;
    QString m_chartPath;
    Table m_selected = Table::tecaj;
    std::vector<std::unique_ptr<TableView>> m_views;
    quint64 m_generation = 0;
    std::unique_ptr<BackgroundCheck> m_check;
};

// What PRAGMA quick_check (with Integrity::Full, PRAGMA integrity_check, which also compares every
// index with its table) finds wrong in the database of `db` (its first findings, or the error that
// stopped it); empty when the database is whole.
enum class Integrity { Quick, Full };
QString integrityProblem(Database &db, Integrity depth = Integrity::Quick);
// The same, or nothing when the check did not finish: interrupted on a connection that gives way to
// writers, or kept out by another program's lock.
std::optional<QString> finishedIntegrityCheck(Database &db, Integrity depth = Integrity::Quick);
// The message of a database that failed its integrity check and is therefore open read-only.
QString damagedDatabaseText(const QString &file, const QString &found);

// Converts a value for storage in a field (trim, width, type); throws StoreError when it cannot.
QVariant normaliseForField(const FieldDef &field, const QVariant &value);

} // namespace osa::store
