#pragma once

#include <QString>

namespace osa::shell {

// The working folder the desktop program last opened, remembered per user (QSettings of the user,
// "osa"), so a start without --folder (a launcher, a menu entry) opens the register and not the
// launcher's current folder. Empty when none is remembered.
QString lastWorkingFolder();
void rememberWorkingFolder(const QString &folder);

} // namespace osa::shell
