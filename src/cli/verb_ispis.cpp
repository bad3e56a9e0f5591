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

int runIspis(osa::cli::Context &c)
{
    const osa::cli::Options options(c.args);
    if (options.positional().size() != 1) {
        c.err << QStringLiteral("Naredba ispis traži jedan popis: lokacije, racunski-plan ili grupe.") << Qt::endl;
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
    c.err << QStringLiteral("Nepoznat popis %1; mogući su lokacije, racunski-plan i grupe.").arg(wanted) << Qt::endl;
    return 1;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("ispis"),
    QStringLiteral("ispis lokacije|racunski-plan|grupe"),
    QStringLiteral("Piše popis lokacija (\"lokacije.html\"), računski plan (\"racunski plan.html\") ili grupe "
                   "amortizacije (\"grupe.html\") u radnu mapu, bez preglednika; ispisuje put do stranice."),
    true,
    runIspis,
    osa::cli::onlyReads,
});

} // namespace
