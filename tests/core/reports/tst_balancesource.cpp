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

// The warning of a source that is no source account of the chart.
QString sourceWarning(const char *source)
{
    return QStringLiteral("Izvor financiranja %1 nije račun kontnog plana; sredstva s tim izvorom ispisana su pod "
                          "„* Račun ne postoji. *“.")
        .arg(QString::fromLatin1(source));
}

} // namespace

class TstBalanceSource : public QObject
{
    Q_OBJECT

private slots:
    void mainTable();
    void sourcesOutsideTheChartGetTheirOwnBlocks();
    void emptySourceTakesThePredefinedOne_data();
    void emptySourceTakesThePredefinedOne();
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
        cells("|55|* Račun ne postoji. *"),
        cells("2|1|3|Kombi|0221|0292|2024||1|9,00000|0,00000|9,00000"),
        cells("||55|* Račun ne postoji. *|||||1|9,00000|0,00000|9,00000"),
        cells("|91|Vlastiti izvori"),
        cells("3|1|2|Ormar|0221|0292|2024||1|30,00000|0,00000|30,00000"),
        cells("||91|Vlastiti izvori|||||1|30,00000|0,00000|30,00000"),
        cells("|||||||UKUPNO|4|139,00000|10,00000|129,00000"),
    };
    QCOMPARE(mainTableRows(html), expected);
    QVERIFY(html.contains("<TD ALIGN=\"CENTER\" BGCOLOR=\"#ffffff\">2023</TD>"));
    QCOMPARE(storedText(t, Table::osa, 1, "izvor"), QStringLiteral("11"));
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), QStringLiteral("91"));
    QCOMPARE(storedAmount(t, 1, "iznos"), d("100"));
    QCOMPARE(storedAmount(t, 1, "ispravak"), d("10"));
    QCOMPARE(test::recapRows(html).value(4), cells("1|11|Proračun|100,00000|10,00000|90,00000"));
}

// Every asset on hand is listed once: a source the chart lacks, or a chart code of zeros that names
// no source, gets a block of its own in code order, named "* Račun ne postoji. *" in its header,
// its total and the recapitulation, with one warning for each; so the grand total is the register's,
// the same as the balance by account shows.
void TstBalanceSource::sourcesOutsideTheChartGetTheirOwnBlocks()
{
    TestSession t;
    register4(t, false);
    t.addAccount(QStringLiteral("000"), QStringLiteral("Nule"));
    balanceAsset(t, QStringLiteral("8"), QStringLiteral("Nula"), QStringLiteral("0221"), "1", "3", QDate(2024, 1, 1), "1",
                 {}, QStringLiteral("000"));
    balanceAsset(t, QStringLiteral("9"), QStringLiteral("Prikolica"), QStringLiteral("0221"), "2", "0.5", QDate(2024, 1, 1),
                 "0", {}, QStringLiteral("55"));
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    const QByteArray html = page(t);
    const QList<QStringList> rows = mainTableRows(html);
    QStringList blocks;
    for (const QStringList &r : rows)
        if (r.size() == 3)
            blocks << r[1] + QLatin1Char(' ') + r[2];
    QCOMPARE(blocks, QStringList({QStringLiteral("000 * Račun ne postoji. *"), QStringLiteral("11 Proračun"),
                                  QStringLiteral("55 * Račun ne postoji. *"), QStringLiteral("91 * Račun ne postoji. *")}));
    QVERIFY(rows.contains(cells("||55|* Račun ne postoji. *|||||3|10,00000|0,00000|10,00000")));
    QVERIFY(test::recapRows(html).contains(cells("3|55|* Račun ne postoji. *|10,00000|0,00000|10,00000")));
    QStringList warnings;
    for (const auto &m : t.prompter().messages)
        warnings << m.text;
    QCOMPARE(warnings, QStringList({sourceWarning("000"), sourceWarning("55"), sourceWarning("91")}));

    const QStringList grand = rows.last().mid(8);
    QCOMPARE(grand, cells("7|143,00000|11,00000|132,00000"));
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    QCOMPARE(mainTableRows(fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html")))).last().mid(1), grand);
}

// An empty source is listed and stored as korkontoizvor when it is set, "91" otherwise, and no run
// empties a source: the next run finds the same sources and writes the same page.
void TstBalanceSource::emptySourceTakesThePredefinedOne_data()
{
    QTest::addColumn<QString>("predefined");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("heading");
    QTest::newRow("none") << QString() << QStringLiteral("91") << cells("|91|Vlastiti izvori");
    QTest::newRow("91") << QStringLiteral("91") << QStringLiteral("91") << cells("|91|Vlastiti izvori");
    QTest::newRow("in the chart") << QStringLiteral(" 91111") << QStringLiteral("91111") << cells("|91111|Donacije");
    QTest::newRow("not in the chart") << QStringLiteral("777") << QStringLiteral("777")
                                      << cells("|777|* Račun ne postoji. *");
}

void TstBalanceSource::emptySourceTakesThePredefinedOne()
{
    QFETCH(QString, predefined);
    QFETCH(QString, stored);
    QFETCH(QStringList, heading);
    TestSession t;
    register4(t);
    t.addAccount(QStringLiteral("91111"), QStringLiteral("Donacije"));
    balanceAsset(t, QStringLiteral("4"), QStringLiteral("Polica"), QStringLiteral("0221"), "1", "1", QDate(2024, 1, 1),
                 "0", {}, QStringLiteral("91"));
    balanceAsset(t, QStringLiteral("5"), QStringLiteral("Klupa"), QStringLiteral("0221"), "1", "2", QDate(2024, 1, 1),
                 "0", {}, QStringLiteral("91111"));
    t->settings().setText(QStringLiteral("korkontoizvor"), predefined);
    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    const QByteArray first = page(t);
    const QList<QStringList> rows = mainTableRows(first);
    const qsizetype at = rows.indexOf(heading);
    QVERIFY(at >= 0);
    QCOMPARE(rows.value(at + 1).value(3), QStringLiteral("Ormar"));
    QCOMPARE(rows.last().mid(8), cells("6|142,00000|10,00000|132,00000"));

    QVERIFY(reports::writeBalanceBySource(t.session()).ok());
    QCOMPARE(test::trimmedRows(page(t)), test::trimmedRows(first));
    QCOMPARE(storedText(t, Table::osa, 2, "izvor"), stored);
    QCOMPARE(storedText(t, Table::osa, 4, "izvor"), QStringLiteral("91"));
    QCOMPARE(storedText(t, Table::osa, 5, "izvor"), QStringLiteral("91111"));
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
                                 sourceWarning("55"), QStringLiteral("gotovo")}));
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
    QVERIFY(rows.contains(cells("|000|* Račun ne postoji. *")));
    QCOMPARE(rows.last(), cells("|||||||UKUPNO|6|145,00000|10,00000|135,00000"));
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
