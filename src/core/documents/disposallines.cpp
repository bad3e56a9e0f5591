/*
 * Keeps the lines of asset disposals in promet: it checks and completes a line by asset code,
 * quantity or inventory number, and picks, adds and deletes lines. The handlers for an edited line
 * expect the edit to be stored already, since they read the record back by its recno. They then
 * fill in the dependent fields and value the line through valueWrittenLine inside one transaction.
 * Stock is summed from promet itself, and rashod in brojevi marks a number as disposed of, so it
 * has to follow the lines that hold that number. Messages and choices go through the session's
 * prompter.
 */
#include "documents/disposallines.h"

#include "codelists/codelist.h"
#include "common/formats.h"
#include "common/picklistfilter.h"
#include "documents/acquisitionlines.h"
#include "documents/disposalvaluation.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "session/picklists.h"
#include "store/storedtext.h"
#include "store/store.h"

#include <algorithm>
#include <optional>

namespace osa::documents {

using store::Table;

namespace {

struct Asset
{
    // 0 means that no asset was found; callers test this before they use kol.
    qint64 recno = 0;
    Decimal kol;
};

// The first asset not deleted with exactly this code (trailing blanks ignored).
Asset findAsset(Session &session, const QString &sosa)
{
    // A blank code returns here, as the query below would otherwise look for a record whose own
    // code is empty.
    Asset a;
    if (sosa.trimmed().isEmpty())
        return a;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, kol FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    // Trailing blanks alone are cut, so a leading blank still counts as part of the code.
    st.bind(1, store::rightTrimmed(sosa));
    if (st.step()) {
        a.recno = st.integer(0);
        a.kol = st.decimal(1);
    }
    return a;
}

// Wraps a Decimal for the field maps of the store; value<Decimal>() takes it out again.
QVariant num(Decimal d)
{
    return QVariant::fromValue(d);
}

// The asset code is the part of an inventory number before its first slash: "12/3" gives "12". A
// number without a slash gives an empty string.
QString assetCodeOf(const QString &broj)
{
    const qsizetype slash = broj.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : broj.left(slash);
}

// The live brojevi record of an inventory number (0: none).
qint64 numberRecord(Session &session, const QString &broj)
{
    if (broj.trimmed().isEmpty())
        return 0;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" WHERE deleted = 0 AND broj = ?1 ORDER BY recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(broj));
    return st.step() ? st.integer(0) : 0;
}

// Writes the disposal date to all live records with this number, while numberRecord reads just the
// first of them. An empty QDate takes the mark off, which puts the number back among those
// addDisposalNumber offers.
void setNumberRashod(Session &session, const QString &broj, const QDate &rashod)
{
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::brojevi)
                                               + QStringLiteral(" SET rashod = ?1 WHERE deleted = 0 AND broj = ?2"));
    st.bind(1, rashod).bind(2, store::rightTrimmed(broj)).exec();
}

// The number of the document whose live disposal line, other than `except`, holds the number
// (0 for a line whose document is gone); nothing when no other line holds it.
std::optional<qint64> documentHoldingNumber(Session &session, const QString &broj, qint64 except)
{
    // The outer query finds the line and the inner one its document's number. Coalesce turns a
    // missing document into 0, so a number held by such a line still counts as taken. The edited
    // line must be left out by recno because it already stores the number being checked.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT coalesce((SELECT t.brojtem FROM ") + session.store().name(Table::tem)
        + QStringLiteral(" t WHERE t.deleted = 0 AND t.codedok = p.codedok ORDER BY t.recno LIMIT 1), 0) FROM ")
        + session.store().name(Table::promet)
        + QStringLiteral(" p WHERE p.deleted = 0 AND p.broj = ?1 AND p.recno <> ?2 AND substr(p.codedok, -2) = 'ra'"
                         " ORDER BY p.recno LIMIT 1"));
    st.bind(1, store::rightTrimmed(broj)).bind(2, except);
    if (!st.step())
        return std::nullopt;
    return st.integer(0);
}

// Asked before a number's disposal date is cleared: as long as another disposal line holds the
// number, the date has to stay.
bool numberOnOtherLine(Session &session, const QString &broj, qint64 except)
{
    return documentHoldingNumber(session, broj, except).has_value();
}

