/*
 * Fills a small register, opens a count on it, writes the count printout to inventura.html and
 * compares the result with expected rows, text and raw bytes. counted() builds the shared starting
 * data, and page() reads the file back from the session's folder after a write. A test then
 * changes a setting or a stored row where it needs to, writes the page and parses it again. Every
 * test has its own TestSession, so nothing carries over between tests, but within one test a
 * second write replaces the page that the first one left.
 */
#include "../counts/countfixture.h"

#include "counts/countlines.h"
#include "counts/countreading.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/readonlyfolder.h"
#include "reports/countprintouts.h"

#include <QStringEncoder>
#include <QTest>

using namespace osa;
using namespace osa::test;
using counts::CountKind;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray page(TestSession &ts)
{
    return fileBytes(ts.path(QStringLiteral("inventura.html")));
}

// Asset 100 "Stol": 3 at A; asset 200 "Ormar": 1 at B; asset 300: 2 at C; A and B ticked. The
// scanner then counts 1 of asset 100, 1 of asset 200 and 2 of a code of no asset.
QString counted(TestSession &ts)
{
    ts->settings().setText(QStringLiteral("korime1"), u("OŠ Ivana"));
    ts.addLocation(QStringLiteral("A"), u("Učionica <1>"));
    ts.addLocation(QStringLiteral("B"), u("Zbornica"));
    ts.addLocation(QStringLiteral("C"), u("Ured"));
    tick(ts, QStringLiteral("A"));
    tick(ts, QStringLiteral("B"));
    stockOf(ts, QStringLiteral("100"), "3");
    // Prepared here but run only after the three assets exist, since an UPDATE changes just the
    // rows present when it runs. The ELSE branch keeps the name asset 300 already has, which the
    // page later shows as "Sredstvo 300".
    store::Statement names = ts.db().prepare(u("UPDATE osa SET imeosa = CASE sosa WHEN '100' THEN 'Stol' WHEN '200' "
                                               "THEN 'Ormar' ELSE imeosa END"));
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "3");
    stockOf(ts, QStringLiteral("200"), "1");
    assign(ts, QStringLiteral("200"), QStringLiteral("B"), "1");
    stockOf(ts, QStringLiteral("300"), "2");
    assign(ts, QStringLiteral("300"), QStringLiteral("C"), "2");
    names.exec();
    // Opened after the stock, placements and ticks are in place, because the line at C is never
    // scanned and lives from what the count takes over at this moment.
    const QString codedok = newCount(ts, CountKind::ByCode).codedok;
    // The scanner counts the shown lines; C keeps its count from opening.
    counts::applyScannerText(ts.session(), QStringLiteral("100Q1\n200\n999Q2"));
    // A scanned code without a Q part counts as one piece. Book against count then gives 3 and 1
    // for asset 100 (-2), 1 and 1 for asset 200 (no difference), and 0 and 2 for code 999 (2).
    return codedok;
}

} // namespace

class TstCountPrintouts : public QObject
{
    Q_OBJECT
private slots:
    void allShownLines();
    void differencesOnly();
    void differencesListCodesOfNoAsset();
    void showAllPrintsEveryLine();
    void noLocationTickedEmptyTables();
    void pageFrameBytes();
    void unwritablePageKeepsThePreviousOne();
};

void TstCountPrintouts::allShownLines()
{
    TestSession ts;
    counted(ts);
    // The last argument chooses the printout: false lists the shown lines, true only the
    // differences.
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, false));
    const QList<QStringList> r = pageRows(page(ts));
    // The header and three lines. Asset 300 is missing because its location C is not ticked.
    QCOMPARE(r.size(), 4);
    QCOMPARE(r.at(0), cells("Po.|šifra|naziv|lokacija|stanje po bilanci|utvrđeno stanje|razlika"));
    QCOMPARE(r.at(1), cells("1|100|Stol|A Učionica <1>|3|1|-2"));
    // A difference of zero is printed as a slash, not as 0.
    QCOMPARE(r.at(2), cells("2|200|Ormar|B Zbornica|1|1|/"));
    QCOMPARE(r.at(3), cells("3|999|*** nepoznato ***|A Učionica <1>|0|2|2"));
    const QString plain = pagePlainText(page(ts));
    QVERIFY(plain.contains(ts->doc.open.heading()));
    QVERIFY(plain.contains(u("20/12/2026")));
    // The ticked locations above the table, with a tab.
    QVERIFY(pageText(page(ts)).contains(u(">A Učionica &lt;1&gt;\t</FONT><BR>")));
    QVERIFY(pageText(page(ts)).contains(u(">B Zbornica\t</FONT><BR>")));
    QVERIFY(!plain.contains(u("C Ured")));
    QVERIFY(plain.contains(u("22/12/2026 @ 10:00:00")));
}

