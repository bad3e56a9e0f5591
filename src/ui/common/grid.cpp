/*
 * Keeps a table widget and a shared table view on the same record while the user moves, types,
 * appends and undoes. Cursor moves arrive in onCurrentChanged, which updates the view first and
 * then tells the screen. Changes from outside come in through refresh and showCurrent, which set
 * m_syncing so that the moves they make to follow the view are not reported. An open editor has to
 * be committed before a reload, since a model reset discards it.
 */
#include "common/grid.h"

#include "common/griddelegate.h"
#include "common/gridmodel.h"
#include "session/guard.h"
#include "session/session.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <utility>

namespace osa::ui {

Grid::Grid(Session &session, store::Table table, QList<GridColumn> columns, QWidget *parent)
    : QTableView(parent), m_session(session), m_table(table)
{
    m_model = new GridModel(session, table, std::move(columns), this);
    setModel(m_model);
    auto *delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &GridDelegate::leaveRequested, this, [this](bool next) { QWidget::focusNextPrevChild(next); });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // With a digit 8 pixels wide, a column of 6 characters starts at 6 * 8 + 12 = 60 pixels; a
    // column with width 0 keeps the header's default.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->column(c).widthChars > 0)
            setColumnWidth(c, m_model->column(c).widthChars * charWidth + 12);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &Grid::onCurrentChanged);
    showCurrent();
}

store::TableView &Grid::tableView() const
{
    return m_session.view(m_table);
}

void Grid::setCellChanged(ChangeHook hook)
{
    m_model->setChangeHook(std::move(hook));
}

void Grid::setAllowAppend(bool allow, NewRecord values, const QString &keyField)
{
    m_allowAppend = allow;
    m_newRecord = std::move(values);
    m_appendKey = keyField;
}

bool Grid::appendedIsBlank()
{
    // The key is read from the store, so text still in an open editor does not count. A record
    // that reads back empty is not taken for a blank one.
    if (m_appended == 0 || m_appendKey.isEmpty() || m_model->rowOf(m_appended) < 0)
        return false;
    const QVariantMap record = m_session.store().read(m_table, m_appended);
    return !record.isEmpty() && record.value(m_appendKey).toString().trimmed().isEmpty();
}

void Grid::discardBlankAppended()
{
    if (!appendedIsBlank()) {
        m_appended = 0;
        return;
    }
    // m_appended is cleared before the row goes, because removing the current row moves the cursor
    // and onCurrentChanged would come back here for the same record.
    const qint64 recno = std::exchange(m_appended, 0);
    runGuarded(m_session, [this, recno] {
        m_session.store().markDeleted(m_table, recno);
        m_model->removeRow(recno);
    });
}

void Grid::setMessageTitle(const QString &title)
{
    m_model->setMessageTitle(title);
}

void Grid::setUndoable(bool on)
{
    m_model->setUndoable(on);
}

void Grid::undoLast()
{
    const GridModel::Undone undone = m_model->undoLast();
    if (undone.recno == 0)
        return;
    // A code put back may move the row in the view's order.
    tableView().setCurrent(undone.recno);
    refresh();
    if (currentIndex().isValid())
        setCurrentIndex(m_model->index(currentIndex().row(), undone.column));
}

