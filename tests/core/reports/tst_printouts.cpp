/*
 * Writes the printouts of single documents (depreciation, disposal, acquisition and value
 * correction) and checks both the saved page and what the writer put back into the document's
 * lines. A test fills its own TestSession, gets the document through openDocument, calls a writer
 * and reads the page with rows or tableAfter. Depreciation and disposal share the file
 * promet.html, acquisition uses prometprimka.html and value correction prometio.html. The first
 * two also change the database: depreciation refreshes the sources, disposal stores values, and
 * the tests read these back through stored.
 */
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/readonlyfolder.h"
#include "fixtures/testsession.h"
#include "reports/printouts.h"

#include "store/database.h"
#include "store/store.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace osa;
using namespace osa::test;
using osa::documents::OpenDocument;
using osa::store::Table;

namespace {

const QDate Jan(2025, 1, 10);
const QDate Dec(2025, 12, 31);

// Finds the document's number by its codedok and takes the first open document with that number;
// front() needs at least one. An unknown codedok gives a default OpenDocument.
OpenDocument openDocument(TestSession &ts, const QString &codedok)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT brojtem FROM ") + ts.store().name(Table::tem)
                                          + QStringLiteral(" WHERE codedok = ?1"));
    st.bind(1, codedok);
    if (!st.step())
        return {};
    return reports::documentsNumbered(ts.session(), st.integer(0)).front();
}

QList<QStringList> rows(TestSession &ts, const QString &file)
{
    return pageRows(fileBytes(ts.path(file)));
}

// The rows of the table that follows the line holding `heading` (a recapitulation), header first.
QList<QStringList> tableAfter(TestSession &ts, const QString &file, const QString &heading)
{
    const QString text = pageText(fileBytes(ts.path(file)));
    // The first occurrence counts, so a heading that is also the start of a longer one needs a
    // further character to be told apart. A heading that is not on the page gives an empty list.
    const qsizetype at = text.indexOf(heading);
    if (at < 0)
        return {};
    const qsizetype end = text.indexOf(QStringLiteral("</TABLE>"), at);
    // pageRows takes the bytes of a page, so the cut-out text is turned back into windows-1250,
    // which has the Croatian letters.
    QStringEncoder encode("windows-1250");
    return pageRows(encode(text.mid(at, end - at)));
}

// Fields of a transaction line that a printout may fill in or replace, read straight from the
// table and not from the page.
struct Stored
{
    Decimal a1r;
    Decimal a2r;
    QString racun1;
    QString izvor;
};

// recno must be that of an existing line, as addLine returns it.
Stored stored(TestSession &ts, qint64 recno)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT a1r, a2r, racun1, izvor FROM ")
                                          + ts.store().name(Table::promet) + QStringLiteral(" WHERE recno = ?1"));
    st.bind(1, recno);
    st.step();
    return {st.decimal(0), st.decimal(1), st.text(2), st.text(3)};
}

// Expected name cell for an empty account; the blanks are part of the comparison.
const QString Blank40(40, QLatin1Char(' '));

} // namespace

class TstPrintouts : public QObject
{
    Q_OBJECT

private slots:
    void depreciationTables();
    void depreciationRewritesOnlyStaleSources();
    void disposalValuesAndTables();
    void disposalTwiceGivesTheSameValues();
    void emptyDisposal();
    void acquisitionTable();
    void valueCorrectionTable();
    void otherKindsAreRefused();
    void unwritablePageKeepsThePreviousOne();
};

