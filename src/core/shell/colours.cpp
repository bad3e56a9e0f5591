#include "shell/colours.h"

#include "session/session.h"
#include "shell/settingsfiles.h"

#include <QStringList>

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
        if (d->roundTo(0) != *d || d->isNegative() || *d > Decimal::fromInt(0xFFFFFF))
            return std::nullopt;
        const qint64 n = d->raw() / Decimal::One;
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

void fixThirdColour(store::Settings &settings)
{
    const Rgb third = colour(settings, 3);
    if (third == Rgb{128, 127, 64} || third == Rgb{255, 217, 179})
        setColour(settings, 3, Rgb{127, 67, 27});
}

store::MemWriteResult saveColours(Session &session)
{
    QList<store::MemEntry> entries;
    for (int i = 1; i <= 4; ++i)
        entries << store::MemEntry{colourName(i), rgbText(colour(session.settings(), i))};
    return store::updateMemFile(settingsFilePath(session.folder(), ColoursFile), entries);
}

} // namespace osa::shell
