/*
 * Marks, orders, searches, deletes and restores the assets of the table `osa` for its list on
 * screen. A marking command turns the user's input into a store::Filter, joins it with the view's
 * restriction through visibleCondition, updates the column `dali` inside a transaction and then
 * moves the view. The helpers writeMarks and addMarks open no transaction themselves, so their
 * callers do it and commit. Settings such as `korporosa` are read back from the session rather
 * than passed along, so they must be stored before the functions that depend on them run. Deleting
 * and restoring work on the `deleted` flag, and ListFigures keeps computed figures per code.
 */
#include "register/assetlist.h"

#include "codelists/codelist.h"
#include "documents/values.h"
#include "register/assetentry.h"
#include "register/unplaced.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::reg {

using store::Filter;
using store::Table;

namespace {

const QString Title = QStringLiteral("OSA");

// The fallback stands in only for a setting that is absent; a stored false comes back as false
// even when the fallback is true.
bool flagSetting(const Session &session, const QString &name, bool fallback)
{
    return session.settings().contains(name) ? session.settings().flag(name) : fallback;
}

int numberSetting(const Session &session, const QString &name, int fallback)
{
    return session.settings().contains(name) ? session.settings().integer(name) : fallback;
}

// Callers pass the result of listOrder, already narrowed to 1..3, so the default branch serves the
// value 1.
QString orderName(int korporosa)
{
    switch (korporosa) {
    case 2:
        return QStringLiteral("valsosa");
    case 3:
        return QStringLiteral("imeosa");
    default:
        return QStringLiteral("sosa");
    }
}

// Sets `dali` on the assets let through to `mark` (a condition, 0 or 1 per record). Only the
// records that change are written: the marked ones that `mark` lets go, found through the partial
// index of marked assets, and the unmarked ones it takes (through an index where `mark` has one).
void writeMarks(Session &session, const Filter &mark)
{
    const store::TableView &view = session.view(Table::osa);
    // The brackets keep NOT over the whole of `mark`, which may hold an OR. With the condition "0"
    // this selects every marked asset let through and `take` selects none, which is how the
    // callers clear all marks.
    const Filter unmark = view.visibleCondition(
        Filter(QStringLiteral("dali = 1 AND NOT (") + mark.condition() + QStringLiteral(")"), mark.values()));
    const Filter take = view.visibleCondition(Filter(QStringLiteral("dali = 0")) && mark);
    // Clearing runs first. The records it has just set to 0 fail `mark`, so the second update does
    // not pick them up again.
    for (const auto &[value, condition] : {std::pair{0, unmark}, std::pair{1, take}}) {
        // arg() works on the short literal alone, before the condition is joined on, so a percent
        // sign inside the condition is not taken for a placeholder.
        store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                                   + QStringLiteral(" SET dali = %1 WHERE ").arg(value)
                                                   + condition.condition());
        store::bindValues(st, condition.values());
        st.exec();
    }
}

// "The upper-cased `field` begins with p" (p trimmed and upper-cased already). Upper-casing never
// turns a letter into anything but a letter, so without letters in p the field is compared as it
// is. A p of ASCII characters is matched by SQLite's LIKE, which ignores ASCII case: a field it lets
// through begins with ASCII characters equal to p, and the only fields it passes over begin with
// letters such as "ı" or "ſ" whose upper case is ASCII, which Croatian names do not use.
Filter beginsWith(const QString &field, const QString &p)
{
    const QString n = QString::number(p.size());
    // p is already upper-cased, so it equals its lower case only when it has no letters with case:
    // "012-" passes, "A12" does not. An empty p comes here too, and a substr of length 0 equals
    // it.
    if (p.toLower() == p) {
        const Filter exact(QStringLiteral("substr(") + field + QStringLiteral(", 1, ") + n + QStringLiteral(") = ?"), {p});
        // Texts compare by code point: those that begin with p lie from p up to p with its last
        // character one higher, a range the field's index finds.
        const QChar last = p.isEmpty() ? QChar() : p.back();
        // Adding one to the last unit must give the next character. After 0xD7FF come the
        // surrogates, so from there on only the substr comparison is used, without the range.
        if (p.isEmpty() || last.isSurrogate() || last.unicode() >= 0xD7FF)
            return exact;
        // For p "012" this is "013": "0129" lies in the range from "012" up to "013", and "013"
        // itself is left out.
        const QString above = p.chopped(1) + QChar(char16_t(last.unicode() + 1));
        return exact && Filter(field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" < ?"), {p, above});
    }
    bool ascii = true;
    for (QChar c : p)
        ascii = ascii && c.unicode() < 128;
    // LIKE folds ASCII letters only, so for a prefix such as "ŠK" it would pass over "šk"; the
    // field is upper-cased by ucase instead and compared exactly.
    if (!ascii)
        return Filter(QStringLiteral("substr(ucase(") + field + QStringLiteral("), 1, ") + n + QStringLiteral(") = ?"), {p});
    QString pattern = p;
    // The backslash has to be doubled first, because the next two replacements add backslashes of
    // their own that must stay single. "A_1" becomes "A\_1", and the underscore then matches only
    // itself.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return Filter(field + QStringLiteral(" LIKE ? ESCAPE '\\'"), {pattern + QLatin1Char('%')});
}

