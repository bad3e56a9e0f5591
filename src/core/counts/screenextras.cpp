/*
 * Keeps two derived fields of a stored count line in step with an edit by hand, the asset code
 * with the number and the count with the tick, writing only on a difference.
 */
#include "counts/screenextras.h"

#include "counts/countlines.h"
#include "session/session.h"
#include "common/decimal.h"
#include "store/store.h"

namespace osa::counts {

using store::Table;

bool numberTyped(Session &session, qint64 line)
{
    // The number is taken from the store, so the typed value must be written before this call.
    const QVariantMap rec = session.store().read(Table::promet, line);
    if (rec.isEmpty())
        return false;
    const QString sosa = assetCodeOfNumber(rec.value(QStringLiteral("broj")).toString());
    if (sosa != rec.value(QStringLiteral("sosa")).toString())
        session.store().update(Table::promet, line, {{QStringLiteral("sosa"), sosa}});
    return true;
}

bool numberCountTicked(Session &session, qint64 line, bool ticked)
{
    const QVariantMap rec = session.store().read(Table::promet, line);
    if (rec.isEmpty())
        return false;
    const Decimal kolinv = rec.value(QStringLiteral("kolinv")).value<Decimal>();
    const Decimal one = Decimal::fromInt(1);
    // With `kolinv` 0, ticking writes 1 and unticking then restores 0; ticking a line that holds 3
    // leaves 3.
    if (ticked && kolinv.isZero())
        session.store().update(Table::promet, line, {{QStringLiteral("kolinv"), QVariant::fromValue(one)}});
    else if (!ticked && kolinv == one)
        session.store().update(Table::promet, line, {{QStringLiteral("kolinv"), QVariant::fromValue(Decimal())}});
    return true;
}

} // namespace osa::counts
