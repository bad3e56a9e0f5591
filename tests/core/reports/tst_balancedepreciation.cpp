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
    void recapitulationLevelsArePlainSums_data();
    void recapitulationLevelsArePlainSums();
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

// One entry of the recapitulation: the level rows of its one- to four-character prefixes (the first
// named `firstName`, the others not in the chart) over its detail row, all with the same figures.
QList<QStringList> recapOf(const QString &code, const QString &firstName, const QString &figures, int number)
{
    QList<QStringList> rows;
    const QString padded = code.leftJustified(10, QLatin1Char(' '));
    for (int n = 1; n <= 4; ++n)
        rows << (QStringList{QString(), padded.left(n).trimmed(), n == 1 ? firstName : QString()} + figures.split(u'|'));
    rows << (QStringList{QString::number(number), code, QString()} + figures.split(u'|'));
    return rows;
}

// A level row is the plain sum of the entries under it, at their five decimals: never the grand
// total, however close it lies, and never its entries rounded to cents. The grand total row keeps
// GA and GW of the summation by acquisition account.
void TstBalanceDepreciation::recapitulationLevelsArePlainSums_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("writtenOff");
    QTest::addColumn<QString>("otherDepreciation"); // of the other asset's account 0999
    QTest::addColumn<QString>("otherA");
    QTest::addColumn<QString>("otherW");
    QTest::addColumn<QList<QStringList>>("recap");
    QTest::addColumn<QStringList>("grand");
    QTest::newRow("0,50 without depreciation account")
        << QStringLiteral("1000") << QStringLiteral("0") << QString() << QStringLiteral("0.50") << QStringLiteral("0")
        << (recapOf(QString(), QString(), QStringLiteral("0,50000|0,00000|0,50000"), 1)
            + recapOf(QStringLiteral("0292"), QStringLiteral("Razred 0"), QStringLiteral("1000,00000|0,00000|1000,00000"), 2))
        << QStringList({QStringLiteral("1000,50000"), QStringLiteral("0,00000"), QStringLiteral("1000,50000")});
    QTest::newRow("A within 1, W not")
        << QStringLiteral("100") << QStringLiteral("10") << QStringLiteral("1") << QStringLiteral("0.40")
        << QStringLiteral("1.50")
        << (recapOf(QStringLiteral("0292"), QStringLiteral("Razred 0"), QStringLiteral("100,00000|10,00000|90,00000"), 1)
            + recapOf(QStringLiteral("1"), QString(), QStringLiteral("0,40000|1,50000|-1,10000"), 2))
        << QStringList({QStringLiteral("100,40000"), QStringLiteral("11,50000"), QStringLiteral("88,90000")});
    QTest::newRow("W within 1, A not")
        << QStringLiteral("100") << QStringLiteral("10") << QStringLiteral("1") << QStringLiteral("1.50")
        << QStringLiteral("0.40")
        << (recapOf(QStringLiteral("0292"), QStringLiteral("Razred 0"), QStringLiteral("100,00000|10,00000|90,00000"), 1)
            + recapOf(QStringLiteral("1"), QString(), QStringLiteral("1,50000|0,40000|1,10000"), 2))
        << QStringList({QStringLiteral("101,50000"), QStringLiteral("10,40000"), QStringLiteral("91,10000")});
    QTest::newRow("entries below a cent")
        << QStringLiteral("10.004") << QStringLiteral("1.002") << QStringLiteral("1") << QStringLiteral("0.004")
        << QStringLiteral("0.003")
        << (recapOf(QStringLiteral("0292"), QStringLiteral("Razred 0"), QStringLiteral("10,00400|1,00200|9,00200"), 1)
            + recapOf(QStringLiteral("1"), QString(), QStringLiteral("0,00400|0,00300|0,00100"), 2))
        << QStringList({QStringLiteral("10,00000"), QStringLiteral("1,00000"), QStringLiteral("9,00000")});
}

void TstBalanceDepreciation::recapitulationLevelsArePlainSums()
{
    QFETCH(QString, price);
    QFETCH(QString, writtenOff);
    QFETCH(QString, otherDepreciation);
    QFETCH(QString, otherA);
    QFETCH(QString, otherW);
    QFETCH(QList<QStringList>, recap);
    QFETCH(QStringList, grand);
    TestSession t;
    t.addAccount(QStringLiteral("0"), QStringLiteral("Razred 0"));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("0292"));
    t.addAccount(QStringLiteral("0999"), QStringLiteral("Ostalo"), otherDepreciation);
    balanceAsset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "1", price.toLatin1().constData(),
                 QDate(2023, 1, 1), writtenOff.toLatin1().constData());
    balanceAsset(t, QStringLiteral("2"), QStringLiteral("Drugo"), QStringLiteral("0999"), "1", otherA.toLatin1().constData(),
                 QDate(2023, 1, 1), otherW.toLatin1().constData());
    t->datdo = QDate(2025, 12, 31);
    QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
    QCOMPARE(recapRows(page(t)), recap);
    QCOMPARE(mainTableRows(page(t)).last().mid(7), grand);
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
