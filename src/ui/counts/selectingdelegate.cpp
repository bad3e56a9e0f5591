/*
 * Fills the cell editor through GridDelegate first, then selects the text; filling it afterwards
 * would drop the selection.
 */
#include "counts/selectingdelegate.h"

#include <QLineEdit>

namespace osa::ui {

void SelectingDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    GridDelegate::setEditorData(editor, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->selectAll();
}

} // namespace osa::ui
