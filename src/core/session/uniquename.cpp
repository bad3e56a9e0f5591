#include "session/uniquename.h"

#include "common/checkedfile.h"
#include "common/clock.h"
#include "store/database.h"

#include <QFile>

#include <algorithm>

namespace osa {

namespace {
// How far a reservation reaches past the value that renewed it (milliseconds, so a renewal is
// written at most every 100 seconds of clock time, or every 100 000 names in a burst).
constexpr qint64 Reserve = 100000;
constexpr qint64 Block7 = 36; // names sharing their first seven base-36 characters

QString base36(qint64 value, int width)
{
    QString s = QString::number(value, 36).toUpper();
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s.right(width);
}

qint64 roundUp(qint64 value, qint64 block)
{
    return (value + block - 1) / block * block;
}
} // namespace

UniqueNames::UniqueNames(const Clock &clock, QString stateFile) : m_clock(clock), m_stateFile(std::move(stateFile))
{
}

qint64 UniqueNames::readReservation() const
{
    if (m_stateFile.isEmpty())
        return 0;
    QFile f(m_stateFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 bound = QString::fromLatin1(f.read(64)).trimmed().toLongLong(&ok);
    return ok && bound > 0 ? bound : 0;
}

void UniqueNames::writeReservation(qint64 bound) const
{
    if (m_stateFile.isEmpty())
        return;
    // A reservation that is not on the disk would let a later run hand out these names again.
    const WriteResult written = writeFileChecked(m_stateFile, QByteArray::number(bound));
    if (!written)
        throw store::StoreError(written.error);
}

qint64 UniqueNames::take(qint64 block)
{
    if (!m_loaded) {
        m_loaded = true;
        m_last = readReservation();
        m_reserved = m_last;
    }
    // Milliseconds since 1970 fit eight base-36 digits until the year 2059. When names are asked for
    // faster than one a millisecond they run ahead of the clock, which the reservation covers.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    qint64 value = roundUp(std::max(now, m_last + 1), block);
    if (value + block - 1 >= m_reserved) {
        // Everything anyone handed out is below the bound in the file: start at it when it is higher.
        const qint64 other = readReservation();
        if (other > value)
            value = roundUp(other, block);
        writeReservation(value + block - 1 + Reserve);
        m_reserved = value + block - 1 + Reserve;
    }
    m_last = value + block - 1;
    return value;
}

QString UniqueNames::name8()
{
    return base36(take(1), 8);
}

QString UniqueNames::name10()
{
    return QLatin1Char('_') + base36(take(1), 9);
}

QStringList UniqueNames::names10(int count)
{
    QStringList out;
    if (count <= 0)
        return out;
    out.reserve(count);
    const qint64 first = take(count);
    for (qint64 v = first; v < first + count; ++v)
        out << QLatin1Char('_') + base36(v, 9);
    return out;
}

QString UniqueNames::name7()
{
    return base36(take(Block7), 8).left(7);
}

} // namespace osa
