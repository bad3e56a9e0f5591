/*
 * Maintains the location list in `tecaj` together with the tables that repeat a location's code.
 * The code is the only link between them, so a change or a deletion is carried over by matching
 * `sifratec`. The reach differs: a new code goes to `tkokamo` and `brojevi`, a deletion only to
 * `tkokamo`. Questions are asked before the transaction starts, and the view is moved after the
 * commit.
 */
#include "codelists/locations.h"

#include "codelists/codelist.h"
#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/store.h"

namespace osa::codelists {

using store::Table;

namespace {

// Serves the messages and is also handed to locationList(), so changing it affects the search too.
const QString Title = QStringLiteral("usluge");
const QString CodeField = QStringLiteral("sifratec");

// A code in the form the tables keep it (right-trimmed, cut to the field width).
QString storedCode(const QString &code)
{
    return storedKey(Table::tecaj, CodeField, code);
}

const CodeList &locationList()
{
    static const CodeList list{Table::tecaj,
                               CodeField,
                               QStringLiteral("imetec"),
                               false,
                               [](const QString &key, const QString &name) { return key + QLatin1Char(' ') + name; },
                               Title,
                               QStringLiteral("trazi2tecaj")};
    return list;
}

// Compares the code exactly, so both codes must already be in stored form. `table` needs the
// fields `sifratec` and `deleted`. The caller holds the transaction, which keeps several renames
// together.
void renameIn(Session &session, Table table, const QString &oldCode, const QString &newCode)
{
    store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(table)
                                               + QStringLiteral(" SET sifratec = ? WHERE sifratec = ? AND deleted = 0"));
    st.bind(1, newCode).bind(2, oldCode).exec();
}

} // namespace

QString locationsCaption(const Session &session)
{
    return session.booksMode() ? QStringLiteral("pisci") : QStringLiteral("lokacije");
}

bool addLocation(Session &session, const QString &code, const QString &name)
{
    session.procedura = QStringLiteral("TECAJ.novi.");
    if (code.trimmed().isEmpty())
        return false;
    store::Store &st = session.store();
    store::Transaction tx(session.db());
    // Both sides are trimmed, so " 7" is refused when "7" exists. The check shares the transaction
    // with the append below, and a refusal leaves before anything is written.
    if (anyLive(session, Table::tecaj, store::Filter(QStringLiteral("trim(sifratec) = ?"), {code.trimmed()}))) {
        session.prompter().inform(Title, QStringLiteral("Šifra već postoji."), MessageIcon::Information);
        return false;
    }
    const qint64 recno = st.append(Table::tecaj, {{CodeField, code}, {QStringLiteral("imetec"), name}});
    tx.commit();
    // Uses the record number from append(), so the right row becomes current even in a sorted
    // view.
    session.view(Table::tecaj).setCurrent(recno);
    session.okej = true;
    return true;
}

bool changeLocationCode(Session &session, qint64 recno, const QString &oldCode, const QString &newCode)
{
    session.procedura = QStringLiteral("TECAJ.sifra.");
    const QString oldStored = storedCode(oldCode);
    const QString newStored = storedCode(newCode);
    // Codes that are equal once stored, such as "7" and "7 ", end here without a question and
    // without a write.
    if (oldStored == newStored)
        return false;
    // An empty code makes the first part false, so the question is skipped and the old code is
    // restored below.
    const bool yes = codeNotEmpty(session, newCode)
                     && session.prompter().askYesNo(Title,
                                                    QStringLiteral("Želite li stvarno promijeniti šifru ") + oldCode.trimmed()
                                                        + QStringLiteral(" u ") + newCode.trimmed() + QStringLiteral("?"),
                                                    false);
    store::Transaction tx(session.db());
    if (yes) {
        // The location is found by record number, because its row may already hold the new code
        // and a search for the old one would miss it. The other tables still have the old code and
        // are matched by it: for "7" to "9", their records with "7" become "9".
        session.store().update(Table::tecaj, recno, {{CodeField, newStored}});
        renameIn(session, Table::tkokamo, oldStored, newStored);
        renameIn(session, Table::brojevi, oldStored, newStored);
    } else {
        // Needed although the answer was no: if the cell has already been written, the location
        // would otherwise keep the new code while `tkokamo` and `brojevi` still hold the old one.
        session.store().update(Table::tecaj, recno, {{CodeField, oldStored}});
    }
    tx.commit();
    return yes;
}

bool deleteLocation(Session &session, qint64 recno)
{
    session.procedura = QStringLiteral("TECAJ.brisi.");
    const QVariantMap record = liveRecord(session, Table::tecaj, recno);
    if (record.isEmpty())
        return false;
    // The answer comes back as text, and only "Da" goes on to delete.
    if (session.prompter().confirm(QStringLiteral("Zaista želite poništiti lokaciju ")
                                   + record.value(QStringLiteral("imetec")).toString() + QStringLiteral(" ?"))
        != QStringLiteral("Da"))
        return false;

    store::TableView &view = session.view(Table::tecaj);
    // The sequence before the deletion is needed by nearestRemaining() to tell which records stood
    // next to the deleted one.
    const auto before = view.recnos();
    const QString code = record.value(CodeField).toString();
    store::Transaction tx(session.db());
    // Rows are matched by code and not by `recno`, so locations sharing the code go as well. They
    // are only marked with deleted = 1, which is why the statements in this code test for deleted
    // = 0. Both tables are handled in one transaction, so no `tkokamo` records are left behind by
    // a half-finished deletion.
    for (Table t : {Table::tecaj, Table::tkokamo}) {
        store::Statement st = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(t)
                                                   + QStringLiteral(" SET deleted = 1 WHERE sifratec = ? AND deleted = 0"));
        st.bind(1, code).exec();
    }
    tx.commit();
    view.setCurrent(nearestRemaining(view, before, recno));
    return true;
}

// Only collects the rows; findLocation() is the one that shows them and sets `procedura`.
PickList searchLocations(Session &session, const QString &code, const QString &name)
{
    return searchRows(session, locationList(), code, name);
}

qint64 findLocation(Session &session, const QString &code, const QString &name)
{
    session.procedura = QStringLiteral("TECAJ.trazi.");
    return showSearchResult(session, locationList(), searchLocations(session, code, name));
}

} // namespace osa::codelists
