#include "reportoptions.h"
#include "verbs.h"

#include "journal/changejournal.h"
#include "session/session.h"

namespace {

using osa::cli::Context;
using osa::cli::Options;

const QString Usage = QStringLiteral("ispis dnevnik [--od D] [--do D] [--sifra SIFRA]");

// "dnevnik promjena.html": the change journal's entries from --od to --do (both days whole; without
// them from the first entry and to the last), with --sifra those of one code (an asset's, a
// location's, a document's …).
int runIspisDnevnik(Context &c, const QStringList &args)
{
    const Options options(args);
    if (osa::cli::pageUsageError(c, options, {QStringLiteral("od"), QStringLiteral("do"), QStringLiteral("sifra")}, 0,
                                 Usage))
        return 1;
    osa::journal::Selection selection;
    if (!osa::cli::readPageDate(c, options, QStringLiteral("od"), selection.from)
        || !osa::cli::readPageDate(c, options, QStringLiteral("do"), selection.to))
        return 1;
    if (!selection.from.isNull() && !selection.to.isNull() && selection.to < selection.from)
        return osa::cli::fail(c, QStringLiteral("Datum --do je prije datuma --od."));
    selection.code = options.value(QStringLiteral("sifra")).trimmed();
    const osa::WriteResult result = osa::journal::writeJournalPage(c.session, selection);
    return osa::cli::printWrittenPath(c, bool(result), result.error);
}

const bool registered = osa::cli::registerReport({
    QStringLiteral("dnevnik"),
    Usage + QStringLiteral("   dnevnik promjena (\"dnevnik promjena.html\"): tko je, kada i gdje promijenio koji zapis, "
                           "s vrijednostima prije i poslije"),
    runIspisDnevnik,
    false,
});

} // namespace
