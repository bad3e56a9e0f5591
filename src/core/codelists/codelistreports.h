#pragma once

#include "common/decimal.h"
#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::codelists {

// The three code-list reports. Each scans its table in key order (through any filter the table
// carries), writes its page into the working folder and leaves the table on its first record.
// The write… functions open no viewer (the command line and tests use them); the print…
// functions then open the page with the family's viewer, or show why it could not be written.

// "lokacije.html": Po., šifra, naziv, zadužen-a; plain body cells. Same title in the books mode.
WriteResult writeLocationList(Session &session);
WriteResult printLocationList(Session &session); // viewer korpr_tecaj

// "racunski plan.html" (page title "knjizenje", title line "računski plan"): Po., konto, naziv,
// protukonto; body cells on "#ffffff".
WriteResult writeChartList(Session &session);
WriteResult printChartList(Session &session); // viewer korpr_kpl

// "grupe.html": Po., šifra, naziv, stopa (right-aligned, three decimals, decimal comma); body
// cells on "#ffffff".
WriteResult writeGroupList(Session &session);
WriteResult printGroupList(Session &session); // viewer korpr_gra

// The rate as the group list shows it: "12,500".
QString rateText(Decimal rate);

} // namespace osa::codelists
