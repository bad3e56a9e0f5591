/*
 * Creates, places, moves and releases the rows of the `brojevi` table, one per numbered piece, and
 * sets up the view its two screens work on. A generation first deletes incomplete rows, then
 * compares the whole pieces of the stock with the numbers in use, appends what is missing and
 * hands unplaced numbers to the asset's locations, all in one transaction. The screen functions
 * share the session's current `brojevi` view, so the order and filter set by a prepare function
 * decide what the later delete and add steps see. An empty `sifratec` means not placed and an
 * empty `rashod` means in use.
 */
#include "register/inventorynumbers.h"

#include "documents/values.h"
#include "register/rowdeletion.h"
#include "register/unipick.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <algorithm>
#include <vector>

namespace osa::reg {

using store::Filter;
using store::Table;

namespace {

// Column names as keys of the value maps given to the store; the SQL texts below spell the same
// names out, so a renamed column has to change in both.
const QString Broj = QStringLiteral("broj");
const QString Sosa = QStringLiteral("sosa");
const QString Sifratec = QStringLiteral("sifratec");
const QString Kol = QStringLiteral("kol");

QVariant q(Decimal d)
{
    return QVariant::fromValue(d);
}

// `condition` is joined on with a bare AND, so one holding an OR needs its own parentheses;
// `values` fill its question marks in order.
qint64 countNumbers(Session &session, const QString &condition, const QVariantList &values)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT count(*) FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND ") + condition);
    store::bindValues(st, values);
    return st.step() ? st.integer(0) : 0;
}

} // namespace

qint64 serialOf(const QString &broj, const QString &sosa)
{
    // A code may hold "/" itself ("7/3" numbers its pieces 7/3/1, 7/3/2 …), so the serial of one
    // of the asset's own numbers is what follows the code and its "/".
    const QString number = broj.trimmed();
    const QString own = sosa.trimmed() + QLatin1Char('/');
    qsizetype start = 0;
    // A blank code leaves `own` as a lone "/", which is no code to match, so the first-slash rule
    // below takes over. For "7/3/4" of the asset 7/3, `own` is "7/3/" and the serial starts at
    // index 4.
    if (own.size() > 1 && number.startsWith(own)) {
        start = own.size();
    } else {
        const qsizetype slash = number.indexOf(QLatin1Char('/'));
        start = slash < 0 ? 0 : slash + 1;
    }
    const QString part = number.mid(start);
    QStringView s = QStringView(part).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    qint64 n = 0;
    // Reading stops at the first character that is no digit, so "12b" gives 12 and text without
    // leading digits gives 0.
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Keeps n * 10 + 9 within qint64; a longer serial yields the digits read so far.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break; // a serial this long is not one the generation can continue from anyway
        n = n * 10 + (c.unicode() - '0');
    }
    return negative ? -n : n;
}

QString surplusWarning(const QString &sosa, qint64 surplus)
{
    const QString form = surplus == 1                    ? QStringLiteral(" inventurni broj previše.")
                         : surplus >= 2 && surplus <= 4 ? QStringLiteral(" inventurna broja previše.")
                                                        : QStringLiteral(" inventurnih brojeva previše.");
    return sosa.trimmed() + QStringLiteral(" ima ") + QString::number(surplus) + form;
}

// The integer division cuts the fraction off, and the test before it turns a negative quantity
// into 0 rather than a negative count.
qint64 wholePieces(Decimal quantity)
{
    return quantity > Decimal() ? quantity.raw() / Decimal::One : 0;
}

qint64 numberCount(Session &session, const QString &sosa)
{
    return countNumbers(session, QStringLiteral("sosa = ? AND rashod = ''"), {store::rightTrimmed(sosa)});
}

// The serials run on from the highest one and do not fill gaps: with A/1 and A/7 stored, a count
// of 2 gives A/8 and A/9. The highest starts at 0, so an asset without numbers, or with only
// unreadable ones, begins at 1. The caller must hold the transaction, since the rows are appended
// one by one.
QStringList appendNumbers(Session &session, const QString &sosa, qint64 count, bool withQuantity)
{
    const QString code = store::rightTrimmed(sosa);
    QStringList made;
    if (count <= 0)
        return made;
    // Disposed numbers count here: their serials are never given out again while they exist.
    qint64 highest = 0;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT broj FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?"));
    st.bind(1, code);
    while (st.step())
        highest = std::max(highest, serialOf(st.text(0), code));
    const QString prefix = code.trimmed() + QLatin1Char('/');
    for (qint64 i = 1; i <= count; ++i) {
        const QString broj = prefix + QString::number(highest + i);
        QVariantMap values{{Broj, broj}, {Sosa, code}};
        if (withQuantity)
            values.insert(Kol, q(Decimal::fromInt(1)));
        session.store().append(Table::brojevi, values);
        made << broj;
    }
    return made;
}

