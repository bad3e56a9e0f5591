/*
 * Checks how three code lists are searched by parts of a code and a name. The matching test feeds
 * table rows to the search functions and compares the texts they return, including their order.
 * The procedure test drives the find functions through a scripted prompter and watches which
 * record is current in the list's view afterwards. Both build and fill a new session for every
 * data row, so rows cannot affect one another, and small helpers turn a list number into the
 * matching call, table or key field.
 */
#include "codelists/accounts.h"
#include "codelists/groups.h"
#include "codelists/locations.h"
#include "fixtures/pickrows.h"
#include "fixtures/testsession.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::texts;
using osa::test::TestSession;

namespace {

// Unscoped, so the values convert to the int that the "list" test column carries. The helpers
// below treat every value other than Locations and Accounts as Groups.
enum List { Locations, Accounts, Groups };

// One small fixture for all three lists; a deleted record in each must never be found.
void fill(TestSession &ts)
{
    // Codes go in out of order, 000120 before 000012, so a result in insertion order fails the
    // ordering rows.
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.addLocation(QStringLiteral("000120"), QStringLiteral("Knjižnica"));
    ts.addLocation(QStringLiteral("000012"), QStringLiteral("Učionica 12"));
    ts.addLocation(QStringLiteral("000200"), QStringLiteral("ured ravnatelja"));
    // The deleted code contains "12" and its name contains "učionica", so a search that forgot to
    // skip deleted records would return an extra row.
    ts.store().markDeleted(Table::tecaj, ts.addLocation(QStringLiteral("000121"), QStringLiteral("Stara učionica")));

    // Added before 0221 although it sorts after it, again to expose a missing sort.
    ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"));
    ts.addAccount(QStringLiteral("02921"), QStringLiteral("Ispravak uredske opreme"));
    ts.addAccount(QStringLiteral("ab1"), QStringLiteral("čćđ račun"));
    ts.store().markDeleted(Table::kpl, ts.addAccount(QStringLiteral("02212"), QStringLiteral("Stara oprema")));

    ts.addGroup(QStringLiteral("a2"), QStringLiteral("Đačka oprema"), TestSession::d("20"));
    ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addGroup(QStringLiteral("A1"), QStringLiteral("Oprema"), TestSession::d("25"));
    ts.addGroup(QStringLiteral("B"), QStringLiteral("Vozila"), TestSession::d("20"));
    // Contains both "A" and "oprema", so it would show up in the upper-case code row and in the
    // name row if deletion were ignored.
    ts.store().markDeleted(Table::gra, ts.addGroup(QStringLiteral("A3"), QStringLiteral("Stara oprema"), {}));
}

PickList search(TestSession &ts, int list, const QString &code, const QString &name)
{
    switch (list) {
    case Locations:
        return codelists::searchLocations(ts.session(), code, name);
    case Accounts:
        return codelists::searchAccounts(ts.session(), code, name);
    default:
        return codelists::searchGroups(ts.session(), code, name);
    }
}

// Returns the record number, or 0 when nothing matched or the pick dialog was closed without a
// choice.
qint64 find(TestSession &ts, int list, const QString &code, const QString &name)
{
    switch (list) {
    case Locations:
        return codelists::findLocation(ts.session(), code, name);
    case Accounts:
        return codelists::findAccount(ts.session(), code, name);
    default:
        return codelists::findGroup(ts.session(), code, name);
    }
}

Table tableOf(int list)
{
    return list == Locations ? Table::tecaj : list == Accounts ? Table::kpl : Table::gra;
}

// Reads the code of a record straight from the store, so the procedure test can name the expected
// record by its code instead of a record number.
QString keyOf(TestSession &ts, int list, qint64 recno)
{
    const char *field = list == Locations ? "sifratec" : list == Accounts ? "racun" : "sgra";
    return ts.store().read(tableOf(list), recno).value(QString::fromLatin1(field)).toString();
}

} // namespace

