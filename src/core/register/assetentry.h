#pragma once

#include "common/decimal.h"
#include "session/registervalues.h"

#include <QSet>
#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The rules of the asset dialogs `noviosa` ("nova stavka primke"), `editosa` and `editosa1`
// ("izmjena osnovnog sredstva"). Each "OK" writes in one transaction.

// A proposed code from its number: with `korsosa6` (default on) right-aligned in six places with
// every blank made "0" (42 → "000042"), without it the plain digits.
QString formatCode(const Session &session, qint64 number);
// "+" and the callers' proposal: the highest numeric value among the asset codes, plus one.
// "-": the lowest numeric value, minus one. Deleted assets count too: they can be restored, and a
// proposal must not hand out their codes again.
QString nextFreeCode(Session &session);
QString previousCode(Session &session);

// The coupling of a per-piece amount and its total on the screen (price and written-off alike).
// Leaving the per-piece value: the total, 0 for quantity 0; else per-piece × quantity rounded to
// two decimals unless the typed total is within 0,10 of that (an empty total is replaced).
Decimal totalAfterPerPiece(Decimal kol, Decimal perPiece, Decimal total);
// Leaving the total: the per-piece value, 0 for quantity 0; else total ÷ quantity unless the
// per-piece value is within 0,10 of that (an empty one is replaced).
Decimal perPieceAfterTotal(Decimal kol, Decimal perPiece, Decimal total);

// Leaving the code field of noviosa: the asset not deleted that "OK" would update (assetWithCode)
// gives the entry every field of its record: name, group, account, funding source and note (none
// of them counts as cleared). False (entry unchanged) when there is none.
bool fillFromExistingAsset(Session &session, AssetEntry &entry);

// The validation of the group, account and funding-source fields: whether a group (`gra`) or an
// account of the chart in use (`kpl`) not deleted has exactly this code, trailing blanks ignored.
bool groupExists(Session &session, const QString &sgra);
bool accountExists(Session &session, const QString &racun);

// What the acquisition document screen prepares before it opens a dialog (into session.reg.entry):
// noviosa for a new line of `codedok`: the next free code, empty name, zero amounts and quantity,
// the group as it is; datum, datumu and izvor from the line `currentLine` (0: none); account and
// note as last entered.
void prepareNewLine(Session &session, const QString &codedok, qint64 currentLine);
// noviosa as a copy of line `line`: its fields, then the next free code.
void prepareLineCopy(Session &session, qint64 line);
// editosa for line `line`: its key, code, quantity, amounts and dates; name, group, account, note
// and funding source from its asset. False when the line does not exist.
bool prepareLineEdit(Session &session, qint64 line);

// The first asset not deleted, in entry order, whose trimmed code is `code` trimmed (0: none).
qint64 assetWithCode(Session &session, const QString &code, qint64 except = 0);
// The trimmed codes of the assets not deleted, read in one pass (for work that asks assetWithCode
// for every record of a file).
QSet<QString> liveAssetCodes(Session &session);
// The erbe a new asset gets: one above the highest of all assets.
qint64 nextErbe(Session &session);
// Appends the asset the entry names: erbe `erbe`, or nextErbe when 0, the code, name, group, note,
// account and funding source. Inside the caller's transaction; returns its recno.
qint64 appendAsset(Session &session, const AssetEntry &entry, qint64 erbe = 0);

// "OK" on noviosa: "Prazna šifra." (stop icon, empty title) for an empty code. Otherwise the line
// is added to the document entry.codedok with a fresh codepro, and the asset not deleted whose
// trimmed code equals the trimmed entry code takes the name, group, note, account and funding
// source, except that an empty one not in entry.cleared keeps the asset's value (and the line
// carries what the asset then has); without one a new asset is appended (erbe one above the
// highest of all assets). The note is remembered. Returns the recno of the asset, 0 when nothing
// was saved.
qint64 saveNewLine(Session &session, const AssetEntry &entry);

// "OK" on editosa: the line entry.codepro takes name, quantity, amounts, dates, account and
// funding source; the asset with its code takes name, group, note, account and funding source.
// The note is remembered. False when the line does not exist (nothing is written).
bool saveLineEdit(Session &session, const AssetEntry &entry);

// "OK" on editosa1 for asset `recno`. An empty new code: "Prazna šifra.". A new code that another
// asset not deleted has: "Šifra već postoji." naming that asset. Neither writes anything. Otherwise
// the asset takes name, group, note, account and funding source, and a changed code replaces the
// old one in every record not deleted of osa, tkokamo, promet and brojevi, whatever filters their
// views carry (the texts of inventory numbers stay as they were). The osa view then stands on the
// asset. Returns true when saved.
bool saveAssetEdit(Session &session, qint64 recno, const AssetEntry &entry);

// The values editosa1 starts from: the asset `recno` (both codes its code). False when there is
// no such asset.
bool loadAssetEntry(Session &session, qint64 recno, AssetEntry &entry);

} // namespace osa::reg