// Why a number cannot go on line `line`: it is on another disposal line, or already disposed of.
// Empty when it can.
QString numberTakenMessage(Session &session, const QString &broj, qint64 line)
{
    const QString shown = broj.trimmed();
    // The search for a line comes first because it can name the document; the date in brojevi is
    // looked at when no other line holds the number.
    if (const auto holder = documentHoldingNumber(session, broj, line))
        return QStringLiteral("Inventurni broj %1 je već na temeljnici rashoda broj %2.").arg(shown, QString::number(*holder));
    store::Statement disposed = session.db().prepare(QStringLiteral("SELECT rashod FROM ")
                                                     + session.store().name(Table::brojevi)
                                                     + QStringLiteral(" WHERE deleted = 0 AND broj = ?1 AND rashod <> ''"
                                                                      " ORDER BY recno LIMIT 1"));
    disposed.bind(1, store::rightTrimmed(broj));
    if (disposed.step())
        return QStringLiteral("Inventurni broj %1 je već rashodovan %2.").arg(shown, dateText(disposed.date(0)));
    return {};
}

// A disposal line was written: a line left without a quantity takes no value, and the line is
// valued, inside the caller's transaction.
void valueWrittenLine(Session &session, qint64 line)
{
    // The record is read afresh, so the caller must have written its fields before this call. A
    // zero quantity clears a1r and a2r before the valuing runs.
    const QVariantMap l = session.store().read(Table::promet, line);
    if (l.value(QStringLiteral("kol")).value<Decimal>().isZero())
        session.store().update(Table::promet, line, {{QStringLiteral("a1r"), num(Decimal())},
                                                     {QStringLiteral("a2r"), num(Decimal())}});
    // A line without a document code of its own is valued under the document open in the session.
    const QString codedok = store::rightTrimmed(l.value(QStringLiteral("codedok")).toString());
    valueDisposalLine(session, codedok.isEmpty() ? session.doc.open.codedok : codedok, line);
}

} // namespace

// Stock is the sum of kol on acquisition lines (codedok ending in pr) less that on disposal lines
// (ra); other documents count as 0. The line exceptLine is left out, so an edited line is not
// measured against itself. With 10 acquired, 3 disposed of elsewhere and 2 on the edited line, the
// result is 7, not 5.
Decimal disposalStock(Session &session, const QString &sosa, qint64 exceptLine)
{
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT coalesce(sum(CASE substr(codedok, -2) WHEN 'pr' THEN kol WHEN 'ra' THEN -kol ELSE 0 END), 0)"
                       " FROM ")
        + session.store().name(Table::promet)
        + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 AND recno <> ?2"));
    st.bind(1, store::rightTrimmed(sosa)).bind(2, exceptLine);
    // A sum without GROUP BY yields one row even when no line matches, and coalesce makes it 0, so
    // the result of step needs no test.
    st.step();
    return st.decimal(0);
}

UserMessage disposalAboveStockMessage()
{
    return {QStringLiteral("greška"), QStringLiteral("Rashodovana količina je veća od stanja.")};
}

// Completes a line after its asset code was entered. An empty code clears the name and leaves the
// quantity; a known code brings in the asset's fields; an unknown one gets the unknown-asset name
// and quantity 0, which makes valueWrittenLine clear its values too.
void disposalCodeLeft(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETRASHOD.sifra.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return;
    const QString sosa = l.value(QStringLiteral("sosa")).toString();
    session.sosa = sosa;
    QVariantMap fill;
    if (sosa.trimmed().isEmpty()) {
        fill.insert(QStringLiteral("imeosa"), QString());
    } else if (fill = assetLineFields(session, sosa); !fill.isEmpty()) {
        // A quantity already entered is kept. A zero one becomes all that is left: with 10
        // acquired and 3 on other disposal lines it is set to 7.
        if (l.value(QStringLiteral("kol")).value<Decimal>().isZero())
            fill.insert(QStringLiteral("kol"), num(disposalStock(session, sosa, line)));
    } else {
        fill.insert(QStringLiteral("imeosa"), unknownAssetName());
        fill.insert(QStringLiteral("kol"), num(Decimal()));
    }
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, fill);
    valueWrittenLine(session, line);
    tx.commit();
}

