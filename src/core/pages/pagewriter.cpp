/*
 * Turns titles, settings and table cells into HTML and collects it as windows-1250 bytes in one
 * buffer on the way to the report's file. Whole lines are built as QString and go through put(),
 * while most body cells are encoded straight into the space room() hands out, between
 * openPlainCell() and closePlainCell(). m_used marks the end of the kept bytes, and flush() passes
 * them to m_file once 64 KB have gathered. After an error the writing calls do nothing, and
 * commit() reports it. The table, title and organisation state kept along the way lets newPage()
 * repeat them.
 */
#include "pages/pagewriter.h"

#include "common/htmlescape.h"
#include "common/jobcontrol.h"
#include "session/session.h"
#include "pages/stylesheet.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace osa {

namespace {

// A threshold, not the buffer's size: the bytes are flushed after the line or cell that reaches
// it, so m_used may pass it for a moment.
constexpr qsizetype FlushSize = 64 * 1024;

const QString &face()
{
    static const QString f = QStringLiteral("Verdana, sans-serif");
    return f;
}

// Whether `text` is already page text: printable ASCII without the escaped characters, or
// letters of the ranges the pages meet (no controls, surrogates or noncharacters). Most cells are
// numbers, codes and names, which then need no escaped copy.
bool plainPageText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tabs, line feeds and carriage returns fail here and in the branch below, so text with
        // line breaks always reaches pageText()'s replacement. A letter such as U+010D passes.
        // Failing costs only the slower path, and empty text counts as plain.
        if (u >= 0x20 && u < 0x7F) {
            if (u == u'&' || u == u'<' || u == u'>' || u == u'"')
                return false;
        } else if (u < 0xA0 || u >= 0xD800) {
            return false;
        }
    }
    return true;
}

// Data text for the page: escaped, with its line feeds as line breaks.
QString pageText(const QString &text)
{
    if (plainPageText(text))
        return text;
    // Escaping comes before the line breaks are put in; the other way round the <BR> tags would be
    // escaped themselves.
    QString escaped = htmlEscape(text);
    if (escaped.contains(QLatin1Char('\n')) || escaped.contains(QLatin1Char('\r'))) {
        // CRLF pairs are folded first, so "a\r\nb" gives "a<BR>b"; replacing the single characters
        // first would give two breaks.
        escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        escaped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    }
    return escaped;
}

// The opening of a cell tag up to its alignment's closing quote.
std::string_view alignOpening(Cell::Align align)
{
    switch (align) {
    case Cell::Align::Left: return "<TD ALIGN=\"LEFT\"";
    case Cell::Align::Right: return "<TD ALIGN=\"RIGHT\"";
    case Cell::Align::Center: return "<TD ALIGN=\"CENTER\"";
    }
    // Reached only for a value outside the enumeration, which is then treated as left-aligned.
    return "<TD ALIGN=\"LEFT\"";
}

// `content` goes in as it stands, so the caller must have escaped it; only `background` is escaped
// here. The attribute order (ALIGN, BGCOLOR, COLSPAN) has to match openPlainCell(), because cell()
// uses either path depending on its text.
QString cellTag(const Cell &cell, const QString &background, const QString &content)
{
    // Plain concatenation: this runs once per cell of every page.
    QString tag;
    tag.reserve(48 + content.size());
    const std::string_view opening = alignOpening(cell.align());
    tag += QLatin1String(opening.data(), qsizetype(opening.size()));
    if (!background.isEmpty())
        tag += QLatin1String(" BGCOLOR=\"") + htmlEscape(background) + QLatin1Char('"');
    if (cell.columns() > 1)
        tag += QLatin1String(" COLSPAN=\"") + QString::number(cell.columns()) + QLatin1Char('"');
    tag += QLatin1Char('>') + content + QLatin1String("</TD>");
    return tag;
}

