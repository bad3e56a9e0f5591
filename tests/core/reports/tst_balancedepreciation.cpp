#include "reports/balance.h"
#include "balancefixture.h"
#include "fixtures/files.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::balanceAsset;
using osa::test::cells;
using osa::test::d;
using osa::test::fileBytes;
using osa::test::mainTableRows;
using osa::test::pagePlainText;
using osa::test::recapRows;
using osa::test::storedText;
using osa::test::storedAmount;

namespace {

QByteArray page(TestSession &t)
{
    return fileBytes(t.path(QStringLiteral("bilanca_po_kontu_amortizacije.html")));
}

// Acquisition accounts 02211 and 02212 share the depreciation account 02921; 0231 has none.
void register4(TestSession &t)
{
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02212"), QStringLiteral("Računala"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02921"), QStringLiteral("Ispravak opreme"));
    t.addAccount(QStringLiteral("0231"), QStringLiteral("Prijevozna sredstva"));
    balanceAsset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "1", "10.004", QDate(2023, 1, 1),
                 "1.002");
    balanceAsset(t, QStringLiteral("2"), QStringLiteral("Računalo"), QStringLiteral("02212"), "1", "10.004",
                 QDate(2023, 1, 1), "1.002", QStringLiteral("G"));
    balanceAsset(t, QStringLiteral("3"), QStringLiteral("Kombi"), QStringLiteral("0231"), "1", "5", QDate(2023, 1, 1));
    t->datod = QDate(2023, 1, 1);
    t->datdo = QDate(2025, 12, 31);
}

} // namespace

class TstBalanceDepreciation : public QObject
{
    Q_OBJECT

private slots:
    void mainTable();
    void storesRacun1();
    void agreementWithGrandTotal_data();
    void agreementWithGrandTotal();
    void ownPages();
};

// Assets without a depreciation account come first under a blank one with an empty name; two
// acquisition accounts with one depreciation account form one block; the grand total is GA and GW
// of the summation by acquisition account rounded to cents, not the rows' sum.
void TstBalanceDepreciation::mainTable()
{
    TestSession t;
    register4(t);
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    const QByteArray html = page(t);
    QCOMPARE(test::trimmedRows(html).first(),
             cells("po|po|konto am.|naziv|konto|grupa|količina|nabavna|otpisano|stanje"));
    const QList<QStringList> rows = mainTableRows(html);
    const QList<QStringList> expected = {
        cells("||"),
        cells("1|1|3|Kombi|0231||1|5,00000|0,00000|5,00000"),
        cells("|||||||1|5,00000|0,00000|5,00000").mid(1),
        cells("|02921|Ispravak opreme"),
        cells("2|1|1|Stol|02211||1|10,00400|1,00200|9,00200"),
        cells("3|2|2|Računalo|02212|G|1|10,00400|1,00200|9,00200"),
        cells("||02921|Ispravak opreme|||2|20,00800|2,00400|18,00400"),
        cells("|||||UKUPNO|3|25,00000|2,00000|23,00000"),
    };
    QCOMPARE(rows, expected);
    QVERIFY(pagePlainText(html).contains(QStringLiteral("bilanca po kontu amortizacije 01/01/2023 - 31/12/2025")));
    // The fixed form F: right-aligned in 15 characters.
    QVERIFY(test::pageText(html).contains(QStringLiteral("><B>       20,00800</B></TD>")));
}