// Locations are served in order of their code, so when numbers run short the later ones stay
// short. Both lists are read completely before the first update, and `next` moves through the free
// numbers once, so no number is given to two locations.
int placeNumbers(Session &session, const QString &sosa, bool setQuantity)
{
    const QString code = store::rightTrimmed(sosa);
    const QString name = session.store().name(Table::brojevi);
    // Every location row of the asset, whatever the view of tkokamo shows.
    store::Statement rows = session.db().prepare(QStringLiteral("SELECT sifratec, kol FROM ") + session.store().name(Table::tkokamo)
                                                 + QStringLiteral(" WHERE deleted = 0 AND sosa = ? AND trim(sifratec) <> ''"
                                                                  " ORDER BY sifratec, recno"));
    rows.bind(1, code);
    std::vector<std::pair<QString, Decimal>> places;
    while (rows.step())
        places.emplace_back(rows.text(0), rows.decimal(1));
    if (places.empty())
        return 0;

    // The unplaced numbers in use, by serial, so that a location takes a run of consecutive
    // numbers (/1 … /5, never /1, /10, /2 … as their text would sort).
    struct Free
    {
        qint64 serial;
        qint64 recno;
    };
    std::vector<Free> free;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, broj FROM ") + name
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ? AND sifratec = '' AND rashod = ''"
                                                                " ORDER BY recno"));
    st.bind(1, code);
    while (st.step())
        free.push_back({serialOf(st.text(1), code), st.integer(0)});
    // Numbers with the same serial keep the recno order of the query, which makes the result
    // repeatable.
    std::stable_sort(free.begin(), free.end(), [](const Free &a, const Free &b) { return a.serial < b.serial; });

    size_t next = 0;
    for (const auto &[location, quantity] : places) {
        if (next == free.size())
            break;
        // A disposed number is no piece on hand: it leaves its location short.
        const qint64 there = countNumbers(session, QStringLiteral("sosa = ? AND sifratec = ? AND rashod = ''"), {code, location});
        // Capped by what is left in `free`, so `next` cannot run past its end: a quantity of 5
        // with 2 there and 2 free takes 2. A location holding more than its quantity gives a
        // negative value, and the loop below then does nothing.
        const qint64 wanted = std::min<qint64>(wholePieces(quantity) - there, qint64(free.size() - next));
        QVariantMap values{{Sifratec, location}};
        if (setQuantity)
            values.insert(Kol, q(Decimal::fromInt(1)));
        for (qint64 i = 0; i < wanted; ++i)
            session.store().update(Table::brojevi, free[next++].recno, values);
    }
    return int(next);
}

GenerationResult generateNumbers(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("BROJEVI.generiraj.");
    session.sosa = sosa;
    const QString code = store::rightTrimmed(sosa);
    GenerationResult result;

    const Decimal stock = documents::stanje(session, code);
    store::Transaction tx(session.db());
    // This has to come before the counting: unplaced numbers are dropped and made anew. With a
    // stock of 5, three numbers placed and two not, the two go, `have` is 3 and two new ones are
    // appended.
    deleteRows(session, Table::brojevi, Filter(QStringLiteral("sifratec = '' OR sosa = ''")));
    // Only a stock of exactly zero clears the asset. A stock of 0,5 or a negative one goes on with
    // no pieces, so numbers still in use lead to the surplus warning.
    if (stock.isZero()) {
        deleteRows(session, Table::tkokamo, Filter::equals(Sosa, code));
        deleteRows(session, Table::brojevi, Filter::equals(Sosa, code));
        tx.commit();
        return result;
    }

    const qint64 pieces = wholePieces(stock);
    const qint64 have = numberCount(session, code);
    if (have < pieces)
        result.made = appendNumbers(session, code, pieces - have, true);
    else if (have > pieces)
        result.warning = surplusWarning(code, have - pieces);
    // The unplaced numbers went at the start, so what is placed here are the ones just appended.
    result.placed = placeNumbers(session, code, true);
    tx.commit();
    // Shown after the commit, so the transaction is not held open while the user reads the
    // message.
    if (!result.warning.isEmpty())
        session.prompter().inform(QStringLiteral("OSA"), result.warning, MessageIcon::Warning);
    return result;
}

// The filter must be set before the count, which decides whether the asset needs a first row. That
// row has no number and no location, so the next generation deletes it again.
void prepareAssetNumbers(Session &session, const QString &sosa)
{
    session.procedura = QStringLiteral("BROJEVI.otvori.");
    const QString code = store::rightTrimmed(sosa);
    store::TableView &view = session.view(Table::brojevi);
    view.setOrder(QStringLiteral("valbroj"));
    view.setFilter(Filter::equals(Sosa, code));
    if (view.count() == 0)
        session.store().append(Table::brojevi, {{Sosa, code}, {Kol, q(Decimal::fromInt(1))}});
    view.first();
}