// Wraps from the inside out: a bold italic "A" of size 2 becomes <FONT
// SIZE="2"><B><I>A</I></B></FONT>. putStyledCell() writes the same nesting by hand, so the two
// must change together. `content` must already be escaped.
QString styled(const Cell &cell, QString content)
{
    if (cell.isItalic())
        content = QStringLiteral("<I>") + content + QStringLiteral("</I>");
    if (cell.isBold())
        content = QStringLiteral("<B>") + content + QStringLiteral("</B>");
    if (cell.fontSize() > 0)
        content = QStringLiteral("<FONT SIZE=\"%1\">").arg(cell.fontSize()) + content + QStringLiteral("</FONT>");
    return content;
}

// The attributes of one table style. tableTag() reads style n from index n - 1, so the order of
// the array is the meaning of the stored style number.
struct TableStyle
{
    int border;
    const char *borderColour; // nullptr: attribute left out
    int padding;
    // A null frame or rules leaves that attribute out, as with the colour.
    const char *frame;
    const char *rules;
};

// korcrte 1–5: "mreža", "vodoravne crte", "okomite crte", "bez crta", "stisnuto".
constexpr TableStyle tableStyles[] = {
    {1, "#000000", 2, "BOX", "ALL"},
    {1, "#000000", 2, "BOX", "ROWS"},
    {1, "#000000", 2, "BOX", "COLS"},
    {0, "#000000", 2, "BOX", "COLS"},
    {0, nullptr, 0, nullptr, nullptr},
};

} // namespace

PageWriter::PageWriter(Session &session, const QString &fileName)
    : m_session(session), m_fileName(fileName), m_file(session.filePath(fileName))
{
    // The 4096 bytes above the threshold let an ordinary line that starts just under 64 KB fit
    // without an early flush or a larger buffer.
    m_capacity = FlushSize + 4096;
    // The array is not zeroed; only its first m_used bytes are ever read.
    m_buffer.reset(new char[size_t(m_capacity)]);
}

// An uncommitted CheckedFile removes its temporary file: an abandoned page leaves the old report.
PageWriter::~PageWriter() = default;

QString PageWriter::path() const
{
    return m_session.filePath(m_fileName);
}

// Lines are dropped silently once the page has failed, so callers need no check after each one.
void PageWriter::put(QStringView line)
{
    if (!m_error.isEmpty() || m_file.failed())
        return;
    // Asks for the worst case, every character at its longest encoding plus two bytes for the line
    // end, because writeWindows1250() gets no limit to stop at.
    char *end = writeWindows1250(line, room(line.size() * Windows1250MaxBytes + 2));
    *end++ = '\r';
    *end++ = '\n';
    // The encoded length is known only now, so m_used is taken from where the writing ended.
    m_used = end - m_buffer.get();
    if (m_used >= FlushSize)
        flush();
}

// The returned pointer holds only until the next room() or flush(): either may empty the buffer,
// and room() may replace it. Callers write at most `bytes` bytes there and then move m_used
// themselves.
char *PageWriter::room(qsizetype bytes)
{
    if (m_used + bytes > m_capacity) {
        flush();
        if (m_used + bytes > m_capacity) {
            // Growth at least doubles the buffer: from 69,632 bytes, a request for 100,000 on an
            // empty buffer gives 139,264, and one for 200,000 gives exactly 200,000.
            const qsizetype capacity = std::max(2 * m_capacity, m_used + bytes);
            std::unique_ptr<char[]> larger(new char[size_t(capacity)]);
            std::memcpy(larger.get(), m_buffer.get(), size_t(m_used));
            m_buffer = std::move(larger);
            m_capacity = capacity;
        }
    }
    return m_buffer.get() + m_used;
}

void PageWriter::flush()
{
    // Comes before the early return, so the checkpoint is passed even when there is nothing to
    // write.
    JobControl::checkpoint();
    if (m_used == 0 || !m_error.isEmpty())
        return;
    m_file.write(QByteArrayView(m_buffer.get(), m_used));
    m_used = 0;
}

