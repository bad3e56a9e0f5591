/*
 * Prints a table of quantities and values for the named assets, or for all of them, with a total
 * row. The date is settled first, then the codes are checked, and only then does printing begin.
 * The value functions take no date, so it is handed to them through s.datdo, which must be set
 * before they are called.
 */
#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "documents/values.h"
#include "session/picklists.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;

// One table row, used for assets and for the total, so both follow the column order of the
// heading.
QString row(const QString &code, const doc::AssetValues &v)
{
    return code + QLatin1Char('\t') + osa::zarez3(v.stanje) + QLatin1Char('\t') + osa::zarez3(v.stanjedo)
           + QLatin1Char('\t') + osa::zarez5(v.nabavnado)
           + QLatin1Char('\t') + osa::zarez5(v.otpisanodo) + QLatin1Char('\t') + osa::zarez5(v.sadasnja());
}

// Quantity now and at the date, and the values at the date, of the named assets, or of all, at a date (default: the latest line date).
int runVrijednosti(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    osa::Session &s = c.session;
    QDate date;
    if (options.has(QStringLiteral("na-dan"))) {
        date = osa::cli::dateArg(c, options.value(QStringLiteral("na-dan")));
        if (!date.isValid())
            return 1;
    } else {
        date = osa::store::latestLineDate(s);
    }
    QStringList codes;
    for (const QString &code : options.positional()) {
        // One unknown code ends the run before the heading is printed. A code given twice is kept
        // twice and counts twice in the total.
        if (!doc::assetExists(s, code))
            return fail(c, QStringLiteral("Šifra OSA ne postoji: %1").arg(code));
        codes << code;
    }
    s.datdo = date;

    c.out << QStringLiteral("stanje na dan %1").arg(date.isValid() ? osa::dateText(date) : QStringLiteral("-")) << '\n';
    c.out << QStringLiteral("šifra\tstanje\tstanje na dan\tnabavna vrijednost\totpisana vrijednost\tsadašnja vrijednost") << '\n';
    // Four sums are gathered here; the present value in the total row comes from sadasnja() on
    // these sums.
    doc::AssetValues total;
    auto print = [&](const QString &code, const doc::AssetValues &v) {
        c.out << row(code, v) << '\n';
        total.stanje += v.stanje;
        total.stanjedo += v.stanjedo;
        total.nabavnado += v.nabavnado;
        total.otpisanodo += v.otpisanodo;
    };
    if (codes.isEmpty()) {
        // One call fetches the values of all assets, instead of one call per code.
        const doc::ValueTable all = doc::allAssetValues(s);
        for (const QString &code : doc::assetCodes(s))
            print(code, all.value(code));
    } else {
        for (const QString &code : codes)
            print(code, doc::assetValues(s, code));
    }
    c.out << row(QStringLiteral("ukupno"), total) << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("vrijednosti"),
    QStringLiteral("vrijednosti [--na-dan D] [SIFRA...]"),
    QStringLiteral("Stanje, nabavna, otpisana i sadašnja vrijednost sredstava (svih ili navedenih) na dan D; "
                   "bez datuma na dan zadnje stavke."),
    true,
    runVrijednosti,
    osa::cli::onlyReads,
}, osa::cli::Syntax({QStringLiteral("na-dan")}, -1));

} // namespace
