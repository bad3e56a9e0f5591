/*
 * Holds the rules behind the asset dialogs: proposing codes, keeping per-piece amounts and totals
 * in step, filling the entry and saving it. The prepare functions fill the shared
 * session.reg.entry from a document line, and loadAssetEntry fills an entry from an asset. The
 * save functions take the entry back, do their checks first, and then write the records concerned
 * in one transaction. A line in promet and its asset in osa are tied only by the code sosa, so the
 * functions find one from the other by code, and a changed code has to be replaced in each table
 * that carries it.
 */
#include "register/assetentry.h"

#include "codelists/codelist.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::reg {

using store::Filter;
using store::Table;

namespace {

// How far a typed per-piece value or total may lie from the computed one and still stand: 0,10.
constexpr Decimal Tolerance = Decimal::fromRaw(Decimal::One / 10);

// The absolute difference, so that Tolerance applies in both directions.
Decimal distance(Decimal a, Decimal b)
{
    const Decimal d = a - b;
    return d.isNegative() ? -d : d;
}

// The aggregate's name is pasted into the SQL text, so it must be a fixed word; the callers here
// pass "max" and "min". The number comes from leadnum and not from the text of the code, so codes
// are compared as numbers.
qint64 codeNumber(Session &session, const char *aggregate)
{
    // Every asset, deleted ones too; an empty register reads as 0.
    return session.db().scalarInt(QStringLiteral("SELECT coalesce(") + QLatin1String(aggregate)
                                  + QStringLiteral("(leadnum(sosa)), 0) FROM ") + session.store().name(Table::osa));
}

// Wraps the Decimal as its own type, so amounts reach the store without passing through floating
// point. Reading uses the counterpart value<Decimal>().
QVariant money(Decimal d)
{
    return QVariant::fromValue(d);
}

// The asset fields the three dialogs write.
QVariantMap masterFields(const AssetEntry &e)
{
    // The code and erbe are left out on purpose: an update with these fields can never change
    // them. appendAsset adds both, and saveAssetEdit changes the code separately.
    return {{QStringLiteral("imeosa"), e.imeosa},   {QStringLiteral("sgra"), e.sgra},
            {QStringLiteral("napomena"), e.napomena}, {QStringLiteral("racun"), e.racun},
            {QStringLiteral("izvor"), e.izvor}};
}

// A date in use equal to the acquisition date is stored as no date, so a stored datumu always
// means a day that differs from datum.
QDate dateInUse(const AssetEntry &e)
{
    return e.datumu == e.datum ? QDate() : e.datumu;
}

// The entry as it updates asset `recno`: an empty field the user did not clear keeps the asset's
// value, so a line added to an asset never wipes its master data behind the user's back.
AssetEntry keepingUnclearedValues(Session &session, qint64 recno, const AssetEntry &entry)
{
    AssetEntry merged = entry;
    const QVariantMap asset = session.store().read(Table::osa, recno);
    // Each name is both the column in osa and the key in entry.cleared. With group "05" on the
    // asset and an empty one in the entry, the result is "05", unless cleared holds "sgra"; then
    // it stays empty. Blanks alone count as empty.
    for (const auto &[name, value] : {std::pair{QStringLiteral("imeosa"), &merged.imeosa},
                                      std::pair{QStringLiteral("sgra"), &merged.sgra},
                                      std::pair{QStringLiteral("racun"), &merged.racun},
                                      std::pair{QStringLiteral("izvor"), &merged.izvor},
                                      std::pair{QStringLiteral("napomena"), &merged.napomena}})
        if (value->trimmed().isEmpty() && !entry.cleared.contains(name))
            *value = asset.value(name).toString();
    return merged;
}

// Compares with the stored code exactly, so oldCode must come from the record and not from what
// was typed. Deleted records keep the old code. It opens no transaction of its own; saveAssetEdit
// calls it inside one.
void renameIn(Session &session, Table table, const QString &oldCode, const QString &newCode)
{
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(table)
                                               + QStringLiteral(" SET sosa = ?1 WHERE sosa = ?2 AND deleted = 0"));
    st.bind(1, newCode).bind(2, oldCode).exec();
}

} // namespace

