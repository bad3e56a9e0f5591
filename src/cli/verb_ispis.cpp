/*
 * Puts the `ispis` verb together from two sources: fixed tables of simple pages here, and the
 * registry behind osa::cli::reports() that other files fill at start-up. runIspis tries the
 * registry first and hands over the remaining arguments; only then does it parse options, of which
 * its own pages accept none, and search the two tables. A page of one location or asset checks
 * that the code exists before its writer runs. The writers receive the session, and their result
 * goes to printPath, which prints it and gives the exit code.
 */
#include "reportoptions.h"
#include "verbs.h"

#include "codelists/codelist.h"
#include "codelists/codelistreports.h"
#include "documents/documentlist.h"
#include "register/registerpages.h"
#include "session/session.h"
#include "store/filter.h"

namespace {

using Writer = osa::WriteResult (*)(osa::Session &);

struct ListReport
{
    // Compared whole and case-sensitively with what the user typed, so the text here is the
    // command's public spelling.
    const char *name;
    Writer write;
};

// The code-list reports, written exactly as their print dialogs write them, without a viewer.
const ListReport Reports[] = {
    {"lokacije", &osa::codelists::writeLocationList},
    {"racunski-plan", &osa::codelists::writeChartList},
    {"grupe", &osa::codelists::writeGroupList},
    {"temeljnice", &osa::documents::writeDocumentList},
};

using CodeWriter = osa::WriteResult (*)(osa::Session &, const QString &);

// The pages of one location or one asset, written as their screens write them, without a viewer.
struct CodeReport
{
    const char *name;
    // It also picks the wording of the error messages: osa asks for an asset code, tecaj for a
    // location code.
    osa::store::Table table; // where the code must exist: tecaj or osa
    CodeWriter write;
};

// The registry is searched before this table, so a registered report with one of these names would
// hide the row. Names are matched whole: `invbrojevi` does not catch `invbrojevi1`, whose code is
// looked up in the other table.
const CodeReport CodeReports[] = {
    {"lokacija", osa::store::Table::tecaj, &osa::reg::writeLocationPage},
    {"osalokacija", osa::store::Table::osa, &osa::reg::writeAssetLocationsPage},
    {"invbrojevi", osa::store::Table::osa, &osa::reg::writeAssetNumbersPage},
    {"invbrojevi1", osa::store::Table::tecaj, &osa::reg::writeLocationNumbersPage},
};

bool codeExists(osa::Session &s, osa::store::Table table, const QString &code)
{
    // Each table keeps its code in a different field; only the two tables named in CodeReports are
    // provided for, and a third would fall through to sifratec.
    const QString field = table == osa::store::Table::osa ? QStringLiteral("sosa") : QStringLiteral("sifratec");
    return osa::codelists::anyLive(s, table, osa::store::Filter::equals(field, code));
}

int printPath(osa::cli::Context &c, const osa::WriteResult &result)
{
    return osa::cli::printWrittenPath(c, bool(result), result.error);
}

int runCodeReport(osa::cli::Context &c, const CodeReport &report, const QStringList &args)
{
    // The page name is still in args here, unlike in the registered reports: `ispis lokacija 12`
    // arrives as {"lokacija", "12"}, hence exactly two. A code of nothing but spaces counts as
    // missing.
    if (args.size() != 2 || args[1].trimmed().isEmpty()) {
        return osa::cli::fail(c, report.table == osa::store::Table::osa
                                     ? QStringLiteral("Naredba ispis %1 traži šifru OSA.").arg(QLatin1String(report.name))
                                     : QStringLiteral("Naredba ispis %1 traži šifru lokacije.").arg(QLatin1String(report.name)));
    }
    // Trimming served only the blank test; the lookup, the messages and the writer get the code as
    // typed.
    const QString code = args[1];
    if (!codeExists(c.session, report.table, code)) {
        return osa::cli::fail(c, report.table == osa::store::Table::osa
                                     ? QStringLiteral("Šifra OSA ne postoji: %1").arg(code)
                                     : QStringLiteral("Šifra lokacije ne postoji: %1").arg(code));
    }
    return printPath(c, report.write(c.session, code));
}

// The pages with arguments of their own, one usage a line, for the error messages.
QString reportUsages()
{
    QString out;
    // Each usage brings its own leading line break, so callers can append the result straight
    // after a colon.
    for (const auto &[name, report] : osa::cli::reports())
        out += QStringLiteral("\n  ") + report.usage;
    return out;
}

int runIspis(osa::cli::Context &c)
{
    if (!c.args.isEmpty()) {
        // The lookup uses the raw first argument because the registered pages have options which
        // the check below would refuse. `ispis KKI --na-dan D` runs KKI with {"--na-dan", "D"};
        // with the option placed before the name, nothing is found here and the option is reported
        // as unknown.
        const auto report = osa::cli::reports().find(c.args.first());
        if (report != osa::cli::reports().end())
            return report->second.run(c, c.args.mid(1));
    }
    const osa::cli::Options options(c.args);
    const QString unknown = options.firstUnknown({});
    if (!unknown.isEmpty())
        return osa::cli::fail(c, QStringLiteral("Naredba ispis ne poznaje opciju --%1.").arg(unknown));
    // The code pages must be tried before the test for exactly one word, since a correct call of
    // theirs has two.
    if (!options.positional().isEmpty()) {
        for (const CodeReport &report : CodeReports)
            if (options.positional().first() == QLatin1String(report.name))
                return runCodeReport(c, report, options.positional());
    }
    // Also reached by a bare `ispis`, which is how the user gets the list of registered pages
    // promised in the help text.
    if (options.positional().size() != 1) {
        c.err << QStringLiteral("Naredba ispis traži jedan popis: lokacije, racunski-plan, grupe ili temeljnice, ili jednu od stranica:")
              << reportUsages() << Qt::endl;
        return 1;
    }
    const QString wanted = options.positional().first();
    for (const ListReport &report : Reports) {
        if (wanted != QLatin1String(report.name))
            continue;
        return printPath(c, report.write(c.session));
    }
    c.err << QStringLiteral("Nepoznat popis %1; mogući su lokacije, racunski-plan, grupe i temeljnice, i stranice:").arg(wanted)
          << reportUsages() << Qt::endl;
    return 1;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("ispis"),
    QStringLiteral("ispis lokacije|racunski-plan|grupe|temeljnice | ispis lokacija|invbrojevi1 SIFRA_LOKACIJE | "
                   "ispis osalokacija|invbrojevi SIFRA | ispis NAZIV [OPCIJE]"),
    QStringLiteral("Piše popis lokacija (\"lokacije.html\"), računski plan (\"racunski plan.html\"), grupe "
                   "amortizacije (\"grupe.html\"), popis temeljnica (\"temeljnice.html\"), sredstva na lokaciji (\"lokacija.html\"), lokacije sredstva "
                   "(\"osalokacija.html\") ili inventurne brojeve sredstva (\"invbrojevi.html\") odnosno lokacije "
                   "(\"invbrojevi1.html\") u radnu mapu, bez preglednika; ispisuje put do stranice. "
                   "Ostale stranice (popis daje osa-cli ispis bez naziva) pišu se kao ispis NAZIV [OPCIJE]."),
    true,
    runIspis,
    [](const QStringList &args) {
        // Repeats the lookup of runIspis, so the answer is about the report that would run. No
        // arguments, or a page from the tables above, give end() and therefore false; first() must
        // not be called on an empty list.
        const auto report = args.isEmpty() ? osa::cli::reports().end() : osa::cli::reports().find(args.first());
        return report != osa::cli::reports().end() && report->second.writes;
    },
});

} // namespace
