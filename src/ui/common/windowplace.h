#pragma once

class QWidget;

namespace osa::ui {

// Call from showEvent, when the layout has given the window its size.
// Puts a top-level window, at its current size, against the right edge of the screen it is shown
// on, vertically centred.
void placeAtRightEdge(QWidget *window);
// Centres a top-level window, at its current size, on its screen.
void centreOnScreen(QWidget *window);

} // namespace osa::ui
