/*
 * Runs the command-line program against small registers and checks the verb that makes inventory
 * numbers and the four pages printed by `ispis`. Each test body fills a fresh TestSession with
 * rows, passes its folder to cli(), and compares the exit code, output and error text found in
 * Run. The _data slots feed the table-driven tests: Qt Test calls them first and then runs the
 * test of the same name once per row. No state passes from one test to the next, so their order
 * does not matter.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/registerrows.h"

#include <QFileInfo>
#include <QTest>

using namespace osa;
using namespace osa::test;

class TestRegisterVerbs : public QObject
{
    Q_OBJECT

private slots:
    void invBrojeviMakesAndPlacesNumbers();
    void invBrojeviWarnsOfSurplus();
    void invBrojeviRefusesBadArguments_data();
    void invBrojeviRefusesBadArguments();
    void pagesPrintTheirPaths_data();
    void pagesPrintTheirPaths();
    void pagesRefuseUnknownCodes_data();
    void pagesRefuseUnknownCodes();
};

// The stock is 3 and 2 pieces are placed at 000001, with no numbers yet. The run must make 7/1 to
// 7/3, give the first two the location and leave the third without one, hence 3 and 2 in the
// closing line.
void TestRegisterVerbs::invBrojeviMakesAndPlacesNumbers()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("7"), "3");
    placeRow(ts, QStringLiteral("7"), QStringLiteral("000001"), "2");
    const Run r = cli(ts.folder(), {QStringLiteral("inv-brojevi"), QStringLiteral("7")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("7/1\n7/2\n7/3\nnovih brojeva: 3, smješteno na lokacije: 2\n"));
    // Reading the rows back proves that the numbers were stored and not just printed. Nothing
    // between @ and × in 7/3 means a piece without a location.
    QCOMPARE(numberRows(ts, QStringLiteral("7")), list({"7/1@000001×1", "7/2@000001×1", "7/3@×1"}));
}

// Three numbers against a stock of 1 leave 3 - 1 = 2 too many. This is a warning, not a failure:
// the code stays 0, the sentence goes to the error stream and the output holds just the summary.
void TestRegisterVerbs::invBrojeviWarnsOfSurplus()
{
    TestSession ts;
    assetWithStock(ts, QStringLiteral("7"), "1");
    for (int i = 1; i <= 3; ++i)
        numberRow(ts, QStringLiteral("7/%1").arg(i), QStringLiteral("7"), QStringLiteral("000001"));
    const Run r = cli(ts.folder(), {QStringLiteral("inv-brojevi"), QStringLiteral("7")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.err.trimmed(), QStringLiteral("7 ima 2 inventurna broja previše."));
    QCOMPARE(r.out, QStringLiteral("novih brojeva: 0, smješteno na lokacije: 0\n"));
}

void TestRegisterVerbs::invBrojeviRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << QStringList{QStringLiteral("inv-brojevi")}
                             << QStringLiteral("Naredba inv-brojevi traži jednu šifru OSA.");
    QTest::newRow("unknown code") << QStringList{QStringLiteral("inv-brojevi"), QStringLiteral("99")}
                                  << QStringLiteral("Šifra OSA ne postoji: 99");
    // The valid code 7 is passed too, so the option alone must cause the refusal.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("inv-brojevi"), QStringLiteral("--sve"), QStringLiteral("7")}
                                    << QStringLiteral("Naredba inv-brojevi ne poznaje opciju --sve.");
}

void TestRegisterVerbs::invBrojeviRefusesBadArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TestSession ts;
    assetWithStock(ts, QStringLiteral("7"), "1");
    const Run r = cli(ts.folder(), args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), message);
    // Asset 7 exists with a stock of 1 and no numbers, so a run that went on despite the error
    // would show up here as a new row.
    QCOMPARE(numberRows(ts, QStringLiteral("7")), QStringList{});
}

void TestRegisterVerbs::pagesPrintTheirPaths_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    // lokacija and invbrojevi1 take a location code, osalokacija and invbrojevi an asset code.
    QTest::newRow("lokacija") << QStringLiteral("lokacija") << QStringLiteral("000001") << QStringLiteral("lokacija.html");
    QTest::newRow("osalokacija") << QStringLiteral("osalokacija") << QStringLiteral("7") << QStringLiteral("osalokacija.html");
    QTest::newRow("invbrojevi") << QStringLiteral("invbrojevi") << QStringLiteral("7") << QStringLiteral("invbrojevi.html");
    QTest::newRow("invbrojevi1") << QStringLiteral("invbrojevi1") << QStringLiteral("000001") << QStringLiteral("invbrojevi1.html");
}

void TestRegisterVerbs::pagesPrintTheirPaths()
{
    QFETCH(QString, page);
    QFETCH(QString, code);
    QFETCH(QString, file);
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("7"), "1", QStringLiteral("Ormar"));
    placeRow(ts, QStringLiteral("7"), QStringLiteral("000001"), "1");
    numberRow(ts, QStringLiteral("7/1"), QStringLiteral("7"), QStringLiteral("000001"));
    const Run r = cli(ts.folder(), {QStringLiteral("ispis"), page, code});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Canonical paths compare equal even when one of them goes through a symbolic link. They are
    // empty for a missing file, so the content check below is needed as well.
    QCOMPARE(QFileInfo(r.out.trimmed()).canonicalFilePath(), QFileInfo(ts.path(file)).canonicalFilePath());
    QVERIFY(fileBytes(ts.path(file)).contains("7/1"));
}

void TestRegisterVerbs::pagesRefuseUnknownCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("location that does not exist")
        << QStringList{QStringLiteral("ispis"), QStringLiteral("lokacija"), QStringLiteral("000009")}
        << QStringLiteral("Šifra lokacije ne postoji: 000009");
    QTest::newRow("asset that does not exist")
        << QStringList{QStringLiteral("ispis"), QStringLiteral("invbrojevi"), QStringLiteral("8")}
        << QStringLiteral("Šifra OSA ne postoji: 8");
    QTest::newRow("no code") << QStringList{QStringLiteral("ispis"), QStringLiteral("osalokacija")}
                             << QStringLiteral("Naredba ispis osalokacija traži šifru OSA.");
    // Neither 1 nor 2 is a location here, yet the message asks for a code: the number of arguments
    // is judged before any lookup.
    QTest::newRow("two codes") << QStringList{QStringLiteral("ispis"), QStringLiteral("invbrojevi1"), QStringLiteral("1"), QStringLiteral("2")}
                               << QStringLiteral("Naredba ispis invbrojevi1 traži šifru lokacije.");
}

void TestRegisterVerbs::pagesRefuseUnknownCodes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("7"), "1");
    const Run r = cli(ts.folder(), args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), message);
    // A successful run prints the page's path here, so a refusal must leave the output empty.
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegisterVerbs)
#include "tst_registerverbs.moc"