void TstPrintouts::depreciationTables()
{
    TestSession ts;
    ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    ts.addAccount(QStringLiteral("02922"), QStringLiteral("Ispravak opreme"));
    ts.addAccount(QStringLiteral("9111"), QStringLiteral("Izvori iz proračuna"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Kombi"), QStringLiteral("0231"), {}, QString());
    const QString am = ts.addDocument(QStringLiteral("am"), Dec, QStringLiteral("amortizacija 2025"));
    const QVariantMap a1{{QStringLiteral("racun"), QStringLiteral("0221")}, {QStringLiteral("racun1"), QStringLiteral("02922")},
                         {QStringLiteral("stopagra"), v(d("20"))}, {QStringLiteral("izvor"), QStringLiteral("staro")}};
    const QVariantMap b2{{QStringLiteral("racun"), QStringLiteral("0231")}, {QStringLiteral("racun1"), QStringLiteral("02923")},
                         {QStringLiteral("stopagra"), v(d("12.5"))}};
    // Z9 has no asset and its line no purchase account: it prints as "*** nepoznato ***", and its
    // amount goes to the blank group of purchase accounts.
    const QVariantMap z9{{QStringLiteral("racun1"), QStringLiteral("02923")}, {QStringLiteral("izvor"), QStringLiteral("92")}};
    // The lines go in as B2, A1, Z9 but print as A1, B2, Z9, since 02922 sorts before 02923.
    ts.addLine(am, QStringLiteral("B2"), Dec, d("1"), d("20000"), d("2500"), b2);
    // The write-off per piece is rounded to five places before it is multiplied. Unrounded, 3 ×
    // 66,666666 = 199,999998 would print as 200,00000 and not as 200,00001.
    ts.addLine(am, QStringLiteral("A1"), Dec, d("3"), d("1000.005"), d("66.666666"), a1);
    const qint64 missing = ts.addLine(am, QStringLiteral("Z9"), Dec, d("2"), d("10"), d("1.25"), z9);
    // Set to a different order first, so that the check after the printout shows the writer itself
    // switched the view to sosa.
    ts->view(Table::promet).setOrder(QStringLiteral("datum"));

    QVERIFY(reports::writeDepreciationPrintout(ts.session(), openDocument(ts, am)));
    QCOMPARE(ts->view(Table::promet).order(), QStringLiteral("sosa"));
    const QString text = pageText(fileBytes(ts.path(QStringLiteral("promet.html"))));
    QVERIFY(text.contains(QStringLiteral("<TITLE>knjizenje</TITLE>")));
    QVERIFY(text.contains(QStringLiteral("<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">amortizacija 2025 1</FONT></B>")));

    const QList<QStringList> r = rows(ts, QStringLiteral("promet.html"));
    QCOMPARE(r.at(0), cells("r/b|konto\namortizacije|konto\nnabavke|šifra|osnovno sredstvo|nab. vrij.|stopa am.|"
                            "iznos am.|količina|ukupno"));
    // By depreciation account; 3 × 66,66667 = 200,00001.
    QCOMPARE(r.at(1), cells("1|02922|0221|A1|Stol|1.000,01|20|66,67|3|200,00001"));
    // A whole rate prints bare, as 20, and a fractional one with three places, as 12,500. The last
    // column has five places and no thousands separator.
    QCOMPARE(r.at(2), cells("2|02923|0231|B2|Kombi|20.000,00|12,500|2.500,00|1|2500,00000"));
    QCOMPARE(r.at(3), cells("3|02923||Z9|*** nepoznato ***|10,00|0|1,25|2|2,50000"));
    // 200,00001 + 2500 + 2 × 1,25 = 2702,50001.
    QCOMPARE(r.at(4), cells("|2702,50001"));

    // The three recapitulations add up to the document total.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po kontu amortizacije")),
             (QList<QStringList>{cells("r/b|račun||iznos"), cells("1|02922|02922 Ispravak opreme|200,00001"),
                                 cells("2|02923|* Račun ne postoji. *|2502,50000"), cells("||UKUPNO|2702,50001")}));
    // The blank account sorts before 0221, so Z9's 2,50000 comes first. The total row has two
    // cells here, against four in the table by depreciation account.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po kontu nabave")),
             (QList<QStringList>{cells("r/b|račun||iznos"), QStringList{QStringLiteral("1"), QString(), Blank40,
                                                                      QStringLiteral("2,50000")},
                                 cells("2|0221|0221 Oprema|200,00001"),
                                 cells("3|0231|* Račun ne postoji. *|2500,00000"), cells("|2702,50001")}));
    // The sources come from the assets first: A1's stale one is replaced, B2's empty one forms a
    // group, and the line of a missing asset keeps its own.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po izvoru")),
             (QList<QStringList>{cells("r/b|račun||iznos"),
                                 QStringList{QStringLiteral("1"), QString(), Blank40, QStringLiteral("2500,00000")},
                                 cells("2|9111|9111 Izvori iz proračuna|200,00001"),
                                 cells("3|92|* Račun ne postoji. *|2,50000"), cells("|2702,50001")}));
    // Read from the table, because the page alone would not show whether the stored line was
    // changed.
    QCOMPARE(stored(ts, missing).izvor, QStringLiteral("92"));
}

// The sources are set from the assets, yet a line whose source is already its asset's is left as it
// is: a printout of a large document must not rewrite every line (nor lock and grow the database)
// each time it is printed.
void TstPrintouts::depreciationRewritesOnlyStaleSources()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Kombi"), QStringLiteral("0231"), {}, QStringLiteral("9112"));
    const QString am = ts.addDocument(QStringLiteral("am"), Dec, QStringLiteral("amortizacija 2025"));
    // The lines differ only in asset and source, so the source alone decides whether one is
    // rewritten.
    const auto line = [&](const QString &sosa, const QString &izvor) {
        return ts.addLine(am, sosa, Dec, d("1"), d("100"), d("10"), {{QStringLiteral("izvor"), izvor}});
    };
    // The first line agrees with its asset, the second differs from it, and the third has no asset
    // to take a source from.
    const qint64 current = line(QStringLiteral("A1"), QStringLiteral("9111"));
    const qint64 stale = line(QStringLiteral("B2"), QStringLiteral("staro"));
    const qint64 missing = line(QStringLiteral("Z9"), QStringLiteral("92"));
    // SQLite's total_changes() counts the rows inserted, updated or deleted on this connection
    // since it was opened, so the difference between two calls is the number of rows written in
    // between.
    const auto rowsChanged = [&] {
        store::Statement st = ts.db().prepare(QStringLiteral("SELECT total_changes()"));
        st.step();
        return st.integer(0);
    };

    const qint64 before = rowsChanged();
    QVERIFY(reports::writeDepreciationPrintout(ts.session(), openDocument(ts, am)));
    // Shows that the counter sees the writer's update. Without this check, the zero expected below
    // could also come from writes made on another connection.
    QVERIFY(rowsChanged() > before);
    QCOMPARE(stored(ts, current).izvor, QStringLiteral("9111"));
    QCOMPARE(stored(ts, stale).izvor, QStringLiteral("9112"));
    QCOMPARE(stored(ts, missing).izvor, QStringLiteral("92"));

    const qint64 again = rowsChanged();
    QVERIFY(reports::writeDepreciationPrintout(ts.session(), openDocument(ts, am)));
    // No line is stale any more, so nothing may be written. Writing the same source again would
    // fail here too, since SQLite counts an update even when the value stays the same.
    QCOMPARE(rowsChanged() - again, 0);
}

void TstPrintouts::disposalValuesAndTables()
{
    TestSession ts;
    ts->datdo = Dec;
    ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    ts.addAccount(QStringLiteral("0222"), QStringLiteral("Računala"), QStringLiteral("02922"));
    ts.addAccount(QStringLiteral("9111"), QStringLiteral("Proračun"));
    // The asset has since moved to another account: the lines still carry the old one.
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0222"), {}, QStringLiteral("9111"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Ormar"), QStringLiteral("0221"), {}, QString());
    const QString pr = ts.addDocument(QStringLiteral("pr"), Jan);
    // Ten pieces come to 1000 acquired and 200 written off. Disposing of two takes 2/10 of each,
    // 200 and 40, and the line stores these as amounts for the whole line, not per piece.
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("10"), d("100"), d("20"));
    ts.addLine(pr, QStringLiteral("B2"), Jan, d("1"), d("500"));
    const QString ra = ts.addDocument(QStringLiteral("ra"), Dec, QStringLiteral("rashod"));
    const QVariantMap old{{QStringLiteral("racun"), QStringLiteral("0221")}, {QStringLiteral("broj"), QStringLiteral("A1/3")}};
    const qint64 valued = ts.addLine(ra, QStringLiteral("A1"), Dec, d("2"), {}, {}, old);
    // Frozen with stored values, which it keeps although the asset's values say otherwise.
    QVariantMap frozen{{QStringLiteral("racun"), QStringLiteral("0221")}, {QStringLiteral("oznaka"), true},
                       {QStringLiteral("a1r"), v(d("450"))}, {QStringLiteral("a2r"), v(d("50"))}};
    const qint64 kept = ts.addLine(ra, QStringLiteral("B2"), Dec, d("1"), {}, {}, frozen);
    // No quantity: not valued, not printed, but its stored values count in the recapitulations.
    QVariantMap zero{{QStringLiteral("racun"), QStringLiteral("0221")}, {QStringLiteral("a1r"), v(d("7"))},
                     {QStringLiteral("a2r"), v(d("2"))}};
    const qint64 unvalued = ts.addLine(ra, QStringLiteral("B2"), Dec, d("0"), {}, {}, zero);

    QVERIFY(reports::writeDisposalPrintout(ts.session(), openDocument(ts, ra)));
    const Stored v1 = stored(ts, valued);
    QCOMPARE(v1.a1r, d("200"));
    QCOMPARE(v1.a2r, d("40"));
    // Neither field was given when the line was added; the source is the asset's 9111.
    QCOMPARE(v1.racun1, QStringLiteral("02922"));
    QCOMPARE(v1.izvor, QStringLiteral("9111"));
    // Valued from the asset's history, this line would have got 500 and 0.
    QCOMPARE(stored(ts, kept).a1r, d("450"));
    QCOMPARE(stored(ts, kept).a2r, d("50"));
    QCOMPARE(stored(ts, unvalued).a1r, d("7"));

    const QList<QStringList> r = rows(ts, QStringLiteral("promet.html"));
    QCOMPARE(r.at(0), cells("r/b|račun nabave|račun ispravka|šifra|inv.broj|naziv|količina|nabavna vrijednost|"
                            "sadašnja vrijednost"));
    // The account printed is the asset's present 0222, while the recapitulation by account groups
    // by the line's own 0221. The present value is a1r − a2r: 200 − 40 = 160.
    QCOMPARE(r.at(1), cells("1|0222|02922|A1|A1/3||2|200,00000|160,00000"));
    QCOMPARE(r.at(2), cells("2|0221|02922|B2|||1|450,00000|400,00000"));
    // The line with no quantity is left out: 2 + 1 = 3 pieces, 200 + 450 = 650 and 160 + 400 =
    // 560.
    QCOMPARE(r.at(3), cells("|3|650,00000|560,00000"));
    const QString text = pageText(fileBytes(ts.path(QStringLiteral("promet.html"))));
    QVERIFY(text.contains(QStringLiteral("<TD ALIGN=\"CENTER\"><I>1</I></TD>")));

    // The "<" keeps the search from stopping at the longer heading "rekapitulacija po računu
    // amortizacije". All three lines count here, 200 + 450 + 7 = 657 and 160 + 400 + 5 = 565, so
    // the total is 7 and 5 above that of the printed rows.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po računu<")),
             (QList<QStringList>{cells("r/b|račun|nabavna vrijednost|sadašnja vrijednost"),
                                 cells("1|0221|0221 Oprema|657,00000|565,00000"), cells("|657,00000|565,00000")}));
    // 02922 is named as a counter-account but never added as an account of its own, hence the text
    // for a missing one; the amounts are still summed in full.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po računu amortizacije")),
             (QList<QStringList>{cells("r/b|račun|nabavna vrijednost|sadašnja vrijednost"),
                                 cells("1|02922|* Račun ne postoji. *|657,00000|565,00000"),
                                 cells("|657,00000|565,00000")}));
    // B2 has no source: only A1's line is in a group.
    QCOMPARE(tableAfter(ts, QStringLiteral("promet.html"), QStringLiteral("rekapitulacija po izvoru")),
             (QList<QStringList>{cells("r/b|račun|nabavna vrijednost|sadašnja vrijednost"),
                                 cells("1|9111|9111 Proračun|200,00000|160,00000"), cells("|200,00000|160,00000")}));
}

