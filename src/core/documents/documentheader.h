#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace osa {
class Session;
}

namespace osa::documents {

// A message for the user: its window title and text.
struct UserMessage
{
    QString title;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};

// The highest document number: `brojtem` holds ten digits.
inline constexpr qint64 MaxDocumentNumber = 9999999999LL;

UserMessage numberTakenMessage();    // "Broj već postoji.", title "temeljnice"
UserMessage numbersUsedUpMessage();  // every number up to MaxDocumentNumber is behind the highest one
UserMessage numberTooLargeMessage(); // a number of more than ten digits
UserMessage codeTakenMessage();      // the code of a new document is used already

// Whether a document that is not deleted, other than the record `exceptRecno`, has the number.
bool numberTaken(Session &session, qint64 broj, qint64 exceptRecno = 0);

// The next free document number: the highest among documents not deleted, plus one; 0 when the
// highest is already MaxDocumentNumber (the register says so instead of proposing more).
qint64 nextDocumentNumber(Session &session);

// The header of a new document (`tem`). brojtem 0: the next free number, taken at the insert.
struct DocumentHeader
{
    qint64 brojtem = 0;
    QString codedok;
    QDate datumtem;
    QString imetem;
    int godamo = 0;
    // Makes another code of the same kind; called while `codedok` is already used by a header or a
    // line (another writer made the same stamp). Without it such a code is refused.
    std::function<QString()> freshCode;
};

struct InsertedHeader
{
    qint64 brojtem = 0;  // the number the document got; 0 when refused
    QString codedok;     // the code it got
    UserMessage refusal; // why nothing was inserted
    bool inserted() const { return brojtem != 0; }
};

// The one way a document of any kind gets its number: proposes (brojtem 0) or checks the number
// against the documents not deleted and inserts the header, all inside the caller's write
// transaction, which is an immediate one (store::Transaction), so that no other writer can take
// the number between the check and the insert; the caller writes the document's lines in the same
// transaction. Refuses a number taken, one of more than ten digits, and a proposal past
// MaxDocumentNumber, with nothing written. The code is made unique the same way (freshCode).
// Throws StoreError outside a transaction.
InsertedHeader insertDocumentHeader(Session &session, const DocumentHeader &header);

} // namespace osa::documents