// Sets the mark on the assets let through that pass `condition`, leaving the others as they are.
int addMarks(Session &session, const Filter &condition)
{
    // The condition `dali = 0` keeps assets that are already marked out of the update, so the
    // count returned below covers new marks only.
    const Filter visible = session.view(Table::osa).visibleCondition(Filter(QStringLiteral("dali = 0")) && condition);
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                               + QStringLiteral(" SET dali = 1 WHERE ") + visible.condition());
    store::bindValues(st, visible.values());
    st.exec();
    // changes() speaks of the latest update on this connection, so it has to be read before
    // another statement writes.
    return session.db().changes();
}

// The view on the first marked asset it lets through; on its first asset when there is none.
bool goToFirstMarked(Session &session)
{
    // The result tells markByPrefix whether to show its message; markFromDialog ignores it and
    // only wants the view moved.
    store::TableView &view = session.view(Table::osa);
    if (view.locate(Filter(QStringLiteral("dali = 1"))))
        return true;
    view.first();
    return false;
}

// Shared by the code and name boxes: `field` is what the prefix is compared with and `korporosa`
// the order that goes with it. The order is set before the marks, so it changes even when nothing
// is found.
bool markByPrefix(Session &session, const QString &field, int korporosa, const QString &prefix)
{
    setListOrder(session, korporosa);
    const QString p = prefix.trimmed().toUpper();
    {
        // The block ends the transaction before the view moves and before the message is shown, so
        // no write lock is held while the user reads.
        store::Transaction tx(session.db());
        const Filter begins = beginsWith(field, p);
        // Without a restriction one call does both jobs and touches only the differences. When the
        // prefix grows from "1" to "12", the assets beginning with "1" but not "12" are unmarked,
        // and those beginning with "12" keep their mark unwritten.
        if (session.view(Table::osa).filter().isEmpty()) {
            writeMarks(session, begins);
        } else {
            // The restriction may depend on the marks: it is read again after they are cleared.
            writeMarks(session, Filter(QStringLiteral("0")));
            // addMarks asks the view for its condition anew, so the restriction is evaluated
            // against the marks as they stand after the clearing.
            addMarks(session, begins);
        }
        tx.commit();
    }
    if (goToFirstMarked(session))
        return true;
    session.prompter().inform(Title, QStringLiteral("nema pronađenih."), MessageIcon::Information, 1000);
    return false;
}

