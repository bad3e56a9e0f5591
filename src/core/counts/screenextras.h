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

// The tick "po inventuri" (`jeinv`) of line `line` of a count by number changed by hand to
// `ticked`: the line's count follows as a scanned number gives it, so that the printouts, which
// compare `kol` with `kolinv`, agree with the tick: ticked, an empty `kolinv` becomes 1;
// unticked, a `kolinv` of 1 becomes 0 (a larger count holds pieces counted by asset code and
// stays). Inside the caller's transaction (the grid's write); false when the line is missing.
bool numberCountTicked(Session &session, qint64 line, bool ticked);

} // namespace osa::counts
