/*
 * Applies the changes a user makes to the chart of accounts and searches it. Adding, renumbering
 * and deleting write inside a transaction, and adding and deleting move the view's current record
 * only after the commit. Deleting also clears the number from the assets that refer to it. The
 * search hands a description of this table to the routines shared by the code lists.
 */
#include "codelists/accounts.h"

#include "codelists/codelist.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"

namespace osa::codelists {

using store::Table;

namespace {
const QString NumberField = QStringLiteral("racun");
const QString NameField = QStringLiteral("imerac");

// A result row shows the number in its stored width of ten, the name right after it.
const CodeList &accountList()
{
    static const CodeList list{Table::kpl,
                               NumberField,
                               NameField,
                               true,
                               [](const QString &key, const QString &name) {
                                   // Padding does not cut: "1200" gets six blanks so the name
                                   // starts at the eleventh character, while a number of ten or
                                   // more characters runs straight into the name.
                                   return key.leftJustified(10, QLatin1Char(' ')) + name;
                               },
                               QStringLiteral("knjiženje"),
                               QStringLiteral("trazi2")};
    return list;
}

} // namespace

bool addAccount(Session &session, const QString &number, const QString &name)
{
    session.procedura = QStringLiteral("KPL.novi.");
    if (number.trimmed().isEmpty())
        return false;
    store::Store &st = session.store();
    store::Transaction tx(session.db());
    // The comparison ignores case and outer blanks, so " 12a" collides with a stored "12A". The
    // number appended below is passed as typed, not in this compared form.
    if (anyLive(session, Table::kpl,
                store::Filter(QStringLiteral("ucase(trim(racun)) = ?"), {number.trimmed().toUpper()}))) {
        session.prompter().inform(QStringLiteral("računski plan"), QStringLiteral("Račun već postoji."),
                                  MessageIcon::Information);
        return false;
    }
    const qint64 recno = st.append(Table::kpl, {{NumberField, number}, {NameField, name}});
    tx.commit();
    session.okej = true;
    session.view(Table::kpl).setCurrent(recno);
    return true;
}

bool changeAccountNumber(Session &session, qint64 recno, const QString &oldNumber, const QString &newNumber)
{
    session.procedura = QStringLiteral("KPL.racun.");
    // True leaves the record as it is: nothing is written here, because the caller's grid deals
    // with the new number. Only the refusal below writes, putting the old number back.
    if (codeNotEmpty(session, newNumber))
        return true;
    store::Transaction tx(session.db());
    session.store().update(Table::kpl, recno, {{NumberField, oldNumber}});
    tx.commit();
    return false;
}

bool deleteAccount(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("KPL.brisi.");
    // A missing or already deleted record ends the call before any question is asked.
    const QVariantMap record = liveRecord(session, Table::kpl, recno);
    if (record.isEmpty())
        return false;
    const QString number = record.value(NumberField).toString();
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti račun ") + number + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;

    store::TableView &view = session.view(Table::kpl);
    // The list has to be taken before the deletion; afterwards the record's position among its
    // neighbours could no longer be found.
    const auto before = view.recnos();
    // The record to delete is looked up by number in the view's order, so with duplicate numbers
    // it may differ from `recno`. If records 7 and 4 share a number and the view lists 7 first, a
    // call for 4 deletes 7. Nothing is deleted when the view shows no such number.
    const auto first = view.recnos(store::Filter::equals(NumberField, number));
    if (first.empty())
        return false;
    store::Transaction tx(session.db());
    session.store().markDeleted(Table::kpl, first.front());
    // The two columns are cleared by separate statements because an asset may hold the number in
    // only one of them; its other account then stays. Column names are concatenated since they
    // cannot be bound.
    for (const QString &field : {QStringLiteral("racun"), QStringLiteral("racun1")}) {
        store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::osa)
                                                   + QStringLiteral(" SET ") + field + QStringLiteral(" = '' WHERE ")
                                                   + field + QStringLiteral(" = ? AND deleted = 0"));
        st.bind(1, number).exec();
    }
    tx.commit();
    // The position is taken from the record really deleted, `first.front()`, which need not be
    // `recno`.
    view.setCurrent(nearestRemaining(view, before, first.front()));
    return true;
}

PickList searchAccounts(Session &session, const QString &number, const QString &name)
{
    return searchRows(session, accountList(), number, name);
}

qint64 findAccount(Session &session, const QString &number, const QString &name)
{
    session.procedura = QStringLiteral("KPL.trazi.");
    return showSearchResult(session, accountList(), searchAccounts(session, number, name));
}

} // namespace osa::codelists
