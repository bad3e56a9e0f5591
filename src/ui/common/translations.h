#pragma once

class QCoreApplication;

namespace osa::ui {

// Loads Qt's own Croatian strings (qtbase_hr from Qt's translations folder) into the application,
// so standard buttons and dialogs read "U redu", "Odustani", … The desktop program and the GUI
// tests call it once at start. False when the translation is not installed; English stays then.
bool installCroatianQtStrings(QCoreApplication &app);

} // namespace osa::ui