// The condition of method 2 over the name, or an empty filter when it marks nothing.
Filter fragmentCondition(const QString &first, const QString &second, int combine)
{
    const QString a = first.trimmed().toUpper();
    const QString b = second.trimmed().toUpper();
    // instr looks for the fragment literally, so "%" and "_" typed by the user need no escaping
    // here.
    const QString contains = QStringLiteral("instr(ucase(imeosa), ?) > 0");
    const Filter hasA = a.isEmpty() ? Filter() : Filter(contains, {a});
    const Filter hasB = b.isEmpty() ? Filter() : Filter(contains, {b});
    if (a.isEmpty() && b.isEmpty())
        return {};
    // With a first fragment alone the way of combining plays no part: the names containing it are
    // taken for 1, 2 and 3 alike.
    if (b.isEmpty())
        return hasA;
    switch (combine) {
    // OR is the one combination that can rest on the second fragment alone; the others return an
    // empty filter when the first is missing.
    case 2:
        if (a.isEmpty())
            return hasB;
        // The values follow the order of the question marks in the text, the first fragment before
        // the second.
        return Filter(QStringLiteral("(") + hasA.condition() + QStringLiteral(") OR (") + hasB.condition()
                          + QStringLiteral(")"),
                      {a, b});
    case 3:
        if (a.isEmpty())
            return {};
        // With "STOL" and "DRVENI" the name "Stol metalni" is taken and "Stol drveni" is not.
        return Filter(hasA.condition() + QStringLiteral(" AND NOT (") + hasB.condition() + QStringLiteral(")"), {a, b});
    // Any number other than 2 and 3 also ends here and asks for both fragments.
    default:
        if (a.isEmpty())
            return {};
        return hasA && hasB;
    }
}

// BETWEEN includes both bounds, and takes nothing when the lower bound sorts after the upper one.
// The comparison matters: between "1" and "2" the code "10" lies inside the range as text, but
// outside it by numeric value.
Filter rangeCondition(const QString &from, const QString &to, int korporosa)
{
    switch (korporosa) {
    case 2:
        return Filter(QStringLiteral("leadnum(sosa) BETWEEN leadnum(?) AND leadnum(?)"), {from, to});
    // Blanks around the code and the bounds take part in this comparison, while the default branch
    // trims both sides.
    case 3:
        return Filter(QStringLiteral("ucase(sosa) BETWEEN ? AND ?"), {from.toUpper(), to.toUpper()});
    default:
        return Filter(QStringLiteral("trim(ucase(sosa)) BETWEEN ? AND ?"),
                      {from.trimmed().toUpper(), to.trimmed().toUpper()});
    }
}

} // namespace

QString assetListCaption(const Session &session)
{
    return session.booksMode() ? QStringLiteral("knjige") : QStringLiteral("Osnovna sredstva");
}

// A value outside 1..3, such as 0 or 7, reads as 1, so callers can use the result without checking
// it.
int listOrder(const Session &session)
{
    const int k = numberSetting(session, QStringLiteral("korporosa"), 1);
    return k >= 1 && k <= 3 ? k : 1;
}

const QStringList &arporosa()
{
    static const QStringList entries{QStringLiteral("1.redoslijed po šifri abecedno"),
                                     QStringLiteral("2.redoslijed po šifri numerički"),
                                     QStringLiteral("3.redoslijed po nazivu")};
    return entries;
}

void setListOrder(Session &session, int korporosa)
{
    // The setting is stored first because applyListOrder reads it back through listOrder. A value
    // out of range is stored as given and takes effect as 1.
    session.settings().setInteger(QStringLiteral("korporosa"), korporosa);
    applyListOrder(session);
}

void applyListOrder(Session &session)
{
    session.store().select(Table::osa);
    session.view(Table::osa).setOrder(orderName(listOrder(session)));
}

bool markByCodePrefix(Session &session, const QString &prefix)
{
    session.procedura = QStringLiteral("OSA.prenos31.");
    session.reg.prenos32.clear();
    return markByPrefix(session, QStringLiteral("sosa"), 1, prefix);
}

bool markByNamePrefix(Session &session, const QString &prefix)
{
    session.procedura = QStringLiteral("OSA.prenos32.");
    session.reg.prenos31.clear();
    return markByPrefix(session, QStringLiteral("imeosa"), 3, prefix);
}

void setAllMarks(Session &session, bool on)
{
    session.procedura = on ? QStringLiteral("OSA.oznacisve.") : QStringLiteral("OSA.odznacisve.");
    store::Transaction tx(session.db());
    // The condition is a bare bound number, passed as an integer so that SQLite reads it as true
    // or false. With 1, `NOT (1)` unmarks nothing and every unmarked asset let through is marked;
    // with 0 it is the reverse.
    writeMarks(session, Filter(QStringLiteral("?"), {qint64(on ? 1 : 0)}));
    tx.commit();
    session.view(Table::osa).first();
}

// Changes what the view lets through and leaves the column `dali` alone, so lifting the
// restriction shows the whole list with its marks intact.
void restrictToMarked(Session &session, bool on)
{
    store::TableView &view = session.view(Table::osa);
    if (on)
        view.setFilter(Filter(QStringLiteral("dali = 1")));
    else
        view.clearFilter();
    view.first();
}

