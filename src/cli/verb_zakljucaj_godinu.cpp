/*
 * Two verbs that close a year to changes and open it again. Both get the year from yearOf, pass it
 * on with the session and let report turn the answer into output and an exit code; closing alone
 * also deals with findings and the option to go ahead in spite of them.
 */
#include "verbs.h"

#include "session/session.h"
#include "settings/yearclosing.h"

namespace {

using osa::cli::fail;

// The year of a verb that takes one year; 0 after saying why the argument is refused.
int yearOf(osa::cli::Context &c, const osa::cli::Options &options, const QString &verb)
{
    if (options.positional().size() != 1) {
        // The result of fail is dropped because this function returns a year; the 0 makes the
        // caller return 1.
        fail(c, QStringLiteral("Upišite godinu: %1 GODINA").arg(verb));
        return 0;
    }
    const int year = osa::settings::yearArg(options.positional().first());
    if (year == 0)
        fail(c, QStringLiteral("Neispravna godina: %1").arg(options.positional().first().trimmed()));
    return year;
}

// The same message field carries success and refusal; done decides whether it goes to c.out or
// through fail.
int report(osa::cli::Context &c, const osa::settings::YearChange &change)
{
    if (!change.done)
        return fail(c, change.message);
    c.out << change.message << '\n';
    c.out.flush();
    return 0;
}

int runZakljucaj(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    const int year = yearOf(c, options, QStringLiteral("zakljucaj-godinu"));
    if (year == 0)
        return 1;
    const bool anyway = options.has(QStringLiteral("svejedno"));
    const osa::settings::YearChange change = osa::settings::closeYear(c.session, year, anyway);
    // With --svejedno the findings are listed on c.err even when the year is closed, so they are
    // still seen.
    if (anyway)
        for (const QString &line : change.findings)
            c.err << line << Qt::endl;
    // arg applies to the literal alone, so change.message is added untouched; for 2023 the hint
    // ends in zakljucaj-godinu 2023 --svejedno. A refusal with no findings goes on to report
    // without the hint.
    if (!change.done && !change.findings.isEmpty())
        return fail(c, change.message
                           + QStringLiteral(" Zaključava je ipak: osa-cli zakljucaj-godinu %1 --svejedno").arg(year));
    return report(c, change);
}

int runOtkljucaj(osa::cli::Context &c)
{
    const int year = yearOf(c, c.options, QStringLiteral("otkljucaj-godinu"));
    if (year == 0)
        return 1;
    return report(c, osa::settings::openYear(c.session, year));
}

const bool closing = osa::cli::registerVerb({
    QStringLiteral("zakljucaj-godinu"),
    QStringLiteral("zakljucaj-godinu GODINA [--svejedno]"),
    QStringLiteral("Zaključava godinu: temeljnice i stavke s datumom u njoj više se ne mogu napraviti, mijenjati ni "
                   "brisati. Prije provjerava ima li godina temeljnicu amortizacije i stavke rashoda bez vrijednosti; "
                   "uz takav nalaz zaključava samo s --svejedno."),
    true,
    runZakljucaj,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({QStringLiteral("svejedno")}, 1, {QStringLiteral("svejedno")}));

const bool opening = osa::cli::registerVerb({
    QStringLiteral("otkljucaj-godinu"),
    QStringLiteral("otkljucaj-godinu GODINA"),
    QStringLiteral("Otključava zaključanu godinu, pa se njezine temeljnice i stavke opet mogu mijenjati."),
    true,
    runOtkljucaj,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, 1));

} // namespace
