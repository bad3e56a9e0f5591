#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace osa::reg {

// Where one item of a label goes: a box in millimetres from the label's top left corner, and for
// texts the font. A text is shortened to its box, never drawn outside it.
struct LabelBox
{
    QRectF rect;
    QString font = QStringLiteral("DejaVu Sans");
    double points = 8;
    bool bold = false;
    enum class Align { Left, Centre, Right } align = Align::Left;
};

// A label layout: the page (a sheet, or one label of a roll printer), the label size, how many
// labels stand across and down with the margins of the first one and the step to the next, and
// the boxes of the barcode picture, the code, the asset's name and the location. A box that the
// layout does not name is not printed. All lengths are millimetres.
struct LabelLayout
{
    QString name;    // the layout name, e.g. "ptouch8"
    QString title;   // a description for people ("naziv")
    QString source;  // the file it was read from
    QSizeF page;
    QSizeF label;
    int columns = 1;
    int rows = 1;
    double left = 0;
    double top = 0;
    double stepAcross = 0;
    double stepDown = 0;
    std::optional<LabelBox> picture;
    std::optional<LabelBox> code;
    std::optional<LabelBox> assetName;
    std::optional<LabelBox> location;

    int perPage() const { return columns * rows; }
    // The rectangle of label `index` (0-based) on its page (index modulo perPage()).
    QRectF labelRect(int index) const;
};

struct LayoutResult
{
    LabelLayout layout;
    QString error; // a Croatian message naming the layout file; empty when the layout can be used
    bool ok() const { return error.isEmpty(); }
};

// The file name of a layout: the name and ".nlj".
QString layoutFileName(const QString &name);

// Reads a layout from its text (every delivered layout file explains the format in its comments); `source` names
// the file in messages.
LayoutResult parseLayout(const QString &name, const QString &text, const QString &source);

// The layout `name` as printing uses it: a file of that name in the working folder (matched
// without regard to case) when there is one, so a user can change a layout or bring a new one,
// otherwise the one delivered with the program.
LayoutResult loadLayout(const QString &workingFolder, const QString &name);

// The text of the delivered layout `name` (empty when there is none), e.g. to copy it for editing.
QString deliveredLayoutText(const QString &name);

} // namespace osa::reg
