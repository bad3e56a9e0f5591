#pragma once

#include "store/memfile.h"
#include "store/settings.h"

#include <QList>
#include <QString>
#include <optional>

namespace osa {
class Session;
}

namespace osa::shell {

// A screen colour as red, green and blue, each 0..255.
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb &) const = default;
};

// The four screen colours live in the settings as `boja1` … `boja4`, each a text "r,g,b".
// index is 1..4.
QString colourName(int index);
QString rgbText(Rgb colour);
// Reads "r,g,b" (blanks allowed around the parts) or the family's single RGB number
// r + 256·g + 65536·b; nothing when it is neither or a part lies outside 0..255.
std::optional<Rgb> parseRgb(const store::SettingValue &value);

// The default colours, those of the start-up defaults.
Rgb defaultColour(int index);
// The colour in the settings; its default when missing or unreadable.
Rgb colour(const store::Settings &settings, int index);
void setColour(store::Settings &settings, int index, Rgb colour);

// The six colour presets of the settings screen, each setting all four colours at once.
struct ColourPreset
{
    QString name;   // the button's caption: "sunshine", "earth", …, "veggie"
    Rgb colours[4]; // boja1 … boja4
};
const QList<ColourPreset> &colourPresets();

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on white).
double contrastRatio(Rgb a, Rgb b);
// The colour of text on `background`: black, or white where white contrasts more (dark
// backgrounds). Either way the ratio is at least 4.58:1.
Rgb textColourOn(Rgb background);

// The third colour of two old presets, (128, 127, 64) and (255, 217, 179), is shown as (127, 67, 27).
void fixThirdColour(store::Settings &settings);

// Writes `boja1` … `boja4` to "BOJA.MEM" of the working folder at once.
store::MemWriteResult saveColours(Session &session);

} // namespace osa::shell
