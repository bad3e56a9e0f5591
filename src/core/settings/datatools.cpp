/*
 * Three maintenance runs bring the location rows (tkokamo) and the inventory numbers (brojevi) in
 * line with each asset's quantity, `stanje`. Each run works in one transaction, reads all asset
 * values once at the start, walks the asset codes and corrects what has a clear answer; for the
 * rest it only collects a message. Messages are shown after the commit, so the transaction is not
 * open while the prompter talks. During the walk `session.sosa` holds the asset at hand, and it is
 * cleared at the end.
 */
#include "settings/datatools.h"

#include "documents/values.h"
#include "register/inventorynumbers.h"
#include "register/rowdeletion.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "session/picklists.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <QDateTime>
#include <QHash>
#include <vector>

namespace osa::settings {

using store::Filter;
using store::Table;

namespace {

const QString Sosa = QStringLiteral("sosa");
const QString Kol = QStringLiteral("kol");
const QString Done = QStringLiteral("Gotovo.");
const QString TooMany = QStringLiteral(" - previše raspoređenih.");

// Every distinct asset code of `osa`, in code order (an asset kept twice is handled once).
QStringList assetCodes(Session &session)
{
    QStringList codes;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT DISTINCT sosa FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa"));
    while (st.step())
        codes << st.text(0);
    return codes;
}

struct RowSum
{
    int rows = 0;
    Decimal kol;
};

// Rows and the sum of `kol` of the live records of `table` per asset code, those that meet
// `condition` when one is given.
QHash<QString, RowSum> sumsByAsset(Session &session, Table table, const QString &condition = {})
{
    // An asset without a matching row has no entry, which callers use to tell "no rows" from "a
    // sum of 0". Two rows holding 2 and 3 give rows = 2 and kol = 5. The condition is joined on
    // without parentheses, so it must not contain an OR at its top level.
    QHash<QString, RowSum> out;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, kol FROM ") + session.store().name(table)
                                               + QStringLiteral(" WHERE deleted = 0")
                                               + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition));
    while (st.step()) {
        RowSum &s = out[st.text(0)];
        ++s.rows;
        s.kol += st.decimal(1);
    }
    return out;
}

// The numbers are collected before anything is changed, so the caller can mark and append rows
// without a query still running over the table.
std::vector<qint64> liveRecnos(Session &session, Table table, const Filter &condition = {})
{
    std::vector<qint64> out;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(table)
                                               + QStringLiteral(" WHERE deleted = 0")
                                               + (condition.isEmpty() ? QString()
                                                                      : QStringLiteral(" AND (") + condition.condition()
                                                                            + QLatin1Char(')'))
                                               + QStringLiteral(" ORDER BY recno"));
    store::bindValues(st, condition.values());
    while (st.step())
        out.push_back(st.integer(0));
    return out;
}

// Marks a location row deleted with today's date and `reason`.
void removeLocationRow(Session &session, qint64 recno, const QString &reason)
{
    // The row stays in the table, flagged as deleted; the queries here leave it out through
    // `deleted = 0`.
    session.store().update(Table::tkokamo, recno,
                           {{QStringLiteral("datdel"), session.clock().today()}, {QStringLiteral("stodel"), reason}});
    session.store().markDeleted(Table::tkokamo, recno);
}

// Appends a copy of a location row (its fields as they were before it was marked) holding `kol`,
// stamped as a replacement.
void appendReplacement(Session &session, QVariantMap row, Decimal kol)
{
    // The copy is a new live record, so it must not carry over the old one's record number or
    // deletion flag.
    for (const QString &internal : {QStringLiteral("recno"), QStringLiteral("deleted")})
        row.remove(internal);
    row.insert(QStringLiteral("datdel"), QDate());
    row.insert(QStringLiteral("stodel"), QString());
    row.insert(QStringLiteral("mojmac"), session.settings().text(QStringLiteral("mojjmac")));
    row.insert(QStringLiteral("kada"), stampText(session.clock().now()));
    row.insert(Kol, QVariant::fromValue(kol));
    session.store().append(Table::tkokamo, row);
}