// Checks the stored quantity against the stock without this line and cuts it down when it is too
// high: 9 against a stock of 7 shows the message, stores 7 and returns false. The line is valued
// in both cases. A line that is gone returns true.
bool disposalQuantityLeft(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETRASHOD.kol.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return true;
    const QString sosa = l.value(QStringLiteral("sosa")).toString();
    session.sosa = sosa;
    const Decimal available = disposalStock(session, sosa, line);
    const bool within = l.value(QStringLiteral("kol")).value<Decimal>() <= available;
    if (!within) {
        const UserMessage m = disposalAboveStockMessage();
        session.prompter().inform(m.title, m.text, MessageIcon::Stop);
    }
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    if (!within)
        session.store().update(Table::promet, line, {{QStringLiteral("kol"), num(available)}});
    valueWrittenLine(session, line);
    tx.commit();
    return within;
}

// A line is locked when oznaka is set and a1r + a2r is not zero; a flagged line without value can
// still be changed. The age named in the message is not worked out here, the flag alone stands for
// it. A missing record has no flag and so counts as changeable.
bool disposalLineChangeAllowed(Session &session, qint64 line)
{
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    const bool frozen = l.value(QStringLiteral("oznaka")).toBool()
                        && !(l.value(QStringLiteral("a1r")).value<Decimal>() + l.value(QStringLiteral("a2r")).value<Decimal>())
                                .isZero();
    if (!frozen)
        return true;
    session.prompter().inform(QStringLiteral("rashod"),
                              QStringLiteral("Stavka je zaključana (starija od 33 dana); njezina vrijednost se više "
                                             "ne mijenja."),
                              MessageIcon::Stop);
    return false;
}

// Runs after an edit is stored; `before` must hold kol and datum as they were, since they are
// compared and, on a locked line, written back. In that case the result is false and the line is
// not valued again.
bool disposalLineEdited(Session &session, qint64 line, const QVariantMap &before)
{
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return true;
    const QStringList kept{QStringLiteral("kol"), QStringLiteral("datum")};
    const bool changed = std::any_of(kept.cbegin(), kept.cend(),
                                     [&](const QString &f) { return l.value(f) != before.value(f); });
    // The lock is asked about after the comparison, so an edit that touches neither kol nor datum
    // shows no lock message.
    if (!changed || disposalLineChangeAllowed(session, line))
        return disposalQuantityLeft(session, line);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, {{kept[0], before.value(kept[0])}, {kept[1], before.value(kept[1])}});
    tx.commit();
    return false;
}

bool pickDisposalAsset(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETRASHOD.izbor.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty() || !disposalLineChangeAllowed(session, line))
        return false;
    // The pick list is kept in the session and built here just when it is empty.
    if (session.arosa.isEmpty())
        store::buildArosa(session);
    PickRequest request;
    request.name = QStringLiteral("trazi2rashod");
    request.rows = session.arosa;
    const QString current = store::rightTrimmed(l.value(QStringLiteral("sosa")).toString());
    // Starts the list on the line's present asset; without a match startRow keeps its default.
    for (qsizetype i = 0; i < request.rows.size(); ++i)
        if (request.rows.at(i).key == current) {
            request.startRow = int(i);
            break;
        }
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    if (!chosen || chosen->row.key.isEmpty())
        return false;
    const PickRow &row = chosen->row;
    const QString imeosa = row.extra.value(0);
    // The amount arrives as text in the row's second extra field; text that does not parse becomes
    // zero.
    const Decimal iznos = Decimal::parse(row.extra.value(1)).value_or(Decimal());
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // The code has to be stored before disposalCodeLeft runs, because that method reads it from
    // the record. The outer transaction spans both, so a failure there undoes the chosen code as
    // well.
    session.store().update(Table::promet, line, {{QStringLiteral("sosa"), row.key},
                                                 {QStringLiteral("imeosa"), imeosa},
                                                 {QStringLiteral("iznos"), num(iznos)}});
    disposalCodeLeft(session, line);
    tx.commit();
    return true;
}

