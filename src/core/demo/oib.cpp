/*
 * Computes and verifies OIB check digits by carrying one running remainder through the first ten
 * digits.
 */
#include "demo/oib.h"

namespace osa::demo {

namespace {
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

int oibCheckDigit(const QString &first10)
{
    if (first10.size() != 10 || !allDigits(first10))
        return -1;
    int a = 10;
    for (const QChar c : first10) {
        a = (a + (c.unicode() - u'0')) % 10;
        if (a == 0)
            a = 10;
        a = (a * 2) % 11;
    }
    // Doubling 1 to 10 modulo 11 never gives 0, so the difference is 1 to 10, and 10 becomes digit
    // 0.
    const int check = 11 - a;
    return check == 10 ? 0 : check;
}

bool isValidOib(const QString &oib)
{
    if (oib.size() != 11 || !allDigits(oib))
        return false;
    return oibCheckDigit(oib.left(10)) == oib.at(10).unicode() - u'0';
}

} // namespace osa::demo