class TstSearch : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void procedure_data();
    void procedure();
};

// Each row gives the two search texts and the exact texts expected, in order. An empty text sets
// no condition.
void TstSearch::matching_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rows");

    auto s = [](const char *t) { return QString::fromUtf8(t); };
    QTest::newRow("locations: code anywhere in the code, ordered by code")
        << int(Locations) << s("12") << QString() << QStringList{s("000012 Učionica 12"), s("000120 Knjižnica")};
    QTest::newRow("locations: code trimmed") << int(Locations) << s(" 12 ") << QString()
                                             << QStringList{s("000012 Učionica 12"), s("000120 Knjižnica")};
    QTest::newRow("locations: name upper-cased with Croatian letters")
        << int(Locations) << QString() << s("učIONICA") << QStringList{s("000012 Učionica 12")};
    QTest::newRow("locations: lower-case stored name") << int(Locations) << QString() << s("  URED ")
                                                       << QStringList{s("000200 ured ravnatelja")};
    // The code part "0001" also occurs in 000001 and 000012, so only the name condition narrows
    // the result to 000120.
    QTest::newRow("locations: both conditions") << int(Locations) << s("0001") << s("knj")
                                                << QStringList{s("000120 Knjižnica")};
    // A code of blanks counts as empty after trimming. With no condition left the result is an
    // empty list, not the whole table.
    QTest::newRow("locations: both empty") << int(Locations) << s("  ") << QString() << QStringList{};

    // "0221" gets six blanks and "02211" five, so the names line up at the eleventh character. The
    // search text stops at "oprem" to match both "oprema" and "opreme".
    QTest::newRow("accounts: number padded to ten, name right after")
        << int(Accounts) << QString() << s("oprem")
        << QStringList{s("0221      Oprema"), s("02211     Uredska oprema"), s("02921     Ispravak uredske opreme")};
    QTest::newRow("accounts: number ignores case") << int(Accounts) << s("AB") << QString()
                                                   << QStringList{s("ab1       čćđ račun")};
    QTest::newRow("accounts: name with Croatian letters") << int(Accounts) << QString() << s("ČĆĐ")
                                                          << QStringList{s("ab1       čćđ račun")};
    // "022" alone fits 0221 and 02211, and "uredsk" alone fits 02211 and 02921. Only 02211 meets
    // both, so the conditions are joined by "and".
    QTest::newRow("accounts: both conditions") << int(Accounts) << s("022") << s("uredsk")
                                               << QStringList{s("02211     Uredska oprema")};
    QTest::newRow("accounts: both empty") << int(Accounts) << QString() << QString() << QStringList{};

    // Unlike account numbers, group codes differ by case: "a" must not find A1, and "A" in the
    // next row must not find a2.
    QTest::newRow("groups: code is case-sensitive") << int(Groups) << s("a") << QString() << QStringList{s("a2 Đačka oprema")};
    QTest::newRow("groups: upper-case code") << int(Groups) << s("A") << QString() << QStringList{s("A1 Oprema")};
    QTest::newRow("groups: name ignores case, ordered by code")
        << int(Groups) << QString() << s("OPREMA") << QStringList{s("A1 Oprema"), s("a2 Đačka oprema")};
    QTest::newRow("groups: name with Croatian letters") << int(Groups) << QString() << s("đač")
                                                        << QStringList{s("a2 Đačka oprema")};
    QTest::newRow("groups: both empty") << int(Groups) << QString() << s(" ") << QStringList{};
}

void TstSearch::matching()
{
    QFETCH(int, list);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, rows);

    TestSession ts;
    fill(ts);
    const PickList found = search(ts, list, code, name);
    // Comparing whole lists checks the number of rows and their order as well as the texts.
    QCOMPARE(texts(found), rows);
    for (const PickRow &r : found)
        QVERIFY(r.text.startsWith(r.key));
}

