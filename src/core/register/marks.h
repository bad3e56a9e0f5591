#pragma once

#include "store/schema.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The marks (`dali`) of the rows a register screen shows: the rows its table's view lets through.
// Both functions write in one transaction and leave the view's current record on the first row.

// Sets or clears the mark of every row shown.
void setAllMarks(Session &session, store::Table table, bool on);

// The box "OZNAČI:": clears every mark shown, then marks the rows shown whose `field` in upper
// case begins with `typed` (without surrounding blanks, in upper case); an empty text marks them
// all. Returns the first marked row in the view's order (the view stands on it), 0 when none is
// marked (the view stands on its first row).
qint64 markByPrefix(Session &session, store::Table table, const QString &field, const QString &typed);

} // namespace osa::reg
