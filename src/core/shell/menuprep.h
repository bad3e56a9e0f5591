#pragma once

#include <QString>

namespace osa {
class Session;
}

namespace osa::shell {

// What each button of the main menu prepares before it opens its screen: the shared pick lists,
// the report dates and the tables' views. Each is one plain function so the rule is the same for
// the window and for tests.

// "lokacije" / "računski plan" / "grupe amortizacije": that table selected, on its first record.
void prepareLocations(Session &s);
void prepareAccounts(Session &s);
void prepareGroups(Session &s);

// "osnovna sredstva" / "knjige": arkpl rebuilt for the asset screen (the single row "nema
// pronađenih." when no account qualifies), argra rebuilt; promet without filter and datdo the
// latest line date; osa without filter on its first record; the two search texts cleared.
void prepareAssets(Session &s);

// "temeljnice": arkpl from the chart the document register uses, artec, argra and arosa rebuilt;
// tem in order brojtemd (newest first) on its first record. The pick lists read the whole register
// and touch no view, so the window builds them as a job: buildDocumentPickLists(), then
// placeDocumentRegister() on the interface thread.
void prepareDocuments(Session &s);
void buildDocumentPickLists(Session &s);
void placeDocumentRegister(Session &s);

// "promet" and the three balances: datod and datdo the earliest and the latest line date.
void prepareReportPeriod(Session &s);

// "inventurne liste po lokacijama": datdo the latest line date, then the ordinals copied as below.
void prepareInventoryLists(Session &s);
// The other two inventory lists: each asset's ordinal copied into all its location rows.
void prepareInventoryCopies(Session &s);

// The F11 message outside the grid screens: the selected table's name followed by its current
// record number right-aligned in 10 characters ("tecaj         3").
QString currentRecordText(Session &s);

} // namespace osa::shell