void TstCountPrintouts::differencesOnly()
{
    TestSession ts;
    counted(ts);
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, true));
    const QList<QStringList> r = pageRows(page(ts));
    QCOMPARE(r.size(), 3);
    // Asset 200 drops out because 1 - 1 = 0, and the lines left are numbered afresh, so code 999
    // moves from 3 to 2.
    QCOMPARE(r.at(1), cells("1|100|Stol|A Učionica <1>|3|1|-2"));
    QCOMPARE(r.at(2), cells("2|999|*** nepoznato ***|A Učionica <1>|0|2|2"));
}

// A line whose code is no asset is placed nowhere by the write-back: it is a difference even where
// its count equals its book quantity (an asset deleted after the count was opened).
void TstCountPrintouts::differencesListCodesOfNoAsset()
{
    TestSession ts;
    counted(ts);
    // Deleted only after the count was opened, so the count line survives while its asset can no
    // longer be found.
    ts.db().exec(QStringLiteral("UPDATE osa SET deleted = 1 WHERE sosa = '200'"));
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, true));
    const QList<QStringList> r = pageRows(page(ts));
    QCOMPARE(r.size(), 4);
    QCOMPARE(r.at(1), cells("1|100|Stol|A Učionica <1>|3|1|-2"));
    QCOMPARE(r.at(2), cells("2|200|*** nepoznato ***|B Zbornica|1|1|/"));
    QCOMPARE(r.at(3), cells("3|999|*** nepoznato ***|A Učionica <1>|0|2|2"));
}

void TstCountPrintouts::showAllPrintsEveryLine()
{
    TestSession ts;
    const QString codedok = counted(ts);
    ts->settings().setFlag(QStringLiteral("korprikazisve"), true);
    // Quantities are stored as whole hundred-thousandths, so 500000 is the 5 printed below. The
    // line is also marked as not shown, to prove that the setting overrides the mark.
    store::Statement st = ts.db().prepare(QStringLiteral("UPDATE promet SET printaj1 = 0, kolinv = 500000 WHERE sosa = '300'"));
    st.exec();
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, false));
    // The header and the lines of 100, 200, 300 and 999.
    QCOMPARE(pageRows(page(ts)).size(), 5);
    // The tab tells the list of ticked locations above the table from the table cell, which still
    // holds "B Zbornica" without one.
    QVERIFY(!pageText(page(ts)).contains(u("B Zbornica\t")));
    // The differences printout first shows every line: the line at C is on it.
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, true));
    const QList<QStringList> r = pageRows(page(ts));
    QCOMPARE(r.size(), 4);
    // Counted 5 against 2 in the books gives 3. Only asset 200, with no difference, is left out.
    QCOMPARE(r.at(2), cells("2|300|Sredstvo 300|C Ured|2|5|3"));
    // Showing every line is stored, not just printed: the mark cleared above is set again.
    for (const CountLine &l : countLines(ts, codedok))
        QVERIFY(l.printaj1);
}

void TstCountPrintouts::noLocationTickedEmptyTables()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), u("Učionica"));
    stockOf(ts, QStringLiteral("100"), "1");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "1");
    newCount(ts, CountKind::ByCode);
    for (bool differences : {false, true}) {
        QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, differences));
        // Only the header row is left, although asset 100 is placed at A, because A was never
        // ticked.
        QCOMPARE(pageRows(page(ts)).size(), 1);
    }
}

void TstCountPrintouts::pageFrameBytes()
{
    TestSession ts;
    counted(ts);
    ts->imetec = u("Knjižnica");
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, false));
    const QByteArray bytes = page(ts);
    // The page is written in windows-1250, where č and ž take one byte each, so the expected text
    // must be encoded the same way before the bytes are compared.
    QStringEncoder cp1250("windows-1250");
    QVERIFY(bytes.startsWith("<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                             "charset=windows-1250\">\r\n"));
    QVERIFY(bytes.contains(QByteArray(cp1250(u("<TITLE>Knjižnica</TITLE>\r\n")))));
    QVERIFY(bytes.contains(QByteArray(cp1250(u("<TD ALIGN=\"LEFT\">A Učionica &lt;1&gt;</TD>\r\n<TD ALIGN=\"RIGHT\">3</TD>")))));
    QVERIFY(!bytes.contains("\n\n"));
    // Until another screen names a location, the title is empty.
    ts->imetec.clear();
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, false));
    QVERIFY(page(ts).contains("<TITLE></TITLE>\r\n"));
}

void TstCountPrintouts::unwritablePageKeepsThePreviousOne()
{
    TestSession ts;
    counted(ts);
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, false));
    const QByteArray before = page(ts);
    WriteResult result;
    {
        // The inner block ends the life of readOnly before the page is read again; the result is
        // declared outside so that it outlives the block.
        const ReadOnlyFolder readOnly(ts.folder());
        result = reports::writeCountPrintout(ts.session(), ts->doc.open, false);
    }
    QVERIFY(!result);
    // A failed write must leave the earlier page byte for byte as it was.
    QCOMPARE(page(ts), before);
}

QTEST_GUILESS_MAIN(TstCountPrintouts)
#include "tst_countprintouts.moc"
