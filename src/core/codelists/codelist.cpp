/*
 * Holds what the code lists have in common: checking keys, reading live records, searching, and
 * choosing the current record. A search runs in two steps: searchRows collects matches straight
 * from the table, then showSearchResult turns them into one current record, asking the user when
 * there are several. The first step ignores view filters but the second goes through the view, so
 * a row that was found can still fail to become current.
 */
#include "codelists/codelist.h"

#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"
#include "store/tableview.h"

#include <algorithm>
#include <unordered_set>

namespace osa::codelists {

QString storedKey(store::Table table, const QString &field, const QString &key)
{
    // The field lookup is dereferenced without a test, so `field` must name a field that `table`
    // has.
    return store::normaliseForField(*store::tableDef(table).field(field), key).toString();
}

bool codeNotEmpty(Session &session, const QString &code)
{
    if (!code.trimmed().isEmpty())
        return true;
    session.prompter().inform(QStringLiteral("OSA"), QStringLiteral("Prazna šifra."), MessageIcon::Information);
    return false;
}

bool anyLive(Session &session, store::Table table, const store::Filter &condition)
{
    // The caller's condition is joined to the live-record test, and its values are bound below in
    // the order of their placeholders.
    const store::Filter cond = store::Filter(QStringLiteral("deleted = 0")) && condition;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ")
                                               + session.store().name(table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(")"));
    store::bindValues(st, cond.values());
    return st.step() && st.flag(0);
}

QVariantMap liveRecord(Session &session, store::Table table, qint64 recno)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT deleted FROM ") + session.store().name(table)
                                               + QStringLiteral(" WHERE recno = ?"));
    st.bind(1, recno);
    // The deleted flag is checked first, so the full read happens only for a live record and an
    // empty map covers both refusals.
    if (!st.step() || st.flag(0))
        return {};
    return session.store().read(table, recno);
}

qint64 makeCurrent(store::TableView &view, const QString &field, const QString &key)
{
    const auto found = view.recnos(store::Filter::equals(field, key));
    if (found.empty())
        return 0;
    view.setCurrent(found.front());
    return found.front();
}

PickList searchRows(Session &session, const CodeList &list, const QString &code, const QString &name)
{
    // The typed code must be folded the same way as the column in the condition below;
    // upper-casing only one side would lose matches.
    const QString c = list.keyIgnoresCase ? code.trimmed().toUpper() : code.trimmed();
    const QString n = name.trimmed().toUpper();
    if (c.isEmpty() && n.isEmpty())
        return {};
    store::Filter cond(QStringLiteral("deleted = 0"));
    if (!c.isEmpty()) {
        const QString key = QStringLiteral("trim(") + list.keyField + QStringLiteral(")");
        // instr gives a position counted from 1 and 0 for no match, so the test finds the text
        // anywhere in the key: "12" matches "4120" at position 2. Each condition carries its own
        // value, so a skipped one leaves no placeholder unbound.
        cond = cond && store::Filter(QStringLiteral("instr(") + (list.keyIgnoresCase ? QStringLiteral("ucase(") + key + QStringLiteral(")") : key)
                                         + QStringLiteral(", ?) > 0"),
                                     {c});
    }
    if (!n.isEmpty())
        cond = cond && store::Filter(QStringLiteral("instr(ucase(trim(") + list.nameField + QStringLiteral(")), ?) > 0"), {n});
    // The recno breaks ties, so records with equal keys come out in a stable order.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT ") + list.keyField + QStringLiteral(", ")
                                               + list.nameField + QStringLiteral(" FROM ")
                                               + session.store().name(list.table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(" ORDER BY ") + list.keyField
                                               + QStringLiteral(", recno"));
    store::bindValues(st, cond.values());
    PickList rows;
    // The row keeps the key as stored beside the display text, because makeCurrent later looks the
    // record up by that key, not by the text shown.
    while (st.step())
        rows.append({list.rowText(st.text(0), st.text(1)), st.text(0), {}});
    return rows;
}

qint64 showSearchResult(Session &session, const CodeList &list, const PickList &rows)
{
    if (rows.isEmpty()) {
        session.prompter().inform(list.title, QStringLiteral("Nema pronađenih."), MessageIcon::Information);
        return 0;
    }
    store::TableView &view = session.view(list.table);
    // The record is found again by key rather than by recno, so among duplicates the first in the
    // view's order becomes current. The result is 0 if the view's filter hides it.
    if (rows.size() == 1)
        return makeCurrent(view, list.keyField, rows.front().key);

    PickRequest request;
    request.name = list.pickName;
    request.rows = rows;
    request.startRow = 0;
    request.rightEdge = false;
    const auto chosen = session.prompter().pick(request);
    // Cancelling the dialog leaves the current record unchanged.
    if (!chosen)
        return 0;
    return makeCurrent(view, list.keyField, chosen->row.key);
}

qint64 nearestRemaining(const store::TableView &view, const std::vector<qint64> &before, qint64 recno)
{
    const auto now = view.recnos();
    const std::unordered_set<qint64> remaining(now.begin(), now.end());
    const auto visible = [&remaining](qint64 r) { return remaining.count(r) > 0; };
    // With `before` 3, 5, 8, 9 and `recno` 5, the first loop tries 8 and then 9, so if 3 and 9
    // remain the answer is 9. If only 3 remains, the second loop finds it. When `recno` is not in
    // the list, `at` is the end: the first loop does nothing and the second searches the whole
    // list from the back.
    const auto at = std::find(before.begin(), before.end(), recno);
    for (auto it = at == before.end() ? at : std::next(at); it != before.end(); ++it)
        if (visible(*it))
            return *it;
    // The iterator steps back before it is read, which skips `recno` itself and avoids
    // dereferencing the end.
    for (auto it = at; it != before.begin();)
        if (visible(*--it))
            return *it;
    return now.empty() ? 0 : now.front();
}

} // namespace osa::codelists
