#pragma once

class QWidget;

namespace osa::ui {

// Call from showEvent, when the layout has given the window its size.
// Puts a top-level window, at its current size, against the right edge of the screen it is shown
// on, vertically centred.
void placeAtRightEdge(QWidget *window);
// Shrinks a top-level window, frame included, to the available area of its screen (never below the
// least size its layout needs) and moves it so that it lies wholly on that area; a window that already
// does keeps its size and place. Wider screens keep the size the window asked for.
void fitOnScreen(QWidget *window);
// Centres a top-level window, at its current size, on its screen.
void centreOnScreen(QWidget *window);

} // namespace osa::ui
