/*
 * Writes the printout of one inventory count and prints the path of the page. Arguments are
 * checked first, the number is resolved to a record and opened, and the open document is passed to
 * the report writer together with the choice between all shown lines and differences only.
 */
#include "verbs.h"

#include "counts/countopening.h"
#include "reports/countprintouts.h"
#include "session/session.h"

#include <QDir>

namespace {

using osa::cli::Context;
using osa::cli::Options;

const QString Usage = QStringLiteral("ispis inventura BROJ [--razlike]");

// The printout "inventura.html" of the count BROJ: all shown lines, or with --razlike the differences.
int runIspisInventura(Context &c, const QStringList &args)
{
    const Options options(args, {QStringLiteral("razlike")});
    const QString unknown = options.firstUnknown({QStringLiteral("razlike")});
    // One message covers three mistakes: an unknown option, a wrong number of arguments and a
    // value given to --razlike. Only the first adds a prefix naming the option.
    if (!unknown.isEmpty() || options.positional().size() != 1 || options.value(QStringLiteral("razlike")) != QString())
        return osa::cli::fail(c, (unknown.isEmpty() ? QString() : QStringLiteral("Nepoznata opcija --%1. ").arg(unknown))
                                     + QStringLiteral("Uporaba: osa-cli ") + Usage);
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    if (broj == 0)
        return 1;
    const qint64 recno = osa::counts::countRecno(c.session, broj);
    // With no record found, openCount isn't called and doc stays empty.
    const std::optional<osa::documents::OpenDocument> doc = recno ? osa::counts::openCount(c.session, recno)
                                                                  : std::nullopt;
    if (!doc)
        return osa::cli::fail(c, QStringLiteral("Inventura broj %1 ne postoji.").arg(broj));
    const osa::WriteResult result =
        osa::reports::writeCountPrintout(c.session, *doc, options.has(QStringLiteral("razlike")));
    if (!result)
        return osa::cli::fail(c, result.error);
    c.out << QDir::toNativeSeparators(c.session.filePath(osa::reports::countPrintoutName())) << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerReport({
    QStringLiteral("inventura"),
    Usage + QStringLiteral("   ispis inventure (\"inventura.html\"): sve prikazane stavke ili, s --razlike, samo razlike"),
    runIspisInventura,
    true,
});

} // namespace
