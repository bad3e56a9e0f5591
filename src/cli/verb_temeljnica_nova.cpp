/*
 * Creates a document of the kind named by the first argument and prints its number. The fields
 * start as a proposal for that kind, the options then replace number, date and description in
 * turn, and createDocument works from the result. An option value that cannot be used ends the run
 * with 1 before createDocument is called.
 */
#include "verbs.h"

#include "documents/register.h"
#include "session/session.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;

struct KindWord
{
    const char *word;
    doc::NewKind kind;
};

// The words accepted on the command line. A new kind needs a row here and its word in the two
// messages and the usage text below, which are written out by hand.
const KindWord Kinds[] = {
    {"primka", doc::NewKind::Acquisition},
    {"rashod", doc::NewKind::Disposal},
    {"rashod-brojevi", doc::NewKind::DisposalByNumber},
    {"ispravak", doc::NewKind::ValueCorrection},
};

// Creates a document as the register's dialogs do ("OK" of "nova primka", "nova temeljnica
// rashoda"); what the options leave out is proposed as the dialog proposes it. Prints the number.
int runTemeljnicaNova(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1)
        return fail(c, QStringLiteral("Naredba temeljnica-nova traži vrstu: primka, rashod, rashod-brojevi ili ispravak."));
    const QString word = options.positional().first();
    const KindWord *kind = nullptr;
    // Words are compared exactly, so Primka is unknown; they differ from one another, so going on
    // after a match changes nothing.
    for (const KindWord &k : Kinds)
        if (word == QLatin1String(k.word))
            kind = &k;
    if (!kind)
        return fail(c, QStringLiteral("Nepoznata vrsta temeljnice %1; moguće su primka, rashod, rashod-brojevi i ispravak.")
                           .arg(word));

    doc::NewDocumentFields f = doc::proposeDocument(c.session, kind->kind);
    // Without --broj the number is the next free one when the document is written.
    f.proposeNumber = !options.has(QStringLiteral("broj"));
    if (!osa::cli::readDocumentNumber(c, options, f.broj))
        return 1;
    if (options.has(QStringLiteral("datum"))) {
        const QDate datum = osa::cli::dateArg(c, options.value(QStringLiteral("datum")));
        if (!datum.isValid())
            return 1;
        // Redating gets the whole set of fields, so it comes before --opis: a typed description is
        // set last and stands.
        doc::redateDocument(f, kind->kind, datum);
    }
    if (options.has(QStringLiteral("opis")))
        f.opis = options.value(QStringLiteral("opis"));

    const doc::DocumentCreation created = doc::createDocument(c.session, kind->kind, f);
    if (!created.created)
        return fail(c, created.message.isEmpty() ? QStringLiteral("Temeljnica nije napravljena.") : created.message.text);
    // The number comes from created, not from f, because without --broj it is settled only at
    // writing.
    c.out << created.broj << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("temeljnica-nova"),
    QStringLiteral("temeljnica-nova primka|rashod|rashod-brojevi|ispravak [--datum D] [--broj N] [--opis TEKST]"),
    QStringLiteral("Nova primka, temeljnica rashoda (po šiframa ili po inventurnim brojevima) ili promjena "
                   "vrijednosti; ispisuje broj nove temeljnice. Što nije zadano, predlaže se kao u prozoru nove "
                   "temeljnice."),
    true,
    runTemeljnicaNova,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({QStringLiteral("datum"), QStringLiteral("broj"), QStringLiteral("opis")}, -1));

} // namespace
