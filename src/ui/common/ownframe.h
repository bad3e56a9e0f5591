#pragma once

#include <QString>

class QDialog;
class QVBoxLayout;

namespace osa::ui {

// Takes the window manager's frame off `dialog` and gives it a raised frame of its own, for the
// dialogs that must have no close box: with a title bar, a window manager that reads only the
// decoration hints adds a close box whatever the window flags ask. Without a title bar the window
// cannot be dragged either. `caption` (the window title) shows in bold at the top of the frame;
// empty, no line is given to it. Returns the layout inside the frame, for the dialog's contents.
QVBoxLayout *useOwnFrame(QDialog *dialog, const QString &caption = {});

} // namespace osa::ui
