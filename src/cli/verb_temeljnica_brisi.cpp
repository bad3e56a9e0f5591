#include "verbs.h"

#include "common/formats.h"
#include "documents/register.h"
#include "session/session.h"

namespace {

using osa::cli::fail;

// Deletes the document of a number with its lines, as "briši" on the register does after "Da":
// a disposal gives its quantities back to the assets and frees its inventory numbers. A number
// that several documents share (older data) deletes none of them: they are listed instead.
int runTemeljnicaBrisi(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1)
        return fail(c, QStringLiteral("Upišite broj temeljnice: temeljnica-brisi BROJ"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    if (broj == 0)
        return 1;
    const osa::documents::DeletionByNumber deletion = osa::documents::deleteDocumentNumbered(c.session, broj);
    if (deletion.found.isEmpty())
        return fail(c, QStringLiteral("Temeljnica broj %1 ne postoji.").arg(broj));
    if (!deletion.deleted) {
        // Which of them is meant, the number cannot say: each is named, none is touched.
        for (const osa::documents::NumberedDocument &d : deletion.found)
            c.out << QStringLiteral("%1\t%2\t%3").arg(d.kind, osa::dateText(d.datumtem), d.imetem.trimmed()) << '\n';
        c.out.flush();
        return fail(c, QStringLiteral("Broj %1 ima više temeljnica (%2); nijedna nije obrisana. Željenu obrišite u "
                                      "prozoru \"temeljnice\" ili joj ondje promijenite broj.")
                           .arg(broj)
                           .arg(deletion.found.size()));
    }
    c.out << QStringLiteral("obrisana temeljnica broj %1").arg(broj) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("temeljnica-brisi"),
    QStringLiteral("temeljnica-brisi BROJ"),
    QStringLiteral("Briše temeljnicu s njezinim stavkama; rashod vraća količine sredstvima i oslobađa "
                   "inventurne brojeve. Ako taj broj ima više temeljnica, ispisuje ih (vrsta, datum, opis) i ne "
                   "briše nijednu."),
    true,
    runTemeljnicaBrisi,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