// Both sides are trimmed, so codes that differ only in surrounding blanks count as the same.
// `except` leaves out one record, which lets saveAssetEdit ask whether somebody else has the code;
// the default 0 is no record's number and leaves out none.
qint64 assetWithCode(Session &session, const QString &code, qint64 except)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND trim(sosa) = ?1 AND recno <> ?2"
                                                                " ORDER BY recno LIMIT 1"));
    st.bind(1, code.trimmed()).bind(2, except);
    return st.step() ? st.integer(0) : 0;
}

// The codes are trimmed in the query, so a caller must trim its own code before looking it up in
// the set.
QSet<QString> liveAssetCodes(Session &session)
{
    QSet<QString> codes;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT trim(sosa) FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0"));
    while (st.step())
        codes.insert(st.text(0));
    return codes;
}

// Deleted assets are counted as well, so their numbers are not given out again. An empty table
// gives 1.
qint64 nextErbe(Session &session)
{
    return session.db().scalarInt(QStringLiteral("SELECT coalesce(max(erbe), 0) + 1 FROM ")
                                  + session.store().name(Table::osa));
}

// Passing erbe lets the caller decide the number; 0 means that it is read from the table at this
// moment. No check is made here that the code is free, so the caller has to ask assetWithCode
// first, as saveNewLine does.
qint64 appendAsset(Session &session, const AssetEntry &entry, qint64 erbe)
{
    QVariantMap fields = masterFields(entry);
    fields.insert(QStringLiteral("sosa"), entry.sosa);
    fields.insert(QStringLiteral("erbe"), erbe != 0 ? erbe : nextErbe(session));
    return session.store().append(Table::osa, fields);
}

QString formatCode(const Session &session, qint64 number)
{
    const QString name = QStringLiteral("korsosa6");
    const bool six = session.settings().contains(name) ? session.settings().flag(name) : true;
    const QString digits = QString::number(number);
    if (!six)
        return digits;
    // Padding never shortens: a number with more than six digits, such as 1234567, comes out
    // whole.
    return digits.rightJustified(6, QLatin1Char(' ')).replace(QLatin1Char(' '), QLatin1Char('0'));
}

// Only a proposal: nothing is reserved, and a second call before saving gives the same code. With
// 41 as the highest number the result is "000042", and an empty register gives "000001".
QString nextFreeCode(Session &session)
{
    return formatCode(session, codeNumber(session, "max") + 1);
}

// With 100 as the lowest number the result is "000099".
QString previousCode(Session &session)
{
    return formatCode(session, codeNumber(session, "min") - 1);
}

Decimal totalAfterPerPiece(Decimal kol, Decimal perPiece, Decimal total)
{
    if (kol.isZero())
        return Decimal();
    const Decimal computed = (perPiece * kol).roundTo(2);
    // The tolerance keeps a typed total that the rounded per-piece price cannot hit exactly. For 3
    // pieces at 33,33 the product is 99,99, so a typed 100,00 stays, while 120,00 is replaced by
    // 99,99. A difference of exactly 0,10 still stands.
    if (total.isZero() || distance(total, computed) > Tolerance)
        return computed;
    return total;
}

Decimal perPieceAfterTotal(Decimal kol, Decimal perPiece, Decimal total)
{
    if (kol.isZero())
        return Decimal();
    // Not rounded to two decimals, unlike the total. For a total of 100,00 and 3 pieces a typed
    // 33,33 is near enough and stays, so leaving one field does not overwrite the other; an empty
    // value becomes the full quotient.
    const Decimal computed = total / kol;
    if (perPiece.isZero() || distance(perPiece, computed) > Tolerance)
        return computed;
    return perPiece;
}

