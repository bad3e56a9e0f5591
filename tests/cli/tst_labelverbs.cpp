/*
 * Prints labels with the osa-cli verb naljepnice and checks both its output and the text inside
 * the PDF. A shared fixture fills a folder with marked assets, placements and inventory numbers;
 * the tests then run the verb on that folder and read the PDF back through pdftotext. Successful
 * runs are checked for the number of labels and the printed names, refused ones for exit 1, the
 * message and the absence of a PDF.
 */
#include "clirun.h"
#include "fixtures/registerrows.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace osa;
using namespace osa::test;

namespace {

// Used by the fixture and by the data rows that name a location, so both have to mean the same
// one.
const QString L1 = QStringLiteral("000001");

// A folder with a location holding two marked assets (3 and 1 pieces) and two marked numbers.
void labelFolder(TestSession &ts)
{
    // The location and the assets come before the placements and numbers that refer to them. Asset
    // 8 gets no inventory number; the "nothing marked" refusal depends on that.
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("7"), "3", QStringLiteral("Ormar"));
    assetWithStock(ts, QStringLiteral("8"), "1", QStringLiteral("Stol"));
    placeRow(ts, QStringLiteral("7"), L1, "3", true);
    placeRow(ts, QStringLiteral("8"), L1, "1", true);
    numberRow(ts, QStringLiteral("7/1"), QStringLiteral("7"), L1);
    numberRow(ts, QStringLiteral("7/2"), QStringLiteral("7"), L1);
    // Neither update has a condition, so they mark the rows present at this moment. An asset added
    // after labelFolder has to be marked by the test itself.
    ts.db().exec(QStringLiteral("UPDATE brojevi SET dali = 1"));
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
}

QString pdfText(const QString &pdf)
{
    // The "-" makes pdftotext write to standard output. If the tool cannot be started the result
    // is an empty string, so the checks for printed text fail instead of passing unnoticed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestLabelVerbs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, and its partner
    // runs once for each row.
    void labelsOfEachScreen_data();
    void labelsOfEachScreen();
    void codeBeyondCode128IsNamedAndPrints();
    void refusals_data();
    void refusals();
};

void TestLabelVerbs::labelsOfEachScreen_data()
{
    // The columns are the arguments after the verb, the value for korbarcodepo1, the start of the
    // summary line, and some texts that must be in the PDF.
    QTest::addColumn<QStringList>("what");
    QTest::addColumn<bool>("onePerRow");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("printed");
    // One label per row: the two marked assets give 2 labels, whatever their quantities.
    QTest::newRow("asset list") << QStringList{QStringLiteral("osa")} << true
                                << "naljepnica: 2, stranica: 1, predložak: ptouch8, tablica: IIS1.db"
                                << QStringList{QStringLiteral("Ormar"), QStringLiteral("Stol")};
    // One label per piece: 3 pieces of asset 7 and 1 of asset 8 give 4 labels.
    QTest::newRow("asset list, per piece") << QStringList{QStringLiteral("osa")} << false
                                           << "naljepnica: 4, stranica: 1, predložak: ptouch8, tablica: IIS1.db"
                                           << QStringList{QStringLiteral("Ormar")};
    QTest::newRow("location") << QStringList{QStringLiteral("lokacija"), L1} << false << "naljepnica: 4, stranica: 1"
                              << QStringList{QStringLiteral("Zbornica"), QStringLiteral("Stol")};
    // Each inventory number gets one label, so 7/1 and 7/2 give 2 even with the per-row setting
    // off. The slash of the number is expected as a dash in the printed text.
    QTest::newRow("numbers of an asset") << QStringList{QStringLiteral("brojevi"), QStringLiteral("7")} << false
                                         << "naljepnica: 2, stranica: 1" << QStringList{QStringLiteral("7-1"), QStringLiteral("7-2")};
    QTest::newRow("numbers at a location") << QStringList{QStringLiteral("brojevi-lokacije"), L1} << true
                                           << "naljepnica: 2, stranica: 1" << QStringList{QStringLiteral("7-2"), QStringLiteral("Zbornica")};
}

