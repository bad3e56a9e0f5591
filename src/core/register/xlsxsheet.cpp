/*
 * Fills the first sheet of a template workbook with new rows and saves the result as another file.
 * open() cuts the sheet's XML into a head, before the first replaced row, and a tail, from the end
 * of the row data. Rows go between them and are handed to a compressor that writes to a temporary
 * file, so a large sheet is not gathered as text in memory. save() adds the tail, puts the
 * compressed sheet into a copy of the template and moves that over the target. The order is
 * therefore open(), rows by ascending number, save(). A plain workbook can also be made from
 * header texts alone.
 */
#include "register/xlsxsheet.h"
#include "register/sheetrows.h"

#include "common/checkedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#include <ctime>
#include <optional>

namespace osa::reg {

namespace {

// A part of a template larger than this is no template (a sheet of a few header rows is a few
// kilobytes); the limit keeps a hostile archive from claiming the memory it declares.
constexpr zip_uint64_t MaxPartSize = 64ull * 1024 * 1024;
constexpr qsizetype FlushSize = 1 << 20;

const QString RelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QString zipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error, so it is copied before zip_error_fini() frees it.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipCloser
{
    // zip_discard() drops an archive without writing changes, so an early return leaves the file
    // as it was; a real save has to release the handle and call zip_close().
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The whole part `name` of the archive; nothing when it is missing or cannot be read whole.
std::optional<QByteArray> readPart(zip_t *za, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // An unknown or excessive size is refused before the buffer is allocated, since the size is
    // only what the archive declares.
    if (zip_stat(za, utf8.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > MaxPartSize)
        return std::nullopt;
    zip_file_t *f = zip_fopen(za, utf8.constData(), 0);
    if (!f)
        return std::nullopt;
    // The buffer starts uninitialised, so a short read must end in nullopt and not pass on unset
    // bytes. A part of size 0 skips the loop and yields an empty array, which differs from
    // nullopt.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t done = 0;
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(f, data.data() + done, st.size - zip_uint64_t(done));
        if (n <= 0)
            break;
        done += n;
    }
    // Reading to the end is what makes libzip check the part's CRC.
    char extra;
    const bool atEnd = done == zip_int64_t(st.size) && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    if (!atEnd)
        return std::nullopt;
    return data;
}

// A part name resolved against the folder of the part that refers to it ("xl/" + "worksheets/…").
QString resolvePart(const QString &baseFolder, const QString &target)
{
    // A leading slash means the archive's root, but entry names carry none, so it is dropped. With
    // the folder xl/, both /xl/worksheets/sheet1.xml and worksheets/sheet1.xml become
    // xl/worksheets/sheet1.xml.
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
    QString clean = QDir::cleanPath(joined);
    if (clean.startsWith(QStringLiteral("./")))
        clean = clean.mid(2);
    return clean;
}

// The target of the first relationship in `rels` that matches: by id, or by a type ending in `typeSuffix`.
std::optional<QString> relationshipTarget(const QByteArray &rels, const QString &id, const QString &typeSuffix)
{
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An empty id switches to the type test, which leaves the namespace before the suffix
        // open. Malformed XML ends the loop through atEnd() and gives nullopt unless a match came
        // earlier.
        const bool match = id.isEmpty() ? a.value(QLatin1String("Type")).endsWith(typeSuffix)
                                        : a.value(QLatin1String("Id")) == id;
        if (match)
            return a.value(QLatin1String("Target")).toString();
    }
    return std::nullopt;
}

// The relationship id of the workbook's first sheet.
std::optional<QString> firstSheetId(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            // The attribute is found by namespace, not prefix, because a workbook may bind any
            // prefix to it. The plain sheetId attribute is a different number and does not lead to
            // the part. A first sheet without the id gives nullopt; the second is not tried.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id") && a.namespaceUri() == RelationshipsNs)
                    return a.value().toString();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString fileOf(const QString &part)
{
    return part.mid(part.lastIndexOf(QLatin1Char('/')) + 1);
}

// The compressed sheet as a libzip source: its bytes are taken as the entry's deflated data, with
// the sizes and CRC of what was compressed.
struct RawSheet
{
    // Not owned: the file belongs to XlsxFiller and has to stay open until libzip has closed or
    // discarded the archive.
    QFile *file;
    quint32 crc;
    quint64 size;
    quint64 compressedSize;
    zip_error_t error;
};

// libzip pulls the sheet through this callback, one command per call. The answers must agree: STAT
// promises the lengths and the CRC, and READ has to deliver exactly the deflated bytes they
// describe. A failure is kept in sheet.error, which ZIP_SOURCE_ERROR then hands over.
zip_int64_t rawSheetSource(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    RawSheet &sheet = *static_cast<RawSheet *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Compression left the position at the end of the file, so each opening goes back to the
        // start.
        if (!sheet.file->seek(0)) {
            zip_error_set(&sheet.error, ZIP_ER_SEEK, EIO);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = sheet.file->read(static_cast<char *>(data), qint64(std::min<zip_uint64_t>(length, 1u << 30)));
        if (n < 0) {
            zip_error_set(&sheet.error, ZIP_ER_READ, EIO);
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&sheet.error, ZIP_ER_INVAL, 0);
            return -1;
        }
        zip_stat_t *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        // libzip ignores fields not marked valid, so each field set below needs its flag here.
        // Naming deflate as the method is what lets libzip copy the bytes instead of compressing
        // them again.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                    | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->size = sheet.size;
        st->comp_size = sheet.compressedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = sheet.crc;
        st->mtime = time(nullptr);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sheet.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&sheet.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The archive libzip wrote beside the target goes through the one checked write (every write, the
// sync and the size checked) and only then replaces the target; the temporary file is removed.
bool renameOver(const QString &from, const QString &to, QString *error)
{
    QFile written(from);
    if (!written.open(QIODevice::ReadOnly)) {
        *error = writeErrorMessage(to, EIO);
        return false;
    }
    // Copied a piece at a time: a library's workbook is tens of megabytes.
    CheckedFile target(to);
    while (!target.failed() && !written.atEnd()) {
        const QByteArray chunk = written.read(FlushSize);
        // After a read error atEnd() could stay false for good, so the loop is left here.
        if (chunk.isEmpty() && written.error() != QFileDevice::NoError)
            break;
        target.write(chunk);
    }
    // Asked while the file is still open, since close() resets the state both answers come from.
    const bool readWhole = written.atEnd() && written.error() == QFileDevice::NoError;
    written.close();
    // The source goes whether or not the copy succeeds, so a caller cannot try again from it.
    QFile::remove(from);
    if (!readWhole) {
        target.discard();
        *error = writeErrorMessage(to, EIO);
        return false;
    }
    const WriteResult result = target.commit();
    if (!result)
        *error = result.error;
    return result.ok();
}

} // namespace

XlsxFiller::XlsxFiller() = default;
XlsxFiller::~XlsxFiller() = default;

bool XlsxFiller::fail(QString message)
{
    m_error = std::move(message);
    return false;
}

// Follows the package from the workbook to its first sheet, finds where to cut that sheet, makes
// the markup for new rows and starts the compressor with the head. firstRow is the 1-based number
// of the first row to replace, and the first new row gets the same number. On failure it returns
// false with the reason in m_error, and rows must not be added.
bool XlsxFiller::open(const QString &templatePath, int firstRow)
{
    m_templatePath = templatePath;
    m_firstRow = m_nextRow = firstRow;
    const QString shown = QDir::toNativeSeparators(templatePath);
    int code = 0;
    ZipHandle za(zip_open(QFile::encodeName(templatePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za)
        return fail(QStringLiteral("Datoteka %1 nije proračunska tablica (xlsx): %2.").arg(shown, zipMessage(code)));

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const auto rels = readPart(za.get(), QStringLiteral("_rels/.rels")))
        if (const auto target = relationshipTarget(*rels, QString(), QStringLiteral("/officeDocument")))
            workbookPart = resolvePart(QString(), *target);
    const auto workbook = readPart(za.get(), workbookPart);
    if (!workbook)
        return fail(QStringLiteral("Datoteka %1 nije radna bilježnica proračunske tablice: nema dijela %2.")
                        .arg(shown, workbookPart));
    const auto sheetId = firstSheetId(*workbook);
    // The relationships of a part lie in a _rels folder beside it: those of xl/workbook.xml are in
    // xl/_rels/workbook.xml.rels.
    const QString relsPart = folderOf(workbookPart) + QStringLiteral("_rels/") + fileOf(workbookPart)
                             + QStringLiteral(".rels");
    const auto workbookRels = readPart(za.get(), relsPart);
    std::optional<QString> target;
    if (sheetId && workbookRels)
        target = relationshipTarget(*workbookRels, *sheetId, QString());
    if (!target)
        return fail(QStringLiteral("U datoteci %1 nema prvog lista.").arg(shown));
    m_sheetPath = resolvePart(folderOf(workbookPart), *target);

    m_calcChainPart.clear();
    m_rewrittenParts.clear();
    // The calculation chain lists the cells that hold formulas. The rows replaced here may have
    // held some of them, so the list would no longer fit the sheet; save() deletes the part, which
    // is optional and is worked out anew by spreadsheet programs.
    if (const auto chain = relationshipTarget(*workbookRels, QString(), QStringLiteral("/calcChain"))) {
        m_calcChainPart = resolvePart(folderOf(workbookPart), *chain);
        static const QRegularExpression relationship(QStringLiteral("<([A-Za-z0-9_]+:)?Relationship\\b[^>]*/calcChain\"[^>]*/>"));
        static const QRegularExpression override(QStringLiteral("<([A-Za-z0-9_]+:)?Override\\b[^>]*PartName=\"/%1\"[^>]*/>")
                                                     .arg(QRegularExpression::escape(m_calcChainPart)));
        m_rewrittenParts.append({relsPart, QString::fromUtf8(*workbookRels).remove(relationship).toUtf8()});
        if (const auto types = readPart(za.get(), QStringLiteral("[Content_Types].xml")))
            m_rewrittenParts.append({QStringLiteral("[Content_Types].xml"), QString::fromUtf8(*types).remove(override).toUtf8()});
    }
    const auto sheetBytes = readPart(za.get(), m_sheetPath);
    if (!sheetBytes)
        return fail(QStringLiteral("U datoteci %1 nema prvog lista (%2).").arg(shown, m_sheetPath));

    QByteArray bytes = *sheetBytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString sheet = QString::fromUtf8(bytes);
    QXmlStreamReader xml(sheet);
    // Offsets into `sheet`: a tag starts at the '<' before the offset the reader reports after it.
    auto tagStart = [&](qint64 after) { return sheet.lastIndexOf(QLatin1Char('<'), after - 1); };
    qsizetype dimensionStart = -1, dimensionEnd = -1;
    qsizetype dataStart = -1, dataOpenEnd = -1, cutFrom = -1, dataEndTag = -1, dataEnd = -1;
    QString dataName;
    int depth = 0;
    int rowNumber = 0;
    bool inData = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const qint64 after = xml.characterOffset();
        if (xml.isStartElement()) {
            // Depth 1 is the worksheet, 2 its direct children and 3 the rows; elements of the same
            // name at other depths do not count.
            ++depth;
            if (depth == 2 && xml.name() == QLatin1String("dimension")) {
                dimensionStart = tagStart(after);
            } else if (depth == 2 && xml.name() == QLatin1String("sheetData") && dataStart < 0) {
                dataStart = tagStart(after);
                dataOpenEnd = after;
                dataName = xml.qualifiedName().toString();
                inData = true;
            } else if (inData && depth == 3 && xml.name() == QLatin1String("row")) {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                // The r attribute is optional, and a row without it follows the one before: after
                // row 5 it counts as 6.
                rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
                // Only the first row at or past firstRow sets the cut, and everything from there
                // to the end of the row data is dropped. With rows 1, 2 and 5 and firstRow 3, the
                // cut falls before row 5.
                if (rowNumber >= firstRow && cutFrom < 0)
                    cutFrom = tagStart(after);
            }
        } else if (xml.isEndElement()) {
            if (depth == 2 && xml.name() == QLatin1String("dimension"))
                dimensionEnd = after;
            if (depth == 2 && inData) {
                dataEnd = after;
                // An empty <sheetData/> has no end tag of its own.
                dataEndTag = dataEnd == dataOpenEnd ? -1 : tagStart(after);
                inData = false;
            }
            --depth;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("Prvi list datoteke %1 je oštećen: %2 (redak %3).")
                        .arg(shown, xml.errorString())
                        .arg(xml.lineNumber()));
    if (dataStart < 0 || dataEnd < 0)
        return fail(QStringLiteral("Prvi list datoteke %1 nema podataka lista (sheetData).").arg(shown));

    QString head, tail;
    if (dataEndTag < 0) {
        // A self-closing element leaves no room for rows, so it is replaced by an opening and a
        // closing tag with the same prefixed name.
        head = sheet.left(dataStart) + QLatin1Char('<') + dataName + QLatin1Char('>');
        tail = QStringLiteral("</") + dataName + QLatin1Char('>') + sheet.mid(dataEnd);
    } else {
        // Without a row to cut, the head runs up to the closing tag and all the template's rows
        // stay.
        head = sheet.left(cutFrom >= 0 ? cutFrom : dataEndTag);
        tail = sheet.mid(dataEndTag);
    }
    // The used range of the sheet changes with the rows: the optional dimension is left out, and
    // every reader works it out from the cells.
    if (dimensionStart >= 0 && dimensionEnd > dimensionStart && dimensionEnd <= dataStart)
        head.remove(dimensionStart, dimensionEnd - dimensionStart);
    // New rows are written with the prefix the sheet gives its own elements ("x:row" under "x:sheetData").
    const QByteArray p = dataName.left(dataName.indexOf(QLatin1Char(':')) + 1).toUtf8();
    // The pieces must join exactly: rowOpen and cellOpen end inside an open quote, which
    // beginRow() and cellStart() close after the number or reference, while valueOpen, formulaOpen
    // and textOpen begin inside the cell's still open tag. A change to one piece needs a matching
    // change in its neighbours.
    m_markup.rowOpen = "<" + p + "row r=\"";
    m_markup.rowClose = "</" + p + "row>";
    m_markup.cellOpen = "<" + p + "c r=\"";
    m_markup.valueOpen = "><" + p + "v>";
    m_markup.valueClose = "</" + p + "v></" + p + "c>";
    m_markup.formulaOpen = "><" + p + "f>";
    m_markup.formulaClose = "</" + p + "f><" + p + "v>";
    m_markup.textOpen = " t=\"inlineStr\"><" + p + "is><" + p + "t>";
    m_markup.textOpenKeepingBlanks = " t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">";
    m_markup.textClose = "</" + p + "t></" + p + "is></" + p + "c>";
    // Converted only now, because the cuts above are offsets in UTF-16 units and would not fit the
    // UTF-8 bytes.
    m_head = head.toUtf8();
    m_tail = tail.toUtf8();

    // The old compressor's callback writes to m_sheet, so it goes before that file is replaced.
    // Its absence also makes save() refuse if the new file cannot be opened.
    m_deflate.reset();
    m_sheet = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("osa-list-XXXXXX.deflate")));
    if (!m_sheet->open())
        return fail(QStringLiteral("Privremena datoteka lista ne može se stvoriti: %1").arg(m_sheet->errorString()));
    m_writeError = 0;
    // The fastest level: on a large sheet the default is several times slower for a file a few
    // percent smaller.
    m_deflate = std::make_unique<ParallelDeflate>(
        [this](const QByteArray &compressed) {
            // A short write gives no reason by itself; errno, zeroed first, may hold it, and EIO
            // stands in when it does not. save() turns m_writeError into the message. The callback
            // captures this filler, which must therefore stay at its address while the compressor
            // lives.
            errno = 0;
            if (m_sheet->write(compressed) == compressed.size())
                return true;
            m_writeError = errno != 0 ? errno : EIO;
            return false;
        },
        1);
    put(m_head);
    return true;
}

void XlsxFiller::put(const QByteArray &bytes)
{
    m_deflate->append(bytes);
}

void XlsxFiller::addRow(const QList<SheetCell> &cells)
{
    beginRow();
    for (const SheetCell &cell : cells) {
        switch (cell.kind) {
        case SheetCell::Kind::Empty: addEmpty(); break;
        case SheetCell::Kind::Number: addNumber(cell.number); break;
        case SheetCell::Kind::Text: addText(cell.text); break;
        // A formula cell carries its formula in text and the cached result in number.
        case SheetCell::Kind::Formula: addFormula(cell.text, cell.number); break;
        }
    }
    endRow();
}

// A row is appended as UTF-8 bytes straight away, from markup made once per sheet: the export
// writes a row per placed quantity of a library's register.
void XlsxFiller::beginRow()
{
    // One buffer serves row after row; a row begun but not ended is thrown away here.
    m_row.clear();
    m_row.beginRow(m_nextRow);
}

void XlsxFiller::addEmpty()
{
    m_row.addEmpty();
}

void XlsxFiller::addNumber(Decimal n)
{
    m_row.addNumber(n);
}

void XlsxFiller::addInteger(qint64 n)
{
    m_row.addInteger(n);
}

void XlsxFiller::addText(QStringView text)
{
    m_row.addText(text);
}

void XlsxFiller::addTextCell(const QByteArray &prepared)
{
    m_row.addTextCell(prepared);
}

void XlsxFiller::addFormula(QStringView formula, Decimal cached)
{
    m_row.addFormula(formula, cached);
}

// Closing the row also hands it to the compressor and moves m_nextRow on by 1; until then nothing
// of it has reached the sheet.
void XlsxFiller::endRow()
{
    m_row.endRow();
    addRows(m_row);
}

// Compresses finished rows, moves m_nextRow past them and leaves the buffer empty for reuse. The
// bytes already carry their row numbers and nothing is renumbered, so buffers have to arrive
// without gaps or overlaps.
void XlsxFiller::addRows(SheetRows &rows)
{
    Q_ASSERT(rows.rows() == 0 || rows.firstRow() == m_nextRow);
    m_deflate->append(rows.bytes().data(), qsizetype(rows.bytes().size()));
    m_nextRow += rows.rows();
    rows.clear();
}

// Adds count rows made by build, in order, however many threads make them. build gets a buffer, a
// range of indexes whose end is excluded, and the row number of the first index. It must add
// exactly one row per index, or the next piece no longer starts at m_nextRow. With several threads
// it runs on them at the same time, so whatever it shares must allow that. An exception from it
// reaches the caller, but rows already taken stay in the sheet.
void XlsxFiller::addRows(std::size_t count, const RowsBuilder &build, int threads)
{
    // A piece is small enough that the pieces in flight hold a few megabytes, and large enough
    // that handing it over costs nothing beside building it.
    constexpr std::size_t PieceRows = 1024;
    // Rounded up: 2500 rows make 3 pieces, the last of 452 rows, and 0 rows make none.
    const std::size_t pieces = (count + PieceRows - 1) / PieceRows;
    if (threads <= 0)
        threads = std::clamp(QThread::idealThreadCount() - 1, 1, 6);
    // Kept aside because m_nextRow moves on while later pieces are still being built.
    const int firstNumber = m_nextRow;
    const auto piece = [&](SheetRows &rows, std::size_t k) {
        const std::size_t from = k * PieceRows;
        build(rows, from, std::min(count, from + PieceRows), firstNumber + int(from));
    };
    if (threads == 1 || pieces < 2) {
        for (std::size_t k = 0; k < pieces; ++k) {
            piece(m_row, k);
            addRows(m_row);
        }
        return;
    }
    // Piece k is built by thread k % threads into buffer k % places, taken from there in order and the
    // buffer handed back; a thread waits only for the piece `places` before its own to be taken, so
    // the threads build ahead while a few buffers hold what is not taken yet.
    const std::size_t places = std::size_t(threads) + 2;
    std::vector<SheetRows> buffer(places, SheetRows(m_markup));
    std::vector<std::ptrdiff_t> built(places, -1); // the piece a buffer holds, built; -1: none
    std::vector<std::ptrdiff_t> freeFor(places); // the piece a buffer waits for
    for (std::size_t j = 0; j < places; ++j)
        freeFor[j] = std::ptrdiff_t(j);
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> workers;
    // Runs on every way out, an exception included, and before the buffers, the mutex and the
    // threads declared above it are destroyed. Destroying a thread that is still joinable would
    // end the program.
    const auto stop = qScopeGuard([&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread &t : workers)
            t.join();
    });
    for (int w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            for (std::size_t k = std::size_t(w); k < pieces; k += std::size_t(threads)) {
                const std::size_t j = k % places;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stopping || freeFor[j] == std::ptrdiff_t(k); });
                    if (stopping)
                        return;
                }
                try {
                    // Built outside the lock: from seeing its number in freeFor until it sets
                    // built, this thread alone uses the buffer.
                    piece(buffer[j], k);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    // The first exception is kept for the caller, since one leaving a thread's
                    // function would end the program. Setting stopping lets the other threads give
                    // up, and the notification wakes the loop that takes the pieces.
                    if (!failure)
                        failure = std::current_exception();
                    stopping = true;
                    changed.notify_all();
                    return;
                }
                {
                    std::lock_guard lock(mutex);
                    built[j] = std::ptrdiff_t(k);
                }
                changed.notify_all();
            }
        });
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::size_t j = k % places;
        {
            std::unique_lock lock(mutex);
            // Waits for piece k itself even when later ones are ready, because rows must reach the
            // compressor in order.
            changed.wait(lock, [&] { return failure || built[j] == std::ptrdiff_t(k); });
            if (failure)
                std::rethrow_exception(failure);
        }
        // Done without the lock so that other pieces can be built meanwhile. No thread touches
        // this buffer, as its freeFor still names piece k, which is already built.
        addRows(buffer[j]);
        {
            std::lock_guard lock(mutex);
            built[j] = -1;
            // The buffer's next piece lies places further on: with 5 buffers, piece 6 follows
            // piece 1.
            freeFor[j] = std::ptrdiff_t(k + places);
        }
        changed.notify_all();
    }
}

