#pragma once

#include "common/prompter.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The line search of the line screens (`isci`, then `trazi1`) over the lines of a document.

// The hits: lines of `codedok` whose trimmed, upper-cased asset code contains the trimmed,
// upper-cased `code`, and whose trimmed, upper-cased imeosa contains `name` (an empty text sets
// no condition; both empty find nothing). One row per line, "CODE NAME" keyed by the code,
// ordered by the numeric value of the code (then the code, then entry order).
PickList findLines(Session &session, const QString &codedok, const QString &code, const QString &name);

// The search and its outcome on the promet view: no hit "Nema pronađenih." (empty title); one
// hit: the first line of the document with that code becomes current; several: the pick dialog
// of the hits, and "OK" makes the first line with the chosen code current. Returns the line made
// current, 0 when none was.
qint64 searchLines(Session &session, const QString &codedok, const QString &code, const QString &name);

} // namespace osa::documents
