/*
 * Builds two small pieces shared by the register screens: a labelled text box that reports the
 * user's edits, and a button that hands the keyboard back to the grid.
 */
#include "register/registerwidgets.h"

#include "common/grid.h"
#include "common/plainlabel.h"
#include "common/screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace osa::ui {

QLineEdit *addMarkBox(QBoxLayout *layout, QWidget *parent, std::function<void(const QString &)> typed)
{
    auto *label = plainLabel(QStringLiteral("OZNAČI:"), parent);
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("prenos3"));
    // The width follows the font: with a digit 8 pixels wide the limit is 176 pixels.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    label->setBuddy(box);
    // `textEdited` is silent when code calls `setText`, so a screen can clear the box without
    // running `typed`. With `parent` as context the connection ends when the parent is destroyed.
    QObject::connect(box, &QLineEdit::textEdited, parent, std::move(typed));
    layout->addWidget(label);
    layout->addWidget(box);
    return box;
}

QPushButton *addGridButton(Screen *screen, Grid *grid, const QString &caption, std::function<void()> action)
{
    return screen->addButton(caption, [grid, action = std::move(action)] {
        action();
        grid->setFocus();
    });
}

} // namespace osa::ui
