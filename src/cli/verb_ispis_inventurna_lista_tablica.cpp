#include "reportoptions.h"
#include "verbs.h"

#include "reports/inventoryonelist.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace {

// The second button of the dialog `inventurneliste2`: the dialog's options are taken as it takes
// them, though the table itself uses only the date.
int run(osa::cli::Context &c, const QStringList &args)
{
    osa::shell::prepareInventoryCopies(c.session);
    if (const int code = osa::cli::applyReportOptions(c, args, QStringLiteral("ispis inventurna-lista-tablica"),
                                                      osa::cli::oneListOptions()))
        return code;
    const osa::WriteResult result = osa::reports::writeFlatTable(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

// "ispis inventurna-lista-tablica": the flat table ("inventura2a.html") of the dialog's captionless
// button; of the options only --datum-ispisa changes it.
// Writing the page, it also copies the ordinals into tkokamo as the main menu does, so it holds the
// folder's one-writer lock.
const bool registered = osa::cli::registerReport({
    QStringLiteral("inventurna-lista-tablica"),
    QStringLiteral("ispis inventurna-lista-tablica [opcije kao ispis inventurna-lista]   tablica sredstava po "
                   "lokacijama s razmjernim vrijednostima (\"inventura2a.html\"; vrijedi samo --datum-ispisa)"),
    run,
    true,
});

} // namespace
