/*
 * Compares the HTML lists of locations, accounts and groups with the pages expected, and checks
 * what printing them launches. One shared seed fills all three lists with records out of order, a
 * deleted record and views standing at the end, so that sorting, skipping and repositioning all
 * show in the result. The pages are windows-1250 files in the session folder and have to be
 * decoded before text can be compared. Writing a page and opening it are separate steps: the write
 * functions must launch nothing, while the print functions launch according to a setting for each
 * list.
 */
#include "codelists/codelistreports.h"
#include "fixtures/files.h"
#include "fixtures/testsession.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::fileBytes;

namespace {

// Selects the table, the writer and the key field in rows(). The last branch of each conditional
// there takes whatever is left, so another value needs a branch in all three.
enum Report { Locations, Chart, Groups };

// The lines of the page from TBODY to /TBODY.
QStringList bodyLines(const QByteArray &page)
{
    // The page must be decoded before splitting, or letters such as š and đ would not match the
    // expected text.
    QStringDecoder decode("windows-1250");
    const QStringList lines = QString(decode(page)).split(QStringLiteral("\r\n"));
    // indexOf on a list matches whole lines, so the tags must stand alone on theirs.
    const qsizetype from = lines.indexOf(QStringLiteral("<TBODY>"));
    const qsizetype to = lines.indexOf(QStringLiteral("</TBODY>"));
    // Both tag lines are included, hence the + 1: tags at 3 and 12 give 10 lines. A missing
    // closing tag gives -1, which is below from, so either missing tag leads to an empty list and
    // a failed comparison.
    return from < 0 || to < from ? QStringList() : lines.mid(from, to - from + 1);
}

// Each cell is one line of the page, so a row of four cells becomes six lines with its opening and
// closing tags.
QStringList rowLines(const QStringList &cells)
{
    QStringList out{QStringLiteral("<TR VALIGN=\"MIDDLE\">")};
    out += cells;
    out << QStringLiteral("</TR>");
    return out;
}

// Two records of each list, entered out of key order, one deleted record, and a table view
// standing on the last record.
void fill(TestSession &ts)
{
    ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola"));
    ts->settings().setInteger(QStringLiteral("korcrte"), 1);
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"), QStringLiteral("Ana Đurić"));
    // The angle brackets test the escaping, and leaving out the third argument tests the cell of a
    // location without a person.
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica <1>"));
    // The deleted record has the lowest code, so it would appear as the first row if the list
    // failed to skip it. The deleted account and group are chosen in the same way.
    ts.store().markDeleted(Table::tecaj, ts.addLocation(QStringLiteral("000000"), QStringLiteral("Stara")));
    ts.addAccount(QStringLiteral("02921"), QStringLiteral("Ispravak opreme"));
    ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    ts.store().markDeleted(Table::kpl, ts.addAccount(QStringLiteral("0"), QStringLiteral("Stari")));
    ts.addGroup(QStringLiteral("2"), QStringLiteral("Oprema"), TestSession::d("100"));
    ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("12.5"));
    ts.store().markDeleted(Table::gra, ts.addGroup(QStringLiteral("0"), QStringLiteral("Stara"), {}));
    // Standing on the last record matters twice: a list begun at the current position would lose
    // rows, and the later check for the first key would pass without any movement if the view were
    // already there.
    for (Table t : {Table::tecaj, Table::kpl, Table::gra})
        ts->view(t).last();
}

} // namespace

class TstReports : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void printOpensTheFamilysViewer();
    void rateText_data();
    void rateText();
};

