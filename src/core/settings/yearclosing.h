#pragma once

#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::settings {

// What closing a year found before it closed: the things a bookkeeper expects done in a year that
// is closed for good.
struct YearFindings
{
    bool noDepreciation = false; // no depreciation document of the year (by its year or its date)
    int unvaluedDisposalLines = 0; // disposal lines with a quantity and neither value stored
    bool any() const { return noDepreciation || unvaluedDisposalLines > 0; }
    QStringList lines(int year) const;
};
YearFindings checkYear(Session &session, int year);

struct YearChange
{
    bool done = false;
    QString message; // what happened, or why nothing did
    QStringList findings;
};

// Closes `year` ("zaključavanje godine"): checks it first; findings are shown and the year is closed
// only when the user answers "Da" to the question under them, or when `anyway` (the command line's
// --svejedno) says so beforehand. The closing moment and the user are stored with the year.
YearChange closeYear(Session &session, int year, bool anyway);

// Opens a closed year again; where a settings password (`korfina`) is set it is asked first, and a
// wrong or withheld one changes nothing.
YearChange openYear(Session &session, int year);

// The year typed by the user: four digits in the years a register can close, else 0.
int yearArg(const QString &text);

} // namespace osa::settings