// A location whose numbers are all disposed counts as empty here and also gets a row. That row has
// neither number nor asset code, so `addNumberAtLocation` or `deleteShownNumbersWithoutAsset`
// removes it if it is left unfilled.
void prepareLocationNumbers(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("BROJEVI1.otvori.");
    const QString code = store::rightTrimmed(sifratec);
    store::TableView &view = session.view(Table::brojevi);
    view.setOrder(QStringLiteral("valbroj"));
    view.setFilter(Filter(QStringLiteral("sifratec = ? AND rashod = ''"), {code}));
    if (view.count() == 0)
        session.store().append(Table::brojevi, {{Sifratec, code}});
    view.first();
}

// Must run while the view still has the screen's filter, because the condition is built from it.
// The current row may be among those deleted, so the view then moves to its first row.
int deleteShownNumbersWithoutAsset(Session &session)
{
    store::TableView &view = session.view(Table::brojevi);
    store::Transaction tx(session.db());
    const int gone = deleteRows(session, Table::brojevi, view.visibleCondition(Filter(QStringLiteral("sosa = ''"))));
    tx.commit();
    if (!view.isVisible(view.current()))
        view.first();
    return gone;
}

// Any answer but "Da" leaves the row as it is. Only the location is cleared, but a number without
// location is among those the next `generateNumbers` deletes.
bool releaseNumber(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("BROJEVI.brisi.");
    const QVariantMap row = session.store().read(Table::brojevi, recno);
    if (row.isEmpty() || row.value(QStringLiteral("deleted")).toBool())
        return false;
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti ") + row.value(Broj).toString().trimmed()
                                   + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;
    store::Transaction tx(session.db());
    session.store().update(Table::brojevi, recno, {{Sifratec, QString()}});
    tx.commit();
    return true;
}

// `sifratec` only names the location in the question; the row to change is found by `recno`.
bool removeNumberFromLocation(Session &session, qint64 recno, const QString &sifratec)
{
    session.procedura = QStringLiteral("BROJEVI1.brisi.");
    const QVariantMap row = session.store().read(Table::brojevi, recno);
    if (row.isEmpty() || row.value(QStringLiteral("deleted")).toBool())
        return false;
    if (session.prompter().confirm(QStringLiteral("Zaista želite maknuti ") + row.value(Broj).toString().trimmed()
                                   + QStringLiteral(" iz lokacije ") + lookups::kojitec(session, sifratec).trimmed()
                                   + QStringLiteral("?"))
        != QStringLiteral("Da"))
        return false;
    store::TableView &view = session.view(Table::brojevi);
    store::Transaction tx(session.db());
    session.store().update(Table::brojevi, recno, {{Sifratec, QString()}});
    tx.commit();
    // The cleared row no longer meets a filter on its location, so the view may have lost its
    // current row.
    if (!view.isVisible(view.current()))
        view.first();
    return true;
}

// A blank choice means nothing was picked and leaves the old location in place.
bool pickLocationForNumber(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("BROJEVI.lokacija.");
    const QVariantMap row = session.store().read(Table::brojevi, recno);
    if (row.isEmpty() || row.value(QStringLiteral("deleted")).toBool())
        return false;
    const QString chosen = trazi2uni(session, UniList::Locations);
    if (chosen.trimmed().isEmpty())
        return false;
    store::Transaction tx(session.db());
    session.store().update(Table::brojevi, recno, {{Sifratec, chosen}});
    tx.commit();
    session.view(Table::brojevi).setCurrent(recno);
    return true;
}

qint64 addNumberAtLocation(Session &session, const QString &sifratec)
{
    session.procedura = QStringLiteral("BROJEVI1.dodaj.");
    const QString code = store::rightTrimmed(sifratec);
    store::TableView &view = session.view(Table::brojevi);
    {
        // Committed on its own before the picker opens, so no transaction waits for the user; the
        // rows without number stay deleted even when nothing is picked. For the same reason each
        // early return below moves the view to its first row.
        store::Transaction tx(session.db());
        deleteRows(session, Table::brojevi, view.visibleCondition(Filter(QStringLiteral("broj = ''"))));
        tx.commit();
    }
    const QString chosen = trazi2uni(session, UniList::InventoryNumbers);
    if (chosen.trimmed().isEmpty()) {
        view.first();
        return 0;
    }
    // The chosen number's own row moves here, so a piece is never listed twice.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND rashod = '' AND broj = ? ORDER BY recno LIMIT 1"));
    // When several rows in use hold the same number, the one with the lowest recno is moved. A
    // number standing at another location leaves it, as its `sifratec` is overwritten.
    st.bind(1, store::rightTrimmed(chosen));
    if (!st.step()) {
        view.first();
        return 0;
    }
    const qint64 recno = st.integer(0);
    store::Transaction tx(session.db());
    session.store().update(Table::brojevi, recno, {{Sifratec, code}});
    tx.commit();
    view.setCurrent(recno);
    return recno;
}

} // namespace osa::reg
