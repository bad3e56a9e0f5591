#pragma once

#include "settings/backup.h"
#include "settings/serverlisting.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::settings {

// The archives of this program on the backup server, newest first. The listing page is kept in the
// working folder as "popis.html" and, converted, as "popis.xml".
struct ServerList
{
    QList<ServerArchive> archives;
    QString error; // Croatian message when the server could not be listed
    bool ok() const { return error.isEmpty(); }
};
// The request runs through `run` (off the interface thread in the desktop program).
ServerList listServer(Session &session, const QString &password, const JobRunner &run = {});

struct RestoreOptions
{
    ProgressCaption caption;
    // The archive to load; empty: the pick dialog `trazi2uni1` offers the server's archives.
    QString archive;
    // Ask whether to load the state of the chosen archive; a command given the archive has answered.
    bool ask = true;
    // The pause between the local copy and connecting to the server, so the caption can be read.
    int pauseMs = 1000;
};

struct RestoreOutcome
{
    QString localCopy;      // the archive of the state before the restore, in the working folder
    QString archive;        // the chosen archive, downloaded into the working folder
    QStringList files;      // the files that replaced the working files
    bool loaded = false;    // the working folder holds the archive's state and the tables are open
    bool closeScreen = false; // the settings screen closes (an archive was picked, or none was)
    bool failed = false;    // a step failed (its message was shown)
};

// The restore from the backup server: the local copy of the present state, the listing, the
// pick, the download, the question, then the unpacking over the working folder with the tables
// closed, "KORISNIK.MEM" restored into the settings and the tables opened again ("učitano." or
// "NIJE učitano."). Nothing in the working folder is replaced when the archive is refused.
// The packing of the local copy and the requests run through `run` (off the interface thread in
// the desktop program).
RestoreOutcome restoreFromServer(Session &session, const RestoreOptions &options = {}, const JobRunner &run = {});

} // namespace osa::settings
