/*
 * Pins down the texts made from numbers, identifiers and dates, and the reading of dates typed by
 * a user. Most tests pair a data function, which fills a table of inputs and expected results,
 * with a test function that Qt Test runs once per row. Numbers enter as Decimal, parsed from text
 * by dec() or built from the raw stored integer where the ends of the range matter. An invalid
 * QDate stands for a date that cannot be read.
 */
#include "common/formats.h"

#include <QTest>
#include <limits>

using osa::Decimal;

namespace {
// Takes the value of the parse result without checking it, so pass only text that Decimal can
// read, with a point before the decimals.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}
} // namespace

class TstFormats : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: the slot ending in _data runs before the slot it is named
    // after. Renaming one without the other leaves the test without its rows.
    void numberFormats_data();
    void numberFormats();
    void numberFormatsBeyondLimits();
    void matibroj_data();
    void matibroj();
    void folde_data();
    void folde();
    void dateText();
    void parseDate_data();
    void parseDate();
};

void TstFormats::numberFormats_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // `decimals` selects the function under test in numberFormats(): 2 for zarez, 3 for zarez3,
    // and any other number for zarez5.
    auto row = [](const char *name, int decimals, const char *value, const QString &expected) {
        QTest::newRow(name) << decimals << QString::fromLatin1(value) << expected;
    };
    row("zarez zero", 2, "0", QStringLiteral("0,00"));
    row("zarez thousands", 2, "1234.5", QStringLiteral("1.234,50"));
    row("zarez negative millions", 2, "-1234567.891", QStringLiteral("-1.234.567,89"));
    row("zarez minus one half", 2, "-0.5", QStringLiteral("-0,50"));
    row("zarez twelve integer digits", 2, "123456789012.34", QStringLiteral("123.456.789.012,34"));
    row("zarez twelve digits negative", 2, "-123456789012.34", QStringLiteral("-123.456.789.012,34"));
    // Needs exact decimal arithmetic: as a binary double 1.005 lies slightly below the half and
    // would give 1,00. The next row shows that a half goes away from zero, -2.675 to -2,68.
    row("zarez exact half up", 2, "1.005", QStringLiteral("1,01"));
    row("zarez exact half negative", 2, "-2.675", QStringLiteral("-2,68"));
    row("zarez below half", 2, "0.00499", QStringLiteral("0,00"));
    // The sign is decided after rounding: -0.004 becomes zero and must not read -0,00.
    row("zarez rounds to zero has no sign", 2, "-0.004", QStringLiteral("0,00"));
    // Rounding carries into a fourth integer digit, so the dots have to be placed after rounding.
    row("zarez three digits no dot", 2, "999.999", QStringLiteral("1.000,00"));
    // zarez3 writes a whole number without decimals, unlike zarez, but a fraction gets all three:
    // 2.25 gives 2,250.
    row("zarez3 million", 3, "1000000", QStringLiteral("1.000.000"));
    row("zarez3 zero", 3, "0", QStringLiteral("0"));
    row("zarez3 keeps trailing zeros", 3, "2.25", QStringLiteral("2,250"));
    row("zarez3 one and a half", 3, "1.5", QStringLiteral("1,500"));
    row("zarez3 thousands", 3, "1234", QStringLiteral("1.234"));
    row("zarez3 negative whole", 3, "-123", QStringLiteral("-123"));
    row("zarez3 negative thousand", 3, "-1000", QStringLiteral("-1.000"));
    row("zarez3 half rounds away", 3, "0.0005", QStringLiteral("0,001"));
    // The value rounds to zero and is then written like a whole number: 0, neither 0,000 nor -0.
    row("zarez3 rounds to zero has no sign", 3, "-0.0004", QStringLiteral("0"));
    row("zarez3 eleven digits", 3, "12345678901.125", QStringLiteral("12.345.678.901,125"));
    row("zarez5 tenth", 5, "0.1", QStringLiteral("0,10000"));
    row("zarez5 smallest negative", 5, "-0.00001", QStringLiteral("-0,00001"));
    row("zarez5 twelve digits", 5, "123456789012.12345", QStringLiteral("123.456.789.012,12345"));
}

void TstFormats::numberFormats()
{
    QFETCH(int, decimals);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const Decimal n = dec(value.toLatin1().constData());
    const QString got = decimals == 2 ? osa::zarez(n) : decimals == 3 ? osa::zarez3(n) : osa::zarez5(n);
    QCOMPARE(got, expected);
}

