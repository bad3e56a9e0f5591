/*
 * Checks PageWriter by the exact bytes it leaves on disk. The helper page() runs a builder on a
 * new writer, commits and reads the file back; lines() cuts the bytes into lines where a test
 * looks at the markup piece by piece. Nothing counts as written before commit(), which also closes
 * the table and the body still open, so builders only open things and add rows. Two faster ways of
 * writing a cell are held to the bytes of the plain one. The last tests deal with files: replacing
 * a report, keeping the old one when a write fails, and the stylesheet beside the pages.
 */
#include "pages/pagewriter.h"
#include "pages/stylesheet.h"
#include "fixtures/files.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/testsession.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using osa::Cell;
using osa::PageWriter;
using osa::test::TestSession;
using osa::test::fileBytes;

// Lets a Cell travel in a data column, which Qt Test keeps as a QVariant.
Q_DECLARE_METATYPE(osa::Cell)

namespace {

using osa::test::writeFile;

// Writes a page through `build`, commits it and returns the bytes on disk.
QByteArray page(TestSession &ts, const std::function<void(PageWriter &)> &build,
                const QString &fileName = QStringLiteral("test.html"))
{
    // A failed commit is only logged here. The caller then compares whatever is on disk, so the
    // failure shows up as wrong bytes, with the warning to explain it.
    PageWriter writer(ts.session(), fileName);
    build(writer);
    const osa::WriteResult result = writer.commit();
    if (!result.ok())
        qWarning() << result.error;
    return fileBytes(ts.path(fileName));
}

// Cuts at each LF and takes one CR off the end of a line. For "a\r\nb\r\n" the split gives "a\r",
// "b\r" and an empty piece; the last is only the end of the final line and is dropped, which
// leaves a and b. Empty lines in the middle stay, and empty input gives an empty list.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out = bytes.split('\n');
    // chop(0) changes nothing, so a line without CR is left as it is.
    for (QByteArray &l : out)
        l.chop(l.endsWith('\r') ? 1 : 0);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Fills the three settings that organisation() prints: the name, the address and the OIB.
void setOrganisation(TestSession &ts)
{
    ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("OŠ Ivana Gorana Kovačića"));
    ts->settings().setText(QStringLiteral("korime2"), QStringLiteral("Ulica 1, Vrbovsko"));
    ts->settings().setText(QStringLiteral("koroib"), QStringLiteral("12345678901"));
}

} // namespace

class TstPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void headVariants_data();
    void headVariants();
    void codePage_data();
    void codePage();
    void escapesDataButNotMarkup();
    void organisationAndTitleLines();
    void tableStyles_data();
    void tableStyles();
    void unknownStyleWritesRowsWithoutTable_data();
    void unknownStyleWritesRowsWithoutTable();
    void headerAndCells_data();
    void headerAndCells();
    void totalRowTakesHeaderColour();
    void styledCells_data();
    void styledCells();
    void cellByCellRowMatchesRow_data();
    void cellByCellRowMatchesRow();
    void utf8CellMatchesCell_data();
    void utf8CellMatchesCell();
    void newPageRepeatsHeadLines();
    void commitReplacesAndSetsKorexcel();
    void abandonedPageKeepsOldReport();
    void failedWriteKeepsOldReport();
    void unopenableFileIsReported();
    void stylesheetInstalledOnceNeverOverwritten();
    void stylesheetFoundWithoutRegardToCase();
};

void TstPageWriter::headVariants_data()
{
    // The enum travels as an int and is cast back in the test, which spares declaring it as a
    // metatype.
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("expected");

    // The variants share these pieces and differ only in which of them are present and in what
    // order, so each expected page is a sum of the same strings.
    const QByteArray open = "<HTML>\r\n<HEAD>\r\n"
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">\r\n";
    // \xe8 is the letter č in windows-1250, the code page the page itself declares.
    const QByteArray title = "<TITLE>ra\xe8unski plan</TITLE>\r\n";
    // The date and time are written without a space between them and without quotes. They are a
    // fixed moment, so this expectation depends on the clock a plain TestSession starts with.
    const QByteArray metas = "<META NAME=\"GENERATOR\" CONTENT=\"ORVELANT\">\r\n"
                             "<META NAME=\"CREATED\" CONTENT=22/12/202610:00:00>\r\n";
    const QByteArray link = "<LINK REL=\"stylesheet\" HREF=\"stil.css\" TYPE=\"text/css\">\r\n";
    // The body is empty because only head() is called; its closing tags come from commit().
    const QByteArray close = "</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n";

    QTest::newRow("standard") << int(PageWriter::Head::Standard) << open + title + metas + link + close;
    QTest::newRow("without metas (cards, balances)")
        << int(PageWriter::Head::WithoutMeta) << open + title + link + close;
    QTest::newRow("link first (inventory lists)") << int(PageWriter::Head::LinkFirst) << open + link + title + close;
    QTest::newRow("without link (osalokacija)") << int(PageWriter::Head::WithoutLink) << open + title + metas + close;
}

