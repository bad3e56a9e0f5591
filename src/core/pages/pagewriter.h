#pragma once

#include "common/checkedfile.h"
#include "common/pagecell.h"
#include "common/writeresult.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

namespace osa {

class Session;

// Writes one HTML report page into the working folder: windows-1250, CRLF line ends, one element
// per line, every data value escaped, characters outside the code page as character references.
// The page goes through one CheckedFile and replaces the report of that name only on commit(), so
// a failed or abandoned page (a full disk included) leaves the previous one intact.
//
// The usual order: head, organisation lines, title line, table (header row, body rows, total
// rows), page breaks, commit. Table style, organisation lines and the stylesheet come from the
// session; "now" of the head comes from the session's clock.
class PageWriter
{
public:
    // The four heads of the report pages.
    enum class Head {
        Standard,    // content type, title, GENERATOR and CREATED metas, stylesheet link
        WithoutMeta, // without the GENERATOR and CREATED metas (asset cards, balances)
        LinkFirst,   // without those metas, the stylesheet link before the title (inventory lists)
        WithoutLink, // standard, but no stylesheet link (one asset's locations)
    };
    // Header cells: bold centred text, or the long form in a centred paragraph with a size 1 font.
    enum class HeaderForm { Plain, Long };
    // What the organisation lines hold beyond name (bold, size 3) and address (size 2).
    enum OrganisationLine { NameAndAddress = 0x0, WithOib = 0x1, AddressBold = 0x2 };
    Q_DECLARE_FLAGS(OrganisationLines, OrganisationLine)

    static constexpr int FullWidth = 97;  // main tables, percent of the page
    static constexpr int RecapWidth = 75; // recapitulation tables of printouts and overviews
    static QString headerColour() { return QStringLiteral("#99ccff"); }

    // Starts the page `fileName` (a name in the working folder, e.g. "racunski plan.html").
    PageWriter(Session &session, const QString &fileName);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    void head(const QString &title, Head form = Head::Standard);

    // korime1 and korime2 (and "OIB: " koroib) of the settings. Remembered for newPage().
    void organisation(OrganisationLines lines = NameAndAddress);
    // The report's title line: bold, size 3, line break. Remembered for newPage().
    void title(const QString &text);
    // A line of text in the report face at `size`, optionally bold, ended by a line break.
    void textLine(const QString &text, int size, bool bold = false);
    // Escaped text as one line of its own, without a line break.
    void text(const QString &text);
    void rule();
    // A line of fixed markup from the report itself (never data: it is written unescaped).
    void markup(const QString &line);

    // Opens a table in the style of `korcrte`; width in percent. A style outside 1–5 writes no
    // table tag, yet the rows and cells that follow are written.
    void openTable(int width = FullWidth);
    void openStyledTable(int style, int width = FullWidth);
    // The header row inside THEAD. Remembered for newPage().
    void header(const QList<Cell> &cells, HeaderForm form = HeaderForm::Plain);
    // A body row inside TBODY (opened with the first row).
    void row(const QList<Cell> &cells);
    // A row in the header colour (totals, headings inside a table): every cell without a
    // background of its own gets the header colour.
    void totalRow(const QList<Cell> &cells);
    // A body row written cell by cell, for the long tables: beginRow(), cell() for each cell and
    // endRow() write the same bytes as row() with cells of that text, alignment and span.
    void beginRow();
    void cell(QStringView text, Cell::Align align = Cell::Align::Left, int columns = 1);
    // cell() of the text of these UTF-8 bytes (as QString::fromUtf8() reads them), for text read
    // straight from the database: most of it goes into the page without a QString.
    void utf8Cell(std::string_view utf8, Cell::Align align = Cell::Align::Left, int columns = 1);
    void endRow();
    // The bytes of a cell made once, for a text that repeats down a long table (a document's name
    // on each of its lines): preparedCell() writes exactly what cell() of that text, alignment and
    // span writes.
    class PreparedCell
    {
    public:
        PreparedCell() = default;

    private:
        friend class PageWriter;
        QByteArray m_bytes;
    };
    static PreparedCell prepareCell(QStringView text, Cell::Align align = Cell::Align::Left, int columns = 1);
    void preparedCell(const PreparedCell &prepared);
    // Closes the body and the table.
    void closeTable();

    // The page-break paragraph alone (the stylesheet's "breakhere").
    void pageBreak();
    // A new printed page: closes an open table, breaks the page, repeats the organisation lines
    // and the title line (`newTitle` when given, else the last title) and, when a table was open,
    // opens a new one in the same style with the same header row.
    void newPage(const QString &newTitle = {});

    // Closes what is still open (table, BODY, HTML) and replaces the report file with this page.
    // On success sets `korexcel` to the file name. On failure the previous file is unchanged.
    WriteResult commit();

    QString fileName() const { return m_fileName; }
    QString path() const;

    // The opening tag of a table in table style 1–5 ("mreža" … "stisnuto"); empty for any other.
    static QString tableTag(int style, int width = FullWidth);
    // The captions of the table styles 1–5, as the print dialogs show them.
    static QStringList tableStyleCaptions();

private:
    void put(QStringView line);
    // Where the next `bytes` bytes of the page go (flushing or growing the buffer for them);
    // m_used moves only when they are kept.
    char *room(qsizetype bytes);
    void flush();
    void writeRow(const QList<Cell> &cells, const QString &fill);
    void putPlainCell(QStringView text, Cell::Align align, int columns, const QString &background);
    // A cell of a row with its styles (font size, bold, italic) and `background`.
    void putStyledCell(const Cell &cell, const QString &background);
    // Makes room at the end of the buffer for a cell's markup and `textBytes` bytes of its text and
    // writes its opening tag: returns where the text goes, or nullptr when the page has failed.
    char *openPlainCell(Cell::Align align, int columns, const QString &background, qsizetype textBytes);
    // Closes the cell opened by openPlainCell() whose text ends at `textEnd`.
    void closePlainCell(char *textEnd);
    void closeBodySection();

    Session &m_session;
    QString m_fileName;
    CheckedFile m_file;
    // The page's bytes not yet written to the file: m_used of m_capacity.
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    QString m_error;
    bool m_committed = false;

    bool m_headWritten = false;
    bool m_bodyClosed = false;
    bool m_inTable = false;
    bool m_inTableBody = false;
    int m_tableStyle = 0;
    int m_tableWidth = FullWidth;

    OrganisationLines m_organisation = NameAndAddress;
    bool m_organisationWritten = false;
    QString m_title;
    bool m_titleWritten = false;
    QList<Cell> m_header;
    HeaderForm m_headerForm = HeaderForm::Plain;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageWriter::OrganisationLines)

} // namespace osa
