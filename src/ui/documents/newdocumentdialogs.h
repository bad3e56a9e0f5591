#pragma once

#include "documents/register.h"

#include <optional>

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// The dialog of a new document of `kind`: `novitem` ("nova temeljnica") for the depreciation,
// `novitemrashod` ("nova temeljnica rashoda"), `novitemprimka` ("nova primka") or `noviteminv`
// ("nova inventura") for the others, with the proposal of the kind. "OK" inserts the document (the
// depreciation also runs, behind a progress bar, in the same transaction); "X" (or the close box of
// `novitem`) closes without a document. Returns the record of the document inserted.
std::optional<qint64> runNewDocumentDialog(Session &session, documents::NewKind kind, QWidget *parent);

} // namespace osa::ui
