#pragma once

#include "register/labellayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::reg {

// Labels of the marked rows of the four screens that print them. Preparing them draws the barcode
// pictures (unless the stock of `korbro` takes none), writes the label work table into the working
// folder, one row per label, and names the layout to print it with.
enum class LabelSource {
    AssetList,       // marked assets of `osa` as its view shows them; work table "IIS1"
    LocationAssets,  // marked rows of `tkokamo` shown (the assets at one location)
    AssetNumbers,    // marked inventory numbers of one asset (`brojevi` shown); work table "b" + unique name
    LocationNumbers, // marked inventory numbers at one location (`brojevi` shown)
};

// "Šifre sa slovima izvan barkoda Code 128 dobile su QR kod: …" for `codes`; empty for none.
QString matrixCodesMessage(const QStringList &codes);
// The message naming the codes whose bars were too long for their box and that got a QR Code; empty for none.
QString longCodesMessage(const QStringList &codes);

// One row of a label work table: the code printed and encoded, the asset's name (empty when there
// is no such asset), the location and the barcode picture (empty when none is made).
struct LabelRow
{
    QString sosa;
    QString imeosa;
    QString sifratec;
    QString alink;
    // Not a field of the work table: the location's name the label prints (the code when the
    // location has no name or does not exist), filled in for printing.
    QString imetec;
    bool operator==(const LabelRow &) const = default;
};

struct LabelJob
{
    QString layout;        // the layout to print with; empty when `korbro` names no stock
    QString workTable;     // the work table file written (empty when it could not be written)
    QList<LabelRow> rows;  // the rows as written, in print order
    QStringList problems;  // one Croatian line per code that has no barcode; its labels are left out
    QStringList matrixCodes; // the codes whose labels carry a QR Code in place of the bars, in print order
    QString error;         // why the work table could not be written; nothing prints then
};

// The layout of `korbro` for a source: layout 1 becomes `ptouch1bezlok` on the two location
// screens when `korpisiimetecnanalj` is off. Empty for a value outside 1–10.
QString labelLayoutName(const Session &session, LabelSource source);

// The value a label's symbol encodes for the code it prints: without surrounding blanks, upper case.
QString labelSymbolValue(const QString &code);

// The printed code of an inventory number: without surrounding blanks, upper case, "/" as "-".
QString numberLabelCode(const QString &broj);

// Prepares the labels of `source` as its screen shows them now. With `korbarcodepo1` on one label
// per marked asset, row or number, otherwise one per whole piece (never for the numbers of an
// asset). The pictures of the asset list are drawn only when missing; the other screens draw theirs
// anew and the two location screens keep the picture's path in the marked row's `alink`.
// A disposed inventory number is no piece on hand: it gets no label, marked or not.
LabelJob prepareLabels(Session &session, LabelSource source);

// Everything a print of labels needs, or why nothing prints.
struct LabelPrintPlan
{
    LabelJob job;
    LabelLayout layout;
    QList<LabelRow> rows;  // read back from the work table (with the location names): what the layout prints
    QString error;         // a Croatian message when nothing prints (no layout, a faulty one, no labels)
    bool faulty = false;   // the error is a fault (a layout or work table that failed), not just nothing to print
    bool ok() const { return error.isEmpty(); }
};

// The layout is read first, so a faulty or missing one stops the print before any picture or work
// table is made; then prepareLabels(), and the rows are read back from the work table.
LabelPrintPlan planLabelPrint(Session &session, LabelSource source);

// The rows of a label work table file, in entry order; `error` set when it cannot be read.
QList<LabelRow> readLabelTable(const QString &path, QString *error);

} // namespace osa::reg
