/*
 * Tests the HTML pages that the register writes for one location or one asset. Each test starts
 * its own TestSession, puts rows into its store, calls a function in reg and reads the result back
 * from the session's folder. Body rows are reduced to plain text and compared whole, while
 * headings and the time line are looked for as HTML fragments. All tests but the one for an empty
 * location share the data from fill, so a change there can move the expected rows of several
 * tests.
 */
#include "fixtures/files.h"
#include "fixtures/registerrows.h"
#include "register/registerpages.h"

#include "pages/pagewriter.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

const QString L1 = QStringLiteral("000001");

// The pages are read as windows-1250; without decoding, letters such as Đ and ž would not match
// the literals in the tests.
QString page(TestSession &ts, const QString &file)
{
    QStringDecoder decode("windows-1250");
    return decode(fileBytes(ts.path(file)));
}

// The body rows of a page: the texts of each row's cells, "|" between them.
QStringList bodyRows(const QString &html)
{
    QStringList rows;
    // Starting at the body keeps heading rows out. A page with no TBODY tag gives an empty list,
    // just as a body with no rows does.
    const qsizetype body = html.indexOf(QStringLiteral("<TBODY>"));
    if (body < 0)
        return rows;
    // Lazy matching ends each row at its own closing tag, and the dot must match line breaks
    // because a row may run over several lines. A row tag with other attributes is not picked up.
    static const QRegularExpression row(QStringLiteral("<TR VALIGN=\"MIDDLE\">(.*?)</TR>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Removes tags but leaves entities, so a name with angle brackets is compared in its escaped
    // form.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression cell(QStringLiteral("<TD[^>]*>(.*?)</TD>"), QRegularExpression::DotMatchesEverythingOption);
    auto it = row.globalMatch(html, body);
    while (it.hasNext()) {
        const QString tr = it.next().captured(1);
        QStringList cells;
        auto c = cell.globalMatch(tr);
        while (c.hasNext())
            cells << c.next().captured(1).remove(tag);
        // An empty cell still gives a field: B2 has no numbers, so its expected row ends with a
        // bar.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// B2 goes in before A1, so the order A1, B2 expected on the location page cannot come from the
// order of insertion. A1 is in both locations, with 2 pieces in one and 1 in the other, which
// shows whether a page keeps their quantities and numbers apart.
void fill(TestSession &ts)
{
    ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola"));
    ts.addLocation(L1, QStringLiteral("Zbornica"), QStringLiteral("Ana Đurić"));
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Kabinet"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Stol <hrast>"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
    placeRow(ts, QStringLiteral("B2"), L1, "1.5");
    placeRow(ts, QStringLiteral("A1"), L1, "2");
    placeRow(ts, QStringLiteral("C3"), L1, "0"); // quantity 0: left out
    placeRow(ts, QStringLiteral("A1"), QStringLiteral("000002"), "1");
    numberRow(ts, QStringLiteral("A1/1"), QStringLiteral("A1"), L1);
    numberRow(ts, QStringLiteral("A1/2"), QStringLiteral("A1"), L1);
    numberRow(ts, QStringLiteral("A1/3"), QStringLiteral("A1"), QStringLiteral("000002"));
    numberRow(ts, QStringLiteral("A1/4"), QStringLiteral("A1"), L1, "1", QDate(2026, 6, 1)); // disposed: no piece there
    numberRow(ts, QStringLiteral("Z/1"), QStringLiteral("Z"), L1); // an asset that does not exist
}

} // namespace

class TstRegisterPages : public QObject
{
    Q_OBJECT

private slots:
    void locationPage();
    void emptyLocationPage();
    void assetLocationsPage();
    void assetNumbersPage();
    void locationNumbersPage();
    void showingOpensThePageWithTheDesktop();
};

void TstRegisterPages::locationPage()
{
    TestSession ts;
    fill(ts);
    // The expected tag comes from PageWriter itself, so the check is that the setting reaches the
    // table, not how the tag is spelled.
    ts->settings().setInteger(QStringLiteral("korcrte"), 2);
    QVERIFY(reg::writeLocationPage(ts.session(), L1));
    const QString html = page(ts, QStringLiteral("lokacija.html"));
    QVERIFY(html.contains(QStringLiteral("<TITLE>Zbornica</TITLE>")));
    QVERIFY(html.contains(QStringLiteral("<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">000001 - Zbornica</FONT></B><BR>")));
    QVERIFY(html.contains(QStringLiteral("Zadužen-a: <B>Ana Đurić</B>")));
    QVERIFY(html.contains(PageWriter::tableTag(2)));
    QVERIFY(!html.contains(QStringLiteral("Osnovna škola"))); // no organisation lines
    const QString blank(20, QLatin1Char('_'));
    // A1 shows two numbers: A1/3 is in the other location and A1/4 is disposed. A whole quantity
    // prints as 2, a fractional one with three decimals as 1,500.
    QCOMPARE(bodyRows(html), (QStringList{QStringLiteral("1|A1|Stolica|2|") + blank + QStringLiteral("|A1/1, A1/2"),
                                          QStringLiteral("2|B2|Stol &lt;hrast&gt;|1,500|") + blank + QStringLiteral("|")}));
    QVERIFY(html.contains(QStringLiteral("<TD ALIGN=\"CENTER\">2</TD>")));
    // Writing the page also leaves its file name in the settings.
    QCOMPARE(ts->settings().text(QStringLiteral("korexcel")), QStringLiteral("lokacija.html"));
}

// A location without rows still gets its page and column headings; with no person given, that line
// is left out altogether.
void TstRegisterPages::emptyLocationPage()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("000007"), QStringLiteral("Prazno"));
    QVERIFY(reg::writeLocationPage(ts.session(), QStringLiteral("000007")));
    const QString html = page(ts, QStringLiteral("lokacija.html"));
    QVERIFY(html.contains(QStringLiteral("inv. brojevi")));
    QVERIFY(bodyRows(html).isEmpty());
    QVERIFY(!html.contains(QStringLiteral("Zadužen-a")));
}

void TstRegisterPages::assetLocationsPage()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reg::writeAssetLocationsPage(ts.session(), QStringLiteral("A1")));
    const QString html = page(ts, QStringLiteral("osalokacija.html"));
    QVERIFY(!html.contains(QStringLiteral("stylesheet")));
    QVERIFY(html.contains(QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"ORVELANT\">")));
    QVERIFY(html.contains(QStringLiteral("Osnovna škola")));
    QVERIFY(html.contains(QStringLiteral("BORDERCOLOR=\"#dddddd\" CELLPADDING=\"4\"")));
    QVERIFY(html.contains(QStringLiteral("A1 - Stolica")));
    const QString blank(20, QLatin1Char('_'));
    // One row per location, each with its own numbers; A1/4 is missing although it is recorded in
    // 000001, because it is disposed.
    QCOMPARE(bodyRows(html), (QStringList{QStringLiteral("1|000001|Zbornica|2|") + blank + QStringLiteral("|A1/1, A1/2"),
                                          QStringLiteral("2|000002|Kabinet|1|") + blank + QStringLiteral("|A1/3")}));
    // A fixed moment can be expected only because the page takes its time from the session and not
    // from the system clock.
    QVERIFY(html.contains(QStringLiteral("22/12/2026 @ 10:00:00")));
    QVERIFY(html.endsWith(QStringLiteral("</TABLE>\r\n<FONT FACE=\"Verdana, sans-serif\" SIZE=\"2\">22/12/2026 @ 10:00:00</FONT><BR>\r\n</BODY>\r\n</HTML>\r\n")));
}

void TstRegisterPages::assetNumbersPage()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reg::writeAssetNumbersPage(ts.session(), QStringLiteral("A1")));
    const QString html = page(ts, QStringLiteral("invbrojevi.html"));
    QVERIFY(html.contains(QStringLiteral("stylesheet")));
    QVERIFY(html.contains(QStringLiteral("<TITLE>Stolica</TITLE>")));
    // Unlike the pages by location, this list keeps the disposed A1/4.
    QCOMPARE(bodyRows(html), (QStringList{QStringLiteral("1|A1/1|000001|Zbornica"), QStringLiteral("2|A1/2|000001|Zbornica"),
                                          QStringLiteral("3|A1/3|000002|Kabinet"), QStringLiteral("4|A1/4|000001|Zbornica")}));
    QVERIFY(html.contains(QStringLiteral("<TD ALIGN=\"CENTER\">A1/1</TD>")));
    QVERIFY(html.contains(QStringLiteral("22/12/2026 @ 10:00:00")));
}

