#include "reportoptions.h"
#include "verbs.h"

#include "reports/inventoryonelist.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace {

// The second button of the dialog `inventurneliste2`: the dialog's options are taken as it takes
// them, though the table itself uses only the date.
int run(osa::cli::Context &c)
{
    osa::shell::prepareInventoryCopies(c.session);
    if (const int code = osa::cli::applyReportOptions(c, QStringLiteral("ispis inventurna-lista-tablica"),
                                                      osa::cli::oneListOptions()))
        return code;
    const osa::WriteResult result = osa::reports::writeFlatTable(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("ispis inventurna-lista-tablica"),
    QStringLiteral("ispis inventurna-lista-tablica [opcije kao ispis inventurna-lista]"),
    QStringLiteral("Piše tablicu svih sredstava po lokacijama s razmjernim vrijednostima (\"inventura2a.html\"; "
                   "od izbora vrijedi samo --datum-ispisa); ispisuje put do stranice."),
    true,
    run,
    osa::cli::alwaysWrites, // the pages, and the ordinals copied into tkokamo as the main menu does
});

} // namespace
