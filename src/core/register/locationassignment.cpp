/*
 * Keeps the quantities of assets at locations in `tkokamo` in step with the inventory numbers in
 * `brojevi`, from two sides: the assets at one location and the locations of one asset. Each side
 * has a step that filters the shared view of `tkokamo`, and the add and remove steps then change
 * rows and move the view's current row. An empty list gets a placeholder row with one code blank,
 * which is deleted again later. The last functions read back what is placed, as number lists, sums
 * and a status text.
 */
#include "register/locationassignment.h"

#include "common/formats.h"
#include "register/rowdeletion.h"
#include "register/unipick.h"

#include "codelists/codelist.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::reg {

using store::Filter;
using store::Table;

namespace {

const QString Sosa = QStringLiteral("sosa");
const QString Sifratec = QStringLiteral("sifratec");
const QString Kol = QStringLiteral("kol");
const QString Dali = QStringLiteral("dali");

// Wraps a quantity as the variant that the field maps of append() and update() take.
QVariant q(Decimal d)
{
    return QVariant::fromValue(d);
}

// The asset's rows of `tkokamo` at the location (all of them, whatever the view's filter).
std::vector<qint64> rowsAt(Session &session, const QString &sosa, const QString &sifratec)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(Table::tkokamo)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? AND sifratec = ? ORDER BY recno"));
    // Trailing blanks are cut from both codes before comparing, as everywhere here that a code
    // goes into a condition.
    st.bind(1, store::rightTrimmed(sosa)).bind(2, store::rightTrimmed(sifratec));
    std::vector<qint64> out;
    while (st.step())
        out.push_back(st.integer(0));
    return out;
}

} // namespace

// Opens the list of one location: its rows become the marked ones, and the view is ordered by
// asset and filtered to the location. A location without rows gets one marked row with a blank
// asset code, so the list has a row to stand on; deleteRowsWithoutAsset() clears such rows.
void prepareLocationRows(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("TKOKAMO.otvori.");
    const QString code = store::rightTrimmed(sifratec);
    store::TableView &view = session.view(Table::tkokamo);
    store::Transaction tx(session.db());
    // Marks left on rows of other locations go first, so that afterwards `dali` is set on this
    // location's rows alone.
    session.db().exec(QStringLiteral("UPDATE ") + session.store().name(Table::tkokamo)
                      + QStringLiteral(" SET dali = 0 WHERE dali <> 0"));
    store::Statement mark = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::tkokamo)
                                                 + QStringLiteral(" SET dali = 1 WHERE deleted = 0 AND sifratec = ?"));
    mark.bind(1, code).exec();
    // The count belongs to the statement just run, so it must be read before anything else is
    // executed on this connection.
    const bool none = session.db().changes() == 0;
    if (none)
        session.store().append(Table::tkokamo, {{Sifratec, code}, {Dali, true}});
    tx.commit();
    view.setOrder(Sosa);
    view.setFilter(Filter::equals(Sifratec, code));
    view.first();
}

// The counterpart for one asset: its rows ordered by location. The filter is set before counting,
// because the count decides whether the asset needs a placeholder row with a blank location.
// addLocationForAsset() deletes that row once a real location is chosen.
void prepareAssetRows(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("TKOKAMO1.otvori.");
    const QString code = store::rightTrimmed(sosa);
    store::TableView &view = session.view(Table::tkokamo);
    view.setOrder(Sifratec);
    view.setFilter(Filter::equals(Sosa, code));
    if (view.count() == 0)
        session.store().append(Table::tkokamo, {{Sosa, code}});
    view.first();
}

// Deletes the rows with a blank asset code and returns what deleteRows() reports. The current row
// is moved to the first one only when it is no longer visible, so the user's position otherwise
// stays.
int deleteRowsWithoutAsset(Session &session)
{
    store::Transaction tx(session.db());
    const int gone = deleteRows(session, Table::tkokamo, Filter(QStringLiteral("sosa = ''")));
    tx.commit();
    store::TableView &view = session.view(Table::tkokamo);
    if (!view.isVisible(view.current()))
        view.first();
    return gone;
}

// A code of nothing but blanks is refused with a message that depends on `field`; any other code
// passes without being looked up.
bool acceptTypedCode(Session &session, const QString &field, const QString &code)
{
    if (!code.trimmed().isEmpty())
        return true;
    session.prompter().inform(QStringLiteral("OSA"),
                              field == Sosa ? QStringLiteral("Šifra OSA ne smije biti prazna.")
                                            : QStringLiteral("Šifra lokacije ne smije biti prazna."),
                              MessageIcon::Information);
    return false;
}

// Lets the user pick an asset and appends it here with quantity zero, already marked like the
// other rows of the list. Returns the new record number, or 0 when nothing was picked; the view
// ends up filtered to the location in both cases.
qint64 addAssetAtLocation(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("TKOKAMO.dodaj.");
    const QString code = store::rightTrimmed(sifratec);
    const QString chosen = trazi2uni(session, UniList::Assets);
    store::TableView &view = session.view(Table::tkokamo);
    view.setFilter(Filter::equals(Sifratec, code));
    if (chosen.trimmed().isEmpty()) {
        view.first();
        return 0;
    }
    const qint64 recno =
        session.store().append(Table::tkokamo, {{Sosa, chosen}, {Sifratec, code}, {Kol, q(Decimal())}, {Dali, true}});
    view.setCurrent(recno);
    return recno;
}

