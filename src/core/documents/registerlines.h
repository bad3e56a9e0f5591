#pragma once

#include "session/opendocument.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// A line of the open document that the user moved off: it gets the document code if it has none,
// a new line key if it has none and the date for new lines if its date is empty. Inside the
// caller's transaction; false when the record is missing.
bool completeLine(Session &session, const OpenDocument &doc, qint64 prometRecno);

// The one sweep of a document's lines without an asset: deletes (marks deleted) the lines of
// `codedok` whose trimmed asset code is empty, inside the caller's transaction; the count.
int deleteLinesWithoutAsset(Session &session, const QString &codedok);

// The name a line gets for a code of no asset.
QString unknownAssetName(); // "Šifra OSA ne postoji"

// A code typed by hand into a line of a depreciation document (screen `promet`), written to the
// line with what follows from it. Empty: the name is cleared. A code of no asset: the name
// "Šifra OSA ne postoji" and kol 0. An asset: its name, acquisition account and counter-account;
// iznos the unit price of its first acquisition line (entry order; 0 without one) plus the amounts
// of all its value corrections; kol acquired less every disposal line, without a date limit;
// stopagra the rate of its group and, for a rate that is not zero, duguje = iznos × rate / 100
// rounded to two decimals. No first-year, part-year or cap rule applies. Inside the caller's
// transaction.
void enterDepreciationLineCode(Session &session, qint64 prometRecno, const QString &sosa);

} // namespace osa::documents
