/*
 * Turns a typed document number into totals on the output stream and a page in the working folder.
 * The number is parsed, then looked up, and the `codedok` found there selects both the printed
 * rows and the page's content. Each step that fails ends the verb with exit code 1.
 */
#include "verbs.h"

#include "documents/accounttotals.h"
#include "documents/documentlookup.h"
#include "session/session.h"

#include <QDir>

namespace {

using osa::cli::fail;

// The totals of a document by counter-account, as F12 on the depreciation lines shows them; the
// rows are printed and the page "analitika.html" written as "ispis" of that dialog writes it.
int runZbrojPoRacunima(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1)
        return fail(c, QStringLiteral("Upišite broj temeljnice: zbroj-po-racunima BROJ"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    // 0 is never a valid number, and documentNumberArg has already written the message, so only
    // the exit code is left to return.
    if (broj == 0)
        return 1;
    const QList<osa::documents::FoundDocument> found = osa::documents::documentsNumbered(c.session, broj);
    if (found.isEmpty())
        return fail(c, QStringLiteral("Temeljnica broj %1 ne postoji.").arg(broj));
    // When several documents carry the number, only the first one found is totalled.
    const QString codedok = found.first().codedok;
    const QString imetem = found.first().imetem;
    for (const osa::documents::AccountTotal &t : osa::documents::totalsByAccount(c.session, codedok))
        c.out << osa::documents::accountTotalRow(t) << '\n';
    // The rows are already in the output stream here, so a failed page gives exit code 1 after
    // them.
    const osa::WriteResult result = osa::documents::writeAccountTotals(c.session, codedok, imetem);
    if (!result)
        return fail(c, result.error);
    c.out << QDir::toNativeSeparators(c.session.filePath(QStringLiteral("analitika.html"))) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("zbroj-po-racunima"),
    QStringLiteral("zbroj-po-racunima BROJ"),
    QStringLiteral("Zbroj amortizacije temeljnice po protukontima; ispisuje retke i piše stranicu "
                   "\"analitika.html\" u radnu mapu, bez preglednika."),
    true,
    runZbrojPoRacunima,
    osa::cli::onlyReads,
}, osa::cli::Syntax({}, -1));

} // namespace
