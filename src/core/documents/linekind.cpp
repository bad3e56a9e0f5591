/*
 * Reads the kind of a document from the last two characters of its code; both overloads end in the
 * same letter table.
 */
#include "documents/linekind.h"

namespace osa::documents {

namespace {
LineKind fromLetters(char a, char b)
{
    switch (a) {
    case 'p':
        return b == 'r' ? LineKind::pr : LineKind::other;
    case 'r':
        return b == 'a' ? LineKind::ra : LineKind::other;
    case 'a':
        return b == 'm' ? LineKind::am : LineKind::other;
    case 'i':
        return b == 'n' ? LineKind::in : (b == 'o' ? LineKind::io : LineKind::other);
    default:
        return LineKind::other;
    }
}
} // namespace

LineKind lineKind(QStringView codedok)
{
    if (codedok.size() < 2)
        return LineKind::other;
    const QChar a = codedok.at(codedok.size() - 2);
    const QChar b = codedok.at(codedok.size() - 1);
    // Guards the narrowing to char below: U+0170 would otherwise lose its high byte and pass for
    // 'p'. Capital letters match no kind.
    if (a.unicode() > 127 || b.unicode() > 127)
        return LineKind::other;
    return fromLetters(char(a.unicode()), char(b.unicode()));
}

LineKind lineKind(const char *utf8, qsizetype bytes)
{
    if (!utf8 || bytes < 2)
        return LineKind::other;
    return fromLetters(utf8[bytes - 2], utf8[bytes - 1]);
}

} // namespace osa::documents
