/*
 * Reads, defaults and stores the four screen colours, and works out which text colour can be read
 * on a background. Settings are read through colour(), which falls back to the default, so callers
 * get a usable colour even from a missing or damaged entry. setColour changes the settings in
 * memory; saveColours is the step that writes them to the file.
 */
#include "shell/colours.h"

#include "session/session.h"
#include "shell/settingsfiles.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace osa::shell {

namespace {

bool inRange(int v)
{
    return v >= 0 && v <= 255;
}

} // namespace

QString colourName(int index)
{
    return QStringLiteral("boja%1").arg(index);
}

QString rgbText(Rgb colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.r).arg(colour.g).arg(colour.b);
}

std::optional<Rgb> parseRgb(const store::SettingValue &value)
{
    if (const Decimal *d = std::get_if<Decimal>(&value)) {
        // Fractions, negatives and numbers above 0xFFFFFF are refused, so the shifts below see at
        // most 24 bits.
        if (d->roundTo(0) != *d || d->isNegative() || *d > Decimal::fromInt(0xFFFFFF))
            return std::nullopt;
        const qint64 n = d->raw() / Decimal::One;
        // Red sits in the lowest byte: 33023 is 255 + 128·256 and gives (255, 128, 0).
        return Rgb{int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF)};
    }
    const QString *s = std::get_if<QString>(&value);
    if (!s)
        return std::nullopt;
    const QStringList parts = s->split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || !inRange(v[i]))
            return std::nullopt;
    }
    return Rgb{v[0], v[1], v[2]};
}

Rgb defaultColour(int index)
{
    switch (index) {
    case 1: return {0, 192, 128};
    case 2: return {255, 128, 0};
    case 3: return {255, 217, 179};
    case 4: return {255, 255, 178};
    // An index outside 1..4 gives black.
    default: return {};
    }
}

Rgb colour(const store::Settings &settings, int index)
{
    const QString name = colourName(index);
    if (settings.contains(name))
        if (auto c = parseRgb(settings.value(name)))
            return *c;
    return defaultColour(index);
}

void setColour(store::Settings &settings, int index, Rgb c)
{
    settings.setText(colourName(index), rgbText(c));
}

const QList<ColourPreset> &colourPresets()
{
    static const QList<ColourPreset> presets{
        {QStringLiteral("sunshine"), {{255, 139, 23}, {253, 175, 15}, {194, 182, 92}, {255, 191, 128}}},
        {QStringLiteral("earth"), {{219, 141, 115}, {241, 219, 141}, {188, 171, 148}, {218, 187, 156}}},
        {QStringLiteral("aquaria"), {{140, 180, 253}, {115, 223, 247}, {140, 174, 164}, {169, 237, 181}}},
        {QStringLiteral("rosie"), {{242, 77, 135}, {255, 51, 51}, {255, 128, 147}, {220, 163, 179}}},
        {QStringLiteral("forest"), {{9, 168, 29}, {18, 235, 46}, {135, 194, 136}, {114, 248, 134}}},
        {QStringLiteral("veggie"), {{0, 192, 128}, {255, 128, 0}, {127, 67, 27}, {255, 255, 178}}},
    };
    return presets;
}

namespace {

// Relative luminance of an sRGB colour (WCAG 2).
double luminance(Rgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace

double contrastRatio(Rgb a, Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb textColourOn(Rgb background)
{
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    // White wins only below a luminance of about 0.179, where both ratios are near 4.58; a tie
    // goes to black.
    return contrastRatio(white, background) > contrastRatio(black, background) ? white : black;
}

// (255, 217, 179) is also the default, so a missing or unreadable `boja3` ends up stored as (127,
// 67, 27) too.
void fixThirdColour(store::Settings &settings)
{
    const Rgb third = colour(settings, 3);
    if (third == Rgb{128, 127, 64} || third == Rgb{255, 217, 179})
        setColour(settings, 3, Rgb{127, 67, 27});
}

store::MemWriteResult saveColours(Session &session)
{
    QList<store::MemEntry> entries;
    // Goes through colour(), so a colour missing from the settings is written with its default
    // value.
    for (int i = 1; i <= 4; ++i)
        entries << store::MemEntry{colourName(i), rgbText(colour(session.settings(), i))};
    return store::updateMemFile(settingsFilePath(session.folder(), ColoursFile), entries);
}

} // namespace osa::shell
