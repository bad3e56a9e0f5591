/*
 * Draws labels, each with an optional symbol and up to three optional texts, onto a paged device
 * such as a printer or a PDF writer. Layout boxes are in millimetres and are scaled to device
 * units label by label; symbols are then fitted to a grid of dots, texts wrapped or shortened to
 * their box. The page has to be set on the device before rendering starts, as the PDF function
 * does before it passes its writer to the common renderer.
 */
#include "labelrenderer.h"

#include "register/barcode.h"
#include "register/labelfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace osa::print {

namespace {

// A point is 1/72 inch, so 10 points are 3.53 mm, or 83 pixels at 600 dpi (23.62 pixels a
// millimetre). The size is kept at one pixel or more because Qt does not accept a pixel size of
// zero.
QFont fontFor(const reg::LabelBox &box, double pxPerMm)
{
    QFont font(box.font);
    font.setPixelSize(std::max(1, int(std::lround(box.points * 25.4 / 72.0 * pxPerMm))));
    font.setBold(box.bold);
    return font;
}

// `shrink`: a text wider than its box is set smaller, down to six tenths of its size, before it is shortened.
void drawTextBox(QPainter &painter, const QRectF &labelPx, const reg::LabelBox &box, double pxPerMm, const QString &text,
                 bool shrink = false)
{
    if (text.trimmed().isEmpty())
        return;
    const QRectF r(labelPx.left() + box.rect.left() * pxPerMm, labelPx.top() + box.rect.top() * pxPerMm,
                   box.rect.width() * pxPerMm, box.rect.height() * pxPerMm);
    QFont font = fontFor(box, pxPerMm);
    if (shrink) {
        // The int() in the loop drops the fraction, so each round takes off at least one pixel and
        // the loop must end: from 83 pixels the sizes go 78, 74, 70 and so on, stopping at 49 at
        // the lowest.
        const int smallest = std::max(1, int(font.pixelSize() * 0.6));
        while (font.pixelSize() > smallest
               && QFontMetricsF(font, painter.device()).horizontalAdvance(text.simplified()) > r.width())
            font.setPixelSize(std::max(smallest, int(font.pixelSize() * 0.95)));
    }
    const QFontMetricsF fm(font, painter.device());
    // A box lower than one line still gets one line; it then starts at the top of the box and the
    // clip cuts what hangs out below.
    const int maxLines = std::max(1, int(std::floor(r.height() / fm.lineSpacing())));
    const QStringList lines = fitText(text, fm, r.width(), maxLines);
    painter.save();
    painter.setClipRect(r);
    painter.setFont(font);
    const Qt::Alignment h = box.align == reg::LabelBox::Align::Centre  ? Qt::AlignHCenter
                            : box.align == reg::LabelBox::Align::Right ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
    const double blockHeight = lines.size() * fm.lineSpacing();
    double y = r.top() + std::max(0.0, (r.height() - blockHeight) / 2);
    for (const QString &line : lines) {
        painter.drawText(QRectF(r.left(), y, r.width(), fm.lineSpacing()), int(h | Qt::AlignVCenter), line);
        y += fm.lineSpacing();
    }
    painter.restore();
}

// Draws `symbol` centred in `boxPx` on a grid of `pxPerDot` device units a dot (see renderLabels).
void drawSymbol(QPainter &painter, const QRectF &boxPx, const reg::BarcodeSymbol &symbol, double pxPerDot)
{
    // The quiet zones count towards the width but are not drawn; centring leaves them free on both
    // sides. With 21 columns and a quiet zone of 4, 29 modules must fit: a box of 120 dots gives
    // 120 / 29 = 4.1, so 4 dots a module. The 1e-9 keeps an exact fit from being rounded down to
    // one dot less.
    const int across = symbol.columns + 2 * symbol.quiet;
    const double room = symbol.matrix ? std::min(boxPx.width(), boxPx.height()) : boxPx.width();
    const int module = std::max(1, int(std::floor(room / pxPerDot / across + 1e-9)));
    const double m = module * pxPerDot;
    // Rounding the starting corner is enough to put every edge on a dot, since modules and bar
    // heights are whole numbers of dots.
    const auto onGrid = [pxPerDot](double v) { return std::round(v / pxPerDot) * pxPerDot; };
    const double left = onGrid(boxPx.center().x() - symbol.columns * m / 2);
    const double top = symbol.matrix ? onGrid(boxPx.center().y() - symbol.rows * m / 2) : onGrid(boxPx.top());
    const double barHeight = std::floor(boxPx.height() / pxPerDot) * pxPerDot;
    for (int row = 0; row < symbol.rows; ++row)
        for (const auto &[first, length] : symbol.runs(row))
            painter.fillRect(QRectF(left + first * m, symbol.matrix ? top + row * m : top, length * m,
                                    symbol.matrix ? m : barHeight),
                             Qt::black);
}

} // namespace