// Takes `quantity` pieces of the asset's inventory numbers away from the location by blanking
// their location. With 3 to release and two rows of 2, the first row is released whole and leaves
// 1; the second keeps 1 at the location and a new row of 1 is appended without one. If the rows
// hold less than `quantity`, all of them are released and the rest is ignored.
void releaseNumbers(Session &session, const QString &sosa, const QString &sifratec, Decimal quantity)
{
    if (quantity <= Decimal())
        return;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, kol FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? AND sifratec = ?"
                                                                " ORDER BY leadnum(broj), broj, recno"));
    st.bind(1, store::rightTrimmed(sosa)).bind(2, store::rightTrimmed(sifratec));
    // The rows are collected before any is changed, since the updates alter the very columns the
    // query selects by.
    std::vector<std::pair<qint64, Decimal>> rows;
    while (st.step())
        rows.emplace_back(st.integer(0), st.decimal(1));
    Decimal left = quantity;
    for (const auto &[recno, kol] : rows) {
        if (left <= Decimal())
            break;
        if (kol <= left) {
            session.store().update(Table::brojevi, recno, {{Sifratec, QString()}});
            left -= kol;
        } else {
            session.store().update(Table::brojevi, recno, {{Kol, q(kol - left)}});
            // The split-off part carries the asset and quantity alone, so it has neither a
            // location nor an inventory number.
            session.store().append(Table::brojevi, {{Sosa, sosa}, {Kol, q(left)}});
            left = Decimal();
        }
    }
}

// Removes one placement after the user confirms, and releases as many inventory numbers as it
// held. False when the row is missing, already deleted or the answer is not "Da"; nothing is
// changed then.
bool removeAssetFromLocation(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("TKOKAMO.brisi.");
    const QVariantMap row = session.store().read(Table::tkokamo, recno);
    if (row.isEmpty() || row.value(QStringLiteral("deleted")).toBool())
        return false;
    const QString sosa = row.value(Sosa).toString();
    const QString sifratec = row.value(Sifratec).toString();
    const Decimal quantity = row.value(Kol).value<Decimal>();
    session.sosa = sosa;
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti ") + lookups::kojiosa(session, sosa)
                                   + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;
    store::TableView &view = session.view(Table::tkokamo);
    // The visible order is noted before the deletion, because afterwards the row's neighbours
    // could no longer be found from it.
    const std::vector<qint64> before = view.recnos();
    store::Transaction tx(session.db());
    session.store().markDeleted(Table::tkokamo, recno);
    releaseNumbers(session, sosa, sifratec, quantity);
    tx.commit();
    view.setCurrent(codelists::nearestRemaining(view, before, recno));
    return true;
}

// A `given` quantity is taken as it is. Otherwise the proposal is what other locations leave of
// `compareWith`, never below zero: 10 with 7 elsewhere proposes 3, with 12 elsewhere 0. Rows at
// `sifratec` itself are left out, so an earlier quantity there does not lower the proposal.
Decimal proposedQuantity(Session &session, const QString &sosa, const QString &sifratec, Decimal compareWith,
                         std::optional<Decimal> given)
{
    if (given)
        return *given;
    store::TableView &view = session.view(Table::tkokamo);
    const Filter cond = view.visibleCondition(Filter(QStringLiteral("sosa = ? AND sifratec <> ?"),
                                                     {store::rightTrimmed(sosa), store::rightTrimmed(sifratec)}));
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(kol), 0) FROM ")
                                               + session.store().name(Table::tkokamo) + QStringLiteral(" WHERE ")
                                               + cond.condition());
    store::bindValues(st, cond.values());
    const Decimal elsewhere = st.step() ? st.decimal(0) : Decimal();
    const Decimal unplaced = compareWith - elsewhere;
    return unplaced > Decimal() ? unplaced : Decimal();
}

// Places the asset at a picked location and returns the row's record number, or 0 when nothing was
// picked. A location that already holds the asset has its quantity replaced, not increased.
qint64 addLocationForAsset(Session &session, const QString &sosa, Decimal compareWith, std::optional<Decimal> given)
{
    session.procedura = QStringLiteral("TKOKAMO1.dodaj.");
    session.sosa = sosa;
    const QString code = store::rightTrimmed(sosa);
    const QString chosen = store::rightTrimmed(trazi2uni(session, UniList::Locations));
    store::TableView &view = session.view(Table::tkokamo);
    if (chosen.trimmed().isEmpty()) {
        view.setFilter(Filter::equals(Sosa, code));
        view.first();
        return 0;
    }
    view.setFilter(Filter::equals(Sosa, code));
    const Decimal quantity = proposedQuantity(session, code, chosen, compareWith, given);
    store::Transaction tx(session.db());
    const std::vector<qint64> existing = rowsAt(session, code, chosen);
    qint64 recno = 0;
    if (!existing.empty()) {
        // With several rows for the same pair, the one with the lowest record number takes the
        // quantity and the others stay as they are.
        recno = existing.front();
        session.store().update(Table::tkokamo, recno, {{Kol, q(quantity)}});
    } else {
        recno = session.store().append(Table::tkokamo, {{Sosa, code}, {Sifratec, chosen}, {Kol, q(quantity)}});
    }
    deleteRows(session, Table::tkokamo, Filter(QStringLiteral("sosa = ? AND sifratec = ''"), {code}));
    tx.commit();
    view.setCurrent(recno);
    return recno;
}

