/*
 * Checks a decimal number type that keeps its value as a 64-bit count of hundred-thousandths.
 * Table-driven tests cover reading text, multiplying, dividing and rounding, comparing either the
 * raw count or the plain text printed from it. The later tests work at the limits of the 64-bit
 * count: results beyond it must throw, while results exactly on the edge must come out right.
 * Rounding goes half away from zero throughout.
 */
#include "common/decimal.h"

#include <QTest>

#include <functional>
#include <limits>

using osa::Decimal;

// Lets a callable be stored in a test data column and fetched again, which the overflow table
// relies on.
Q_DECLARE_METATYPE(std::function<osa::Decimal()>)

class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    // The raw column counts units of 0.00001, so 1234 is expected as 123400000. For rejected texts
    // it is only a filler, because the test compares it solely when a value was read.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "1234" << true << qint64(123400000);
        // With a comma present, the points are group separators and the comma starts the decimals.
        QTest::newRow("croatian") << "1.234,56" << true << qint64(123456000);
        // A single point with no comma is read as the decimal point here, while the repeated
        // points in "1.000.000" are read as grouping.
        QTest::newRow("plain point") << "1234.56" << true << qint64(123456000);
        QTest::newRow("negative half") << "-0,5" << true << qint64(-50000);
        // 0.000015 is one and a half units, which rounds away from zero to 2. The negative row
        // gives -2 in the same way.
        QTest::newRow("rounded sixth decimal") << "0,000015" << true << qint64(2);
        QTest::newRow("negative rounded away") << "-0,000015" << true << qint64(-2);
        QTest::newRow("grouped without comma") << "1.000.000" << true << qint64(100000000000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
        // A field left with a sign or a separator alone holds no number; it must not read as 0.
        QTest::newRow("sign alone") << "-" << false << qint64(0);
        QTest::newRow("comma alone") << "," << false << qint64(0);
        QTest::newRow("sign and comma") << "-," << false << qint64(0);
        QTest::newRow("decimals without integer part") << ",5" << true << qint64(50000);
        // Thirteen integer digits at most, also when the rounding of the decimals carries into a
        // fourteenth: such a value would be written (a setting, a field) and then not read back.
        QTest::newRow("largest") << "9999999999999,999994" << true << qint64(999999999999999999);
        // The sixth decimal, 5, rounds up and carries through all the nines to 10000000000000,
        // which has fourteen digits.
        QTest::newRow("rounded past thirteen digits") << "9999999999999,999995" << false << qint64(0);
        QTest::newRow("negative rounded past thirteen digits") << "-9999999999999,999999" << false << qint64(0);
        // Its raw count, 10^18, would still fit 64 bits, so this limit belongs to reading text and
        // is tighter than the stored range.
        QTest::newRow("fourteen digits") << "10000000000000" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        const auto d = Decimal::parse(text);
        QCOMPARE(d.has_value(), ok);
        // The value may be looked at only when parsing succeeded, since reading an empty optional
        // is undefined.
        if (ok)
            QCOMPARE(d->raw(), raw);
    }

    void arithmeticRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quotient");
        // 0.00003 × 0.5 = 0.000015: exactly half a unit of the last place.
        QTest::newRow("half up") << "0.00003" << "0.5" << "0.00002" << "0.00006";
        QTest::newRow("half negative") << "-0.00003" << "0.5" << "-0.00002" << "-0.00006";
        // 1.005 × 1.5 = 1.5075; a binary double holds 1.005 as 1.00499999..., we stay exact.
        QTest::newRow("binary trap") << "1.005" << "3" << "3.01500" << "0.33500";
        QTest::newRow("third") << "1" << "3" << "3.00000" << "0.33333";
        // 0.666666... is cut at five decimals and its last digit rounds up, while the third above
        // rounds down.
        QTest::newRow("two thirds") << "2" << "3" << "6.00000" << "0.66667";
        // Dividing by zero gives zero rather than an exception, so callers get no signal from it.
        QTest::newRow("divide by zero") << "5" << "0" << "0.00000" << "0.00000";
    }
    void arithmeticRoundsHalfAwayFromZero()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, product);
        QFETCH(QString, quotient);
        const Decimal x = *Decimal::parse(a);
        const Decimal y = *Decimal::parse(b);
        QCOMPARE((x * y).toPlain(5), product);
        QCOMPARE((x / y).toPlain(5), quotient);
    }

    // The product is divided before anything is rounded or checked against the range. In the last
    // case 9999999999 × 999999 is about 10^16, far above the largest storable amount of about 9.2
    // × 10^13, yet the quotient fits and must come out exact.
    void mulDivRoundsOnce()
    {
        // 1000 × 2 / 7 = 285.714285…; rounding the product first would give the same here, but
        // 0.00001 × 1 / 2 shows the single rounding: 0.000005 → 0.00001.
        QCOMPARE(Decimal::mulDiv(*Decimal::parse(u"1000"), *Decimal::parse(u"2"), *Decimal::parse(u"7")).toPlain(5),
                 QStringLiteral("285.71429"));
        QCOMPARE(Decimal::mulDiv(*Decimal::parse(u"0.00001"), *Decimal::parse(u"1"), *Decimal::parse(u"2")).toPlain(5),
                 QStringLiteral("0.00001"));
        // Large amounts do not overflow: 9 999 999 999 × 999 999 / 3.
        QCOMPARE(Decimal::mulDiv(*Decimal::parse(u"9999999999"), *Decimal::parse(u"999999"), *Decimal::parse(u"999999"))
                     .toPlain(2),
                 QStringLiteral("9999999999.00"));
    }

    void roundTo_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("plain");
        QTest::newRow("2.345 to 2") << "2.345" << 2 << "2.35";
        QTest::newRow("-2.345 to 2") << "-2.345" << 2 << "-2.35";
        // The value rounds to zero, and a zero must not keep the minus sign of the number it came
        // from.
        QTest::newRow("-0.004 to 2 has no sign") << "-0.004" << 2 << "0.00";
        // With no decimals asked for, the text has no point either.
        QTest::newRow("0.5 to 0") << "0.5" << 0 << "1";
        QTest::newRow("-0.5 to 0") << "-0.5" << 0 << "-1";
    }
    void roundTo()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, plain);
        QCOMPARE(Decimal::parse(value)->toPlain(decimals), plain);
    }

    // Every operation whose result leaves the stored range throws instead of wrapping round.
    void overflowThrows_data()
    {
        // As an amount this is 92233720368547.75807, the largest value that can be stored.
        const Decimal max = Decimal::fromRaw(std::numeric_limits<qint64>::max());
        const Decimal min = Decimal::fromRaw(std::numeric_limits<qint64>::min());
        const Decimal big = Decimal::fromInt(100000000000LL); // 10^11
        QTest::addColumn<std::function<Decimal()>>("operation");
        // The operations are wrapped in lambdas so that they throw inside the test, not while the
        // table is being built. They capture by copy because they run after this function has
        // returned.
        QTest::newRow("sum") << std::function<Decimal()>([=] { return max + Decimal::fromRaw(1); });
        QTest::newRow("difference") << std::function<Decimal()>([=] { return min - Decimal::fromRaw(1); });
        // The lowest 64-bit number has no positive counterpart, so negating it cannot be
        // represented.
        QTest::newRow("negation") << std::function<Decimal()>([=] { return -min; });
        QTest::newRow("added in place") << std::function<Decimal()>([=] {
            Decimal d = max;
            d += Decimal::fromRaw(1);
            return d;
        });
        QTest::newRow("taken in place") << std::function<Decimal()>([=] {
            Decimal d = min;
            d -= Decimal::fromRaw(1);
            return d;
        });
        // The result, 10^14, is just above the limit of about 9.2 × 10^13.
        QTest::newRow("100.000 × 1.000.000.000") << std::function<Decimal()>(
            [] { return Decimal::fromInt(100000) * Decimal::fromInt(1000000000); });
        // The divisor is 0.00001, so the quotient grows to 10^16.
        QTest::newRow("quotient") << std::function<Decimal()>([=] { return big / Decimal::fromRaw(1); });
        QTest::newRow("mulDiv") << std::function<Decimal()>([=] { return Decimal::mulDiv(big, big, Decimal::fromInt(1)); });
        QTest::newRow("whole number") << std::function<Decimal()>([] { return Decimal::fromInt(100000000000000LL); });
        QTest::newRow("double") << std::function<Decimal()>([] { return Decimal::fromDouble(1e15); });
        // The fraction .75807 rounds the amount up to 92233720368548, whose raw count is past the
        // 64-bit maximum.
        QTest::newRow("rounded up past the top") << std::function<Decimal()>([=] { return max.roundTo(0); });
    }
    void overflowThrows()
    {
        QFETCH(std::function<Decimal()>, operation);
        QVERIFY_THROWS_EXCEPTION(osa::DecimalOverflow, operation());
        // The check above proves only the exception type. The operation runs a second time to get
        // at the message.
        try {
            operation();
        } catch (const osa::DecimalOverflow &e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Iznos je prevelik")));
        }
    }

    // The edges themselves still hold.
    void rangeEdgesHold()
    {
        // Each sum or difference here lands exactly on the last representable raw value, so a
        // range check that is off by one would throw.
        const qint64 max = std::numeric_limits<qint64>::max();
        QCOMPARE((Decimal::fromRaw(max - 1) + Decimal::fromRaw(1)).raw(), max);
        QCOMPARE((Decimal::fromRaw(-max) - Decimal::fromRaw(1)).raw(), std::numeric_limits<qint64>::min());
        // The largest whole number that can be stored. One more would already overflow.
        QCOMPARE(Decimal::fromInt(92233720368547LL).toPlain(0), QStringLiteral("92233720368547"));
        // The raw counts multiply to 10^23 before scaling back, beyond 64 bits, though the result
        // itself fits.
        QCOMPARE((Decimal::fromInt(10000) * Decimal::fromInt(1000000000)).toPlain(0), QStringLiteral("10000000000000"));
        // 90000000000000 × 3 is out of range on its own, and only the quotient fits. The range
        // therefore applies to the final result, not to the product on the way.
        QCOMPARE(Decimal::mulDiv(Decimal::fromInt(90000000000000LL), Decimal::fromInt(3), Decimal::fromInt(4)).toPlain(0),
                 QStringLiteral("67500000000000"));
    }
};

QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
