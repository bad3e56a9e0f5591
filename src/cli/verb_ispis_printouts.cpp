#include "verbs.h"

#include "common/formats.h"
#include "reports/overview.h"
#include "reports/printouts.h"
#include "session/session.h"
#include "shell/menuprep.h"

#include <QDir>

namespace {

using osa::cli::Context;
using osa::cli::Options;

int written(Context &c, const osa::WriteResult &result)
{
    if (!result)
        return osa::cli::fail(c, result.error);
    c.out << QDir::toNativeSeparators(c.session.filePath(c.session.settings().text(QStringLiteral("korexcel"))))
          << Qt::endl;
    return 0;
}

bool usageError(Context &c, const Options &options, const QStringList &known, int positional, const QString &usage)
{
    const QString unknown = options.firstUnknown(known);
    if (unknown.isEmpty() && options.positional().size() == positional)
        return false;
    c.err << (unknown.isEmpty() ? QStringLiteral("Uporaba: osa-cli ") + usage
                                : QStringLiteral("Nepoznata opcija --%1. Uporaba: osa-cli %2").arg(unknown, usage))
          << Qt::endl;
    return true;
}

// The date of option `name` into `date`; false (with the message) when it is no date.
bool readDate(Context &c, const Options &options, const QString &name, QDate &date)
{
    if (!options.has(name))
        return true;
    const QString text = options.value(name);
    const QDate parsed = osa::parseDate(text);
    if (!parsed.isValid()) {
        c.err << QStringLiteral("Neispravan datum „%1“; datum se piše kao dd/mm/gggg.").arg(text) << Qt::endl;
        return false;
    }
    date = parsed;
    return true;
}

const QString OverviewUsage = QStringLiteral("ispis pregled-prometa [--od D] [--do D]");
const QString PrintoutUsage = QStringLiteral("ispis temeljnica BROJ");

const bool overview = osa::cli::registerReport({
    QStringLiteral("pregled-prometa"),
    OverviewUsage + QStringLiteral("   promet razdoblja (\"promet.html\"); bez datuma od prvog do zadnjeg datuma prometa"),
    [](Context &c, const QStringList &args) {
        const Options options(args);
        if (usageError(c, options, {QStringLiteral("od"), QStringLiteral("do")}, 0, OverviewUsage))
            return 1;
        osa::shell::prepareReportPeriod(c.session);
        if (!readDate(c, options, QStringLiteral("od"), c.session.datod)
            || !readDate(c, options, QStringLiteral("do"), c.session.datdo))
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
        if (usageError(c, options, {}, 1, PrintoutUsage))
            return 1;
        const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
        if (broj == 0)
            return 1;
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
        return written(c, osa::reports::writeDocumentPrintout(c.session, printable.front()));
    },
    true,
});

} // namespace
