/*
 * Creates a QLabel in plain-text mode, set before the text is given to it.
 */
#include "common/plainlabel.h"

#include <QLabel>

namespace osa::ui {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace osa::ui
