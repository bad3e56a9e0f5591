#include "reports/fineamount.h"

#include <algorithm>

namespace osa::reports {

namespace {

constexpr __int128 power10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// num ÷ den rounded to the nearest integer, halves away from zero, in 128 bits (den != 0).
__int128 divideRounded(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const __int128 magnitude = negative ? -num : num;
    __int128 q = magnitude / den;
    if (2 * (magnitude % den) >= den)
        ++q;
    return negative ? -q : q;
}

// From the five decimals of a Decimal to the twelve of a FineAmount.
constexpr __int128 Widen = power10(FineAmount::Scale - Decimal::Scale);

} // namespace

FineAmount FineAmount::proportion(Decimal value, Decimal part, Decimal whole)
{
    if (whole.isZero())
        return {};
    // value.raw × part.raw is at scale 10^10; ÷ whole.raw brings it to 10^5, × Widen to 10^12.
    return FineAmount(divideRounded(__int128(value.raw()) * part.raw() * Widen, whole.raw()));
}

FineAmount FineAmount::product(Decimal a, Decimal b)
{
    return FineAmount(__int128(a.raw()) * b.raw() * power10(Scale - 2 * Decimal::Scale));
}

FineAmount FineAmount::of(Decimal value)
{
    return FineAmount(__int128(value.raw()) * Widen);
}

Decimal FineAmount::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, Decimal::Scale);
    const qint64 atDecimals = qint64(divideRounded(m_raw, power10(Scale - decimals)));
    return Decimal::fromRaw(atDecimals * qint64(power10(Decimal::Scale - decimals)));
}

} // namespace osa::reports