// An empty code is not looked up, as it could match an asset whose code is blank. entry.sosa stays
// as typed.
bool fillFromExistingAsset(Session &session, AssetEntry &entry)
{
    // The asset "OK" would update, so what the user sees is what is written.
    const qint64 asset = entry.sosa.trimmed().isEmpty() ? 0 : assetWithCode(session, entry.sosa);
    if (asset == 0)
        return false;
    const QVariantMap a = session.store().read(Table::osa, asset);
    entry.imeosa = a.value(QStringLiteral("imeosa")).toString();
    entry.sgra = a.value(QStringLiteral("sgra")).toString();
    entry.racun = a.value(QStringLiteral("racun")).toString();
    entry.izvor = a.value(QStringLiteral("izvor")).toString();
    entry.napomena = a.value(QStringLiteral("napomena")).toString();
    // The marks belonged to the values just replaced. Left in place, they would let saveNewLine
    // wipe a field the user has not cleared since.
    entry.cleared.clear();
    return true;
}

bool groupExists(Session &session, const QString &sgra)
{
    // The typed code goes through storedKey first, because the filter compares it with the
    // column's stored value.
    return codelists::anyLive(session, Table::gra,
                              Filter::equals(QStringLiteral("sgra"), codelists::storedKey(Table::gra, QStringLiteral("sgra"), sgra)));
}

bool accountExists(Session &session, const QString &racun)
{
    return codelists::anyLive(
        session, Table::kpl,
        Filter::equals(QStringLiteral("racun"), codelists::storedKey(Table::kpl, QStringLiteral("racun"), racun)));
}

namespace {

// With an empty record both dates become invalid, which clears whatever the entry held before.
void takeLineDates(AssetEntry &e, const QVariantMap &line)
{
    e.datum = line.value(QStringLiteral("datum")).toDate();
    e.datumu = line.value(QStringLiteral("datumu")).toDate();
}

} // namespace

// Changes the shared entry in place, so fields not set here, such as group, account and note,
// carry over from the previous entry. codepro is emptied because saveNewLine gives the new line
// its own key.
void prepareNewLine(Session &session, const QString &codedok, qint64 currentLine)
{
    AssetEntry &e = session.reg.entry;
    e.codedok = codedok;
    e.codepro.clear();
    e.sosa = nextFreeCode(session);
    e.imeosa.clear();
    e.kol = e.iznos = e.duguje = Decimal();
    const QVariantMap line = codelists::liveRecord(session, Table::promet, currentLine);
    takeLineDates(e, line);
    e.izvor = line.value(QStringLiteral("izvor")).toString();
}

// If the line no longer exists, the entry keeps its previous values and still gets a new code and
// an empty key. Group and note are not taken from the line, so they stay as last entered.
void prepareLineCopy(Session &session, qint64 line)
{
    AssetEntry &e = session.reg.entry;
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    if (!l.isEmpty()) {
        e.codedok = l.value(QStringLiteral("codedok")).toString();
        e.imeosa = l.value(QStringLiteral("imeosa")).toString();
        e.kol = l.value(QStringLiteral("kol")).value<Decimal>();
        e.iznos = l.value(QStringLiteral("iznos")).value<Decimal>();
        e.duguje = l.value(QStringLiteral("duguje")).value<Decimal>();
        e.racun = l.value(QStringLiteral("racun")).toString();
        e.izvor = l.value(QStringLiteral("izvor")).toString();
        takeLineDates(e, l);
    }
    e.codepro.clear();
    // Set last, after the copied fields: the copy is meant for a new asset, so the line's own code
    // is never taken over.
    e.sosa = nextFreeCode(session);
}

