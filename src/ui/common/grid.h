#pragma once

#include "common/gridcolumn.h"
#include "store/schema.h"

#include <QTableView>
#include <functional>

namespace osa {
class Session;
namespace store {
class TableView;
}
} // namespace osa

namespace osa::ui {

class GridModel;

// A grid over the shared table: the rows its store::TableView shows, in the view's order and
// through its filter. The selected row and the view's current record follow each other both ways.
// Editable columns are typed into in place and written at once (see GridModel). Rows are added only
// when the screen allows it (the Down key on the last row appends a record).
// Keys typed into the grid always go into the current cell: a second click opens the cell's editor
// at once, and there is no jump to a row by typing the start of its text. Tab and Shift+Tab move
// from cell to cell and, on the last and the first cell, out of the grid to the next and the
// previous control. Ctrl+Tab and Ctrl+Shift+Tab leave it from any cell, keeping the current row
// for the buttons that act on it.
class Grid : public QTableView
{
    Q_OBJECT
public:
    // Called when a cell becomes the current cell (recno of its record, column index).
    using EnterHook = std::function<void(qint64 recno, int column)>;
    // Called with a typed value after it is written, inside its transaction; false undoes it. The
    // hook may ask questions and write further records; it must not reload the grid.
    using ChangeHook = std::function<bool(const CellChange &)>;
    // The values of a record appended from the grid.
    using NewRecord = std::function<QVariantMap()>;

    Grid(Session &session, store::Table table, QList<GridColumn> columns, QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }
    store::TableView &tableView() const;
    store::Table table() const { return m_table; }

    // Reads the table again and shows the view's current record (after the table, its order or its
    // filter changed elsewhere). When the current record is not shown, the first row becomes current.
    void refresh();
    // Selects the row of the view's current record.
    void showCurrent();
    // The record of the selected row; 0 when none.
    qint64 currentRecno() const;
    // Writes and closes an open cell editor (before an action reads or reloads the table).
    void commitEdit();

    void setCellEntered(EnterHook hook) { m_enterHook = std::move(hook); }
    void setCellChanged(ChangeHook hook);
    // Down on the last row appends a record with `values` when `allow`. With `keyField` set, a row
    // so appended is no record until that field is typed: while it is blank, the row is removed
    // when the cursor moves to another row and by discardBlankAppended(), and Down on it appends
    // no second one.
    void setAllowAppend(bool allow, NewRecord values = {}, const QString &keyField = {});
    // Removes the row appended last when its key field is still blank (the screen closing; after
    // commitEdit, so that a value being typed counts).
    void discardBlankAppended();
    void setMessageTitle(const QString &title);
    // Ctrl+Z, outside a cell being typed into, undoes the values typed into this grid one by one,
    // the last first (GridModel::setUndoable); the row undone becomes current.
    void setUndoable(bool on);
    // `column` takes the room the window gives in place of the last one: on a small screen every
    // column still shows, a wider window shows more of this one.
    void setStretchColumn(int column);

    using QTableView::edit;
    // Typed text never searches for a row.
    void keyboardSearch(const QString &) override {}

signals:
    // The selected row moved to another record (the view's current record is already set).
    void currentRecordChanged(qint64 recno);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void appendRecord();
    void undoLast();
    // Whether the row appended last is still shown with its key field blank.
    bool appendedIsBlank();
    // Whether Tab (next) or Shift+Tab from the current cell would wrap around the grid.
    bool atEnd(bool next);

    Session &m_session;
    store::Table m_table;
    GridModel *m_model = nullptr;
    EnterHook m_enterHook;
    bool m_allowAppend = false;
    NewRecord m_newRecord;
    QString m_appendKey;
    qint64 m_appended = 0; // the record appended last while it may still be blank; 0 for none
    bool m_syncing = false;
};

} // namespace osa::ui
