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

// What a print of labels gave: labels and pages drawn, and the labels whose picture was missing
// (they print without it).
struct LabelPrint
{
    int labels = 0;
    int pages = 0;
    QStringList missingPictures;
};

// Sets the device's page to the layout's page, without margins (a printer prints the whole page).
void applyLayoutPage(QPagedPaintDevice &device, const reg::LabelLayout &layout);

// Draws `rows` onto `device` (its page already set by applyLayoutPage), one label per row in the
// layout's order across, then down, a new page when one is full. Pictures named by a row's `alink`
// are found from the working folder without regard to case. Nothing is drawn for no rows.
LabelPrint renderLabels(QPagedPaintDevice &device, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                        const QString &workingFolder);

// Renders the labels into the PDF file `path` (written whole or not at all).
WriteResult writeLabelsPdf(const QString &path, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                           const QString &workingFolder, LabelPrint *print = nullptr);

// The lines a text takes in a box `width` wide with room for `maxLines` lines: words wrap, and
// what does not fit is shortened with "…" on the last line, so a text never leaves its box.
QStringList fitText(const QString &text, const QFontMetricsF &metrics, double width, int maxLines);

} // namespace osa::print
