#pragma once

#include "common/decimal.h"
#include "common/prompter.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::codelists {

// The rules of the depreciation groups (table `gra`). Every change is one transaction.

// The rule for a group's yearly rate: a negative rate is no rate. False, after "Stopa amortizacije
// ne može biti negativna." (title "grupe amortizacije"), when `rate` is below zero.
bool rateAccepted(Session &session, Decimal rate);

// "OK" of the new-group dialog. An empty code does nothing. When a group's trimmed code equals the
// trimmed new code: "Šifra već postoji." (title "grupe amortizacije") and nothing is added; a
// negative rate is refused (rateAccepted). Otherwise `okej` is set, the group is added and made
// current, and true tells the dialog to close.
bool addGroup(Session &session, const QString &code, const QString &name, Decimal rate);

// "OK" of the change dialog for the group whose code is `oldCode`, in this order: an empty new
// code → "Prazna šifra." (title "OSA"); a new code that another group has (trimmed) → "Šifra već
// postoji." (title "grupe amortizacije"); a negative rate is refused (rateAccepted); otherwise name
// and rate go into every group with the old
// code, and a changed code clears the filter of `osa` and goes to the group and to every asset of
// it. The group with the new code becomes current. Sets `okej`; true tells the dialog to close.
bool changeGroup(Session &session, const QString &oldCode, const QString &newCode, const QString &name,
                 Decimal rate);

// Deletes group `recno` after the confirmation "Zaista želite poništiti NAME ?", unless an asset
// not deleted has it (whatever filter `osa` carries): then "Grupu nije moguće pobrisati jer ima
// upisana OSA." (title "OSA") and the group stays.
bool deleteGroup(Session &session, qint64 recno);

// Rows (code + " " + name, code), ordered by code, of the groups whose trimmed code contains the
// trimmed `code` (case kept) and whose trimmed, upper-cased name contains the trimmed, upper-cased
// `name`. An empty text imposes no condition; both empty give no rows.
PickList searchGroups(Session &session, const QString &code, const QString &name);

// The search of the screen: searchGroups, then the common ending (title "gra", pick dialog
// "trazi2gra"). Returns the record made current, 0 when none was.
qint64 findGroup(Session &session, const QString &code, const QString &name);

} // namespace osa::codelists
