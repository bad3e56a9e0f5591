#include "documents/disposalvaluation.h"
#include "documents/values.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using osa::Decimal;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// The four fields of a promet line that these tests expect a valuation to write: a1r is the share
// of the gross value, a2r the share of the amount written off.
struct Valued
{
    Decimal a1r;
    Decimal a2r;
    QString racun1;
    QString izvor;
};

// Reads the line afresh from the store by recno, so a test compares what was saved and not what
// valueDisposal returned. A field absent from the map comes out as a default Decimal or an empty
// string.
Valued line(TestSession &t, qint64 recno)
{
    const QVariantMap m = t.store().read(store::Table::promet, recno);
    return {m.value(QStringLiteral("a1r")).value<Decimal>(), m.value(QStringLiteral("a2r")).value<Decimal>(),
            m.value(QStringLiteral("racun1")).toString(), m.value(QStringLiteral("izvor")).toString()};
}

// Asset "5" (account 02211 → 02921, source 9111) acquired as `kol` units at `price` in 2022,
// with `written` per unit written off by a depreciation document of 2023.
void asset(TestSession &t, Decimal kol, Decimal price, Decimal written = {})
{
    // The account, the asset and its documents go in as one transaction, committed before the test
    // adds or values a disposal.
    store::Transaction tx(t.db());
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
    t.addAsset(QStringLiteral("5"), QStringLiteral("Računalo"), QStringLiteral("02211"), QString(),
               QStringLiteral("9111"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2022, 2, 1));
    t.addLine(pr, QStringLiteral("5"), QDate(2022, 2, 1), kol, price);
    // With written at zero there is no depreciation document at all, rather than one whose line is
    // zero.
    if (!written.isZero()) {
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
        // The line repeats kol and price, yet the expected results count them once: 10 units at
        // 100 with 40 written off give a gross value of 1000, not 2000, and 10 × 40 = 400 written
        // off.
        t.addLine(am, QStringLiteral("5"), QDate(2023, 12, 31), kol, price, written);
    }
    tx.commit();
}

} // namespace

