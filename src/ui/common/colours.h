#pragma once

#include <QColor>
#include <optional>

class QWidget;

namespace osa::store {
class Settings;
}

namespace osa::ui {

// The four screen colours of the settings: 1 most screens and dialogs, 2 document-line, location and
// label screens, 3 print dialogs and report screens, 4 new-record dialogs and highlighted grid columns.
enum class Shade { Boja1 = 1, Boja2 = 2, Boja3 = 3, Boja4 = 4 };

// The colour held by "boja1".."boja4": a text "r,g,b" (blanks allowed), or a number packing
// r + 256·g + 65536·b. No value when the setting is missing or unreadable.
std::optional<QColor> screenColour(const store::Settings &settings, Shade shade);

// Paints `widget`'s background with that colour; without a colour the widget keeps the style's own.
void paintBackground(QWidget *widget, const store::Settings &settings, Shade shade);

} // namespace osa::ui
