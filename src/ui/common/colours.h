#pragma once

#include <QColor>

class QWidget;

namespace osa::store {
class Settings;
}

namespace osa::ui {

// The four screen colours of the settings: 1 most screens and dialogs, 2 document-line, location and
// label screens, 3 print dialogs and report screens, 4 new-record dialogs and highlighted grid columns.
enum class Shade { Boja1 = 1, Boja2 = 2, Boja3 = 3, Boja4 = 4 };

// The colour "boja1".."boja4" holds (its default when missing or unreadable).
QColor screenColour(const store::Settings &settings, Shade shade);

// Paints `widget`'s background with that colour, with captions in the text colour that reads on
// it (light on dark colours, see shell::textColourOn).
void paintBackground(QWidget *widget, const store::Settings &settings, Shade shade);

} // namespace osa::ui
