#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace osa {

// n at `decimals` decimals with the decimal comma and the sign in front, optionally with "."
// between groups of three integer digits. A value that rounds to zero has no sign. Every integer
// digit is written, also beyond the twelve the reports are laid out for.
QString decimalText(Decimal n, int decimals, bool grouped = true);
// The most bytes writeDecimalText() and writeZarez3() write.
inline constexpr int DecimalTextMaxBytes = 32;
// decimalText() as its ASCII bytes into `dest`; returns the end of what was written.
char *writeDecimalText(Decimal n, int decimals, bool grouped, char *dest);

// Report number formats: decimal comma, "." between groups of three, sign in front.
QString zarez(Decimal n);  // two decimals
QString zarez3(Decimal n); // three decimals, ",000" dropped
QString zarez5(Decimal n); // five decimals
// zarez3() as its ASCII bytes into `dest`; returns the end of what was written.
char *writeZarez3(Decimal n, char *dest);

// A number as the user types it: the decimal mark is the comma and a dot only separates groups of
// three integer digits, so "1.500" and "1.500,25" are both over a thousand. Text with a dot anywhere
// else ("1.5", "1.5000", "1,5.0") has no value and `decimalDot` set: read the other way it would be
// a figure a thousand times off. Otherwise as Decimal::parse.
struct TypedNumber
{
    std::optional<Decimal> value;
    bool decimalDot = false;
};
TypedNumber parseTypedNumber(QStringView text);

// The eight-character stamp of document codes: trimmed, eight zeros in front, last eight characters.
QString matibroj(const QString &text);

// A name cleaned for use in a file name ("Osnovna škola Đ. Š-ić" → "OSNOVNASKOLADJSIC").
QString folde(const QString &text);

// Dates as the program shows them: dd/MM/yyyy, an empty date as empty text.
QString dateText(const QDate &date);
// Reads d/m/yyyy or d/m/yy (60–99 → 19xx, 00–59 → 20xx), also with "." separators; invalid → null.
QDate parseDate(const QString &text);

} // namespace osa
