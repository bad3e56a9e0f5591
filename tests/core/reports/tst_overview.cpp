/*
 * Writes the transaction overview for a small ledger and checks the saved promet.html cell by
 * cell: the numbered lines, the four recapitulations, an empty period and a refused one. Each test
 * builds its own session, calls fill and then the writer, and reads the page back from disk
 * through page and tableAfter, so the writer must have run before either helper is used. The
 * expected amounts follow from the lines in fill, which over the full period total 640,00 acquired
 * and 64,00 written off; changing one line there moves many expectations.
 */
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "reports/overview.h"

#include "common/formats.h"
#include "documents/values.h"

#include <QFile>
#include <QTest>

using namespace osa;
using namespace osa::test;

namespace {

const QDate Jan(2025, 1, 10);
const QDate Feb(2025, 2, 1);
const QDate Jun(2025, 6, 1);
const QDate Mar(2025, 3, 1);
const QDate Dec(2025, 12, 31);

QVariantMap fields(const char *racun, const char *izvor, const char *imeosa)
{
    return {{QStringLiteral("racun"), QString::fromUtf8(racun)}, {QStringLiteral("izvor"), QString::fromUtf8(izvor)},
            {QStringLiteral("imeosa"), QString::fromUtf8(imeosa)}};
}

// A year of every kind: A1 on a chart account, B2 on an account the chart lacks and without a
// source; an inventory count and a line after the period that the page must leave out.
void fill(TestSession &ts)
{
    ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    ts.addAccount(QStringLiteral("02922"), QStringLiteral("Ispravak opreme"));
    ts.addAccount(QStringLiteral("9111"), QStringLiteral("Proračun"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Kombi"), QStringLiteral("0231"));
    const QString pr = ts.addDocument(QStringLiteral("pr"), Jan, QStringLiteral("primka"));
    // Quantity comes first, then cost and write-off per piece: 2 × 100 = 200,00 and 2 × 10 = 20,00
    // on the page.
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("2"), d("100"), d("10"), fields("0221", "9111", "Stol"));
    ts.addLine(pr, QStringLiteral("B2"), Feb, d("1"), d("500"), {}, fields("0231", "", "Kombi"));
    const QString in = ts.addDocument(QStringLiteral("in"), Mar, QStringLiteral("inventura"));
    ts.addLine(in, QStringLiteral("A1"), Mar, d("2"), d("100"), d("5"), fields("0221", "9111", "Stol"));
    const QString io = ts.addDocument(QStringLiteral("io"), Jun, QStringLiteral("promjena"));
    ts.addLine(io, QStringLiteral("B2"), Jun, d("1"), d("40"), d("4"), fields("0231", "", "Kombi"));
    const QString ra = ts.addDocument(QStringLiteral("ra"), Dec, QStringLiteral("rashod"));
    // A disposal line takes its amounts from a1r and a2r, as the amounts per piece passed below
    // are empty.
    QVariantMap out = fields("0221", "9111", "Stol");
    out.insert(QStringLiteral("a1r"), v(d("100")));
    out.insert(QStringLiteral("a2r"), v(d("30")));
    ts.addLine(ra, QStringLiteral("A1"), Dec, d("1"), {}, {}, out);
    const QString am = ts.addDocument(QStringLiteral("am"), Dec, QStringLiteral("amortizacija"));
    // This line has no source although A1 itself has 9111, so its 20,00 falls in the empty group
    // by source. The cost of 100 is not added to any acquisition total; only the write-off counts.
    ts.addLine(am, QStringLiteral("A1"), Dec, d("1"), d("100"), d("20"), fields("0221", "", "Stol"));
    ts.addLine(am, QStringLiteral("B2"), Dec, d("1"), d("540"), d("50"), fields("0231", "", "Kombi"));
    const QString later = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5), QStringLiteral("kasnije"));
    ts.addLine(later, QStringLiteral("A1"), QDate(2026, 1, 5), d("1"), d("999"), {}, fields("0221", "9111", "Stol"));
    // A test that needs another period sets it after calling fill; set earlier, it would be
    // overwritten here.
    ts->datod = Jan;
    ts->datdo = Dec;
}

QByteArray page(TestSession &ts)
{
    return fileBytes(ts.path(QStringLiteral("promet.html")));
}