// Fills each line with as many whole words as fit. On the last line allowed, all remaining words
// are joined and elided together, which leaves them unchanged when they fit; with one line allowed
// this happens at once. Blank text gives no lines.
QStringList fitText(const QString &text, const QFontMetricsF &metrics, double width, int maxLines)
{
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    while (!words.isEmpty() && lines.size() < maxLines) {
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(words.join(QLatin1Char(' ')), Qt::ElideRight, width);
            break;
        }
        QString line;
        qsizetype used = 0;
        for (const QString &word : std::as_const(words)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(candidate) > width)
                break;
            line = candidate;
            ++used;
        }
        if (used == 0) { // one word wider than the box
            lines << metrics.elidedText(words.first(), Qt::ElideRight, width);
            // Counting the shortened word as used keeps it from being set again on the next line.
            used = 1;
        } else {
            lines << line;
        }
        words.remove(0, used);
    }
    return lines;
}

void applyLayoutPage(QPagedPaintDevice &device, const reg::LabelLayout &layout)
{
    // A square page counts as portrait. A page of 100 x 50 mm is passed on as 50 x 100 mm with the
    // landscape orientation.
    const QPageLayout::Orientation orientation =
        layout.page.width() > layout.page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A landscape page is given by its portrait size and turned.
    const QPageSize portrait(orientation == QPageLayout::Landscape ? layout.page.transposed() : layout.page,
                             QPageSize::Millimeter, layout.name, QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(portrait, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// No rows and a device that cannot be painted on give the same result, zero labels and zero pages,
// so a caller cannot tell them apart from the counts alone.
LabelPrint renderLabels(QPagedPaintDevice &device, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                        double dotsPerMm)
{
    LabelPrint print;
    if (rows.isEmpty())
        return print;
    QPainter painter;
    if (!painter.begin(&device))
        return print;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    const double pyPerMm = device.logicalDpiY() / 25.4;
    // Device units in one dot: at 600 dpi and 8 dots a millimetre, 23.62 / 8 = 2.95. Without a
    // grid a dot is one device unit, and the dots a millimetre are the device's own.
    const double pxPerDot = dotsPerMm > 0 ? pxPerMm / dotsPerMm : 1.0;
    const double dotsAMm = dotsPerMm > 0 ? dotsPerMm : pxPerMm;
    // Codes repeated on many labels (one a piece) are encoded once.
    QHash<QString, reg::BarcodeSymbol> symbols;
    print.pages = 1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The page is turned before a label that needs it, not after a full page, so with 24
        // labels a page 48 rows give two pages and no empty third.
        if (i > 0 && i % layout.perPage() == 0) {
            device.newPage();
            ++print.pages;
        }
        const reg::LabelRow &row = rows[i];
        const QRectF mm = layout.labelRect(int(i));
        const QRectF labelPx(mm.left() * pxPerMm, mm.top() * pyPerMm, mm.width() * pxPerMm, mm.height() * pyPerMm);
        if (layout.picture) {
            const QRectF box = layout.picture->rect;
            auto it = symbols.find(row.sosa);
            if (it == symbols.end()) {
                const QString value = reg::labelSymbolValue(row.sosa);
                it = symbols.insert(row.sosa, reg::symbolForBox(value, int(box.width() * dotsAMm + 1e-9),
                                                                int(box.height() * dotsAMm + 1e-9)));
                // Noted only when a code is first encoded, so its repeats on later labels add no
                // further entry.
                if (it->ok() && it->matrix && !reg::isMatrixCode(value))
                    print.longCodes << value;
            }
            // A code without a usable symbol leaves its box empty; the label still gets its texts
            // and is counted.
            if (it->ok())
                drawSymbol(painter,
                           QRectF(labelPx.left() + box.left() * pxPerMm, labelPx.top() + box.top() * pyPerMm,
                                  box.width() * pxPerMm, box.height() * pyPerMm),
                           *it, pxPerDot);
        }
        if (layout.code)
            drawTextBox(painter, labelPx, *layout.code, pxPerMm, row.sosa, true);
        if (layout.assetName)
            drawTextBox(painter, labelPx, *layout.assetName, pxPerMm, row.imeosa);
        if (layout.location)
            drawTextBox(painter, labelPx, *layout.location, pxPerMm, row.imetec.isEmpty() ? row.sifratec : row.imetec);
        ++print.labels;
    }
    painter.end();
    return print;
}

WriteResult writeLabelsPdf(const QString &path, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                           LabelPrint *print)
{
    return reg::writeLabelFile(path, [&](const QString &tempPath) -> QString {
        LabelPrint done;
        {
            // The inner block destroys the writer, and so closes the file, before the size is read
            // below.
            QPdfWriter writer(tempPath);
            writer.setResolution(600);
            writer.setCreator(QStringLiteral("OSA"));
            writer.setTitle(QStringLiteral("naljepnice"));
            applyLayoutPage(writer, layout);
            done = renderLabels(writer, layout, rows, PdfDotsPerMm);
        }
        if (QFileInfo(tempPath).size() == 0)
            return QStringLiteral("PDF datoteku \"%1\" nije moguće zapisati.").arg(QDir::toNativeSeparators(path));
        // Passed on only after the size check, so a PDF that came out empty leaves the caller's
        // counts as they were.
        if (print)
            *print = done;
        return {};
    });
}

} // namespace osa::print
