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

int run(osa::cli::Context &c)
{
    osa::shell::prepareInventoryCopies(c.session);
    if (const int code = osa::cli::applyReportOptions(c, QStringLiteral("ispis inventurne-liste-po-kontu"), options()))
        return code;
    const osa::WriteResult result = osa::reports::writeAccountLists(c.session);
    return osa::cli::printWrittenPath(c, result.ok(), result.error);
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("ispis inventurne-liste-po-kontu"),
    QStringLiteral("ispis inventurne-liste-po-kontu ") + osa::cli::reportUsage(options()),
    QStringLiteral("Piše inventurne liste po kontu nabave (\"inventura.html\") s izborima dijaloga; raspon konta "
                   "--od/--do uspoređuje se kao tekst (bez obje granice nema konta); ispisuje put do stranice."),
    true,
    run,
    osa::cli::alwaysWrites, // the pages, and the ordinals copied into tkokamo as the main menu does
});

} // namespace
