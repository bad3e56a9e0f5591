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

} // namespace

QString htmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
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
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += char(u);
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