bool prepareLineEdit(Session &session, qint64 line)
{
    const QVariantMap l = codelists::liveRecord(session, Table::promet, line);
    // Checked before the entry is touched, so a false result leaves the shared entry as it was.
    if (l.isEmpty())
        return false;
    AssetEntry &e = session.reg.entry;
    e.codedok = l.value(QStringLiteral("codedok")).toString();
    // The key by which saveLineEdit finds the line again; it must stay unchanged while the dialog
    // is open.
    e.codepro = l.value(QStringLiteral("codepro")).toString();
    e.sosa = l.value(QStringLiteral("sosa")).toString();
    e.kol = l.value(QStringLiteral("kol")).value<Decimal>();
    e.iznos = l.value(QStringLiteral("iznos")).value<Decimal>();
    e.duguje = l.value(QStringLiteral("duguje")).value<Decimal>();
    takeLineDates(e, l);
    // Name, account and funding source are read from the asset although the line has its own
    // copies. As saveLineEdit writes the entry to both, saving brings the line in step with the
    // asset.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sgra, racun, imeosa, napomena, izvor FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    st.bind(1, e.sosa);
    if (st.step()) {
        e.sgra = st.text(0);
        e.racun = st.text(1);
        e.imeosa = st.text(2);
        e.napomena = st.text(3);
        e.izvor = st.text(4);
    }
    return true;
}

qint64 saveNewLine(Session &session, const AssetEntry &entry)
{
    session.procedura = QStringLiteral("NOVIOSA.ok.");
    if (entry.sosa.trimmed().isEmpty()) {
        session.prompter().inform(QString(), QStringLiteral("Prazna šifra."), MessageIcon::Stop);
        return 0;
    }
    session.sosa = entry.sosa;
    store::Store &st = session.store();
    store::Transaction tx(session.db());
    // Looked up before anything is written, because the answer decides both what the line carries
    // and whether the asset is updated or appended.
    const qint64 existing = assetWithCode(session, entry.sosa);
    // The merged entry goes to the line and the asset alike. Without an existing asset there is
    // nothing to keep, and the entry is used as typed.
    const AssetEntry merged = existing != 0 ? keepingUnclearedValues(session, existing, entry) : entry;
    st.append(Table::promet, {{QStringLiteral("codepro"), session.uniqueNames().name10()},
                              {QStringLiteral("codedok"), entry.codedok},
                              {QStringLiteral("sosa"), entry.sosa},
                              {QStringLiteral("imeosa"), merged.imeosa},
                              {QStringLiteral("kol"), money(entry.kol)},
                              {QStringLiteral("iznos"), money(entry.iznos)},
                              {QStringLiteral("duguje"), money(entry.duguje)},
                              {QStringLiteral("datum"), entry.datum},
                              {QStringLiteral("datumu"), dateInUse(entry)},
                              {QStringLiteral("racun"), merged.racun},
                              {QStringLiteral("izvor"), merged.izvor}});
    qint64 asset = existing;
    if (asset != 0)
        st.update(Table::osa, asset, masterFields(merged));
    else
        asset = appendAsset(session, entry);
    tx.commit();
    // Remembers the merged note, so a note kept from the asset counts as the last one entered.
    session.reg.napomenaold = merged.napomena;
    return asset;
}