class TestDisposalValuation : public QObject
{
    Q_OBJECT

private slots:
    // Two disposal documents valued one after the other, as each is printed.
    void shares_data()
    {
        QTest::addColumn<QString>("kol");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("correction"); // a value correction of the asset
        QTest::addColumn<bool>("korrasjeot");
        QTest::addColumn<QString>("first");  // quantity of the first document
        QTest::addColumn<QString>("second"); // quantity of the second; empty: none
        QTest::addColumn<QString>("a1r1");
        QTest::addColumn<QString>("a2r1");
        QTest::addColumn<QString>("a1r2");
        QTest::addColumn<QString>("a2r2");
        QTest::newRow("all 10 of 10 at 100") << "10" << "100" << "0" << "0" << true << "10" << "" << "1000" << "0" << ""
                                             << "";
        QTest::newRow("all 10, 400 written off")
            << "10" << "100" << "40" << "0" << true << "10" << "" << "1000" << "400" << "" << "";
        QTest::newRow("4 then the other 6") << "10" << "100" << "40" << "0" << true << "4" << "6" << "400" << "160" << "600"
                                            << "240";
        // The second share is taken from what the first left: 1000 − 300 = 700 over 10 − 3 = 7
        // units, so 2 units take 700 × 2 / 7 = 200.
        QTest::newRow("3 then 2 of 1000") << "10" << "100" << "0" << "0" << true << "3" << "2" << "300" << "0" << "200"
                                          << "0";
        // 300 and a correction of 700 over 3 units: a single rounding of 1000 × 2 / 3 = 666.666…;
        // rounding 1000 / 3 first would give 666.66666.
        QTest::newRow("2 of 3, one rounding") << "3" << "100" << "0" << "700" << true << "2" << "" << "666.66667" << "0"
                                              << "" << "";
        // The first document takes 1000 × 4 / 10 = 400. The second then finds 600 of value but
        // still 10 units, so it takes 600 × 6 / 10 = 360 and not the whole 600.
        QTest::newRow("korrasjeot off: an undated disposal keeps the stock, not the value")
            << "10" << "100" << "0" << "0" << false << "4" << "6" << "400" << "0" << "360" << "0";
    }
    void shares()
    {
        QFETCH(QString, kol);
        QFETCH(QString, price);
        QFETCH(QString, written);
        QFETCH(QString, correction);
        QFETCH(bool, korrasjeot);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, a1r1);
        QFETCH(QString, a2r1);
        QFETCH(QString, a1r2);
        QFETCH(QString, a2r2);
        // The table holds text because d() reads a C string. The temporary byte array lives until
        // the end of the return expression, long enough for d() to read it.
        auto n = [](const QString &s) { return d(s.toUtf8().constData()); };
        TestSession t;
        t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
        asset(t, n(kol), n(price), n(written));
        // The correction is a line of quantity 1, but the expected share in the "2 of 3" row
        // divides by 3, so that quantity must not add to the stock.
        if (!n(correction).isZero()) {
            const QString io = t.addDocument(QStringLiteral("io"), QDate(2023, 5, 1));
            t.addLine(io, QStringLiteral("5"), QDate(2023, 5, 1), d("1"), n(correction));
        }
        // Must lie after both disposals, as lines dated later than datdo are left out of the
        // values.
        t->datdo = QDate(2024, 12, 31);
        const QString ra1 = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 l1 = t.addLine(ra1, QStringLiteral("5"), QDate(2024, 3, 1), n(first), d("0"));
        const doc::DisposalValuation r = doc::valueDisposal(t.session(), ra1);
        QCOMPARE(r.lines, 1);
        QCOMPARE(r.valued, 1);
        QCOMPARE(line(t, l1).a1r.toPlain(), n(a1r1).toPlain());
        QCOMPARE(line(t, l1).a2r.toPlain(), n(a2r1).toPlain());
        // Rows with one document leave a1r2 and a2r2 empty, so the test ends before those are
        // turned into numbers.
        if (second.isEmpty())
            return;
        // Added only after the first document has been valued, so that the first one's stored
        // shares already reduce what this one divides.
        const QString ra2 = t.addDocument(QStringLiteral("ra"), QDate(2024, 6, 1));
        const qint64 l2 = t.addLine(ra2, QStringLiteral("5"), QDate(2024, 6, 1), n(second), d("0"));
        doc::valueDisposal(t.session(), ra2);
        QCOMPARE(line(t, l2).a1r.toPlain(), n(a1r2).toPlain());
        QCOMPARE(line(t, l2).a2r.toPlain(), n(a2r2).toPlain());
        // Valuing the first document again gives what it gave: its own lines are left out of s, g, h
        // (with korrasjeot on, where the second document's quantity counts as well as its value).
        if (korrasjeot) {
            // For "3 then 2" this computes (1000 − 200) × 3 / (10 − 2) = 300 again. With
            // korrasjeot off, the "4 then 6" quantities would give (1000 − 360) × 4 / 10 = 256
            // instead of 400, hence the condition.
            doc::valueDisposal(t.session(), ra1);
            QCOMPARE(line(t, l1).a1r.toPlain(), n(a1r1).toPlain());
        }
    }

    // Two disposals both entered before either is valued: a disposal not valued yet (a1r + a2r zero)
    // is left out of the stock as it is left out of the values, so the shares do not depend on
    // which document is valued first.
    void disposalsEnteredTogether_data()
    {
        QTest::addColumn<bool>("firstValuedFirst");
        QTest::addColumn<bool>("korrasjeot");
        QTest::newRow("A then B") << true << true;
        QTest::newRow("B then A") << false << true;
        QTest::newRow("A then B, korrasjeot off") << true << false;
        QTest::newRow("B then A, korrasjeot off") << false << false;
    }
    void disposalsEnteredTogether()
    {
        QFETCH(bool, firstValuedFirst);
        QFETCH(bool, korrasjeot);
        TestSession t;
        t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
        asset(t, d("10"), d("100"));
        t->datdo = QDate(2024, 12, 31);
        const QString a = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        // The otpisano date makes the disposal reduce the stock even with korrasjeot off. Without
        // it, the second of A then B would divide by 10 and get 700 × 2 / 10 = 140 instead of 200.
        const qint64 la = t.addLine(a, QStringLiteral("5"), QDate(2024, 3, 1), d("3"), d("0"), d("0"),
                                    {{QStringLiteral("otpisano"), QDate(2024, 3, 1)}});
        const QString b = t.addDocument(QStringLiteral("ra"), QDate(2024, 6, 1));
        const qint64 lb = t.addLine(b, QStringLiteral("5"), QDate(2024, 6, 1), d("2"), d("0"), d("0"),
                                    {{QStringLiteral("otpisano"), QDate(2024, 6, 1)}});
        // With B first, A's 3 units must not count yet: 1000 × 2 / 10 = 200, whereas counting them
        // would give 1000 × 2 / 7 = 285.71429. A then takes 800 × 3 / 8 = 300.
        doc::valueDisposal(t.session(), firstValuedFirst ? a : b);
        doc::valueDisposal(t.session(), firstValuedFirst ? b : a);
        QCOMPARE(line(t, la).a1r, d("300"));
        QCOMPARE(line(t, lb).a1r, d("200"));
        // Once valued, both disposals count: 10 − 3 − 2 = 5 units and 1000 − 300 − 200 = 500
        // remain.
        const doc::AssetValues left = doc::assetValues(t.session(), QStringLiteral("5"));
        QCOMPARE(left.stanjedo, d("5"));
        QCOMPARE(left.nabavnado, d("500"));
        // Valuing either again keeps its share.
        doc::valueDisposal(t.session(), a);
        doc::valueDisposal(t.session(), b);
        QCOMPARE(line(t, la).a1r, d("300"));
        QCOMPARE(line(t, lb).a1r, d("200"));
    }

    // Reopened 40 days after its date the document is frozen: printing again after a new
    // acquisition (dated before the disposal, so that it counts) keeps its values, unless they add
    // up to zero.
    void frozenLinesKeepTheirValues()
    {
        TestSession t;
        asset(t, d("10"), d("100"));
        t->datdo = QDate(2024, 12, 31);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 valued = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("5"), d("0"));
        const qint64 empty = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("1"), d("0"));
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(line(t, valued).a1r, d("500"));
        t.store().update(store::Table::promet, empty,
                         {{QStringLiteral("a1r"), v(Decimal())}, {QStringLiteral("a2r"), v(Decimal())}});
        t.db().exec(QStringLiteral("UPDATE promet SET oznaka = 1 WHERE codedok = '") + ra + QStringLiteral("'"));

        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 2, 15));
        t.addLine(pr, QStringLiteral("5"), QDate(2024, 2, 15), d("10"), d("300"));
        const doc::DisposalValuation r = doc::valueDisposal(t.session(), ra);
        QCOMPARE(r.frozen, 1);
        QCOMPARE(r.valued, 1);
        QCOMPARE(line(t, valued).a1r, d("500"));
        QCOMPARE(line(t, empty).a1r, d("200")); // (1000 + 3000) × 1 / 20
    }

    // s = 0: the stock before the document is gone (another document took it all, valued short),
    // so the line takes what value is left.
    void noStockTakesTheRemainingValue()
    {
        TestSession t;
        asset(t, d("10"), d("100"), d("10"));
        t->datdo = QDate(2024, 12, 31);
        const QString other = t.addDocument(QStringLiteral("ra"), QDate(2024, 2, 1));
        // The values are written by hand and do not match the quantity: 10 units leave, but only
        // 900 of 1000 gross and 60 of 100 written off. That leaves 100 and 40 with no unit to
        // divide by.
        t.addLine(other, QStringLiteral("5"), QDate(2024, 2, 1), d("10"), d("0"), d("0"),
                  {{QStringLiteral("a1r"), v(d("900"))}, {QStringLiteral("a2r"), v(d("60"))}});
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 l = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("1"), d("0"));
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(line(t, l).a1r, d("100"));
        QCOMPARE(line(t, l).a2r, d("40"));
    }

    // Only lines dated on or before datdo count; a line with quantity 0 keeps its values.
    void cutOffAndZeroQuantity()
    {
        TestSession t;
        asset(t, d("10"), d("100"));
        const QString later = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10));
        // If this acquisition counted, the disposal of 2 would get 6000 × 2 / 20 = 600 instead of
        // 200.
        t.addLine(later, QStringLiteral("5"), QDate(2025, 1, 10), d("10"), d("500"));
        t->datdo = QDate(2024, 12, 31);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 l = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("2"), d("0"));
        // The 7 must survive, and must not lower the share of the other line either, since it
        // belongs to the document being valued: (1000 − 7) × 2 / 10 would be 198.6.
        const qint64 zero = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("0"), d("0"), d("0"),
                                      {{QStringLiteral("a1r"), v(d("7"))}});
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(line(t, l).a1r, d("200"));
        QCOMPARE(line(t, zero).a1r, d("7"));
    }

    // The values that leave are those of the disposal's date, whatever cut-off a report left in
    // datdo: an acquisition before it counts, one after it does not.
    void cutOffIsTheDisposalDate_data()
    {
        QTest::addColumn<QDate>("datdo");
        QTest::newRow("none") << QDate();
        QTest::newRow("before the acquisitions") << QDate(2021, 1, 1);
        QTest::newRow("between the acquisition and the disposal") << QDate(2024, 2, 15);
        QTest::newRow("after both acquisitions") << QDate(2026, 1, 1);
    }
    void cutOffIsTheDisposalDate()
    {
        QFETCH(QDate, datdo);
        TestSession t;
        asset(t, d("10"), d("100"));
        const QString before = t.addDocument(QStringLiteral("pr"), QDate(2024, 2, 20));
        t.addLine(before, QStringLiteral("5"), QDate(2024, 2, 20), d("10"), d("300"));
        const QString after = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10));
        t.addLine(after, QStringLiteral("5"), QDate(2025, 1, 10), d("10"), d("500"));
        t->datdo = datdo;
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 l = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("2"), d("0"));
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(line(t, l).a1r, d("400")); // (1000 + 3000) × 2 / 20
        QCOMPARE(t->datdo, datdo);
    }

    // racun1 from the asset's account, izvor from the asset; a line of no asset keeps its izvor.
    void accountsAndSourceAreRefreshed()
    {
        TestSession t;
        asset(t, d("1"), d("100"));
        t->datdo = QDate(2024, 12, 31);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        // Both fields start with outdated values, so the test shows that existing content is
        // replaced and not just empty fields filled.
        const qint64 known = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("1"), d("0"), d("0"),
                                       {{QStringLiteral("racun1"), QStringLiteral("staro")},
                                        {QStringLiteral("izvor"), QStringLiteral("91")}});
        // No asset has the code 55, so there is no account to take and racun1 becomes "---".
        const qint64 unknown = t.addLine(ra, QStringLiteral("55"), QDate(2024, 3, 1), d("1"), d("0"), d("0"),
                                         {{QStringLiteral("izvor"), QStringLiteral("92")}});
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(line(t, known).racun1, QStringLiteral("02921"));
        QCOMPARE(line(t, known).izvor, QStringLiteral("9111"));
        QCOMPARE(line(t, unknown).racun1, QStringLiteral("---"));
        QCOMPARE(line(t, unknown).izvor, QStringLiteral("92"));
    }

    // Each line valued on its own, as a write values it, holds what the valuation of the whole
    // document gives it (frozen, without quantity, of no asset, two of one asset); valuing a document
    // whose values stand writes no row at all.
    void oneLineAsTheWholeDocument()
    {
        TestSession t;
        asset(t, d("10"), d("100"), d("10"));
        t->datdo = QDate(2024, 12, 31);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const QString other = t.addDocument(QStringLiteral("ra"), QDate(2024, 2, 1));
        t.addLine(other, QStringLiteral("5"), QDate(2024, 2, 1), d("1"), d("0"), d("0"),
                  {{QStringLiteral("a1r"), v(d("100"))}, {QStringLiteral("a2r"), v(d("10"))}});
        const std::vector<qint64> lines{
            t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("3"), d("0")),
            t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("2"), d("0")),
            t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("0"), d("0")),
            t.addLine(ra, QStringLiteral("55"), QDate(2024, 3, 1), d("1"), d("0"), d("0"), {{QStringLiteral("izvor"), QStringLiteral("92")}}),
            t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("1"), d("0"), d("0"),
                      {{QStringLiteral("oznaka"), true}, {QStringLiteral("a1r"), v(d("7"))}, {QStringLiteral("a2r"), v(d("1"))}}),
        };
        std::vector<Valued> alone;
        for (qint64 l : lines) {
            const doc::DisposalValuation r = doc::valueDisposalLine(t.session(), ra, l);
            QCOMPARE(r.lines, 1);
            alone.push_back(line(t, l));
        }
        QCOMPARE(line(t, lines[0]).a1r, d("300")); // (1000 − 100) × 3 / 9
        QCOMPARE(line(t, lines[0]).a2r, d("30"));
        QCOMPARE(line(t, lines[3]).racun1, QStringLiteral("---"));

        t.db().exec(QStringLiteral("UPDATE promet SET a1r = 0, a2r = 0, racun1 = '', izvor = '' WHERE codedok = '") + ra
                    + QStringLiteral("' AND oznaka = 0"));
        QCOMPARE(doc::valueDisposal(t.session(), ra).lines, int(lines.size()));
        for (size_t k = 0; k < lines.size(); ++k) {
            const Valued whole = line(t, lines[k]);
            QCOMPARE(whole.a1r, alone[k].a1r);
            QCOMPARE(whole.a2r, alone[k].a2r);
            QCOMPARE(whole.racun1, alone[k].racun1);
            QCOMPARE(whole.izvor, k == 3 ? QString() : alone[k].izvor); // no asset: the line keeps its own
        }
        const qint64 written = t.db().scalarInt(QStringLiteral("SELECT total_changes()"));
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT total_changes()")), written);
        QCOMPARE(doc::valueDisposalLine(t.session(), ra, 0).lines, 0);
    }

    // A valuation is all or nothing: when the store refuses one line, the error reaches the caller
    // and no line of the document keeps new values.
    void failureLeavesTheDocumentAsItWas()
    {
        TestSession t;
        asset(t, d("10"), d("100"));
        t->datdo = QDate(2024, 12, 31);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1));
        const qint64 first = t.addLine(ra, QStringLiteral("5"), QDate(2024, 3, 1), d("2"), d("0"));
        t.addLine(ra, QStringLiteral("6"), QDate(2024, 3, 1), d("1"), d("0"));
        // Makes the store abort as soon as izvor is updated on the line of asset 6, while the line
        // of asset 5 could be written without trouble.
        t.db().exec(QStringLiteral("CREATE TRIGGER kvar BEFORE UPDATE OF izvor ON promet WHEN NEW.sosa = '6' "
                                   "BEGIN SELECT RAISE(ABORT, 'kvar'); END"));
        // Asset 6 has to exist with a source, because a line of no asset keeps its izvor and might
        // not set off the trigger.
        t.addAsset(QStringLiteral("6"), QStringLiteral("Stolac"), QStringLiteral("02211"), QString(), QStringLiteral("9"));
        QVERIFY_THROWS_EXCEPTION(store::StoreError, doc::valueDisposal(t.session(), ra));
        // A share kept from a half-done valuation would show here as 1000 × 2 / 10 = 200, with
        // racun1 set to 02921.
        QCOMPARE(line(t, first).a1r, Decimal());
        QCOMPARE(line(t, first).racun1, QString());
    }
};

// Runs the tests without an application object, so nothing here may rely on an event loop.
QTEST_APPLESS_MAIN(TestDisposalValuation)
#include "tst_disposalvaluation.moc"
