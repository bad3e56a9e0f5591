/*
 * Lets a read run on a second connection and thread beside the main work. A ChangeMark taken
 * before the transaction goes to sideReader, which opens the file again only while that mark is
 * clean. alongside runs both functions and joins the thread on every path.
 */
#include "store/sidereader.h"

#include <QScopeGuard>
#include <exception>
#include <sqlite3.h>
#include <thread>

namespace osa::store {

ChangeMark::ChangeMark(Database &db)
    : m_db(db), m_outside(sqlite3_get_autocommit(db.handle()) != 0), m_changes(sqlite3_total_changes64(db.handle()))
{
}

bool ChangeMark::clean() const
{
    // total_changes counts the rows of every INSERT, UPDATE and DELETE, those of triggers too.
    return m_outside && sqlite3_total_changes64(m_db.handle()) == m_changes;
}

std::unique_ptr<Database> sideReader(Database &db, const ChangeMark &mark)
{
    const QString path = db.path();
    // Opening ":memory:" again would give a separate, empty database.
    if (path.isEmpty() || path == QLatin1String(":memory:") || !mark.clean())
        return nullptr;
    auto reader = std::make_unique<Database>();
    try {
        reader->open(path, true);
    } catch (const StoreError &) {
        return nullptr;
    }
    return reader;
}

void alongside(const std::function<void(const std::atomic<bool> &abandon)> &side, const std::function<void()> &main)
{
    std::atomic<bool> abandon = false;
    std::exception_ptr sideFailure;
    std::thread thread([&] {
        try {
            side(abandon);
        } catch (...) {
            // An exception that left the thread function would end the program.
            sideFailure = std::current_exception();
        }
    });
    {
        // Destroying a thread that is not joined would also end it, so a throwing main still waits
        // here.
        auto giveUp = qScopeGuard([&] {
            abandon = true;
            thread.join();
        });
        main();
        giveUp.dismiss();
    }
    thread.join();
    if (sideFailure)
        std::rethrow_exception(sideFailure);
}

} // namespace osa::store
