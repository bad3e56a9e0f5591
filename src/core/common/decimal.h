#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace osa {

// Thrown by every Decimal operation whose result leaves the stored range (a raw value outside
// 64 bits): a figure that cannot be held exactly must never be shown or written as another one.
// The action fails and its transaction rolls back; what() is the user's message.
class DecimalOverflow : public std::overflow_error
{
public:
    DecimalOverflow();
    // "Iznos je prevelik …": the text of what(), also given by the SQL functions.
    static QString message();
};

// a + b, a − b and a × b of raw values, throwing DecimalOverflow instead of wrapping.
qint64 checkedAdd(qint64 a, qint64 b);
qint64 checkedSub(qint64 a, qint64 b);
qint64 checkedMul(qint64 a, qint64 b);

// An exact decimal number with five decimals, held as a scaled 64-bit integer (raw = value × 100 000).
// Products and quotients go through 128-bit intermediates and are rounded once, half away from zero.
// Amounts use all five decimals; quantities and rates are rounded to three at input (roundTo(3)).
class Decimal
{
public:
    static constexpr int Scale = 5;
    static constexpr qint64 One = 100000;

    constexpr Decimal() = default;

    static constexpr Decimal fromRaw(qint64 raw) { Decimal d; d.m_raw = raw; return d; }
    static Decimal fromInt(qint64 whole) { return fromRaw(checkedMul(whole, One)); }
    // Nearest Decimal to a double (halves away from zero); for generated data and display only.
    static Decimal fromDouble(double value);

    // Reads "1234", "-0,5", "1.234,56" (Croatian), "1234.56" (plain). With a comma, dots group
    // thousands; a single dot without a comma is a decimal point; several dots group thousands.
    // More than five decimals are rounded. Empty or malformed text gives no value.
    static std::optional<Decimal> parse(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    // Every arithmetic operation throws DecimalOverflow when its result leaves the stored range.
    Decimal operator-() const { return fromRaw(checkedSub(0, m_raw)); }
    Decimal operator+(Decimal o) const { return fromRaw(checkedAdd(m_raw, o.m_raw)); }
    Decimal operator-(Decimal o) const { return fromRaw(checkedSub(m_raw, o.m_raw)); }
    Decimal &operator+=(Decimal o) { m_raw = checkedAdd(m_raw, o.m_raw); return *this; }
    Decimal &operator-=(Decimal o) { m_raw = checkedSub(m_raw, o.m_raw); return *this; }

    // Product rounded to five decimals.
    Decimal operator*(Decimal o) const;
    // Quotient rounded to five decimals; a zero divisor gives zero.
    Decimal operator/(Decimal o) const;
    // a × b / c with a single rounding to five decimals; a zero c gives zero.
    static Decimal mulDiv(Decimal a, Decimal b, Decimal c);

    // Rounded to 0..5 decimals, halves away from zero.
    Decimal roundTo(int decimals) const;

    constexpr auto operator<=>(const Decimal &) const = default;

    // Plain text without grouping, decimal point ".", exactly `decimals` decimals (0..5), rounded.
    QString toPlain(int decimals = Scale) const;
    double toDouble() const { return double(m_raw) / double(One); }

private:
    qint64 m_raw = 0;
};

// Rounds num / den to the nearest integer, halves away from zero (den != 0); DecimalOverflow when
// the result does not fit in 64 bits.
qint64 roundedDivide(__int128 num, __int128 den);

} // namespace osa

Q_DECLARE_METATYPE(osa::Decimal)
