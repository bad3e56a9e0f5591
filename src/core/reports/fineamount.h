#pragma once

#include "common/decimal.h"

namespace osa::reports {

// An amount carried at twelve decimals: a row value of a report that is a product or a quotient
// of stored figures, summed unrounded and rounded once where it is shown. Rounding a five-decimal
// value again to two decimals could round twice; rounded() always starts from the twelve.
class FineAmount
{
public:
    static constexpr int Scale = 12;

    constexpr FineAmount() = default;

    // value × part ÷ whole; zero when whole is zero.
    static FineAmount proportion(Decimal value, Decimal part, Decimal whole);
    // a × b exactly (ten decimals fit in twelve).
    static FineAmount product(Decimal a, Decimal b);
    static FineAmount of(Decimal value);

    FineAmount &operator+=(FineAmount o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    FineAmount operator+(FineAmount o) const { return FineAmount(m_raw + o.m_raw); }
    FineAmount operator-(FineAmount o) const { return FineAmount(m_raw - o.m_raw); }
    bool operator==(const FineAmount &) const = default;

    // Rounded to 0..5 decimals, halves away from zero.
    Decimal rounded(int decimals) const;

private:
    explicit constexpr FineAmount(__int128 raw) : m_raw(raw) {}
    __int128 m_raw = 0; // value × 10^12
};

} // namespace osa::reports