void PageWriter::head(const QString &title, Head form)
{
    const QString folder = m_session.folder();
    QString link;
    if (form != Head::WithoutLink) {
        // A page without its stylesheet loses its page breaks; a folder without one gets the default,
        // and a stylesheet that cannot be written fails the page.
        const WriteResult installed = installStylesheet(folder);
        // Only the first error is kept. Once it is set, each put() below does nothing, although
        // the head is still assembled.
        if (!installed && m_error.isEmpty())
            m_error = installed.error;
        // Links the name as it stands in the folder, such as "STIL.CSS", so the link also works
        // where file names are case-sensitive.
        QString name = findStylesheet(folder);
        if (name.isEmpty())
            name = QStringLiteral("stil.css");
        link = QStringLiteral("<LINK REL=\"stylesheet\" HREF=\"%1\" TYPE=\"text/css\">").arg(htmlEscape(name));
    }
    const QString titleLine = QStringLiteral("<TITLE>") + pageText(title) + QStringLiteral("</TITLE>");

    put(u"<HTML>");
    put(u"<HEAD>");
    put(u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">");
    if (form == Head::LinkFirst)
        put(link);
    put(titleLine);
    if (form == Head::Standard || form == Head::WithoutLink) {
        const QDateTime now = m_session.clock().now();
        put(u"<META NAME=\"GENERATOR\" CONTENT=\"ORVELANT\">");
        put(QStringLiteral("<META NAME=\"CREATED\" CONTENT=%1%2>")
                .arg(now.toString(QStringLiteral("dd/MM/yyyy")), now.toString(QStringLiteral("HH:mm:ss"))));
    }
    if (form == Head::Standard || form == Head::WithoutMeta)
        put(link);
    put(u"</HEAD>");
    put(u"<BODY>");
    // Lets commit() write the closing BODY and HTML tags only for a page that opened them.
    m_headWritten = true;
}

void PageWriter::organisation(OrganisationLines lines)
{
    const store::Settings &settings = m_session.settings();
    textLine(settings.text(QStringLiteral("korime1")), 3, true);
    textLine(settings.text(QStringLiteral("korime2")), 2, lines.testFlag(AddressBold));
    if (lines.testFlag(WithOib))
        textLine(QStringLiteral("OIB: ") + settings.text(QStringLiteral("koroib")), 2);
    // Only the choice of lines is remembered; newPage() reads the texts from the settings again.
    m_organisation = lines;
    m_organisationWritten = true;
}

void PageWriter::title(const QString &text)
{
    textLine(text, 3, true);
    // A title given to newPage() also passes through here, so it becomes the one repeated on the
    // pages after it.
    m_title = text;
    m_titleWritten = true;
}

void PageWriter::textLine(const QString &text, int size, bool bold)
{
    // arg() works on the tag alone, before the text is appended, so a "%1" inside the data is not
    // taken for a placeholder.
    QString content = QStringLiteral("<FONT FACE=\"%1\" SIZE=\"%2\">").arg(face()).arg(size) + pageText(text)
                      + QStringLiteral("</FONT>");
    if (bold)
        content = QStringLiteral("<B>") + content + QStringLiteral("</B>");
    put(content + QStringLiteral("<BR>"));
}

void PageWriter::text(const QString &text)
{
    put(pageText(text));
}

void PageWriter::rule()
{
    put(u"<HR>");
}

void PageWriter::markup(const QString &line)
{
    // Keeps the page's CRLF line ends even for markup written with line feeds.
    const QStringList lines = QString(line).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    // Empty pieces are kept: markup ending in a line feed writes one blank line after it.
    for (const QString &l : lines)
        put(l);
}

QString PageWriter::tableTag(int style, int width)
{
    // Guards the array index below. The empty result also tells openStyledTable() and closeTable()
    // to write no table tags.
    if (style < 1 || style > 5)
        return {};
    const TableStyle &s = tableStyles[style - 1];
    QString tag = QStringLiteral("<TABLE WIDTH=\"%1%\" BORDER=\"%2\"").arg(width).arg(s.border);
    if (s.borderColour)
        tag += QStringLiteral(" BORDERCOLOR=\"%1\"").arg(QLatin1String(s.borderColour));
    tag += QStringLiteral(" CELLPADDING=\"%1\" CELLSPACING=\"0\"").arg(s.padding);
    if (s.frame)
        tag += QStringLiteral(" FRAME=\"%1\"").arg(QLatin1String(s.frame));
    if (s.rules)
        tag += QStringLiteral(" RULES=\"%1\"").arg(QLatin1String(s.rules));
    return tag + QLatin1Char('>');
}

