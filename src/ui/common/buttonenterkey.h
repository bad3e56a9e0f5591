#pragma once

class QCoreApplication;

namespace osa::ui {

// Enter (or Return) on a focused push button presses that button, in every window of the
// program, as Space does; without it Enter pressed a dialog's default button instead, or nothing.
// The desktop program and the GUI tests call it once at start; calling it again changes nothing.
void installButtonEnterKey(QCoreApplication &app);

} // namespace osa::ui
