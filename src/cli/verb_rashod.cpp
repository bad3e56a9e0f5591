/*
 * Adds one line to a disposal document kept by asset codes and prints the line as stored. The
 * three arguments are checked, the number is resolved to a codedok, and addDisposalLine is asked
 * for the line; its result, zero or the number of a line, decides between showing its refusal and
 * reading the new line back from promet.
 */
#include "verbs.h"

#include "common/formats.h"
#include "documents/disposallines.h"
#include "documents/documentlookup.h"
#include "session/session.h"
#include "store/store.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;
using osa::store::Table;

// One line of KOLICINA of asset SIFRA on the disposal by code number BROJ, with the stock check of
// its screen: a quantity above the stock is refused and nothing is written.
int runRashod(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 3)
        return fail(c, QStringLiteral("Upišite broj temeljnice, šifru i količinu: rashod BROJ SIFRA KOLICINA"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().at(0));
    if (broj == 0)
        return 1;
    const QString sosa = options.positional().at(1).trimmed();
    const osa::TypedNumber typed = osa::parseTypedNumber(options.positional().at(2));
    // Tested before the value, so a quantity typed with a decimal dot gets the hint about the
    // comma instead of the general message.
    if (typed.decimalDot)
        return fail(c, QStringLiteral("Decimale se pišu iza zareza: 1,5"));
    const std::optional<osa::Decimal> kol = typed.value;
    if (!kol)
        return fail(c, QStringLiteral("Neispravna količina: %1").arg(options.positional().at(2)));

    osa::Session &s = c.session;
    QString codedok;
    bool byNumber = false;
    for (const doc::FoundDocument &found : doc::documentsNumbered(s, broj, doc::LineKind::ra)) {
        // An asterisk as the eighth character marks a disposal by inventory numbers, which is
        // passed over; the size test keeps at(7) within the text. The search goes on, so a
        // document by codes with the same number is still found.
        if (found.codedok.size() >= 8 && found.codedok.at(7) == QLatin1Char('*')) {
            byNumber = true;
        } else {
            codedok = found.codedok;
            break;
        }
    }
    // byNumber matters only when no document by codes was found: it picks the message that fits.
    if (codedok.isEmpty())
        return fail(c, byNumber ? QStringLiteral("Temeljnica broj %1 je rashod po inventurnim brojevima.").arg(broj)
                                : QStringLiteral("Temeljnica rashoda broj %1 ne postoji.").arg(broj));

    doc::UserMessage refusal;
    const qint64 line = doc::addDisposalLine(s, codedok, sosa, *kol, &refusal);
    if (line == 0)
        return fail(c, refusal.text);
    const QVariantMap added = s.store().read(Table::promet, line);
    c.out << QStringLiteral("rashod broj %1: %2 %3, količina %4")
                 .arg(broj)
                 .arg(added.value(QStringLiteral("sosa")).toString(), added.value(QStringLiteral("imeosa")).toString(),
                      osa::zarez3(added.value(QStringLiteral("kol")).value<osa::Decimal>()))
          << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("rashod"),
    QStringLiteral("rashod BROJ SIFRA KOLICINA"),
    QStringLiteral("Dodaje stavku rashoda (šifra osnovnog sredstva i količina) temeljnici rashoda po šiframa broj BROJ; "
                   "količina veća od stanja se odbija."),
    true,
    runRashod,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