// Each message gets a prompt of its own, in the order in which it was collected.
void tell(Session &session, const QStringList &messages, MessageIcon icon)
{
    for (const QString &m : messages)
        session.prompter().inform(QStringLiteral("OSA"), m, icon);
}

} // namespace

// The day comes first, so these texts do not sort by time.
QString stampText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

ToolResult checkLocations(Session &session, const Progress &progress)
{
    session.procedura = QStringLiteral("ALATI.lokacije.");
    ToolResult result;
    store::Transaction tx(session.db());
    const documents::ValueTable values = documents::allAssetValues(session);

    // Pass 1: every location row takes its asset's `erbe` (0 without an asset) and is held against
    // its asset's quantity.
    store::copyErbeToTkokamo(session);
    const QString tkokamo = session.store().name(Table::tkokamo);
    // Rows over the limit are only noted during the scan and changed after it; otherwise the
    // replacements, appended to the same table, could turn up in the running query.
    std::vector<qint64> over;
    {
        store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, sosa, kol FROM ") + tkokamo
                                                   + QStringLiteral(" WHERE deleted = 0 ORDER BY recno"));
        while (st.step()) {
            if (progress)
                progress(st.text(1));
            if (values.value(st.text(1)).stanje < st.decimal(2))
                over.push_back(st.integer(0));
        }
    }
    // A row is cut down to the asset's whole quantity. With a `stanje` of 3, a row holding 5 is
    // marked deleted and a copy holding 3 takes its place, which counts as one removed and one
    // added. With a `stanje` of 0 the row is removed and nothing is added.
    for (qint64 recno : over) {
        const QVariantMap row = session.store().read(Table::tkokamo, recno);
        const QString code = row.value(Sosa).toString();
        session.sosa = code;
        const Decimal b = values.value(code).stanje;
        removeLocationRow(session, recno,
                          QStringLiteral("stanje u lok ") + row.value(QStringLiteral("sifratec")).toString()
                              + QStringLiteral(" manje od ukupnog stanja"));
        ++result.removed;
        // A location never holds a negative quantity: below zero the row goes unreplaced, as at 0.
        if (b > Decimal()) {
            appendReplacement(session, row, b);
            ++result.added;
        }
    }

    // Pass 2: every asset against the sum of its location rows.
    const QHash<QString, RowSum> placed = sumsByAsset(session, Table::tkokamo);
    for (const QString &code : assetCodes(session)) {
        session.sosa = code;
        if (progress)
            progress(code);
        const auto it = placed.constFind(code);
        if (it == placed.constEnd())
            continue;
        const Decimal s = values.value(code).stanje;
        // An exact match is in order; only a sum above the quantity goes on.
        if (!(it->kol > s))
            continue;
        const std::vector<qint64> rows = liveRecnos(session, Table::tkokamo, Filter::equals(Sosa, code));
        if (rows.size() == 1) {
            const QVariantMap row = session.store().read(Table::tkokamo, rows.front());
            removeLocationRow(session, rows.front(), QStringLiteral("NAVIR.m.kol>m.stanje"));
            ++result.removed;
            if (s > Decimal()) {
                appendReplacement(session, row, s);
                ++result.added;
            }
        } else if (s <= Decimal()) {
            for (qint64 recno : rows)
                removeLocationRow(session, recno, QStringLiteral("NAVIR.m.stanje<=0"));
            result.removed += int(rows.size());
        } else {
            // Each row fits by itself but together they are too many, and nothing here tells which
            // one to cut. With a `stanje` of 5, rows of 4 and 3 both pass the first check, yet
            // their sum of 7 gives this message and the rows stay as they are.
            result.messages << code.trimmed() + TooMany;
        }
    }
    tx.commit();
    session.sosa.clear();
    tell(session, result.messages, MessageIcon::Information);
    session.prompter().inform(QStringLiteral("OSA"), Done, MessageIcon::Information);
    return result;
}

