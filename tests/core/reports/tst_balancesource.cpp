#include "reports/balance.h"
#include "balancefixture.h"
#include "fixtures/files.h"

#include <QDir>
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
using osa::test::storedText;
using osa::test::storedAmount;

namespace {

QByteArray page(TestSession &t)
{
    return fileBytes(t.path(QStringLiteral("bilanca_po_izvoru.html")));
}

// Sources 11 and 91 in the chart; asset 1 on 11, asset 2 without a source, asset 3 on 55 (no
// chart record), asset 4 with a line that carries no date.
void register4(TestSession &t, bool with91 = true)
{
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("0292"));
    t.addAccount(QStringLiteral("11"), QStringLiteral("Proračun"));
    if (with91)
        t.addAccount(QStringLiteral("91"), QStringLiteral("Vlastiti izvori"));
    balanceAsset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("0221"), "2", "50", QDate(2023, 4, 1), "5",
                 QStringLiteral("G"), QStringLiteral(" 11"));
    balanceAsset(t, QStringLiteral("2"), QStringLiteral("Ormar"), QStringLiteral("0221"), "1", "30", QDate(2024, 4, 1));
    balanceAsset(t, QStringLiteral("3"), QStringLiteral("Kombi"), QStringLiteral("0221"), "1", "9", QDate(2024, 4, 1), "0",
                 {}, QStringLiteral("55"));
    t->datod = QDate(2023, 1, 1);
    t->datdo = QDate(2025, 12, 31);
}

} // namespace

class TstBalanceSource : public QObject
{
    Q_OBJECT

private slots:
    void mainTable();
    void sourceWithoutChartRecordIsLeftOut();
    void predefinedSourceIsEmptiedAfterwards();
    void warningsAndUndatedYear();
    void letteredSourceIsListed();
    void startDateChangesOnlyTitles();
    void failedPageLeavesSources();
};

// The heading on two lines, the year of acquisition centred on white, the source blocks, totals.
void TstBalanceSource::mainTable()
{
    TestSession t;
    register4(t);
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    const QByteArray html = page(t);
    QCOMPARE(test::trimmedRows(html).first(),
             cells("po|po|šifra|naziv|konto\nnabave|konto\namortizacije|godina\nnabave|grupa|količina|nabavna|otpisano|stanje"));
    const QList<QStringList> expected = {
        cells("|11|Proračun"),
        cells("1|1|1|Stol|0221|0292|2023|G|2|100,00000|10,00000|90,00000"),
        cells("||11|Proračun|||||2|100,00000|10,00000|90,00000"),
        cells("|91|Vlastiti izvori"),
        cells("2|1|2|Ormar|0221|0292|2024||1|30,00000|0,00000|30,00000"),
        cells("||91|Vlastiti izvori|||||1|30,00000|0,00000|30,00000"),
        cells("|||||||UKUPNO|3|130,00000|10,00000|120,00000"),
    };
    QCOMPARE(mainTableRows(html), expected);
    QVERIFY(html.contains("<TD ALIGN=\"CENTER\" BGCOLOR=\"#ffffff\">2023</TD>"));
    QCOMPARE(storedText(t, Table::osa, 1, "izvor"), QStringLiteral("11"));
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), QStringLiteral("91"));
    QCOMPARE(storedAmount(t, 1, "iznos"), d("100"));
    QCOMPARE(storedAmount(t, 1, "ispravak"), d("10"));
    QCOMPARE(test::recapRows(html).value(4), cells("1|11|Proračun|100,00000|10,00000|90,00000"));
}

// Without a chart record "91" the asset without a source is stored with "91" but not listed.
void TstBalanceSource::sourceWithoutChartRecordIsLeftOut()
{
    TestSession t;
    register4(t, false);
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), QStringLiteral("91"));
    const QString text = pagePlainText(page(t));
    QVERIFY(!text.contains(QStringLiteral("Ormar")));
    QVERIFY(!text.contains(QStringLiteral("Kombi")));
}