bool deleteDisposalLine(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETRASHOD.brisi.");
    store::TableView &view = session.view(Table::promet);
    // The order of the view is taken before the deletion, since afterwards the line could no
    // longer be recognised as the last one shown.
    const std::vector<qint64> shown = view.recnos();
    const bool wasLast = !shown.empty() && shown.back() == line;
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    const bool deleted = deleteLine(session, line, l.value(QStringLiteral("sosa")).toString(), [&](const QVariantMap &d) {
        // The deleted quantity goes back to the asset: kol 4 on the asset and 3 on the line give
        // 7. An asset that is no longer found is passed over.
        const Asset a = findAsset(session, d.value(QStringLiteral("sosa")).toString());
        if (a.recno != 0)
            session.store().update(Table::osa, a.recno,
                                   {{QStringLiteral("kol"), num(a.kol + d.value(QStringLiteral("kol")).value<Decimal>())}});
    });
    if (!deleted || !wasLast)
        return deleted;
    const OpenDocument &open = session.doc.open;
    store::Transaction tx(session.db());
    // Deleting the last shown line puts an empty line of the open document in its place, and the
    // view moves to it. This is a transaction separate from the deletion.
    const qint64 empty = session.store().append(Table::promet, {{QStringLiteral("codepro"), session.uniqueNames().name8()},
                                                                {QStringLiteral("codedok"), open.codedok},
                                                                {QStringLiteral("datum"), open.datumtem}});
    tx.commit();
    view.setCurrent(empty);
    return true;
}

