#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "documents/values.h"
#include "store/database.h"
#include "store/store.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;
using osa::store::Table;

QString row(const QString &code, const doc::AssetValues &v)
{
    return code + QLatin1Char('\t') + osa::zarez3(v.stanje) + QLatin1Char('\t') + osa::zarez3(v.stanjedo)
           + QLatin1Char('\t') + osa::zarez5(v.nabavnado)
           + QLatin1Char('\t') + osa::zarez5(v.otpisanodo) + QLatin1Char('\t') + osa::zarez5(v.sadasnja());
}

// The asset codes of osa in code order, each once.
QStringList assetCodes(osa::Session &s)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT DISTINCT sosa FROM ") + s.store().name(Table::osa)
                                              + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa"));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

bool assetExists(osa::Session &s, const QString &sosa)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT 1 FROM ") + s.store().name(Table::osa)
                                              + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 LIMIT 1"));
    st.bind(1, sosa);
    return st.step();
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
        osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT max(datum) FROM ")
                                                  + s.store().name(Table::promet) + QStringLiteral(" WHERE deleted = 0"));
        if (st.step())
            date = st.date(0);
    }
    QStringList codes;
    for (const QString &code : options.positional()) {
        if (!assetExists(s, code))
            return fail(c, QStringLiteral("Šifra OSA ne postoji: %1").arg(code));
        codes << code;
    }
    s.datdo = date;

    c.out << QStringLiteral("stanje na dan %1").arg(date.isValid() ? osa::dateText(date) : QStringLiteral("-")) << '\n';
    c.out << QStringLiteral("šifra\tstanje\tstanje na dan\tnabavna vrijednost\totpisana vrijednost\tsadašnja vrijednost") << '\n';
    doc::AssetValues total;
    auto print = [&](const QString &code, const doc::AssetValues &v) {
        c.out << row(code, v) << '\n';
        total.stanje += v.stanje;
        total.stanjedo += v.stanjedo;
        total.nabavnado += v.nabavnado;
        total.otpisanodo += v.otpisanodo;
    };
    if (codes.isEmpty()) {
        const doc::ValueTable all = doc::allAssetValues(s);
        for (const QString &code : assetCodes(s))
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
