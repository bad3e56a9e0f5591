#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace osa::store {

class Database;

// A closed year is a row of `zakljucanegodine` (`godina` INTEGER PRIMARY KEY, `kada` when and `tko`
// by whom it was closed) in the register's own database, so a backup, a restore and the conversion
// carry it with the data. While a year is listed there, triggers on `tem` and `promet` refuse every
// insert, change and deletion of a document or line dated in it, whoever writes: the refusal is an
// SQLite error whose text is closedYearMessage(), which the store hands on as it stands.
//
// A line that carries no figure (no asset code and every quantity and amount zero, or no document
// code) is not guarded: the empty row a disposal screen offers for typing, and the lines the opening
// repair removes, come and go without changing a figure. Marks (`oznaka`, `printaj1`) are not
// figures either; every other field of a line and of a document is.

struct ClosedYear
{
    int godina = 0;
    QString kada; // "dd/MM/yyyy hh:mm:ss"
    QString tko;
};

inline QString closedYearsTable() { return QStringLiteral("zakljucanegodine"); }

// The years a register can close: the years a document date can hold.
inline constexpr int FirstClosableYear = 1900;
inline constexpr int LastClosableYear = 2099;

// Creates the table in `schema` when missing and makes the triggers match its rows (those of a year
// no longer closed are dropped, missing ones created). Part of every writable opening.
void ensureClosedYears(Database &db, const QString &schema = QStringLiteral("main"));

// The closed years in ascending order; none when the database has no such table (an older file
// opened read-only).
std::vector<ClosedYear> closedYears(Database &db);
bool isYearClosed(Database &db, int year);

// Lists the year and creates its triggers; removes it and drops them. Both run in the caller's
// transaction (or one of their own).
void lockYear(Database &db, const ClosedYear &year);
void unlockYear(Database &db, int year);

// Throws StoreError with closedYearMessage(year of `date`, what) when that year is closed: for the few
// writers that change no dated row of their own (a count written back into the placements).
void refuseInClosedYear(Database &db, const QDate &date, const QString &what);

// "Godina 2025 je zaključana: " followed by `what`.
QString closedYearMessage(int year, const QString &what);

} // namespace osa::store