void TstReports::rows_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("titleLine");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QString>("firstKey");

    // Builds an expected cell from text that is already escaped. All three parts go to one arg()
    // call, which fills the places in a single pass. With white false, the BGCOLOR attribute is
    // absent altogether and not merely empty.
    const auto td = [](const char *align, const char *text, bool white) {
        return QStringLiteral("<TD ALIGN=\"%1\"%2>%3</TD>")
            .arg(QString::fromLatin1(align), white ? QStringLiteral(" BGCOLOR=\"#ffffff\"") : QString(),
                 QString::fromUtf8(text));
    };
    // Joins two rows between the body tags in the same form that bodyLines() returns, so the lists
    // can be compared line by line.
    const auto body = [](const QStringList &a, const QStringList &b) {
        QStringList out{QStringLiteral("<TBODY>")};
        out += rowLines(a);
        out += rowLines(b);
        out << QStringLiteral("</TBODY>");
        return out;
    };

    // Rows are expected in key order, 000001 before 000002, though they were entered the other way
    // round. The first column counts rows from 1. Cells of this list have no background colour,
    // unlike those of the other two.
    QTest::newRow("locations") << int(Locations) << QStringLiteral("lokacije.html") << QStringLiteral("lokacije")
                               << QStringLiteral("lokacije")
                               << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                                              QStringLiteral("zadužen-a")}
                               << body({td("CENTER", "1", false), td("LEFT", "000001", false),
                                        td("LEFT", "Zbornica &lt;1&gt;", false), td("LEFT", "", false)},
                                       {td("CENTER", "2", false), td("LEFT", "000002", false),
                                        td("LEFT", "Knjižnica", false), td("LEFT", "Ana Đurić", false)})
                               << QStringLiteral("000001");
    // The page title and the heading printed on the page differ for this list, which is why they
    // have separate columns. The file name is spelt without the diacritics of the heading.
    QTest::newRow("chart of accounts")
        << int(Chart) << QStringLiteral("racunski plan.html") << QStringLiteral("knjizenje")
        << QStringLiteral("računski plan")
        << QStringList{QStringLiteral("Po."), QStringLiteral("konto"), QStringLiteral("naziv"), QStringLiteral("protukonto")}
        << body({td("CENTER", "1", true), td("LEFT", "02211", true), td("LEFT", "Uredska oprema", true),
                 td("LEFT", "02921", true)},
                {td("CENTER", "2", true), td("LEFT", "02921", true), td("LEFT", "Ispravak opreme", true),
                 td("LEFT", "", true)})
        << QStringLiteral("02211");
    // Rates are aligned to the right and shown with three decimals and a comma, so the seeded 12.5
    // appears as 12,500.
    QTest::newRow("groups") << int(Groups) << QStringLiteral("grupe.html") << QStringLiteral("grupe")
                            << QStringLiteral("grupe")
                            << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                                           QStringLiteral("stopa")}
                            << body({td("CENTER", "1", true), td("LEFT", "1", true), td("LEFT", "Zgrade", true),
                                     td("RIGHT", "12,500", true)},
                                    {td("CENTER", "2", true), td("LEFT", "2", true), td("LEFT", "Oprema", true),
                                     td("RIGHT", "100,000", true)})
                            << QStringLiteral("1");
}

