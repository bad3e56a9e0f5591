#include "common/uniquename.h"

#include "common/clock.h"

#include <QFile>
#include <QSaveFile>

namespace osa {

namespace {
constexpr qint64 Reserve = 100000;

QString base36(qint64 value, int width)
{
    QString s = QString::number(value, 36).toUpper();
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s.right(width);
}
} // namespace

UniqueNames::UniqueNames(const Clock &clock, QString stateFile) : m_clock(clock), m_stateFile(std::move(stateFile))
{
}

qint64 UniqueNames::nextValue()
{
    if (m_last < 0) {
        QFile f(m_stateFile);
        if (!m_stateFile.isEmpty() && f.open(QIODevice::ReadOnly))
            m_last = QString::fromLatin1(f.readAll()).trimmed().toLongLong();
        if (m_last < 0)
            m_last = 0;
        m_reserved = m_last;
    }
    // Milliseconds since 1970 fit eight base-36 digits until the year 2059. When names are asked for
    // faster than one a millisecond they run ahead of the clock, which the reservation covers.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    const qint64 value = std::max(now, m_last + 1);
    m_last = value;
    if (value >= m_reserved) {
        m_reserved = value + Reserve;
        if (!m_stateFile.isEmpty()) {
            QSaveFile f(m_stateFile);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(QByteArray::number(m_reserved));
                f.commit();
            }
        }
    }
    return value;
}

QString UniqueNames::name8()
{
    return base36(nextValue(), 8);
}

QString UniqueNames::name10()
{
    return QLatin1Char('_') + base36(nextValue(), 9);
}

} // namespace osa
