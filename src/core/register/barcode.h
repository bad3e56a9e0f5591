#pragma once

#include "common/writeresult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace osa::reg {

// The symbol of a label code, drawn with zint. A code of printable ASCII is a Code 128 barcode; any
// other code (Croatian letters, Cyrillic, …) a QR Code holding the code in UTF-8 (ECI 26), which
// readers give back exactly: Code 128 keeps letters beyond ASCII only through FNC4, which readers
// return garbled or not at all.
struct BarcodeSymbol
{
    bool matrix = false;  // a QR Code (rows × columns modules) rather than bars (one row)
    int columns = 0;      // modules across, without the quiet zone
    int rows = 0;         // 1 for bars
    int quiet = 0;        // light modules the symbology needs on each side (above and below too for QR)
    QByteArray modules;   // rows × columns, row by row: 1 dark, 0 light
    QString error;        // the Croatian reason the code has no symbol
    bool ok() const { return error.isEmpty(); }
    bool dark(int row, int column) const { return modules.at(row * columns + column) != 0; }
    // The dark runs of one row as (first module, length).
    QList<std::pair<int, int>> runs(int row) const;
};

BarcodeSymbol encodeBarcode(const QString &value);

// The fewest printer dots a module needs for a reader: at a label printer's 180 or 203 dpi one dot
// a module does not read.
inline constexpr int MinModuleDots = 2;

// The symbol of `value` for a picture box of `widthDots` × `heightDots` printer dots: the symbol of
// encodeBarcode when it fits with MinModuleDots a module (its quiet zones included), otherwise a QR
// Code of the same text when that fits so, otherwise the bars as narrow as they must be. A code too
// long for its box thus still reads; `matrix` tells which symbol it got.
BarcodeSymbol symbolForBox(const QString &value, int widthDots, int heightDots);

// Whether the symbol of `value` is a QR Code (the code holds more than printable ASCII).
bool isMatrixCode(const QString &value);

// Barcode pictures of label codes, kept as BMP files in the folder "barcode" of the working folder:
// bars at bar size 1 and height 30 (in X-dimensions), a QR Code at four pixels a module (a reader
// needs that much from a picture).

// What drawing one code gave: the picture as BMP bytes, or the Croatian reason it cannot be drawn.
struct BarcodeImage
{
    QByteArray bmp;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

BarcodeImage drawBarcode(const QString &value);

// The picture's file name for an encoded value: the value and ".bmp", each character that no file
// name may hold ("/", "\", ":", "*", "?", quotes, "<", ">", "|", control characters) and "%" written
// as "%" and its two hex digits. Distinct codes get distinct names (even matched without regard to
// case, as codes are upper case), and a code can never name a file outside the picture folder.
QString barcodeFileName(const QString &value);

// The picture folder of a working folder ("barcode"; an existing folder of that name in any case).
QString barcodeFolder(const QString &workingFolder);

// The picture folder as one label job sees it: listed once when made, so finding and writing many
// pictures never lists it again, and the pictures written reach the disk together in finish().
class PictureFolder
{
public:
    explicit PictureFolder(const QString &workingFolder);

    // An existing picture of `value`, matched without regard to case; empty when none.
    QString find(const QString &value) const;
    // Draws `value` and queues its picture (replacing an older one, whatever the case of its name);
    // returns the picture's path, or empty with `error` set when the code cannot be drawn.
    QString write(const QString &value, QString *error);
    // Writes the queued pictures with one sync; a failure leaves the older pictures as they were.
    WriteResult finish();

private:
    QString m_folder;
    bool m_made = false;
    QHash<QString, QString> m_names; // lower-case name -> name as on the disk
    QList<std::pair<QString, QByteArray>> m_pending;
};

// One picture drawn and written at once (a PictureFolder of its own).
QString writeBarcodePicture(const QString &workingFolder, const QString &value, QString *error);

} // namespace osa::reg
