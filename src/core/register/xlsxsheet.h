#pragma once

#include "common/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QTemporaryFile;

namespace osa::reg {

// One cell of a filled row: a number, a text (an inline string, so a code keeps its leading zeros
// and no apostrophe lands in the file), or a formula with its value as the spreadsheet would
// compute it.
struct SheetCell
{
    enum class Kind { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    QString text;   // Text: the value; Formula: the formula without "="
    Decimal number; // Number: the value; Formula: the cached result

    static SheetCell num(Decimal n) { return {Kind::Number, {}, n}; }
    static SheetCell integer(qint64 n) { return num(Decimal::fromInt(n)); }
    static SheetCell str(QString t) { return {Kind::Text, std::move(t), {}}; }
    static SheetCell formula(QString f, Decimal cached) { return {Kind::Formula, std::move(f), cached}; }
};

// Fills the first sheet of an xlsx workbook from a template: the template's sheet XML is kept as it
// stands up to its first row from `firstRow` on, the new rows are spliced in as text, and every other
// part of the workbook is copied unchanged. Rows the template held from `firstRow` on are replaced.
// The new sheet is streamed to a temporary file, so the size of the export costs no memory.
//
//   XlsxFiller filler;
//   if (!filler.open(templatePath, 2)) … filler.error();
//   filler.addRow({SheetCell::integer(1), SheetCell::str(QStringLiteral("0001"))});
//   if (!filler.save(targetPath)) … filler.error();
class XlsxFiller
{
public:
    XlsxFiller();
    ~XlsxFiller();
    XlsxFiller(const XlsxFiller &) = delete;
    XlsxFiller &operator=(const XlsxFiller &) = delete;

    // Reads and checks the template: a ZIP archive, a workbook with a first sheet, and that sheet
    // well-formed XML with its rows. False with error() set when it is not such a workbook.
    bool open(const QString &templatePath, int firstRow);
    // The path of the first sheet inside the archive ("xl/worksheets/sheet1.xml").
    QString sheetPath() const { return m_sheetPath; }

    // Writes the next row (from firstRow on), cells from column A.
    void addRow(const QList<SheetCell> &cells);
    int rowsAdded() const { return m_nextRow - m_firstRow; }

    // Writes the filled workbook to `targetPath`, replacing it in one step; on failure nothing is
    // left at that path that was not there before, and error() says why.
    bool save(const QString &targetPath);

    QString error() const { return m_error; }

private:
    bool fail(QString message);
    void put(const QByteArray &bytes);

    QString m_templatePath;
    QString m_sheetPath;
    QString m_prefix;  // the namespace prefix of the sheet's elements, with its ":"; usually empty
    QByteArray m_head; // the sheet up to the first replaced row (or the end of sheetData's rows)
    QByteArray m_tail; // from the end of the rows on
    // The workbook's calculation chain lists the formula cells of the template; it would name cells
    // the new rows replaced, so it goes, with its relationship and content type (the spreadsheet
    // program builds it again).
    QString m_calcChainPart;
    QList<std::pair<QString, QByteArray>> m_rewrittenParts;
    std::unique_ptr<QTemporaryFile> m_sheet;
    QByteArray m_buffer;
    QByteArray m_rowXml; // the row addRow() builds, kept for its capacity
    QList<QByteArray> m_columnNames; // "A", "B", … as far as a row has reached
    bool m_writeFailed = false;
    int m_firstRow = 2;
    int m_nextRow = 2;
    QString m_error;
};

// Escapes a text for the sheet XML: the XML specials, and characters XML cannot hold as the
// workbook's own "_xHHHH_" escapes (with a literal "_x…_" protected likewise).
QString sheetText(const QString &text);

// Column letters of a 1-based column number (1 → "A", 27 → "AA").
QString columnName(int column);

// Writes a small workbook whose first sheet "List1" holds `headers` in row 1 (as inline strings),
// the template the export fills when the working folder has none of its own. False when the file
// could not be written (then nothing is left at `path`).
bool writeTemplateWorkbook(const QString &path, const QStringList &headers, QString *error);

} // namespace osa::reg
