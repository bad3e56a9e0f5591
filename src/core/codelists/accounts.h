#pragma once

#include "common/prompter.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::codelists {

// The rules of the chart of accounts. Everything goes to the chart in use: the bookkeeping
// program's chart when it is attached, else the local `kpl`. Every change is one transaction.

// "OK" of the new-account dialog. An empty number does nothing. When an account's trimmed,
// upper-cased number equals the trimmed, upper-cased new number: "Račun već postoji." (title
// "računski plan") and nothing is added. Otherwise `okej` is set, the account is added with an
// empty counter-account and made current, and true tells the dialog to close.
bool addAccount(Session &session, const QString &number, const QString &name);

// Account `recno` typed in place from `oldNumber` to `newNumber` (the grid may already have written
// it). An empty new number is refused with "Prazna šifra." and the old one written back, since the
// next opening would delete an account without a number while assets still point at it. Nothing
// else follows a new number. True when the new number stays.
bool changeAccountNumber(Session &session, qint64 recno, const QString &oldNumber, const QString &newNumber);

// Deletes account `recno` after the confirmation "Zaista želite poništiti račun NUMBER ?": the
// first account with that number goes, and every asset booked on it loses `racun` and every asset
// whose value-adjustment account it is loses `racun1`, whatever filter `osa` carries.
bool deleteAccount(Session &session, qint64 recno);

// Rows (number padded to 10 characters immediately followed by the name, number), ordered by
// number, of the accounts whose trimmed, upper-cased number contains the trimmed, upper-cased
// `number` and whose trimmed, upper-cased name contains the trimmed, upper-cased `name`.
// An empty text imposes no condition; both empty give no rows.
PickList searchAccounts(Session &session, const QString &number, const QString &name);

// The search of the screen: searchAccounts, then the common ending (title "knjiženje", pick
// dialog "trazi2"). Returns the record made current, 0 when none was.
qint64 findAccount(Session &session, const QString &number, const QString &name);

} // namespace osa::codelists