// The order must follow tableStyles, since the position of a caption plus one is its style number.
QStringList PageWriter::tableStyleCaptions()
{
    return {QStringLiteral("mreža"), QStringLiteral("vodoravne crte"), QStringLiteral("okomite crte"),
            QStringLiteral("bez crta"), QStringLiteral("stisnuto")};
}

void PageWriter::openTable(int width)
{
    const store::Settings &settings = m_session.settings();
    // A session whose settings were never loaded still prints in the default style, "mreža".
    const QString name = QStringLiteral("korcrte");
    openStyledTable(settings.contains(name) ? settings.integer(name) : 1, width);
}

void PageWriter::openStyledTable(int style, int width)
{
    // Tables are not nested: opening one ends the table still open.
    if (m_inTable)
        closeTable();
    const QString tag = tableTag(style, width);
    if (!tag.isEmpty())
        put(tag);
    // Set even when the style gave no tag, so newPage() still repeats the header row of such a
    // table.
    m_inTable = true;
    m_tableStyle = style;
    m_tableWidth = width;
    m_header.clear();
}

void PageWriter::header(const QList<Cell> &cells, HeaderForm form)
{
    // A header in the middle of a table ends the current TBODY; the next beginRow() opens a new
    // one.
    closeBodySection();
    put(u"<THEAD>");
    put(u"<TR VALIGN=\"MIDDLE\">");
    for (const Cell &cell : cells) {
        const QString text = pageText(cell.text());
        QString content;
        if (form == HeaderForm::Long) {
            // Both values go in with one arg() call, which replaces them in a single pass, so a
            // "%1" in the cell's text stays as it is. This form is always bold and size 1; of the
            // cell's own styles only italic counts.
            content = QStringLiteral("<P ALIGN=\"CENTER\"><FONT COLOR=\"#000000\" FACE=\"%1\" SIZE=\"1\"><B>%2</B></FONT></P>")
                          .arg(face(), cell.isItalic() ? QStringLiteral("<I>") + text + QStringLiteral("</I>") : text);
        } else {
            content = styled(cell.center().bold(), text);
        }
        const QString background = cell.backgroundColour().isEmpty() ? headerColour() : cell.backgroundColour();
        put(cellTag(cell.center(), background, content));
    }
    put(u"</TR>");
    put(u"</THEAD>");
    m_header = cells;
    m_headerForm = form;
}

// TBODY is opened by the first row, so a table with no rows gets no empty section.
void PageWriter::beginRow()
{
    if (!m_inTableBody) {
        put(u"<TBODY>");
        m_inTableBody = true;
    }
    put(u"<TR VALIGN=\"MIDDLE\">");
}

void PageWriter::endRow()
{
    put(u"</TR>");
}

void PageWriter::cell(QStringView text, Cell::Align align, int columns)
{
    // The usual case skips building a Cell and a tag string; both paths must yield the same bytes.
    if (plainPageText(text)) {
        putPlainCell(text, align, columns, QString());
        return;
    }
    Cell c(text.toString());
    switch (align) {
    case Cell::Align::Left: break;
    case Cell::Align::Right: c = c.right(); break;
    case Cell::Align::Center: c = c.center(); break;
    }
    c = c.span(columns);
    put(cellTag(c, QString(), pageText(c.text())));
}

// Needs no page, so the result can be made before the rows and used many times. It includes the
// closing tag and line end, and must keep to the form closePlainCell() gives.
PageWriter::PreparedCell PageWriter::prepareCell(QStringView text, Cell::Align align, int columns)
{
    // The markup is ASCII, so its bytes are the same whether written apart or with the text.
    PreparedCell prepared;
    QByteArray &bytes = prepared.m_bytes;
    const std::string_view opening = alignOpening(align);
    bytes.append(opening.data(), qsizetype(opening.size()));
    if (columns > 1)
        bytes.append(" COLSPAN=\"").append(QByteArray::number(columns)).append('"');
    bytes.append('>');
    if (plainPageText(text))
        appendWindows1250(text, bytes);
    else
        appendWindows1250(pageText(text.toString()), bytes);
    bytes.append("</TD>\r\n");
    return prepared;
}

