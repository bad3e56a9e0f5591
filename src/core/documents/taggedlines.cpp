#include "documents/taggedlines.h"

#include <QIODevice>
#include <QStringDecoder>

namespace osa::documents {

namespace {

constexpr qint64 ScanChunk = 1024 * 1024;

} // namespace

QByteArray taggedEncoding(QIODevice &in)
{
    const qint64 start = in.pos();
    const QByteArray head = in.peek(4);
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(head);
    if (marked && *marked != QStringConverter::Utf8)
        return QStringConverter::nameForEncoding(*marked);
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool valid = true;
    while (valid && !in.atEnd()) {
        const QByteArray piece = in.read(ScanChunk);
        if (piece.isEmpty())
            break;
        const QString decoded = utf8.decode(piece); // decoding is lazy: only a QString makes it happen
        valid = !utf8.hasError();
    }
    const bool readAll = !valid || in.atEnd();
    if (!in.seek(start) || !readAll)
        return {};
    return valid ? QByteArray("UTF-8") : QByteArray("windows-1250");
}

namespace {

using Each = std::function<bool(QStringView line)>;

// Cuts text that arrives in pieces into lines.
class LineCutter
{
public:
    explicit LineCutter(const Each &each) : m_each(each) {}

    // The next piece of the text (`last` for the end of it). False once `each` asked to stop.
    bool feed(QStringView piece, bool last)
    {
        m_pending += piece;
        qsizetype from = 0;
        qsizetype end = m_scanned;
        for (;;) {
            while (end < m_pending.size() && m_pending.at(end) != QLatin1Char('\n') && m_pending.at(end) != QLatin1Char('\r'))
                ++end;
            if (end == m_pending.size())
                break;
            // A "\r" last of what arrived may be the first half of "\r\n": wait for the next piece.
            if (m_pending.at(end) == QLatin1Char('\r') && end + 1 == m_pending.size() && !last)
                break;
            m_any = true;
            if (!m_each(QStringView(m_pending).sliced(from, end - from)))
                return false;
            from = end + 1;
            if (m_pending.at(end) == QLatin1Char('\r') && from < m_pending.size() && m_pending.at(from) == QLatin1Char('\n'))
                ++from;
            end = from;
        }
        m_pending.remove(0, from);
        m_scanned = end - from;
        if (last && (!m_pending.isEmpty() || !m_any))
            return m_each(QStringView(m_pending));
        return true;
    }

private:
    const Each &m_each;
    QString m_pending;       // text whose line has not ended yet
    qsizetype m_scanned = 0; // how much of m_pending is known to hold no break
    bool m_any = false;      // a line was given
};

} // namespace

bool forEachTaggedLine(QIODevice &in, const QByteArray &encoding, const Each &each, qint64 chunk)
{
    QStringDecoder decoder(encoding.constData());
    LineCutter cutter(each);
    for (;;) {
        const QByteArray piece = in.read(chunk);
        if (piece.isEmpty()) {
            if (!in.atEnd())
                return false;
            cutter.feed({}, true);
            return true;
        }
        const QString text = decoder.decode(piece);
        if (!cutter.feed(text, false))
            return true;
    }
}

void forEachTaggedLine(QStringView text, const Each &each)
{
    LineCutter cutter(each);
    cutter.feed(text, true);
}

} // namespace osa::documents
