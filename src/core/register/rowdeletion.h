#pragma once

#include "store/schema.h"

namespace osa {
class Session;
namespace store {
class Filter;
}
} // namespace osa

namespace osa::reg {

// Marks deleted every live record of `table` that passes `condition` (filters left on the views
// do not apply; pass a view's visibleCondition() for the rows a screen shows). Writes inside the
// caller's transaction, if any. Returns how many went.
int deleteRows(Session &session, store::Table table, const store::Filter &condition);

} // namespace osa::reg
