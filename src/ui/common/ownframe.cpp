/*
 * Replaces a dialog's window frame with a drawn one by nesting two layouts: the outer holds the
 * raised frame, the inner is returned for the contents.
 */
#include "common/ownframe.h"

#include "common/plainlabel.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QLabel>

namespace osa::ui {

// Call it before the dialog is shown and before it has a layout: setWindowFlags hides a visible
// window, and a widget takes only one layout.
QVBoxLayout *useOwnFrame(QDialog *dialog, const QString &caption)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    if (!caption.isEmpty()) {
        auto *title = plainLabel(caption, frame);
        title->setObjectName(QStringLiteral("caption"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        inner->addWidget(title);
    }
    return inner;
}

} // namespace osa::ui
