#include "common/selectinglineedit.h"

#include <QTimer>

namespace osa::ui {

void SelectingLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the mouse press that may have brought the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

} // namespace osa::ui
