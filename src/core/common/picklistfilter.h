#pragma once

#include "common/prompter.h"

#include <QString>

namespace osa {

// Which list a filtered pick dialog shows; the kind decides what the typed text is matched against
// and how the matches are ordered.
enum class PickListKind {
    Plain,            // match the row's text
    Locations,        // match the row's text; matches ordered by the location code (the key)
    InventoryNumbers, // match the inventory number, which is the row's key
};

// The single row shown when nothing matches: "nema pronađenih." with an empty key.
PickRow noMatchRow();

// The rows of `full` that the "PRONADI:" text `typed` lets through. An empty text gives `full` as it
// stands. Otherwise a row passes when its upper-cased text contains the upper-cased typed text
// (for inventory numbers: when its number contains the typed text); locations are then ordered by
// code. When nothing passes, the result is the one row of noMatchRow().
PickList filterPickList(const PickList &full, const QString &typed, PickListKind kind = PickListKind::Plain);

} // namespace osa
