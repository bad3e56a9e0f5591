#include "reportoptions.h"
#include "verbs.h"

#include "reports/inventorybylocation.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace {

using osa::cli::ReportOption;

// The controls of the dialog `inventurneliste`, the viewer excepted.
QList<ReportOption> options()
{
    QList<ReportOption> o{
        {QStringLiteral("od"), ReportOption::Text, QStringLiteral("korsifratecod"), 0, {}},
        {QStringLiteral("do"), ReportOption::Text, QStringLiteral("korsifratecdo"), 0, {}},
    };
    o += osa::cli::quantityOptions();
    o += {
        {QStringLiteral("svaka-lista-na-posebnu-stranicu"), ReportOption::Flag, QStringLiteral("korispinvstr"), 0, {}},
        {QStringLiteral("ispis-nerasporedjenih-osa"), ReportOption::Flag, QStringLiteral("korispinvneras"), 0, {}},
        {QStringLiteral("ispis-nerasporedjenih-knjiga"), ReportOption::Flag, QStringLiteral("korispinvneras"), 0, {}},
        {QStringLiteral("ispis-nabavnih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispnab"), 0, {}},
        {QStringLiteral("ispis-sadasnjih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispsad"), 0, {}},
        {QStringLiteral("ispis-napomene"), ReportOption::Flag, QStringLiteral("kornapo"), 0, {}},
        {QStringLiteral("ispis-inventurnih-brojeva"), ReportOption::Flag, QStringLiteral("korispinvbr"), 0, {}},
        {QStringLiteral("potpis-na-svaku-listu"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 1, {}},
        {QStringLiteral("potpisi-na-zasebnu-stranicu"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 2, {}},
        {QStringLiteral("potpisi-samo-na-kraju"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 3, {}},
        {QStringLiteral("potpisi-zaduzio-ravnatelj"), ReportOption::Flag, QStringLiteral("korinvpotpiszadrav"), 0, {}},
    };
    o += osa::cli::orderOptions();
    o += {{QStringLiteral("datum-ispisa"), ReportOption::Date, {}, 0, {}}};
    o += osa::cli::tableStyleOptions();
    return o;
}

// As the main-menu button and "piši" of its dialog: the cut-off is the latest line date unless
// the date is given.
int run(osa::cli::Context &c, const QStringList &args)
{
    osa::shell::prepareInventoryLists(c.session);
    if (const int code = osa::cli::applyReportOptions(c, args, QStringLiteral("ispis inventurne-liste"), options()))
        return code;
    const osa::WriteResult result = osa::reports::writeLocationLists(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

// "ispis inventurne-liste": the inventory lists by location ("inventura.html") as "piši" of their dialog
// writes them; --od/--do compare location codes as text ("početka"/"kraja" or empty: no bound).
// Writing the page, it also copies the ordinals into tkokamo as the main menu does, so it holds the
// folder's one-writer lock.
const bool registered = osa::cli::registerReport({
    QStringLiteral("inventurne-liste"),
    QStringLiteral("ispis inventurne-liste ") + osa::cli::reportUsage(options())
        + QStringLiteral("   inventurne liste po lokacijama (\"inventura.html\"); šifre se uspoređuju kao tekst"),
    run,
    true,
});

} // namespace
