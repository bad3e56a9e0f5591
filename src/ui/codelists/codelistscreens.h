#pragma once

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// What the main menu's buttons open, after their preparation has selected the table and put it
// on its first record. Each opens its screen modally; control returns when the screen closes.
void openLocationsScreen(Session &session, QWidget *parent); // "lokacije" / "pisci"
void openChartScreen(Session &session, QWidget *parent);     // "računski plan"
void openGroupsScreen(Session &session, QWidget *parent);    // "grupe amortizacije"

} // namespace osa::ui
