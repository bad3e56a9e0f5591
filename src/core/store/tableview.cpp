/*
 * Finds the visible records of one table and steps a current record through them. The queries
 * share visibleCondition(), and those that return records in sequence also use orderBySql(). The
 * position is kept as a recno, not as an index, so it still names the same record after the order
 * or filter changes; 0 means past the end.
 */
#include "store/tableview.h"

#include "store/database.h"
#include "store/store.h"

#include <algorithm>

namespace osa::store {

TableView::TableView(Store &store, Table table) : m_store(store), m_table(table), m_order(tableDef(table).openingOrder)
{
}

void TableView::setOrder(const QString &orderName)
{
    m_order = def().order(orderName) ? orderName : QString();
}

QString TableView::orderBySql() const
{
    const OrderDef *o = def().order(m_order);
    // Entry order is the fallback when no named order is set.
    return o ? o->orderBy : QStringLiteral("recno");
}

Filter TableView::visibleCondition(const Filter &extra) const
{
    return Filter(QStringLiteral("deleted = 0")) && m_filter && extra;
}

std::vector<qint64> TableView::recnos(const Filter &extra) const
{
    const Filter cond = visibleCondition(extra);
    Statement st = m_store.db().prepare(QStringLiteral("SELECT recno FROM ") + m_store.name(m_table)
                                        + QStringLiteral(" WHERE ") + cond.condition() + QStringLiteral(" ORDER BY ")
                                        + orderBySql());
    bindValues(st, cond.values());
    std::vector<qint64> out;
    while (st.step())
        out.push_back(st.integer(0));
    return out;
}

qint64 TableView::count(const Filter &extra) const
{
    const Filter cond = visibleCondition(extra);
    Statement st = m_store.db().prepare(QStringLiteral("SELECT count(*) FROM ") + m_store.name(m_table)
                                        + QStringLiteral(" WHERE ") + cond.condition());
    bindValues(st, cond.values());
    return st.step() ? st.integer(0) : 0;
}

qint64 TableView::firstRecno(const Filter &extra, bool fromEnd) const
{
    const Filter cond = visibleCondition(extra);
    QString orderBy = orderBySql();
    if (fromEnd) {
        // Every term of an order reversed: "a, b DESC" becomes "a DESC, b".
        QStringList terms = orderBy.split(QLatin1Char(','));
        for (QString &t : terms) {
            t = t.trimmed();
            if (t.endsWith(QStringLiteral(" DESC")))
                t.chop(5);
            else
                t += QStringLiteral(" DESC");
        }
        orderBy = terms.join(QStringLiteral(", "));
    }
    Statement st = m_store.db().prepare(QStringLiteral("SELECT recno FROM ") + m_store.name(m_table)
                                        + QStringLiteral(" WHERE ") + cond.condition() + QStringLiteral(" ORDER BY ")
                                        + orderBy + QStringLiteral(" LIMIT 1"));
    bindValues(st, cond.values());
    return st.step() ? st.integer(0) : 0;
}

bool TableView::first()
{
    m_current = firstRecno(Filter(), false);
    return m_current != 0;
}

bool TableView::last()
{
    m_current = firstRecno(Filter(), true);
    return m_current != 0;
}

bool TableView::next()
{
    // The list is read again on each step, so records added, deleted or filtered out since the
    // last one are taken into account, at the cost of a full query.
    const auto all = recnos();
    auto it = std::find(all.begin(), all.end(), m_current);
    // With records 3, 5, 9, the step from 5 gives 9 and from 9 gives 0. A current record that is
    // no longer visible also gives 0.
    m_current = (it == all.end() || ++it == all.end()) ? 0 : *it;
    return m_current != 0;
}

bool TableView::previous()
{
    const auto all = recnos();
    auto it = std::find(all.begin(), all.end(), m_current);
    // Unlike next(), a failed step leaves the current record as it was: the first record stays
    // current, and a view past the end stays there until first(), last(), locate() or setCurrent()
    // moves it.
    if (it == all.end() || it == all.begin())
        return false;
    m_current = *--it;
    return true;
}

bool TableView::locate(const Filter &condition)
{
    m_current = firstRecno(condition, false);
    return m_current != 0;
}

bool TableView::isVisible(qint64 recno) const
{
    // Counting with the recno as an extra condition applies the same deleted and filter tests as
    // the other reads, without moving the current record.
    return count(Filter(QStringLiteral("recno = ?"), {recno})) > 0;
}

} // namespace osa::store
