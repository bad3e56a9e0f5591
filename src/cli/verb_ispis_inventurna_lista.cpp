#include "reportoptions.h"
#include "verbs.h"

#include "reports/inventoryonelist.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace osa::cli {

// The controls of the dialog `inventurneliste2`, the viewer excepted; its two buttons share them.
QList<ReportOption> oneListOptions()
{
    QList<ReportOption> o = quantityOptions();
    o += {{QStringLiteral("bez-datuma"), ReportOption::Flag, QStringLiteral("korbezdatuma"), 0, {}}};
    o += orderOptions();
    o += {
        {QStringLiteral("ispis-sa-lokacijama"), ReportOption::Flag, QStringLiteral("korsalokacijama"), 0, {}},
        {QStringLiteral("u-nazivu"), ReportOption::Text, QStringLiteral("korfilimeosa1"), 0, {}},
        {QStringLiteral("i"), ReportOption::TextChoice, QStringLiteral("korfilimeosa2"), 1, QStringLiteral("korfildaliimeosa1")},
        {QStringLiteral("ili"), ReportOption::TextChoice, QStringLiteral("korfilimeosa2"), 2, QStringLiteral("korfildaliimeosa1")},
        {QStringLiteral("osim"), ReportOption::TextChoice, QStringLiteral("korfilimeosa2"), 3, QStringLiteral("korfildaliimeosa1")},
        {QStringLiteral("ispis-nabavnih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispnab2"), 0, {}},
        {QStringLiteral("ispis-otpisanih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispotp2"), 0, {}},
        {QStringLiteral("ispis-sadasnjih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispsad2"), 0, {}},
        {QStringLiteral("ispis-napomene"), ReportOption::Flag, QStringLiteral("kornapo"), 0, {}},
        {QStringLiteral("potpis-na-svaku-listu"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 1, {}},
        {QStringLiteral("potpisi-na-zasebnu-stranicu"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 2, {}},
        {QStringLiteral("zaduzio-ravnatelj"), ReportOption::Choice, QStringLiteral("korinvpotpis"), 3, {}},
        {QStringLiteral("datum-ispisa"), ReportOption::Date, {}, 0, {}},
    };
    o += tableStyleOptions();
    return o;
}

} // namespace osa::cli

namespace {

int run(osa::cli::Context &c, const QStringList &args)
{
    osa::shell::prepareInventoryCopies(c.session);
    if (const int code = osa::cli::applyReportOptions(c, args, QStringLiteral("ispis inventurna-lista"), osa::cli::oneListOptions()))
        return code;
    const osa::WriteResult result = osa::reports::writeOneList(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

// "ispis inventurna-lista": the inventory list on one list ("inventura2.html") as "piši" of its dialog
// writes it; --u-nazivu and --i/--ili/--osim choose the assets by name.
// Writing the page, it also copies the ordinals into tkokamo as the main menu does, so it holds the
// folder's one-writer lock.
const bool registered = osa::cli::registerReport({
    QStringLiteral("inventurna-lista"),
    QStringLiteral("ispis inventurna-lista ") + osa::cli::reportUsage(osa::cli::oneListOptions())
        + QStringLiteral("   inventurna lista, sve na jednoj listi (\"inventura2.html\")"),
    run,
    true,
});

} // namespace