void PageWriter::preparedCell(const PreparedCell &prepared)
{
    if (!m_error.isEmpty() || m_file.failed())
        return;
    const qsizetype size = prepared.m_bytes.size();
    // The size is exact here, as the bytes are already encoded, so m_used moves by just that much.
    std::memcpy(room(size), prepared.m_bytes.constData(), size_t(size));
    m_used += size;
    if (m_used >= FlushSize)
        flush();
}

// A cell without styles whose text needs no escaping goes straight into the page's bytes: the same
// text as cellTag(), its markup ASCII, so only the data needs the code page.
void PageWriter::putPlainCell(QStringView text, Cell::Align align, int columns, const QString &background)
{
    if (char *d = openPlainCell(align, columns, background, text.size() * Windows1250MaxBytes))
        closePlainCell(writeWindows1250(text, d));
}

void PageWriter::utf8Cell(std::string_view utf8, Cell::Align align, int columns)
{
    char *d = openPlainCell(align, columns, QString(), qsizetype(utf8.size()) * Utf8Windows1250MaxBytes);
    if (!d)
        return;
    // A null result leaves m_used where it was, so cell() below starts at the same place and
    // overwrites the partial cell.
    if (char *end = writePlainUtf8Windows1250(utf8, d)) {
        closePlainCell(end);
        return;
    }
    // Text that needs escaping or is not well-formed takes the QString path; what was written
    // of the cell is not kept.
    cell(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), align, columns);
}

// The 64 bytes cover the markup at its longest, closing included: 18 for the centred opening, 11
// around the colour, 21 for a ten-digit COLSPAN, 1 for ">" and 7 for "</TD>" with its line end, 58
// in all. A new attribute must fit in what is left or raise the number. The caller must finish
// with closePlainCell() before anything else writes to the page.
char *PageWriter::openPlainCell(Cell::Align align, int columns, const QString &background, qsizetype textBytes)
{
    if (!m_error.isEmpty() || m_file.failed())
        return nullptr;
    const QString colour = background.isEmpty() ? QString() : htmlEscape(background);
    // Room for the longest markup and the text at its most bytes; closing keeps what was written.
    char *d = room(64 + colour.size() * Windows1250MaxBytes + textBytes);
    const auto markup = [&d](std::string_view bytes) {
        std::memcpy(d, bytes.data(), bytes.size());
        d += bytes.size();
    };
    markup(alignOpening(align));
    if (!colour.isEmpty()) {
        markup(" BGCOLOR=\"");
        d = writeWindows1250(colour, d);
        markup("\"");
    }
    if (columns > 1) {
        markup(" COLSPAN=\"");
        markup(std::to_string(columns));
        markup("\"");
    }
    markup(">");
    return d;
}

void PageWriter::closePlainCell(char *textEnd)
{
    // Makes no check for space: openPlainCell() has already counted these seven bytes.
    constexpr std::string_view closing = "</TD>\r\n";
    std::memcpy(textEnd, closing.data(), closing.size());
    // The cell becomes part of the page only at this point.
    m_used = textEnd + closing.size() - m_buffer.get();
    if (m_used >= FlushSize)
        flush();
}

void PageWriter::writeRow(const QList<Cell> &cells, const QString &fill)
{
    beginRow();
    for (const Cell &cell : cells) {
        // A cell's own background wins over the row's `fill`; when both are empty, no BGCOLOR is
        // written.
        const QString &background = cell.backgroundColour().isEmpty() ? fill : cell.backgroundColour();
        putStyledCell(cell, background);
    }
    endRow();
}

