/*
 * Creates an inventory count from the command line and prints its number, its line count and the
 * path of the safety copy. The handler checks the arguments first, then builds the document's
 * fields step by step, and only then hands them to createCount, whose result decides between a
 * success report and a failure message. The fields must be proposed before they are redated or
 * overridden, because each later step edits the same structure.
 */
#include "verbs.h"

#include "counts/countopening.h"
#include "session/session.h"

#include <QDir>

namespace {

namespace doc = osa::documents;
namespace counts = osa::counts;
using osa::cli::fail;

// Opens a new inventory count as the register's "inventura po šiframa" / "inventura po
// inv.brojevima" does: safety copy, header and lines in one go. Prints the number and the lines.
int runInventuraNova(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    // A flag that carries a value is refused here, so --po-brojevima counts only when it stands
    // alone.
    if (!options.positional().isEmpty() || options.value(QStringLiteral("po-brojevima")) != QString())
        return fail(c, QStringLiteral("Uporaba: osa-cli inventura-nova [--po-brojevima] --datum D [--broj N] [--opis TEKST]"));
    if (!options.has(QStringLiteral("datum")))
        return fail(c, QStringLiteral("Upišite datum inventure: --datum D (dan/mjesec/godina)."));
    const QDate datum = osa::cli::dateArg(c, options.value(QStringLiteral("datum")));
    if (!datum.isValid())
        return 1;

    const counts::CountKind kind =
        options.has(QStringLiteral("po-brojevima")) ? counts::CountKind::ByNumber : counts::CountKind::ByCode;
    doc::NewDocumentFields f = doc::proposeDocument(c.session, counts::newKindOf(kind));
    doc::redateDocument(f, counts::newKindOf(kind), datum);
    // A number is proposed only when --broj is absent; with --broj 12, proposeNumber is false and
    // f.broj is left to the next step to fill.
    f.proposeNumber = !options.has(QStringLiteral("broj"));
    if (!osa::cli::readDocumentNumber(c, options, f.broj))
        return 1;
    if (options.has(QStringLiteral("opis")))
        f.opis = options.value(QStringLiteral("opis"));

    const counts::CountCreation created = counts::createCount(c.session, kind, f);
    // A failed creation may come without a reason, so a general message stands in for an empty
    // one.
    if (!created.created)
        return fail(c, created.message.isEmpty() ? QStringLiteral("Inventura nije napravljena.") : created.message.text);
    c.out << QStringLiteral("inventura broj %1: %2 stavki").arg(created.broj).arg(created.lines) << '\n'
          << QStringLiteral("sigurnosna kopija: %1").arg(QDir::toNativeSeparators(created.safetyCopy.path)) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("inventura-nova"),
    QStringLiteral("inventura-nova [--po-brojevima] --datum D [--broj N] [--opis TEKST]"),
    QStringLiteral("Nova inventura po šiframa (ili po inventurnim brojevima) sa sigurnosnom kopijom lokacija (ili "
                   "brojeva); ispisuje broj inventure i broj stavki."),
    true,
    runInventuraNova,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({QStringLiteral("po-brojevima"), QStringLiteral("datum"), QStringLiteral("broj"),
                 QStringLiteral("opis")}, -1, {QStringLiteral("po-brojevima")}));

} // namespace
