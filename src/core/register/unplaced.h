#pragma once

#include "common/decimal.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The quantity of an asset placed at locations: Σ kol of its `tkokamo` rows not deleted that name
// a location, whatever filter the view of tkokamo carries. Codes are compared in full.
Decimal placedQuantity(Session &session, const QString &sosa);

// `nerasp`: the part of the asset's current quantity (documents::stanje) not placed at any
// location. Negative when more is placed than the asset has. Reads set-wise: every view, and the
// selected table, stay as they were.
Decimal nerasp(Session &session, const QString &sosa);
// The same when the caller already has the asset's stanje (a list row shows both).
Decimal nerasp(Session &session, const QString &sosa, Decimal stanje);

} // namespace osa::reg
