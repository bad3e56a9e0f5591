/*
 * Checks that products and proportions keep their fine digits until rounded() is called, so that a
 * figure or a sum is rounded a single time.
 */
#include "fixtures/testsession.h"
#include "reports/fineamount.h"

#include <QTest>

using osa::Decimal;
using osa::reports::FineAmount;
using osa::test::d;

class TstFineAmount : public QObject
{
    Q_OBJECT

private slots:
    void proportion_data();
    void proportion();
    void sumIsRoundedOnce();
};

// Each row streams its values in the order of these columns; the test fetches them by name.
void TstFineAmount::proportion_data()
{
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<Decimal>("part");
    QTest::addColumn<Decimal>("whole");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Decimal>("expected");

    QTest::newRow("a third") << d("10") << d("1") << d("3") << 2 << d("3.33");
    QTest::newRow("two thirds rounded up") << d("10") << d("2") << d("3") << 2 << d("6.67");
    // 0,0149999…: five decimals first would give 0,01500 and then 0,02.
    QTest::newRow("no second rounding") << d("0.04499") << d("1") << d("3") << 2 << d("0.01");
    QTest::newRow("half away from zero") << d("-0.025") << d("1") << d("1") << 2 << d("-0.03");
    // A whole of zero gives 0 instead of a division by zero.
    QTest::newRow("no whole") << d("10") << d("1") << d("0") << 2 << d("0");
    // A building of 50 million in a million parts: no overflow on the way.
    QTest::newRow("large figures") << d("50000000.12345") << d("999999.999") << d("1000000") << 5
                                   << d("50000000.07345");
}

void TstFineAmount::proportion()
{
    QFETCH(Decimal, value);
    QFETCH(Decimal, part);
    QFETCH(Decimal, whole);
    QFETCH(int, decimals);
    QFETCH(Decimal, expected);
    QCOMPARE(FineAmount::proportion(value, part, whole).rounded(decimals), expected);
}

void TstFineAmount::sumIsRoundedOnce()
{
    FineAmount sum;
    // Three thirds of 10 come back to 10,00. Rounding each to 3,33 first would give 9,99.
    for (int i = 0; i < 3; ++i)
        sum += FineAmount::proportion(d("10"), d("1"), d("3"));
    QCOMPARE(sum.rounded(2), d("10"));
    // 4 × 10,005 is 40,02; a price rounded to 10,01 beforehand would give 40,04.
    QCOMPARE(FineAmount::product(d("4"), d("10.005")).rounded(2), d("40.02"));
    // The product 0,000025 lies halfway at five decimals and goes up to 0,00003.
    QCOMPARE(FineAmount::product(d("0.00005"), d("0.5")).rounded(5), d("0.00003"));
}

QTEST_GUILESS_MAIN(TstFineAmount)
#include "tst_fineamount.moc"
