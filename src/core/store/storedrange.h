#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

namespace osa::store {

class Store;

// A group's yearly rate in percent takes at most 999,999 (the field's entry mask "999.999"). A
// stored rate beyond that (written by another program, or damaged) is no rate: the computations
// that need it skip its group and say so, and the group screen lets the user correct it.
constexpr Decimal MaxGroupRate = Decimal::fromRaw(99'999'900);
constexpr bool groupRateInRange(Decimal rate)
{
    return rate <= MaxGroupRate && rate >= Decimal::fromRaw(-MaxGroupRate.raw());
}

// "U tablici gra, zapis 3, polje stopagra (grupa 01) vrijednost je izvan raspona …": one line per
// group not deleted whose stored rate is out of range, in record order. Read from the table
// whatever filter a screen left; empty when every rate is in range.
QStringList outOfRangeGroupRates(Store &store);

// What a computation says when it skips the group `sgra` for its out-of-range rate.
QString groupRateSkippedText(const QString &sgra);

} // namespace osa::store
