#pragma once

#include "common/writeresult.h"
#include "register/labellayout.h"
#include "register/labels.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPagedPaintDevice;

namespace osa::print {

// What a print of labels gave: labels and pages drawn.
struct LabelPrint
{
    int labels = 0;
    int pages = 0;
    // Codes of printable ASCII whose bars do not fit their box with two dots a module and that got a
    // QR Code instead (reg::symbolForBox), each once, in print order.
    QStringList longCodes;
};

// The dot grid a PDF's symbols are drawn on: 8 dots a millimetre (203 dpi), the grid of thermal
// label printers, whose multiples also fall on whole dots of the 300 and 600 dpi of office printers
// closely enough for a reader from two dots a module up.
inline constexpr double PdfDotsPerMm = 8.0;

// Sets the device's page to the layout's page, without margins (a printer prints the whole page).
void applyLayoutPage(QPagedPaintDevice &device, const reg::LabelLayout &layout);

// Draws `rows` onto `device` (its page already set by applyLayoutPage), one label per row in the
// layout's order across, then down, a new page when one is full. Nothing is drawn for no rows.
//
// The symbol of a row's code (reg::encodeBarcode of reg::labelSymbolValue) fills the layout's picture box as filled
// rectangles on a grid of `dotsPerMm` dots (0: the device's own resolution, a printer's dots): a
// module is the largest whole number of dots with which the symbol and its quiet zones fit the box,
// at least one, and every edge falls on a dot; a code whose bars would get fewer than two dots a
// module gets a QR Code where that fits (LabelPrint::longCodes). The pictures of the work table are not read: what a
// label carries is always its own code. A code that does not fit its box on one line is set in a
// smaller font first (down to six tenths of the layout's size) and only then shortened.
LabelPrint renderLabels(QPagedPaintDevice &device, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                        double dotsPerMm = 0);

// Renders the labels into the PDF file `path` (written whole or not at all), on the PdfDotsPerMm grid.
WriteResult writeLabelsPdf(const QString &path, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                           LabelPrint *print = nullptr);

// The lines a text takes in a box `width` wide with room for `maxLines` lines: words wrap, and
// what does not fit is shortened with "…" on the last line, so a text never leaves its box.
QStringList fitText(const QString &text, const QFontMetricsF &metrics, double width, int maxLines);

} // namespace osa::print
