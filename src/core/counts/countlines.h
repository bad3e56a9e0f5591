#pragma once

#include "common/decimal.h"
#include "common/prompter.h"
#include "counts/countopening.h"
#include "documents/documentheader.h"
#include "store/filter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace osa {
class Session;
}

namespace osa::counts {

// The rules of the count screens `prometinv` (by code) and `prometinv1` (by inventory number) over
// the open document (session.doc.open) and the current location (session.counts.sifratec). Every
// write is one transaction and starts with Session::requireWriteAccess. The lines the screens show
// are the promet view set by showCountLines: the grid reads them through it.

// Whether the setting `korprikazisve` ("prikaži sve") is on.
bool showAllLines(const Session &session);
// Whether the lines are in asset-code order (`kororderinv` 1, the default) or in entry order (0).
bool orderedByCode(const Session &session);

// The lines shown: with "prikaži sve" on every line of the document, else the document's lines
// whose `printaj1` is set; in the order of the asset code (`kororderinv` 1) or of entry (0). Sets
// that filter and order on the promet view; the current line stays where it is still shown, else
// the first shown line becomes current (none: past the end).
void showCountLines(Session &session);
// The same condition as a filter of the promet view; no line at all while no document is open.
store::Filter shownLinesFilter(const Session &session);
// The same condition for set-wise statements on promet: ?1 the document code, ?2 "prikaži sve"
// (1: every line of the document).
QString shownLinesSql();
// True (1) for a row, named `alias` in the statement, whose `sifratec` is a location ticked in the
// location grid (`tecaj.printaj1`): the `printaj1` a count's line takes from its location.
QString atTickedLocationSql(Session &session, const QString &alias);
// The record numbers of the shown lines, in the order shown.
std::vector<qint64> shownLines(Session &session);

// The location grid: a tick (`printaj1` of tecaj) changed to `ticked` on location `tecajRecno`.
// The location becomes the current one, every line of the document at it gets the same
// `printaj1`, and the lines are shown again. False for a location that is missing.
bool setLocationTick(Session &session, qint64 tecajRecno, bool ticked);

// "prikaži sve" ticked or unticked: stores `korprikazisve` and saves the settings; on, every line
// of the document gets `printaj1`; off, `printaj1` is cleared on the document's lines and set
// again on those at a ticked location; then the lines are shown again.
void setShowAll(Session &session, bool on);

// "redoslijed po šifri" / "redoslijed po broju" (byCode) and "redoslijed unosa": stores 1 or 0 in
// `kororderinv`, saves the settings and shows the lines again in that order.
void setCountOrder(Session &session, bool byCode);

// "označi sve" / "odznači sve": `oznaka` set or cleared on every shown line. The number of lines.
int markShownLines(Session &session, bool ticked);

// "briši" of prometinv: asks "Zaista želite poništiti označene?" and on "Da" deletes the shown
// lines that are ticked. The number deleted; 0 when not confirmed or nothing was ticked.
int deleteTickedLines(Session &session);
// "briši" of prometinv1: asks "Zaista želite poništiti stavku <broj>?" and on "Da" deletes line
// `line`. True when deleted.
bool deleteNumberLine(Session &session, qint64 line);

// "preseli označene".
enum class MoveOutcome { NothingTicked, SameLocation, Moved, NoTarget };
struct MoveResult
{
    MoveOutcome outcome = MoveOutcome::NothingTicked;
    int moved = 0;
    documents::UserMessage message; // "nema označenih." / "ista lokacija." (title korime1); else empty
};
// Whether any line of the document at the current location is ticked: the screen opens the dialog
// `preseli1` only then.
bool anyTickedAtCurrent(Session &session);
// Moves every ticked line of the document at the current location to `target`: `sifratecol` gets
// its old location and `sifratec` the new one. NothingTicked ("nema označenih.") when none is
// ticked there, SameLocation ("ista lokacija.") for the current location itself, NoTarget (no
// message) for an empty target (the dialog closed). The current line stays current where it is
// still shown.
MoveResult moveTickedLines(Session &session, const QString &target);
// The pick `preseli1` of "preseli označene": "preseli označene u...", the locations as code and
// name, no cancel button, and a double click only highlights.
PickRequest moveTargetRequest(Session &session);
// The whole of "preseli označene" through the prompter: the check, the pick `preseli1` ("preseli
// označene u...", the locations as code and name, a double click only highlights) and the move;
// its message is shown.
MoveResult moveTickedLinesAsked(Session &session);

// "briši stanja po inventuri": the counted quantities set to 0 (by number also `jeinv` cleared)
// on every line of the document with "prikaži sve" on, else on the shown lines. The number of
// lines. clearCountsAsked asks "Zaista želite izbrisati stanja po inventuri?" first (-1 when not
// confirmed).
int clearCounts(Session &session);
int clearCountsAsked(Session &session);

// "dodaj osa" with the asset `sosa` chosen: a line with the asset, the current location, the
// document code, a new 8-character key, the document date and `printaj1`; it becomes current.
// The new line; 0 for an empty code.
qint64 addAssetLine(Session &session, const QString &sosa);
// "dodaj osa" with its pick `trazi2prometd` ("izbor", every asset as code and name, by code); 0
// when nothing was chosen.
qint64 pickAssetLine(Session &session);
// "dodaj" of prometinv1 with the number `broj` chosen: a line with the number, `sosa` the part of
// it before the first "/" (the whole number without one), `kol` 1, the current location, the
// document code, a new 10-character key, the document date and `printaj1`; it becomes current.
qint64 addNumberLine(Session &session, const QString &broj);
// "dodaj" with the inventory-number pick list (numbers with an asset and without a disposal date,
// by their numeric value, narrowed by "PRONADI:"); 0 when nothing was chosen.
qint64 pickNumberLine(Session &session);

// The asset code of an inventory number: the part before the first "/", the whole number without.
QString assetCodeOfNumber(const QString &broj);

// The values a row added at the end of the grid starts with (the grid's new record): the document
// code, a new 10-character key, the document date, `printaj1` (so that it stays shown) and, by code,
// the current location.
QVariantMap newLineValues(Session &session);

// Moving off line `line` to another row or column: an empty line key (10 characters), document
// code, document date and, by code, location (the current one) are filled; a line with a book
// quantity keeps its empty location (the stock that no location holds). True when anything was
// written.
bool completeCountLine(Session &session, qint64 line);

// The two write-backs.
enum class WriteBack {
    Counted, // "upiši na lokacije stanje po inventuri"
    Book,    // "upiši na lokacije stanje po bilanci"
};
// The question of the write-back: "upis stanja na lokacije prema inventuri?" or "… prema bilanci?".
QString writeBackQuestion(WriteBack which);

// A location assignment that differs from what the count by code copied when it was opened: the
// sum of `kol` of asset `sosa` at location `sifratec` then (the count's lines with a book quantity,
// deleted since or not, each at its location before any move: `sifratecol` where set) and now in
// tkokamo; 0 for none.
struct PlacementChange
{
    QString sosa;
    QString sifratec;
    Decimal atOpening;
    Decimal now;
};
// Every assignment changed since count `codedok` was opened, by asset code and location; none for a
// count by number.
std::vector<PlacementChange> placementsChangedSinceOpening(Session &session, const QString &codedok);
// One change as a line says it: "300 na lokaciji C: bilo 0, sada 2".
QString placementChangeText(const PlacementChange &change);
// The question with the changes since the opening in front, when there are any.
QString writeBackQuestion(Session &session, const QString &codedok, WriteBack which);

struct WriteBackResult
{
    qint64 inserted = 0;      // records inserted
    QStringList withoutAsset; // by number: the numbers left out because their asset code is no asset
    QStringList unknownCodes; // by code: the code of each line left out because it is no asset, in entry order
};
// Rebuilds the table from EVERY line of document `codedok`, shown or not, in one transaction
// (killed half-way, the table is as before); what the count never saw (no line of it, live or
// deleted, names it) stays:
//  by code: the location assignments of the assets the count saw are deleted (the others, placed
//  after the count was opened, stay) and one is inserted for each line whose counted (Counted) or
//  book (Book) quantity is not zero, with the line's asset code, location and that quantity; a
//  line whose code is no asset is left out and its code listed in `unknownCodes`;
//  by number: the inventory numbers the count saw that have no disposal date are deleted
//  (disposed numbers stay, so that disposals keep their numbers, and so do numbers made after the
//  count was opened) and one is inserted for each line that is counted (`jeinv`, or a count in
//  `kolinv` from its asset code; Counted) or on the books (`je`, Book), with the number, its asset
//  code, the line's location and quantity 1; a number whose asset code is no asset is left out and
//  listed in `withoutAsset`.
// Inventory lines and assets are not changed.
WriteBackResult writeBack(Session &session, const QString &codedok, WriteBack which);
// What the screen says after a write-back that left lines or numbers out, how many and which (title
// "inventura"); empty when none.
documents::UserMessage writeBackMessage(const WriteBackResult &result);
// The buttons: asks writeBackQuestion (with the changes since the opening) through `stopu`; on "Da"
// writes back the open document, says writeBackMessage and shows the lines again. The records
// inserted; -1 when not confirmed.
qint64 writeBackAsked(Session &session, WriteBack which);

} // namespace osa::counts
