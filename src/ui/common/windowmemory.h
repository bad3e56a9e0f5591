#pragma once

class QWidget;

namespace osa::ui {

// Screens remember, per user (shell::userSettings), the size and place the user left them at and
// the column widths of their grids, by the screen's name (objectName) and each grid's name (its
// objectName, else its place among the screen's grids). Nothing of it goes into the working folder.
// Off unless the desktop program turns it on, so that tests and tools leave the user's settings
// as they are.
void setWindowMemory(bool on);
bool windowMemory();

// Puts `window` back as remembered; false (nothing changed) when nothing is remembered or the
// memory is off. Column widths are taken only for grids with as many columns as remembered.
bool restoreWindow(QWidget *window);
// Remembers `window` as it is now.
void rememberWindow(QWidget *window);

} // namespace osa::ui
