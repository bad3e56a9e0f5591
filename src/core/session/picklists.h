#pragma once

#include "common/decimal.h"
#include "common/prompter.h"

#include <QDate>

namespace osa {
class Session;
}

namespace osa::store {

class Store;

// The shared pick lists the main menu and the opening build, and the small table preparations
// that go with them. Lists are built set-wise: they skip deleted records and ignore the filters
// screens left on the views. Texts are padded to the field widths so the columns line up.

// The text of a group row: the code padded to its width, a blank, the first 40 characters of the
// name padded to 40, and the rate with one decimal (decimal comma) right-aligned in 8 characters.
QString groupRowText(const QString &sgra, const QString &imegra, Decimal stopagra);

// Groups: one row per distinct (text, code), ordered by the text.
PickList groupRows(Store &store);
// groupRows of the session's tables. Sets and returns s.argra.
const PickList &buildArgra(Session &s);

// The row arkpl holds when no account qualifies: the pick lists' no-match row (noMatchRow()).
PickRow noAccountsRow();
// Accounts of the chart in use whose trimmed number is longer than 4 characters: distinct rows
// (number padded to 10, a blank, the name; key the number) ordered by the number; the single
// noAccountsRow() when none qualifies. Sets and returns s.arkpl. (The asset screen's list.)
const PickList &buildArkpl(Session &s);
// The same rows for the document register, taken from the bookkeeping chart when it is in use,
// else from the chart in the folder "../trv08" beside the working folder (read on its own
// read-only connection), else from the local chart. Sets and returns s.arkpl.
const PickList &buildArkplForDocuments(Session &s);
// The database file of "../trv08" beside the working folder when it holds a usable chart.
QString siblingChartDatabase(const QString &workingFolder);

// Locations: distinct rows (code padded to 6, a blank, the name; key the code) ordered by the
// text; one row with empty text and key when there is no location. Sets and returns s.artec.
const PickList &buildArtec(Session &s);

// Assets: rows (code, a blank, the name; key the code; extra columns the name and `iznos` as
// plain decimal text, "123.45000") ordered by code. Sets and returns s.arosa.
const PickList &buildArosa(Session &s);

// Copies each asset's ordinal `erbe` into all its tkokamo rows (0 when the asset is missing), in
// one transaction. Returns the number of rows written: those that did not hold it already.
int copyErbeToTkokamo(Session &s);

// The latest and the earliest `datum` of all document lines not deleted (filters ignored). An
// empty date counts as earlier than every date, so one undated line makes the earliest empty.
// Null when there are no lines.
QDate latestLineDate(Session &s);
QDate earliestLineDate(Session &s);

} // namespace osa::store
