/*
 * Checks the four figures kept for an asset, stanje, stanjedo, nabavnado and otpisanodo, both as
 * read for one asset and as gathered for the whole register in one pass. Tests with fixed figures
 * fill a fresh TestSession by hand and compare against sums worked out beforehand; the random ones
 * have no expected figures and instead require the ways of reading to agree. The lines go in
 * first, inside a transaction, then the korrasjeot setting and the cut-off datdo are set where a
 * test needs them, and the figures are read last. No register is shared between tests or data
 * rows, so each can run alone.
 */
#include "documents/values.h"
#include "fixtures/testsession.h"
#include "store/storedtext.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using osa::Decimal;
using osa::documents::AssetValues;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;
namespace doc = osa::documents;

// Lets AssetValues be a test data column, read back with QFETCH. The macro specialises a Qt
// template, so it has to stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AssetValues)

namespace {

// Turns the four figures into one text, so that a failed QCOMPARE prints all of them side by side
// instead of just saying that two structs differ.
QString format(const AssetValues &a)
{
    return QStringLiteral("stanje %1, stanjedo %2, nabavnado %3, otpisanodo %4")
        .arg(a.stanje.toPlain(), a.stanjedo.toPlain(), a.nabavnado.toPlain(), a.otpisanodo.toPlain());
}

} // namespace

// QTest runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. buildRegister stands outside the slots section so that it is not
// run as a test itself.
class TestValues : public QObject
{
    Q_OBJECT

private:
    // Asset "1" has every kind of line; "10" shares its first character and has one undated line
    // whose product is an exact half (binary floating point gives 224.12316); "3" disposed of more
    // than it acquired; "2" has no lines.
    void buildRegister(TestSession &t)
    {
        // With every line counted, asset "1" comes to stanje 10 − 4 − 1 = 5, nabavnado 10 × 100 +
        // 300 − 400 − 100 = 800 and otpisanodo 10 × 5 + 10 × 20 + 1 × 30 − 100 − 20 = 160.
        // Changing a line here means working out the expected rows of fourFigures again, and the 5
        // that other tests compare with.
        osa::store::Transaction tx(t.db());
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2024, 12, 31));
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2024, 6, 1));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 2, 1));
        const QString ra2 = t.addDocument(QStringLiteral("ra"), QDate(2025, 3, 1));
        const QString in = t.addDocument(QStringLiteral("in"), QDate(2024, 6, 1));
        const QString one = QStringLiteral("1");
        t.addLine(pr, one, QDate(2024, 3, 1), d("10"), d("100"), d("5"));
        t.addLine(am, one, QDate(2024, 12, 31), d("10"), d("0"), d("20"));
        t.addLine(io, one, QDate(2024, 6, 1), d("1"), d("300"), d("30"));
        t.addLine(ra, one, QDate(2025, 2, 1), d("4"), d("0"), d("0"),
                  {{QStringLiteral("a1r"), v(d("400"))}, {QStringLiteral("a2r"), v(d("100"))}});
        // This disposal carries an otpisano date and the one before it does not, which is what
        // separates the two when korrasjeot is off.
        t.addLine(ra2, one, QDate(2025, 3, 1), d("1"), d("0"), d("0"),
                  {{QStringLiteral("a1r"), v(d("100"))},
                   {QStringLiteral("a2r"), v(d("20"))},
                   {QStringLiteral("otpisano"), QDate(2025, 3, 1)}});
        // None of this line's numbers, neither 7, 50 and 99 nor the kolinv of 3, may reach the
        // expected figures; if its quantity counted, stanje would not be 5.
        t.addLine(in, one, QDate(2024, 6, 1), d("7"), d("50"), d("99"), {{QStringLiteral("kolinv"), v(d("3"))}});
        const qint64 gone = t.addLine(pr, one, QDate(2024, 3, 1), d("100"), d("1"), d("1"));
        // The deleted line has a quantity of 100, so counting it by mistake would lift stanje from
        // 5 to 105 and could not be overlooked.
        t.store().markDeleted(osa::store::Table::promet, gone);

        t.addLine(pr, QStringLiteral("10"), QDate(), d("1.015"), d("220.811"));

        t.addLine(pr, QStringLiteral("3"), QDate(2024, 3, 1), d("1"), d("10"));
        t.addLine(ra, QStringLiteral("3"), QDate(2025, 2, 1), d("3"), d("0"), d("0"),
                  {{QStringLiteral("a1r"), v(d("10"))}});
        tx.commit();
    }

