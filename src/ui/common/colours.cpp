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
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, screenColour(settings, shade));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace osa::ui