// Handles a new inventory number already stored on the line, with oldBroj as the one before. A
// false result means the number was refused and nothing was written here, so the line still holds
// the new number and the caller has to undo it, as addDisposalNumber does by rolling back.
bool disposalNumberChanged(Session &session, qint64 line, const QString &oldBroj)
{
    session.procedura = QStringLiteral("PROMETRASHOD1.broj.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (l.isEmpty())
        return true;
    const QString broj = l.value(QStringLiteral("broj")).toString();
    if (store::rightTrimmed(broj) == store::rightTrimmed(oldBroj))
        return true;
    if (!disposalLineChangeAllowed(session, line))
        return false;
    if (!broj.trimmed().isEmpty()) {
        if (const QString taken = numberTakenMessage(session, broj, line); !taken.isEmpty()) {
            session.prompter().inform(QStringLiteral("rashod"), taken, MessageIcon::Stop);
            return false;
        }
    }
    const OpenDocument &open = session.doc.open;
    const qint64 number = numberRecord(session, broj);
    const QString sosa = assetCodeOf(broj);
    session.sosa = sosa;
    // The empty name goes in first so that an unknown asset clears the old one; assetLineFields
    // overwrites it when it has a name. The inserts after that overrule the asset's fields, for
    // instance kol, which is 1 as a number stands for a single piece.
    QVariantMap fill{{QStringLiteral("imeosa"), QString()}};
    fill.insert(assetLineFields(session, sosa));
    fill.insert(QStringLiteral("codedok"), open.codedok);
    fill.insert(QStringLiteral("codepro"), session.uniqueNames().name10());
    fill.insert(QStringLiteral("datum"), open.datumtem);
    fill.insert(QStringLiteral("sosa"), sosa);
    fill.insert(QStringLiteral("kol"), num(Decimal::fromInt(1)));
    fill.insert(QStringLiteral("sifratec"),
                number ? session.store().read(Table::brojevi, number).value(QStringLiteral("sifratec")).toString() : QString());
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    session.store().update(Table::promet, line, fill);
    // Going from "12/3" to "12/4" clears the date of 12/3, unless another disposal line holds it,
    // and gives 12/4 the date of the open document. The line already carries the new number, and
    // it is left out of the search in any case.
    if (!oldBroj.trimmed().isEmpty() && !numberOnOtherLine(session, oldBroj, line))
        setNumberRashod(session, oldBroj, QDate());
    if (number)
        setNumberRashod(session, broj, open.datumtem);
    valueWrittenLine(session, line);
    tx.commit();
    return true;
}

// Offers the live numbers that have an asset code and no disposal date, and makes a line from the
// chosen one. Returns the line's recno, or 0 when nothing was chosen or the number was refused.
qint64 addDisposalNumber(Session &session)
{
    session.procedura = QStringLiteral("PROMETRASHOD1.dodaj.");
    PickList full;
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT b.broj, coalesce((SELECT o.imeosa FROM ") + session.store().name(Table::osa)
        + QStringLiteral(" o WHERE o.deleted = 0 AND o.sosa = b.sosa ORDER BY o.recno LIMIT 1), '') FROM ")
        + session.store().name(Table::brojevi)
        + QStringLiteral(" b WHERE b.deleted = 0 AND b.rashod = '' AND b.broj <> '' AND trim(b.sosa) <> ''"
                         " ORDER BY leadnum(b.broj), b.broj, b.recno"));
    while (st.step())
        full.push_back({st.text(0) + QLatin1Char(' ') + st.text(1), st.text(0), {}});
    PickRequest request;
    request.name = QStringLiteral("trazi2uni");
    request.rows = full.isEmpty() ? PickList{noMatchRow()} : full;
    request.cancelButton = false;
    // The filter holds its own copy of the full list, so each typed text is matched against all
    // numbers and not against rows already narrowed.
    request.filter = [full](const QString &typed) { return filterPickList(full, typed, PickListKind::InventoryNumbers); };
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    if (!chosen || chosen->row.key.isEmpty())
        return 0;
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // The new line carries just the number; disposalNumberChanged fills in the rest. The empty old
    // number passed to it makes this count as a change and leaves no earlier number to release.
    const qint64 line = session.store().append(Table::promet, {{QStringLiteral("broj"), chosen->row.key}});
    if (!disposalNumberChanged(session, line, QString()))
        return 0; // the transaction rolls back: no line
    tx.commit();
    session.view(Table::promet).setCurrent(line);
    return line;
}

bool deleteDisposalNumberLine(Session &session, qint64 line)
{
    session.procedura = QStringLiteral("PROMETRASHOD1.brisi.");
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    // The number's date is cleared along with the line unless another disposal line holds it. The
    // search leaves this line out by recno, so it does not matter whether the line is already
    // marked deleted when the callback runs.
    return deleteLine(session, line, l.value(QStringLiteral("broj")).toString(), [&](const QVariantMap &d) {
        const QString broj = d.value(QStringLiteral("broj")).toString();
        if (!broj.trimmed().isEmpty() && !numberOnOtherLine(session, broj, line))
            setNumberRashod(session, broj, QDate());
    });
}

// Adds a disposal line to the document codedok, which need not be the open one; the date comes
// from its tem record. Refusals return 0 and put the message into `refusal`, which may be null,
// instead of showing it.
qint64 addDisposalLine(Session &session, const QString &codedok, const QString &sosa, Decimal kol, UserMessage *refusal)
{
    session.procedura = QStringLiteral("PROMETRASHOD.dodaj.");
    session.sosa = sosa;
    const auto refuse = [&](const UserMessage &m) {
        if (refusal)
            *refusal = m;
        return qint64(0);
    };
    const Asset a = findAsset(session, sosa);
    if (a.recno == 0)
        return refuse({QStringLiteral("greška"), unknownAssetName()});
    if (kol <= Decimal())
        return refuse({QStringLiteral("greška"), QStringLiteral("Količina mora biti veća od nule.")});
    store::Statement doc = session.db().prepare(QStringLiteral("SELECT datumtem FROM ") + session.store().name(Table::tem)
                                                + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno LIMIT 1"));
    doc.bind(1, codedok);
    if (!doc.step())
        return refuse({QStringLiteral("greška"), QStringLiteral("Temeljnica ne postoji.")});
    const QDate datum = doc.date(0);
    session.requireWriteAccess();
    store::Transaction tx(session.db());
    // The stock is summed inside the transaction that appends the line, so both see the same data.
    // A quantity equal to the stock passes: with 5 left, 5 is accepted and 6 refused. The early
    // return leaves the transaction uncommitted.
    if (kol > disposalStock(session, sosa))
        return refuse(disposalAboveStockMessage());
    // The asset's fields form the base, and the values inserted below replace any of the same
    // name.
    QVariantMap fields = assetLineFields(session, sosa);
    fields.insert(QStringLiteral("codepro"), session.uniqueNames().name8());
    fields.insert(QStringLiteral("codedok"), codedok);
    fields.insert(QStringLiteral("datum"), datum);
    fields.insert(QStringLiteral("sosa"), store::rightTrimmed(sosa));
    fields.insert(QStringLiteral("kol"), num(kol));
    const qint64 line = session.store().append(Table::promet, fields);
    valueWrittenLine(session, line);
    tx.commit();
    return line;
}

} // namespace osa::documents