bool saveLineEdit(Session &session, const AssetEntry &entry)
{
    session.procedura = QStringLiteral("EDITOSA.ok.");
    session.sosa = entry.sosa;
    store::Store &st = session.store();
    store::Statement find = session.db().prepare(QStringLiteral("SELECT recno FROM ") + st.name(Table::promet)
                                                 + QStringLiteral(" WHERE deleted = 0 AND codepro = ?1 ORDER BY recno LIMIT 1"));
    find.bind(1, store::rightTrimmed(entry.codepro));
    // A blank key is refused before the query runs, as it could otherwise match a line stored
    // without one. Both refusals come before the transaction, so nothing has been written.
    if (entry.codepro.trimmed().isEmpty() || !find.step())
        return false;
    const qint64 line = find.integer(0);
    store::Transaction tx(session.db());
    // The code is not among the fields: this dialog cannot move a line to another asset.
    st.update(Table::promet, line, {{QStringLiteral("imeosa"), entry.imeosa},
                                    {QStringLiteral("kol"), money(entry.kol)},
                                    {QStringLiteral("iznos"), money(entry.iznos)},
                                    {QStringLiteral("duguje"), money(entry.duguje)},
                                    {QStringLiteral("datum"), entry.datum},
                                    {QStringLiteral("datumu"), dateInUse(entry)},
                                    {QStringLiteral("racun"), entry.racun},
                                    {QStringLiteral("izvor"), entry.izvor}});
    // The code comes from the stored line and not from the entry, so the asset updated is the one
    // the line really belongs to.
    const QString code = st.read(Table::promet, line).value(QStringLiteral("sosa")).toString();
    store::Statement asset = session.db().prepare(QStringLiteral("SELECT recno FROM ") + st.name(Table::osa)
                                                  + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno LIMIT 1"));
    asset.bind(1, code);
    // The entry is written as it stands, empty fields included, without the merge saveNewLine
    // does. If no asset has the code, only the line is saved.
    if (asset.step())
        st.update(Table::osa, asset.integer(0), masterFields(entry));
    tx.commit();
    session.reg.napomenaold = entry.napomena;
    return true;
}

// Sets only the code and the master fields; quantity, amounts and dates in the entry are left
// alone, as an asset record supplies none here.
bool loadAssetEntry(Session &session, qint64 recno, AssetEntry &entry)
{
    const QVariantMap asset = codelists::liveRecord(session, Table::osa, recno);
    if (asset.isEmpty())
        return false;
    entry.sosaold = entry.sosa = asset.value(QStringLiteral("sosa")).toString();
    entry.imeosa = asset.value(QStringLiteral("imeosa")).toString();
    entry.sgra = asset.value(QStringLiteral("sgra")).toString();
    entry.racun = asset.value(QStringLiteral("racun")).toString();
    entry.napomena = asset.value(QStringLiteral("napomena")).toString();
    entry.izvor = asset.value(QStringLiteral("izvor")).toString();
    return true;
}

bool saveAssetEdit(Session &session, qint64 recno, const AssetEntry &entry)
{
    session.procedura = QStringLiteral("EDITOSA1.ok.");
    const QString title = QStringLiteral(" ");
    if (entry.sosa.trimmed().isEmpty()) {
        session.prompter().inform(title, QStringLiteral("Prazna šifra."), MessageIcon::Information);
        return false;
    }
    const QVariantMap asset = codelists::liveRecord(session, Table::osa, recno);
    if (asset.isEmpty())
        return false;
    const QString oldCode = asset.value(QStringLiteral("sosa")).toString();
    // Brought to its stored form first, so the comparison with oldCode is made between like
    // values.
    const QString newCode = codelists::storedKey(Table::osa, QStringLiteral("sosa"), entry.sosa);
    session.sosa = oldCode;
    const bool codeChanged = newCode != oldCode;
    if (codeChanged) {
        // The asset itself is left out of the search. Otherwise a change only in the blanks around
        // its code would be reported as a clash with itself.
        if (const qint64 other = assetWithCode(session, newCode, recno)) {
            const QVariantMap holder = session.store().read(Table::osa, other);
            session.prompter().inform(title,
                                      QStringLiteral("Šifra već postoji.\nTu šifru ima: ")
                                          + holder.value(QStringLiteral("sosa")).toString().trimmed()
                                          + QLatin1Char(' ') + holder.value(QStringLiteral("imeosa")).toString(),
                                      MessageIcon::Information);
            return false;
        }
    }
    store::Transaction tx(session.db());
    session.store().update(Table::osa, recno, masterFields(entry));
    if (codeChanged)
        for (Table t : {Table::osa, Table::tkokamo, Table::promet, Table::brojevi})
            renameIn(session, t, oldCode, newCode);
    tx.commit();
    // Done after the commit, when the view can find the record under its new values. session.sosa
    // held the old code until now and takes the new one only once the change is saved.
    session.view(Table::osa).setCurrent(recno);
    session.sosa = newCode;
    return true;
}

} // namespace osa::reg
