#pragma once

#include <QString>
#include <QStringList>

namespace osa {

class Clock;

// Time-based unique names for document stamps, line keys and names of safety copies.
// name8() gives eight characters [0-9A-Z], name10() an underscore and nine, name7() seven.
// A name is never handed out twice for one working folder: within a run each name is greater than
// the one before (also at thousands a second, when names run ahead of the clock), and a reservation
// kept in the file `stateFile` makes a later run start above everything an earlier run handed out,
// also when the clock has gone back. A run that renews its reservation first reads the file, so a
// second user of the same folder that reserved further meanwhile is stepped over. A reservation
// that cannot be written throws store::StoreError: no name is handed out without one.
class UniqueNames
{
public:
    UniqueNames(const Clock &clock, QString stateFile);

    QString name8();
    QString name10();
    // `count` names of the name10() form at once (the clock is read once): what `count` calls of
    // name10() would give, for runs that make many lines.
    QStringList names10(int count);
    // Seven characters for the document codes that put "*" in the eighth place: no name8() or
    // name10() ever begins with them (the whole block of names sharing the seven is taken).
    QString name7();

private:
    // The first of `block` consecutive fresh values, a multiple of `block`; all of them are taken.
    qint64 take(qint64 block);
    qint64 readReservation() const;
    void writeReservation(qint64 bound) const;

    const Clock &m_clock;
    QString m_stateFile;
    bool m_loaded = false;
    qint64 m_last = 0;     // the highest value taken (or reserved by an earlier run)
    qint64 m_reserved = 0; // every value taken is below this bound, which the state file holds
};

} // namespace osa
