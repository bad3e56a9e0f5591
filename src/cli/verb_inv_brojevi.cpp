#include "verbs.h"

#include "codelists/codelist.h"
#include "register/inventorynumbers.h"
#include "session/session.h"
#include "store/filter.h"

namespace {

using osa::cli::fail;

// The generation of one asset's inventory numbers, as opening its numbers from the asset list does.
int runInvBrojevi(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1 || options.positional().first().trimmed().isEmpty())
        return fail(c, QStringLiteral("Naredba inv-brojevi traži jednu šifru OSA."));
    const QString code = options.positional().first();
    if (!osa::codelists::anyLive(c.session, osa::store::Table::osa, osa::store::Filter::equals(QStringLiteral("sosa"), code)))
        return fail(c, QStringLiteral("Šifra OSA ne postoji: %1").arg(code));

    // The surplus warning goes to the error stream through the prompter, as the screen shows it.
    const osa::reg::GenerationResult result = osa::reg::generateNumbers(c.session, code);
    for (const QString &broj : result.made)
        c.out << broj << '\n';
    c.out << QStringLiteral("novih brojeva: %1, smješteno na lokacije: %2").arg(result.made.size()).arg(result.placed)
          << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("inv-brojevi"),
    QStringLiteral("inv-brojevi SIFRA"),
    QStringLiteral("Stvara inventurne brojeve sredstva prema njegovom stanju i lokacijama (kao gumb \"inv. brojevi\"); "
                   "ispisuje nove brojeve, a upozorenje o višku brojeva na izlaz za greške."),
    true,
    runInvBrojevi,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
