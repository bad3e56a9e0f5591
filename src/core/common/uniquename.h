#pragma once

#include <QString>

namespace osa {

class Clock;

// Time-based unique names for document stamps, line keys and names of safety copies.
// name8() gives eight characters [0-9A-Z], name10() an underscore and nine. A name is never handed
// out twice for one working folder: within a run each name is greater than the one before (also at
// thousands a second, when names run ahead of the clock), and a reservation kept in the file
// `stateFile` makes a later run start above everything an earlier run handed out.
class UniqueNames
{
public:
    UniqueNames(const Clock &clock, QString stateFile);

    QString name8();
    QString name10();

private:
    qint64 nextValue();

    const Clock &m_clock;
    QString m_stateFile;
    qint64 m_last = -1;
    qint64 m_reserved = 0;
};

} // namespace osa
