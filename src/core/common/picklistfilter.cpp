/*
 * Narrows a pick list to the rows that contain the typed text.
 */
#include "common/picklistfilter.h"

#include <algorithm>

namespace osa {

PickRow noMatchRow()
{
    return PickRow{QStringLiteral("nema pronađenih."), QString(), {}};
}

PickList filterPickList(const PickList &full, const QString &typed, PickListKind kind)
{
    // Returns before the sort and the placeholder, so unsorted locations stay unsorted and an
    // empty list stays empty.
    if (typed.isEmpty())
        return full;

    PickList out;
    if (kind == PickListKind::InventoryNumbers) {
        for (const PickRow &row : full)
            if (row.key.contains(typed))
                out << row;
    } else {
        const QString needle = typed.toUpper();
        for (const PickRow &row : full)
            if (row.text.toUpper().contains(needle))
                out << row;
        // Keys compare as text, so "10" precedes "9"; equal keys keep their list order.
        if (kind == PickListKind::Locations)
            std::stable_sort(out.begin(), out.end(),
                             [](const PickRow &a, const PickRow &b) { return a.key < b.key; });
    }
    if (out.isEmpty())
        out << noMatchRow();
    return out;
}

} // namespace osa