void TstFormats::numberFormatsBeyondLimits()
{
    // Far past the twelve integer digits of the report layouts: every digit is still written and grouped.
    const Decimal big = Decimal::fromRaw(Q_INT64_C(-1234567890123450000));
    // The raw integer counts hundred-thousandths: -1234567890123450000 divided by 100000 is
    // -12345678901234.5.
    QCOMPARE(osa::zarez(big), QStringLiteral("-12.345.678.901.234,50"));
    QCOMPARE(osa::zarez3(big), QStringLiteral("-12.345.678.901.234,500"));
    QCOMPARE(osa::zarez5(big), QStringLiteral("-12.345.678.901.234,50000"));

    // At the very ends of the stored range a value rounded for its text passes the range: the text
    // is still the value rounded, never an error that stops what only shows it.
    const Decimal largest = Decimal::fromRaw(std::numeric_limits<qint64>::max());
    const Decimal smallest = Decimal::fromRaw(std::numeric_limits<qint64>::min());
    // The largest value is 92233720368547.75807. Rounded to one decimal it is 92233720368547.8,
    // raw 9223372036854780000, which no longer fits a qint64, so the rounded value cannot be held
    // as a Decimal. With false as the last argument no grouping dots are written.
    QCOMPARE(osa::decimalText(largest, 1, false), QStringLiteral("92233720368547,8"));
    QCOMPARE(osa::decimalText(largest, 0, false), QStringLiteral("92233720368548"));
    QCOMPARE(osa::zarez3(largest), QStringLiteral("92.233.720.368.547,758"));
    QCOMPARE(osa::zarez5(largest), QStringLiteral("92.233.720.368.547,75807"));
    QCOMPARE(osa::zarez(smallest), QStringLiteral("-92.233.720.368.547,76"));
    QCOMPARE(osa::decimalText(smallest, 0, false), QStringLiteral("-92233720368548"));
}

void TstFormats::matibroj_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("00012345");
    // With its blanks this text is exactly eight characters long, so trimming must come before the
    // length is measured, or no zeros would be added.
    QTest::newRow("blanks trimmed") << QStringLiteral("  12AB  ") << QStringLiteral("000012AB");
    // Of the ten characters the first two, _ and 1, are dropped; the cut is made on the left,
    // where short texts are padded.
    QTest::newRow("longer keeps last eight") << QStringLiteral("_123456789") << QStringLiteral("23456789");
    QTest::newRow("exactly eight") << QStringLiteral("ABCDEFGH") << QStringLiteral("ABCDEFGH");
    QTest::newRow("empty") << QString() << QStringLiteral("00000000");
}

void TstFormats::matibroj()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(osa::matibroj(text), expected);
}

void TstFormats::folde_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Blanks, dots and hyphens vanish and Đ becomes the two letters DJ, so the result can be
    // longer than the text.
    QTest::newRow("school name") << QStringLiteral("Osnovna škola Đ. Š-ić") << QStringLiteral("OSNOVNASKOLADJSIC");
    QTest::newRow("all Croatian letters") << QStringLiteral("čćžšđ ČĆŽŠĐ") << QStringLiteral("CCZSDJCCZSDJ");
    QTest::newRow("punctuation removed")
        << QStringLiteral("\"A\"'b',c.d/e*f:g«h»i-j") << QStringLiteral("ABCDEFGHIJ");
    QTest::newRow("backslash to underscore") << QStringLiteral("ured\\ravnatelj") << QStringLiteral("URED_RAVNATELJ");
    QTest::newRow("no path parts survive") << QStringLiteral("../../etc") << QStringLiteral("ETC");
}

void TstFormats::folde()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(osa::folde(text), expected);
}

void TstFormats::dateText()
{
    QCOMPARE(osa::dateText(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    QCOMPARE(osa::dateText(QDate(1999, 12, 31)), QStringLiteral("31/12/1999"));
    // The year is padded to four digits, just as day and month are padded to two.
    QCOMPARE(osa::dateText(QDate(987, 10, 20)), QStringLiteral("20/10/0987"));
    QCOMPARE(osa::dateText(QDate()), QString());
}

void TstFormats::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("full") << QStringLiteral("31/12/2026") << QDate(2026, 12, 31);
    QTest::newRow("short parts") << QStringLiteral("1/2/2026") << QDate(2026, 2, 1);
    QTest::newRow("dots") << QStringLiteral("1.2.2026") << QDate(2026, 2, 1);
    QTest::newRow("dots, final dot") << QStringLiteral("1.2.2026.") << QDate(2026, 2, 1);
    // Two-digit years split between 59 and 60: 59 is read as 2059, 60 as 1960.
    QTest::newRow("two-digit 59") << QStringLiteral("1/1/59") << QDate(2059, 1, 1);
    QTest::newRow("two-digit 60") << QStringLiteral("1/1/60") << QDate(1960, 1, 1);
    // The century has to be settled before the day is checked: 2000 has a 29 February, 1900 does
    // not.
    QTest::newRow("two-digit 00") << QStringLiteral("29/2/00") << QDate(2000, 2, 29);
    QTest::newRow("two-digit 99") << QStringLiteral("31/12/99") << QDate(1999, 12, 31);
    // An impossible day is rejected, not moved to the end of the month or into the next one.
    QTest::newRow("no such day") << QStringLiteral("31/2/2026") << QDate();
    QTest::newRow("month 13") << QStringLiteral("1/13/2026") << QDate();
    QTest::newRow("mixed separators") << QStringLiteral("1/2.2026") << QDate();
    QTest::newRow("three-digit year") << QStringLiteral("1/2/202") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // This is what an untouched input mask holds: separators with only blanks between them, read
    // as no date.
    QTest::newRow("empty mask") << QStringLiteral("  /  /    ") << QDate();
    QTest::newRow("text") << QStringLiteral("danas") << QDate();
}

void TstFormats::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(osa::parseDate(text), expected);
}

// No application object is created here, so a test added to this class cannot use anything that
// needs one, such as an event loop.
QTEST_APPLESS_MAIN(TstFormats)
#include "tst_formats.moc"
