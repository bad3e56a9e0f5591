#pragma once

#include <QtGlobal>

namespace osa {
class Session;
}

namespace osa::counts {

// What the count screens need beside the count's rules (countlines.h).

// An inventory number typed into line `line` of a count by number: the line's `sosa` becomes the
// number's asset code (assetCodeOfNumber), as "dodaj" gives it, so that the opening step, which
// deletes lines without an asset code, keeps the line. Inside the caller's transaction (the grid's
// write); false when the line is missing.
bool numberTyped(Session &session, qint64 line);

} // namespace osa::counts
