#include "store/database.h"

#include "common/jobcontrol.h"
#include "common/platform.h"

#include <atomic>
#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace osa::store {

StoreError::StoreError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

StoreError::StoreError(FailureKind kind, const QString &file, const QString &technical)
    : StoreError(failureText(kind, file, technical))
{
    // The delegated constructor leaves the kind at None, so it is set afterwards.
    m_kind = kind;
}

namespace {

QString fromSqlite(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    int digits = 0;
    // Eighteen digits fit a qint64, so the value cannot overflow; digits after the eighteenth are
    // ignored. For " -07x" the sign is taken first, 0 and 7 give 7, the x ends the loop and the
    // result is -7.
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') && digits < 18; ++i, ++digits)
        value = value * 10 + (t[i].unicode() - '0');
    return negative ? -value : value;
}

QString argText(sqlite3_value *v)
{
    // The text is fetched before its byte count, because fetching may convert the value to UTF-8
    // and the count must be that of the converted text. NULL becomes an empty text, so
    // leadnum(NULL) is 0.
    const unsigned char *t = sqlite3_value_text(v);
    return t ? fromSqlite(t, sqlite3_value_bytes(v)) : QString();
}

// leadingNumber() of stored UTF-8 bytes. An order by leadnum() calls it on every record, so text
// whose number begins after ASCII blanks alone is read as bytes; anything else (a non-ASCII
// character before the number, which may be a blank to trimmed()) takes the QString form.
std::optional<qint64> asciiLeadingNumber(const unsigned char *t, int bytes)
{
    int i = 0;
    while (i < bytes && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r')))
        ++i;
    if (i < bytes && t[i] >= 0x80)
        return std::nullopt;
    bool negative = false;
    if (i < bytes && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    qint64 value = 0;
    for (int digits = 0; i < bytes && t[i] >= '0' && t[i] <= '9' && digits < 18; ++i, ++digits)
        value = value * 10 + (t[i] - '0');
    return negative ? -value : value;
}

void sqlLeadnum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *t = sqlite3_value_text(argv[0]);
    if (!t) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    const std::optional<qint64> ascii = asciiLeadingNumber(t, bytes);
    sqlite3_result_int64(ctx, ascii ? *ascii : leadingNumber(fromSqlite(t, bytes)));
}

void sqlUcase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL stays NULL here instead of turning into an empty text through argText.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = argText(argv[0]).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed on
    // return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A result outside the stored range fails the statement with the Decimal's own message.
void resultRounded(sqlite3_context *ctx, __int128 num)
{
    // The overflow has to be caught here: a C++ exception must not pass through the C code of
    // SQLite that called the function.
    try {
        sqlite3_result_int64(ctx, roundedDivide(num, Decimal::One));
    } catch (const DecimalOverflow &) {
        const QByteArray m = DecimalOverflow::message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    }
}

void sqlJournalWho(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *db = static_cast<Database *>(sqlite3_user_data(ctx));
    const QByteArray u = db->journalWho(sqlite3_value_int(argv[0]));
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void sqlMul5(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The factors are widened first, since the product of two raw values can exceed 64 bits. For
    // 1.5 times 2 the raw values 150000 and 200000 give 30000000000, and the division by the scale
    // returns 300000, that is 3.
    resultRounded(ctx, __int128(sqlite3_value_int64(argv[0])) * sqlite3_value_int64(argv[1]));
}

void sqlRnd5(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The argument already carries the doubled scale: 12345650000 stands for 1.234565, the
    // division gives 123456.5 and the result is 123457, that is 1.23457.
    resultRounded(ctx, sqlite3_value_int64(argv[0]));
}

// Outermost write transactions open in the process; a connection that gives way to writers stops
// its statement while there is one.
std::atomic<int> g_writers{0};

int giveWay(void *stop)
{
    return g_writers.load() > 0 || (stop && static_cast<const std::atomic<bool> *>(stop)->load()) ? 1 : 0;
}

// The connections that give way. The progress handler is not called inside the page walk of
// PRAGMA quick_check, so a writer also interrupts them: when its transaction begins, and again each
// time it finds its file locked (the check may have begun just after the first interrupt).
std::mutex g_givingWayMutex;
std::vector<sqlite3 *> g_givingWay;

void interruptGivingWay(sqlite3 *except)
{
    std::lock_guard lock(g_givingWayMutex);
    for (sqlite3 *db : g_givingWay)
        if (db != except)
            sqlite3_interrupt(db);
}

// sqlite3_busy_timeout in steps of a millisecond, interrupting the connections that give way.
int busyWait(void *context, int count)
{
    const auto *db = static_cast<const Database *>(context);
    if (count >= db->busyTimeout())
        return 0;
    interruptGivingWay(db->handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Statement::Statement(Database &db, const QString &sql) : m_db(&db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // The error is copied out before the finalize call. The destructor does not run for a
        // constructor that throws, so the cleanup is done here.
        const StoreError err = db.failure(sql);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw err;
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    // The source gives up the handle, so only one of the two objects finalizes it.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before its handle is overwritten, otherwise it
        // would leak and keep the connection busy.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The UTF-8 buffer lives only until this method returns, so SQLite is told to copy it. A null
    // QString is bound as empty text; SQL NULL needs bindNull.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement &Statement::bind(int index, Decimal value)
{
    sqlite3_bind_int64(m_stmt, index, value.raw());
    return *this;
}

Statement &Statement::bind(int index, const QDate &value)
{
    // An invalid date goes in as empty text, never as NULL.
    return bind(index, value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

Statement &Statement::bind(int index, bool value)
{
    sqlite3_bind_int64(m_stmt, index, value ? 1 : 0);
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    // An empty array is bound as a blob of length zero, not as NULL.
    sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool Statement::step()
{
    // A job asked to stop sees it here, before the next row: the unwinding rolls its transaction back.
    JobControl::checkpoint();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        // A write outside a transaction is committed at once: a job that made one runs to its end.
        if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_get_autocommit(m_db->handle()))
            JobControl::committedWrite();
        return rc == SQLITE_ROW;
    }
    const char *sql = sqlite3_sql(m_stmt);
    const StoreError err = m_db->failure(QString::fromUtf8(sql ? sql : ""));
    sqlite3_reset(m_stmt);
    throw err;
}

void Statement::exec()
{
    while (step()) {
    }
    // The reset ends the run but keeps the bound values, so the statement can be executed again
    // with only the changed parameters bound anew.
    sqlite3_reset(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Unlike exec, this also sets every parameter back to NULL, so all needed values must be bound
    // again.
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    const unsigned char *t = sqlite3_column_text(m_stmt, column);
    return t ? fromSqlite(t, sqlite3_column_bytes(m_stmt, column)) : QString();
}

std::string_view Statement::utf8(int column) const
{
    const unsigned char *t = sqlite3_column_text(m_stmt, column);
    return t ? std::string_view(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(m_stmt, column)))
             : std::string_view();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

Decimal Statement::decimal(int column) const
{
    return Decimal::fromRaw(sqlite3_column_int64(m_stmt, column));
}

QDate Statement::date(int column) const
{
    const unsigned char *t = sqlite3_column_text(m_stmt, column);
    return storedDate(std::string_view(reinterpret_cast<const char *>(t), t ? size_t(sqlite3_column_bytes(m_stmt, column)) : 0));
}

QDate storedDate(std::string_view stored)
{
    // Stored dates are "yyyy-MM-dd"; reading the digits directly spares the format parser, which
    // reports over every line would otherwise spend most of their time in.
    const auto *t = reinterpret_cast<const unsigned char *>(stored.data());
    const int bytes = int(stored.size());
    if (bytes == 0)
        return {};
    const auto digits = [t](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    if (bytes == 10 && t[4] == '-' && t[7] == '-') {
        const int y = digits(0, 4);
        const int m = digits(5, 2);
        const int d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d); // invalid for an impossible day, as the format parser gives
    }
    return QDate::fromString(fromSqlite(t, bytes), QStringLiteral("yyyy-MM-dd"));
}

bool Statement::flag(int column) const
{
    return sqlite3_column_int64(m_stmt, column) != 0;
}

QByteArray Statement::blob(int column) const
{
    const void *b = sqlite3_column_blob(m_stmt, column);
    // SQLite returns a null pointer for NULL and for a blob of length zero alike, so the two
    // cannot be told apart here; isNull can do that. Otherwise the bytes are copied and outlive
    // the row.
    return b ? QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

// ---------------------------------------------------------------------------------------------

namespace {
std::atomic<bool> connectionsWithoutMutex{false};
}

void openConnectionsWithoutMutex()
{
    connectionsWithoutMutex = true;
}

Database::~Database()
{
    close();
}

void Database::open(const QString &path, bool readOnly)
{
    // A statement whose row fires a trigger (every write to a journaled table) keeps a statement
    // journal; once that outgrows SQLite's 64 KiB it becomes a temporary file for the rest of the
    // transaction, and a run of many single-row inserts then pays a file write for each one. Kept in
    // memory up to 16 MiB, only a statement that changes more than that spills. Set before SQLite
    // starts; later calls are refused by SQLite and change nothing.
    // SQLite's count of its own memory takes a process-wide mutex on every allocation, which a pass
    // over millions of rows pays millions of times; nothing here reads that count.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 16 << 20);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    close();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                      | (connectionsWithoutMutex ? SQLITE_OPEN_NOMUTEX : 0);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int systemErrno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        FailureKind kind = failureKind(rc, systemErrno, path);
        throw StoreError(kind == FailureKind::None ? FailureKind::Missing : kind, path, err);
    }
    m_db = db;
    m_path = path;
    m_readOnly = readOnly;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, busyWait, this);
    const int fn = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(m_db, "leadnum", 1, fn, nullptr, sqlLeadnum, nullptr, nullptr);
    sqlite3_create_function(m_db, "ucase", 1, fn, nullptr, sqlUcase, nullptr, nullptr);
    sqlite3_create_function(m_db, "mul5", 2, fn, nullptr, sqlMul5, nullptr, nullptr);
    sqlite3_create_function(m_db, "rnd5", 1, fn, nullptr, sqlRnd5, nullptr, nullptr);
    sqlite3_create_function(m_db, "journal_who", 1, SQLITE_UTF8, this, sqlJournalWho, nullptr, nullptr);
    if (!readOnly) {
        // The first statement is where a file that is not a database shows itself; such a file
        // must not stay open as if it were ours.
        try {
            // The journal mode is the file's own: it is set by ensureSchema once the file's
            // version is known to be ours, so a refused database stays as it was.
            scalarInt(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
        } catch (...) {
            close();
            throw;
        }
    }
}

QByteArray Database::journalWho(int n)
{
    JournalCache &c = m_journalCache;
    if (n == 3) {
        const QString place = m_journal.place ? m_journal.place() : QString();
        if (place != c.place || c.placeUtf8.isNull()) {
            c.place = place;
            c.placeUtf8 = place.toUtf8();
        }
        return c.placeUtf8;
    }
    // Outside a transaction each statement is one: nothing is kept from the one before.
    if (m_depth == 0 || c.transaction != m_transactions) {
        c.transaction = m_depth == 0 ? 0 : m_transactions;
        c.moment = (m_journal.now ? m_journal.now() : QDateTime::currentDateTime())
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       .toUtf8();
        c.user = (m_journal.user.isEmpty() ? systemUserName() : m_journal.user).toUtf8();
        c.program = (m_journal.program.isEmpty() ? QCoreApplication::applicationName() : m_journal.program).toUtf8();
    }
    switch (n) {
    case 0:
        return c.moment;
    case 1:
        return c.user;
    case 2:
        return c.program;
    }
    return {};
}

void Database::close()
{
    if (m_db) {
        {
            std::lock_guard lock(g_givingWayMutex);
            g_givingWay.erase(std::remove(g_givingWay.begin(), g_givingWay.end(), m_db), g_givingWay.end());
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_depth = 0;
    m_readOnly = false;
    m_readOnlyReason.clear();
    m_attached.clear();
}

void Database::refuseWrites(const QString &reason)
{
    // query_only refuses every change of every file of the connection (the attached chart too)
    // with SQLITE_READONLY, which failure() words as `reason`.
    exec(QStringLiteral("PRAGMA query_only = 1"));
    m_readOnly = true;
    m_readOnlyReason = reason;
}

void Database::giveWayToWriters(const std::atomic<bool> *stop)
{
    m_stop = stop;
    {
        std::lock_guard lock(g_givingWayMutex);
        g_givingWay.push_back(m_db);
    }
    // Called between steps of the virtual machine, PRAGMA quick_check's long page walk included.
    sqlite3_progress_handler(m_db, 1000, giveWay, const_cast<std::atomic<bool> *>(stop));
}

bool Database::wasInterrupted() const
{
    return m_db && sqlite3_errcode(m_db) == SQLITE_INTERRUPT;
}

int Database::writersActive()
{
    return g_writers.load();
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
}

void Database::exec(const QString &sql)
{
    char *err = nullptr;
    const sqlite3_int64 changedBefore = sqlite3_total_changes64(m_db);
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        throw failure(sql);
    }
    if (sqlite3_get_autocommit(m_db) && sqlite3_total_changes64(m_db) != changedBefore)
        JobControl::committedWrite();
}

qint64 Database::scalarInt(const QString &sql)
{
    // The local statement is finalized on return, so no open read is left behind. A NULL value
    // reads as 0.
    Statement st(*this, sql);
    return st.step() ? st.integer(0) : 0;
}

QString Database::scalarText(const QString &sql)
{
    Statement st(*this, sql);
    return st.step() ? st.text(0) : QString();
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

void Database::attach(const QString &path, const QString &schema)
{
    Statement st(*this, QStringLiteral("ATTACH DATABASE ?1 AS ") + schema);
    // The path is bound as a parameter, so quotes in a file name need no escaping; the schema name
    // becomes part of the SQL text.
    st.bind(1, path);
    st.exec();
    // Recorded only after the attach succeeded, because Transaction and failure() rely on this map
    // matching the connection.
    m_attached.insert(schema, path);
}

void Database::detach(const QString &schema)
{
    exec(QStringLiteral("DETACH DATABASE ") + schema);
    m_attached.remove(schema);
}

bool Database::tableExists(const QString &table, const QString &schema)
{
    Statement st(*this, QStringLiteral("SELECT 1 FROM ") + schema
                            + QStringLiteral(".sqlite_master WHERE type='table' AND name=?1"));
    st.bind(1, table);
    return st.step();
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

StoreError Database::failure(const QString &sql) const
{
    // An amount outside the stored range is the user's figure, not a fault of the file: sum() over
    // the raw Decimals stops with an error of its own, mul5 and rnd5 fail with the amount message.
    const QString error = lastError();
    if (error == QLatin1String("integer overflow") || error == DecimalOverflow::message())
        return StoreError(DecimalOverflow::message());
    // A trigger of our schema refuses a write with a text of its own, written for the user (a closed
    // year): it is the whole message.
    if (m_db && sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_TRIGGER)
        return StoreError(error);
    QString file = m_path;
    for (auto it = m_attached.cbegin(); it != m_attached.cend(); ++it)
        if (sql.contains(it.key() + QLatin1Char('.')))
            file = it.value();
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    const int systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
    // The statement helps a support call; a long one is cut, the words of the error are kept whole.
    QString technical = lastError();
    if (!sql.isEmpty()) {
        const QString shown = sql.size() > 160 ? sql.left(160) + QStringLiteral("…") : sql;
        technical += QStringLiteral(" [") + shown.simplified() + QStringLiteral("]");
    }
    const FailureKind kind = failureKind(code, systemErrno, file);
    if (kind == FailureKind::ReadOnly && !m_readOnlyReason.isEmpty() && file == m_path)
        return StoreError(m_readOnlyReason);
    return StoreError(kind == FailureKind::None ? FailureKind::Other : kind, file, technical);
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_depth)
{
    if (m_level == 0)
        ++m_db.m_transactions;
    // Counted only once begun: a begin refused (another writer holds the lock) leaves no level
    // behind that would turn the next transaction into a mere savepoint.
    if (m_level > 0) {
        m_db.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    } else if (m_db.m_attached.isEmpty()) {
        ++g_writers;
        interruptGivingWay(m_db.handle());
        try {
            m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            --g_writers;
            throw;
        }
    } else {
        ++g_writers;
        interruptGivingWay(m_db.handle());
        // BEGIN IMMEDIATE would take the write lock of every attached file as well, and committing
        // would then wait for every reader of those files (the bookkeeping program reading its chart)
        // even when nothing was written there. A write statement that changes nothing takes the lock
        // of our own file alone.
        try {
            m_db.exec(QStringLiteral("BEGIN"));
            const QString table = m_db.scalarText(
                QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' LIMIT 1"));
            if (!table.isEmpty())
                m_db.exec(QStringLiteral("DELETE FROM main.\"%1\" WHERE 0").arg(table));
        } catch (...) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            --g_writers;
            throw;
        }
    }
    ++m_db.m_depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            if (m_level == 0)
                m_db.exec(QStringLiteral("ROLLBACK"));
            else
                m_db.exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_level));
        } catch (...) {
        }
        --m_db.m_depth;
        if (m_level == 0)
            --g_writers;
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_db.exec(m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_level));
    // What is committed stays: a job that got here runs to its end.
    if (m_level == 0)
        JobControl::settleCurrent();
    m_done = true;
    --m_db.m_depth;
    if (m_level == 0)
        --g_writers;
}

} // namespace osa::store