void TstPageWriter::headVariants()
{
    QFETCH(int, form);
    QFETCH(QByteArray, expected);
    TestSession ts;
    const QByteArray bytes = page(ts, [&](PageWriter &w) {
        w.head(QStringLiteral("računski plan"), PageWriter::Head(form));
    });
    QCOMPARE(bytes, expected);
}

// A character that windows-1250 has becomes its single byte. Any other becomes a decimal
// reference, so no text is lost to the code page.
void TstPageWriter::codePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("croatian letters") << QStringLiteral("čćžšđČĆŽŠĐ") << QByteArray("\xe8\xe6\x9e\x9a\xf0\xc8\xc6\x8e\x8a\xd0");
    QTest::newRow("euro sign is in the code page") << QStringLiteral("5 €") << QByteArray("5 \x80");
    QTest::newRow("no-break space") << QStringLiteral("\u00a0007") << QByteArray("\xa0" "007");
    // U+0101 is 257 in decimal; the arrow in the next row is U+2192, or 8594.
    QTest::newRow("a with macron") << QStringLiteral("ā") << QByteArray("&#257;");
    QTest::newRow("arrow between letters") << QStringLiteral("a→č") << QByteArray("a&#8594;\xe8");
    // QString holds this character as two surrogates, which must give one reference, 128512
    // (U+1F600), and not two.
    QTest::newRow("outside the BMP") << QStringLiteral("x\U0001F600y") << QByteArray("x&#128512;y");
    // Escaping has to come before encoding. The other way round, the ampersand of the reference
    // would be escaped too and the reader would see the text &#257; instead of the letter.
    QTest::newRow("escaped before encoding") << QStringLiteral("&ā") << QByteArray("&amp;&#257;");
    // Characters HTML does not allow in a page become U+FFFD, which the code page writes as a reference.
    QTest::newRow("NUL in a name") << QStringLiteral("Škola\0Vrbovsko") << QByteArray("\x8akola&#65533;Vrbovsko");
    QTest::newRow("other controls") << QStringLiteral("a\x01" "b\x1b\x7f") << QByteArray("a&#65533;b&#65533;&#65533;");
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << QByteArray("a&#65533;b");
    QTest::newRow("tab, form feed kept") << QStringLiteral("a\tb\fc") << QByteArray("a\tb\fc");
    QTest::newRow("noncharacters") << QStringLiteral("a\uFFFE\uFDD0\U0001FFFF") << QByteArray("a&#65533;&#65533;&#65533;");
    // Joined from a QChar, since a string literal cannot hold half of a surrogate pair. Each lone
    // half becomes U+FFFD, which is 65533 in decimal.
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                         << QByteArray("a&#65533;b");
    QTest::newRow("lone low surrogate") << (QChar(0xDC00) + QStringLiteral("b")) << QByteArray("&#65533;b");
}

// text() writes one line and ends it with CR LF. As head() was not called, commit() adds no
// closing tags, so the file holds this line alone.
void TstPageWriter::codePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    TestSession ts;
    const QByteArray bytes = page(ts, [&](PageWriter &w) { w.text(text); });
    QCOMPARE(bytes, expected + "\r\n");
    // 0x1A is the substitute character an encoder may put in place of a letter it cannot write.
    // Finding it would mean a character was lost and not written as a reference.
    QVERIFY(!bytes.contains('\x1a'));
}

// Texts given to head() and to cells are escaped, while markup() passes tags through and only
// turns its line feeds into CR LF.
void TstPageWriter::escapesDataButNotMarkup()
{
    TestSession ts;
    const QByteArray bytes = page(ts, [&](PageWriter &w) {
        w.head(QStringLiteral("<b>&\""));
        w.openStyledTable(1);
        w.row({Cell(QStringLiteral("<b>&")), Cell(QStringLiteral("\"x\""))});
        w.markup(QStringLiteral("<HR>\n<BR>"));
    });
    QVERIFY(bytes.contains("<TITLE>&lt;b&gt;&amp;&quot;</TITLE>\r\n"));
    QVERIFY(bytes.contains("<TD ALIGN=\"LEFT\">&lt;b&gt;&amp;</TD>\r\n"));
    QVERIFY(bytes.contains("<TD ALIGN=\"LEFT\">&quot;x&quot;</TD>\r\n"));
    QVERIFY(bytes.contains("\r\n<HR>\r\n<BR>\r\n"));
    // The search minds case: the writer's own bold tag is <B>, so a lower-case <b> could only come
    // from the data.
    QVERIFY(!bytes.contains("<b>"));
    // Every line ends with CR LF, none with a bare LF.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
}

