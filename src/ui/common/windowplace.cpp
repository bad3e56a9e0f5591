/*
 * Moves a window within the usable area of its screen, using the size with the window frame.
 * Without any screen, an area of 1024 by 768 is assumed.
 */
#include "common/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace osa::ui {

namespace {
QRect availableArea(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

void placeAtRightEdge(QWidget *window)
{
    const QRect area = availableArea(window);
    const QSize size = window->frameGeometry().size();
    // QRect::right() is the last pixel inside the area, hence the + 1: with an area from 0 to 1919
    // and a window 400 wide, x is 1520.
    window->move(area.right() + 1 - size.width(), area.top() + (area.height() - size.height()) / 2);
}

void centreOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    const QSize size = window->frameGeometry().size();
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

} // namespace osa::ui
