#pragma once

#include <QString>

namespace osa::demo {

// The check digit of an OIB (ISO 7064, MOD 11,10) over its first ten digits; -1 when `first10`
// is not exactly ten digits.
int oibCheckDigit(const QString &first10);

// Whether `oib` is eleven digits whose last one is the check digit of the first ten.
bool isValidOib(const QString &oib);

} // namespace osa::demo
