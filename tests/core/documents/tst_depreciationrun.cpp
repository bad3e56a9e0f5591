/*
 * Checks the lines a depreciation run writes when its document is created: which assets get one,
 * with what amount per unit, and how value corrections, disposals and earlier write-offs change
 * it. Most tests build a small register, create one document for 2024 and read its lines back in
 * entry order. An asset's own line comes before the lines of its corrections, and all of them
 * share the value still left to write off. Header and lines are written in one transaction, so a
 * failure leaves neither. The last test compares an asset in a mixed register with the same asset
 * alone.
 */
#include "documents/depreciationdocument.h"
#include "documents/depreciationrun.h"
#include "documents/values.h"
#include "session/lookups.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/storedrange.h"

#include <QSet>
#include <QTest>
#include <limits>

using osa::Decimal;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// The members stand in the order of the SELECT in linesOf(), which fills them by position; a new
// column has to be added at the same place in both.
struct RunLine
{
    QString sosa;
    QString imeosa;
    QString codepro;
    QString racun;
    QString racun1;
    QString naziv;
    QDate datum;
    Decimal kol;
    // The amount for one unit. The line writes off `kol` times this: 2 × 75 = 150 in the worked
    // example.
    Decimal duguje;
    // On an asset's line this is its gross value up to the document date; on a correction's line
    // it is the amount of that correction.
    Decimal iznos;
    Decimal stopagra;
};

// Sorted by `recno`, the order in which the run wrote the lines. Tests rely on it when they take
// the first line as the asset's and the second as its correction's.
QList<RunLine> linesOf(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral(
        "SELECT sosa, imeosa, codepro, racun, racun1, naziv, datum, kol, duguje, iznos, stopagra FROM promet "
        "WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
    st.bind(1, codedok);
    QList<RunLine> out;
    while (st.step())
        out.append({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.date(6), st.decimal(7),
                    st.decimal(8), st.decimal(9), st.decimal(10)});
    return out;
}

// A new depreciation document as the dialog's OK makes it; fails the test when it is refused.
doc::DepreciationCreation depreciate(TestSession &t, const QDate &date, int year, qint64 number = 0)
{
    doc::DepreciationFields f;
    // Number 0 asks for the next number in the store; any other number is used as given. `again`
    // is not set, so a second call for the same year in one session would be refused.
    f.broj = number ? number : t.store().nextNumber(store::Table::tem, QStringLiteral("brojtem"));
    f.datum = date;
    f.godina = year;
    f.opis = QStringLiteral("amortizacija %1").arg(year);
    const doc::DepreciationCreation c = doc::createDepreciationDocument(t.session(), f);
    if (!c.created)
        qWarning("refused: %s", qPrintable(c.message.text));
    return c;
}

// One asset "7" in group "G" with one acquisition line.
void oneAsset(TestSession &t, Decimal rate, Decimal kol, Decimal price, const QDate &datum, const QDate &datumu = {},
              Decimal writtenOff = {})
{
    store::Transaction tx(t.db());
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
    t.addGroup(QStringLiteral("G"), QStringLiteral("Grupa"), rate);
    t.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"), QStringLiteral("02211"), QStringLiteral("G"));
    const QString pr = t.addDocument(QStringLiteral("pr"), datum);
    QVariantMap extra;
    // The key is left out when there is no date, so the line has no `datumu` of its own and its
    // ordinary date gives the start.
    if (datumu.isValid())
        extra.insert(QStringLiteral("datumu"), datumu);
    // The last amounts are the price of one unit and what is already written off for one unit,
    // both to be multiplied by the quantity.
    t.addLine(pr, QStringLiteral("7"), datum, kol, price, writtenOff, extra);
    tx.commit();
}

} // namespace

