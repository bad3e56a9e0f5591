#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::reg {

// Inventory numbers (table `brojevi`): one row per numbered piece of an asset, "CODE/SERIAL", with
// the location where the piece stands (empty: not placed) and its disposal date. Every change is
// one transaction.

// The serial of a number of the asset `sosa`: the numeric value of the text after the asset's code
// and its "/" ("7/3/4" of the asset 7/3 → 4); for a number that does not begin so, of the text
// after its first "/", or of the whole text when it has none ("A/5" → 5, "99" → 99, "x" → 0).
qint64 serialOf(const QString &broj, const QString &sosa);

// The warning of a generation that finds more numbers than pieces: CODE + " ima " + E + " inventurni
// broj previše." (E = 1), " inventurna broja previše." (2–4) or " inventurnih brojeva previše.".
QString surplusWarning(const QString &sosa, qint64 surplus);

struct GenerationResult
{
    QStringList made;  // the numbers appended, in order
    int placed = 0;    // numbers that were given a location
    QString warning;   // the surplus warning, empty when there was none
};

// The generation for one asset, before its numbers are shown. A disposed number (`rashod` set) is
// no piece: it is not counted against the quantity nor as placed, yet it keeps its serial.
//  1. K = the asset's current quantity (`stanje`); only whole pieces get numbers.
//  2. Every row without location (of any asset) and every row without asset code goes.
//  3. K zero: the asset's rows in `tkokamo` and `brojevi` go, disposed ones too; nothing more.
//  4. Fewer numbers in use than pieces: CODE/(M + 1) … are appended, M the highest serial of the
//     asset, quantity 1, no location. More: the surplus warning is shown (title "OSA"); nothing goes.
//  5. Every location row of the asset with quantity Q and CL numbers in use there takes unplaced
//     numbers (by serial) until it has Q; a location with more numbers than Q keeps them.
//  6. The remaining numbers stay without location.
GenerationResult generateNumbers(Session &session, const QString &sosa);

// The parts of a generation, shared by the generation for one asset and the data tool for all.
// Each writes inside the caller's transaction.
//   wholePieces   whole pieces of a quantity (2,5 → 2; nothing below zero);
//   numberCount   the asset's live numbers in use (not disposed);
//   appendNumbers `count` numbers CODE/(M + 1) … after the asset's highest serial M (disposed
//                 numbers included), without location, with quantity 1 when `withQuantity` (else
//                 `kol` stays empty); returns them in order;
//   placeNumbers  every location row of the asset with quantity Q and CL numbers in use there takes
//                 unplaced numbers in use (by serial) until it has Q, setting their quantity to 1
//                 when `setQuantity`; returns how many were placed.
qint64 wholePieces(Decimal quantity);
qint64 numberCount(Session &session, const QString &sosa);
QStringList appendNumbers(Session &session, const QString &sosa, qint64 count, bool withQuantity);
int placeNumbers(Session &session, const QString &sosa, bool setQuantity);

// Opening `brojevi` for the asset: order `valbroj`, restricted to the asset's rows; an asset
// without numbers gets one row holding its code and quantity 1.
void prepareAssetNumbers(Session &session, const QString &sosa);

// Opening `brojevi1` for a location: order `valbroj`, restricted to the location's numbers that
// are not disposed; a location without any gets one row holding its code.
void prepareLocationNumbers(Session &session, const QString &sifratec);

// Closing either screen: the rows shown without an asset code go. Returns how many.
int deleteShownNumbersWithoutAsset(Session &session);

// "briši" of `brojevi`: after "Zaista želite poništiti NUMBER ?" the row loses its location (the
// number stays). True when it did.
bool releaseNumber(Session &session, qint64 recno);

// "briši" of `brojevi1`: after "Zaista želite maknuti NUMBER iz lokacije NAME?" the row loses its
// location. True when it did.
bool removeNumberFromLocation(Session &session, qint64 recno, const QString &sifratec);

// "izbor lokacije" of `brojevi`: picks a location (`trazi2uni`, list 1) and puts it into the row.
// True when one was chosen.
bool pickLocationForNumber(Session &session, qint64 recno);

// "dodaj" of `brojevi1`: the rows shown without number go; an inventory number is picked
// (`trazi2uni`, list 4) and a row with it and the location is appended. Returns that row, 0 when
// nothing was chosen.
qint64 addNumberAtLocation(Session &session, const QString &sifratec);

} // namespace osa::reg