// The same settings printed in two forms: WithOib adds a third line, AddressBold sets the address
// in bold and leaves the OIB out. The title is escaped like any other data.
void TstPageWriter::organisationAndTitleLines()
{
    TestSession ts;
    setOrganisation(ts);
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.organisation(PageWriter::WithOib);
        w.title(QStringLiteral("bilanca <1> na dan 31/12/2026"));
        w.organisation(PageWriter::AddressBold);
    }));
    // The last letter of the name is written as \x61 because a hexadecimal escape takes in every
    // hex digit after it: \xe6 followed by a plain a would be read as one longer number.
    const QList<QByteArray> expected = {
        "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">O\x8a Ivana Gorana Kova\xe8i\xe6\x61</FONT></B><BR>",
        "<FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">Ulica 1, Vrbovsko</FONT><BR>",
        "<FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">OIB: 12345678901</FONT><BR>",
        "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">bilanca &lt;1&gt; na dan 31/12/2026</FONT></B><BR>",
        "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">O\x8a Ivana Gorana Kova\xe8i\xe6\x61</FONT></B><BR>",
        "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">Ulica 1, Vrbovsko</FONT></B><BR>",
    };
    QCOMPARE(ls, expected);
}

void TstPageWriter::tableStyles_data()
{
    // korcrte chooses the lines of the table: 1 all of them, 2 between rows, 3 between columns, 4
    // none, and 5 none with no padding either. The width comes from the caller, as the last row
    // shows with style 3 at 75%.
    QTest::addColumn<int>("korcrte");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("tag");

    QTest::newRow("1 mreža") << 1 << 97
        << QByteArray("<TABLE WIDTH=\"97%\" BORDER=\"1\" BORDERCOLOR=\"#000000\" CELLPADDING=\"2\" CELLSPACING=\"0\" FRAME=\"BOX\" RULES=\"ALL\">");
    QTest::newRow("2 vodoravne crte") << 2 << 97
        << QByteArray("<TABLE WIDTH=\"97%\" BORDER=\"1\" BORDERCOLOR=\"#000000\" CELLPADDING=\"2\" CELLSPACING=\"0\" FRAME=\"BOX\" RULES=\"ROWS\">");
    QTest::newRow("3 okomite crte") << 3 << 97
        << QByteArray("<TABLE WIDTH=\"97%\" BORDER=\"1\" BORDERCOLOR=\"#000000\" CELLPADDING=\"2\" CELLSPACING=\"0\" FRAME=\"BOX\" RULES=\"COLS\">");
    QTest::newRow("4 bez crta") << 4 << 97
        << QByteArray("<TABLE WIDTH=\"97%\" BORDER=\"0\" BORDERCOLOR=\"#000000\" CELLPADDING=\"2\" CELLSPACING=\"0\" FRAME=\"BOX\" RULES=\"COLS\">");
    QTest::newRow("5 stisnuto") << 5 << 97
        << QByteArray("<TABLE WIDTH=\"97%\" BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\">");
    QTest::newRow("3 recapitulation") << 3 << 75
        << QByteArray("<TABLE WIDTH=\"75%\" BORDER=\"1\" BORDERCOLOR=\"#000000\" CELLPADDING=\"2\" CELLSPACING=\"0\" FRAME=\"BOX\" RULES=\"COLS\">");
}

// A row on its own is enough: it opens the TBODY itself, and commit() closes both the body and the
// table.
void TstPageWriter::tableStyles()
{
    QFETCH(int, korcrte);
    QFETCH(int, width);
    QFETCH(QByteArray, tag);
    TestSession ts;
    ts->settings().setInteger(QStringLiteral("korcrte"), korcrte);
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.openTable(width);
        w.row({Cell(QStringLiteral("a"))});
    }));
    const QList<QByteArray> expected = {tag, "<TBODY>", "<TR VALIGN=\"MIDDLE\">", "<TD ALIGN=\"LEFT\">a</TD>",
                                        "</TR>", "</TBODY>", "</TABLE>"};
    QCOMPARE(ls, expected);
}

// The known styles are 1 to 5, so the rows take the values just outside them and a negative one.
void TstPageWriter::unknownStyleWritesRowsWithoutTable_data()
{
    QTest::addColumn<int>("korcrte");
    QTest::newRow("0") << 0;
    QTest::newRow("6") << 6;
    QTest::newRow("-1") << -1;
}

// With an unknown style only the table tags are left out. Header, rows and page break still work,
// so the header appears twice, once for each page, and the file ends without </TABLE>.
void TstPageWriter::unknownStyleWritesRowsWithoutTable()
{
    QFETCH(int, korcrte);
    TestSession ts;
    ts->settings().setInteger(QStringLiteral("korcrte"), korcrte);
    const QByteArray bytes = page(ts, [&](PageWriter &w) {
        w.head(QStringLiteral("lokacije"));
        w.openTable();
        w.header({QStringLiteral("Po."), QStringLiteral("naziv")});
        w.row({Cell::number(1).center(), Cell(QStringLiteral("ured"))});
        w.newPage();
        w.row({Cell::number(2).center(), Cell(QStringLiteral("zbornica"))});
    });
    // The search is for capitals, as the writer's tags are, and finds both an opening and a
    // closing table tag.
    QVERIFY(!bytes.contains("TABLE"));
    QCOMPARE(bytes.count("<THEAD>"), 2);
    QVERIFY(bytes.contains("<TD ALIGN=\"LEFT\">ured</TD>\r\n"));
    QVERIFY(bytes.contains("<TD ALIGN=\"LEFT\">zbornica</TD>\r\n"));
    QVERIFY(bytes.endsWith("</TR>\r\n</TBODY>\r\n</BODY>\r\n</HTML>\r\n"));
}

