/*
 * Writes the result of an inventory count back to the placements or inventory numbers, using
 * either the counted or the book quantities. The handler checks the mode word before it looks up
 * the count, opens the count, lists the placements changed since its opening, and then performs
 * the write. The open document supplies both the code that the last two calls work on and the kind
 * of count, which selects the wording of the result.
 */
#include "verbs.h"

#include "counts/countlines.h"
#include "counts/countopening.h"
#include "session/session.h"

namespace {

namespace counts = osa::counts;
using osa::cli::fail;

// "upiši na lokacije stanje po inventuri" / "… po bilanci" of the count BROJ (the "Da" of its question).
int runInventuraUpisi(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 2)
        return fail(c, QStringLiteral("Uporaba: osa-cli inventura-upisi BROJ po-inventuri|po-bilanci"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().at(0));
    if (broj == 0)
        return 1;
    const QString what = options.positional().at(1);
    if (what != QLatin1String("po-inventuri") && what != QLatin1String("po-bilanci"))
        return fail(c, QStringLiteral("Upišite po-inventuri ili po-bilanci, ne %1.").arg(what));
    const qint64 recno = counts::countRecno(c.session, broj);
    // A record number of 0 means that no count was found; openCount is then skipped, and both
    // failures meet in the one check below.
    const std::optional<osa::documents::OpenDocument> doc = recno ? counts::openCount(c.session, recno) : std::nullopt;
    if (!doc)
        return fail(c, QStringLiteral("Inventura broj %1 ne postoji.").arg(broj));
    // The mode was checked above, so anything other than po-inventuri can only be po-bilanci here.
    const counts::WriteBack which =
        what == QLatin1String("po-inventuri") ? counts::WriteBack::Counted : counts::WriteBack::Book;
    // What the screen's question says before its "Da": the placements changed since the opening.
    for (const counts::PlacementChange &change : counts::placementsChangedSinceOpening(c.session, doc->codedok))
        c.out << QStringLiteral("promijenjeno od otvaranja inventure: ") << counts::placementChangeText(change) << '\n';
    // The changes listed above are a notice only: the write goes ahead without asking, however
    // many there were.
    const counts::WriteBackResult written = counts::writeBack(c.session, doc->codedok, which);
    c.out << (doc->byInventoryNumber() ? QStringLiteral("upisano inventurnih brojeva: %1")
                                       : QStringLiteral("upisano stanja na lokacije: %1"))
                 .arg(written.inserted)
          << '\n';
    // Skipped codes are reported but don't turn the run into a failure; the exit code stays 0.
    for (const QString &sosa : written.unknownCodes)
        c.out << QStringLiteral("nije upisano, šifra nije osnovno sredstvo: ") << sosa << '\n';
    for (const QString &number : written.withoutAsset)
        c.out << QStringLiteral("nije upisan, šifra ne postoji: ") << number << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("inventura-upisi"),
    QStringLiteral("inventura-upisi BROJ po-inventuri|po-bilanci"),
    QStringLiteral("Iz svih stavki inventure broj BROJ ponovo gradi stanja na lokacijama (ili inventurne brojeve) po "
                   "utvrđenom stanju ili po bilanci, u jednom koraku; stanja šifara kojih nema u inventuri ostaju."),
    true,
    runInventuraUpisi,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
