#pragma once

#include <QString>

namespace osa::counts {

// What the count screens and osa-cli keep while an inventory count is open: the current location.
// It starts as the first ticked location (the first of the location list when none is ticked; empty
// without locations) when a count is opened and becomes the location whose tick was last changed on the count screen. New lines
// take it, and "preseli označene" moves the ticked lines that stand at it.
struct CountValues
{
    QString sifratec;
};

} // namespace osa::counts
