/*
 * Checks a finished reading of count codes or inventory numbers against the number of lines in its
 * input, stopping the run at the first broken promise. Both typed checks first pass the reading
 * through a shared check of line numbers and refusal, then look at the fields of each record.
 */
#pragma once

// What every count reading promises, whatever it read.
#include "fuzzcheck.h"

#include "common/decimal.h"
#include "counts/countreaders.h"

#include <QSet>

namespace osa::fuzz {

// Works on whichever reading has `unreadable`, `records` and `refusal`; lines count from 1.
template<typename Reading>
QSet<int> checkLines(const Reading &r, int lines)
{
    for (int i = 0; i < r.unreadable.size(); ++i) {
        OSA_FUZZ_CHECK(r.unreadable[i] >= 1 && r.unreadable[i] <= lines);
        // Strictly rising, so 2, 5 passes while 2, 2 and 5, 2 stop the run.
        OSA_FUZZ_CHECK(i == 0 || r.unreadable[i - 1] < r.unreadable[i]);
    }
    const QSet<int> bad(r.unreadable.cbegin(), r.unreadable.cend());
    int previous = 0;
    for (const auto &record : r.records) {
        OSA_FUZZ_CHECK(record.line >= 1 && record.line <= lines && !bad.contains(record.line));
        OSA_FUZZ_CHECK(record.line > previous);
        previous = record.line;
    }
    // A refused input must come back with no records and no unreadable lines.
    OSA_FUZZ_CHECK(r.refusal.isEmpty() || (r.records.empty() && r.unreadable.isEmpty()));
    return bad;
}

inline void checkCodes(const counts::CodeReading &r, int lines)
{
    checkLines(r, lines);
    for (const counts::CodeRecord &record : r.records) {
        OSA_FUZZ_CHECK(!record.code.isEmpty() && record.code.size() <= 20);
        OSA_FUZZ_CHECK(record.code == record.code.toUpper());
        for (const QChar end : {record.code.front(), record.code.back()})
            OSA_FUZZ_CHECK(end != QLatin1Char(' ') && end != QLatin1Char('\t'));
        OSA_FUZZ_CHECK(record.quantity > Decimal() && record.quantity <= Decimal::fromRaw(99999999900));
        // Rounding to three decimals must change nothing: 1.25 passes, 1.2345 does not.
        OSA_FUZZ_CHECK(record.quantity.roundTo(3) == record.quantity);
    }
}

inline void checkNumbers(const counts::NumberReading &r, int lines)
{
    checkLines(r, lines);
    for (const counts::NumberRecord &record : r.records)
        OSA_FUZZ_CHECK(!record.broj.isEmpty() && record.broj.size() <= 30);
}

} // namespace osa::fuzz
