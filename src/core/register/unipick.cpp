/*
 * Builds the lists of the pick dialog `trazi2uni` and returns the key the user chose. uniRows()
 * selects the query for a list and turns its records into pick rows; trazi2uni() wraps them in a
 * request whose filter callback narrows them as the user types. Nothing is written to the tables.
 */
#include "register/unipick.h"

#include "common/formats.h"
#include "common/picklistfilter.h"
#include "documents/values.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

namespace osa::reg {

using store::Table;

namespace {

// The query must deliver the key in its first column and the name in its second; the shown text is
// both, as in "12 Office", and the key is the first alone.
PickList textKeyRows(Session &session, const QString &sql)
{
    store::Statement st = session.db().prepare(sql);
    PickList rows;
    while (st.step())
        rows << PickRow{st.text(0) + QLatin1Char(' ') + st.text(1), st.text(0), {}};
    return rows;
}

PickList assetRows(Session &session)
{
    // The values of the assets are fetched once, before the loop, so a row costs only a lookup by
    // code.
    const documents::ValueTable values = documents::allAssetValues(session);
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, imeosa FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
    PickList rows;
    while (st.step()) {
        const QString code = st.text(0);
        rows << PickRow{code + QLatin1Char(' ') + st.text(1), code, {zarez3(values.value(code).stanje)}};
    }
    return rows;
}

} // namespace

PickList uniRows(Session &session, UniList list)
{
    store::Store &s = session.store();
    switch (list) {
    case UniList::Locations:
        return textKeyRows(session, QStringLiteral("SELECT sifratec, imetec FROM ") + s.name(Table::tecaj)
                                        + QStringLiteral(" WHERE deleted = 0 ORDER BY leadnum(sifratec), sifratec, recno"));
    case UniList::Assets:
        return assetRows(session);
    case UniList::InventoryNumbers:
        // The name of a number's asset is that of the first asset record with its code.
        return textKeyRows(session,
                           QStringLiteral("SELECT b.broj, coalesce((SELECT o.imeosa FROM ") + s.name(Table::osa)
                               + QStringLiteral(" o WHERE o.deleted = 0 AND o.sosa = b.sosa ORDER BY o.recno LIMIT 1), '')"
                                                " FROM ")
                               + s.name(Table::brojevi)
                               + QStringLiteral(" b WHERE b.deleted = 0 AND b.rashod = '' AND b.broj <> ''"
                                                " ORDER BY leadnum(b.broj), b.broj, b.recno"));
    }
    // Reached only for a value outside the enumerators, which yields an empty list.
    return {};
}

QString trazi2uni(Session &session, UniList list)
{
    const PickList full = uniRows(session, list);
    const PickListKind kind = list == UniList::Locations          ? PickListKind::Locations
                              : list == UniList::InventoryNumbers ? PickListKind::InventoryNumbers
                                                                  : PickListKind::Plain;
    PickRequest request;
    request.name = QStringLiteral("trazi2uni");
    // An empty list is replaced by the "no match" row, so the dialog still has something to show.
    request.rows = full.isEmpty() ? PickList{noMatchRow()} : full;
    request.cancelButton = false;
    if (list == UniList::Assets)
        request.columnLabels = {QStringLiteral("stanje")};
    // The callback holds its own copy of the full list, so each typed text is matched against the
    // whole list and not against the last result.
    request.filter = [full, kind](const QString &typed) { return filterPickList(full, typed, kind); };
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    return chosen ? chosen->row.key : QString();
}

} // namespace osa::reg
