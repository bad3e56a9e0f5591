#pragma once

#include "documents/documentheader.h"
#include "session/opendocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace osa {
class Session;
}

namespace osa::documents {

// The kinds of document the register creates, one per "nova:" button.
enum class NewKind {
    Depreciation,     // "amortizacija": am
    Disposal,         // "rashod po šiframa": ra
    DisposalByNumber, // "rashod po inv.brojevima": *ra
    Acquisition,      // "primka": pr
    Count,            // "inventura po šiframa": in
    CountByNumber,    // "inventura po inv.brojevima": *in
    ValueCorrection,  // "promjena vrijednosti": io
};

// The caption of the kind's "nova:" button, which also names the kind in listings.
QString newKindCaption(NewKind kind);

// A new document code of the kind: the eight-character stamp and the two letters, or for the
// variants by inventory number the seven-character stamp, "*" and the two letters.
QString newDocumentCode(Session &session, NewKind kind);

// The fields of the dialogs "nova temeljnica rashoda", "nova primka" and "nova inventura".
struct NewDocumentFields
{
    qint64 broj = 0;            // 0 while the field is empty
    bool proposeNumber = false; // take the next free number at the insert instead of broj
    QDate datum;
    QString opis;
    QString codedok;            // made when the dialog opened; a new one is made when empty
};

// What such a dialog shows when it opens: the next free number (0 past MaxDocumentNumber), today,
// the kind's word, a blank and today as day/month/year, and a new code.
NewDocumentFields proposeDocument(Session &session, NewKind kind);
// The description proposed for a document of `kind` dated `date`: the kind's word, a blank and the
// date as day/month/year.
QString proposedDescription(NewKind kind, const QDate &date);
// Gives the document the date `date`. A description still as proposed for the date it had follows
// the new date; one the user wrote stays as it is.
void redateDocument(NewDocumentFields &fields, NewKind kind, const QDate &date);

// A date a document may carry: from 1900 to 2100.
bool isDocumentDate(const QDate &date);
UserMessage dateOutOfRangeMessage();

struct DocumentCreation
{
    bool created = false;
    UserMessage message; // why nothing was inserted; empty when created or when "OK" did nothing
    qint64 broj = 0;
    QString codedok;
};

// The dialog's "OK" for every kind but the depreciation (createDepreciationDocument): an empty
// number does nothing; a date outside isDocumentDate is refused; otherwise the header is inserted
// through insertDocumentHeader in one immediate write transaction ("Broj već postoji." when the
// number is taken, with nothing written).
DocumentCreation createDocument(Session &session, NewKind kind, const NewDocumentFields &fields);

// The line screen a document opens on.
enum class LineScreen {
    Acquisition,      // prometprimka
    Disposal,         // prometrashod
    DisposalByNumber, // prometrashod1
    Depreciation,     // promet
    Count,            // prometinv
    CountByNumber,    // prometinv1
    ValueCorrection,  // prometio
    None,             // a code of no known kind
};

LineScreen lineScreenOf(const OpenDocument &doc);

// A disposal document dated more than this many days before today has its valuation frozen when
// it is opened.
inline constexpr int DisposalFreezeDays = 33;

// The opening step of the document `temRecno` ("otvori", and a new document after its dialog), in
// one write transaction: lines without an asset code are deleted (a document without a code has
// no kind and nothing to open: LineScreen::None); on a disposal older than DisposalFreezeDays every line gets `oznaka`, and
// a disposal left without lines gets one empty line (new key, the code, the document date); on a
// depreciation every line with an empty `racun1` gets the counter-account of its `racun`; on a
// count the first ticked location (else the first) in code order becomes the current one of
// `tecaj` (none: past the end) and the count's current location (counts::startCount).
// In a folder that cannot be written (a read-only store) nothing of this is written: the document
// opens as it stands, a count on that location.
// Fills session.doc.open (line date = document date) and returns it; none for a record that is
// missing or deleted.
std::optional<OpenDocument> openDocument(Session &session, qint64 temRecno);

// "briši" / F7: asks "Zaista želite poništiti temeljnicu <broj> ?" and on "Da" deletes the document
// `temRecno` only, with the lines of its code, in one transaction; another document that shares
// its number stays. For a disposal the `kol` of each line goes back into the asset's `kol` in osa,
// and for a disposal by inventory number the disposal date (`rashod`) of each of its numbers in
// brojevi is cleared. False when not confirmed or the record is missing.
bool deleteDocument(Session &session, qint64 temRecno);

// A document as it is named where a number does not say which one is meant.
struct NumberedDocument
{
    qint64 recno = 0;
    QString kind; // the caption of the register's button that makes such a document
    QDate datumtem;
    QString imetem;
};

struct DeletionByNumber
{
    QList<NumberedDocument> found; // every document not deleted with the number, in entry order
    bool deleted = false;          // true only when exactly one was found, and it was deleted
};

// Deletes the document with the number as deleteDocument does, without the question (osa-cli):
// only when the number names one document; when older data holds several with one number, none
// is deleted and all are listed.
DeletionByNumber deleteDocumentNumbered(Session &session, qint64 brojtem);

// A number typed over a document's number in the register (the cell's write, inside its
// transaction): refused with "Broj već postoji." when another document that is not deleted has it.
UserMessage checkNumberInPlace(Session &session, qint64 temRecno, qint64 brojtem);

// The date of a document changed in place: the new date goes into `datum` of every line of the
// document, whatever its kind, and a disposal's lines that are not frozen are valued again on it.
// Inside the caller's transaction (the grid's write).
void rewriteLineDates(Session &session, const QString &codedok, const QDate &datum);

// The number of lines of a document (`temstavki`).
qint64 temstavki(Session &session, const QString &codedok);

} // namespace osa::documents