// The "single" code must match exactly one live record and "several" more than one. "second" is
// the code of the second row of that result, the one the test picks.
void TstSearch::procedure_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pickName");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("several");
    QTest::addColumn<QString>("second");

    QTest::newRow("locations") << int(Locations) << QStringLiteral("usluge") << QStringLiteral("trazi2tecaj")
                               << QStringLiteral("000200") << QStringLiteral("12") << QStringLiteral("000120");
    // Typed as "AB1" but stored as "ab1", which is why the test compares keys in upper case.
    QTest::newRow("accounts") << int(Accounts) << QStringLiteral("knjiženje") << QStringLiteral("trazi2")
                              << QStringLiteral("AB1") << QStringLiteral("022") << QStringLiteral("02211");
    QTest::newRow("groups") << int(Groups) << QStringLiteral("gra") << QStringLiteral("trazi2gra")
                            << QStringLiteral("B") << QStringLiteral("A") << QStringLiteral("AZ");
}

// The steps share one session, so their order matters: messages and picks pile up in the prompter,
// and each step starts from the record the previous one left current.
void TstSearch::procedure()
{
    QFETCH(int, list);
    QFETCH(QString, title);
    QFETCH(QString, pickName);
    QFETCH(QString, single);
    QFETCH(QString, several);
    QFETCH(QString, second);

    TestSession ts;
    fill(ts);
    // With the standard records "A" matches only A1, since a2 differs by case and A3 is deleted.
    // AZ supplies the second row the pick dialog needs.
    if (list == Groups)
        ts.addGroup(QStringLiteral("AZ"), QStringLiteral("Ostalo"), {});
    store::TableView &view = ts->view(tableOf(list));
    // Puts the view on a known record, so the failed search below can be shown not to move it.
    view.first();
    const qint64 before = view.current();

    // No row: the message, and the current record stays.
    QCOMPARE(find(ts, list, QStringLiteral("nema"), QString()), qint64(0));
    QCOMPARE(ts.prompter().messages.size(), 1);
    QCOMPARE(ts.prompter().messages[0].title, title);
    QCOMPARE(ts.prompter().messages[0].text, QStringLiteral("Nema pronađenih."));
    QCOMPARE(ts.prompter().messages[0].icon, MessageIcon::Information);
    QCOMPARE(view.current(), before);

    // Both texts empty: nothing found, whatever the table holds.
    find(ts, list, QString(), QString());
    QCOMPARE(ts.prompter().messages.size(), 2);
    QCOMPARE(ts.prompter().messages[1].text, QStringLiteral("Nema pronađenih."));

    // One row: that record becomes current without a pick dialog.
    QVERIFY(find(ts, list, single, QString()) != 0);
    QCOMPARE(keyOf(ts, list, view.current()).toUpper(), single.toUpper());
    // Still empty after three searches, so neither the single match nor the empty results opened a
    // dialog.
    QVERIFY(ts.prompter().picks.isEmpty());

    // Several rows: the pick dialog from its first row, not at the right edge; the choice is current.
    ts.prompter().pickIndex(1);
    QVERIFY(find(ts, list, several, QString()) != 0);
    QCOMPARE(ts.prompter().picks.size(), 1);
    // This reference points into the prompter's list, so it is used only before the next search,
    // which may add another request to that list.
    const PickRequest &request = ts.prompter().picks[0];
    QCOMPARE(request.name, pickName);
    QCOMPARE(request.startRow, 0);
    QVERIFY(!request.rightEdge);
    QVERIFY(request.rows.size() > 1);
    QCOMPARE(keyOf(ts, list, view.current()), second);

    // Closing the pick dialog without a choice leaves the record where it was.
    const qint64 chosen = view.current();
    // No new answer is set for this search, and the prompter then acts as a dialog closed without
    // a choice.
    QCOMPARE(find(ts, list, several, QString()), qint64(0));
    QCOMPARE(view.current(), chosen);
}

QTEST_APPLESS_MAIN(TstSearch)
#include "tst_search.moc"