// The attributes keep the order ALIGN, BGCOLOR, COLSPAN, and the last two are written only when
// the cell needs them: a cell over one column has no COLSPAN, and a body cell without a colour has
// no BGCOLOR.
void TstPageWriter::headerAndCells_data()
{
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<bool>("asHeader");
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("expected");

    const int plain = int(PageWriter::HeaderForm::Plain);
    const int longForm = int(PageWriter::HeaderForm::Long);
    QTest::newRow("header") << Cell(QStringLiteral("šifra")) << true << plain
                            << QByteArray("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\"><B>\x9a\x69\x66ra</B></TD>");
    QTest::newRow("header long form")
        << Cell(QStringLiteral("Po.")) << true << longForm
        << QByteArray("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\"><P ALIGN=\"CENTER\"><FONT COLOR=\"#000000\" "
                      "FACE=\"Verdana, sans-serif\" SIZE=\"1\"><B>Po.</B></FONT></P></TD>");
    // A line feed in the text becomes <BR>, which is how a header gets its second line.
    QTest::newRow("header on two lines, spanning")
        << Cell(QStringLiteral("datum\nnabavke")).span(2) << true << plain
        << QByteArray("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\" COLSPAN=\"2\"><B>datum<BR>nabavke</B></TD>");
    QTest::newRow("text") << Cell(QStringLiteral("ured")) << false << plain
                          << QByteArray("<TD ALIGN=\"LEFT\">ured</TD>");
    QTest::newRow("amount") << Cell(QStringLiteral("1.234,50")).right() << false << plain
                            << QByteArray("<TD ALIGN=\"RIGHT\">1.234,50</TD>");
    QTest::newRow("running number italic") << Cell::number(7).center().italic() << false << plain
                                           << QByteArray("<TD ALIGN=\"CENTER\"><I>7</I></TD>");
    QTest::newRow("white, bold italic, joined")
        << Cell(QStringLiteral("x")).background(QStringLiteral("#ffffff")).bold().italic().span(3) << false << plain
        << QByteArray("<TD ALIGN=\"LEFT\" BGCOLOR=\"#ffffff\" COLSPAN=\"3\"><B><I>x</I></B></TD>");
    QTest::newRow("smallest font") << Cell(QStringLiteral("y")).size(1) << false << plain
                                   << QByteArray("<TD ALIGN=\"LEFT\"><FONT SIZE=\"1\">y</FONT></TD>");
    // A total cell is right-aligned and bold by itself; its colour comes only from totalRow(), so
    // in an ordinary row it has none.
    QTest::newRow("total amount") << Cell::total(QStringLiteral("10,00")) << false << plain
                                  << QByteArray("<TD ALIGN=\"RIGHT\"><B>10,00</B></TD>");
}

void TstPageWriter::headerAndCells()
{
    QFETCH(Cell, cell);
    QFETCH(bool, asHeader);
    QFETCH(int, form);
    QFETCH(QByteArray, expected);
    TestSession ts;
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.openStyledTable(1);
        if (asHeader)
            w.header({cell}, PageWriter::HeaderForm(form));
        else
            w.row({cell});
    }));
    // The seven lines are the table tag, THEAD or TBODY, the row tag, the cell, and the three
    // closing tags. The cell under test is therefore at index 3.
    QCOMPARE(ls.size(), 7);
    QCOMPARE(ls.at(1), asHeader ? QByteArray("<THEAD>") : QByteArray("<TBODY>"));
    QCOMPARE(ls.at(2), QByteArray("<TR VALIGN=\"MIDDLE\">"));
    QCOMPARE(ls.at(3), expected);
}

// Each row aims at a step that both ways of writing must do alike: alignment, joined columns, the
// code page, references, escaping, line feeds and control characters.
void TstPageWriter::cellByCellRowMatchesRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("columns");

    QTest::newRow("number centred") << QStringLiteral("12") << int(Cell::Align::Center) << 1;
    QTest::newRow("amount") << QStringLiteral("-1.234,50") << int(Cell::Align::Right) << 1;
    QTest::newRow("empty, joined") << QString() << int(Cell::Align::Left) << 3;
    QTest::newRow("croatian letters") << QStringLiteral("Čađa – škola €") << int(Cell::Align::Left) << 1;
    QTest::newRow("outside the code page") << QStringLiteral("ā\U0001F600") << int(Cell::Align::Left) << 1;
    QTest::newRow("escaped, two lines") << QStringLiteral("<a> & \"b\"\nc") << int(Cell::Align::Right) << 2;
    QTest::newRow("control") << QStringLiteral("a\x01") << int(Cell::Align::Center) << 1;
}

