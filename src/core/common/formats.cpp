/*
 * Converts amounts, names and dates to the text of reports, and typed numbers and dates back to
 * values. The amount texts all come from writeDecimalText(): decimalText() wraps its bytes in a
 * QString for zarez() and zarez5(), while writeZarez3() trims them and zarez3() wraps the result.
 * In the other direction, parseTypedNumber() settles what the dots mean before Decimal::parse()
 * sees the text. The functions share no state.
 */
#include "common/formats.h"

#include <algorithm>
#include <cstring>

#include <QRegularExpression>

namespace osa {

char *writeDecimalText(Decimal n, int decimals, bool grouped, char *dest)
{
    // Built from the rounded digits in one buffer: every amount of every page comes through here.
    // The rounding is done on 128 bits, halves away from zero: a stored value near the end of the
    // range still has its text (a figure that cannot be shown stops nothing that only shows it).
    decimals = std::clamp(decimals, 0, Decimal::Scale);
    const bool negative = n.isNegative();
    // The raw value of one step in the last decimal shown: 1000 for two decimals, 1 for all five.
    unsigned __int128 unit = 1;
    for (int i = decimals; i < Decimal::Scale; ++i)
        unit *= 10;
    // Widened before the negation, as the smallest 64-bit value has no positive counterpart in
    // qint64.
    const unsigned __int128 exact = negative ? -static_cast<unsigned __int128>(static_cast<__int128>(n.raw()))
                                             : static_cast<unsigned __int128>(n.raw());
    // Half a unit added before the truncating division rounds halves up in magnitude: raw 123500
    // at two decimals becomes 124000, written as 1,24.
    const unsigned __int128 magnitude = (exact + unit / 2) / unit * unit;
    quint64 whole = quint64(magnitude / quint64(Decimal::One));
    quint64 frac = quint64(magnitude % quint64(Decimal::One));
    for (int i = decimals; i < Decimal::Scale; ++i)
        frac /= 10; // the digits beyond `decimals` are zero after rounding
    // Filled from its end backwards, because the digits come out lowest first. The longest text
    // has a sign, 14 integer digits, four dots, the comma and five decimals: 25 bytes.
    char buffer[DecimalTextMaxBytes];
    int at = int(sizeof buffer);
    for (int i = 0; i < decimals; ++i) {
        buffer[--at] = char('0' + frac % 10);
        frac /= 10;
    }
    if (decimals > 0)
        buffer[--at] = ',';
    int digits = 0;
    // Runs at least once, so a value below one still has a 0 in front of the comma.
    do {
        if (grouped && digits > 0 && digits % 3 == 0)
            buffer[--at] = '.';
        buffer[--at] = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (negative && magnitude != 0)
        buffer[--at] = '-';
    const int size = int(sizeof buffer) - at;
    // No terminating zero is written; a caller takes the length from the returned end.
    std::memcpy(dest, buffer + at, size_t(size));
    return dest + size;
}

QString decimalText(Decimal n, int decimals, bool grouped)
{
    char buffer[DecimalTextMaxBytes];
    return QString::fromLatin1(buffer, writeDecimalText(n, decimals, grouped, buffer) - buffer);
}

QString zarez(Decimal n)
{
    return decimalText(n, 2);
}

char *writeZarez3(Decimal n, char *dest)
{
    // The comma is part of the comparison, so only zero decimals are cut: 1.500,000 becomes 1.500,
    // and 2,500 stays whole.
    char *end = writeDecimalText(n, 3, true, dest);
    if (end - dest >= 4 && std::memcmp(end - 4, ",000", 4) == 0)
        end -= 4;
    return end;
}

QString zarez3(Decimal n)
{
    char buffer[DecimalTextMaxBytes];
    return QString::fromLatin1(buffer, writeZarez3(n, buffer) - buffer);
}

QString zarez5(Decimal n)
{
    return decimalText(n, 5);
}

TypedNumber parseTypedNumber(QStringView text)
{
    QString s = text.trimmed().toString();
    s.remove(QLatin1Char(' '));
    // Split at the first comma; a second one stays in the fraction and is left to
    // Decimal::parse().
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? s : s.left(comma);
    const QString fraction = comma < 0 ? QString() : s.mid(comma + 1);
    if (fraction.contains(QLatin1Char('.')))
        return {std::nullopt, true};
    if (whole.contains(QLatin1Char('.'))) {
        static const QRegularExpression groups(QStringLiteral("^[-+]?[0-9]{1,3}(\\.[0-9]{3})+$"));
        if (!groups.match(whole).hasMatch())
            return {std::nullopt, true};
        // Decimal::parse() takes a single dot without a comma for a decimal point, so "1.500" must
        // reach it as "1500".
        whole.remove(QLatin1Char('.'));
    }
    // The flag stays false even when parse() finds no value, which tells a misplaced dot from
    // other malformed text.
    return {Decimal::parse(comma < 0 ? whole : whole + QLatin1Char(',') + fraction), false};
}

// "123" gives "00000123", "123456789" loses its first character, and empty text gives eight zeros.
QString matibroj(const QString &text)
{
    return (QStringLiteral("00000000") + text.trimmed()).right(8);
}

// Characters outside the switch pass through unchanged, and text made only of dropped characters
// gives an empty string.
QString folde(const QString &text)
{
    QString s = text.toUpper().trimmed();
    s.remove(QLatin1Char(' '));
    QString out;
    out.reserve(s.size() + 4);
    for (const QChar c : std::as_const(s)) {
        switch (c.unicode()) {
        case 0x0160: // Š
        case 0x0161: // š
            out += QLatin1Char('S');
            break;
        case 0x0110: // Đ
        case 0x0111: // đ
            out += QLatin1String("DJ");
            break;
        case 0x010C: // Č
        case 0x010D: // č
        case 0x0106: // Ć
        case 0x0107: // ć
            out += QLatin1Char('C');
            break;
        case 0x017D: // Ž
        case 0x017E: // ž
            out += QLatin1Char('Z');
            break;
        case '"':
        case '\'':
        case ',':
        case '.':
        case '/':
        case '*':
        case ':':
        case 0x00AB: // «
        case 0x00BB: // »
        case '-':
            break;
        case '\\':
            out += QLatin1Char('_');
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int y = 0;
    int m = 0;
    int d = 0;
    date.getDate(&y, &m, &d);
    // The fixed layout below has room for exactly four year digits.
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // Written digit by digit: reports print a date on every row, and the format parser is slow.
    const char16_t text[10] = {char16_t(u'0' + d / 10),         char16_t(u'0' + d % 10),        u'/',
                               char16_t(u'0' + m / 10),         char16_t(u'0' + m % 10),        u'/',
                               char16_t(u'0' + y / 1000),       char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),    char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QDate parseDate(const QString &text)
{
    // The back-reference demands the same separator twice, so "1/2.2026" is refused, as is a
    // three-digit year.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})([/.])(\\d{1,2})\\2(\\d{4}|\\d{2})\\.?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    // A trailing dot belongs only to the dotted form ("1.2.2026.").
    if (m.captured(2) == QLatin1String("/") && text.trimmed().endsWith(QLatin1Char('.')))
        return QDate();
    int year = m.captured(4).toInt();
    // Decided by the number of digits typed, not by the value: "26" becomes 2026, but "0026" stays
    // the year 26.
    if (m.captured(4).size() == 2)
        year += year >= 60 ? 1900 : 2000;
    // The form admits days and months that do not exist; 31/2/2026 is caught here.
    const QDate date(year, m.captured(3).toInt(), m.captured(1).toInt());
    return date.isValid() ? date : QDate();
}

} // namespace osa
