/*
 * Flags live records of a table as deleted with a single UPDATE and returns the number changed.
 */
#include "register/rowdeletion.h"

#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"

namespace osa::reg {

int deleteRows(Session &session, store::Table table, const store::Filter &condition)
{
    // The brackets keep an OR inside the condition from reaching past the test for live records.
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(table)
                                               + QStringLiteral(" SET deleted = 1 WHERE deleted = 0 AND (")
                                               + condition.condition() + QStringLiteral(")"));
    store::bindValues(st, condition.values());
    st.exec();
    return session.db().changes();
}

} // namespace osa::reg
