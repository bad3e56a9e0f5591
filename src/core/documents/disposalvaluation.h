#pragma once

#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

struct DisposalValuation
{
    int lines = 0;  // lines of the document
    int valued = 0; // lines that received new a1r / a2r
    int frozen = 0; // lines whose frozen values were kept
};

// The valuation of one disposal document (`codedok`), run before its printout and when its date
// changes (each line written is valued on its own, valueDisposalLine):
//  1. every line gets as racun1 the counter-account of its asset (kojiosaprotukonto);
//  2. every line with a quantity k ≠ 0 that is not frozen (oznaka with a1r + a2r ≠ 0) gets
//     a1r = g × k / s and a2r = h × k / s, each with a single rounding, where s, g and h are the
//     asset's stock, gross and written-off value on the line's own date (not session.datdo, so the
//     values do not depend on which page set the cut-off last) without the disposal lines of this
//     document and without the other disposal lines not valued yet (assetValuesBefore); when s is
//     zero a1r = g and a2r = h;
//  3. every line gets as izvor the funding source of its asset in osa (a line whose asset is
//     missing keeps its own).
// One transaction (a savepoint inside the caller's): a failure leaves every line as it was
// (StoreError propagates).
// A line is written only where one of these values changes.
DisposalValuation valueDisposal(Session &session, const QString &codedok);

// The same valuation of the one line `line` of `codedok`. What a line divides leaves out every
// line of its own document, so no other line's values depend on it: writing a line values that
// line alone, and a document of a thousand lines does not cost a thousand valuations per line typed.
DisposalValuation valueDisposalLine(Session &session, const QString &codedok, qint64 line);

} // namespace osa::documents
