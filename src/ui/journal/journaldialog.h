#pragma once

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// "dnevnik promjena": asks for the dates (from the first of this year to today) and an optional
// code, then writes the page and opens it.
void openJournalDialog(Session &session, QWidget *owner);

} // namespace osa::ui
