#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The card ("kartica") of an asset: every line of the asset in date order with the running
// quantity, the totals, the summary of purchase, written-off and present value per piece and in
// total, the asset's note and its inventory numbers (those in use, then apart those disposed of,
// each with its disposal date). The card reads every line of the asset whatever the views of the
// tables hold, and writes nothing but its page.
//
// Columns of a line by kind: "iznos" kol × iznos (pr, io) or "-" and a1r (ra); "amortizacija"
// kol × duguje or "-" when there is none (pr, io, am), "-" and a2r (ra); "ulaz" kol (pr); "izlaz"
// kol of a disposal that counts in the quantity (korrasjeot, or a write-off date). Inventory lines
// change neither quantity nor value, so they show "-" throughout, as the engine counts them.

// The file of one asset's card: the code without surrounding blanks, "/" and "\" replaced by "-",
// and ".html" ("12/3" → "12-3.html").
QString cardFileName(const QString &sosa);

// Writes the card of `sosa` to its own page (title: code, blank, name). No viewer is opened.
WriteResult writeAssetCard(Session &session, const QString &sosa);
// The card of the asset under the cursor: writes it and hands it to the desktop to open; then the
// asset list's restriction is removed and its cursor goes to the top. A page that cannot be
// written is shown as a message.
WriteResult printAssetCard(Session &session, const QString &sosa);

// "kartice.html": the card of every marked asset (dali) in the asset list's order and through its
// restriction; with korkarnstr on each card after the first begins on a new page, otherwise a
// line break, a rule and a line break separate them. No marked assets give an empty page.
WriteResult writeMarkedCards(Session &session);
WriteResult printMarkedCards(Session &session);

} // namespace osa::reg
