#pragma once

#include "store/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace osa {
class Session;
}

namespace osa::store {

class Store;

// What the opening of a working folder repaired and found.
struct ObazeReport
{
    int quantitiesSetToOne = 0;        // value-correction lines whose empty quantity became 1
    int locationRowsWithoutLocation = 0; // tkokamo rows with an empty location, deleted
    int locationRowsWithoutAsset = 0;  // tkokamo rows with an empty asset code, deleted
    int accountsWithoutNumber = 0;     // accounts of the chart in use with an empty number, deleted
    int linesWithoutDocumentCode = 0;  // document lines with an empty code, deleted
    int headersCreated = 0;            // "???" documents made for lines without a document
    QString chartPath;                 // the bookkeeping chart in use; empty: the local kpl
    bool readOnly = false;             // opened read-only: nothing was repaired
    bool chartLocked = false;          // the bookkeeping chart needed a repair but stayed locked
    QStringList warnings;              // what the user is told once (read-only, chart left unrepaired)
    QDate datdo;                       // the latest line date (null without lines)
    std::array<qint64, AllTables.size()> counts{}; // records not deleted, by Table (when counted)

    qint64 count(Table table) const { return counts[size_t(table)]; }
    // Croatian lines for printing: the chart in use, datdo, each repair and each table's count
    // ("promet: 1234 zapisa").
    QStringList lines() const;
};

// Opens the tables of the session's working folder (opening the store on s.folder() when it is
// not open yet) and repairs them, in one transaction on our own file: value-correction lines with
// an empty quantity get 1; datdo becomes the latest line date; tkokamo rows without location, then
// without asset, are deleted; the chart of accounts in use is chosen (the bookkeeping chart named
// by `korputtrv`, else the local one) and its accounts without number are deleted; argra is
// rebuilt; lines with an empty document code are deleted and every other code without a document
// gets a header "???" (numbered on from the highest number, dated with the code's latest line
// date, codes taken in ascending order). Then every view is back on its opening order without
// filter, on its first record, and `tecaj` is selected.
// The bookkeeping chart is written only when it has an account to repair, after our own repairs
// are committed, in a transaction of its own that waits the session's lockWait for that program to
// let go of its file; when it does not, the chart stays unrepaired and a warning says so. A
// database opened read-only is not repaired at all, and a warning says so. Nothing is asked or
// shown: the caller shows the warnings. Throws StoreError when the database cannot be opened (for
// one that is damaged, newer or another program's, with nothing changed); a failed repair of our
// own file leaves the tables and the session's lists as they were. The records of every table are
// counted only when asked (only `otvori` prints them; a table's first count reads all its rows).
enum class ObazeCounts { Count, Skip };
ObazeReport obaze(Session &s, ObazeCounts counts = ObazeCounts::Count);

// Fills report.counts: the records not deleted of every table (whatever filter a view holds). What
// it learns is kept in a writable database, so that the next count reads only the rows written
// since (RecordCounter).
void countRecords(Store &store, ObazeReport &report);

// The text "???" that marks a document header made for orphaned lines.
inline QString orphanHeaderText() { return QStringLiteral("???"); }

} // namespace osa::store