// Makes the bytes of a text cell once, for repeated use with addTextCell(). An empty text gives
// empty bytes, which addTextCell() takes as an empty cell. The bytes hold the prefix of the sheet
// now open, so they belong to that sheet only.
QByteArray XlsxFiller::textCell(QStringView text) const
{
    std::string xml;
    if (!text.isEmpty())
        appendText(xml, text);
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

void XlsxFiller::appendText(std::string &xml, QStringView text) const
{
    appendTextCell(xml, m_markup, text);
}

// Finishes the sheet and writes the workbook to targetPath. The tail ends the XML and finish() the
// compressed stream, so no row can follow. The template is first copied whole to a temporary file,
// and libzip exchanges the sheet in that copy; the target is written only in the last step, so an
// earlier failure returns false with a message and leaves it alone.
bool XlsxFiller::save(const QString &targetPath)
{
    // An open() that failed late can leave m_sheet set without a compressor, so both are checked.
    if (!m_sheet || !m_deflate)
        return fail(QStringLiteral("Predložak nije otvoren."));
    put(m_tail);
    const bool compressed = m_deflate->finish();
    if (!compressed || !m_sheet->flush()) {
        // The system's reason (a full disk, a size limit) in the words of the one checked write.
        const int reason = m_writeError != 0 ? m_writeError : EIO;
        return fail(writeErrorMessage(targetPath, reason));
    }
    // Declared before the archive handle and so destroyed after it, because libzip may call back
    // into it until the archive is closed or discarded. The sizes and the CRC are taken only after
    // finish().
    RawSheet compressedSheet{m_sheet.get(), m_deflate->crc(), m_deflate->size(), m_deflate->compressedSize(), {}};
    zip_error_init(&compressedSheet.error);

    const QString shown = QDir::toNativeSeparators(targetPath);
    QFile source(m_templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Datoteka %1 ne može se pročitati: %2")
                        .arg(QDir::toNativeSeparators(m_templatePath), source.errorString()));
    // The copy is built beside its final name and takes that name only when it is complete.
    QTemporaryFile copy(QFileInfo(targetPath).absoluteDir().filePath(QFileInfo(targetPath).fileName()
                                                                        + QStringLiteral(".XXXXXX")));
    if (!copy.open())
        return fail(QStringLiteral("Datoteka %1 ne može se stvoriti: %2").arg(shown, copy.errorString()));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(FlushSize);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            return fail(QStringLiteral("Datoteka %1 ne može se zapisati: %2").arg(shown, copy.errorString()));
    }
    if (!copy.flush())
        return fail(QStringLiteral("Datoteka %1 ne može se zapisati: %2").arg(shown, copy.errorString()));
    // Closed so that libzip can open it by name; the object keeps the name and still deletes the
    // file on an early return.
    copy.close();

    int code = 0;
    ZipHandle za(zip_open(QFile::encodeName(copy.fileName()).constData(), 0, &code));
    if (!za)
        return fail(QStringLiteral("Datoteka %1 ne može se otvoriti: %2").arg(shown, zipMessage(code)));
    const QByteArray sheetName = m_sheetPath.toUtf8();
    const zip_int64_t index = zip_name_locate(za.get(), sheetName.constData(), 0);
    zip_source_t *src = zip_source_function(za.get(), rawSheetSource, &compressedSheet);
    if (index < 0 || !src)
        return fail(QStringLiteral("Datoteka %1 ne može se zapisati: %2")
                        .arg(shown, QString::fromLocal8Bit(zip_strerror(za.get()))));
    // The sheet is deleted and added anew, its compressed bytes taken as they are.
    zip_int64_t added = -1;
    if (zip_delete(za.get(), zip_uint64_t(index)) == 0)
        added = zip_file_add(za.get(), sheetName.constData(), src, ZIP_FL_ENC_UTF_8);
    // Once added, the source belongs to the archive; it is freed here only because adding failed.
    if (added < 0) {
        zip_source_free(src);
        return fail(QStringLiteral("Datoteka %1 ne može se zapisati: %2")
                        .arg(shown, QString::fromLocal8Bit(zip_strerror(za.get()))));
    }
    if (!m_calcChainPart.isEmpty()) {
        const zip_int64_t chain = zip_name_locate(za.get(), m_calcChainPart.toUtf8().constData(), 0);
        if (chain >= 0)
            zip_delete(za.get(), zip_uint64_t(chain));
        for (const auto &[part, data] : std::as_const(m_rewrittenParts)) {
            const zip_int64_t at = zip_name_locate(za.get(), part.toUtf8().constData(), 0);
            // The buffers belong to this filler and outlive zip_close below.
            zip_source_t *text = zip_source_buffer(za.get(), data.constData(), zip_uint64_t(data.size()), 0);
            if (at < 0 || !text || zip_file_replace(za.get(), zip_uint64_t(at), text, ZIP_FL_ENC_UTF_8) != 0) {
                if (text)
                    zip_source_free(text);
                return fail(QStringLiteral("Datoteka %1 ne može se zapisati: %2")
                                .arg(shown, QString::fromLocal8Bit(zip_strerror(za.get()))));
            }
        }
    }
    // zip_close() frees the archive when it succeeds, and the handle would then discard it a
    // second time, so from here the pointer is managed by hand.
    zip_t *raw = za.release();
    // The changes above were only noted; the archive is written here, with the sheet read through
    // rawSheetSource().
    if (zip_close(raw) != 0) {
        // A full disk or a size limit is told in the words of the one checked write.
        zip_error_t *reason = zip_get_error(raw);
        // Only system errors carry an errno value; other kinds keep libzip's own text.
        const int system = zip_error_system_type(reason) == ZIP_ET_SYS ? zip_error_code_system(reason) : 0;
        const QString why = system != 0 ? writeErrorMessage(targetPath, system)
                                        : QStringLiteral("Datoteka %1 ne može se zapisati: %2")
                                              .arg(shown, QString::fromLocal8Bit(zip_strerror(raw)));
        zip_discard(raw);
        return fail(why);
    }
    QString why;
    if (!renameOver(copy.fileName(), targetPath, &why))
        return fail(why); // the checked write's message names the file
    // renameOver() has already removed the temporary file, so the destructor has nothing left to
    // delete.
    copy.setAutoRemove(false);
    return true;
}

