/*
 * Reads a tagged text file into an existing acquisition document and prints how many lines were
 * read, lines added and assets made. The document number is resolved to a codedok first, so the
 * import does not start when the document is not found.
 */
#include "verbs.h"

#include "documents/documentlookup.h"
#include "documents/taggedimport.h"
#include "session/session.h"

#include <QFileInfo>

namespace {

namespace doc = osa::documents;
using osa::cli::fail;

// The tagged file of acquisition lines into the acquisition document number BROJ, as "upis iz
// datoteke" of its screen reads it.
int runUvozPrimke(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 2)
        return fail(c, QStringLiteral("Upišite broj primke i datoteku: uvoz-primke BROJ DATOTEKA"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    if (broj == 0)
        return 1;

    osa::Session &s = c.session;
    const QList<doc::FoundDocument> found = doc::documentsNumbered(s, broj, doc::LineKind::pr);
    // When several documents share the number, the first one found takes the lines; none found
    // leaves codedok empty, which is refused below.
    const QString codedok = found.isEmpty() ? QString() : found.first().codedok;
    if (codedok.isEmpty())
        return fail(c, QStringLiteral("Primka broj %1 ne postoji.").arg(broj));

    // A relative path is taken from the current directory of the run.
    const QString path = QFileInfo(options.positional().at(1)).absoluteFilePath();
    const doc::TaggedImport r = doc::importTaggedFile(s, codedok, path);
    if (!r.ok())
        return fail(c, r.error);
    c.out << QStringLiteral("redaka pročitano: %1").arg(r.lines) << '\n'
          << QStringLiteral("stavki dodano: %1").arg(r.linesAdded) << '\n'
          << QStringLiteral("novih osnovnih sredstava: %1").arg(r.assetsMade) << '\n';
    c.out.flush();
    // The import has succeeded by now, so a warning about new assets or a settings error goes to
    // c.err and the exit code stays 0.
    if (!r.newAssetsWarning().isEmpty())
        c.err << r.newAssetsWarning() << '\n';
    if (!r.settingsError.isEmpty())
        c.err << r.settingsError << '\n';
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("uvoz-primke"),
    QStringLiteral("uvoz-primke BROJ DATOTEKA"),
    QStringLiteral("Upisuje stavke iz označene tekstualne datoteke (Q01Q … Q10Q) u primku broj BROJ; ispisuje broj "
                   "pročitanih redaka, dodanih stavki i novih osnovnih sredstava (šifre kojih nije bilo u popisu) i upozorava "
                   "kad nova osnovna sredstva nemaju grupu amortizacije."),
    true,
    runUvozPrimke,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
