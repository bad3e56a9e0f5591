#pragma once

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The line screens of a document, over the document the register opened (session.doc.open). Each
// shows the document's lines, opens modally and returns when it closes; the document's lines
// without an asset code are deleted then and the view of promet is removed.

// `prometprimka`, the lines of an acquisition document.
void openAcquisitionLines(Session &session, QWidget *parent);
// `prometrashod` (disposal by code) or `prometrashod1` (by inventory number: "*" in position 8 of
// the code).
void openDisposalLines(Session &session, QWidget *parent);
// `prometio`, the lines of a value-correction document.
void openValueCorrectionLines(Session &session, QWidget *parent);
// `isci`: the search dialog `trazipromet` and the line search over the open document's lines; the
// promet view stands on the line found (it stays where it was when nothing was found).
void openLineSearch(Session &session, QWidget *parent);

} // namespace osa::ui
