#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace osa::store {

class Database;

// Exact counts of the records not marked deleted, without walking a large table at every count.
//
// The program never removes a row (it marks it deleted) and gives every new row the next recno,
// so a table's recnos normally form one unbroken run. The table `brojzapisa` keeps, for a table
// whose recnos formed an unbroken run when it was last counted, the ends of that run and its
// number of rows. Triggers of the table drop that row whenever one of its rows is removed or
// renumbered, by this program or any other. While the kept row stands, the run holds exactly the
// rows it held (an unbroken run leaves no free recno inside it), so the table's rows are the kept
// number plus the rows outside the run; the deleted ones come from the table's partial index of its
// deleted records. A table whose recnos have gaps is counted whole each time.

// Creates `brojzapisa` and the triggers on each table of ours in `schema`. A trigger found missing
// is made again and its table's kept row dropped (a row may have gone while it was missing). Writes
// nothing when everything is in place.
void ensureRecordCounts(Database &db, const QString &schema);

class RecordCounter
{
public:
    explicit RecordCounter(Database &db) : m_db(db) {}

    // The records not marked deleted of `table`, named as Store::name() names it. Only our own
    // file's tables (a name without schema) use and learn kept runs; a table of an attached file is
    // counted whole, and that file is never written.
    qint64 live(const QString &table);

    // Writes the runs live() found changed, in one transaction; nothing when none changed or the
    // database is read-only. A failure to write them loses nothing but speed: the next count reads
    // the tables again, so it is not reported.
    void keep();

private:
    struct Run
    {
        QString table;
        qint64 rows = 0;
        qint64 first = 1;
        qint64 last = 0;
    };
    Database &m_db;
    std::vector<Run> m_learnt;
};

} // namespace osa::store
