/*
 * Turns asset codes into barcodes with the zint library and keeps their pictures as BMP files in
 * the `barcode` folder. encodeSymbol reduces zint's result to a grid of modules,
 * BarcodeSymbol::runs reads it as dark stretches, and pictureOf paints these into an RGB buffer
 * that bmpBytes wraps as a file. PictureFolder queues pictures in write() and puts them on disk in
 * finish(), so a caller has to end with finish().
 */
#include "register/barcode.h"

#include "common/checkedfile.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <zint.h>

namespace osa::reg {

namespace {

// Lets unique_ptr release the symbol through zint's own function on every way out of encodeSymbol.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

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
    // BMP rows are padded to a multiple of four bytes: a width of 29 pixels gives 87 bytes,
    // rounded up to 88.
    const int stride = (width * 3 + 3) & ~3;
    const quint32 pixels = quint32(stride) * quint32(height);
    QByteArray out;
    out.reserve(int(54 + pixels));
    out.append("BM", 2);
    put32(out, 54 + pixels);
    put32(out, 0);
    // The pixels start after the 14-byte file header and the 40-byte information header.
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
    // The height is written as positive, so the last row of the buffer has to go out first;
    // otherwise the picture would stand on its head.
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

// The symbol as a 24-bit picture with light quiet zones: bars one pixel a module and `barHeight`
// high, a QR Code `scale` pixels a module.
QByteArray pictureOf(const BarcodeSymbol &symbol, int barHeight, int scale)
{
    const int unit = symbol.matrix ? scale : 1;
    // The quiet zone is added on both sides: a QR Code of 21 columns with 4 quiet modules at 4
    // pixels each is (21 + 8) * 4 = 116 pixels wide.
    const int width = (symbol.columns + 2 * symbol.quiet) * unit;
    const int height = symbol.matrix ? (symbol.rows + 2 * symbol.quiet) * unit : barHeight;
    // The buffer starts out white, so only dark runs are painted and the quiet zones need no work.
    QByteArray rgb(qsizetype(width) * height * 3, char(0xff));
    for (int y = 0; y < height; ++y) {
        const int row = symbol.matrix ? y / unit - symbol.quiet : 0;
        if (row < 0 || row >= symbol.rows)
            continue;
        for (const auto &[first, length] : symbol.runs(row))
            std::memset(rgb.data() + (qsizetype(y) * width + (symbol.quiet + first) * unit) * 3, 0,
                        size_t(length) * unit * 3);
    }
    return bmpBytes(reinterpret_cast<const unsigned char *>(rgb.constData()), width, height);
}

} // namespace

// Printable ASCII goes into bars; one character outside it, as in "Š1", asks for a QR Code. An
// empty text gives false and is turned down by encodeSymbol.
bool isMatrixCode(const QString &value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return true;
    return false;
}

// Each pair is the first column and the length of an unbroken dark stretch: modules 1 1 0 1 give
// {0, 2} and {3, 1}. The pairs come from left to right and never touch.
QList<std::pair<int, int>> BarcodeSymbol::runs(int row) const
{
    QList<std::pair<int, int>> out;
    for (int c = 0; c < columns;) {
        if (!dark(row, c)) {
            ++c;
            continue;
        }
        int end = c;
        while (end < columns && dark(row, end))
            ++end;
        out.append({c, end - c});
        c = end;
    }
    return out;
}

namespace {

// Failure is reported in `error` with no modules filled in, so callers test ok() before using the
// grid.
BarcodeSymbol encodeSymbol(const QString &value, bool matrix)
{
    BarcodeSymbol out;
    if (value.isEmpty()) {
        out.error = QStringLiteral("Prazna šifra nema barkod.");
        return out;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        out.error = QStringLiteral("Barkod za \"%1\" nije moguće nacrtati.").arg(value);
        return out;
    }
    out.matrix = matrix;
    if (out.matrix) {
        symbol->symbology = BARCODE_QRCODE;
        symbol->input_mode = DATA_MODE; // the bytes as they are, declared UTF-8 by the ECI
        symbol->eci = 26;
        out.quiet = 4;
    } else {
        symbol->symbology = BARCODE_CODE128;
        symbol->input_mode = DATA_MODE;
        out.quiet = 10;
    }
    const QByteArray utf8 = value.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Zint's warnings have codes below ZINT_ERROR and still leave a usable symbol, so only real
    // errors, or a symbol without size, are turned away.
    if (rc >= ZINT_ERROR || symbol->width <= 0 || symbol->rows <= 0) {
        out.error = QStringLiteral("Šifru \"%1\" nije moguće prikazati barkodom (%2).")
                        .arg(value, QString::fromLatin1(symbol->errtxt));
        return out;
    }
    out.columns = symbol->width;
    // Bars look the same from top to bottom, so one row is enough; pictureOf gives them their
    // height.
    out.rows = out.matrix ? symbol->rows : 1;
    out.modules.resize(qsizetype(out.columns) * out.rows);
    // Zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1. Here
    // each module gets a byte of its own, 0 or 1.
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.columns; ++c)
            out.modules[r * out.columns + c] = char((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
    return out;
}

// Dots a module of `symbol` gets in `room` dots across, quiet zones included.
int moduleDots(const BarcodeSymbol &symbol, int room)
{
    // The division rounds down to whole dots: 101 columns with quiet zones of 10 in 300 dots give
    // 300 / 121 = 2.
    return room / (symbol.columns + 2 * symbol.quiet);
}

} // namespace

BarcodeSymbol encodeBarcode(const QString &value)
{
    return encodeSymbol(value, isMatrixCode(value));
}

// Prefers bars and turns to a QR Code only when the bars would come out thinner than
// MinModuleDots. A symbol that failed, or is a QR Code already, is returned as it is.
BarcodeSymbol symbolForBox(const QString &value, int widthDots, int heightDots)
{
    BarcodeSymbol bars = encodeBarcode(value);
    if (!bars.ok() || bars.matrix || moduleDots(bars, widthDots) >= MinModuleDots)
        return bars;
    BarcodeSymbol square = encodeSymbol(value, true);
    // A QR Code is square, so the shorter side of the box limits it. When it does not reach the
    // minimum either, the bars are returned after all.
    if (square.ok() && moduleDots(square, std::min(widthDots, heightDots)) >= MinModuleDots)
        return square;
    return bars;
}

BarcodeImage drawBarcode(const QString &value)
{
    const BarcodeSymbol symbol = encodeBarcode(value);
    if (!symbol.ok())
        return {{}, symbol.error};
    return {pictureOf(symbol, 30, 4), {}};
}

// Escapes characters that file names cannot hold as a percent sign and two hex digits: "A/1"
// becomes "A%2F1.bmp". The percent sign is escaped as well, so the code "A%2F1" gets the different
// name "A%252F1.bmp".
QString barcodeFileName(const QString &value)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|%");
    QString name;
    name.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            name += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return name + QStringLiteral(".bmp");
}

QString barcodeFolder(const QString &workingFolder)
{
    const QString found = store::findNoCase(workingFolder, QStringLiteral("barcode"));
    return found.isEmpty() ? QDir(workingFolder).filePath(QStringLiteral("barcode")) : found;
}

// Reads the folder once and indexes the names in lower case, so find() needs no disk access and
// ignores case. Files added later by others are not noticed.
PictureFolder::PictureFolder(const QString &workingFolder) : m_folder(barcodeFolder(workingFolder))
{
    const QDir dir(m_folder);
    m_made = dir.exists();
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        m_names.insert(entry.toLower(), entry);
}

// A picture queued by write() is found as well, even before finish() has put it on disk.
QString PictureFolder::find(const QString &value) const
{
    const auto it = m_names.constFind(barcodeFileName(value).toLower());
    return it == m_names.constEnd() ? QString() : QDir(m_folder).filePath(it.value());
}

// Queues the picture and returns the path it will have; on failure it sets `*error` and returns an
// empty path. The folder itself is created here, at the first picture that needs it.
QString PictureFolder::write(const QString &value, QString *error)
{
    const BarcodeImage image = drawBarcode(value);
    if (!image.ok()) {
        *error = image.error;
        return {};
    }
    if (!m_made && !QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Mapu \"%1\" nije moguće napraviti.").arg(QDir::toNativeSeparators(m_folder));
        return {};
    }
    m_made = true;
    // An older picture of the same code, named in another case, is the one replaced.
    const QString name = barcodeFileName(value);
    const QString onDisk = m_names.value(name.toLower(), name);
    m_names.insert(name.toLower(), onDisk);
    const QString target = QDir(m_folder).filePath(onDisk);
    m_pending.append({target, image.bmp});
    return target;
}

WriteResult PictureFolder::finish()
{
    // The queue is emptied whether or not the writing worked, so a second finish() does not try
    // the same pictures again.
    const WriteResult written = writeFilesChecked(m_pending);
    m_pending.clear();
    return written;
}

QString writeBarcodePicture(const QString &workingFolder, const QString &value, QString *error)
{
    PictureFolder folder(workingFolder);
    const QString path = folder.write(value, error);
    if (path.isEmpty())
        return {};
    // The path is handed out only after finish() has succeeded, since write() alone has not yet
    // put the picture on disk.
    if (const WriteResult written = folder.finish(); !written) {
        *error = written.error;
        return {};
    }
    return path;
}

} // namespace osa::reg