// racun1 of every asset follows its account's depreciation account at each run.
void TstBalanceDepreciation::storesRacun1()
{
    TestSession t;
    register4(t);
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    QCOMPARE(storedText(t, Table::osa, 1, "racun1"), QStringLiteral("02921"));
    QCOMPARE(storedText(t, Table::osa, 3, "racun1"), QString());
    QCOMPARE(storedAmount(t, 2, "iznos"), d("10.004"));
    QCOMPARE(storedAmount(t, 2, "ispravak"), d("1.002"));
    t.db().exec(QStringLiteral("UPDATE kpl SET protukonto = '02922' WHERE racun = '02211'"));
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    QCOMPARE(storedText(t, Table::osa, 1, "racun1"), QStringLiteral("02922"));

    // A page that cannot be written leaves racun1 as the last run stored it.
    t.db().exec(QStringLiteral("UPDATE kpl SET protukonto = '02923' WHERE racun = '02211'"));
    QVERIFY(QFile::remove(t.path(QStringLiteral("bilanca_po_kontu_amortizacije.html"))));
    QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("bilanca_po_kontu_amortizacije.html")));
    QVERIFY(!reports::writeBalanceByDepreciationAccount(t.session()).ok());
    QCOMPARE(storedText(t, Table::osa, 1, "racun1"), QStringLiteral("02922"));
}

// A level sum 0,40 below GA shows GA; 1,50 below shows its own sum; the written-off column
// follows GW on its own. Detail rows are never replaced.
void TstBalanceDepreciation::agreementWithGrandTotal_data()
{
    QTest::addColumn<QString>("otherA");
    QTest::addColumn<QString>("otherW");
    QTest::addColumn<QStringList>("level");
    QTest::addColumn<QStringList>("otherLevel");
    QTest::newRow("A close, W far") << QStringLiteral("0.40") << QStringLiteral("1.50")
                                    << cells("|0|Razred 0|100,40000|10,00000|90,40000")
                                    << cells("|1||0,40000|1,50000|-1,10000");
    QTest::newRow("A far, W close") << QStringLiteral("1.50") << QStringLiteral("0.40")
                                    << cells("|0|Razred 0|100,00000|10,40000|89,60000")
                                    << cells("|1||1,50000|0,40000|1,10000");
}

void TstBalanceDepreciation::agreementWithGrandTotal()
{
    QFETCH(QString, otherA);
    QFETCH(QString, otherW);
    QFETCH(QStringList, level);
    QFETCH(QStringList, otherLevel);
    TestSession t;
    t.addAccount(QStringLiteral("0"), QStringLiteral("Razred 0"));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("0292"));
    t.addAccount(QStringLiteral("0999"), QStringLiteral("Ostalo"), QStringLiteral("1"));
    balanceAsset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "1", "100", QDate(2023, 1, 1),
                 "10");
    const qint64 other = t.addAsset(QStringLiteral("2"), QStringLiteral("Drugo"), QStringLiteral("0999"));
    Q_UNUSED(other);
    t.addLine(t.addDocument(QStringLiteral("pr"), QDate(2023, 1, 1)), QStringLiteral("2"), QDate(2023, 1, 1), d("1"),
              d(otherA.toLatin1().constData()), d(otherW.toLatin1().constData()));
    t->datdo = QDate(2025, 12, 31);
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    const QList<QStringList> recap = recapRows(page(t));
    QCOMPARE(recap.value(0), level);
    QCOMPARE(recap.value(4), cells("1|0292||100,00000|10,00000|90,00000"));
    // The level rows of "1" keep their own sums: GA and GW are more than 1 away.
    QCOMPARE(recap.value(5), otherLevel);
}

// With korbilamstr each depreciation account after the first starts a page with its own title.
void TstBalanceDepreciation::ownPages()
{
    TestSession t;
    register4(t);
    t->settings().setFlag(QStringLiteral("korbilamstr"), true);
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    const QString text = pagePlainText(page(t));
    QVERIFY(text.contains(QStringLiteral("bilanca  - ")));
    QVERIFY(text.contains(QStringLiteral("bilanca 02921 - Ispravak opreme 01/01/2023 - 31/12/2025")));
    QCOMPARE(test::pageText(page(t)).count(QStringLiteral("breakhere")), 2);
}

QTEST_GUILESS_MAIN(TstBalanceDepreciation)
#include "tst_balancedepreciation.moc"
