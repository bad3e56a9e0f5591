#pragma once

#include "common/decimal.h"
#include "common/writeresult.h"

#include <QList>
#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The depreciation of one counter-account on a document.
struct AccountTotal
{
    QString racun1; // empty for the lines without a counter-account
    Decimal amount; // Σ kol × duguje, each product rounded to two decimals
};

// `zbrojporacunima`: one row per distinct `racun1` of the document's lines, in ascending order of
// the account (the empty one first), each line's product rounded to two decimals before it is
// summed (exactly, from the stored quantity and amount).
QList<AccountTotal> totalsByAccount(Session &session, const QString &codedok);

// A row of the dialog "zbroj po računima": the account and the amount as a number of twelve
// characters with two decimals.
QString accountTotalRow(const AccountTotal &total);

// The page "analitika.html": the document's description as its heading; per account the running
// number, the account, the account with its name and the amount; "UKUPNO" and the total. The
// table style is `korcrte`.
WriteResult writeAccountTotals(Session &session, const QString &codedok, const QString &description);
// The same, then the page opened with the program the desktop associates with pages; a failed
// write is shown.
WriteResult printAccountTotals(Session &session, const QString &codedok, const QString &description);

} // namespace osa::documents
