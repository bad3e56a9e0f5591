#pragma once

class QApplication;

namespace osa::ui {

// Shows plainly which control has the keyboard focus, in every window and on every screen colour:
// a ring around the focused control, black outside and white inside, so one of the two stands out
// on light and dark backgrounds alike. The ring is a widget of its own drawn just outside the
// control, so a control that paints its own face (a colour swatch, a coloured button) cannot hide
// it; it takes no focus and no clicks. A control inside a composite (the editor of a combo box or a
// spin box, a grid's cell editor) rings the composite. The desktop program and the GUI tests call
// it once at start; calling it again changes nothing.
void installFocusRing(QApplication &app);

// The ring's width in pixels: two of black, one of white, outside the control.
inline constexpr int FocusRingWidth = 3;

} // namespace osa::ui
