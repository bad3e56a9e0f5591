#pragma once

#include <QString>

class QShortcut;
class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// What F11 shows outside the grid screens: the selected table's name followed by its current record
// number right-aligned in 10 characters ("tecaj         3").
QString recordInfoText(Session &session);
// Shows that text in a message.
void showRecordInfo(Session &session);
// Binds F11 in `window` to showRecordInfo (the main menu).
QShortcut *installRecordInfoKey(QWidget *window, Session &session);

} // namespace osa::ui