QList<QStringList> tableAfter(TestSession &ts, const QString &heading)
{
    return rowsAfter(page(ts), heading);
}

// An empty counter-account prints as ten blanks and the name of an empty account as forty. The
// comparisons are exact, so the padding counts.
const QString Blank10(10, QLatin1Char(' '));
const QString Blank40(40, QLatin1Char(' '));

} // namespace

class TstOverview : public QObject
{
    Q_OBJECT

private slots:
    void linesByKind();
    void summaries();
    void totalsAgreeWithTheValues();
    void emptyPeriod();
    void periodStartAfterEndIsRefused();
};

void TstOverview::linesByKind()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reports::writeTransactionOverview(ts.session()));
    const QString text = pageText(page(ts));
    QVERIFY(text.contains(QStringLiteral("<TITLE>osnovna sredstva</TITLE>")));
    QVERIFY(text.contains(QStringLiteral(">Promet 10/01/2025-31/12/2025<")));
    QVERIFY(text.contains(QStringLiteral("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\" ROWSPAN=\"2\"><B>račun amortizacije</B></TD>")));
    QVERIFY(text.contains(QStringLiteral("<TD ALIGN=\"CENTER\" BGCOLOR=\"#99ccff\" COLSPAN=\"2\"><B>(-)</B></TD>")));
    // One of these documents lies in the period but is of a kind the page omits; the other is of a
    // listed kind but dated 5 January 2026.
    QVERIFY(!text.contains(QStringLiteral("inventura")));
    QVERIFY(!text.contains(QStringLiteral("kasnije")));

    const QList<QStringList> r = pageRows(page(ts));
    // The heading takes two rows, because (+) and (-) each span a quantity and an amount, so the
    // lines start at index 2.
    QCOMPARE(r.at(0), cells("r/b|dokument|datum|šifra|naziv|račun nabave|račun amortizacije|(+)|(-)"));
    QCOMPARE(r.at(1), cells("količina|iznos|količina|iznos"));
    // Both ends of the period are in; a disposal takes its values with a minus sign.
    QCOMPARE(r.at(2), cells("1|primka|10/01/2025|A1|Stol|0221|02922|2|200,00||20,00"));
    QCOMPARE(r.at(3), (QStringList{QStringLiteral("2"), QStringLiteral("primka"), QStringLiteral("01/02/2025"),
                                   QStringLiteral("B2"), QStringLiteral("Kombi"), QStringLiteral("0231"), Blank10,
                                   QStringLiteral("1"), QStringLiteral("500,00"), QString(), QStringLiteral("0,00")}));
    // A value correction changes the worth and not the count, so both quantity cells stay empty.
    QCOMPARE(r.at(4).mid(7), cells("|40,00||4,00"));
    QCOMPARE(r.at(5), cells("4|rashod|31/12/2025|A1|Stol|0221|02922||-100,00|1|-30,00"));
    // Depreciation rows have nine cells where the others have eleven, which puts the write-off at
    // index 8.
    QCOMPARE(r.at(6), cells("5|amortizacija|31/12/2025|A1|Stol|0221|02922||20,00"));
    QCOMPARE(r.at(7).mid(7), cells("|50,00"));
    // Pieces: 2 + 1 acquired, 1 disposed of. Amounts: 200 + 500 + 40 − 100 = 640 and 20 + 0 + 4 −
    // 30 + 20 + 50 = 64.
    QCOMPARE(r.at(8), cells("|3|640,00|1|64,00"));
}

