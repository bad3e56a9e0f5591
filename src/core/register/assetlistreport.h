#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The list of fixed assets ("osnovna_sredstva.html", in the books mode "knjige.html"): every asset
// of the asset list, in its order and through its restriction, that has a quantity at the cut-off
// date (stanjedo ≠ 0), with its quantity, accounts, earliest acquisition date, note, purchase,
// written-off and present value, and their totals. With the viewer "excel" (korpr_osa = 3) code,
// account and funding source begin with a no-break space, so the spreadsheet keeps them as text.
// An asset without a funding source prints korkontoizvor.
QString assetListFileName(const Session &session);
WriteResult writeAssetList(Session &session);
// Writes the list and opens it with the viewer korpr_osa; a page that cannot be written is shown.
WriteResult printAssetList(Session &session);

} // namespace osa::reg
