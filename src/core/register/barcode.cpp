/*
 * Turns label codes into Code 128 pictures and keeps them as BMP files, one file name per encoded
 * value. Drawing is done in memory: zint renders an RGB buffer, which is then repacked by hand
 * into BMP bytes. Writing draws first, then makes the folder, then looks for an existing picture
 * whose path it can reuse. Failures travel back as Croatian text, not as exceptions.
 */
#include "register/barcode.h"

#include "register/labelfiles.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <memory>
#include <zint.h>

namespace osa::reg {

namespace {

// Lets unique_ptr free the symbol through zint's own function on each return path, together with
// the bitmap it owns.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// BMP header fields are little-endian, so the value is converted before its bytes are copied,
// whatever the host's byte order.
void put16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// A 24-bit uncompressed BMP of an RGB buffer (rows top to bottom, three bytes a pixel).
QByteArray bmpBytes(const unsigned char *rgb, int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes. Width 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16, so one padding byte follows each row.
    const int stride = (width * 3 + 3) & ~3;
    const quint32 pixels = quint32(stride) * quint32(height);
    QByteArray out;
    out.reserve(int(54 + pixels));
    out.append("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header; the same sum is written below as
    // the offset of the first pixel.
    put32(out, 54 + pixels);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height)); // positive: rows stored bottom to top
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixels);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Walks the buffer from its last row up, because the positive height written above promises
    // bottom-up storage; the other direction would flip the picture.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char *row = rgb + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            out.append(char(row[x * 3 + 2])); // BMP keeps blue, green, red
            out.append(char(row[x * 3 + 1]));
            out.append(char(row[x * 3]));
        }
        for (int pad = width * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}

} // namespace

BarcodeImage drawBarcode(const QString &value)
{
    if (value.isEmpty())
        return {{}, QStringLiteral("Prazna šifra nema barkod.")};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {{}, QStringLiteral("Barkod za \"%1\" nije moguće nacrtati.").arg(value)};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->height = 30;
    symbol->scale = 1;
    symbol->show_hrt = 0; // the layout prints the code in its own font
    symbol->whitespace_width = 10; // the quiet zone a reader needs on either side
    const QByteArray utf8 = value.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                              int(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings and still leave a usable bitmap, so they pass.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return {{}, QStringLiteral("Šifru \"%1\" nije moguće prikazati barkodom (%2).")
                        .arg(value, QString::fromLatin1(symbol->errtxt))};
    // The pixels are copied into the byte array before the symbol, which owns the bitmap, is
    // destroyed.
    return {bmpBytes(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height), {}};
}

QString barcodeFileName(const QString &value)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(value.size() + 4);
    // Replacement is one character for one, so "A12/3" becomes "A12-3.bmp".
    for (const QChar c : value)
        name += (c.unicode() < 0x20 || forbidden.contains(c)) ? QLatin1Char('-') : c;
    return name + QStringLiteral(".bmp");
}

QString barcodeFolder(const QString &workingFolder)
{
    const QString found = store::findNoCase(workingFolder, QStringLiteral("barcode"));
    return found.isEmpty() ? QDir(workingFolder).filePath(QStringLiteral("barcode")) : found;
}

QString findBarcodePicture(const QString &workingFolder, const QString &value)
{
    const QString folder = barcodeFolder(workingFolder);
    const QString found = store::findNoCase(folder, barcodeFileName(value));
    // A folder that happens to bear the picture's name does not count as a picture.
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

QString writeBarcodePicture(const QString &workingFolder, const QString &value, QString *error)
{
    // Drawn before the disk is touched, so a value that cannot be encoded leaves the folder and
    // any older picture as they were. `error` must point to a string: the failure paths write
    // through it, and success leaves it unchanged.
    const BarcodeImage image = drawBarcode(value);
    if (!image.ok()) {
        *error = image.error;
        return {};
    }
    const QString folder = barcodeFolder(workingFolder);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Mapu \"%1\" nije moguće napraviti.").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    // An older picture of the same code, named in another case, is the one replaced.
    const QString existing = findBarcodePicture(workingFolder, value);
    const QString target = existing.isEmpty() ? QDir(folder).filePath(barcodeFileName(value)) : existing;
    const WriteResult written = writeLabelFile(target, image.bmp);
    if (!written) {
        *error = written.error;
        return {};
    }
    return target;
}

} // namespace osa::reg