void TstOverview::summaries()
{
    TestSession ts;
    fill(ts);
    QVERIFY(reports::writeTransactionOverview(ts.session()));
    // 0221 holds 200 − 100 = 100 and 0231 holds 500 + 40 = 540.
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po računu nabave")),
             (QList<QStringList>{cells("r/b|račun|nabavna vrijednost"), cells("1|0221|0221 Oprema|100,00"),
                                 cells("2|0231|* Račun ne postoji. *|540,00"), cells("|640,00")}));
    // By the counter-account of the asset: B2's account is not in the chart, so it is its own.
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po računu amortizacije")),
             (QList<QStringList>{cells("r/b|račun|amortizacija"), cells("1|0231|* Račun ne postoji. *|54,00"),
                                 cells("2|02922|02922 Ispravak opreme|10,00"), cells("|64,00")}));
    // Lines without a source are summed under an empty one.
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po izvoru")),
             (QList<QStringList>{cells("r/b|račun|nabavna vrijednost|amortizacija"),
                                 QStringList{QStringLiteral("1"), QString(), Blank40, QStringLiteral("540,00"),
                                             QStringLiteral("74,00")},
                                 cells("2|9111|9111 Proračun|100,00|-10,00"), cells("|640,00|64,00")}));
    // The acquisition on two dates gives two rows; the running saldo is in italics.
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po temeljnicama")),
             (QList<QStringList>{cells("r/b|datum|temeljnica|nabavna vrijednost|amortizacija|nabavna-amort.|saldo"),
                                 cells("1|10/01/2025|primka|200,00|20,00|180,00|180,00"),
                                 cells("2|01/02/2025|primka|500,00|0,00|500,00|680,00"),
                                 cells("3|01/06/2025|promjena|40,00|4,00|36,00|716,00"),
                                 cells("4|31/12/2025|rashod|-100,00|-30,00|-70,00|646,00"),
                                 cells("5|31/12/2025|amortizacija|0,00|70,00|-70,00|576,00"),
                                 cells("|640,00|64,00|576,00|")}));
    // The saldo adds each row's difference to the one above: 716,00 − 70,00 = 646,00.
    QVERIFY(pageText(page(ts)).contains(QStringLiteral("<TD ALIGN=\"RIGHT\"><I>646,00</I></TD>")));
}

void TstOverview::totalsAgreeWithTheValues()
{
    TestSession ts;
    fill(ts);
    // From the first line to the cut-off, the overview's totals are the register's values at the cut-off.
    Decimal gross;
    Decimal written;
    // A1 contributes 100 and 20 − 30 + 20 = 10, B2 contributes 540 and 4 + 50 = 54.
    for (const documents::AssetValues &a : documents::allAssetValues(ts.session()).all()) {
        gross += a.nabavnado;
        written += a.otpisanodo;
    }
    QVERIFY(reports::writeTransactionOverview(ts.session()));
    const QList<QStringList> r = pageRows(page(ts));
    // Index 8 is the total row only while fill gives six printed lines below the two heading rows.
    QCOMPARE(r.at(8).at(2), zarez(gross));
    QCOMPARE(r.at(8).at(4), zarez(written));
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po temeljnicama")).last().mid(1, 2),
             (QStringList{zarez(gross), zarez(written)}));
}

void TstOverview::emptyPeriod()
{
    TestSession ts;
    fill(ts);
    ts->datod = QDate(2024, 1, 1);
    ts->datdo = QDate(2024, 12, 31);
    QVERIFY(reports::writeTransactionOverview(ts.session()));
    // Without lines the total row comes straight after the two heading rows.
    QCOMPARE(pageRows(page(ts)).at(2), cells("|0|0,00|0|0,00"));
    // The recapitulation by source still shows one blank zero row, while the one by document has
    // just its header and total.
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po izvoru")).at(1),
             (QStringList{QStringLiteral("1"), QString(), Blank40, QStringLiteral("0,00"), QStringLiteral("0,00")}));
    QCOMPARE(tableAfter(ts, QStringLiteral("rekapitulacija po temeljnicama")).size(), 2);
}

void TstOverview::periodStartAfterEndIsRefused()
{
    TestSession ts;
    fill(ts);
    ts->datod = QDate(2025, 6, 2);
    ts->datdo = QDate(2025, 6, 1);
    const WriteResult result = reports::writeTransactionOverview(ts.session());
    QVERIFY(!result);
    // The message names the refused start date in the page's day/month/year form, and no page is
    // created.
    QVERIFY(result.error.contains(QStringLiteral("02/06/2025")));
    QVERIFY(!QFile::exists(ts.path(QStringLiteral("promet.html"))));
    // A null start is accepted as an open period; a null end is an error.
    QVERIFY(reports::periodError(QDate(), Dec).isEmpty());
    QVERIFY(!reports::periodError(Jan, QDate()).isEmpty());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp and not
// in a header.
QTEST_GUILESS_MAIN(TstOverview)
#include "tst_overview.moc"
