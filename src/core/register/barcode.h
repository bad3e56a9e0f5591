#pragma once

#include <QByteArray>
#include <QString>

namespace osa::reg {

// Barcode pictures of label codes, drawn with zint as Code 128 at bar height 30 (in X-dimensions)
// and bar size 1, kept as BMP files in the folder "barcode" of the working folder.

// What drawing one code gave: the picture as BMP bytes, or the Croatian reason it cannot be drawn.
struct BarcodeImage
{
    QByteArray bmp;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

BarcodeImage drawBarcode(const QString &value);

// The picture's file name for an encoded value: the value and ".bmp". A character that no file
// name may hold ("/", "\", ":", "*", "?", quotes, "<", ">", "|", control characters) becomes "-",
// so a code can never name a file outside the picture folder.
QString barcodeFileName(const QString &value);

// The picture folder of a working folder ("barcode"; an existing folder of that name in any case).
QString barcodeFolder(const QString &workingFolder);

// An existing picture of `value` in the picture folder, matched without regard to case; empty when none.
QString findBarcodePicture(const QString &workingFolder, const QString &value);

// Draws `value` and writes its picture (replacing an older one, whatever the case of its name);
// returns the picture's path, or empty with `error` set.
QString writeBarcodePicture(const QString &workingFolder, const QString &value, QString *error);

} // namespace osa::reg
