/*
 * Moves and sizes top-level windows within the available area of their screen. The three functions
 * measure the window with its frame, so the frame must already be known when they run.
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
    // QRect::right() is left + width - 1, hence the + 1: on an area 1920 wide from 0, a window 800
    // wide goes to 1919 + 1 - 800 = 1120.
    window->move(area.right() + 1 - size.width(), area.top() + (area.height() - size.height()) / 2);
}

void fitOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    // resize() takes the size without the frame, so the frame's share is subtracted from the area
    // first.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize fitting = window->size().boundedTo(area.size() - frame);
    if (fitting != window->size())
        window->resize(fitting);
    const QRect at = window->frameGeometry();
    // The outer qMax wins when the window is still wider than the area, so its left edge stays
    // visible.
    const int left = qMax(area.left(), qMin(at.left(), area.right() + 1 - at.width()));
    const int top = qMax(area.top(), qMin(at.top(), area.bottom() + 1 - at.height()));
    if (left != at.left() || top != at.top())
        window->move(left, top);
}

void centreOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    const QSize size = window->frameGeometry().size();
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

} // namespace osa::ui
