/*
 * Changes which assets are marked, by exactly one of five choices, and prints how many are marked.
 * The options are checked first, then the list order is applied, then one marking call runs on the
 * session; the count is read from the session afterwards, not returned by that call.
 */
#include "verbs.h"

#include "register/assetlist.h"
#include "session/session.h"

namespace {

using osa::cli::fail;

// Marks assets as the asset list does, so a later print can work on the marked ones.
int runOznaci(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    osa::Session &s = c.session;
    // One end is enough to count as the range choice, so a lone --od gets the message about the
    // missing end and not the one about choosing.
    const bool range = options.has(QStringLiteral("od")) || options.has(QStringLiteral("do"));
    // Each choice adds 1: --sifra with --sve gives 2 and no option gives 0, and both are refused
    // before a mark changes.
    const int chosen = int(options.has(QStringLiteral("sifra"))) + int(options.has(QStringLiteral("naziv"))) + int(range)
                       + int(options.has(QStringLiteral("sve"))) + int(options.has(QStringLiteral("nista")));
    if (chosen != 1)
        return fail(c, QStringLiteral("Navedite točno jedno: --sifra PREFIKS, --naziv PREFIKS, --od A --do B, --sve "
                                      "ili --nista."));
    if (range && !(options.has(QStringLiteral("od")) && options.has(QStringLiteral("do"))))
        return fail(c, QStringLiteral("Raspon šifara treba i --od i --do."));

    osa::reg::applyListOrder(s);
    if (options.has(QStringLiteral("sifra"))) {
        osa::reg::markByCodePrefix(s, options.value(QStringLiteral("sifra")));
    } else if (options.has(QStringLiteral("naziv"))) {
        osa::reg::markByNamePrefix(s, options.value(QStringLiteral("naziv")));
    } else if (range) {
        // markFromDialog takes no codes as arguments, so the two ends are put into the settings
        // before it is called.
        s.settings().setText(QStringLiteral("korsifraod"), options.value(QStringLiteral("od")));
        s.settings().setText(QStringLiteral("korsifrado"), options.value(QStringLiteral("do")));
        osa::reg::markFromDialog(s, 1);
    } else {
        // The choices left here are --sve, which passes true, and --nista, which passes false.
        osa::reg::setAllMarks(s, options.has(QStringLiteral("sve")));
    }
    c.out << QStringLiteral("označeno: %1").arg(osa::reg::markedCount(s)) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("oznaci"),
    QStringLiteral("oznaci [--sifra PREFIKS | --naziv PREFIKS | --od A --do B | --sve | --nista]"),
    QStringLiteral("Označava sredstva kao popis osnovnih sredstava (po početku šifre ili naziva, rasponu šifara "
                   "po redoslijedu korporosa, sva ili nijedno) i ispisuje koliko ih je označeno."),
    true,
    runOznaci,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({QStringLiteral("sifra"), QStringLiteral("naziv"), QStringLiteral("od"), QStringLiteral("do"),
                     QStringLiteral("sve"), QStringLiteral("nista")},
                    0, {QStringLiteral("sve"), QStringLiteral("nista")}));

} // namespace