// Method 1 is the code range, and any other number is treated as the name fragments. The clearing
// and the new marks share one transaction, so a failure between them does not leave a list that
// has only been cleared.
int markFromDialog(Session &session, int method)
{
    session.procedura = QStringLiteral("OZNAKA.oznaci.");
    const store::Settings &st = session.settings();
    session.store().select(Table::osa);
    int marked = 0;
    {
        store::Transaction tx(session.db());
        // A missing setting counts as switched on. When it is off, the new marks are added to the
        // old ones and the result counts only the new.
        if (flagSetting(session, QStringLiteral("korodznaci"), true))
            writeMarks(session, Filter(QStringLiteral("0")));
        Filter condition;
        if (method == 1)
            condition = rangeCondition(st.text(QStringLiteral("korsifraod")), st.text(QStringLiteral("korsifrado")),
                                       listOrder(session));
        else
            condition = fragmentCondition(st.text(QStringLiteral("korfilimeosa1")),
                                          st.text(QStringLiteral("korfilimeosa2")),
                                          numberSetting(session, QStringLiteral("korfildaliimeosa1"), 1));
        // An empty condition from fragmentCondition means that nothing is to be marked, whereas an
        // empty filter on the view means no restriction; it must therefore not reach addMarks. The
        // clearing above is still committed.
        if (!condition.isEmpty())
            marked = addMarks(session, condition);
        tx.commit();
    }
    goToFirstMarked(session);
    return marked;
}

qint64 markedCount(Session &session)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT count(*) FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND dali = 1"));
    return st.step() ? st.integer(0) : 0;
}

namespace {

// `rows` and `recnos` run in parallel: the record of row i is recnos[i]. findAsset relies on this
// to turn the picked index into a record, so both must grow together.
struct Found
{
    PickList rows;
    std::vector<qint64> recnos;
};

Found search(Session &session, const QString &text)
{
    Found found;
    const QString t = text.trimmed().toUpper();
    // In SQLite instr finds an empty text at position 1 of any text, so without this return an
    // empty search would list every live asset.
    if (t.isEmpty())
        return found;
    // Code and name are joined without a separator, so the text may run across the seam: "12ST"
    // finds the code "12" with the name "Stol".
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT recno, sosa, imeosa FROM ") + session.store().name(Table::osa)
        + QStringLiteral(" WHERE deleted = 0 AND instr(trim(ucase(sosa || imeosa)), ?1) > 0 ORDER BY sosa, recno"));
    st.bind(1, t);
    while (st.step()) {
        const QString code = st.text(1);
        // The label shows the code trimmed, while the key keeps it exactly as stored.
        found.rows << PickRow{code.trimmed() + QLatin1Char(' ') + st.text(2), code, {}};
        found.recnos.push_back(st.integer(0));
    }
    return found;
}

} // namespace

PickList searchAssets(Session &session, const QString &text)
{
    return search(session, text).rows;
}

// A search that finds nothing, or a pick that is cancelled, leaves the view where it was.
qint64 findAsset(Session &session, const QString &text)
{
    session.procedura = QStringLiteral("OSA.trazi1.");
    const Found found = search(session, text);
    store::TableView &view = session.view(Table::osa);
    if (found.rows.isEmpty()) {
        session.prompter().inform(Title, QStringLiteral("Nema pronađenih."), MessageIcon::Information, 1500);
        return 0;
    }
    if (found.rows.size() == 1) {
        view.setCurrent(found.recnos.front());
        return view.current();
    }
    PickRequest request;
    request.name = QStringLiteral("trazi2osa");
    request.rows = found.rows;
    request.cancelButton = false;
    request.rightEdge = false;
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    // The index comes from outside, so it is checked against both ends before it is used on
    // `recnos`.
    if (!chosen || chosen->index < 0 || size_t(chosen->index) >= found.recnos.size())
        return 0;
    view.setCurrent(found.recnos[size_t(chosen->index)]);
    return view.current();
}