// Gives every asset as many inventory numbers as it has whole pieces, then places them on its
// locations. It only adds missing numbers; a surplus is reported, not removed. Unlike the two
// checks, it ends without "Gotovo.".
ToolResult generateAllNumbers(Session &session, const Progress &progress)
{
    session.procedura = QStringLiteral("ALATI.generiranje.");
    // Filters left on these three views are cleared first, and they are not put back afterwards.
    for (Table t : {Table::tkokamo, Table::brojevi, Table::osa})
        session.view(t).setFilter(Filter());
    ToolResult result;
    store::Transaction tx(session.db());
    // Rows without a number or without an asset code go before the counting below, so they cannot
    // pass for a piece.
    result.removed += reg::deleteRows(session, Table::brojevi, Filter(QStringLiteral("broj = '' OR sosa = ''")));
    const documents::ValueTable values = documents::allAssetValues(session);
    // Counted once for all assets; each asset's own appends are added as they happen. A disposed
    // number is no piece.
    const QHash<QString, RowSum> numbered = sumsByAsset(session, Table::brojevi, QStringLiteral("rashod = ''"));
    const QHash<QString, RowSum> placed = sumsByAsset(session, Table::tkokamo);
    for (const QString &code : assetCodes(session)) {
        session.sosa = code;
        if (progress)
            progress(code);
        const Decimal stock = values.value(code).stanje;
        // Only a quantity of exactly zero clears the asset's location and number rows; a negative
        // one goes on to the piece count.
        if (stock.isZero()) {
            result.removed += reg::deleteRows(session, Table::tkokamo, Filter::equals(Sosa, code));
            result.removed += reg::deleteRows(session, Table::brojevi, Filter::equals(Sosa, code));
            continue;
        }
        const qint64 pieces = reg::wholePieces(stock);
        // `value` gives an empty RowSum for an asset without numbers, so `have` is then 0. With 5
        // pieces and 3 numbers, two are appended; with 7 numbers, the warning speaks of a surplus
        // of 2.
        const qint64 have = numbered.value(code).rows;
        if (have < pieces)
            result.added += int(reg::appendNumbers(session, code, pieces - have, false).size());
        else if (have > pieces)
            result.messages << reg::surplusWarning(code, have - pieces);
        // This follows the appending, so that the new numbers exist when they are placed. An asset
        // that had no location row at the start is left out.
        if (placed.contains(code))
            reg::placeNumbers(session, code, false);
    }
    tx.commit();
    session.sosa.clear();
    tell(session, result.messages, MessageIcon::Warning);
    return result;
}

// Compares the sum of `kol` over an asset's numbers with its quantity. Disposed numbers count
// here, since no condition on `rashod` is given, unlike in generateAllNumbers.
ToolResult checkNumbers(Session &session, const Progress &progress)
{
    session.procedura = QStringLiteral("ALATI.brojevi.");
    ToolResult result;
    store::Transaction tx(session.db());
    const documents::ValueTable values = documents::allAssetValues(session);
    const QHash<QString, RowSum> numbered = sumsByAsset(session, Table::brojevi);
    for (const QString &code : assetCodes(session)) {
        session.sosa = code;
        if (progress)
            progress(code);
        const auto it = numbered.constFind(code);
        if (it == numbered.constEnd())
            continue;
        const Decimal s = values.value(code).stanje;
        if (!(it->kol > s))
            continue;
        // With nothing in stock, all numbers of the asset are surplus and can go. With a `stanje`
        // of 3 and four numbers of `kol` 1, it is not known which one is too many, so there is
        // only a message.
        if (s <= Decimal())
            result.removed += reg::deleteRows(session, Table::brojevi, Filter::equals(Sosa, code));
        else
            result.messages << code.trimmed() + TooMany;
    }
    tx.commit();
    session.sosa.clear();
    tell(session, result.messages, MessageIcon::Information);
    session.prompter().inform(QStringLiteral("OSA"), Done, MessageIcon::Information);
    return result;
}

} // namespace osa::settings
