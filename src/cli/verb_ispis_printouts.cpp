/*
 * Registers two printouts of transactions: `pregled-prometa` for a period and `temeljnica` for a
 * single document. The first passes its dates through the session; the second finds the document
 * by number and hands it to the writer directly. Both check the arguments before touching any data
 * and report through written.
 */
#include "reportoptions.h"
#include "verbs.h"

#include "reports/overview.h"
#include "reports/printouts.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace {

using osa::cli::Context;
using osa::cli::Options;

int written(Context &c, const osa::WriteResult &result)
{
    return osa::cli::printWrittenPath(c, bool(result), result.error);
}

const QString OverviewUsage = QStringLiteral("ispis pregled-prometa [--od D] [--do D]");
const QString PrintoutUsage = QStringLiteral("ispis temeljnica BROJ");

// Registered without the closing `true` that `temeljnica` has, so the predicate of `ispis` can
// treat the two differently.
const bool overview = osa::cli::registerReport({
    QStringLiteral("pregled-prometa"),
    OverviewUsage + QStringLiteral("   promet razdoblja (\"promet.html\"); bez datuma od prvog do zadnjeg datuma prometa"),
    [](Context &c, const QStringList &args) {
        const Options options(args);
        if (osa::cli::pageUsageError(c, options, {QStringLiteral("od"), QStringLiteral("do")}, 0, OverviewUsage))
            return 1;
        // Has to run before the options are read: it sets the default period, and the dates given
        // then replace one or both ends. In the other order it would overwrite them.
        osa::shell::prepareReportPeriod(c.session);
        if (!osa::cli::readPageDate(c, options, QStringLiteral("od"), c.session.datod)
            || !osa::cli::readPageDate(c, options, QStringLiteral("do"), c.session.datdo))
            return 1;
        return written(c, osa::reports::writeTransactionOverview(c.session));
    },
});

const bool printout = osa::cli::registerReport({
    QStringLiteral("temeljnica"),
    PrintoutUsage
        + QStringLiteral("   ispis temeljnice po njenoj vrsti: amortizacija i rashod (\"promet.html\"; rashod se prije "
                         "procjenjuje), primka (\"prometprimka.html\"), promjena vrijednosti (\"prometio.html\")"),
    [](Context &c, const QStringList &args) {
        const Options options(args);
        if (osa::cli::pageUsageError(c, options, {}, 1, PrintoutUsage))
            return 1;
        const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
        if (broj == 0)
            return 1;
        // A number need not be unique, so all its documents are collected and those without a
        // printout dropped before counting. If number 7 belongs to one printable document and one
        // other, the printable one is written; with two printable ones the command refuses to
        // choose.
        std::vector<osa::documents::OpenDocument> printable;
        for (const osa::documents::OpenDocument &d : osa::reports::documentsNumbered(c.session, broj))
            if (osa::reports::hasPrintout(d))
                printable.push_back(d);
        if (printable.empty())
            return osa::cli::fail(
                c, QStringLiteral("Temeljnica broj %1 ne postoji ili nije primka, rashod, amortizacija ni promjena "
                                  "vrijednosti.")
                       .arg(broj));
        if (printable.size() > 1)
            return osa::cli::fail(c, QStringLiteral("Broj %1 nosi više temeljnica; ispišite ih iz programa.").arg(broj));
        // Exactly one document is left at this point, so front() is both valid and unambiguous.
        return written(c, osa::reports::writeDocumentPrintout(c.session, printable.front()));
    },
    true,
});

} // namespace
