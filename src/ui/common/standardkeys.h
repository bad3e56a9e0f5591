#pragma once

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The keys every window of the program shares besides the function keys of its screen.

// The standard key a button stands for by its caption, as a key combination (QKeySequence):
// Ctrl+P for "piši", Ctrl+F for "traži" (also with the function key in the caption, "traži (F3)");
// 0 for any other caption.
int standardKey(const QString &caption);

// The tooltip of a button: its caption without a function key written into it, and its keys,
// "piši (F11, Ctrl+P)". The caption alone when there are no keys.
QString keysTooltip(const QString &caption, const QList<int> &keys);

// F1 in `window` (while it is the active window, also over its grids and fields): the help page,
// opened as one guarded action.
void addHelpKey(QWidget *window, Session &session);

// A button of a dialog that is no Screen gets its standard key: a shortcut of its window that
// presses it, named in its tooltip. Nothing for a caption without one.
void giveStandardKey(QPushButton *button);

} // namespace osa::ui
