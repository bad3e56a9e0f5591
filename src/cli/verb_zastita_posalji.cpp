/*
 * Sends the protection archive of the working folder to the backup server and turns the outcome
 * into an exit code and one printed line.
 */
#include "verbs.h"
#include "zastita.h"

#include "settings/backup.h"

namespace {

using osa::cli::fail;

// The upload `azp`: the verb is the "Da" to its question.
int runZastitaPosalji(osa::cli::Context &c)
{
    // Checked before azp runs, so a missing password ends the verb before that call.
    if (const int refused = osa::cli::requireUploadPassword(c))
        return refused;
    const osa::settings::BackupOutcome outcome = osa::settings::azp(c.session, {{}, false});
    // An unsent archive gives exit code 1 and no line on `c.out`.
    if (!outcome.sent)
        return 1;
    c.out << QStringLiteral("poslano: %1 (%2)").arg(outcome.archive, outcome.statusText) << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("zastita-posalji"),
    QStringLiteral("zastita-posalji"),
    QStringLiteral("Pakira zaštitu podataka (arhivu zaštićenu lozinkom) u radnu mapu i šalje je na poslužitelj "
                   "korazpurl; ispisuje ime poslane arhive i odgovor poslužitelja."),
    true,
    runZastitaPosalji,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, 0));

} // namespace
