/*
 * Finds the groups whose stored rate lies beyond the limit and words the messages about them. The
 * check only reads, with one plain query on the table, and reports a bad rate instead of
 * correcting it.
 */
#include "store/storedrange.h"

#include "store/database.h"
#include "store/store.h"

namespace osa::store {

QStringList outOfRangeGroupRates(Store &store)
{
    QStringList out;
    // Compared as they are stored, not through abs(): the smallest 64-bit value has no absolute value.
    Statement st = store.db().prepare(QStringLiteral("SELECT recno, sgra FROM ") + store.name(Table::gra)
                                      + QStringLiteral(" WHERE deleted = 0 AND (stopagra > ?1 OR stopagra < -?1) "
                                                       "ORDER BY recno"));
    // The limit is bound in raw units, as the column is compared: 999.999 is 99999900. The query
    // negates the same parameter for the lower end, so a rate of exactly 999.999 or -999.999 is
    // not listed.
    st.bind(1, MaxGroupRate.raw());
    while (st.step())
        out << QStringLiteral("U tablici gra, zapis %1, polje stopagra (grupa %2): pohranjena vrijednost je izvan "
                              "raspona (najviše 999,999). Izračuni koji trebaju tu stopu preskaču grupu; ispravite je "
                              "u šifrarniku grupa. Rad se nastavlja.")
                   .arg(st.integer(0))
                   .arg(st.text(1).trimmed());
    return out;
}

QString groupRateSkippedText(const QString &sgra)
{
    return QStringLiteral("Grupa %1 preskočena: stopa amortizacije izvan je raspona (najviše 999,999); ispravite je "
                          "u šifrarniku grupa.")
        .arg(sgra.trimmed());
}

} // namespace osa::store
