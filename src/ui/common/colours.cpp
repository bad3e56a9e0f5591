/*
 * Turns a numbered screen colour from the settings into a QColor, or into a widget palette whose
 * caption colour is derived from that background.
 */
#include "common/colours.h"

#include "shell/colours.h"

#include <QPalette>
#include <QWidget>

namespace osa::ui {

QColor screenColour(const store::Settings &settings, Shade shade)
{
    const shell::Rgb c = shell::colour(settings, int(shade));
    return QColor(c.r, c.g, c.b);
}

void paintBackground(QWidget *widget, const store::Settings &settings, Shade shade)
{
    const shell::Rgb background = shell::colour(settings, int(shade));
    const shell::Rgb ink = shell::textColourOn(background);
    const QColor window(background.r, background.g, background.b);
    const QColor text(ink.r, ink.g, ink.b);
    // Starting from the widget's present palette leaves the roles not set here as they were.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    // Disabled captions stay visibly weaker, half way to the background.
    pal.setColor(QPalette::Disabled, QPalette::WindowText,
                 QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                        (text.blue() + window.blue()) / 2));
    widget->setPalette(pal);
    // A child widget does not paint its Window colour by default, so without this the new
    // background would not show on it.
    widget->setAutoFillBackground(true);
}

} // namespace osa::ui