void TstReports::rows()
{
    QFETCH(int, report);
    QFETCH(QString, file);
    QFETCH(QString, pageTitle);
    QFETCH(QString, titleLine);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, body);
    QFETCH(QString, firstKey);

    TestSession ts;
    fill(ts);
    // The books mode changes captions only: the location list keeps its title.
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    const Table table = report == Locations ? Table::tecaj : report == Chart ? Table::kpl : Table::gra;
    const WriteResult result = report == Locations ? codelists::writeLocationList(ts.session())
                               : report == Chart   ? codelists::writeChartList(ts.session())
                                                   : codelists::writeGroupList(ts.session());
    QVERIFY2(result.ok(), qPrintable(result.error));

    const QByteArray bytes = fileBytes(ts.path(file));
    QVERIFY(!bytes.isEmpty());
    // Every line feed must belong to a CR LF pair. A lone one would raise the first count but not
    // the second, making them unequal.
    QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));
    QStringDecoder decode("windows-1250");
    const QString page = decode(bytes);
    QVERIFY(page.contains(QStringLiteral("<TITLE>") + pageTitle + QStringLiteral("</TITLE>\r\n")));
    QVERIFY(page.contains(QStringLiteral("<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">") + titleLine
                          + QStringLiteral("</FONT></B><BR>\r\n")));
    // Header cells in the long form: a centred paragraph in a size 1 font.
    for (const QString &h : headers)
        QVERIFY2(page.contains(QStringLiteral("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\"><P ALIGN=\"CENTER\"><FONT "
                                              "COLOR=\"#000000\" FACE=\"Verdana, sans-serif\" SIZE=\"1\"><B>")
                               + h + QStringLiteral("</B></FONT></P></TD>\r\n")),
                 qPrintable(h));
    QCOMPARE(bodyLines(bytes), body);
    // The setting receives the bare file name, without the session folder.
    QCOMPARE(ts->settings().text(QStringLiteral("korexcel")), file);

    const char *key = report == Locations ? "sifratec" : report == Chart ? "racun" : "sgra";
    // The view started on the last record, so finding the lowest key here shows that writing the
    // list moved it to the first.
    QCOMPARE(ts.store().read(table, ts->view(table).current()).value(QString::fromLatin1(key)).toString(), firstKey);
    // Writing must not open the page; that is left to the print functions.
    QVERIFY(ts.platform().launches.isEmpty());
}

void TstReports::printOpensTheFamilysViewer()
{
    TestSession ts;
    fill(ts);
    // An empty file in the session folder serves as the word processor. The block closes it before
    // its path is put in the settings.
    const QString wordProcessor = ts.path(QStringLiteral("pisac"));
    {
        QFile f(wordProcessor);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ts->settings().setText(QStringLiteral("korputtp"), wordProcessor);
    // Gives each list a different viewer: 2 launches the program named in korputtp, 1 launches
    // with an empty program name, and 0 launches nothing.
    ts->settings().setInteger(QStringLiteral("korpr_tecaj"), 2);
    ts->settings().setInteger(QStringLiteral("korpr_kpl"), 1);
    ts->settings().setInteger(QStringLiteral("korpr_gra"), 0);

    QVERIFY(codelists::printLocationList(ts.session()).ok());
    QVERIFY(codelists::printChartList(ts.session()).ok());
    QVERIFY(codelists::printGroupList(ts.session()).ok());

    // Three lists are printed but only two launches follow, in the order of the calls. Each one
    // gets the full path of its page as its single argument.
    QCOMPARE(ts.platform().launches.size(), 2);
    QCOMPARE(ts.platform().launches[0].program, wordProcessor);
    QCOMPARE(ts.platform().launches[0].arguments, QStringList{ts.path(QStringLiteral("lokacije.html"))});
    QCOMPARE(ts.platform().launches[1].program, QString());
    QCOMPARE(ts.platform().launches[1].arguments, QStringList{ts.path(QStringLiteral("racunski plan.html"))});
    // Viewer 0 opens nothing, yet the page is written.
    QVERIFY(QFile::exists(ts.path(QStringLiteral("grupe.html"))));
    // Viewer 0 is a valid choice and not an error, so it must not bring up a message.
    QVERIFY(ts.prompter().messages.isEmpty());
}

void TstReports::rateText_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three decimals") << QStringLiteral("12.5") << QStringLiteral("12,500");
    QTest::newRow("hundred keeps its decimals") << QStringLiteral("100") << QStringLiteral("100,000");
    // Four digits before the decimals reveal a thousands separator: 1234.125 has to become
    // 1234,125, without a point or blank after the 1.
    QTest::newRow("no grouping") << QStringLiteral("1234.125") << QStringLiteral("1234,125");
    // Zero keeps its three decimals too and is not turned into an empty text.
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0,000");
}

void TstReports::rateText()
{
    QFETCH(QString, rate);
    QFETCH(QString, expected);
    // The parsed value is taken without a check, so each rate in the table has to be text that
    // parse() accepts.
    QCOMPARE(codelists::rateText(Decimal::parse(rate).value()), expected);
}

QTEST_APPLESS_MAIN(TstReports)
#include "tst_reports.moc"
