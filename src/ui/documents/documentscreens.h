#pragma once

#include "documents/linescreenopeners.h"

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The document register `tem` ("temeljnice"), opened modally; returns when it closes.
void openDocumentRegister(Session &session, QWidget *parent, const LineScreenOpeners &openers = lineScreenOpeners());

// The lines of the open depreciation document (`promet`, session.doc.open), opened modally. On
// closing the lines without an asset code are deleted and the view of promet is removed.
void openDepreciationLines(Session &session, QWidget *parent, const LineScreenOpeners &openers);

// The message of a line screen that is not there yet.
void sayScreenMissing(Session &session);

} // namespace osa::ui
