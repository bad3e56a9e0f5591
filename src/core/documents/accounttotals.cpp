/*
 * Sums one document's lines by account and delivers the totals as text rows or as an HTML page.
 * The query skips deleted lines, and each remaining line's kol × duguje is rounded to cents before
 * it is added to its account. The page is built from those sums, and the printing entry point
 * writes it first and goes on to hitivanka only if the write succeeded.
 */
#include "documents/accounttotals.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <map>

namespace osa::documents {

using store::Table;

namespace {

// kol (scale 10^5) × duguje (scale 10^5) rounded half away from zero to two decimals, as a Decimal.
Decimal productToCents(qint64 kolRaw, qint64 dugujeRaw)
{
    // Two 64-bit factors always fit a 128-bit product, so nothing is lost before rounding. For 1.5
    // × 10.33 the raw values 150000 × 1033000 give 1549 cents and a rest of exactly half, which
    // rounds up to 1550, or 15.50.
    const __int128 p = __int128(kolRaw) * dugujeRaw;   // scale 10^10
    const __int128 unit = __int128(100000000);         // 10^8: scale 10^10 → cents
    __int128 cents = p / unit;
    // The remainder takes the sign of the product, so negative amounts need their own branch to
    // round away from zero.
    const __int128 rest = p % unit;
    if (rest * 2 >= unit)
        ++cents;
    else if (rest * 2 <= -unit)
        --cents;
    return Decimal::fromRaw(qint64(cents * 1000)); // cents → scale 10^5
}

QString amountText(Decimal amount, int width)
{
    return decimalText(amount, 2, false).rightJustified(width);
}

} // namespace

QList<AccountTotal> totalsByAccount(Session &session, const QString &codedok)
{
    session.procedura = QStringLiteral("ZBROJPORACUNIMA.");
    store::Statement st = session.db().prepare(QStringLiteral("SELECT racun1, kol, duguje FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, store::rightTrimmed(codedok));
    // The map keeps its keys sorted, so the totals come out in racun1 order without an ORDER BY.
    std::map<QString, Decimal> sums;
    while (st.step())
        sums[st.text(0)] += productToCents(st.decimal(1).raw(), st.decimal(2).raw());
    QList<AccountTotal> out;
    for (const auto &[racun1, amount] : sums)
        out.append({racun1, amount});
    return out;
}

QString accountTotalRow(const AccountTotal &total)
{
    // Padding never truncates: a racun1 longer than 10 characters pushes the amount to the right.
    return total.racun1.leftJustified(10) + QLatin1Char(' ') + amountText(total.amount, 12);
}

WriteResult writeAccountTotals(Session &session, const QString &codedok, const QString &description)
{
    const QList<AccountTotal> totals = totalsByAccount(session, codedok);
    PageWriter page(session, QStringLiteral("analitika.html"));
    page.head(QStringLiteral("zbroj po računima"));
    page.title(description.trimmed());
    page.openTable();
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("račun")), Cell(), Cell(QStringLiteral("iznos"))});
    qint64 n = 0;
    Decimal sum;
    for (const AccountTotal &t : totals) {
        // Adds the already rounded account totals, so UKUPNO agrees with the column above it.
        sum += t.amount;
        page.row({Cell::number(++n).center(), Cell(t.racun1), Cell(lookups::kojiracun(session, t.racun1)),
                  Cell(amountText(t.amount, 15)).right()});
    }
    page.totalRow({Cell(QStringLiteral("UKUPNO")).bold(), Cell(), Cell(), Cell::total(amountText(sum, 15))});
    return page.commit();
}

WriteResult printAccountTotals(Session &session, const QString &codedok, const QString &description)
{
    const WriteResult result = writeAccountTotals(session, codedok, description);
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    hitivanka(session, 1);
    return result;
}

} // namespace osa::documents
