#pragma once

#include "common/decimal.h"
#include "store/failure.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace osa::store {

// A failure of the database itself (I/O, corruption, a faulty statement). Expected situations are
// answered as values by the layers above; this is what the action guard catches and shows.
// A failure of a file carries its kind, and its message is the Croatian text of failureText().
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message);
    StoreError(FailureKind kind, const QString &file, const QString &technical);
    QString message() const { return m_message; }
    FailureKind kind() const { return m_kind; }

private:
    QString m_message;
    FailureKind m_kind = FailureKind::None;
};

class Database;

// A date in its stored form ("yyyy-MM-dd"; empty for an empty date), as Statement::date() reads it.
QDate storedDate(std::string_view stored);
// Who changes the register through a connection, as the change journal records it: the journal's
// triggers read it through the SQL function journal_who() at the moment of each change.
struct JournalContext
{
    QString program; // "osa", "osa-cli"; empty: the application's name
    QString user;    // the operating-system user; empty: the one this process runs as
    // The screen or verb at the moment of the change, and the moment itself; unset: none, and the
    // computer's clock.
    std::function<QString()> place;
    std::function<QDateTime()> now;
};

// One prepared statement. Parameters are 1-based, columns 0-based, as in SQLite.
// Values use the stored forms: text right-trimmed, Decimal as its raw scaled integer,
// dates as "yyyy-MM-dd" with "" for an empty date (so "" sorts before every date), flags as 0/1.
class Statement
{
public:
    Statement() = default;
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const char *value) = delete; // spell out QStringLiteral
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, Decimal value);
    Statement &bind(int index, const QDate &value);
    Statement &bind(int index, bool value);
    Statement &bind(int index, const QByteArray &blob);
    Statement &bindNull(int index);

    // Advances to the next row; false when done. Throws StoreError on failure.
    bool step();
    // Runs a statement that returns no rows (or ignores them).
    void exec();
    void reset();

    bool isNull(int column) const;
    QString text(int column) const;
    // The stored UTF-8 bytes of text(column), without a QString: valid until the next step() or
    // reset(). Empty for NULL.
    std::string_view utf8(int column) const;
    qint64 integer(int column) const;
    Decimal decimal(int column) const;
    QDate date(int column) const;
    bool flag(int column) const;
    QByteArray blob(int column) const;
    int columnCount() const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// For a process that uses each connection from one thread at a time (osa-cli): the connections it
// opens from now on take no mutex of their own, which a pass over millions of rows would take for
// every column read. A program whose interface thread may read while a worker writes keeps them.
void openConnectionsWithoutMutex();

// One SQLite connection with our SQL functions registered:
//   leadnum(text)  the leading number of a text ("12ab" → 12, "abc" → 0, "-3" → −3)
//   ucase(text)    Unicode upper case (Croatian letters included)
//   mul5(a, b)     product of two raw Decimals, rounded to five decimals half away from zero
//   rnd5(x)        a raw Decimal product already at scale 10^10 back to scale 10^5 (rounded)
//   journal_who(n) the change journal's context: 0 the moment ("yyyy-MM-dd HH:mm:ss"), 1 the user,
//                  2 the program, 3 the screen or verb
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when missing unless readOnly) the file. Throws StoreError on failure.
    void open(const QString &path, bool readOnly = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }

    // Why this connection was opened read-only although the file could be written (a database that
    // failed its integrity check): every refused write then fails with this text instead of the
    // read-only file's.
    void setReadOnlyReason(const QString &reason) { m_readOnlyReason = reason; }
    QString readOnlyReason() const { return m_readOnlyReason; }

    // Refuses every write on this open connection from now on (its database was found damaged while
    // it was open): each write then fails with `reason`, and isReadOnly() is true.
    void refuseWrites(const QString &reason);

    // A connection for long reads that must not keep this program's writers waiting: while a write
    // transaction is open on any connection of the process (or once `stop` is set), a statement
    // running here stops as interrupted; wasInterrupted() then says so and the owner tries again
    // once writersActive() is 0.
    void giveWayToWriters(const std::atomic<bool> *stop = nullptr);
    bool wasInterrupted() const;
    // The write transactions open in this process (outermost ones, on any connection).
    static int writersActive();

    // How long a statement waits for a lock another connection holds before it fails as locked.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    void exec(const QString &sql);
    Statement prepare(const QString &sql) { return Statement(*this, sql); }
    // Single value of the first column of the first row (0 / "" when there is no row).
    qint64 scalarInt(const QString &sql);
    QString scalarText(const QString &sql);

    qint64 lastInsertRowId() const;
    int changes() const;

    // Attaches another database file under a schema name, read-write.
    void attach(const QString &path, const QString &schema);
    void detach(const QString &schema);
    bool tableExists(const QString &table, const QString &schema = QStringLiteral("main"));

    // What the change journal records about the changes made through this connection; it stays
    // with the object when the file is closed and opened again.
    JournalContext &journalContext() { return m_journal; }
    // The value of journal_who(n), as UTF-8. The moment, the user and the program are read once
    // per transaction (every change of one transaction has the moment it began); the place at each
    // change.
    QByteArray journalWho(int n);

    sqlite3 *handle() const { return m_db; }
    QString lastError() const;
    // The error of the last failed call on this connection, for the file `sql` works on (an
    // attached file when the statement names its schema, else this connection's own file).
    StoreError failure(const QString &sql = {}) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    int m_busyTimeout = 1000;
    const std::atomic<bool> *m_stop = nullptr;
    QMap<QString, QString> m_attached; // schema name -> file
    JournalContext m_journal;
    struct JournalCache
    {
        quint64 transaction = 0; // the transaction the moment, user and program were read in
        QByteArray moment, user, program;
        QString place;
        QByteArray placeUtf8;
    } m_journalCache;
    quint64 m_transactions = 0; // outermost transactions begun on this connection
    friend class Transaction;
    int m_depth = 0;
};

// A transaction that rolls back unless committed. Nested ones become savepoints, so an
// action built from smaller writes is still one unit. The outermost one holds the write lock of the
// connection's own file from its start (an immediate transaction); an attached file is locked only
// once the transaction writes to it, so another program reading that file does not block it.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    int m_level;
    bool m_done = false;
};

} // namespace osa::store
