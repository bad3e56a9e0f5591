#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace osa {
class Session;
}

namespace osa::documents {

// The rules of the line screens over the open document (session.doc.open): the acquisition screen
// `prometprimka`, and what the disposal and value-correction screens share with it. Every write is
// one transaction.

// The length of the line keys a screen hands out: name8() or name10().
enum class LineKey { Eight, Ten };

// A date a document line may carry: empty, or a year from 1900 to 2100.
bool isSaneDate(const QDate &date);
// The message that refuses a date outside that range.
QString insaneDateMessage(const QDate &date);

// The promet view over the open document's lines, in `order` ("sosa" or entry order when empty);
// the first line becomes current.
void showDocumentLines(Session &session, const QString &order);
// What a line screen does on closing: the document's lines without an asset code are deleted (not
// in a folder that cannot be written) and the view of promet is removed.
void releaseDocumentLines(Session &session);

// The move rule of the line screens: line `recno` gets, where empty, the open document's code, a
// new line key and the date for new lines. True when anything was written.
bool completeLine(Session &session, qint64 recno, LineKey key);
// Entering the code cell of a line with a date makes that date the date for new lines.
void enterCodeCell(Session &session, qint64 recno);

// "briši" of a line: asks "Zaista želite poništiti stavku <what> ?" (stopu) and on "Da" runs
// `before` (add-backs inside the same transaction) and deletes the line. True when deleted.
bool deleteLine(Session &session, qint64 recno, const QString &what,
                const std::function<void(const QVariantMap &line)> &before = {});

// The net value of an acquisition line, kol × (iznos − duguje) rounded to two decimals (the
// "iznos" column), and the net total of document `codedok`: each product at five decimals, the
// sum rounded to two.
Decimal acquisitionLineAmount(Decimal kol, Decimal iznos, Decimal duguje);
Decimal acquisitionNetTotal(Session &session, const QString &codedok);

// What a line takes from its asset when it is written, so that every recapitulation by account
// and by funding source finds it where the balances put the asset: imeosa, racun, racun1 and izvor
// as the first asset not deleted with that code holds them; empty when there is no such asset.
QVariantMap assetLineFields(Session &session, const QString &sosa);

// The position of the promet view: the first or the last line ("vrh", "dno").
void firstLine(Session &session);
void lastLine(Session &session);

} // namespace osa::documents
