#pragma once

#include "documents/registerlines.h" // unknownAssetName, the name a line gets for a code of no asset

#include "common/decimal.h"
#include "documents/documentheader.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The rules of the disposal line screens over the open document (session.doc.open):
// `prometrashod` (by code) and `prometrashod1` (by inventory number). Every write is one
// transaction.

// The stock the disposal screens check against: the sum of kol over the asset's pr lines less that
// over all its ra lines (whatever `korrasjeot` says, no date limit), leaving out line `exceptLine`.
Decimal disposalStock(Session &session, const QString &sosa, qint64 exceptLine = 0);

// The message of a quantity above that stock: "Rashodovana količina je veća od stanja.", title
// "greška".
UserMessage disposalAboveStockMessage();

// Leaving "šifra osa" on line `line`: an empty code clears the name; the code of an asset gives
// the line the asset's name, racun and racun1 and, while the line has no quantity, the asset's
// whole stock; any other code gets the name "Šifra OSA ne postoji" and the quantity 0.
void disposalCodeLeft(Session &session, qint64 line);
// Leaving "količina": a quantity above the stock of the line's asset (without this line) shows
// the message and is cut to that stock. False when it was cut.
bool disposalQuantityLeft(Session &session, qint64 line);
// Every write of a line above (and of the lines by number below, and addDisposalLine) values the
// line in the same transaction (valueDisposalLine), so no figure waits for a printout; a line left
// without a quantity takes no value.

// A frozen line (oznaka, with values) keeps its values, so its asset and quantity cannot change:
// false, after "Stavka je zaključana (starija od 33 dana); njezina vrijednost se više ne mijenja."
// (title "rashod"); true for any other line.
bool disposalLineChangeAllowed(Session &session, qint64 line);
// After the dialog that edits line `line` with its asset (F9), given the line as it was before:
// a frozen line gets its quantity and date back, with the message above; any other line is
// checked and valued as when its quantity is left. False when the line was put back or cut.
bool disposalLineEdited(Session &session, qint64 line, const QVariantMap &before);

// "izbor" (F8): the pick `trazi2rashod` over the asset list of the register (arosa); the chosen
// asset's code, name and registered value go into the line's sosa, imeosa and iznos, and the line
// is completed as when its code is left. False when nothing was chosen.
bool pickDisposalAsset(Session &session, qint64 line);

// "briši" on prometrashod: after "Zaista želite poništiti stavku CODE ?" the line's quantity goes
// back to the asset's kol in osa and the line is deleted; when it was the last line shown, one
// empty line (8-character key, document code and date) takes its place. True when deleted.
bool deleteDisposalLine(Session &session, qint64 line);

// Leaving "inv.broj" on prometrashod1 with a number changed from `oldBroj`: the line gets the
// document code, a new 10-character key, the document date, the asset code (the number up to its
// first "/", empty without one) with the asset's name, accounts and funding source, kol 1 and the
// number's location in brojevi; a number found there gets the document date as its `rashod`. The
// number replaced is freed again (its rashod cleared) unless another disposal line still holds it.
// A number is on one disposal line at most: one already on another line ("Inventurni broj N je
// već na temeljnici rashoda broj B.") or already disposed of ("Inventurni broj N je već
// rashodovan DATE."), or any change of a frozen line, is refused with its message and nothing is
// written: false, and the caller puts the old number back.
bool disposalNumberChanged(Session &session, qint64 line, const QString &oldBroj);
// "dodaj": the pick of the inventory numbers with an asset and without rashod (number and asset
// name, by the numeric value of the number, with "PRONADI:"); the chosen number is appended as a
// line of the document as if typed. Returns the new line, 0 when nothing was chosen or the number
// was refused.
qint64 addDisposalNumber(Session &session);
// "briši" on prometrashod1: after "Zaista želite poništiti stavku NUMBER ?" the line is deleted
// and the number's rashod cleared. True when deleted.
bool deleteDisposalNumberLine(Session &session, qint64 line);

// One disposal line of `kol` of asset `sosa` on the disposal document `codedok` (by code), as the
// screen would make it with the stock check: refused, with nothing written, for a code of no
// asset ("Šifra OSA ne postoji"), a quantity not above zero, or one above the stock. Returns the
// line's recno, 0 when refused (`refusal` says why).
qint64 addDisposalLine(Session &session, const QString &codedok, const QString &sosa, Decimal kol,
                       UserMessage *refusal = nullptr);

} // namespace osa::documents
