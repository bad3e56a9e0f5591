#pragma once

#include "common/decimal.h"
#include "common/paralleldeflate.h"
#include "register/sheetrows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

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
// The new sheet is compressed as it is written (on several threads) into a temporary file, so the
// size of the export costs no memory and is compressed once.
//
//   XlsxFiller filler;
//   if (!filler.open(templatePath, 2)) … filler.error();
//   filler.addRow({SheetCell::integer(1), SheetCell::str(QStringLiteral("0001"))});
//   if (!filler.save(targetPath)) … filler.error();
//
// A row may also be written a cell at a time, without building its cells first: beginRow(), one
// add…() per column from A on, endRow(). A text that many rows repeat can be prepared once with
// textCell() and added with addTextCell(); the markup is the same as addRow() gives.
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

    void beginRow();
    void addEmpty();
    void addNumber(Decimal n);
    void addInteger(qint64 n);
    // An empty text is an empty cell.
    void addText(QStringView text);
    void addTextCell(const QByteArray &prepared);
    void addFormula(QStringView formula, Decimal cached);
    void endRow();
    // Rows built apart, numbered on from the rows added so far; `rows` is emptied.
    void addRows(SheetRows &rows);
    // `count` rows built in pieces on several threads (`threads` 0: as the machine has cores, at
    // most a few) and taken in order, as if built one after another: `build(rows, from, to, number)`
    // writes rows from..to-1 of the count into `rows`, the first of them numbered `number`. It is
    // called on any of the threads, several pieces at once, so it reads only what no thread writes.
    // An exception of `build` ends the rest and is thrown again here.
    using RowsBuilder = std::function<void(SheetRows &rows, std::size_t from, std::size_t to, int number)>;
    void addRows(std::size_t count, const RowsBuilder &build, int threads = 0);
    // The markup of the sheet's cells, for rows built apart (SheetRows).
    const SheetMarkup &markup() const { return m_markup; }
    // The markup of a text cell after its reference, for addTextCell(); empty for an empty text.
    QByteArray textCell(QStringView text) const;

    // Writes the filled workbook to `targetPath`, replacing it in one step; on failure nothing is
    // left at that path that was not there before, and error() says why.
    bool save(const QString &targetPath);

    QString error() const { return m_error; }

private:
    bool fail(QString message);
    void put(const QByteArray &bytes);
    void appendText(std::string &xml, QStringView text) const;

    QString m_templatePath;
    QString m_sheetPath;
    QByteArray m_head; // the sheet up to the first replaced row (or the end of sheetData's rows)
    QByteArray m_tail; // from the end of the rows on
    // The workbook's calculation chain lists the formula cells of the template; it would name cells
    // the new rows replaced, so it goes, with its relationship and content type (the spreadsheet
    // program builds it again).
    QString m_calcChainPart;
    QList<std::pair<QString, QByteArray>> m_rewrittenParts;
    std::unique_ptr<QTemporaryFile> m_sheet; // the compressed sheet
    std::unique_ptr<ParallelDeflate> m_deflate;
    SheetMarkup m_markup;
    SheetRows m_row{m_markup}; // the row being built by beginRow() … endRow(), kept for its capacity
    int m_writeError = 0; // errno of the first failed write of the compressed sheet
    int m_firstRow = 2;
    int m_nextRow = 2;
    QString m_error;
};

// Writes a small workbook whose first sheet "List1" holds `headers` in row 1 (as inline strings),
// the template the export fills when the working folder has none of its own. False when the file
// could not be written (then nothing is left at `path`).
bool writeTemplateWorkbook(const QString &path, const QStringList &headers, QString *error);

} // namespace osa::reg
