#pragma once

#include "common/gridcolumn.h"
#include "store/schema.h"

#include "session/cellundo.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <vector>

namespace osa {
class Session;
}

namespace osa::ui {

// The records a store::TableView shows (its order and filter, deleted ones hidden) as rows, with
// the grid's columns. Records are read when first shown and kept until the next reload().
// A value typed into an editable cell is checked by the column's format (a refused text gets its
// message and the old value stays) and written at once in one transaction under the action guard;
// the change hook sees the written value inside that transaction and undoes it by returning false.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using ChangeHook = std::function<bool(const CellChange &)>;

    GridModel(Session &session, store::Table table, QList<GridColumn> columns, QObject *parent = nullptr);

    Session &session() const { return m_session; }
    store::Table table() const { return m_table; }
    const GridColumn &column(int c) const { return m_columns[c]; }
    const FieldFormat &format(int c) const { return m_formats[c]; }
    int columnOf(const QString &field) const;

    // Re-reads the record numbers from the view (after the table changed elsewhere).
    void reload();
    qint64 recno(int row) const;
    int rowOf(qint64 recno) const; // -1 when not shown
    QVariantMap record(int row) const;
    // Shows a record appended elsewhere as the last row, wherever the order would put it.
    int appendRow(qint64 recno);
    // Stops showing a record deleted elsewhere; nothing when it is not shown.
    void removeRow(qint64 recno);
    // Reads one shown record again after a rule wrote it (a hook filling its empty fields).
    void refreshRecord(qint64 recno);

    void setChangeHook(ChangeHook hook) { m_changeHook = std::move(hook); }

    // With `on`, every value typed and kept is remembered, so that undoLast() can put the old value
    // back. An undo writes the old value as typing it would, through the change hook, in its own
    // transaction; it is refused with a message when the record has changed since or a document
    // line written since refers to it (undo::undoRefusal), and "Nema promjena za poništavanje."
    // when nothing is left to undo. An undo the change hook turns down (the user answered "Ne")
    // stays for the next try.
    void setUndoable(bool on) { m_undoable = on; }
    bool undoable() const { return m_undoable; }
    struct Undone
    {
        qint64 recno = 0; // the record written back; 0 when nothing was
        int column = -1;  // the column of its field
    };
    Undone undoLast();
    // Title of the messages that refuse a typed value.
    void setMessageTitle(const QString &title) { m_messageTitle = title; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QVariant value(int row, int c) const;
    bool write(int row, int c, const QVariant &newValue);
    // Writes `stored` into column `c` of `recno`, whose field holds `before`, in one transaction
    // with the change hook; `refusal` (when set) is asked first inside that transaction and its
    // message stops the write. True when the write was kept; the record is shown again.
    bool writeCell(qint64 recno, int c, const QVariant &before, const QVariant &stored,
                   const std::function<QString()> &refusal = {});

    Session &m_session;
    store::Table m_table;
    QList<GridColumn> m_columns;
    QList<FieldFormat> m_formats;
    std::vector<qint64> m_recnos;
    mutable QHash<qint64, QVariantMap> m_cache;
    ChangeHook m_changeHook;
    bool m_undoable = false;
    std::vector<undo::CellWrite> m_undo;
    QString m_messageTitle = QStringLiteral("OSA");
};

} // namespace osa::ui
