/*
 * Adds, changes, deletes and finds depreciation groups. Assets in `osa` refer to a group by its
 * code and not by a record number, which is why a changed code is written to both tables and a
 * group still in use is not deleted. The checks come first and tell the user themselves why
 * something is refused; the caller just gets false. Changes are committed before the view of `gra`
 * is moved to the record that should be current.
 */
#include "codelists/groups.h"

#include "codelists/codelist.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"

namespace osa::codelists {

using store::Table;

namespace {

// The SQL texts further down spell these field names out, so renaming a field means changing them
// as well as the constants.
const QString CodeField = QStringLiteral("sgra");
const QString NameField = QStringLiteral("imegra");
const QString RateField = QStringLiteral("stopagra");
const QString Title = QStringLiteral("grupe amortizacije");

// Both the search and the display of its result use this one description. The function in it
// builds the row text: code "12" and name "Strojevi" give "12 Strojevi".
const CodeList &groupList()
{
    static const CodeList list{Table::gra,
                               CodeField,
                               NameField,
                               false,
                               [](const QString &key, const QString &name) { return key + QLatin1Char(' ') + name; },
                               QStringLiteral("gra"),
                               QStringLiteral("trazi2gra")};
    return list;
}

// A code in the form the tables keep it (right-trimmed, cut to the field width).
QString storedCode(const QString &code)
{
    return storedKey(Table::gra, CodeField, code);
}

// Whether a group not deleted other than those with code `except` has the trimmed `code`.
bool codeTaken(Session &session, const QString &code, const QString &except)
{
    // The first condition trims both sides, so " 12" clashes with a stored "12". The second
    // compares the code exactly as stored, so a code to be left out must come from storedCode().
    return anyLive(session, Table::gra,
                   store::Filter(QStringLiteral("trim(sgra) = ? AND sgra <> ?"), {code.trimmed(), except}));
}

// The values go to the question marks in order, so their number and sequence must match the SQL.
// Table names cannot be bound that way and are joined into the text by the callers.
void exec(Session &session, const QString &sql, const QVariantList &values)
{
    store::Statement st = session.db().prepare(sql);
    store::bindValues(st, values);
    st.exec();
}

} // namespace

// Zero passes; -0.001 does not. The message is shown here, so callers add none of their own.
bool rateAccepted(Session &session, Decimal rate)
{
    if (!rate.isNegative())
        return true;
    session.prompter().inform(Title, QStringLiteral("Stopa amortizacije ne može biti negativna."),
                              MessageIcon::Information);
    return false;
}

bool addGroup(Session &session, const QString &code, const QString &name, Decimal rate)
{
    session.procedura = QStringLiteral("GRA.novi.");
    if (code.trimmed().isEmpty())
        return false;
    // Looking for the code and adding the group belong to one transaction. Both refusals below
    // leave it uncommitted, at a point where nothing has been written yet.
    store::Transaction tx(session.db());
    if (codeTaken(session, code, QString())) {
        session.prompter().inform(Title, QStringLiteral("Šifra već postoji."), MessageIcon::Information);
        return false;
    }
    if (!rateAccepted(session, rate))
        return false;
    const qint64 recno = session.store().append(
        Table::gra, {{CodeField, code}, {NameField, name}, {RateField, QVariant::fromValue(rate)}});
    tx.commit();
    // A refusal returns earlier and leaves `okej` as it was, so only the return value reports it.
    session.okej = true;
    session.view(Table::gra).setCurrent(recno);
    return true;
}

bool changeGroup(Session &session, const QString &oldCode, const QString &newCode, const QString &name,
                 Decimal rate)
{
    session.procedura = QStringLiteral("GRA.promjeni.");
    const QString oldStored = storedCode(oldCode);
    const QString newStored = storedCode(newCode);
    // Comparing stored forms means that "12" changed to "12 " is no change: only name and rate are
    // written and `osa` is not touched.
    const bool codeChanged = newStored != oldStored;

    // This sets the first verdict, and the later checks can only turn it to false. Each of them is
    // skipped once an earlier one has failed, so the user sees one message at most.
    session.okej = codeNotEmpty(session, newCode);
    if (!newCode.trimmed().isEmpty() && codeChanged && codeTaken(session, newCode, oldStored)) {
        session.prompter().inform(Title, QStringLiteral("Šifra već postoji."), MessageIcon::Information);
        session.okej = false;
    }
    if (session.okej && !rateAccepted(session, rate))
        session.okej = false;
    if (!session.okej)
        return false;

    // Plain SQL is used below, so name and rate are brought into the form of their fields here.
    // The pointers are used unchecked: the definition of `gra` must contain both fields.
    const store::FieldDef &nameDef = *store::tableDef(Table::gra).field(NameField);
    const store::FieldDef &rateDef = *store::tableDef(Table::gra).field(RateField);
    const QString gra = session.store().name(Table::gra);
    store::Transaction tx(session.db());
    // Has to run before the code is changed, because it finds the groups by the old one. After a
    // change from "12" to "15" it would match nothing.
    exec(session,
         QStringLiteral("UPDATE ") + gra + QStringLiteral(" SET imegra = ?, stopagra = ? WHERE sgra = ? AND deleted = 0"),
         {store::normaliseForField(nameDef, name), store::normaliseForField(rateDef, QVariant::fromValue(rate)),
          oldStored});
    // Group and assets change within the same transaction; otherwise a failure between the two
    // statements could leave assets with a code that no group has. Deleted records keep the old
    // code.
    if (codeChanged) {
        session.view(Table::osa).clearFilter();
        exec(session, QStringLiteral("UPDATE ") + gra + QStringLiteral(" SET sgra = ? WHERE sgra = ? AND deleted = 0"),
             {newStored, oldStored});
        exec(session,
             QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                 + QStringLiteral(" SET sgra = ? WHERE sgra = ? AND deleted = 0"),
             {newStored, oldStored});
    }
    tx.commit();
    // Works for an unchanged code as well, since `newStored` then equals `oldStored`.
    makeCurrent(session.view(Table::gra), CodeField, newStored);
    return true;
}

bool deleteGroup(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("GRA.brisi.");
    const QVariantMap record = liveRecord(session, Table::gra, recno);
    if (record.isEmpty())
        return false;
    // confirm() returns the text of the answer, and anything other than "Da" keeps the group. The
    // question comes before the check for assets, so a refusal can still follow a "Da".
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti ") + record.value(NameField).toString()
                                   + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;

    const QString code = record.value(CodeField).toString();
    if (anyLive(session, Table::osa, store::Filter::equals(QStringLiteral("sgra"), code))) {
        session.prompter().inform(QStringLiteral("OSA"), QStringLiteral("Grupu nije moguće pobrisati jer ima upisana OSA."),
                                  MessageIcon::Information);
        return false;
    }
    store::TableView &view = session.view(Table::gra);
    // Taken before the deletion, because afterwards the place of the record among its neighbours
    // is lost: with 4, 9, 2 and record 9 deleted, the list is what shows that 4 and 2 stood next
    // to it.
    const auto before = view.recnos();
    store::Transaction tx(session.db());
    session.store().markDeleted(Table::gra, recno);
    tx.commit();
    view.setCurrent(nearestRemaining(view, before, recno));
    return true;
}

PickList searchGroups(Session &session, const QString &code, const QString &name)
{
    return searchRows(session, groupList(), code, name);
}

// Passes on what showSearchResult() returns. The same list description must go to both steps, as
// the rows come from its table.
qint64 findGroup(Session &session, const QString &code, const QString &name)
{
    session.procedura = QStringLiteral("GRA.trazi.");
    return showSearchResult(session, groupList(), searchGroups(session, code, name));
}

} // namespace osa::codelists
