/*
 * Turns a cell into a line edit and its text back into a model write, and catches the keys that
 * leave the grid while that editor has the focus. The grid asks leavingKey too, so the same keys
 * work with and without an open editor.
 */
#include "common/griddelegate.h"

#include "common/gridmodel.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace osa::ui {

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (const auto *model = qobject_cast<const GridModel *>(index.model()))
        model->format(index.column()).applyTo(edit);
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    // Unchanged text is not written, so opening and closing a cell starts no transaction and calls
    // no change hook.
    if (!edit || edit->text() == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, edit->text(), Qt::EditRole);
}

std::optional<bool> GridDelegate::leavingKey(const QKeyEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier) || (event.modifiers() & Qt::AltModifier))
        return std::nullopt;
    // Qt usually reports Shift+Tab as Backtab; a Tab with Shift held is read the same way below.
    if (event.key() == Qt::Key_Backtab)
        return false;
    if (event.key() == Qt::Key_Tab)
        return !(event.modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The base filter takes every Tab, with or without Ctrl, for a move to the neighbouring cell.
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        if (const std::optional<bool> next = leavingKey(*static_cast<QKeyEvent *>(event))) {
            // The text is committed while the editor still holds it; leaveRequested comes last, so
            // the focus moves only after the editor is closed.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            emit leaveRequested(*next);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace osa::ui
