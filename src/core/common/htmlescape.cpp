#include "common/htmlescape.h"

#include <QHash>
#include <QStringDecoder>

namespace osa {

namespace {

// Unicode → byte for the upper half of windows-1250, taken from the code page's own decoder, so
// there is no hand-copied table and no "best fit" substitution: only characters that come back
// unchanged from a byte are encodable.
const QHash<char16_t, char> &upperHalf()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QStringDecoder decoder("windows-1250");
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (!decoder.hasError() && decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                t.insert(decoded.at(0).unicode(), byte);
            decoder.resetState();
        }
        return t;
    }();
    return table;
}

void appendReference(char32_t codePoint, QByteArray &out)
{
    out += "&#";
    out += QByteArray::number(quint32(codePoint));
    out += ';';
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

void appendWindows1250(QStringView text, QByteArray &out)
{
    const QHash<char16_t, char> &upper = upperHalf();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = text[i].unicode();
        if (u < 0x80) {
            // A run of ASCII goes in one append: pages are mostly markup and digits.
            const qsizetype start = i;
            while (i + 1 < n && text[i + 1].unicode() < 0x80)
                ++i;
            const qsizetype at = out.size();
            out.resize(at + (i - start + 1));
            char *dest = out.data() + at;
            for (qsizetype k = start; k <= i; ++k)
                *dest++ = char(text[k].unicode());
            continue;
        }
        const auto it = upper.constFind(u);
        if (it != upper.constEnd()) {
            out += it.value();
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendReference(QChar::surrogateToUcs4(u, text[i + 1].unicode()), out);
            ++i;
            continue;
        }
        appendReference(u, out);
    }
}

} // namespace osa
