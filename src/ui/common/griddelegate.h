#pragma once

#include <QStyledItemDelegate>

namespace osa::ui {

// Editors of a Grid's cells: a line edit limited by the column's format (length, allowed
// characters) that starts from the value's edit text and hands the typed text to the model.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace osa::ui
