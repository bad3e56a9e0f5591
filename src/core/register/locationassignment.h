#pragma once

#include "common/decimal.h"

#include <QString>
#include <optional>

namespace osa {
class Session;
}

namespace osa::reg {

// Where the pieces of an asset stand (table `tkokamo`, one row per asset and location) and the two
// screens that keep it: `tkokamo`, the assets at one location, and `tkokamo1`, the locations of
// one asset. The rules work on the shared view of `tkokamo` as the screens leave it; every change
// is one transaction. Releasing a place also releases the asset's inventory numbers there.

// Opening `tkokamo` for a location: clears the mark of every row of the table, orders it by asset
// code, restricts it to the location's rows and marks them all; a location without rows gets one
// marked row holding only its code.
void prepareLocationRows(Session &session, const QString &sifratec);

// Opening `tkokamo1` for an asset: orders the table by location code, restricts it to the asset's
// rows and adds a row holding only the asset's code when it has none.
void prepareAssetRows(Session &session, const QString &sosa);

// Closing either screen: every row of the table without an asset code goes. Returns how many.
int deleteRowsWithoutAsset(Session &session);

// A code typed into a `tkokamo` cell (`sosa` or `sifratec`): an empty code never reaches the
// table. Says so (title "OSA") and returns false; true for any other text.
bool acceptTypedCode(Session &session, const QString &field, const QString &code);

// "dodaj" of `tkokamo`: picks an asset (`trazi2uni`, list 2) and appends a marked row with it,
// the location and quantity 0, whether or not the asset is already there. The view is restricted
// to the location again and stands on the new row (on its first row when nothing was chosen).
// Returns the new row, 0 when nothing was chosen.
qint64 addAssetAtLocation(Session &session, const QString &sifratec);

// "briši" of `tkokamo`: after "Zaista želite poništiti CODE NAME ?" (`kojiosa`) deletes the row
// and releases up to its quantity of the asset's inventory numbers at that location
// (releaseNumbers). Returns true when the row went.
bool removeAssetFromLocation(Session &session, qint64 recno);

// Releases up to `quantity` pieces of the asset's numbers at the location, in the numbers' order
// (`valbroj`): a number row whose quantity is not above what is left loses its location; one whose
// quantity is above keeps its number and location with its quantity reduced by what is left, and a
// row of that remaining quantity without number and without location is appended. Writes inside
// the caller's transaction.
void releaseNumbers(Session &session, const QString &sosa, const QString &sifratec, Decimal quantity);

// The quantity the per-asset "dodaj" puts into the row of the chosen location: `given` when the
// caller handed one (the quantity of a new acquisition line); otherwise what is still unplaced,
// `compareWith` less the quantity at every other location shown, and 0 when nothing is.
Decimal proposedQuantity(Session &session, const QString &sosa, const QString &sifratec, Decimal compareWith,
                         std::optional<Decimal> given);

// "dodaj" of `tkokamo1`: picks a location (`trazi2uni`, list 1); the asset's row there takes the
// quantity of proposedQuantity(), or a new row is added with it. The asset's rows without location
// go, the view is restricted to the asset again and stands on the chosen location's row.
// Returns that row, 0 when nothing was chosen.
qint64 addLocationForAsset(Session &session, const QString &sosa, Decimal compareWith, std::optional<Decimal> given);

// "briši" of `tkokamo1`: after "Zaista želite poništiti NAME ?" (`kojitec`) deletes every row of
// the asset at the row's location and takes that location from every inventory number of the
// asset there. The view goes back to the row before, or gets a row holding only the asset's code
// when none is left. Returns true when rows went.
bool removeLocationOfAsset(Session &session, qint64 recno, const QString &sosa);

// `kojibrojevi`: the numbers (`broj`, trimmed) of every row of `brojevi` with the asset and the
// location, in the current order of the `brojevi` view, joined by ", " and cut to 250 characters.
// A disposed number (`rashod` set) is no piece there and is left out. Reads the whole table
// whatever its filter; no view moves.
QString kojibrojevi(Session &session, const QString &sosa, const QString &sifratec);

// The sum of `kol` over the rows the `tkokamo` view shows.
Decimal placedQuantity(Session &session);

// The status line of `tkokamo1`: what is placed against the quantity to compare with.
struct PlacementStatus
{
    enum class Look { Even, Short, Over }; // plain on orange, plain on green, bold on red
    Look look = Look::Even;
    QString text;
    bool operator==(const PlacementStatus &) const = default;
};
PlacementStatus placementStatus(Decimal placed, Decimal compareWith);

} // namespace osa::reg
