#pragma once

#include "common/writeresult.h"
#include "session/opendocument.h"

namespace osa {
class Session;
}

namespace osa::reports {

// The two printouts of an inventory count, both "inventura.html" in the common page frame, the
// head title the current location name other screens last left (Session::imetec; empty until
// one of them has run), then the document name and the document date in bold.
//  - With "prikaži sve" off: one line per location ticked in tecaj (code order), "CODE NAME\t";
//    with it on, no such lines (and the differences printout first sets `printaj1` on every line
//    of the document, in one transaction).
//  - A table "Po.", "šifra", "naziv" (kojiosa1), "lokacija" (code, a blank, kojitec), "stanje po
//    bilanci" (`kol`), "utvrđeno stanje" (`kolinv`), "razlika" ("/" when they are equal, else
//    `kolinv` − `kol`), lines in the order of the asset code. All (differences false): every line
//    of the document with "prikaži sve" on, else those with `printaj1`; differences: the lines with
//    `printaj1` whose `kol` differs from `kolinv` or whose code is no asset.
//  - The date of printing, "@" and the time of printing. No totals.
// Written whole or not at all; the promet view keeps its filter and order.
WriteResult writeCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences);
// Writes it and opens it with the viewer `korpr_prom`; a page that cannot be written is shown.
WriteResult printCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences);

// The file name of both: "inventura.html".
QString countPrintoutName();

} // namespace osa::reports
