#include "register/reportassets.h"

#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

namespace osa::reg {

std::vector<ReportAsset> listedAssets(Session &session, const store::Filter &extra)
{
    store::TableView &view = session.view(store::Table::osa);
    const store::Filter cond = view.visibleCondition(extra);
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT recno, sosa, imeosa, racun, izvor, sgra, napomena FROM ")
        + session.store().name(store::Table::osa) + QStringLiteral(" WHERE ") + cond.condition()
        + QStringLiteral(" ORDER BY ") + view.orderBySql());
    store::bindValues(st, cond.values());
    std::vector<ReportAsset> out;
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6)});
    return out;
}

} // namespace osa::reg