void TstRegisterPages::locationNumbersPage()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reg::writeLocationNumbersPage(ts.session(), L1));
    const QString html = page(ts, QStringLiteral("invbrojevi1.html"));
    QVERIFY(html.contains(QStringLiteral("Zadužen-a: <B>Ana Đurić</B>")));
    // Z/1 stays in the list with an empty name, so a number whose asset is missing is not lost;
    // the disposed A1/4 is left out.
    QCOMPARE(bodyRows(html), (QStringList{QStringLiteral("1|A1/1|Stolica"), QStringLiteral("2|A1/2|Stolica"),
                                          QStringLiteral("3|Z/1|")}));
    QVERIFY(!html.contains(QStringLiteral(" @ ")));
}

void TstRegisterPages::showingOpensThePageWithTheDesktop()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reg::showAssetNumbersPage(ts.session(), QStringLiteral("A1")));
    // Checked first, since a failed comparison leaves the test before first() is called on an
    // empty list.
    QCOMPARE(ts.platform().launches.size(), 1);
    // An empty program with the page's full path as the only argument leaves the choice of program
    // to the desktop.
    QCOMPARE(ts.platform().launches.first().program, QString());
    QCOMPARE(ts.platform().launches.first().arguments, QStringList{ts.path(QStringLiteral("invbrojevi.html"))});
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstRegisterPages)
#include "tst_registerpages.moc"
