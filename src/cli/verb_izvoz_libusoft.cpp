/*
 * Fills a spreadsheet copy through the session's export function and prints its path, or the
 * export's own message when it fails.
 */
#include "verbs.h"

#include "register/libusoftexport.h"
#include "session/session.h"

namespace {

int runExport(osa::cli::Context &c)
{
    const osa::reg::LibusoftExport result = osa::reg::writeLibusoftExport(c.session);
    if (!result.ok())
        return osa::cli::fail(c, result.message);
    c.out << result.path << Qt::endl;
    return 0;
}

// The empty Syntax declares no options, and runExport reads no arguments either.
const bool registered = osa::cli::registerVerb({
    QStringLiteral("izvoz-libusoft"),
    QStringLiteral("izvoz-libusoft"),
    QStringLiteral("Puni predložak \"libusoft_osa.xlsx\" radne mape (bez njega predložak programa) u kopiju "
                   "\"osa_NAZIVSKOLE.xlsx\" (stanje na današnji dan, po lokacijama i neraspoređeno); ispisuje put "
                   "do kopije."),
    true,
    runExport,
    osa::cli::onlyReads, // writes the filled copy beside the tables, never the tables
}, osa::cli::Syntax());

} // namespace
