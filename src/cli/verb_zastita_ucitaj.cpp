#include "verbs.h"
#include "workingfolder.h"
#include "zastita.h"

#include "settings/restore.h"

namespace {

using osa::cli::fail;

// The restore of one archive from the backup server: the verb names the archive and is the "Da"
// to the load question. A folder whose database is damaged is opened without tables for it.
int runZastitaUcitaj(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1 || options.positional().first().trimmed().isEmpty())
        return fail(c, QStringLiteral("Naredba zastita-ucitaj traži ime jedne arhive (osa-cli zastita-popis)."));
    const osa::cli::OpenedFolder opened = osa::cli::openWorkingFolder(c.session, c.folder, c.err, true, true);
    if (opened.exitCode != 0)
        return opened.exitCode;
    if (const int refused = osa::cli::requireUploadPassword(c))
        return refused;

    osa::settings::RestoreOptions restore;
    restore.archive = options.positional().first().trimmed();
    restore.ask = false;
    restore.pauseMs = 0;
    const osa::settings::RestoreOutcome outcome = osa::settings::restoreFromServer(c.session, restore);
    if (!outcome.localCopy.isEmpty())
        c.out << QStringLiteral("stanje prije učitavanja: %1").arg(outcome.localCopy) << '\n';
    if (!outcome.loaded) {
        c.out.flush();
        return 1;
    }
    c.out << QStringLiteral("učitano: %1 (%2)").arg(outcome.archive, outcome.files.join(QStringLiteral(", ")))
          << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("zastita-ucitaj"),
    QStringLiteral("zastita-ucitaj IME"),
    QStringLiteral("Sprema trenutno stanje kao arhivu u radnu mapu, preuzima arhivu IME s poslužitelja korazpurl i "
                   "učitava je preko radne mape (ništa se ne mijenja ako arhiva nije ispravna)."),
    false,
    runZastitaUcitaj,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
