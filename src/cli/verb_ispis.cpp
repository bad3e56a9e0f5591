#include "verbs.h"

#include "codelists/codelistreports.h"
#include "session/session.h"

#include <QDir>

namespace {

using Writer = osa::WriteResult (*)(osa::Session &);

struct ListReport
{
    const char *name;
    Writer write;
};

// The code-list reports, written exactly as their print dialogs write them, without a viewer.
const ListReport Reports[] = {
    {"lokacije", &osa::codelists::writeLocationList},
    {"racunski-plan", &osa::codelists::writeChartList},
    {"grupe", &osa::codelists::writeGroupList},
};

// The pages with arguments of their own, one usage a line, for the error messages.
QString reportUsages()
{
    QString out;
    for (const auto &[name, report] : osa::cli::reports())
        out += QStringLiteral("\n  ") + report.usage;
    return out;
}

int runIspis(osa::cli::Context &c)
{
    if (!c.args.isEmpty()) {
        const auto report = osa::cli::reports().find(c.args.first());
        if (report != osa::cli::reports().end())
            return report->second.run(c, c.args.mid(1));
    }
    const osa::cli::Options options(c.args);
    if (options.positional().size() != 1) {
        c.err << QStringLiteral("Naredba ispis traži jedan popis: lokacije, racunski-plan ili grupe, ili jednu od stranica:")
              << reportUsages() << Qt::endl;
        return 1;
    }
    const QString wanted = options.positional().first();
    for (const ListReport &report : Reports) {
        if (wanted != QLatin1String(report.name))
            continue;
        const osa::WriteResult result = report.write(c.session);
        if (!result) {
            c.err << result.error << Qt::endl;
            return 1;
        }
        c.out << QDir::toNativeSeparators(c.session.filePath(c.session.settings().text(QStringLiteral("korexcel"))))
              << Qt::endl;
        return 0;
    }
    c.err << QStringLiteral("Nepoznat popis %1; mogući su lokacije, racunski-plan i grupe, i stranice:").arg(wanted)
          << reportUsages() << Qt::endl;
    return 1;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("ispis"),
    QStringLiteral("ispis lokacije|racunski-plan|grupe | ispis NAZIV [OPCIJE]"),
    QStringLiteral("Piše popis lokacija (\"lokacije.html\"), računski plan (\"racunski plan.html\") ili grupe "
                   "amortizacije (\"grupe.html\") u radnu mapu, bez preglednika; ispisuje put do stranice. "
                   "Ostale stranice (popis daje osa-cli ispis bez naziva) pišu se kao ispis NAZIV [OPCIJE]."),
    true,
    runIspis,
});

} // namespace
