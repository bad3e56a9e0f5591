/*
 * Tidies and fills single lines in `promet`: removes those without an asset, completes missing key
 * fields, and works out a depreciation line from its asset code. That last step takes name,
 * account and group from the asset, value and quantity from all its earlier entries in `promet`,
 * and the rate from the group. No transaction is opened here, so grouping these writes with others
 * is up to the caller.
 */
#include "documents/registerlines.h"

#include "codelists/codelist.h"
#include "documents/depreciationrun.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::documents {

using store::Table;

namespace {

// iznos × rate / 100 rounded once, half away from zero, to two decimals.
Decimal ratePart(Decimal iznos, Decimal rate)
{
    // The product of two 64-bit raw values can exceed 64 bits, hence the wider type.
    const __int128 p = __int128(iznos.raw()) * rate.raw(); // scale 10^10, and × 100 for the percent
    const __int128 unit = __int128(10000000000LL);         // 10^8 (to cents) × 100 (percent)
    __int128 cents = p / unit;
    const __int128 rest = p % unit;
    // Division truncates toward zero and the rest keeps the sign of the product, so each sign
    // needs its own test. 0.20 at 12.5 % is 0.025: 2 cents with a rest of exactly half a unit,
    // which becomes 0.03; -0.20 gives -0.03.
    if (rest * 2 >= unit)
        ++cents;
    else if (rest * 2 <= -unit)
        --cents;
    // Cents back to the five decimals of the raw value: 3 cents are 3000.
    return Decimal::fromRaw(qint64(cents * 1000));
}

} // namespace

// Marks the lines as deleted and returns how many. An empty `codedok` would match lines that
// belong to no document, so the caller has to rule it out.
int deleteLinesWithoutAsset(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                               + QStringLiteral(" SET deleted = 1 WHERE deleted = 0 AND codedok = ?1"
                                                                " AND trim(sosa) = ''"));
    st.bind(1, codedok).exec();
    return session.db().changes();
}

bool completeLine(Session &session, const OpenDocument &doc, qint64 prometRecno)
{
    const QVariantMap rec = codelists::liveRecord(session, Table::promet, prometRecno);
    if (rec.isEmpty())
        return false;
    // Only empty fields are filled; a code, key or valid date already on the line stays. A
    // complete line is not written at all and still gives true, since false means the record is
    // gone.
    QVariantMap changes;
    if (rec.value(QStringLiteral("codedok")).toString().trimmed().isEmpty())
        changes.insert(QStringLiteral("codedok"), doc.codedok);
    if (rec.value(QStringLiteral("codepro")).toString().trimmed().isEmpty())
        changes.insert(QStringLiteral("codepro"), session.uniqueNames().name10());
    if (!rec.value(QStringLiteral("datum")).toDate().isValid() && doc.lineDate.isValid())
        changes.insert(QStringLiteral("datum"), doc.lineDate);
    if (!changes.isEmpty())
        session.store().update(Table::promet, prometRecno, changes);
    return true;
}

QString unknownAssetName()
{
    return QStringLiteral("Šifra OSA ne postoji");
}

void enterDepreciationLineCode(Session &session, qint64 prometRecno, const QString &sosa)
{
    session.procedura = QStringLiteral("PROMET.sosa.");
    const QString code = store::rightTrimmed(sosa);
    // Clearing the code clears only the name; the accounts, amounts and quantity on the line stay
    // as they were.
    if (code.isEmpty()) {
        session.store().update(Table::promet, prometRecno, {{QStringLiteral("imeosa"), QString()}});
        return;
    }
    store::Statement asset = session.db().prepare(QStringLiteral("SELECT imeosa, racun, sgra FROM ")
                                                  + session.store().name(Table::osa)
                                                  + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno "
                                                                   "LIMIT 1"));
    asset.bind(1, code);
    // For an unknown code the message takes the place of the name and the quantity becomes zero,
    // while the other fields are not touched.
    if (!asset.step()) {
        session.store().update(Table::promet, prometRecno,
                               {{QStringLiteral("imeosa"), unknownAssetName()}, {QStringLiteral("kol"), QVariant::fromValue(Decimal())}});
        return;
    }
    const QString imeosa = asset.text(0);
    const QString racun = asset.text(1);
    const QString sgra = asset.text(2);

    // Over every line of the asset, whatever the date and whatever the disposal switch: the first
    // acquisition's unit price, the corrections' amounts, acquired and disposed quantities.
    store::Statement sums = session.db().prepare(
        QStringLiteral("SELECT (SELECT iznos FROM %1 WHERE deleted = 0 AND sosa = ?1 AND substr(codedok, -2) = 'pr' "
                       "ORDER BY recno LIMIT 1), "
                       "coalesce(sum(CASE WHEN substr(codedok, -2) = 'io' THEN iznos END), 0), "
                       "coalesce(sum(CASE WHEN substr(codedok, -2) = 'pr' THEN kol END), 0), "
                       "coalesce(sum(CASE WHEN substr(codedok, -2) = 'ra' THEN kol END), 0) "
                       "FROM %1 WHERE deleted = 0 AND sosa = ?1")
            .arg(session.store().name(Table::promet)));
    sums.bind(1, code);
    // An aggregate without GROUP BY always yields one row, so the result needs no check.
    // Depreciation lines match none of the CASE branches and add nothing to the sums.
    sums.step();
    // The price is NULL for an asset never acquired and then counts as zero. With a first price of
    // 1000 and corrections of 200 and -50 the value is 1150; later acquisitions add to the
    // quantity but not to this value.
    const Decimal iznos = (sums.isNull(0) ? Decimal() : sums.decimal(0)) + sums.decimal(1);
    const Decimal kol = sums.decimal(2) - sums.decimal(3);
    const Decimal rate = kojastopa(session, sgra);

    QVariantMap changes{{QStringLiteral("imeosa"), imeosa},
                        {QStringLiteral("racun"), racun},
                        {QStringLiteral("racun1"), lookups::kojiosaprotukonto(session, code)},
                        {QStringLiteral("iznos"), QVariant::fromValue(iznos)},
                        {QStringLiteral("kol"), QVariant::fromValue(kol)},
                        {QStringLiteral("stopagra"), QVariant::fromValue(rate)}};
    // With 1150 and a rate of 20 `duguje` becomes 230.00. A zero rate leaves the field out of the
    // update, so what the line already holds stays.
    if (!rate.isZero())
        changes.insert(QStringLiteral("duguje"),
                       QVariant::fromValue(ratePart(iznos, rate)));
    session.store().update(Table::promet, prometRecno, changes);
}

} // namespace osa::documents