// The long tables write their rows cell by cell: the bytes are those of row().
void TstPageWriter::cellByCellRowMatchesRow()
{
    QFETCH(QString, text);
    QFETCH(int, align);
    QFETCH(int, columns);
    Cell cell = Cell(text).span(columns);
    // Alignment is set on a Cell through right() and center(), and left is what a new cell has.
    // The number from the data row is therefore turned into the matching call.
    cell = align == int(Cell::Align::Right) ? cell.right() : align == int(Cell::Align::Center) ? cell.center() : cell;
    TestSession ts;
    const QByteArray byRow = page(ts, [&](PageWriter &w) {
        w.openStyledTable(1);
        w.row({cell, Cell(QStringLiteral("x"))});
    });
    // A second session keeps the two pages apart, so neither can read back the file of the other.
    TestSession other;
    const QByteArray byCell = page(other, [&](PageWriter &w) {
        w.openStyledTable(1);
        w.beginRow();
        w.cell(text, Cell::Align(align), columns);
        w.cell(u"x");
        w.endRow();
    });
    QCOMPARE(byCell, byRow);
    // Equal bytes alone would also pass if both ways went wrong alike, so the end of the row is
    // checked against a written-out text.
    QVERIFY(byCell.contains("</TD>\r\n<TD ALIGN=\"LEFT\">x</TD>\r\n</TR>\r\n"));
}

// The rows cover each length of UTF-8 sequence and the ways a sequence can be malformed. For
// malformed bytes the measure is what QString::fromUtf8 makes of them.
void TstPageWriter::utf8CellMatchesCell_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("columns");

    QTest::newRow("ascii") << QByteArray("Stol 120x80, hrast") << int(Cell::Align::Left) << 1;
    QTest::newRow("empty, joined") << QByteArray() << int(Cell::Align::Left) << 3;
    QTest::newRow("amount right") << QByteArray("-1.234,50") << int(Cell::Align::Right) << 1;
    QTest::newRow("croatian letters") << QStringLiteral("ČĆŽŠĐ čćžšđ – € ´ §").toUtf8() << int(Cell::Align::Center) << 1;
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b").toUtf8() << int(Cell::Align::Left) << 1;
    // The last three are the borders of the encoding: U+07FF is the last character of two bytes,
    // U+0800 the first of three, and U+D7FF the last before the surrogates.
    QTest::newRow("outside the code page") << QStringLiteral("ā ŉ \u07FF \u0800 \uD7FF").toUtf8() << int(Cell::Align::Left) << 2;
    QTest::newRow("beyond the BMP") << QStringLiteral("x\U0001F600").toUtf8() << int(Cell::Align::Left) << 1;
    QTest::newRow("private use and noncharacters") << QStringLiteral("\uE000 \uFDD0 \uFFFE").toUtf8() << int(Cell::Align::Left) << 1;
    QTest::newRow("html specials") << QByteArray("<b> & \"x\"") << int(Cell::Align::Right) << 1;
    QTest::newRow("line feed") << QByteArray("a\r\nb\nc") << int(Cell::Align::Left) << 1;
    QTest::newRow("controls") << QByteArray("a\x01\x7F") << int(Cell::Align::Left) << 1;
    QTest::newRow("c1 control") << QStringLiteral("a\u0085").toUtf8() << int(Cell::Align::Left) << 1;
    // \xC4 opens a sequence of two bytes, but the text ends there. A decoder that trusts the first
    // byte would read past the end.
    QTest::newRow("cut sequence") << QByteArray("ab\xC4") << int(Cell::Align::Left) << 1;
    QTest::newRow("lone continuation") << QByteArray("\x8D" "ab") << int(Cell::Align::Left) << 1;
    // Overlong forms spell a character in more bytes than it needs: C1 A0 would be U+0060, and E0
    // 82 A0 in the next row U+00A0. UTF-8 forbids both, so they must not come out as those
    // characters.
    QTest::newRow("overlong two bytes") << QByteArray("\xC1\xA0") << int(Cell::Align::Left) << 1;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x82\xA0") << int(Cell::Align::Left) << 1;
    // ED A0 80 works out to U+D800, half of a surrogate pair, which UTF-8 may not carry.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << int(Cell::Align::Left) << 1;
    // The length is given because without it the array would end at the zero byte.
    QTest::newRow("nul inside") << QByteArray("a\0b", 3) << int(Cell::Align::Left) << 1;
}