void TstPrintouts::disposalTwiceGivesTheSameValues()
{
    TestSession ts;
    ts->datdo = Dec;
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"));
    const QString pr = ts.addDocument(QStringLiteral("pr"), Jan);
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("3"), d("100"), d("10"));
    const QString ra = ts.addDocument(QStringLiteral("ra"), Dec);
    // The amounts are left for the printout to work out: one piece of three gives 100 out of 300
    // and 10 out of 30.
    const qint64 line = ts.addLine(ra, QStringLiteral("A1"), Dec, d("1"), {});
    const qint64 other = ts.addLine(ra, QStringLiteral("A1"), Dec, d("1"), {});

    const OpenDocument doc = openDocument(ts, ra);
    QVERIFY(reports::writeDisposalPrintout(ts.session(), doc));
    // Kept in memory because the second printout overwrites the same file.
    const QByteArray first = fileBytes(ts.path(QStringLiteral("promet.html")));
    const Stored before = stored(ts, line);
    QCOMPARE(before.a1r, d("100"));
    QCOMPARE(before.a2r, d("10"));
    // Both lines now carry the values stored by the first run, and these must not alter what the
    // second run works out.
    QVERIFY(reports::writeDisposalPrintout(ts.session(), doc));
    QCOMPARE(stored(ts, line).a1r, before.a1r);
    QCOMPARE(stored(ts, other).a1r, before.a1r);
    QCOMPARE(pageRows(fileBytes(ts.path(QStringLiteral("promet.html")))), pageRows(first));

    // Once frozen, the values stay when the asset's history changes; an unfrozen line follows it.
    ts.store().update(Table::promet, line, {{QStringLiteral("oznaka"), true}});
    // The asset now has six pieces, 300 + 600 = 900 acquired and 30 + 0 = 30 written off, which
    // makes 150 and 5 per piece for the line that is not frozen.
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("3"), d("200"), d("0"));
    QVERIFY(reports::writeDisposalPrintout(ts.session(), doc));
    QCOMPARE(stored(ts, line).a1r, d("100"));
    QCOMPARE(stored(ts, line).a2r, d("10"));
    // The frozen line of the same document is not deducted first: (900 − 100) / 5 would give 160.
    QCOMPARE(stored(ts, other).a1r, d("150"));
    QCOMPARE(stored(ts, other).a2r, d("5"));
}

