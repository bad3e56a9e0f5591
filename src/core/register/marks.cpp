/*
 * Rewrites the mark column `dali` for the rows a table's view lets through, in one UPDATE within
 * its own transaction, and then moves the view. The view's condition arrives as SQL text plus
 * values to bind; it stands after the SET part, so its values take the placeholder numbers that
 * follow those of SET.
 */
#include "register/marks.h"

#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"

namespace osa::reg {

void setAllMarks(Session &session, store::Table table, bool on)
{
    store::TableView &view = session.view(table);
    const store::Filter cond = view.visibleCondition();
    store::Transaction tx(session.db());
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(table)
                                               + QStringLiteral(" SET dali = ? WHERE ") + cond.condition());
    st.bind(1, on);
    store::bindValues(st, cond.values(), 2);
    st.exec();
    tx.commit();
    view.first();
}

qint64 markByPrefix(Session &session, store::Table table, const QString &field, const QString &typed)
{
    // Typed as "  ab ", the prefix becomes "AB", which marks "Abc" and clears "Cab". An empty
    // prefix has length 0 and equals the empty substring.
    const QString prefix = typed.trimmed().toUpper();
    store::TableView &view = session.view(table);
    const store::Filter cond = view.visibleCondition();
    // Characters, not bytes: substr and length of SQLite count characters of a text.
    const QString matches = QStringLiteral("substr(ucase(%1), 1, length(?)) = ?").arg(field);
    store::Transaction tx(session.db());
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(table)
                                               + QStringLiteral(" SET dali = (") + matches + QStringLiteral(") WHERE ")
                                               + cond.condition());
    st.bind(1, prefix).bind(2, prefix);
    store::bindValues(st, cond.values(), 3);
    st.exec();
    tx.commit();
    if (view.locate(store::Filter(QStringLiteral("dali = 1"))))
        return view.current();
    view.first();
    return 0;
}

} // namespace osa::reg