// The refusals come in order: no live record (silently), existing lines (with a message), then an
// answer other than "Da". Nothing is written until all three are passed.
bool deleteAsset(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("OSA.brisi.");
    const QVariantMap asset = codelists::liveRecord(session, Table::osa, recno);
    if (asset.isEmpty())
        return false;
    const QString code = asset.value(QStringLiteral("sosa")).toString();
    const QString name = asset.value(QStringLiteral("imeosa")).toString();
    session.sosa = code;
    if (codelists::anyLive(session, Table::promet, Filter::equals(QStringLiteral("sosa"), code))) {
        session.prompter().inform(Title, name.trimmed() + QStringLiteral(" se ne može pobrisati jer ima promet."),
                                  MessageIcon::Information);
        return false;
    }
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti ") + name + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;
    store::TableView &view = session.view(Table::osa);
    // The row order is taken while the asset is still in the view; once it is deleted, its
    // neighbours could no longer be told from the view.
    const std::vector<qint64> before = view.recnos();
    // The asset and its `tkokamo` rows are flagged in one transaction, so neither is left deleted
    // without the other.
    store::Transaction tx(session.db());
    session.store().markDeleted(Table::osa, recno);
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::tkokamo)
                                               + QStringLiteral(" SET deleted = 1 WHERE sosa = ?1 AND deleted = 0"));
    st.bind(1, code).exec();
    tx.commit();
    view.setCurrent(codelists::nearestRemaining(view, before, recno));
    return true;
}

QList<DeletedAsset> deletedAssets(Session &session)
{
    // `recno` settles the order among deleted assets that share one code.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, sosa, imeosa, sgra FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 1 ORDER BY sosa, recno"));
    QList<DeletedAsset> out;
    while (st.step())
        out << DeletedAsset{st.integer(0), st.text(1), st.text(2), st.text(3)};
    return out;
}

bool restoreAsset(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("POVRATAKOSA.povratak.");
    // Both texts are declared outside the block because the message needs them after the
    // transaction has ended.
    QString code, holder;
    {
        // Checked under the same write lock as the restore: one code, one live asset.
        store::Transaction tx(session.db());
        store::Statement deleted = session.db().prepare(QStringLiteral("SELECT sosa FROM ") + session.store().name(Table::osa)
                                                        + QStringLiteral(" WHERE recno = ?1 AND deleted = 1"));
        deleted.bind(1, recno);
        // An unknown record, or one that is not deleted, ends here without a message, and the
        // transaction is left uncommitted.
        if (!deleted.step())
            return false;
        code = deleted.text(0);
        session.sosa = code;
        // A result other than 0 is the live asset that holds the code. Its name is read under the
        // same lock, and the message waits until the block is left.
        if (const qint64 live = assetWithCode(session, code)) {
            holder = session.store().read(Table::osa, live).value(QStringLiteral("imeosa")).toString().trimmed();
        } else {
            store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                                       + QStringLiteral(" SET deleted = 0 WHERE recno = ?1"));
            st.bind(1, recno).exec();
            tx.commit();
            return true;
        }
    }
    session.prompter().inform(Title,
                              QStringLiteral("Šifru ") + code.trimmed() + QStringLiteral(" već ima ") + holder
                                  + QStringLiteral("; promijenite jednu od njih."),
                              MessageIcon::Information);
    return false;
}

void leaveRestore(Session &session)
{
    store::TableView &view = session.view(Table::osa);
    // The order is set on the view directly and `korporosa` stays as it was, so a later
    // applyListOrder brings back the user's own order.
    view.setOrder(QStringLiteral("sosa"));
    view.clearFilter();
    view.first();
}

ListFigures::Row ListFigures::of(const QString &sosa)
{
    // Trailing blanks are dropped before the lookup, so "12" and "12  " share one entry.
    const QString code = store::rightTrimmed(sosa);
    auto it = m_rows.constFind(code);
    if (it != m_rows.constEnd())
        return *it;
    // A screen asks for the rows it shows; a long scroll starts the cache afresh.
    if (m_rows.size() >= 4000)
        m_rows.clear();
    // The figure is worked out once and handed on to nerasp. The row is returned by value, so
    // clearing the cache later does not affect what a caller holds.
    const Decimal stanje = documents::stanje(m_session, code);
    const Row row{stanje, nerasp(m_session, code, stanje)};
    m_rows.insert(code, row);
    return row;
}

} // namespace osa::reg
