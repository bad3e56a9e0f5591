#pragma once

#include "common/writeresult.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/schema.h"

#include <QString>
#include <vector>

namespace osa {
class Session;
}

namespace osa::reg {

// "SELECT columns FROM table" over the records the table's view lets through (not deleted, its
// filter, and `extra`), in the view's current order, with the values bound: one statement for a
// whole report.
store::Statement visibleRows(Session &session, store::Table table, const QString &columns,
                             const store::Filter &extra = store::Filter());
// The same statement prepared on `db`, another connection to the session's register.
store::Statement visibleRows(Session &session, store::Database &db, store::Table table, const QString &columns,
                             const store::Filter &extra = store::Filter());

// Opens a page just written with the viewer `viewerCode`, or shows why it could not be written.
WriteResult openPage(Session &session, const WriteResult &written, int viewerCode);

// One asset record as the register's reports print it.
struct ReportAsset
{
    qint64 recno = 0;
    QString sosa;
    QString imeosa;
    QString racun;
    QString izvor;
    QString sgra;
    QString napomena;
};

// The assets the asset list shows, in its current order and through its restriction (the view of
// `osa`), narrowed further by `extra`; one query, whatever the size of the register.
std::vector<ReportAsset> listedAssets(Session &session, const store::Filter &extra = store::Filter());

} // namespace osa::reg