void Grid::setStretchColumn(int column)
{
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

void Grid::refresh()
{
    commitEdit();
    // Taken before the reload, because the reset leaves no current index and showCurrent would
    // then choose column 0.
    const int column = qMax(0, currentIndex().column());
    m_syncing = true;
    m_model->reload();
    m_syncing = false;
    showCurrent();
    // This move runs with m_syncing off, so the enter hook hears of the restored column; the
    // record is the same, so no currentRecordChanged follows.
    if (currentIndex().isValid() && currentIndex().column() != column)
        setCurrentIndex(m_model->index(currentIndex().row(), column));
}

void Grid::showCurrent()
{
    store::TableView &v = tableView();
    int row = m_model->rowOf(v.current());
    if (row < 0 && m_model->rowCount() > 0) {
        row = 0;
        v.setCurrent(m_model->recno(0));
    }
    if (row < 0) {
        m_syncing = true;
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        m_syncing = false;
        return;
    }
    const int column = qMax(0, currentIndex().column());
    const QModelIndex target = m_model->index(row, column);
    m_syncing = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    scrollTo(target);
}

qint64 Grid::currentRecno() const
{
    return m_model->recno(currentIndex().row());
}

void Grid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // NoHint keeps the cursor in this cell. Text the model refuses is lost with the editor, and
    // the old value shows again.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Grid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!current.isValid())
        return;
    const qint64 recno = m_model->recno(current.row());
    // The view may already hold this record, as appendRecord sets it beforehand, so a change of
    // row counts as a move too.
    const bool moved = recno != tableView().current() || !previous.isValid() || previous.row() != current.row();
    tableView().setCurrent(recno);
    if (m_syncing)
        return;
    // Rows are appended at the end, so removing the one left behind moves no row above it.
    if (m_appended != 0 && recno != m_appended)
        discardBlankAppended();
    if (moved)
        emit currentRecordChanged(recno);
    if (m_enterHook && (moved || previous.column() != current.column()))
        m_enterHook(recno, current.column());
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<bool> next = GridDelegate::leavingKey(*event)) {
        commitEdit();
        QWidget::focusNextPrevChild(*next);
        return;
    }
    if (m_model->undoable() && event->matches(QKeySequence::Undo) && state() != QAbstractItemView::EditingState) {
        undoLast();
        return;
    }
    if (m_allowAppend && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier
        && state() != QAbstractItemView::EditingState
        && (m_model->rowCount() == 0 || currentIndex().row() == m_model->rowCount() - 1)) {
        // On an empty grid currentRecno() and m_appended are both 0, but appendedIsBlank() is then
        // false, so the first record is still appended.
        if (!(currentRecno() == m_appended && appendedIsBlank()))
            appendRecord();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The view would wait out the double-click interval before opening the editor of a second
    // click, and keys typed meanwhile would miss the cell. Open it at once; the release that ends a
    // double click finds the editor already open.
    if (trigger == SelectedClicked) {
        if (state() == EditingState)
            return false;
        // Works only while EditKeyPressed is among the triggers set in the constructor, as the
        // base opens no editor for a trigger that is not set.
        return QTableView::edit(index, EditKeyPressed, nullptr);
    }
    return QTableView::edit(index, trigger, event);
}

bool Grid::atEnd(bool next)
{
    const QModelIndex from = currentIndex();
    if (!from.isValid())
        return true;
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid() || to == from)
        return true;
    const auto place = [](const QModelIndex &i) { return std::make_pair(i.row(), i.column()); };
    // moveCursor wraps past the last cell to the first and only returns the index. In 3 rows of 2
    // columns, next from (2,1) gives (0,0), which lies before it, so this is the end; next from
    // (0,1) gives (1,0), which does not.
    return next ? place(to) < place(from) : place(from) < place(to);
}

bool Grid::focusNextPrevChild(bool next)
{
    if (atEnd(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    // atEnd has to be asked before the base closes the editor, since the base acts on the hint by
    // moving the current cell.
    const bool leave = (next || hint == QAbstractItemDelegate::EditPreviousItem) && atEnd(next);
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    if (leave)
        QWidget::focusNextPrevChild(next);
}

void Grid::appendRecord()
{
    runGuarded(m_session, [this] {
        const qint64 recno = m_session.store().append(m_table, m_newRecord ? m_newRecord() : QVariantMap());
        const int row = m_model->appendRow(recno);
        // Set before setCurrentIndex, so that onCurrentChanged finds the cursor on the appended
        // record and does not check it for removal. Without a key field nothing is tracked.
        m_appended = m_appendKey.isEmpty() ? 0 : recno;
        tableView().setCurrent(recno);
        setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
    });
}

} // namespace osa::ui