private slots:
    void fourFigures_data()
    {
        QTest::addColumn<QString>("sosa");
        QTest::addColumn<bool>("korrasjeot");
        QTest::addColumn<QDate>("datdo");
        QTest::addColumn<AssetValues>("expected");
        const QDate end2025(2025, 12, 31);
        // The cut-off is later than every dated line, so stanje and stanjedo are equal here.
        QTest::newRow("all kinds, every disposal counts")
            << "1" << true << end2025 << AssetValues{d("5"), d("5"), d("800"), d("160")};
        // Stock falls by the write-off of 1 alone, 10 − 1 = 9. The values still lose the a1r and
        // a2r amounts of both disposals, so they stay at 800 and 160.
        QTest::newRow("korrasjeot off: only the dated write-off lowers stock, values unchanged")
            << "1" << false << end2025 << AssetValues{d("9"), d("9"), d("800"), d("160")};
        // Both disposals are dated 2025, so stanjedo stays at 10, nabavnado at 1000 + 300 = 1300
        // and otpisanodo at 50 + 200 + 30 = 280. The am line is dated on the cut-off itself and
        // its 200 is included.
        QTest::newRow("lines after the cut-off count only in stanje")
            << "1" << true << QDate(2024, 12, 31) << AssetValues{d("5"), d("10"), d("1300"), d("280")};
        // The disposal of 1 February is taken in and the one of 1 March is not: 10 − 4 = 6, 1300 −
        // 400 = 900 and 280 − 100 = 180.
        QTest::newRow("a line dated exactly on the cut-off counts")
            << "1" << true << QDate(2025, 2, 1) << AssetValues{d("5"), d("6"), d("900"), d("180")};
        // All lines of "1" have dates, so an empty cut-off leaves the three figures bound to it at
        // zero, while stanje ignores the cut-off and stays 5.
        QTest::newRow("empty cut-off: only undated lines count")
            << "1" << true << QDate() << AssetValues{d("5"), d("0"), d("0"), d("0")};
        // 1.015 × 220.811 is exactly 224.123165, and the half in the sixth decimal goes up to
        // 224.12317.
        QTest::newRow("undated line with an empty cut-off, product rounded half away")
            << "10" << true << QDate() << AssetValues{d("1.015"), d("1.015"), d("224.12317"), d("0")};
        QTest::newRow("undated line is earlier than every cut-off")
            << "10" << true << end2025 << AssetValues{d("1.015"), d("1.015"), d("224.12317"), d("0")};
        QTest::newRow("no lines") << "2" << true << end2025 << AssetValues{};
        // One acquired and three disposed of give −2, while the values, 10 − 10, come to zero.
        QTest::newRow("more disposed than acquired is not clipped")
            << "3" << true << end2025 << AssetValues{d("-2"), d("-2"), d("0"), d("0")};
        QTest::newRow("trailing blanks of the argument do not count")
            << "1 " << true << end2025 << AssetValues{d("5"), d("5"), d("800"), d("160")};
    }
    // Each row reads the same register through six entry points: all four figures of one asset,
    // each figure by its own function, and the table of all assets. A rule changed in one of them
    // and not in the others fails here.
    void fourFigures()
    {
        QFETCH(QString, sosa);
        QFETCH(bool, korrasjeot);
        QFETCH(QDate, datdo);
        QFETCH(AssetValues, expected);
        TestSession t;
        buildRegister(t);
        t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
        t->datdo = datdo;

        const AssetValues one = doc::assetValues(t.session(), sosa);
        QCOMPARE(format(one), format(expected));
        QCOMPARE(doc::stanje(t.session(), sosa), expected.stanje);
        QCOMPARE(doc::stanjedo(t.session(), sosa), expected.stanjedo);
        QCOMPARE(doc::nabavnado(t.session(), sosa), expected.nabavnado);
        QCOMPARE(doc::otpisanodo(t.session(), sosa), expected.otpisanodo);
        // Asset "2" has no lines, so for it this also requires the table to answer a missing code
        // with four zeros.
        QCOMPARE(format(doc::allAssetValues(t.session()).value(sosa)), format(expected));
    }

    // A value correction stored with a quantity other than 1 still adds its iznos once to the gross
    // value, while its duguje counts times kol like any written-off amount.
    void valueCorrectionAddsItsAmountOnce()
    {
        TestSession t;
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2024, 6, 1));
        t.addLine(pr, QStringLiteral("1"), QDate(2024, 3, 1), d("1"), d("1000"));
        t.addLine(io, QStringLiteral("1"), QDate(2024, 6, 1), d("3"), d("200"), d("10"));
        t->datdo = QDate(2024, 12, 31);
        // nabavnado is 1 × 1000 + 200 = 1200, where multiplying the correction by its quantity
        // would give 1600; otpisanodo is 3 × 10 = 30. The quantity of 3 does not raise stock
        // either, which stays at 1.
        const AssetValues expected{d("1"), d("1"), d("1200"), d("30")};
        QCOMPARE(format(doc::assetValues(t.session(), QStringLiteral("1"))), format(expected));
        QCOMPARE(format(doc::allAssetValues(t.session()).value(QStringLiteral("1"))), format(expected));
    }

    // The figure tells the two settings apart: stanje of "1" is 5 with korrasjeot on and 9 with it
    // off. No cut-off is set, since stanje does not depend on one.
    void missingSettingMeansKorrasjeotOn()
    {
        TestSession t;
        buildRegister(t);
        t->settings().remove(QStringLiteral("korrasjeot"));
        QVERIFY(doc::korrasjeot(t.session()));
        QCOMPARE(doc::stanje(t.session(), QStringLiteral("1")), d("5"));
    }

    // Callers may be in the middle of walking a view when they ask for a figure. The filter is put
    // on asset "3" while "1" is read, so a reading that went through this view would miss the
    // lines of "1", and one that moved it would show in the current record, order, filter or
    // selected table.
    void readingLeavesViewsAlone()
    {
        TestSession t;
        buildRegister(t);
        auto &view = t.store().view(osa::store::Table::promet);
        view.setFilter(osa::store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("3")));
        view.setOrder(QStringLiteral("datum"));
        QVERIFY(view.first());
        const qint64 current = view.current();
        t.store().select(osa::store::Table::gra);
        t->datdo = QDate(2025, 12, 31);

        QCOMPARE(doc::stanje(t.session(), QStringLiteral("1")), d("5"));
        QCOMPARE(doc::allAssetValues(t.session()).value(QStringLiteral("1")).stanje, d("5"));
        QCOMPARE(view.current(), current);
        QCOMPARE(view.order(), QStringLiteral("datum"));
        QCOMPARE(view.filter().condition(), QStringLiteral("sosa = ?"));
        QCOMPARE(t.store().selected(), osa::store::Table::gra);
    }

    // The screen form (one asset) and the report form (one pass) on random registers: every kind,
    // "*" codes, unknown kinds, deleted lines, empty dates, write-off dates, codes that begin
    // with one another, korrasjeot on, off and missing, and cut-offs empty, inside and after.
    void oneAssetAndOnePassAgree_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("korrasjeot"); // 0 off, 1 on, 2 not set
        QTest::addColumn<QDate>("datdo");
        // Four seeds, three settings and three cut-offs make 36 rows. The seed is part of the row
        // name, so a failing register can be run again by itself.
        for (quint32 seed = 1; seed <= 4; ++seed)
            for (int korr = 0; korr < 3; ++korr)
                for (const QDate &cut : {QDate(), QDate(2022, 7, 15), QDate(2030, 1, 1)}) {
                    const QString name = QStringLiteral("seed %1, korrasjeot %2, datdo %3")
                                             .arg(seed)
                                             .arg(korr)
                                             .arg(cut.isValid() ? cut.toString(Qt::ISODate) : QStringLiteral("empty"));
                    QTest::newRow(name.toUtf8().constData()) << seed << korr << cut;
                }
    }
    // There are no expected figures here: the one-asset form and the table are computed from the
    // same lines and must agree. A mistake made alike in both would pass, which is why fourFigures
    // has its sums fixed by hand.
    void oneAssetAndOnePassAgree()
    {
        QFETCH(quint32, seed);
        QFETCH(int, korrasjeot);
        QFETCH(QDate, datdo);
        TestSession t;
        QRandomGenerator rng(seed);
        const QStringList codes = {QStringLiteral("1"),  QStringLiteral("10"), QStringLiteral("100"),
                                   QStringLiteral("01"), QStringLiteral("1a"), QStringLiteral("2"),
                                   QStringLiteral("20"), QStringLiteral("Ž7"), QStringLiteral("")};
        const QStringList suffixes = {QStringLiteral("0000pr"), QStringLiteral("0000ra"), QStringLiteral("000*ra"),
                                      QStringLiteral("0000am"), QStringLiteral("0000in"), QStringLiteral("000*in"),
                                      QStringLiteral("0000io"), QStringLiteral("0000xx")};
        // Raw units are hundred-thousandths. With three decimals the draw is made in steps of 100
        // units, so amount(20, 3) runs from 0 to 19.999 and amount(500, 5) stays below 500.
        auto amount = [&](int maxWhole, int decimals) {
            const qint64 unit = decimals == 3 ? 100 : 1;
            return Decimal::fromRaw(qint64(rng.bounded(maxWhole * 100000 / int(unit))) * unit);
        };
        // About one date in eight is empty. The others run from the start of 2020 to late December
        // 2024, so the cut-off in 2022 falls among them and the one in 2030 comes after them all.
        auto someDate = [&]() {
            return rng.bounded(8) == 0 ? QDate() : QDate(2020, 1, 1).addDays(rng.bounded(365 * 5));
        };
        osa::store::Transaction tx(t.db());
        for (int i = 0; i < 300; ++i) {
            const QString code = codes[int(rng.bounded(qint64(codes.size())))];
            // The code is put together by hand, without addDocument, because the kind sits in its
            // last characters and the "*" forms and the unknown kind are wanted too.
            const QString codedok = QStringLiteral("D%1").arg(rng.bounded(3)) + suffixes[int(rng.bounded(qint64(suffixes.size())))];
            QVariantMap extra{{QStringLiteral("a1r"), v(amount(500, 5))},
                              {QStringLiteral("a2r"), v(amount(200, 5))},
                              {QStringLiteral("kolinv"), v(amount(9, 3))}};
            if (rng.bounded(3) == 0)
                extra.insert(QStringLiteral("otpisano"), someDate());
            // About one quantity in ten is taken with its sign turned, to cover corrections that
            // go below zero.
            const Decimal kol = rng.bounded(10) == 0 ? -amount(5, 3) : amount(20, 3);
            const qint64 recno = t.addLine(codedok, code, someDate(), kol, amount(1000, 5), amount(100, 5), extra);
            if (rng.bounded(6) == 0)
                t.store().markDeleted(osa::store::Table::promet, recno);
        }
        tx.commit();
        // The value 2 leaves the setting untouched, which is the "not set" case.
        if (korrasjeot < 2)
            t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot == 1);
        t->datdo = datdo;

        const doc::ValueTable all = doc::allAssetValues(t.session());
        int withLines = 0;
        for (const QString &code : codes + QStringList{QStringLiteral("3"), QStringLiteral("1 ")}) {
            const AssetValues one = doc::assetValues(t.session(), code);
            QCOMPARE(format(all.value(code)), format(one));
            // "1 " finds the entry of "1", so counting it too would count one asset twice. "3" is
            // given no lines and adds nothing.
            withLines += all.contains(code) && code != QStringLiteral("1 ") ? 1 : 0;
        }
        // Equal sizes show that the table holds no code beyond those tried, which the lookups
        // alone could not reveal.
        QCOMPARE(all.size(), qsizetype(withLines));
        // The register is random but not degenerate: some figures are non-zero.
        QVERIFY(!all.value(QStringLiteral("1")).nabavnado.isZero() || !all.value(QStringLiteral("1")).stanje.isZero());
    }

    // The table answers the same whatever the order of the lookups: in code order, backwards, and
    // shuffled past the point where it makes its hash; codes without lines, with trailing blanks
    // and that begin with one another among them. The earliest line dates kept in the table are
    // those of the hash form, keyed by the exact code.
    void lookupsInAnyOrderAgree_data()
    {
        QTest::addColumn<int>("order"); // 0 code order, 1 backwards, 2 shuffled
        QTest::newRow("code order") << 0;
        QTest::newRow("backwards") << 1;
        QTest::newRow("shuffled") << 2;
    }
    void lookupsInAnyOrderAgree()
    {
        QFETCH(int, order);
        TestSession t;
        QRandomGenerator rng(7);
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2024, 12, 31));
        QStringList codes;
        {
            osa::store::Transaction tx(t.db());
            for (int i = 0; i < 1500; ++i) {
                // Multiples of 3 are written plainly and the rest padded to six digits, so 3 gives
                // "3" and 4 gives "000004". The plain ones supply codes that begin with one
                // another, such as "3", "30" and "300".
                const QString code = i % 3 == 0 ? QString::number(i) : QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
                codes << code;
                if (i % 7 == 0)
                    continue; // no lines
                const QDate when = QDate(2020, 1, 1).addDays(rng.bounded(2000));
                // A negative quantity whose product is an exact half: rounded away from zero.
                const Decimal kol = i % 11 == 0 ? d("-1.5") : Decimal::fromRaw(qint64(rng.bounded(1000000)) + 1);
                // With an iznos of 0.00001 the product is so small that rounding decides it: −1.5
                // gives −0.000015, an exact half. One line in thirteen is left undated.
                t.addLine(pr, code, i % 13 == 0 ? QDate() : when, kol, d("0.00001"), d("0"));
                t.addLine(am, code, when.addDays(rng.bounded(300)), kol, d("0"), Decimal::fromRaw(qint64(rng.bounded(5000000))));
            }
            tx.commit();
        }
        // Two codes with trailing blanks, whose trimmed forms have lines, and one code that was
        // never stored.
        codes << QStringLiteral("3 ") << QStringLiteral("000004 ") << QStringLiteral("99999");
        // The latest possible line date is in 2026, so this cut-off takes in every line.
        t->datdo = QDate(2030, 1, 1);
        QHash<QString, QDate> hashDates;
        // The two tables differ in where the earliest dates go: into the caller's hash here, and
        // into the table itself with LineDates::Kept, from which value() hands them out.
        const doc::ValueTable hashed = doc::allAssetValues(t.session(), &hashDates);
        const QHash<QString, AssetValues> all = hashed.all();
        const doc::ValueTable kept = doc::allAssetValues(t.session(), doc::LineDates::Kept);

        // Sorting comes first in all three cases, so backwards is the exact reverse of code order
        // and the blank-ended codes fall into their places among the others.
        std::sort(codes.begin(), codes.end());
        if (order == 1)
            std::reverse(codes.begin(), codes.end());
        if (order == 2)
            std::shuffle(codes.begin(), codes.end(), rng);
        int withLines = 0;
        for (const QString &code : std::as_const(codes)) {
            // The copy from all() is a plain QHash that matches keys exactly, so the blanks must
            // be trimmed before asking it; the tables are given the code as it is.
            const QString key = osa::store::rightTrimmed(code);
            QDate earliest;
            const AssetValues values = kept.value(code, &earliest);
            QCOMPARE(format(values), format(all.value(key)));
            QCOMPARE(format(hashed.value(code)), format(all.value(key)));
            QCOMPARE(kept.contains(code), all.contains(key));
            // The hash is asked with the untrimmed code on purpose. For "3 " it has no date, so
            // the kept table must also leave earliest empty, although it does find the figures of
            // "3".
            QCOMPARE(earliest, hashDates.value(code));
            withLines += all.contains(key) ? 1 : 0;
        }
        // Every seventh code has no lines; "3 " and "000004 " read the figures of "3" and "000004".
        QCOMPARE(withLines, 1285 + 2);
        // 33 and 11 are multiples of 11 but not of 7, so both codes have lines with the negative
        // quantity. Here the table is checked against the one-asset form, not just against another
        // table.
        for (const QString &code : {QStringLiteral("33"), QStringLiteral("000011")})
            QCOMPARE(format(kept.value(code)), format(doc::assetValues(t.session(), code)));
        QCOMPARE(kept.value(QStringLiteral("33")).otpisanodo.isZero(), false);
        QCOMPARE(kept.value(QStringLiteral("33")).nabavnado, d("-0.00002")); // −1,5 × 0,00001 rounded away
    }
};

// Runs the tests without creating an application object, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
