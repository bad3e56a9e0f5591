/*
 * Opens a line edit on a grid cell, fills it with the value's edit text and passes the typed text
 * on to the model, which parses and stores it.
 */
#include "common/griddelegate.h"

#include "common/gridmodel.h"

#include <QLineEdit>

namespace osa::ui {

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Only a GridModel can supply a column format; over any other model the editor stays
    // unrestricted.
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
    // Leaving a cell unchanged must not start a parse and a write.
    if (!edit || edit->text() == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, edit->text(), Qt::EditRole);
}

} // namespace osa::ui
