#include "verbs.h"
#include "workingfolder.h"

#include "session/session.h"
#include "shell/startup.h"
#include "store/database.h"
#include "store/folderlock.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

namespace {

using osa::cli::fail;

// A new, empty register: the one way, besides the demo, that the command line makes a database in a
// folder. A folder that holds one keeps it.
int runNovaMapa(osa::cli::Context &c)
{
    if (!QDir().mkpath(c.folder))
        return fail(c, QStringLiteral("Mapu %1 nije moguće napraviti.").arg(QDir::toNativeSeparators(c.folder)));
    // Made under the folder's writer lock, so two runs, or a desktop program opening it, never meet
    // half a register.
    {
        osa::store::FolderLock lock;
        if (lock.acquire(c.folder, c.session.lockWait) == osa::store::FolderLock::Outcome::Busy)
            return fail(c, osa::store::FolderLock::busyText(c.folder));
        if (osa::shell::holdsRegister(c.folder))
            return fail(c, QStringLiteral("U mapi %1 već postoje podaci (%2); nova evidencija nije napravljena.")
                               .arg(QDir::toNativeSeparators(c.folder), osa::store::databaseFileName()));
        // A register that could not be made whole is not left behind: a half-made database would
        // pass for a register at the next opening.
        try {
            osa::store::Store made;
            made.open(c.folder);
        } catch (...) {
            const QString database = QDir(c.folder).filePath(osa::store::databaseFileName());
            QFile::remove(database + QStringLiteral("-journal"));
            QFile::remove(database);
            throw;
        }
    }
    const osa::cli::OpenedFolder opened = osa::cli::openWorkingFolder(c.session, c.folder, c.err, true);
    if (opened.exitCode != 0)
        return opened.exitCode;
    c.out << QStringLiteral("Nova radna mapa: %1").arg(QDir::toNativeSeparators(c.folder)) << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("nova-mapa"),
    QStringLiteral("nova-mapa"),
    QStringLiteral("Stvara praznu evidenciju (bazu podataka podaci.db) u mapi koja je nema; mapu s podacima ne mijenja."),
    false,
    runNovaMapa,
    {}, // makes a working folder rather than opening one
}, osa::cli::Syntax({}, 0));

} // namespace
