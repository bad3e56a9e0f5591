#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The count screen of the inventory count the register opened (session.doc.open, its shown lines
// set by counts::openCount or counts::createCount): `prometinv1` for a count by inventory number
// ("*" in position 8 of the code), else `prometinv`. Modal; returns when it closes.
void openCountLines(Session &session, QWidget *parent);

// The dialog `preseli1` ("preseli označene u..."): the locations as code and name. "OK" takes the
// highlighted one; a double click only highlights; the close box (there is no "X") takes none.
// Returns the chosen location's code (empty for the row of an empty location list).
std::optional<QString> pickMoveTarget(Session &session, QWidget *parent);

} // namespace osa::ui