// Makes a minimal workbook with one sheet, List1, whose row 1 holds the headers. They are written
// as inline texts, so no shared string table is needed. A failure is told through error, which
// must not be null.
bool writeTemplateWorkbook(const QString &path, const QStringList &headers, QString *error)
{
    QString row = QStringLiteral("<row r=\"1\">");
    // Both values go into a single arg() call, which replaces them in one pass, so a header
    // containing a percent sign and a digit stays as it is. The first header lands in A1, the 27th
    // in AA1.
    for (int i = 0; i < headers.size(); ++i)
        row += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                   .arg(columnName(i + 1) + QLatin1Char('1'), sheetText(headers.at(i)));
    row += QStringLiteral("</row>");
    // The parts refer to one another by name and id: the root relationships lead to the workbook,
    // and its rId1 to the sheet. Renaming a part means changing the content types and the
    // relationships as well.
    const QList<std::pair<const char *, QByteArray>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"List1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
         "</Relationships>"},
        {"xl/styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                    "<sheetData>")
             + row.toUtf8() + QByteArray("</sheetData></worksheet>")},
    };

    QTemporaryFile file(QFileInfo(path).absoluteDir().filePath(QFileInfo(path).fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    file.close();
    int code = 0;
    // The temporary file already exists to reserve its name; ZIP_TRUNCATE starts a new archive in
    // its place.
    zip_t *za = zip_open(QFile::encodeName(file.fileName()).constData(), ZIP_TRUNCATE, &code);
    if (!za) {
        *error = zipMessage(code);
        return false;
    }
    for (const auto &[name, data] : parts) {
        // The buffer is owned by `parts`, which outlives zip_close.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            *error = QString::fromLocal8Bit(zip_strerror(za));
            zip_discard(za);
            return false;
        }
    }
    // The parts are read and written only now. A failed close leaves the archive allocated, so it
    // is discarded.
    if (zip_close(za) != 0) {
        *error = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        return false;
    }
    if (!renameOver(file.fileName(), path, error))
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace osa::reg