// Text read from the database goes into the page from its UTF-8 bytes, and a repeated text from a
// cell made once: the bytes are those of cell() with the decoded text, whichever path it takes.
void TstPageWriter::utf8CellMatchesCell()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, align);
    QFETCH(int, columns);
    TestSession ts;
    const QByteArray byText = page(ts, [&](PageWriter &w) {
        w.openStyledTable(1);
        w.beginRow();
        w.cell(QString::fromUtf8(utf8), Cell::Align(align), columns);
        w.cell(u"x");
        w.endRow();
    });
    TestSession other;
    const QByteArray byBytes = page(other, [&](PageWriter &w) {
        w.openStyledTable(1);
        w.beginRow();
        // The view takes its length from the array and does not look for an end, so a zero byte
        // inside the text stays part of it.
        w.utf8Cell(std::string_view(utf8.constData(), size_t(utf8.size())), Cell::Align(align), columns);
        w.cell(u"x");
        w.endRow();
    });
    QCOMPARE(byBytes, byText);
    QVERIFY(byBytes.contains("</TD>\r\n<TD ALIGN=\"LEFT\">x</TD>\r\n</TR>\r\n"));

    // A cell made once for a repeated text writes the same bytes, each time it is written.
    const PageWriter::PreparedCell prepared =
        PageWriter::prepareCell(QString::fromUtf8(utf8), Cell::Align(align), columns);
    // Both pages get the same frame from here and differ only in how the first cell of each row is
    // written. The second row shows that writing a prepared cell does not use it up.
    const auto twice = [&](PageWriter &w, const auto &writeCell) {
        w.openStyledTable(1);
        for (int i = 0; i < 2; ++i) {
            w.beginRow();
            writeCell(w);
            w.cell(u"x");
            w.endRow();
        }
    };
    TestSession third;
    const QByteArray byTextTwice = page(third, [&](PageWriter &w) {
        twice(w, [&](PageWriter &p) { p.cell(QString::fromUtf8(utf8), Cell::Align(align), columns); });
    });
    TestSession fourth;
    const QByteArray byPrepared = page(fourth, [&](PageWriter &w) {
        twice(w, [&](PageWriter &p) { p.preparedCell(prepared); });
    });
    QCOMPARE(byPrepared, byTextTwice);
}

void TstPageWriter::styledCells_data()
{
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<bool>("total");
    QTest::addColumn<QByteArray>("expected");

    // Č is \xc8 and š is \x9a in windows-1250. The expected texts are cut into pieces after these
    // escapes, because the letter a that follows is a hex digit and would be read as part of the
    // number.
    const QString name = QStringLiteral("Čaša");
    QTest::newRow("bold") << Cell(name).bold() << false << QByteArray("<TD ALIGN=\"LEFT\"><B>\xc8" "a\x9a" "a</B></TD>");
    QTest::newRow("italic, centred") << Cell(QStringLiteral("7")).center().italic() << false
                                     << QByteArray("<TD ALIGN=\"CENTER\"><I>7</I></TD>");
    QTest::newRow("every style, joined") << Cell(name).right().bold().italic().size(1).span(3) << false
                                         << QByteArray("<TD ALIGN=\"RIGHT\" COLSPAN=\"3\"><FONT SIZE=\"1\"><B><I>"
                                                       "\xc8" "a\x9a" "a</I></B></FONT></TD>");
    // Empty text does not drop the style: the font tags are written with nothing between them.
    QTest::newRow("size alone") << Cell(QString()).size(12) << false
                                << QByteArray("<TD ALIGN=\"LEFT\"><FONT SIZE=\"12\"></FONT></TD>");
    QTest::newRow("escaped text") << Cell(QStringLiteral("<a & \"b\">")).bold() << false
                                  << QByteArray("<TD ALIGN=\"LEFT\"><B>&lt;a &amp; &quot;b&quot;&gt;</B></TD>");
    // CR LF and a lone LF each give one <BR>, so the CR leaves neither a second break nor a stray
    // character.
    QTest::newRow("line feeds") << Cell(QStringLiteral("a\r\nb\nc")).italic() << false
                                << QByteArray("<TD ALIGN=\"LEFT\"><I>a<BR>b<BR>c</I></TD>");
    QTest::newRow("outside the code page") << Cell(QStringLiteral("\u0101x\U0001F600")).bold() << false
                                           << QByteArray("<TD ALIGN=\"LEFT\"><B>&#257;x&#128512;</B></TD>");
    QTest::newRow("control") << Cell(QStringLiteral("a\x01")).bold() << false
                             << QByteArray("<TD ALIGN=\"LEFT\"><B>a&#65533;</B></TD>");
    QTest::newRow("total") << Cell::total(QStringLiteral("1.234,50")) << true
                           << QByteArray("<TD ALIGN=\"RIGHT\" BGCOLOR=\"#99ccff\"><B>1.234,50</B></TD>");
    // A colour the cell brings along is kept in a total row, and a quote in it is escaped so that
    // it cannot end the attribute early.
    QTest::newRow("own colour, escaped") << Cell(QStringLiteral("x")).italic().background(QStringLiteral("#f\"0")) << true
                                         << QByteArray("<TD ALIGN=\"LEFT\" BGCOLOR=\"#f&quot;0\"><I>x</I></TD>");
}

// A cell with a style writes its text inside the font, bold and italic tags, in that order, the text
// escaped and in the code page as any other.
void TstPageWriter::styledCells()
{
    QFETCH(Cell, cell);
    QFETCH(bool, total);
    QFETCH(QByteArray, expected);
    TestSession ts;
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.openStyledTable(1);
        // The same row is written twice, to show that a style leaves nothing behind for the next
        // one. Each row takes five lines after the table and body tags, but only the first line of
        // the second row separates it from the last: the cell stands at index 3 and again at index
        // 7.
        for (int i = 0; i < 2; ++i) {
            if (total)
                w.totalRow({cell, Cell(QStringLiteral("x"))});
            else
                w.row({cell, Cell(QStringLiteral("x"))});
        }
    }));
    QCOMPARE(ls.at(3), expected);
    // Only the first 16 characters are compared, up to the closing quote of LEFT, because in a
    // total row this cell goes on with a background colour.
    QCOMPARE(ls.at(4).left(16), QByteArray("<TD ALIGN=\"LEFT\""));
    QCOMPARE(ls.at(7), expected);
}

