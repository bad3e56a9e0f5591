/*
 * Works out how much of an asset has no location yet: its current quantity less the sum placed in
 * `tkokamo`. With 10 pieces and 7 placed, 3 remain.
 */
#include "register/unplaced.h"

#include "documents/values.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"

namespace osa::reg {

Decimal placedQuantity(Session &session, const QString &sosa)
{
    // Without matching rows sum gives NULL, which coalesce turns into 0.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(kol), 0) FROM ")
                                               + session.store().name(store::Table::tkokamo)
                                               + QStringLiteral(" WHERE sosa = ?1 AND deleted = 0 AND sifratec <> ''"));
    st.bind(1, store::rightTrimmed(sosa));
    return st.step() ? st.decimal(0) : Decimal();
}

Decimal nerasp(Session &session, const QString &sosa)
{
    return nerasp(session, sosa, documents::stanje(session, sosa));
}

Decimal nerasp(Session &session, const QString &sosa, Decimal stanje)
{
    return stanje - placedQuantity(session, sosa);
}

} // namespace osa::reg
