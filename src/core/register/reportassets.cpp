/*
 * Turns what a table's view currently shows into one SELECT for a report, and opens finished
 * report pages. listedAssets() reads through visibleRows(), which takes both condition and order
 * from the session's view, so a report follows the screen.
 */
#include "register/reportassets.h"

#include "pages/viewer.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"
#include "store/storedtext.h"

namespace osa::reg {

store::Statement visibleRows(Session &session, store::Table table, const QString &columns, const store::Filter &extra)
{
    return visibleRows(session, session.db(), table, columns, extra);
}

// The view comes from the session even when db is another connection; only the reading moves
// there.
store::Statement visibleRows(Session &session, store::Database &db, store::Table table, const QString &columns,
                             const store::Filter &extra)
{
    store::TableView &view = session.view(table);
    // Condition text and bound values come from the same filter and must stay together; columns
    // must therefore hold no placeholder of its own.
    const store::Filter cond = view.visibleCondition(extra);
    store::Statement st = db.prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ")
                                               + session.store().name(table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(" ORDER BY ") + view.orderBySql());
    store::bindValues(st, cond.values());
    return st;
}

WriteResult openPage(Session &session, const WriteResult &written, int viewerCode)
{
    if (!written)
        session.prompter().inform(QStringLiteral("OSA"), written.error, MessageIcon::Stop);
    else
        hitivanka(session, viewerCode);
    return written;
}

std::vector<ReportAsset> listedAssets(Session &session, const store::Filter &extra)
{
    // The column order here matches the indexes read below and the field order of ReportAsset;
    // change all three together.
    store::Statement st =
        visibleRows(session, store::Table::osa, QStringLiteral("recno, sosa, imeosa, racun, izvor, sgra, napomena"), extra);
    std::vector<ReportAsset> out;
    store::SharedCodes shared; // accounts, sources and groups, held once each
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.text(2), shared(st.text(3)), shared(st.text(4)), shared(st.text(5)),
                       st.text(6)});
    return out;
}

} // namespace osa::reg
