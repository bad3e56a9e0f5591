/*
 * Keeps amounts exact by calculating on integers scaled by 100 000 and converting them from and to
 * text. Products, quotients, rounding and parsing end in roundedDivide(), which settles halves and
 * refuses a result beyond 64 bits; sums and differences go through the checked helpers. toPlain()
 * rounds with roundTo() first and then only splits digits.
 */
#include "common/decimal.h"

#include <cmath>
#include <limits>

namespace osa {

DecimalOverflow::DecimalOverflow() : std::overflow_error(message().toStdString()) {}

QString DecimalOverflow::message()
{
    return QStringLiteral("Iznos je prevelik: najveći iznos koji se može zapisati je 92.233.720.368.547,75807.");
}

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 r = 0;
    // The builtin reports overflow in its return value; a plain signed a + b would be undefined
    // behaviour there.
    if (__builtin_add_overflow(a, b, &r))
        throw DecimalOverflow();
    return r;
}

qint64 checkedSub(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        throw DecimalOverflow();
    return r;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw DecimalOverflow();
    return r;
}

// Divides magnitudes and puts the sign back last, because integer division truncates towards zero.
// For 7 / 2 the quotient is 3 with remainder 1, and 2 · 1 ≥ 2 lifts it to 4; -7 / 2 gives -4.
qint64 roundedDivide(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    __int128 magnitude = negative ? -num : num;
    __int128 q = magnitude / den;
    const __int128 r = magnitude % den;
    if (2 * r >= den)
        ++q;
    const __int128 result = negative ? -q : q;
    // Tested after the rounding, which may itself push the result past the limit.
    if (result > std::numeric_limits<qint64>::max() || result < std::numeric_limits<qint64>::min())
        throw DecimalOverflow();
    return qint64(result);
}

Decimal Decimal::fromDouble(double value)
{
    // The range test is a negated "inside", so NaN, which fails every comparison, throws too.
    const double scaled = std::round(value * double(One));
    // 2^63 is exactly representable; every double below it in magnitude fits in 64 bits.
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw DecimalOverflow();
    return fromRaw(qint64(scaled));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    QString s = text.trimmed().toString();
    s.remove(QLatin1Char(' '));
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    const int commas = int(s.count(QLatin1Char(',')));
    const int dots = int(s.count(QLatin1Char('.')));
    if (commas > 1)
        return std::nullopt;
    QString intPart;
    QString fracPart;
    // Only the integer part loses its dots: "1.234,56" splits into 1234 and 56, while "1,234.5"
    // keeps a dot in its fraction and fails the digit check.
    if (commas == 1) {
        const int at = int(s.indexOf(QLatin1Char(',')));
        intPart = s.left(at);
        fracPart = s.mid(at + 1);
        intPart.remove(QLatin1Char('.'));
    } else if (dots == 1) {
        const int at = int(s.indexOf(QLatin1Char('.')));
        intPart = s.left(at);
        fracPart = s.mid(at + 1);
    } else {
        intPart = s;
        intPart.remove(QLatin1Char('.'));
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt; // a sign or separators without a digit
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // isDigit() accepts digits of other scripts, whose code minus '0' is not their value, hence
    // the ASCII limit.
    for (QChar c : intPart)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    for (QChar c : fracPart)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    if (intPart.size() > 13)
        return std::nullopt;
    __int128 raw = 0;
    for (QChar c : intPart)
        raw = raw * 10 + (c.unicode() - '0');
    // Scale the fraction to ten digits, then round once to five decimals.
    __int128 frac = 0;
    int digits = 0;
    for (QChar c : fracPart) {
        // Digits after the tenth cannot change the result: rounding to five decimals depends on
        // the sixth alone.
        if (digits == 10)
            break;
        frac = frac * 10 + (c.unicode() - '0');
        ++digits;
    }
    for (; digits < 10; ++digits)
        frac *= 10;
    __int128 total = raw * 10000000000LL + frac;
    if (negative)
        total = -total;
    // The rounding may carry into a fourteenth integer digit ("9999999999999,999999"): such a
    // number is refused like any other of fourteen digits, so that every value read reads again
    // from the text it is written as.
    const qint64 rounded = roundedDivide(total, 100000);
    constexpr qint64 Largest = 9999999999999 * One + (One - 1);
    if (rounded > Largest || rounded < -Largest)
        return std::nullopt;
    return fromRaw(rounded);
}

Decimal Decimal::operator*(Decimal o) const
{
    return fromRaw(roundedDivide(__int128(m_raw) * o.m_raw, One));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.m_raw == 0)
        return {};
    // Scaling the dividend first keeps five decimals: 2 / 3 is 200 000 · 100 000 / 300 000,
    // rounded to 66 667.
    return fromRaw(roundedDivide(__int128(m_raw) * One, o.m_raw));
}

// One rounding matters for small values: raw 1 · 50 000 / 50 000 stays 1, while multiplying and
// dividing separately would round 0.5 up to 1 and end at 2.
Decimal Decimal::mulDiv(Decimal a, Decimal b, Decimal c)
{
    if (c.m_raw == 0)
        return {};
    // (a·b/One) / (c/One) = a·b / c, all raw.
    return fromRaw(roundedDivide(__int128(a.m_raw) * b.m_raw, c.m_raw));
}

Decimal Decimal::roundTo(int decimals) const
{
    if (decimals >= Scale)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // For three decimals the unit is 100: raw 12 350 becomes 124 units, then 12 400. Near the
    // limit that last product can overflow, so it is checked.
    qint64 unit = 1;
    for (int i = decimals; i < Scale; ++i)
        unit *= 10;
    return fromRaw(checkedMul(roundedDivide(m_raw, unit), unit));
}

QString Decimal::toPlain(int decimals) const
{
    if (decimals > Scale)
        decimals = Scale;
    if (decimals < 0)
        decimals = 0;
    const qint64 r = roundTo(decimals).m_raw;
    const bool negative = r < 0;
    // Negating the smallest 64-bit value would overflow, so one is added before the negation and
    // again after it: -5 gives 4 + 1.
    const quint64 magnitude = negative ? quint64(-(r + 1)) + 1 : quint64(r);
    const quint64 whole = magnitude / quint64(One);
    const quint64 frac = magnitude % quint64(One);
    QString out = QString::number(whole);
    if (decimals > 0) {
        // The fraction's leading digits, zeros included (written directly: reports format every cell).
        char16_t digits[Scale];
        quint64 rest = frac;
        for (int i = Scale - 1; i >= 0; --i) {
            digits[i] = char16_t(u'0' + rest % 10);
            rest /= 10;
        }
        out += QLatin1Char('.');
        out.append(reinterpret_cast<const QChar *>(digits), decimals);
    }
    if (negative && (whole != 0 || frac != 0))
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace osa
