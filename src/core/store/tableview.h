#pragma once

#include "store/filter.h"
#include "store/schema.h"

#include <vector>

namespace osa::store {

class Store;

// The shared state of one table that screens hand on to each other: its current order, an
// optional filter and the current record. Every read through a view skips deleted records and
// honours the filter; set-wise statements elsewhere (plain SQL) ignore it, as they should.
class TableView
{
public:
    TableView(Store &store, Table table);

    Table table() const { return m_table; }
    const TableDef &def() const { return tableDef(m_table); }

    QString order() const { return m_order; }
    // An order of the table by name; an unknown or empty name means entry order.
    void setOrder(const QString &orderName);
    QString orderBySql() const;

    const Filter &filter() const { return m_filter; }
    void setFilter(const Filter &filter) { m_filter = filter; }
    void clearFilter() { m_filter = Filter(); }

    // The current record number, 0 when past the end (nothing found, empty table).
    qint64 current() const { return m_current; }
    void setCurrent(qint64 recno) { m_current = recno; }
    bool atEnd() const { return m_current == 0; }

    bool first();
    bool last();
    bool next();
    bool previous();
    // First record from the top, in the current order, that passes the filter and `condition`.
    // Not found leaves the view past the end.
    bool locate(const Filter &condition);
    // Whether a record is visible through the filter (not deleted, passes the filter).
    bool isVisible(qint64 recno) const;

    // Record numbers visible through the view, in the current order.
    std::vector<qint64> recnos(const Filter &extra = Filter()) const;
    qint64 count(const Filter &extra = Filter()) const;

    // "deleted = 0 AND (filter) AND (extra)" with the values to bind, in order.
    Filter visibleCondition(const Filter &extra = Filter()) const;

private:
    // The first visible record in the current order (or, fromEnd, the last) that passes `extra`.
    qint64 firstRecno(const Filter &extra, bool fromEnd) const;

    Store &m_store;
    Table m_table;
    QString m_order;
    Filter m_filter;
    qint64 m_current = 0;
};

} // namespace osa::store
