#pragma once

// What the benchmarks of screens share: a screen's rows read from its model as the grid paints them
// (these benchmarks link the widgets library).

#include "common/gridmodel.h"

namespace osa::bench {

// Rows on one screen of a grid.
constexpr int ScreenRows = 30;

// What the grid asks of its model to paint rows first..first+ScreenRows-1: every cell's text.
inline void showRows(osa::ui::GridModel &model, int first = 0)
{
    for (int r = first; r < first + ScreenRows && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.data(model.index(r, c), Qt::DisplayRole);
}

} // namespace osa::bench