// The total row gives its colour to cells that have none, an empty joined cell included, and
// leaves a colour set by the cell itself.
void TstPageWriter::totalRowTakesHeaderColour()
{
    TestSession ts;
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.openStyledTable(1);
        w.totalRow({Cell().span(2), Cell::total(QStringLiteral("3,00")),
                    Cell(QStringLiteral("-")).background(QStringLiteral("#ffffff"))});
    }));
    QCOMPARE(ls.at(3), QByteArray("<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\" COLSPAN=\"2\"></TD>"));
    QCOMPARE(ls.at(4), QByteArray("<TD ALIGN=\"RIGHT\" BGCOLOR=\"#99ccff\"><B>3,00</B></TD>"));
    QCOMPARE(ls.at(5), QByteArray("<TD ALIGN=\"LEFT\" BGCOLOR=\"#ffffff\">-</TD>"));
}

void TstPageWriter::newPageRepeatsHeadLines()
{
    TestSession ts;
    setOrganisation(ts);
    ts->settings().setInteger(QStringLiteral("korcrte"), 2);
    const QList<QByteArray> ls = lines(page(ts, [&](PageWriter &w) {
        w.head(QStringLiteral("bilanca po kontu"), PageWriter::Head::WithoutMeta);
        w.organisation();
        w.title(QStringLiteral("bilanca 0221 na dan"));
        w.openTable();
        w.header({QStringLiteral("po"), QStringLiteral("konto")});
        w.row({Cell::number(1), Cell(QStringLiteral("0221"))});
        // newPage() ends the table, writes the break and repeats the organisation, the table tag
        // and the header by itself; only the title changes, to the text given here. The row after
        // it opens a new TBODY.
        w.newPage(QStringLiteral("bilanca 0222"));
        w.row({Cell::number(2), Cell(QStringLiteral("0222"))});
    }));
    // The tag is taken from the writer because its exact text is already checked for each style
    // above; here only its place on both pages matters.
    const QByteArray tag = PageWriter::tableTag(2).toLatin1();
    const QList<QByteArray> org = {
        "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">O\x8a Ivana Gorana Kova\xe8i\xe6\x61</FONT></B><BR>",
        "<FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">Ulica 1, Vrbovsko</FONT><BR>",
    };
    const QList<QByteArray> head = {"<THEAD>", "<TR VALIGN=\"MIDDLE\">",
                                    "<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\"><B>po</B></TD>",
                                    "<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\"><B>konto</B></TD>", "</TR>", "</THEAD>"};
    auto bodyRow = [](const QByteArray &n, const QByteArray &konto) {
        return QList<QByteArray>{"<TBODY>", "<TR VALIGN=\"MIDDLE\">", "<TD ALIGN=\"LEFT\">" + n + "</TD>",
                                 "<TD ALIGN=\"LEFT\">" + konto + "</TD>", "</TR>"};
    };
    QList<QByteArray> expected = ls.mid(0, 7); // the head, checked byte for byte elsewhere
    expected << org << "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">bilanca 0221 na dan</FONT></B><BR>" << tag
             << head << bodyRow("1", "0221") << "</TBODY>" << "</TABLE>" << "<P CLASS=\"breakhere\"></P>" << org
             << "<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">bilanca 0222</FONT></B><BR>" << tag << head
             << bodyRow("2", "0222") << "</TBODY>" << "</TABLE>" << "</BODY>" << "</HTML>";
    QCOMPARE(ls.at(6), QByteArray("<BODY>"));
    QCOMPARE(ls, expected);
}

void TstPageWriter::commitReplacesAndSetsKorexcel()
{
    TestSession ts;
    const QString name = QStringLiteral("racunski plan.html");
    // The old report is longer than the new one, so an overwrite in place that did not shorten the
    // file would leave a tail and fail the comparison.
    writeFile(ts.path(name), "old report, much longer than the new one ...............................");
    // Holds the name of another report beforehand, so the later check shows that commit() itself
    // replaces it with the name of the page just written.
    ts->settings().setText(QStringLiteral("korexcel"), QStringLiteral("grupe.html"));

    PageWriter w(ts.session(), name);
    w.text(QStringLiteral("novo"));
    QVERIFY(w.commit().ok());
    QCOMPARE(fileBytes(ts.path(name)), QByteArray("novo\r\n"));
    QCOMPARE(ts->settings().text(QStringLiteral("korexcel")), name);
    // The folder may hold only the report: a working file left beside it would match the pattern,
    // and hidden files are listed too.
    QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("racunski plan*")}, QDir::Files | QDir::Hidden),
             QStringList{name});
}