class TestDepreciationRun : public QObject
{
    Q_OBJECT

private slots:
    // The yearly amount of one unit: first-year months, rate 100, later start, part of a year.
    void assetLine_data()
    {
        QTest::addColumn<QString>("kol");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QDate>("datumu");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QDate>("documentDate");
        QTest::addColumn<QString>("duguje"); // empty: no line
        const QDate dec2024(2024, 12, 31);
        const QDate jun2024(2024, 6, 30);
        // A year's amount for one unit is 500 × 20 % = 100. In the first year the months after the
        // starting month count, so 15 March gives 12 − 3 = 9 months and 100 × 9 / 12 = 75.
        QTest::newRow("worked example: from 15 March, 9/12")
            << "2" << "500" << QDate(2024, 3, 15) << QDate() << "20" << dec2024 << "75";
        // The month of the document date scales the amount once more: 75 × 6 / 12 = 37.5.
        QTest::newRow("worked example dated 30 June: halved")
            << "2" << "500" << QDate(2024, 3, 15) << QDate() << "20" << jun2024 << "37.5";
        // A start on the first day of the year counts all twelve months, while any later day of
        // January loses that month, as the next row shows.
        QTest::newRow("from 1 January: whole year")
            << "2" << "500" << QDate(2024, 1, 1) << QDate() << "20" << dec2024 << "100";
        // 100 × 11 / 12 = 91.666…, rounded to five decimals.
        QTest::newRow("from 20 January: 11/12")
            << "2" << "500" << QDate(2024, 1, 20) << QDate() << "20" << dec2024 << "91.66667";
        // 12 − 12 = 0 months, and an amount of zero gives no line at all rather than a line with
        // zero.
        QTest::newRow("from any day of December: nothing")
            << "2" << "500" << QDate(2024, 12, 1) << QDate() << "20" << dec2024 << "";
        // At rate 100 the months of the first year are not taken into account: the start in June
        // still gives the whole 500. The document's month does count, so the next row gets 500 × 6
        // / 12 = 250.
        QTest::newRow("rate 100 from 20 June: whole amount")
            << "2" << "500" << QDate(2024, 6, 20) << QDate() << "100" << dec2024 << "500";
        QTest::newRow("rate 100, document in June: halved")
            << "2" << "500" << QDate(2024, 6, 20) << QDate() << "100" << jun2024 << "250";
        QTest::newRow("acquired in an earlier year: whole year")
            << "2" << "500" << QDate(2021, 8, 10) << QDate() << "20" << dec2024 << "100";
        // The date of putting into use replaces the acquisition date: November 2023 would give the
        // whole 100, March 2024 gives 9/12 of it, 75.
        QTest::newRow("put into use (datumu) in March of the year")
            << "2" << "500" << QDate(2023, 11, 10) << QDate(2024, 3, 2) << "20" << dec2024 << "75";
        // The line itself is dated within the year and has a gross value, so it is the later
        // `datumu` alone that stops the depreciation.
        QTest::newRow("put into use after the year: later start")
            << "2" << "500" << QDate(2024, 6, 1) << QDate(2025, 2, 1) << "20" << dec2024 << "";
        QTest::newRow("acquired after the document date: no gross value up to the date")
            << "2" << "500" << QDate(2025, 1, 10) << QDate() << "20" << dec2024 << "";
        // 1.015 % of 22 081.1 is 224.123165 exactly; binary floating point gives 224.12316499…
        QTest::newRow("exact half rounds away from zero")
            << "1" << "22081.1" << QDate(2020, 1, 1) << QDate() << "1.015" << dec2024 << "224.12317";
        QTest::newRow("rate 0: nothing") << "2" << "500" << QDate(2020, 1, 1) << QDate() << "0" << dec2024 << "";
    }
    void assetLine()
    {
        QFETCH(QString, kol);
        QFETCH(QString, price);
        QFETCH(QDate, datum);
        QFETCH(QDate, datumu);
        QFETCH(QString, rate);
        QFETCH(QDate, documentDate);
        QFETCH(QString, duguje);
        TestSession t;
        oneAsset(t, d(rate.toUtf8().constData()), d(kol.toUtf8().constData()), d(price.toUtf8().constData()), datum,
                 datumu);
        const auto c = depreciate(t, documentDate, 2024);
        QVERIFY(c.created);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        // An empty expectation means that the run succeeds and writes a document without lines.
        if (duguje.isEmpty()) {
            QCOMPARE(lines.size(), 0);
            return;
        }
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].duguje.toPlain(), d(duguje.toUtf8().constData()).toPlain());
        QCOMPARE(lines[0].kol, d(kol.toUtf8().constData()));
        // The run's total is quantity times amount per unit, for instance 2 × 75 = 150.
        QCOMPARE(c.run.total, lines[0].kol * lines[0].duguje);
    }

    void workedExampleLineFields()
    {
        TestSession t;
        oneAsset(t, d("20"), d("2"), d("500"), QDate(2024, 3, 15));
        // Account 0999 is left out of the chart so that the missing counter-account can be seen on
        // this asset's line.
        t.addAsset(QStringLiteral("8"), QStringLiteral("Stol"), QStringLiteral("0999"), QStringLiteral("G"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2020, 1, 1));
        // Acquired in 2020, so 2024 is a whole year for it: 100 × 20 % = 20.
        t.addLine(pr, QStringLiteral("8"), QDate(2020, 1, 1), d("1"), d("100"));

        const auto c = depreciate(t, QDate(2024, 12, 31), 2024, 41);
        QVERIFY(c.created);
        QCOMPARE(c.codedok.size(), 10);
        QVERIFY(c.codedok.endsWith(QStringLiteral("am")));
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 2);
        const RunLine &a = lines[0];
        QCOMPARE(a.sosa, QStringLiteral("7"));
        QCOMPARE(a.imeosa, QStringLiteral("Ormar"));
        QCOMPARE(a.racun, QStringLiteral("02211"));
        QCOMPARE(a.racun1, QStringLiteral("02921"));
        // The line takes its text from the description of the document, not from the asset.
        QCOMPARE(a.naziv, QStringLiteral("amortizacija 2024"));
        QCOMPARE(a.datum, QDate(2024, 12, 31));
        QCOMPARE(a.kol, d("2"));
        QCOMPARE(a.duguje, d("75"));
        QCOMPARE(a.iznos, d("1000"));
        QCOMPARE(a.stopagra, d("20"));
        QCOMPARE(a.kol * a.duguje, d("150"));
        // An account missing from the chart gives an empty counter-account, as kojiprotukonto does.
        QCOMPARE(lines[1].sosa, QStringLiteral("8"));
        QCOMPARE(lines[1].racun1, osa::lookups::kojiprotukonto(t.session(), QStringLiteral("0999")).trimmed());
        QCOMPARE(lines[1].racun1, QString());
        QCOMPARE(a.codepro.size(), 10);
        // Each line gets a code of its own: ten characters, starting with an underscore, and
        // different between the two lines.
        QVERIFY(a.codepro.startsWith(QLatin1Char('_')));
        QVERIFY(a.codepro != lines[1].codepro);

        QCOMPARE(c.run.lines, 2);
        // 150 for asset 7 and 20 for asset 8. The next check gets the same sum from the stored
        // lines, so the run's own count and the store agree.
        QCOMPARE(c.run.total, d("170"));
        QCOMPARE(doc::documentTotal(t.session(), c.codedok), d("170"));
        // After the document is made, the session's `datdo` is the document date.
        QCOMPARE(t->datdo, QDate(2024, 12, 31));
        // Reads the header back. The year being depreciated is stored in `godamo`, separately from
        // the document date; this is the column by which a second depreciation of a year is
        // noticed.
        store::Statement st = t.db().prepare(
            QStringLiteral("SELECT brojtem, datumtem, imetem, godamo FROM tem WHERE codedok = ?1 AND deleted = 0"));
        st.bind(1, c.codedok);
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), qint64(41));
        QCOMPARE(st.date(1), QDate(2024, 12, 31));
        QCOMPARE(st.text(2), QStringLiteral("amortizacija 2024"));
        QCOMPARE(st.integer(3), qint64(2024));
    }

    // A second record with the code of an asset (a damaged register) would double its depreciation.
    void duplicateAssetRecordIsDepreciatedOnce()
    {
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        // Same code, other name. The record entered first supplies the line, and its one amount is
        // 1000 × 20 % = 200.
        t.addAsset(QStringLiteral("7"), QStringLiteral("Ormar (dvojnik)"), QStringLiteral("02211"), QStringLiteral("G"));
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].imeosa, QStringLiteral("Ormar"));
        QCOMPARE(lines[0].duguje, d("200"));
    }

    // A group whose stored rate is out of range is skipped, and said so once; the other groups'
    // assets are written off as ever.
    void outOfRangeRateSkipsItsGroupOnly_data()
    {
        QTest::addColumn<qint64>("raw");
        // The two ends of the 64-bit range make sure that a damaged rate is caught before it is
        // calculated with, where it could overflow.
        QTest::newRow("largest stored value") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest stored value") << std::numeric_limits<qint64>::min();
        QTest::newRow("just above the mask") << qint64(99'999'901);
    }
    void outOfRangeRateSkipsItsGroupOnly()
    {
        QFETCH(qint64, raw);
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        const qint64 bad = t.addGroup(QStringLiteral("B"), QStringLiteral("Oštećena"), d("10"));
        // Writes the raw integer straight into the column, past the decimal type that addGroup()
        // takes. The group is first added with an ordinary rate, so the rate is the one thing
        // wrong with it.
        t.db().exec(QStringLiteral("UPDATE gra SET stopagra = %1 WHERE recno = %2").arg(raw).arg(bad));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2020, 1, 1));
        // Two assets in the damaged group, so that a message repeated for each asset would show up
        // as a second entry in `skipped`.
        for (const char *code : {"8", "9"}) {
            t.addAsset(QString::fromLatin1(code), QStringLiteral("Stol"), QStringLiteral("02211"), QStringLiteral("B"));
            t.addLine(pr, QString::fromLatin1(code), QDate(2020, 1, 1), d("1"), d("500"));
        }

        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        QVERIFY(c.created);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].sosa, QStringLiteral("7"));
        // Asset 7 alone: 1000 × 20 %. The assets of group B add nothing.
        QCOMPARE(c.run.total, d("200"));
        QCOMPARE(c.run.skipped, QStringList{store::groupRateSkippedText(QStringLiteral("B"))});
    }

    void fullyWrittenOffGetsNoLineNorCorrectionLines()
    {
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2019, 1, 1));
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2024, 5, 10));
        // Gross value is 1000 + 200 = 1200. This correction carries 200 as written off and the
        // line below another 1000, so nothing is left for the asset or for its correction.
        t.addLine(io, QStringLiteral("7"), QDate(2024, 5, 10), d("1"), d("200"), d("200"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
        t.addLine(am, QStringLiteral("7"), QDate(2023, 12, 31), d("1"), d("1000"), d("1000"));
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        QVERIFY(c.created);
        QCOMPARE(linesOf(t, c.codedok).size(), 0);
    }

    // Written off at acquisition (P0 = 900 of 1000): the amount is 20 % of the full value, cut to
    // what is left, ((P − R) − W) / q.
    void capStopsAtRemainingValue()
    {
        TestSession t;
        oneAsset(t, d("20"), d("2"), d("500"), QDate(2020, 1, 1), {}, d("450"));
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 1);
        // A year's amount is 500 × 20 % = 100 for one unit, but of the 1000 only 1000 − 900 = 100
        // is left for both, so each unit gets 100 / 2 = 50.
        QCOMPARE(lines[0].duguje, d("50"));
        QCOMPARE(lines[0].kol, d("2"));
    }

    // The cap counts only lines whose codepro_am is empty.
    void linesWithCodeproAmAreNotWrittenOff()
    {
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
        t.addLine(am, QStringLiteral("7"), QDate(2023, 12, 31), d("1"), d("1000"), d("700"));
        // If this line counted, 1000 − 950 = 50 would be left and the amount would be cut to 50
        // instead of staying at 200.
        t.addLine(am, QStringLiteral("7"), QDate(2023, 12, 31), d("1"), d("1000"), d("250"),
                  {{QStringLiteral("codepro_am"), QStringLiteral("X1")}});
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].duguje, d("200")); // cap (1000 − 700) / 1 = 300 does not bite
    }

    // Disposals: P − R spread over the remaining stock; korrasjeot decides which disposals lower it.
    void disposals_data()
    {
        QTest::addColumn<bool>("korrasjeot");
        QTest::addColumn<QDate>("disposalDate");
        QTest::addColumn<QString>("kol"); // empty: no line
        QTest::addColumn<QString>("duguje");
        QTest::addColumn<QString>("iznos");
        // Ten units at 100, of which four leave with a value of 400: (1000 − 400) × 20 % = 120,
        // spread over the 6 units left, is 20 each.
        QTest::newRow("partial disposal") << true << QDate(2023, 5, 1) << "6" << "20" << "600";
        // With the flag off the stock stays at 10, while the value still falls to 600: 120 / 10 =
        // 12.
        QTest::newRow("korrasjeot off: undated write-off keeps the stock")
            << false << QDate(2023, 5, 1) << "10" << "12" << "600";
        // The value follows the document date and the stock does not. A disposal in 2025 leaves
        // the gross value of 2024 at 1000 but already lowers the stock to 6, so 200 / 6 =
        // 33.33333.
        QTest::newRow("disposed after the document date: gross counts, stock does not")
            << true << QDate(2025, 1, 15) << "6" << "33.33333" << "1000";
    }
    void disposals()
    {
        QFETCH(bool, korrasjeot);
        QFETCH(QDate, disposalDate);
        QFETCH(QString, kol);
        QFETCH(QString, duguje);
        QFETCH(QString, iznos);
        TestSession t;
        // Set before the run, which reads the flag to decide the stock.
        t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
        oneAsset(t, d("20"), d("10"), d("100"), QDate(2020, 1, 1));
        const QString ra = t.addDocument(QStringLiteral("ra"), disposalDate);
        // `a1r` holds the gross value that leaves with the four units; the line's own price and
        // write-off are zero.
        t.addLine(ra, QStringLiteral("7"), disposalDate, d("4"), d("0"), d("0"), {{QStringLiteral("a1r"), v(d("400"))}});
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].kol, d(kol.toUtf8().constData()));
        QCOMPARE(lines[0].duguje, d(duguje.toUtf8().constData()));
        QCOMPARE(lines[0].iznos, d(iznos.toUtf8().constData()));
    }

    void wholeStockDisposedGetsNoLine()
    {
        TestSession t;
        oneAsset(t, d("20"), d("2"), d("500"), QDate(2020, 1, 1));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 2, 1));
        // The disposal is dated after the document, so the gross value is still 1000. The stock
        // counts it all the same and is zero, which leaves no unit to spread an amount over.
        t.addLine(ra, QStringLiteral("7"), QDate(2025, 2, 1), d("2"), d("0"));
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        QCOMPARE(linesOf(t, c.codedok).size(), 0);
    }

    // A value correction of 600 on an asset of 1000 at 20 %: a line of its own, after the asset's.
    void corrections_data()
    {
        QTest::addColumn<QDate>("correctionDate");
        QTest::addColumn<QDate>("documentDate");
        QTest::addColumn<QString>("duguje"); // empty: no correction line
        // A whole year of the correction is 600 × 20 % = 120. The months follow the same rule as
        // for an asset: May gives 12 − 5 = 7, and 120 × 7 / 12 = 70.
        QTest::newRow("May of the year: 7/12") << QDate(2024, 5, 20) << QDate(2024, 12, 31) << "70";
        QTest::newRow("1 January of the year: whole") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "120";
        QTest::newRow("earlier year: whole") << QDate(2022, 9, 1) << QDate(2024, 12, 31) << "120";
        // The correction is dated after the document, so it gets no line, and the asset's own line
        // is written as usual.
        QTest::newRow("later year: nothing") << QDate(2025, 3, 1) << QDate(2024, 12, 31) << "";
        // The document's month scales both lines: 120 × 9 / 12 = 90 for the correction and 200 × 9
        // / 12 = 150 for the asset.
        QTest::newRow("earlier year, document in September: 9/12")
            << QDate(2022, 9, 1) << QDate(2024, 9, 30) << "90";
    }
    void corrections()
    {
        QFETCH(QDate, correctionDate);
        QFETCH(QDate, documentDate);
        QFETCH(QString, duguje);
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        const QString io = t.addDocument(QStringLiteral("io"), correctionDate);
        // The correction has a name of its own, and its depreciation line has to carry that name
        // instead of the asset's.
        t.addLine(io, QStringLiteral("7"), correctionDate, d("1"), d("600"), d("0"),
                  {{QStringLiteral("imeosa"), QStringLiteral("Ormar, novi pokrov")}});
        const auto c = depreciate(t, documentDate, 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), duguje.isEmpty() ? 1 : 2);
        QCOMPARE(lines[0].imeosa, QStringLiteral("Ormar"));
        // The asset's amount comes from its acquisition value of 1000 alone. The 600 of the
        // correction does not raise it, since that part is depreciated on the second line.
        QCOMPARE(lines[0].duguje, documentDate.month() == 12 ? d("200") : d("150"));
        if (duguje.isEmpty())
            return;
        const RunLine &k = lines[1];
        QCOMPARE(k.duguje, d(duguje.toUtf8().constData()));
        QCOMPARE(k.kol, d("1"));
        QCOMPARE(k.iznos, d("600"));
        QCOMPARE(k.stopagra, d("20"));
        QCOMPARE(k.imeosa, QStringLiteral("Ormar, novi pokrov"));
        QCOMPARE(k.racun1, QStringLiteral("02921"));
    }

    // The gross value of the run takes kol × iznos of a value correction (unlike nabavnado, which
    // adds its iznos once); the correction's own line depreciates its iznos; its duguje × kol is
    // already written off.
    void correctionQuantityCountsInTheGrossValue()
    {
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2022, 4, 1));
        t.addLine(io, QStringLiteral("7"), QDate(2022, 4, 1), d("3"), d("200"), d("10"));
        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        const QList<RunLine> lines = linesOf(t, c.codedok);
        QCOMPARE(lines.size(), 2);
        // 1000 + 3 × 200 = 1600 on the asset's line, whose amount is still 20 % of the 1000.
        QCOMPARE(lines[0].iznos, d("1600"));
        QCOMPARE(lines[0].duguje, d("200"));
        // The correction's line takes the 200 once, with quantity 1, so its amount is 200 × 20 % =
        // 40 and not 120.
        QCOMPARE(lines[1].iznos, d("200"));
        QCOMPARE(lines[1].kol, d("1"));
        QCOMPARE(lines[1].duguje, d("40"));
    }

    // Asset 7: 1 unit at 1000 from 2020, rate 20 (200 a year), with value corrections of 2022 and a
    // value already written off by an earlier run. No line takes the written-off value above the
    // gross value: the asset's line and then its corrections, in entry order, get what is left.
    void runNeverWritesOffMoreThanTheValue_data()
    {
        QTest::addColumn<QString>("correctionsText"); // amounts, in entry order, blank-separated
        QTest::addColumn<QString>("writtenBefore");
        QTest::addColumn<QString>("assetLine");       // duguje of the asset's line; empty: none
        QTest::addColumn<QString>("correctionLinesText");
        // Gross value 1100, written off 1090, so 10 is left. The asset's own 1000 is used up and
        // it gets no line; the correction's 20 is cut to 10.
        QTest::newRow("one correction, 10 left of its 20")
            << "100" << "1090" << "" << "10";
        // 1200 − 1170 = 30 is left. The first correction takes its full 20 and the second the
        // remaining 10.
        QTest::newRow("corrections in entry order: 20 then the 10 left")
            << "100 100" << "1170" << "" << "20 10";
        // 1200 − 1180 = 20 is left. The first correction takes all of it, and the second gets no
        // line rather than one with zero.
        QTest::newRow("nothing left for the second correction")
            << "100 100" << "1180" << "" << "20";
        // Here 200 is left in all, but the asset's own 1000 is fully written off. The rest belongs
        // to the corrections, and they take just their yearly 20.
        QTest::newRow("enough left: each correction its whole year")
            << "100 100" << "1000" << "" << "20 20";
        // The asset may take 1000 − 850 = 150 of its yearly 200. Of the gross value of 1600 there
        // is then still 600 left, enough for the correction's whole 600 × 20 % = 120.
        QTest::newRow("asset line at its cap, the correction's year in full")
            << "600" << "850" << "150" << "120";
        // A correction that lowers the value: G = 700, so 100 is left, not the 400 of P − R − W.
        QTest::newRow("lowered value: the asset line stops at the gross value")
            << "-300" << "600" << "100" << "";
        // Gross value 1000 − 300 + 50 = 750, with 740 written off. The asset's line takes the last
        // 10, so the correction of 50 gets nothing.
        QTest::newRow("lowered value: what is left goes to the asset line first")
            << "-300 50" << "740" << "10" << "";
    }
    void runNeverWritesOffMoreThanTheValue()
    {
        QFETCH(QString, correctionsText);
        QFETCH(QString, writtenBefore);
        QFETCH(QString, assetLine);
        QFETCH(QString, correctionLinesText);
        const QStringList corrections = correctionsText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList correctionLines = correctionLinesText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        // The corrections are entered one after another with the same date, so the entry order is
        // all that can decide which one is served first.
        for (const QString &amount : std::as_const(corrections)) {
            const QString io = t.addDocument(QStringLiteral("io"), QDate(2022, 1, 1));
            t.addLine(io, QStringLiteral("7"), QDate(2022, 1, 1), d("1"), d(amount.toUtf8().constData()));
        }
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
        // One line stands for everything written off by earlier runs. It has no `codepro_am`, so
        // it counts in full.
        t.addLine(am, QStringLiteral("7"), QDate(2023, 12, 31), d("1"), d("1000"), d(writtenBefore.toUtf8().constData()));

        const auto c = depreciate(t, QDate(2024, 12, 31), 2024);
        QVERIFY(c.created);
        Decimal gross = d("1000");
        for (const QString &a : std::as_const(corrections))
            gross += d(a.toUtf8().constData());
        // The asset's line comes first and carries the gross value; the others are corrections'.
        QList<RunLine> lines = linesOf(t, c.codedok);
        QString gotAsset;
        // The asset's line may be missing, so it is recognised by its `iznos`: it carries the
        // gross value, while a correction's line carries its own amount. In the first row that is
        // 1100 against 100.
        if (!lines.isEmpty() && lines.first().iznos == gross)
            gotAsset = lines.takeFirst().duguje.toPlain();
        QStringList got;
        for (const RunLine &l : std::as_const(lines))
            got << l.duguje.toPlain();
        // The expected text goes through the decimal type as well, so both sides are printed in
        // the same form.
        QCOMPARE(gotAsset, assetLine.isEmpty() ? QString() : d(assetLine.toUtf8().constData()).toPlain());
        QStringList expected;
        for (const QString &e : std::as_const(correctionLines))
            expected << d(e.toUtf8().constData()).toPlain();
        QCOMPARE(got, expected);
        // The present value never goes below zero.
        QVERIFY(doc::nabavnado(t.session(), QStringLiteral("7")) - doc::otpisanodo(t.session(), QStringLiteral("7"))
                >= Decimal());
    }

    // A failure on the third asset's line: neither the document nor any line stays.
    void runIsAllOrNothing()
    {
        TestSession t;
        oneAsset(t, d("20"), d("1"), d("1000"), QDate(2020, 1, 1));
        for (const char *code : {"8", "9"}) {
            t.addAsset(QString::fromLatin1(code), QStringLiteral("Stolac"), QStringLiteral("02211"), QStringLiteral("G"));
            const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2020, 1, 1));
            t.addLine(pr, QString::fromLatin1(code), QDate(2020, 1, 1), d("1"), d("100"));
        }
        // Lines are written in the order of the asset codes, so the header and the lines of 7 and
        // 8 are already in when this trigger stops the line of 9. The test needs that: a failure
        // on the first line would say nothing about undoing earlier ones.
        t.db().exec(QStringLiteral("CREATE TRIGGER kvar BEFORE INSERT ON promet WHEN NEW.sosa = '9' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk je pun'); END"));
        // Counts every record, deleted ones too, so a line that was merely marked as deleted after
        // the failure would still be noticed.
        const qint64 documents = t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem"));
        const qint64 lines = t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet"));

        doc::DepreciationFields f;
        f.broj = 50;
        f.datum = QDate(2024, 12, 31);
        f.godina = 2024;
        f.opis = QStringLiteral("amortizacija 2024");
        QVERIFY_THROWS_EXCEPTION(store::StoreError, doc::createDepreciationDocument(t.session(), f));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), documents);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet")), lines);

        // The same fields now succeed. This shows that the failed attempt left neither number 50
        // taken nor 2024 marked as depreciated.
        t.db().exec(QStringLiteral("DROP TRIGGER kvar"));
        const auto c = doc::createDepreciationDocument(t.session(), f);
        QVERIFY(c.created);
        QCOMPARE(linesOf(t, c.codedok).size(), 3);
    }

    void kojidatumuAndKojastopa()
    {
        TestSession t;
        // The first line of asset 7 has both dates, and its `datumu`, 3 May 2021, is the answer
        // expected below, although a later entry is dated 2019.
        oneAsset(t, d("12.5"), d("1"), d("100"), QDate(2021, 4, 1), QDate(2021, 5, 3));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2019, 1, 1));
        t.addLine(pr, QStringLiteral("7"), QDate(2019, 1, 1), d("1"), d("100"));
        // Code 70 begins with 7, but its date of 2018 must not turn up for asset 7.
        t.addLine(pr, QStringLiteral("70"), QDate(2018, 1, 1), d("1"), d("100"));
        const QString pr2 = t.addDocument(QStringLiteral("pr"), QDate(2019, 1, 1));
        // Dated differently from its document, 1 February 2018 against 1 January 2019. Without a
        // `datumu` it is the line's date that is returned, not the header's.
        t.addLine(pr2, QStringLiteral("71"), QDate(2018, 2, 1), d("1"), d("100"));
        // The first acquisition line in entry order decides, not the earliest date.
        QCOMPARE(doc::kojidatumu(t.session(), QStringLiteral("7")), QDate(2021, 5, 3));
        QCOMPARE(doc::kojidatumu(t.session(), QStringLiteral("71")), QDate(2018, 2, 1));
        // An empty code and a code without lines both give an invalid date; in the same way an
        // unknown or blank group gives a rate of zero below.
        QCOMPARE(doc::kojidatumu(t.session(), QStringLiteral("")), QDate());
        QCOMPARE(doc::kojidatumu(t.session(), QStringLiteral("72")), QDate());
        QCOMPARE(doc::kojastopa(t.session(), QStringLiteral("G")), d("12.5"));
        QCOMPARE(doc::kojastopa(t.session(), QStringLiteral("H")), Decimal());
        QCOMPARE(doc::kojastopa(t.session(), QStringLiteral(" ")), Decimal());
    }

    // The run reads all assets and all lines in one pass, merged by code: an asset among others gets
    // exactly the lines it gets alone. The codes lie in the stored (byte) order in which the pass
    // meets them, with lines of a code that is no asset between them, a second record of one code,
    // an asset without lines, and deleted lines.
    void assetAmongOthersAsAlone_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("korrasjeot");
        for (const char *shape : {"plain", "marked", "inUse", "corrected", "disposed", "deleted", "twice", "noLines"})
            QTest::newRow(shape) << QString::fromLatin1(shape) << true;
        // The flag changes how disposals lower the stock, so the disposed shape is run with both
        // settings.
        QTest::newRow("disposed, korrasjeot off") << QStringLiteral("disposed") << false;
    }
    void assetAmongOthersAsAlone()
    {
        QFETCH(QString, shape);
        QFETCH(bool, korrasjeot);
        // Each shape's code; "Č" is stored as two bytes above every ASCII letter.
        const QList<QPair<QString, QString>> shapes = {
            {QStringLiteral("plain"), QStringLiteral("10")},     {QStringLiteral("marked"), QStringLiteral("9")},
            {QStringLiteral("inUse"), QStringLiteral("A")},      {QStringLiteral("noLines"), QStringLiteral("B")},
            {QStringLiteral("corrected"), QStringLiteral("Z")},  {QStringLiteral("disposed"), QStringLiteral("a")},
            {QStringLiteral("deleted"), QStringLiteral("Č")},    {QStringLiteral("twice"), QStringLiteral("Čz")},
        };
        QString code;
        for (const auto &s : shapes)
            if (s.first == shape)
                code = s.second;

        // Builds the same accounts, groups and documents in both sessions. With `all` false just
        // the asset under test is added, so any difference in its lines comes from its neighbours.
        auto build = [&](TestSession &t, bool all) {
            t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
            store::Transaction tx(t.db());
            t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
            t.addAccount(QStringLiteral("02212"), QStringLiteral("Namještaj"), QStringLiteral("02922"));
            t.addGroup(QStringLiteral("G"), QStringLiteral("Grupa"), d("20"));
            t.addGroup(QStringLiteral("H"), QStringLiteral("Grupa H"), d("25"));
            const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2020, 1, 1));
            const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
            const QString io = t.addDocument(QStringLiteral("io"), QDate(2024, 5, 10));
            const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2023, 6, 1));
            // Lines of a code that is no asset, between the assets' codes.
            if (all)
                t.addLine(pr, QStringLiteral("55"), QDate(2020, 1, 1), d("3"), d("700"));
            for (const auto &[name, sosa] : shapes) {
                // Leaves out the other assets when the one under test is built alone.
                if (!all && sosa != code)
                    continue;
                // A different account here and a different group below give these two assets
                // another counter-account and rate than their neighbours, so data carried over
                // from one asset to the next shows in the compared lines.
                const QString racun = name == QLatin1String("corrected") ? QStringLiteral("02212") : QStringLiteral("02211");
                const QString group = name == QLatin1String("inUse") ? QStringLiteral("H") : QStringLiteral("G");
                t.addAsset(sosa, QStringLiteral("Sredstvo ") + name, racun, group);
                // The asset has a record but no lines. In the mixed register the pass must move on
                // without giving it the lines of the next code.
                if (name == QLatin1String("noLines"))
                    continue;
                if (name == QLatin1String("inUse")) {
                    // The first acquisition line in entry order gives the date of use, not the earliest.
                    t.addLine(pr, sosa, QDate(2024, 1, 1), d("1"), d("1200"), d("0"),
                              {{QStringLiteral("datumu"), QDate(2024, 3, 15)}});
                    // The first line's date of use, 15 March 2024, gives 1200 × 25 % × 9 / 12 =
                    // 225 for each unit; this second line's 2020 date would give the whole 300.
                    t.addLine(pr, sosa, QDate(2020, 1, 1), d("1"), d("1200"), d("0"),
                              {{QStringLiteral("datumu"), QDate(2020, 2, 1)}});
                    continue;
                }
                t.addLine(pr, sosa, QDate(2020, 1, 1), d("2"), d("500"));
                if (name == QLatin1String("marked")) {
                    // Of the three written-off amounts only this 700 counts against the 1000: 300
                    // is left, 150 for each of the two units, so the yearly 100 is not cut.
                    t.addLine(am, sosa, QDate(2023, 12, 31), d("1"), d("1000"), d("700"));
                    t.addLine(am, sosa, QDate(2023, 12, 31), d("1"), d("1000"), d("250"),
                              {{QStringLiteral("codepro_am"), QStringLiteral("X1")}});
                    // Dated after the document: counts nowhere.
                    t.addLine(am, sosa, QDate(2025, 12, 31), d("1"), d("1000"), d("40"),
                              {{QStringLiteral("codepro_am"), QStringLiteral("X2")}});
                } else if (name == QLatin1String("corrected")) {
                    // Adds a second line to the asset's result: 300 × 20 % × 7 / 12 = 35, under
                    // the correction's own name.
                    t.addLine(io, sosa, QDate(2024, 5, 10), d("1"), d("300"), d("0"),
                              {{QStringLiteral("imeosa"), QStringLiteral("Sredstvo s dogradnjom")}});
                } else if (name == QLatin1String("disposed")) {
                    // One unit of two leaves with 500 of the 1000. With the flag on, the remaining
                    // unit gets 500 × 20 % = 100; with it off, the stock stays at 2 and each gets
                    // 50.
                    t.addLine(ra, sosa, QDate(2023, 6, 1), d("1"), d("0"), d("0"),
                              {{QStringLiteral("a1r"), v(d("500"))}, {QStringLiteral("a2r"), v(d("100"))}});
                } else if (name == QLatin1String("deleted")) {
                    const qint64 gone = t.addLine(pr, sosa, QDate(2020, 1, 1), d("4"), d("900"));
                    const qint64 goneToo = t.addLine(am, sosa, QDate(2023, 12, 31), d("2"), d("200"), d("0"),
                                                     {{QStringLiteral("codepro_am"), QStringLiteral("X3")}});
                    // The two lines are marked after they are entered, so they stay in the table
                    // among the live ones and the pass has to step over them.
                    t.db().exec(QStringLiteral("UPDATE promet SET deleted = 1 WHERE recno IN (%1, %2)").arg(gone).arg(goneToo));
                } else if (name == QLatin1String("twice")) {
                    // The second record differs in name, account and group, so a line taken from
                    // it would differ in nearly every column. The first record is the one that
                    // counts.
                    t.addAsset(sosa, QStringLiteral("Dvojnik"), QStringLiteral("02212"), QStringLiteral("H"));
                }
            }
            tx.commit();
        };
        TestSession among;
        build(among, true);
        TestSession alone;
        build(alone, false);
        // Both sessions run the same depreciation, so the two lists can be compared line by line.
        const QList<RunLine> all = linesOf(among, depreciate(among, QDate(2024, 12, 31), 2024).codedok);
        const QList<RunLine> own = linesOf(alone, depreciate(alone, QDate(2024, 12, 31), 2024).codedok);

        QList<RunLine> mine;
        for (const RunLine &l : all)
            if (l.sosa == code)
                mine << l;
        QCOMPARE(mine.size(), own.size());
        // Guards the comparison itself: two empty lists would agree, so apart from the asset
        // without lines the run has to have written something.
        QCOMPARE(own.isEmpty(), shape == QLatin1String("noLines"));
        // `codepro` is left out of the comparison because every line is given a fresh one, which
        // differs between the two sessions.
        for (qsizetype i = 0; i < own.size(); ++i) {
            QCOMPARE(mine[i].imeosa, own[i].imeosa);
            QCOMPARE(mine[i].racun, own[i].racun);
            QCOMPARE(mine[i].racun1, own[i].racun1);
            QCOMPARE(mine[i].kol, own[i].kol);
            QCOMPARE(mine[i].duguje, own[i].duguje);
            QCOMPARE(mine[i].iznos, own[i].iznos);
            QCOMPARE(mine[i].stopagra, own[i].stopagra);
        }
        // The lines go in in the stored order of their codes, and none for a code of no asset.
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all[i - 1].sosa.toUtf8() <= all[i].sosa.toUtf8());
        for (const RunLine &l : all)
            QVERIFY(l.sosa != QLatin1String("55"));
    }
};

QTEST_APPLESS_MAIN(TestDepreciationRun)
#include "tst_depreciationrun.moc"
