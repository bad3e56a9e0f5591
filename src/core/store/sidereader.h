#pragma once

#include "store/database.h"

#include <atomic>
#include <functional>
#include <memory>

namespace osa::store {

// Whether a connection has changed anything since a moment. Taken before an outermost transaction
// begins, it tells whether the connection still holds nothing uncommitted, so that another
// connection on its file reads what it reads.
class ChangeMark
{
public:
    explicit ChangeMark(Database &db);
    // No transaction was open when the mark was taken, and no row has changed since.
    bool clean() const;

private:
    Database &m_db;
    bool m_outside;
    qint64 m_changes;
};

// A second connection, read-only, on the file of `db`, to read on a thread of its own while `db`
// goes on working: opened only where it sees exactly what `db` sees (a file, and nothing
// uncommitted by `mark`; the write lock `db` holds keeps every other writer out). Otherwise null,
// and the caller reads on `db`.
std::unique_ptr<Database> sideReader(Database &db, const ChangeMark &mark);

// Runs `side` on a thread of its own while `main` runs on this one, and returns once both are done.
// When `main` throws (a failure, a stop), `abandon` is set and `side` is waited for before the
// exception goes on; a failure of `side` is thrown once `main` has ended. `side` looks at
// `abandon` now and then and returns early when it is set.
void alongside(const std::function<void(const std::atomic<bool> &abandon)> &side, const std::function<void()> &main);

} // namespace osa::store
