#pragma once

#include "session/obaze.h"

#include <QString>
#include <QTextStream>

namespace osa {
class Session;
}

namespace osa::cli {

struct OpenedFolder
{
    int exitCode = 0; // 0: open; 1: failed; 2: a database written by a newer program (left untouched)
    store::ObazeReport report;
};

// Opens a working folder as the program's start-up does, without windows: settings restored from
// the folder's settings files, tables opened and repaired. Messages go to `err`. A folder without a
// register ("podaci.db") is refused (exit 1) with nothing written into it. A database from a
// newer program is recognised before anything is written to the folder. A `writer` holds the
// folder's one-writer lock from the start (exit 1 when another program keeps the folder).
// `damagedAllowed`: a damaged database (left untouched, its message written) still counts as open,
// without tables, for the verb that restores a backup over it.
OpenedFolder openWorkingFolder(Session &session, const QString &folder, QTextStream &err, bool writer,
                               bool damagedAllowed = false);

} // namespace osa::cli
