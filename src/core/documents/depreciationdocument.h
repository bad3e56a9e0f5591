#pragma once

#include "documents/depreciationrun.h"
#include "documents/documentheader.h"

#include <QDate>
#include <QString>
#include <optional>

namespace osa {
class Session;
}

namespace osa::documents {

// The fields of the dialog that creates a depreciation document (`novitem`, "nova temeljnica").
struct DepreciationFields
{
    qint64 broj = 0;  // document number; 0 while the field is empty
    bool proposeNumber = false; // take the next free number at the insert instead of broj
    QDate datum;      // document date
    int godina = 0;   // year of depreciation; 0 while the field is empty
    QString opis;     // description
    QString codedok;  // the code made when the dialog opened; a new one is made when empty
    bool again = false; // the user asked for another depreciation of a year that has one already
};

// A depreciation document already made for a year.
struct ExistingDepreciation
{
    qint64 broj = 0;
    QDate datum;
};

// The depreciation document of `year` made last (entry order), among documents not deleted; none
// when the year has none.
std::optional<ExistingDepreciation> depreciationOfYear(Session &session, int year);

// "Za godinu 2026 već postoji temeljnica amortizacije broj 3 od 31/12/2026.": the window adds its
// question, the command line the option that answers it.
QString depreciationExistsText(int year, const ExistingDepreciation &existing);

UserMessage yearOutOfRangeMessage();   // "Neispravna godina", title "OSA"

// Years a depreciation document may carry.
bool isDepreciationYear(int year);

// A new code of a depreciation document: the eight-character stamp and "am".
QString newDepreciationCode(Session &session);

// What the dialog shows when it opens, for the session's today: the next free number (the highest
// among documents not deleted, plus one; empty past MaxDocumentNumber); from January to March 31 December of the previous year
// and the previous year, from April on today and this year; "amortizacija " and the year; a new code.
DepreciationFields proposeDepreciationDocument(Session &session);

// Leaving the date field: a year outside 2000–2049 gives the message and resets the date to
// `today`; otherwise an empty year becomes the date's year and an empty description
// "amortizacija " and the year of depreciation.
UserMessage leaveDepreciationDate(DepreciationFields &fields, const QDate &today);
// Leaving the year field: outside 2000–2049 gives the message and resets the year to today's;
// otherwise an empty description becomes "amortizacija " and the year.
UserMessage leaveDepreciationYear(DepreciationFields &fields, const QDate &today);

struct DepreciationCreation
{
    bool created = false;
    UserMessage message; // why the document was refused; empty when created or when OK did nothing
    // Set when refused because the year has a depreciation document and `again` was not given.
    std::optional<ExistingDepreciation> existing;
    qint64 broj = 0;
    QString codedok;
    DepreciationRunResult run;
};

// The dialog's "OK": with an empty number (unless proposeNumber) or year nothing happens; a year
// (of the depreciation or of the date) outside 2000–2049 is refused with its message. Otherwise,
// in one immediate write transaction: a year that has a depreciation document already is refused
// with `existing` set unless `again` (a second run would write the year off twice); the number is checked or proposed and the header inserted
// (insertDocumentHeader: a number taken, too long or none left is refused with its message) and
// the depreciation run writes its lines: the document exists with all its lines or not at all (a
// database failure propagates as StoreError after the rollback), and two writers never both get
// one number. Sets session.datdo to the document date.
DepreciationCreation createDepreciationDocument(Session &session, const DepreciationFields &fields);

} // namespace osa::documents