// Takes the asset off a location entirely: every row of the pair goes, not just `recno`, and all
// its inventory numbers there lose their location whatever the quantity. The view must already be
// filtered to the asset, since its count decides whether a placeholder is needed.
bool removeLocationOfAsset(Session &session, qint64 recno, const QString &sosa)
{
    session.procedura = QStringLiteral("TKOKAMO1.brisi.");
    session.sosa = sosa;
    const QVariantMap row = session.store().read(Table::tkokamo, recno);
    if (row.isEmpty() || row.value(QStringLiteral("deleted")).toBool())
        return false;
    store::TableView &view = session.view(Table::tkokamo);
    const std::vector<qint64> before = view.recnos();
    const auto it = std::find(before.begin(), before.end(), recno);
    // The row above becomes current afterwards; 0 stands for none, and the visibility check at the
    // end then falls back to the first row.
    const qint64 previous = it != before.end() && it != before.begin() ? *(it - 1) : 0;

    const QString code = store::rightTrimmed(sosa);
    const QString sifratec = row.value(Sifratec).toString();
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti ") + lookups::kojitec(session, sifratec)
                                   + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;
    store::Transaction tx(session.db());
    deleteRows(session, Table::tkokamo, Filter(QStringLiteral("sosa = ? AND sifratec = ?"), {code, sifratec}));
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" SET sifratec = '' WHERE deleted = 0 AND sosa = ? AND sifratec = ?"));
    st.bind(1, code).bind(2, sifratec).exec();
    qint64 current = previous;
    if (view.count() == 0)
        current = session.store().append(Table::tkokamo, {{Sosa, code}});
    tx.commit();
    view.setCurrent(current);
    if (!view.isVisible(current))
        view.first();
    return true;
}

// Lists the inventory numbers at the location whose `rashod` is blank, in the order of the
// numbers' view, cut to 250 characters.
QString kojibrojevi(Session &session, const QString &sosa, const QString &sifratec)
{
    store::TableView &numbers = session.view(Table::brojevi);
    store::Statement st = session.db().prepare(QStringLiteral("SELECT broj FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? AND sifratec = ? AND rashod = ''"
                                                                " ORDER BY ")
                                               + numbers.orderBySql());
    st.bind(1, store::rightTrimmed(sosa)).bind(2, store::rightTrimmed(sifratec));
    QStringList parts;
    qsizetype length = 0;
    while (st.step() && length < 250) {
        parts << st.text(0).trimmed();
        // Counts the ", " before each number but the first, so reading stops once the text is
        // full: with numbers of 4 characters, 42 of them make 4 + 41 × 6 = 250.
        length += parts.last().size() + (parts.size() > 1 ? 2 : 0);
    }
    return parts.join(QStringLiteral(", ")).left(250);
}

// Sums what the view shows, so the result follows its current filter; no rows give zero.
Decimal placedQuantity(Session &session)
{
    const Filter cond = session.view(Table::tkokamo).visibleCondition();
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(kol), 0) FROM ")
                                               + session.store().name(Table::tkokamo) + QStringLiteral(" WHERE ")
                                               + cond.condition());
    store::bindValues(st, cond.values());
    return st.step() ? st.decimal(0) : Decimal();
}

// Compares the placed sum with the quantity to be placed and words the difference, always as a
// positive number: 7 of 10 is short by 3, 12 of 10 is over by 2.
PlacementStatus placementStatus(Decimal placed, Decimal compareWith)
{
    if (placed == compareWith)
        return {PlacementStatus::Look::Even, QStringLiteral("SVE JE RASPOREĐENO")};
    const Decimal diff = placed > compareWith ? placed - compareWith : compareWith - placed;
    const QString n = decimalText(diff, 3, false);
    // The singular is used for a difference of exactly 1; a fraction such as 0.5 takes the plural
    // form.
    const bool one = diff == Decimal::fromInt(1);
    if (placed < compareWith)
        return {PlacementStatus::Look::Short,
                QStringLiteral("NERASPOREĐENO JE ") + n + (one ? QStringLiteral(" KOMAD.") : QStringLiteral(" KOMADA."))};
    return {PlacementStatus::Look::Over, QStringLiteral("RASPOREĐENO JE ") + n
                                             + (one ? QStringLiteral(" KOMAD VIŠKA!!!") : QStringLiteral(" KOMADA VIŠKA!!!"))};
}

} // namespace osa::reg
