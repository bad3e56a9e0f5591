#pragma once

#include <QString>

namespace osa::store {

// What went wrong with a file, as the user needs to know it: the kinds that call for different
// actions on their side.
enum class FailureKind {
    None,     // not a failure of a file (a faulty statement, a value refused by a rule)
    DiskFull, // no room left on the disk (or a size limit)
    ReadOnly, // the file or its folder cannot be written
    Locked,   // another program holds the file
    Damaged,  // the file is not a readable database
    Missing,  // the file does not exist or cannot be opened
    Other,    // any other failure of reading or writing
};

// The kind of an SQLite result code (extended codes included) whose failed system call, if any,
// set `systemErrno`; `file` is the database file concerned (a missing one is told from one that
// cannot be opened).
FailureKind failureKind(int sqliteCode, int systemErrno, const QString &file);

// The one text the user reads for a failure of `file`: the Croatian sentence of its kind naming the
// file, then `technical` (the library's own words, for a support call) on a line of its own when
// there is any. Every message about a database file is built here.
QString failureText(FailureKind kind, const QString &file, const QString &technical = {});

} // namespace osa::store