// With korkontoizvor "91" the assets listed under 91 have an empty source after the run, also
// those that had "91" before it.
void TstBalanceSource::predefinedSourceIsEmptiedAfterwards()
{
    TestSession t;
    register4(t);
    balanceAsset(t, QStringLiteral("4"), QStringLiteral("Polica"), QStringLiteral("0221"), "1", "1", QDate(2024, 1, 1),
                 "0", {}, QStringLiteral("91"));
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("91"));
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    QVERIFY(pagePlainText(page(t)).contains(QStringLiteral("Polica")));
    QVERIFY(pagePlainText(page(t)).contains(QStringLiteral("Ormar")));
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), QString());
    QCOMPARE(storedText(t, Table::osa, 4, "izvor"), QString());
    QCOMPARE(storedText(t, Table::osa, 1, "izvor"), QStringLiteral("11"));
}

// A quantity of 0,5 warns; a written-off value above the acquisition value warns; an asset whose
// lines carry no date shows the year 0. The run ends with "gotovo".
void TstBalanceSource::warningsAndUndatedYear()
{
    TestSession t;
    register4(t);
    balanceAsset(t, QStringLiteral("5"), QStringLiteral("Pola "), QStringLiteral("0221"), "0.5", "10", QDate(2024, 1, 1),
                 "12", {}, QStringLiteral("11"));
    t.addAsset(QStringLiteral("6"), QStringLiteral("Bez datuma"), QStringLiteral("0221"), {}, QStringLiteral("11"));
    t.addLine(t.addDocument(QStringLiteral("pr"), QDate()), QStringLiteral("6"), QDate(), d("1"), d("4"));
    t->settings().setInteger(QStringLiteral("korpr_biliz"), 1);
    QVERIFY(reports::printBalanceBySource(t.session()).ok());
    QStringList texts;
    for (const auto &m : t.prompter().messages)
        texts << m.text;
    QCOMPARE(texts, QStringList({QStringLiteral("5 - Pola ima stanje manje od nule."),
                                 QStringLiteral("5 - Pola ima otpisanu vrijednost veću od nabavne za 1,00000"),
                                 QStringLiteral("gotovo")}));
    QVERIFY(mainTableRows(page(t)).contains(cells("3|3|6|Bez datuma|0221|0292|0||1|4,00000|0,00000|4,00000")));
    QCOMPARE(t.platform().launches.size(), 1);
}

// A source that is no number is listed under its own text rather than dropped from the totals.
void TstBalanceSource::letteredSourceIsListed()
{
    TestSession t;
    register4(t);
    t.addAccount(QStringLiteral("AB"), QStringLiteral("Donacija"));
    t.addAccount(QStringLiteral("000"), QStringLiteral("Nule"));
    balanceAsset(t, QStringLiteral("7"), QStringLiteral("Dar"), QStringLiteral("0221"), "1", "3", QDate(2024, 1, 1), "0",
                 {}, QStringLiteral("AB"));
    balanceAsset(t, QStringLiteral("8"), QStringLiteral("Nula"), QStringLiteral("0221"), "1", "3", QDate(2024, 1, 1), "0",
                 {}, QStringLiteral("000"));
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    const QList<QStringList> rows = mainTableRows(page(t));
    QVERIFY(rows.contains(cells("|AB|Donacija")));
    QVERIFY(!rows.contains(cells("|000|Nule")));
    QCOMPARE(rows.last(), cells("|||||||UKUPNO|4|133,00000|10,00000|123,00000"));
}

// The start date appears in the titles only; the figures stay those of the cut-off.
void TstBalanceSource::startDateChangesOnlyTitles()
{
    TestSession t;
    register4(t);
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    const QList<QStringList> before = test::trimmedRows(page(t));
    t->datod = QDate(2025, 1, 1);
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    QCOMPARE(test::trimmedRows(page(t)), before);
    QVERIFY(pagePlainText(page(t)).contains(QStringLiteral("bilanca po izvoru financiranja 01/01/2025 - 31/12/2025")));
    QVERIFY(pagePlainText(page(t)).contains(
        QStringLiteral("bilanca po izvoru financiranja - rekapitulacija 01/01/2025 - 31/12/2025")));
}

// A page that cannot be written leaves every source and value as it was.
void TstBalanceSource::failedPageLeavesSources()
{
    TestSession t;
    register4(t);
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("11"));
    QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("bilanca_po_izvoru.html")));
    QVERIFY(!reports::writeBalanceBySource(t.session()).ok());
    QCOMPARE(storedText(t, Table::osa, 1, "izvor"), QStringLiteral(" 11"));
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), QString());
    QCOMPARE(storedAmount(t, 1, "iznos"), Decimal());
}

QTEST_GUILESS_MAIN(TstBalanceSource)
#include "tst_balancesource.moc"
