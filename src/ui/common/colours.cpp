#include "common/colours.h"

#include "store/settings.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace osa::ui {

std::optional<QColor> screenColour(const store::Settings &settings, Shade shade)
{
    const QString name = QStringLiteral("boja%1").arg(int(shade));
    if (!settings.contains(name))
        return std::nullopt;
    const store::SettingValue v = settings.value(name);
    if (const QString *text = std::get_if<QString>(&v)) {
        const QStringList parts = text->split(QLatin1Char(','));
        if (parts.size() != 3)
            return std::nullopt;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = parts[i].trimmed().toInt(&ok);
            if (!ok || rgb[i] < 0 || rgb[i] > 255)
                return std::nullopt;
        }
        return QColor(rgb[0], rgb[1], rgb[2]);
    }
    if (const Decimal *number = std::get_if<Decimal>(&v)) {
        const qint64 packed = number->roundTo(0).raw() / Decimal::One;
        if (packed < 0 || packed > 0xFFFFFF)
            return std::nullopt;
        return QColor(int(packed & 0xFF), int((packed >> 8) & 0xFF), int((packed >> 16) & 0xFF));
    }
    return std::nullopt;
}

void paintBackground(QWidget *widget, const store::Settings &settings, Shade shade)
{
    const auto colour = screenColour(settings, shade);
    if (!colour)
        return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, *colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace osa::ui
