#include "verbs.h"

#include "documents/register.h"
#include "session/session.h"

namespace {

using osa::cli::fail;

// Deletes the documents of a number with their lines, as "briši" on the register does after "Da":
// a disposal gives its quantities back to the assets and frees its inventory numbers.
int runTemeljnicaBrisi(osa::cli::Context &c)
{
    const osa::cli::Options options(c.args);
    const QString unknown = options.firstUnknown({});
    if (!unknown.isEmpty())
        return fail(c, QStringLiteral("Naredba temeljnica-brisi ne poznaje opciju --%1.").arg(unknown));
    if (options.positional().size() != 1)
        return fail(c, QStringLiteral("Upišite broj temeljnice: temeljnica-brisi BROJ"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    if (broj == 0)
        return 1;
    const int deleted = osa::documents::deleteDocumentsNumbered(c.session, broj);
    if (deleted == 0)
        return fail(c, QStringLiteral("Temeljnica broj %1 ne postoji.").arg(broj));
    c.out << QStringLiteral("obrisana temeljnica broj %1").arg(broj) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("temeljnica-brisi"),
    QStringLiteral("temeljnica-brisi BROJ"),
    QStringLiteral("Briše temeljnicu s njezinim stavkama; rashod vraća količine sredstvima i oslobađa "
                   "inventurne brojeve."),
    true,
    runTemeljnicaBrisi,
    osa::cli::alwaysWrites,
});

} // namespace
