#pragma once

#include "common/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <string>

namespace osa::reg {

// The markup around a sheet's cells, with the namespace prefix of the sheet's elements.
struct SheetMarkup
{
    QByteArray rowOpen, rowClose, cellOpen, valueOpen, valueClose, formulaOpen, formulaClose, textOpen,
        textOpenKeepingBlanks, textClose;
};

// Rows of a sheet built into a buffer of their own, cell by cell from column A: beginRow(n), one
// add…() per column, endRow(), with the markup of the sheet (XlsxFiller::markup()), which must
// outlive the writer. A filler takes them with addRows() in the order of their numbers. Writers
// read nothing but their markup, so several may work at once on threads of their own.
class SheetRows
{
public:
    explicit SheetRows(const SheetMarkup &markup);

    void beginRow(int row);
    void addEmpty() { ++m_column; }
    void addNumber(Decimal n);
    void addInteger(qint64 n) { addNumber(Decimal::fromInt(n)); }
    // An empty text is an empty cell.
    void addText(QStringView text);
    void addTextCell(const QByteArray &prepared);
    void addFormula(QStringView formula, Decimal cached);
    void endRow();

    int rows() const { return m_rows; }
    // The first row's number; 0 when there is none.
    int firstRow() const { return m_firstRow; }
    const std::string &bytes() const { return m_bytes; }
    // Empties the buffer, keeping its capacity.
    void clear();

private:
    void cellStart();

    const SheetMarkup &m_markup;
    std::string m_bytes;
    char m_rowNumber[24] = {};
    int m_rowNumberSize = 0;
    int m_column = 0;
    int m_rows = 0;
    int m_firstRow = 0;
    QList<QByteArray> m_columnNames; // "A", "B", … as far as a row has reached
};

// Appends a text cell's markup from after its reference to its end (a non-empty `text`).
void appendTextCell(std::string &xml, const SheetMarkup &markup, QStringView text);

// Escapes a text for the sheet XML: the XML specials, and characters XML cannot hold as the
// workbook's own "_xHHHH_" escapes (with a literal "_x…_" protected likewise).
QString sheetText(const QString &text);

// Column letters of a 1-based column number (1 → "A", 27 → "AA").
QString columnName(int column);

} // namespace osa::reg
