#include "store/backgroundcheck.h"

#include "store/database.h"
#include "store/store.h"

#include <chrono>

namespace osa::store {

BackgroundCheck::~BackgroundCheck()
{
    stop();
}

void BackgroundCheck::start(const QString &databasePath, std::function<void(const QString &)> done)
{
    stop();
    m_stop = false;
    m_finished = false;
    m_thread = std::thread([this, databasePath, done = std::move(done)] {
        run(databasePath, done);
        m_finished = true;
    });
}

void BackgroundCheck::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundCheck::run(const QString &path, const std::function<void(const QString &)> &done)
{
    std::optional<QString> found;
    try {
        Database db;
        db.open(path, true);
        db.giveWayToWriters(&m_stop);
        while (!m_stop) {
            if (Database::writersActive() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            // Interrupted (a writer began, or stop) or kept out by a lock for a moment: again later.
            found = finishedIntegrityCheck(db, Integrity::Quick);
            if (found)
                break;
        }
    } catch (const StoreError &e) {
        found = e.message(); // the file could not be opened for reading at all
    }
    if (found && !m_stop)
        done(*found);
}

} // namespace osa::store
