#pragma once

#include "documents/depreciationrun.h"

#include <QDate>
#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The fields of the dialog that creates a depreciation document (`novitem`, "nova temeljnica").
struct DepreciationFields
{
    qint64 broj = 0;  // document number; 0 while the field is empty
    QDate datum;      // document date
    int godina = 0;   // year of depreciation; 0 while the field is empty
    QString opis;     // description
    QString codedok;  // the code made when the dialog opened; a new one is made when empty
};

// A message for the user: its window title and text.
struct UserMessage
{
    QString title;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};

UserMessage yearOutOfRangeMessage();   // "Neispravna godina", title "OSA"
UserMessage numberTakenMessage();      // "Broj već postoji.", title "temeljnice"

// Years a depreciation document may carry.
bool isDepreciationYear(int year);

// A new code of a depreciation document: the eight-character stamp and "am".
QString newDepreciationCode(Session &session);

// What the dialog shows when it opens, for the session's today: the next free number (the highest
// among documents not deleted, plus one); from January to March 31 December of the previous year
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
    qint64 broj = 0;
    QString codedok;
    DepreciationRunResult run;
};

// The dialog's "OK": with an empty number or year nothing happens; a number taken by a document
// not deleted, or a year (of the depreciation or of the date) outside 2000–2049, is refused with
// its message. Otherwise the document is inserted and the depreciation run writes its lines, both
// in one transaction: the document exists with all its lines or not at all (a database failure
// propagates as StoreError after the rollback). Sets session.datdo to the document date.
DepreciationCreation createDepreciationDocument(Session &session, const DepreciationFields &fields);

} // namespace osa::documents
