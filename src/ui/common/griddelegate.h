#pragma once

#include <QStyledItemDelegate>
#include <optional>

class QKeyEvent;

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

    // Whether `event` is Ctrl+Tab (true, to the next control) or Ctrl+Shift+Tab (false, to the
    // previous one), the keys that leave a grid from any cell.
    static std::optional<bool> leavingKey(const QKeyEvent &event);

signals:
    // Ctrl+Tab or Ctrl+Shift+Tab was pressed in an editor; its text is already handed on and the
    // editor closed.
    void leaveRequested(bool next);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace osa::ui
