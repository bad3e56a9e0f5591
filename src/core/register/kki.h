#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// Brings the acquisition accounts of every asset to the form of the chart of class 0, and makes the
// chart know each of them, in one transaction: an account is trimmed, an empty one becomes "0", one
// that does not begin with "0" gets "0" in front ("221" → "0221"); every account then used by an
// asset and missing from the chart in use is added to it without a name. An account that would no
// longer fit its field with the "0" in front is left as it is rather than cut.
// Returns how many asset records changed.
int normaliseAssetAccounts(Session &session);

// The register of capital assets "KKI.html" ("knjiga kapitalne imovine", with " na dan: " and the
// cut-off date when there is one). Sets the asset list to numeric code order (valsosa) and
// normalises the accounts first (normaliseAssetAccounts). Then, for every account of the chart in
// account order of which any asset in the list has a quantity at the cut-off (whatever the sum of
// their quantities), a heading row with the
// account and its name, and a row per such asset in numeric code order; the running number goes
// on across accounts; the total of the purchase values closes the table.
WriteResult writeKki(Session &session);
// Writes the register and opens it with the viewer korpr_osa; a page that cannot be written is shown.
WriteResult printKki(Session &session);

} // namespace osa::reg
