/*
 * Draws labels on a paged Qt device, and into a PDF by the same path. writeLabelsPdf sets up a
 * QPdfWriter, gives it the page with applyLayoutPage and then calls renderLabels, which works out
 * each label's place in device pixels and draws the picture first, then the texts. Layout measures
 * are millimetres, scaled by the device's resolution. Picture paths go through resolvePicture, and
 * texts through drawTextBox, which leaves wrapping and shortening to fitText.
 */
#include "labelrenderer.h"

#include "register/labelfiles.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace osa::print {

namespace {

// A picture path of a work table ("barcode/7-3.bmp", "barcode\7-3.bmp" or a full path), found
// part by part without regard to case.
QString resolvePicture(const QString &workingFolder, const QString &alink)
{
    // Backslashes become slashes first, so that one split serves both spellings: "barcode\7-3.bmp"
    // is looked up as "barcode" in the working folder, then as "7-3.bmp" in what that gave.
    QString link = alink.trimmed();
    link.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (link.isEmpty())
        return {};
    if (QFileInfo(link).isAbsolute() && QFileInfo(link).isFile())
        return link;
    QString at = QFileInfo(link).isAbsolute() ? QStringLiteral("/") : workingFolder;
    for (const QString &part : link.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = store::findNoCase(at, part);
        if (at.isEmpty())
            return {};
    }
    // The last part may have matched a folder, which is no picture.
    return QFileInfo(at).isFile() ? at : QString();
}

QFont fontFor(const reg::LabelBox &box, double pxPerMm)
{
    QFont font(box.font);
    // Points become millimetres, then pixels: 10 points at 600 dpi (23.62 pixels per mm) give 83
    // pixels. The lower limit of 1 is there because QFont does not take a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(box.points * 25.4 / 72.0 * pxPerMm))));
    font.setBold(box.bold);
    return font;
}

void drawTextBox(QPainter &painter, const QRectF &labelPx, const reg::LabelBox &box, double pxPerMm, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    const QRectF r(labelPx.left() + box.rect.left() * pxPerMm, labelPx.top() + box.rect.top() * pxPerMm,
                   box.rect.width() * pxPerMm, box.rect.height() * pxPerMm);
    const QFont font = fontFor(box, pxPerMm);
    const QFontMetricsF fm(font, painter.device());
    // A box lower than one line still gets one, cut by the clip below. A box 100 pixels high with
    // a line spacing of 40 gets two lines; they take 80, so the block starts 10 below the top.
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

} // namespace

QStringList fitText(const QString &text, const QFontMetricsF &metrics, double width, int maxLines)
{
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    while (!words.isEmpty() && lines.size() < maxLines) {
        // The last line takes all the words still left and is elided as a whole; text that fits
        // comes back unchanged. With maxLines at 1 this is the first line too.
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
        // Counting the shortened word as used moves the loop on; left at 0, the same word would be
        // repeated on the next line.
        if (used == 0) { // one word wider than the box
            lines << metrics.elidedText(words.first(), Qt::ElideRight, width);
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
    // A page of 297 x 210 mm is passed as 210 x 297 with Landscape; a square page counts as
    // portrait.
    const QPageLayout::Orientation orientation =
        layout.page.width() > layout.page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A landscape page is given by its portrait size and turned.
    const QPageSize portrait(orientation == QPageLayout::Landscape ? layout.page.transposed() : layout.page,
                             QPageSize::Millimeter, layout.name, QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(portrait, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

LabelPrint renderLabels(QPagedPaintDevice &device, const reg::LabelLayout &layout, const QList<reg::LabelRow> &rows,
                        const QString &workingFolder)
{
    LabelPrint print;
    if (rows.isEmpty())
        return print;
    QPainter painter;
    // A device that cannot be painted on gives counts of zero, just as no rows do.
    if (!painter.begin(&device))
        return print;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    const double pyPerMm = device.logicalDpiY() / 25.4;
    // Pictures shared by many labels are read once.
    QHash<QString, QImage> images;
    print.pages = 1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The device opens with its first page, so row 0 asks for none. With 24 labels a page,
        // rows 24 and 48 start new ones.
        if (i > 0 && i % layout.perPage() == 0) {
            device.newPage();
            ++print.pages;
        }
        const reg::LabelRow &row = rows[i];
        const QRectF mm = layout.labelRect(int(i));
        const QRectF labelPx(mm.left() * pxPerMm, mm.top() * pyPerMm, mm.width() * pxPerMm, mm.height() * pyPerMm);
        if (layout.picture && !row.alink.isEmpty()) {
            const QString path = resolvePicture(workingFolder, row.alink);
            // Paths that were not found share one null image under the empty key, and a file that
            // cannot be read is stored as null too; each such row still gets its own entry in
            // missingPictures. A row with an empty alink is not reported.
            if (!images.contains(path))
                images.insert(path, path.isEmpty() ? QImage() : QImage(path));
            const QImage image = images.value(path);
            if (image.isNull()) {
                print.missingPictures << row.sosa;
            } else {
                const QRectF box = layout.picture->rect;
                // The bars fill the box; they are never smoothed, so every bar keeps sharp edges.
                painter.drawImage(QRectF(labelPx.left() + box.left() * pxPerMm, labelPx.top() + box.top() * pyPerMm,
                                         box.width() * pxPerMm, box.height() * pyPerMm),
                                  image);
            }
        }
        if (layout.code)
            drawTextBox(painter, labelPx, *layout.code, pxPerMm, row.sosa);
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
                           const QString &workingFolder, LabelPrint *print)
{
    return reg::writeLabelFile(path, [&](const QString &tempPath) -> QString {
        LabelPrint done;
        {
            QPdfWriter writer(tempPath);
            writer.setResolution(600);
            writer.setCreator(QStringLiteral("OSA"));
            writer.setTitle(QStringLiteral("naljepnice"));
            applyLayoutPage(writer, layout);
            done = renderLabels(writer, layout, rows, workingFolder);
        }
        // renderLabels reports no failure of its own, so an empty file is the sign that nothing
        // was written. No rows end here as well, since the painter is then never begun.
        if (QFileInfo(tempPath).size() == 0)
            return QStringLiteral("PDF datoteku \"%1\" nije moguće zapisati.").arg(QDir::toNativeSeparators(path));
        // Filled only after success; on failure the caller's struct keeps what it had.
        if (print)
            *print = done;
        return {};
    });
}

} // namespace osa::print
