#include "reportoptions.h"
#include "verbs.h"

#include "reports/inventorybyaccount.h"
#include "session/session.h"
#include "shell/menuprep.h"

namespace {

using osa::cli::ReportOption;

// The controls of the dialog `inventurneliste3`, the viewer excepted.
QList<ReportOption> options()
{
    QList<ReportOption> o = osa::cli::quantityOptions();
    o += {
        {QStringLiteral("svaka-lista-na-posebnu-stranicu"), ReportOption::Flag, QStringLiteral("korispinvstr"), 0, {}},
        {QStringLiteral("od"), ReportOption::Text, QStringLiteral("korracunod"), 0, {}},
        {QStringLiteral("do"), ReportOption::Text, QStringLiteral("korracundo"), 0, {}},
        {QStringLiteral("bez-datuma"), ReportOption::Flag, QStringLiteral("korbezdatuma"), 0, {}},
        {QStringLiteral("ispis-nabavnih-vrijednosti"), ReportOption::Flag, QStringLiteral("korispnab3"), 0, {}},
        {QStringLiteral("ispis-napomene"), ReportOption::Flag, QStringLiteral("kornapo"), 0, {}},
    };
    o += osa::cli::orderOptions();
    o += osa::cli::tableStyleOptions();
    return o;
}

int run(osa::cli::Context &c, const QStringList &args)
{
    osa::shell::prepareInventoryCopies(c.session);
    if (const int code = osa::cli::applyReportOptions(c, args, QStringLiteral("ispis inventurne-liste-po-kontu"), options()))
        return code;
    const osa::WriteResult result = osa::reports::writeAccountLists(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

// "ispis inventurne-liste-po-kontu": the inventory lists by account ("inventura.html"); --od/--do compare
// account codes as text, and with both empty no account qualifies.
// Writing the page, it also copies the ordinals into tkokamo as the main menu does, so it holds the
// folder's one-writer lock.
const bool registered = osa::cli::registerReport({
    QStringLiteral("inventurne-liste-po-kontu"),
    QStringLiteral("ispis inventurne-liste-po-kontu ") + osa::cli::reportUsage(options())
        + QStringLiteral("   inventurne liste po kontu nabave (\"inventura.html\"); konta se uspoređuju kao tekst"),
    run,
    true,
});

} // namespace