void TestLabelVerbs::labelsOfEachScreen()
{
    QFETCH(QStringList, what);
    QFETCH(bool, onePerRow);
    QFETCH(QString, summary);
    QFETCH(QStringList, printed);
    TestSession ts;
    labelFolder(ts);
    // The settings are stored by runs of their own, so the label run has to find them in the
    // folder. With korbro at 8, the asset list rows expect the layout ptouch8 in the summary.
    QCOMPARE(cli(ts.folder(), {QStringLiteral("postavke"), QStringLiteral("korbro"), QStringLiteral("8")}).code, 0);
    QCOMPARE(cli(ts.folder(), {QStringLiteral("postavke"), QStringLiteral("korbarcodepo1"),
                               onePerRow ? QStringLiteral("da") : QStringLiteral("ne")})
                 .code,
             0);
    const QString pdf = ts.path(QStringLiteral("n.pdf"));
    const Run r = cli(ts.folder(), QStringList{QStringLiteral("naljepnice")} + what + QStringList{QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Empty parts are dropped because the output ends with a line break; what remains must be
    // exactly the path and the summary.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], pdf);
    // Only the start is compared, as some rows give the counts and leave out the layout and the
    // table.
    QVERIFY2(lines[1].startsWith(summary), qPrintable(lines[1]));
    const QString text = pdfText(pdf);
    for (const QString &p : printed)
        QVERIFY2(text.contains(p), qPrintable(p + QStringLiteral(" in ") + text));
}

// Ž is outside the characters Code 128 can encode. Such a label must still be printed, with the
// run succeeding and the output naming the code as a QR code.
void TestLabelVerbs::codeBeyondCode128IsNamedAndPrints()
{
    TestSession ts;
    labelFolder(ts);
    assetWithStock(ts, QStringLiteral("Ž1"), "1", QStringLiteral("Žlica"));
    // Marks the new asset, which was added after labelFolder had done its marking.
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
    const QString pdf = ts.path(QStringLiteral("n.pdf"));
    const Run r = cli(ts.folder(), {QStringLiteral("naljepnice"), QStringLiteral("osa"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // No label setting is changed here, and 3 means one label for each of the assets 7, 8 and Ž1;
    // counted per piece it would be 5.
    QVERIFY2(r.out.contains(QStringLiteral("naljepnica: 3,")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("QR kod: Ž1")), qPrintable(r.out));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Žlica")));
}

void TestLabelVerbs::refusals_data()
{
    // In the arguments "x.pdf" stands for a file in the session folder, whose path is not known
    // until the test runs.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("layout"); // text of a ptouch1.nlj put into the folder first
    QTest::addColumn<QString>("message");
    const QString pdf = QStringLiteral("--pdf");
    QTest::newRow("no file") << QStringList{QStringLiteral("osa")} << QString()
                             << QStringLiteral("Naredba naljepnice traži --pdf DATOTEKA.");
    QTest::newRow("unknown location") << QStringList{QStringLiteral("lokacija"), QStringLiteral("99"), pdf, QStringLiteral("x.pdf")}
                                      << QString() << QStringLiteral("Lokacija ne postoji: 99");
    QTest::newRow("unknown asset") << QStringList{QStringLiteral("brojevi"), QStringLiteral("99"), pdf, QStringLiteral("x.pdf")}
                                   << QString() << QStringLiteral("Šifra OSA ne postoji: 99");
    QTest::newRow("unknown screen") << QStringList{QStringLiteral("sve"), pdf, QStringLiteral("x.pdf")} << QString()
                                    << QStringLiteral("Uporaba: naljepnice osa|lokacija SIFRA|brojevi SIFRA|brojevi-lokacije SIFRA --pdf DATOTEKA");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("osa"), QStringLiteral("--png"), QStringLiteral("x")}
                                    << QString() << QStringLiteral("Naredba naljepnice ne poznaje opciju --png.");
    // Asset 8 exists, so this is not the unknown asset case: it simply has no numbers to print.
    QTest::newRow("nothing marked") << QStringList{QStringLiteral("brojevi"), QStringLiteral("8"), pdf, QStringLiteral("x.pdf")}
                                    << QString() << QStringLiteral("Nema označenih redova: nijedna naljepnica nije ispisana.");
    QTest::newRow("faulty layout") << QStringList{QStringLiteral("osa"), pdf, QStringLiteral("x.pdf")}
                                   << QStringLiteral("stranica = 62; 29\nnaljepnica = 62; 2x9\n")
                                   << QStringLiteral("redak 2): \"naljepnica\": \"2x9\" nije broj. Ništa nije ispisano.");
}

void TestLabelVerbs::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, layout);
    QFETCH(QString, message);
    TestSession ts;
    labelFolder(ts);
    // The file object lives only in this block: leaving it closes the file and flushes the text,
    // so osa-cli reads the complete layout.
    if (!layout.isEmpty()) {
        QFile f(ts.path(QStringLiteral("ptouch1.nlj")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(layout.toUtf8());
    }
    for (QString &a : args)
        if (a == QLatin1String("x.pdf"))
            a = ts.path(a);
    const Run r = cli(ts.folder(), QStringList{QStringLiteral("naljepnice")} + args);
    QCOMPARE(r.code, 1);
    // Compared from the end, since other text may precede the message, as in the faulty layout
    // row, whose expected text starts in the middle of a line. Trimming removes the final line
    // break, which would otherwise spoil the match.
    QVERIFY2(r.err.trimmed().endsWith(message), qPrintable(r.err));
    // A refused run must not leave a PDF behind, not even when the fault lies in the layout and
    // not in the arguments.
    QVERIFY(!QFileInfo::exists(ts.path(QStringLiteral("x.pdf"))));
}

QTEST_GUILESS_MAIN(TestLabelVerbs)
#include "tst_labelverbs.moc"
