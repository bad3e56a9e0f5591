/*
 * Loads counted quantities from a text file into an existing inventory count and reports how many
 * rows were matched, added or not understood. The count's number is resolved to a record and
 * opened in the session; the steps that clear and load receive only the session, so they depend on
 * that opening having come first. Clearing and loading share one transaction, and printing begins
 * only after it is committed.
 */
#include "verbs.h"

#include "counts/countlines.h"
#include "counts/countopening.h"
#include "counts/countreading.h"
#include "session/session.h"
#include "store/database.h"

namespace {

namespace counts = osa::counts;
using osa::cli::fail;

// "upiši iz datoteke" of the count BROJ with the file DATOTEKA, optionally after "briši stanja po
// inventuri"; the current location is the first of the location list and the shown lines follow the
// settings. Either everything is read and written or, when the file is refused, nothing changes.
int runInventuraUcitaj(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 2 || options.value(QStringLiteral("obrisi-stanja")) != QString())
        return fail(c, QStringLiteral("Uporaba: osa-cli inventura-ucitaj BROJ DATOTEKA [--obrisi-stanja]"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().at(0));
    // Zero is the failure value of the number parser, so it can't name a count here.
    if (broj == 0)
        return 1;
    const qint64 recno = counts::countRecno(c.session, broj);
    if (recno == 0)
        return fail(c, QStringLiteral("Inventura broj %1 ne postoji.").arg(broj));
    if (!counts::openCount(c.session, recno))
        return fail(c, QStringLiteral("Inventura broj %1 ne postoji.").arg(broj));

    // Declared outside the block so that the tallies outlive the transaction and can be printed
    // after the commit.
    counts::CountApplied applied;
    {
        osa::store::Transaction tx(c.session.db());
        if (options.has(QStringLiteral("obrisi-stanja")))
            counts::clearCounts(c.session);
        applied = counts::applyCountFileAt(c.session, options.positional().at(1));
        // Returning here destroys tx without a commit, so a refused file also undoes the clearing
        // done just above.
        if (!applied.ok())
            return fail(c, applied.refusal);
        tx.commit();
    }
    c.out << QStringLiteral("pronađeno: %1").arg(applied.matched) << '\n'
          << QStringLiteral("dodano: %1").arg(applied.added) << '\n'
          << QStringLiteral("nepročitano: %1").arg(applied.notUnderstood()) << '\n';
    if (!applied.notUnderstoodLines.isEmpty()) {
        // Joins the row numbers into one line of output: rows 3 and 7 come out as "3, 7".
        QStringList lines;
        for (int l : std::as_const(applied.notUnderstoodLines))
            lines << QString::number(l);
        c.out << QStringLiteral("nepročitani redci: %1").arg(lines.join(QStringLiteral(", "))) << '\n';
    }
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("inventura-ucitaj"),
    QStringLiteral("inventura-ucitaj BROJ DATOTEKA [--obrisi-stanja]"),
    QStringLiteral("Upisuje utvrđena stanja inventure broj BROJ iz tekstne datoteke (kao \"upiši iz datoteke\"; s "
                   "--obrisi-stanja prije toga briše stanja po inventuri); ispisuje koliko je redaka pronađeno, "
                   "dodano i nepročitano, i koji redci nisu pročitani."),
    true,
    runInventuraUcitaj,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({QStringLiteral("obrisi-stanja")}, -1, {QStringLiteral("obrisi-stanja")}));

} // namespace