void TstPrintouts::emptyDisposal()
{
    TestSession ts;
    const QString ra = ts.addDocument(QStringLiteral("ra"), Dec);
    QVERIFY(reports::writeDisposalPrintout(ts.session(), openDocument(ts, ra)));
    const QList<QStringList> r = rows(ts, QStringLiteral("promet.html"));
    // With no lines the total row comes straight after the header.
    QCOMPARE(r.at(1), cells("|0|0,00000|0,00000"));
    for (const char *heading : {"rekapitulacija po računu<", "rekapitulacija po računu amortizacije",
                                "rekapitulacija po izvoru"}) {
        const QList<QStringList> recap = tableAfter(ts, QStringLiteral("promet.html"), QString::fromUtf8(heading));
        // Header, one blank row of zeros and the total. The blank row appears by source as well,
        // although in a disposal that has groups the lines without a source form none.
        QCOMPARE(recap.size(), 3);
        QCOMPARE(recap.at(1), (QStringList{QStringLiteral("1"), QString(), Blank40, QStringLiteral("0,00000"),
                                           QStringLiteral("0,00000")}));
    }
}

void TstPrintouts::acquisitionTable()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Ormar"), QStringLiteral("0221"));
    // addAsset returns the recno that update needs to put the note on the new asset. The note's
    // angle brackets have to come back from the page as text and not be taken for a tag.
    ts.store().update(Table::osa, ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0222")),
                      {{QStringLiteral("napomena"), QStringLiteral("dar <škole>")}});
    const QString pr = ts.addDocument(QStringLiteral("pr"), Jan, QStringLiteral("primka 10/01/2025"));
    // 2 × 10,004 = 20,008 prints as 20,01 and 2 × 1,002 = 2,004 as 2,00. The net amount is taken
    // before rounding, 18,004 → 18,00; from the rounded cells it would be 18,01. The name printed
    // is the line's "Ormar hrast", not the asset's "Ormar".
    ts.addLine(pr, QStringLiteral("B2"), Jan, d("2"), d("10.004"), d("1.002"),
               {{QStringLiteral("imeosa"), QStringLiteral("Ormar hrast")}});
    // A1 is entered after B2 but prints first, so this page does not keep the order of entry. A
    // fractional quantity works like a whole one: 1,5 × 1000 = 1.500,00.
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("1.5"), d("1000"), d("0"),
               {{QStringLiteral("imeosa"), QStringLiteral("Stol")}, {QStringLiteral("datumu"), QDate(2025, 2, 1)}});
    // A line without an asset is not printed, yet counts in the screen's totals.
    ts.addLine(pr, QString(), Jan, d("1"), d("0.003"));

    QVERIFY(reports::writeAcquisitionPrintout(ts.session(), openDocument(ts, pr)));
    // simplified() folds line breaks and runs of blanks into single blanks, so only the words and
    // their order are compared.
    const QString plain = pagePlainText(fileBytes(ts.path(QStringLiteral("prometprimka.html"))));
    QVERIFY(plain.simplified().contains(QStringLiteral("Primka br.1 datum: 10/01/2025 naziv: primka 10/01/2025")));
    QVERIFY(pageText(fileBytes(ts.path(QStringLiteral("prometprimka.html"))))
                .contains(QStringLiteral("<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">Primka br.1</FONT></B>")));
    const QList<QStringList> r = rows(ts, QStringLiteral("prometprimka.html"));
    // Header, two lines and the total; the line without an asset has no row.
    QCOMPARE(r.size(), 4);
    QCOMPARE(r.at(0), cells("r/b|šifra|naziv|konto|datum|datum upotrebe|količina|nabavna cijena|otpisano|iznos|napomena"));
    QCOMPARE(r.at(1), cells("1|A1|Stol|0222|10/01/2025|01/02/2025|1,500|1.500,00|0,00|1.500,00|dar <škole>"));
    QCOMPARE(r.at(2), cells("2|B2|Ormar hrast|0221|10/01/2025||2|20,01|2,00|18,00|"));
    // 1.520,011 → 1.520,01; 2,004 → 2,00; 1.518,007 → 1.518,01.
    QCOMPARE(r.at(3), cells("|1.520,01|2,00|1.518,01|"));
}

void TstPrintouts::valueCorrectionTable()
{
    TestSession ts;
    const QString io = ts.addDocument(QStringLiteral("io"), Jan, QStringLiteral("investicijsko održavanje"));
    // No asset is registered in this test, so the name on the page can only come from the line's
    // imeosa. B2 in March stays ahead of A1 in April, so the rows are not sorted by code.
    ts.addLine(io, QStringLiteral("B2"), QDate(2025, 3, 1), d("1"), d("250.5"), d("0"),
               {{QStringLiteral("imeosa"), QStringLiteral("Krov")}, {QStringLiteral("racun1"), QStringLiteral("02921")}});
    ts.addLine(io, QStringLiteral("A1"), QDate(2025, 4, 1), d("1"), d("1200"), d("0"),
               {{QStringLiteral("imeosa"), QStringLiteral("Peć")}, {QStringLiteral("racun1"), QStringLiteral("02922")}});
    // Without an asset the line gets no row, yet it is in the total: 250,50 + 1.200,00 + 0,50 =
    // 1.451,00.
    ts.addLine(io, QString(), Jan, d("1"), d("0.5"));

    QVERIFY(reports::writeValueCorrectionPrintout(ts.session(), openDocument(ts, io)));
    const QList<QStringList> r = rows(ts, QStringLiteral("prometio.html"));
    QCOMPARE(r.size(), 4);
    QCOMPARE(r.at(0), cells("r/b|šifra|naziv|datum|iznos"));
    QCOMPARE(r.at(1), cells("1|B2|Krov|01/03/2025|250,50"));
    QCOMPARE(r.at(2), cells("2|A1|Peć|01/04/2025|1.200,00"));
    QCOMPARE(r.at(3), cells("|||UKUPNO|1.451,00"));
    const QString text = pageText(fileBytes(ts.path(QStringLiteral("prometio.html"))));
    QVERIFY(text.contains(QStringLiteral("<TD ALIGN=\"CENTER\"><FONT SIZE=\"1\">Krov</FONT></TD>")));
}

void TstPrintouts::otherKindsAreRefused()
{
    TestSession ts;
    const QString in = ts.addDocument(QStringLiteral("in"), Jan);
    // This entry point accepts a document of any kind, so a kind without a printout has to be
    // reported through the result, with a message and without leaving a page behind.
    const WriteResult result = reports::writeDocumentPrintout(ts.session(), openDocument(ts, in));
    QVERIFY(!result);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!QFile::exists(ts.path(QStringLiteral("promet.html"))));
    QVERIFY(!reports::hasPrintout(openDocument(ts, in)));
    // The new document has no lines, so the answer depends on the kind and not on the content.
    QVERIFY(reports::hasPrintout(openDocument(ts, ts.addDocument(QStringLiteral("io"), Jan))));
}

void TstPrintouts::unwritablePageKeepsThePreviousOne()
{
    TestSession ts;
    const QString pr = ts.addDocument(QStringLiteral("pr"), Jan);
    ts.addLine(pr, QStringLiteral("A1"), Jan, d("1"), d("5"));
    // The first printout has to succeed, as it supplies the page that the failed one must leave
    // alone.
    QVERIFY(reports::writeAcquisitionPrintout(ts.session(), openDocument(ts, pr)));
    const QByteArray before = fileBytes(ts.path(QStringLiteral("prometprimka.html")));
    // Declared outside the block so that it can still be checked once readOnly has gone out of
    // scope.
    WriteResult result;
    {
        const ReadOnlyFolder readOnly(ts.folder());
        result = reports::writeAcquisitionPrintout(ts.session(), openDocument(ts, pr));
    }
    QVERIFY(!result);
    // The document is the same both times, so equal bytes do not show which run wrote the page.
    // The failed result tells that the second did not, and the bytes that the earlier page was
    // neither cut short nor removed.
    QCOMPARE(fileBytes(ts.path(QStringLiteral("prometprimka.html"))), before);
}

QTEST_GUILESS_MAIN(TstPrintouts)
#include "tst_printouts.moc"
