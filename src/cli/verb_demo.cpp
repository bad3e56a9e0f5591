/*
 * Fills the working folder with a sample school register and prints how much of each kind was
 * made. It does not have the folder opened for it, since there may be no register there yet, so it
 * creates the folder and takes the lock itself before handing both session and folder to
 * createDemoFolder.
 */
#include "verbs.h"

#include "session/session.h"
#include "demo/demofolder.h"
#include "store/folderlock.h"

#include <QDir>

namespace {

int runDemo(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    // A desktop program or a writing command on the folder keeps its database; the demo waits for
    // it as every writer does, and refuses when it does not let go.
    osa::store::FolderLock lock;
    // The folder has to exist before it can be locked, hence mkpath first. If it cannot be made,
    // no lock is tried and the result of createDemoFolder decides. Only Busy stops the run here.
    // The lock object lives until the function returns, so it spans the whole creation.
    if (QDir().mkpath(c.folder) && lock.acquire(c.folder, c.session.lockWait) == osa::store::FolderLock::Outcome::Busy) {
        c.err << osa::store::FolderLock::busyText(c.folder) << Qt::endl;
        return 1;
    }
    const osa::demo::DemoFolderResult r =
        osa::demo::createDemoFolder(c.session, c.folder, options.has(QStringLiteral("prisilno")));
    // Tested ahead of the general failure because this one has a remedy to name: repeating the
    // command with --prisilno.
    if (r.status == osa::demo::DemoFolderResult::Status::NotEmpty) {
        c.err << r.message << QStringLiteral(" Za zamjenu postojećih podataka: osa-cli --folder MAPA demo --prisilno")
              << Qt::endl;
        return 1;
    }
    if (!r.ok()) {
        c.err << r.message << Qt::endl;
        return 1;
    }
    const osa::demo::DemoCounts &n = r.counts;
    c.out << QStringLiteral("Demo radna mapa: %1").arg(QDir::toNativeSeparators(c.folder)) << '\n'
          << QStringLiteral("ustanova: %1, OIB %2")
                 .arg(c.session.settings().text(QStringLiteral("korime1")),
                      c.session.settings().text(QStringLiteral("koroib")))
          << '\n'
          << QStringLiteral("lokacije: %1").arg(n.locations) << '\n'
          << QStringLiteral("računski plan: %1").arg(n.accounts) << '\n'
          << QStringLiteral("grupe amortizacije: %1").arg(n.groups) << '\n'
          << QStringLiteral("osnovna sredstva: %1").arg(n.assets) << '\n'
          << QStringLiteral("temeljnice: %1 (amortizacija: %2, promjena vrijednosti: %3, rashod: %4)")
                 .arg(n.documents)
                 .arg(n.depreciations)
                 .arg(n.corrections)
                 .arg(n.disposals)
          << '\n'
          << QStringLiteral("stavke: %1").arg(n.lines) << '\n'
          << QStringLiteral("raspored po lokacijama: %1").arg(n.placements) << '\n'
          << QStringLiteral("inventurni brojevi: %1").arg(n.numbers) << Qt::endl;
    return 0;
}

// The option is listed twice on purpose: once as accepted, once as a flag that takes no value.
const bool registered = osa::cli::registerVerb({
    QStringLiteral("demo"),
    QStringLiteral("demo [--prisilno]"),
    QStringLiteral("Stvara radnu mapu s primjerom osnovne škole (osnovna sredstva, temeljnice, lokacije). "
                   "Mapu koja nije prazna mijenja samo uz --prisilno."),
    false,
    runDemo,
    {}, // makes a working folder rather than opening one
}, osa::cli::Syntax({QStringLiteral("prisilno")}, 0, {QStringLiteral("prisilno")}));

} // namespace