// The bytes of cellTag() of styled() of the escaped text, written straight into the page: the
// markup is ASCII, so only the text needs the code page.
void PageWriter::putStyledCell(const Cell &cell, const QString &background)
{
    const bool plain = plainPageText(cell.text());
    const QString escaped = plain ? QString() : pageText(cell.text());
    // `text` may point into `escaped`, which therefore has to live until the text is written
    // below.
    const QStringView text = plain ? QStringView(cell.text()) : QStringView(escaped);
    // The tags need at most 45 bytes, counting ten digits for the font size.
    constexpr qsizetype StyleBytes = 64; // the font, bold and italic tags around the text
    char *d = openPlainCell(cell.align(), cell.columns(), background, StyleBytes + text.size() * Windows1250MaxBytes);
    if (!d)
        return;
    const auto markup = [&d](std::string_view bytes) {
        std::memcpy(d, bytes.data(), bytes.size());
        d += bytes.size();
    };
    if (cell.fontSize() > 0) {
        markup("<FONT SIZE=\"");
        // Sixteen bytes are ample for the digits; to_chars() adds no terminator, so the next
        // markup follows directly.
        d = std::to_chars(d, d + 16, cell.fontSize()).ptr;
        markup("\">");
    }
    if (cell.isBold())
        markup("<B>");
    if (cell.isItalic())
        markup("<I>");
    d = writeWindows1250(text, d);
    if (cell.isItalic())
        markup("</I>");
    if (cell.isBold())
        markup("</B>");
    if (cell.fontSize() > 0)
        markup("</FONT>");
    closePlainCell(d);
}

void PageWriter::row(const QList<Cell> &cells)
{
    writeRow(cells, QString());
}

void PageWriter::totalRow(const QList<Cell> &cells)
{
    writeRow(cells, headerColour());
}

void PageWriter::closeBodySection()
{
    if (m_inTableBody) {
        put(u"</TBODY>");
        m_inTableBody = false;
    }
}

void PageWriter::closeTable()
{
    closeBodySection();
    // Asks tableTag() again whether an opening tag was written, so a style outside 1–5 gets no
    // stray </TABLE>.
    if (m_inTable && !tableTag(m_tableStyle, m_tableWidth).isEmpty())
        put(u"</TABLE>");
    m_inTable = false;
}

void PageWriter::pageBreak()
{
    put(u"<P CLASS=\"breakhere\"></P>");
}

void PageWriter::newPage(const QString &newTitle)
{
    const bool reopen = m_inTable;
    // A copy is needed, because openStyledTable() clears m_header before the header is written
    // again. Style and width need none, since closeTable() leaves them alone.
    const QList<Cell> savedHeader = m_header;
    const HeaderForm savedForm = m_headerForm;
    closeTable();
    pageBreak();
    if (m_organisationWritten)
        organisation(m_organisation);
    if (!newTitle.isEmpty() || m_titleWritten)
        title(newTitle.isEmpty() ? m_title : newTitle);
    if (reopen) {
        openStyledTable(m_tableStyle, m_tableWidth);
        if (!savedHeader.isEmpty())
            header(savedHeader, savedForm);
    }
}

WriteResult PageWriter::commit()
{
    // A repeated call returns the first result and writes nothing more.
    if (m_committed)
        return m_error.isEmpty() ? WriteResult::success() : WriteResult::failure(m_error);
    // The page goes in place now: a job that got here runs to its end.
    JobControl::settleCurrent();
    if (m_inTable)
        closeTable();
    if (m_headWritten && !m_bodyClosed) {
        put(u"</BODY>");
        put(u"</HTML>");
        m_bodyClosed = true;
    }
    // Hands over the last bytes, which are usually fewer than the threshold, before the file is
    // committed.
    flush();
    m_committed = true;
    if (m_error.isEmpty()) {
        const WriteResult written = m_file.commit();
        if (!written)
            m_error = written.error;
    }
    if (!m_error.isEmpty()) {
        m_file.discard();
        return WriteResult::failure(m_error);
    }
    // Set only after the file is in place, so a failed page leaves the former name, which
    // hitivanka() reads to open a report.
    m_session.settings().setText(QStringLiteral("korexcel"), m_fileName);
    return WriteResult::success();
}

} // namespace osa
