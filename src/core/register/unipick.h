#pragma once

#include "common/prompter.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The lists of the universal pick dialog `trazi2uni`, by its selector `john`.
enum class UniList {
    Locations = 1,        // "code name", key the code, ordered by the numeric value of the code
    Assets = 2,           // "code name", key the code, current quantity beside it, ordered by code
    InventoryNumbers = 4, // "number name of its asset", key the number, numbers not disposed,
                          // ordered by the numeric value of the number
};

// The full list of `list`, built set-wise from the records not deleted (filters left on the views
// do not apply).
PickList uniRows(Session &session, UniList list);

// Opens `trazi2uni` (caption "izbor", at the right edge, no "X", the filter "PRONADI:") over the
// list and returns the key of the chosen row (`prenos2`). Closing the window, or choosing the row
// "nema pronađenih.", gives an empty key: the callers then add nothing.
QString trazi2uni(Session &session, UniList list);

} // namespace osa::reg