void TstPageWriter::abandonedPageKeepsOldReport()
{
    TestSession ts;
    writeFile(ts.path(QStringLiteral("grupe.html")), "old");
    {
        // The writer goes out of scope without commit(). The old report must stay whole, no
        // working file may remain, and korexcel must not point to a page that was never finished.
        PageWriter w(ts.session(), QStringLiteral("grupe.html"));
        w.head(QStringLiteral("grupe"));
        w.text(QStringLiteral("half a page"));
    } // an action that fails part-way never commits
    QCOMPARE(fileBytes(ts.path(QStringLiteral("grupe.html"))), QByteArray("old"));
    QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("grupe*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("grupe.html")});
    QVERIFY(ts->settings().text(QStringLiteral("korexcel")).isEmpty());
}

void TstPageWriter::failedWriteKeepsOldReport()
{
    TestSession ts;
    const QString name = QStringLiteral("lokacije.html");
    writeFile(ts.path(name), "old");

    // A disk that fills up during the write: the file size limit makes the write itself fail.
    osa::test::FileSizeLimit limit(4096);
    QVERIFY(limit.readOld());
    QVERIFY(limit.isSet());

    osa::WriteResult result;
    {
        // The writer lives in its own block, so it is also cleaned up while the limit still holds.
        // The result is declared outside to outlive it.
        PageWriter w(ts.session(), name);
        w.head(QStringLiteral("lokacije"));
        w.openTable();
        for (int i = 0; i < 2000; ++i)
            w.row({Cell::number(i + 1).center(), Cell(QStringLiteral("prostorija"))});
        result = w.commit();
    }
    // Lifted before the checks, so that nothing the test writes from here on is held to 4096
    // bytes.
    limit.lift();

    QVERIFY(!result.ok());
    QVERIFY2(result.error.startsWith(QStringLiteral("Datoteku „")), qPrintable(result.error));
    QVERIFY(result.error.contains(QStringLiteral("lokacije.html“ nije moguće zapisati")));
    QCOMPARE(fileBytes(ts.path(name)), QByteArray("old"));
    QVERIFY(ts->settings().text(QStringLiteral("korexcel")).isEmpty());
    QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("lokacije*")}, QDir::Files | QDir::Hidden),
             QStringList{name});
}

// The folder nema does not exist. Making the writer and adding to the page must still go through
// quietly; the error is told only by commit(), with the reason and the file name.
void TstPageWriter::unopenableFileIsReported()
{
    TestSession ts;
    PageWriter w(ts.session(), QStringLiteral("nema/lokacije.html"));
    w.head(QStringLiteral("lokacije"));
    const osa::WriteResult result = w.commit();
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(QStringLiteral("nije moguće zapisati: mapa ne postoji")), qPrintable(result.error));
    QVERIFY(result.error.contains(QStringLiteral("lokacije.html")));
}

void TstPageWriter::stylesheetInstalledOnceNeverOverwritten()
{
    TestSession ts;
    const QString css = ts.path(QStringLiteral("stil.css"));
    QVERIFY(!QFile::exists(css));
    QVERIFY(osa::installStylesheet(ts.folder()).ok());
    const QByteArray shipped = fileBytes(css);
    QVERIFY(shipped.contains(".breakhere"));
    QVERIFY(shipped.contains(".centered"));

    // The user's text differs from the one installed, so any later overwrite would show. Both a
    // second installation and a page with a head are tried, and neither may touch the file.
    writeFile(css, ".breakhere { page-break-before: always; } /* the user's own */");
    QVERIFY(osa::installStylesheet(ts.folder()).ok());
    page(ts, [](PageWriter &w) { w.head(QStringLiteral("x")); });
    QCOMPARE(fileBytes(css), QByteArray(".breakhere { page-break-before: always; } /* the user's own */"));
}

// The stylesheet is already there under a name in capitals. A second one called stil.css must not
// appear beside it, and the link in the page must use the name as it is on disk.
void TstPageWriter::stylesheetFoundWithoutRegardToCase()
{
    TestSession ts;
    writeFile(ts.path(QStringLiteral("STIL.CSS")), "/* delivered */");
    const QByteArray bytes = page(ts, [](PageWriter &w) { w.head(QStringLiteral("x")); });
    // QDir matches name filters without regard to case unless told otherwise, so the pattern finds
    // STIL.CSS and would also list a stil.css made next to it.
    QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("*.css")}, QDir::Files), QStringList{QStringLiteral("STIL.CSS")});
    QCOMPARE(fileBytes(ts.path(QStringLiteral("STIL.CSS"))), QByteArray("/* delivered */"));
    // The page links the file that is there, so a case-sensitive file system finds it too.
    QVERIFY(bytes.contains("<LINK REL=\"stylesheet\" HREF=\"STIL.CSS\" TYPE=\"text/css\">\r\n"));
}

// Runs the tests without any application object, so a test added here cannot count on an event
// loop.
QTEST_APPLESS_MAIN(TstPageWriter)
#include "tst_pagewriter.moc"
