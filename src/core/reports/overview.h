#pragma once

#include "common/writeresult.h"

#include <QDate>
#include <QString>

namespace osa {
class Session;
}

namespace osa::reports {

// Why the period from `datod` to `datdo` cannot be printed (its start after its end); empty when it
// can. An empty date is earlier than every other date, as everywhere.
QString periodError(const QDate &datod, const QDate &datdo);

// The transaction overview "promet.html" of the period session.datod – session.datdo, both
// included: every acquisition, disposal, depreciation and value-correction line of the period by
// date, with what it adds to (+) or takes from (−) quantities and values, the four totals, and
// the summaries by acquisition account, by counter-account of the asset, by funding source and by
// document and date. One pass over the period's lines; inventory lines appear nowhere.
//
// What a line adds: gross kol × iznos (pr), iznos (io), −a1r (ra), nothing (am); written off
// kol × duguje (pr, am, io), −a2r (ra), each product rounded to five decimals: the figures the
// engine's values add for the same line, so the overview reconciles with the balances.
// A period whose start is after its end is refused (periodError) and writes nothing.
WriteResult writeTransactionOverview(Session &session);
// Writes it and opens it with the viewer `korpr_bilr`; a page that cannot be written is shown.
WriteResult printTransactionOverview(Session &session);

} // namespace osa::reports
