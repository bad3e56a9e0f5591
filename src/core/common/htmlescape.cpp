#include "common/htmlescape.h"

#include <array>

#include <QStringDecoder>

namespace osa {

namespace {

// Unicode → byte for the upper half of windows-1250, taken from the code page's own decoder, so
// there is no hand-copied table and no "best fit" substitution: only characters that come back
// unchanged from a byte are encodable. Indexed by UTF-16 unit (every such character is in the BMP);
// 0 marks a unit the code page cannot hold, as no byte of the upper half is 0.
const std::array<char, 0x10000> &upperHalf()
{
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> t{};
        QStringDecoder decoder("windows-1250");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (!decoder.hasError() && decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter
                && decoded.at(0).unicode() >= 0x80)
                t[decoded.at(0).unicode()] = byte;
            decoder.resetState();
        }
        return t;
    }();
    return table;
}

// A character HTML does not allow in a page: a control other than tab, line feed, form feed and
// carriage return (NUL included), a noncharacter, or half of a surrogate pair.
bool notAllowed(char32_t u)
{
    if (u < 0x20)
        return u != 0x09 && u != 0x0A && u != 0x0C && u != 0x0D;
    if (u >= 0x7F && u <= 0x9F)
        return true;
    if (u >= 0xFDD0 && u <= 0xFDEF)
        return true;
    return (u & 0xFFFE) == 0xFFFE;
}

// The decimal character reference "&#N;" of a character the code page cannot hold.
char *writeReference(char32_t codePoint, char *dest)
{
    char digits[8];
    int count = 0;
    do {
        digits[count++] = char('0' + codePoint % 10);
        codePoint /= 10;
    } while (codePoint != 0);
    *dest++ = '&';
    *dest++ = '#';
    while (count > 0)
        *dest++ = digits[--count];
    *dest++ = ';';
    return dest;
}

} // namespace

QString htmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1]);
            if (notAllowed(u)) {
                out += QChar::ReplacementCharacter;
            } else {
                out += c;
                out += text[i + 1];
            }
            ++i;
            continue;
        }
        if (c.isSurrogate() || notAllowed(c.unicode())) {
            out += QChar::ReplacementCharacter;
            continue;
        }
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

char *writeWindows1250(QStringView text, char *dest)
{
    const std::array<char, 0x10000> &upper = upperHalf();
    const qsizetype n = text.size();
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            *dest++ = char(u);
            continue;
        }
        if (const char byte = upper[u]) {
            *dest++ = byte;
            continue;
        }
        char32_t codePoint = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
            codePoint = QChar::surrogateToUcs4(u, units[++i]);
        // A reference takes at most eight bytes per unit read: five digits for one unit, seven
        // for a pair.
        dest = writeReference(codePoint, dest);
    }
    return dest;
}

char *writePlainUtf8Windows1250(std::string_view utf8, char *dest)
{
    const std::array<char, 0x10000> &upper = upperHalf();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const unsigned char *const end = p + utf8.size();
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F || b == '&' || b == '<' || b == '>' || b == '"')
                return nullptr;
            *dest++ = char(b);
            ++p;
            continue;
        }
        char32_t codePoint = 0;
        if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && continuation(p[1])) {
            codePoint = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && continuation(p[1]) && continuation(p[2])) {
            codePoint = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (codePoint < 0x800)
                return nullptr; // overlong: the decoder reads it as replacement characters
            p += 3;
        } else {
            return nullptr; // ill-formed, or beyond U+FFFF: neither is plain page text
        }
        // Below U+00A0 are controls; from U+D800 on surrogates, noncharacters and the rest that
        // the QString path checks one by one.
        if (codePoint < 0xA0 || codePoint >= 0xD800)
            return nullptr;
        if (const char byte = upper[codePoint])
            *dest++ = byte;
        else
            dest = writeReference(codePoint, dest);
    }
    return dest;
}

void appendWindows1250(QStringView text, QByteArray &out)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * Windows1250MaxBytes);
    char *const begin = out.data();
    out.resize(writeWindows1250(text, begin + at) - begin);
}

} // namespace osa
