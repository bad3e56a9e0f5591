/*
 * Checks the change journal from the write to the page that shows it. A test builds its own
 * TestSession, writes through the store or by plain SQL, and compares the entries that follow;
 * where the fixture's own inserts would get in the way, it takes lastJournalEntry first and asks
 * journalLines only for what came after. Plain SQL must be journaled like the store's calls,
 * because the entries come from triggers in the database. A compared line reads
 * table|key|action|fields, each field as name:old>new and the fields parted by semicolons. Later
 * tests cover the upgrade of an older database, an attached chart, and the selections behind the
 * page and the asset history.
 */
#include "fixtures/chartdatabase.h"
#include "fixtures/files.h"
#include "fixtures/journallines.h"
#include "fixtures/testsession.h"
#include "journal/changejournal.h"
#include "register/assetcard.h"
#include "settings/yearclosing.h"
#include "store/journal.h"
#include "store/schema.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace osa;
using osa::store::Table;
using osa::test::d;
using osa::test::journalLines;
using osa::test::lastJournalEntry;
using osa::test::TestSession;
using osa::test::v;

using Change = std::function<void(TestSession &, const QString &codedok)>;
// Qt Test keeps the values of a data row as QVariants, so the function type has to be a metatype
// before addColumn<Change> can be used. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestChangeJournal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs
    // that test once for each row.
    void eachChangeLeavesItsEntry_data();
    void eachChangeLeavesItsEntry();
    void anEntryNamesWhoWhenAndWhere();
    void aRolledBackChangeLeavesNoEntry();
    void theJournalIsNeverChanged_data();
    void theJournalIsNeverChanged();
    void anOlderDatabaseGetsTheJournalOnce();
    void aTableThatGainedAFieldIsJournaledWhole();
    void theBookkeepingChartIsJournaledInOurJournal();
    void closingAndOpeningAYearAreJournaled();
    void thePageShowsTheRangeAndCode();
    void theHistoryOfAnAssetFollowsItsRecord();
};

namespace {

// Looks the record up by the code it has now. After a code change the old code gives 0, as does an
// unknown code, so a caller that renames an asset must take the number first.
qint64 assetRecno(TestSession &ts, const QString &sosa)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT recno FROM osa WHERE sosa = ?1"));
    st.bind(1, sosa);
    return st.step() ? st.integer(0) : 0;
}

// Takes the first line found for the document, which is enough while the calling test gives its
// document a single line.
qint64 lineRecno(TestSession &ts, const QString &codedok)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT recno FROM promet WHERE codedok = ?1"));
    st.bind(1, codedok);
    return st.step() ? st.integer(0) : 0;
}

} // namespace

// Every kind of write to every kind of table, with the entries it must leave: an insert names the
// record, a change holds each changed field (and only those) with its old and new value as the
// screens show it, a write that changes nothing leaves nothing.
void TestChangeJournal::eachChangeLeavesItsEntry_data()
{
    // The column names are what QFETCH asks for later. In the expected entries %1 stands for the
    // document code and %2 for the line's codepro, which are known only once the records exist.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("new asset") << Change([](TestSession &ts, const QString &) { ts.addAsset(QStringLiteral("B7"), QStringLiteral("Ormar")); })
                               << QStringList{QStringLiteral("osa|B7|unos|")};
    QTest::newRow("asset renamed") << Change([](TestSession &ts, const QString &) {
        ts.store().update(Table::osa, assetRecno(ts, QStringLiteral("A1")), {{QStringLiteral("imeosa"), QStringLiteral("Stolica")}});
    }) << QStringList{QStringLiteral("osa|A1|promjena|imeosa:Stol>Stolica")};
    // One update of two fields leaves one entry. The fields come out as datum, then iznos,
    // although the call passes them the other way round, so the order does not follow the caller.
    // 1234.5 is shown as 1.234,50000 and the key joins document and asset.
    QTest::newRow("amount and date of a line") << Change([](TestSession &ts, const QString &codedok) {
        ts.store().update(Table::promet, lineRecno(ts, codedok),
                          {{QStringLiteral("iznos"), v(d("1234.5"))}, {QStringLiteral("datum"), QDate(2026, 3, 4)}});
    }) << QStringList{QStringLiteral("promet|%1 / A1|promjena|datum:02/01/2026>04/03/2026;iznos:100,00000>1.234,50000")};
    QTest::newRow("the same values again") << Change([](TestSession &ts, const QString &) {
        ts.store().update(Table::osa, assetRecno(ts, QStringLiteral("A1")), {{QStringLiteral("imeosa"), QStringLiteral("Stol")}});
    }) << QStringList{};
    // Marking a record deleted is a change of its deleted field, so the entry shows ne>da. Taking
    // the mark away by plain SQL is told apart from an ordinary change and gets its own action,
    // povrat.
    QTest::newRow("asset deleted and brought back") << Change([](TestSession &ts, const QString &) {
        const qint64 recno = assetRecno(ts, QStringLiteral("A1"));
        ts.store().markDeleted(Table::osa, recno);
        ts.db().exec(QStringLiteral("UPDATE osa SET deleted = 0 WHERE recno = %1").arg(recno));
    }) << QStringList{QStringLiteral("osa|A1|brisanje|deleted:ne>da"), QStringLiteral("osa|A1|povrat|deleted:da>ne")};
    // Four writes leave two entries. The first update sets dali and sifratec together, yet only
    // sifratec is listed; the second touches dali alone and leaves nothing, and so does the write
    // of dali in osa. The key of the change already shows L2, the code after the write, while the
    // insert keeps L1.
    QTest::newRow("a code of a placement, its mark apart") << Change([](TestSession &ts, const QString &) {
        const qint64 recno = ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")},
                                                                {QStringLiteral("sifratec"), QStringLiteral("L1")},
                                                                {QStringLiteral("kol"), v(d("2"))}});
        ts.store().update(Table::tkokamo, recno, {{QStringLiteral("dali"), true}, {QStringLiteral("sifratec"), QStringLiteral("L2")}});
        ts.store().update(Table::tkokamo, recno, {{QStringLiteral("dali"), false}});
        ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
    }) << QStringList{QStringLiteral("tkokamo|A1 / L1|unos|"), QStringLiteral("tkokamo|A1 / L2|promjena|sifratec:L1>L2")};
    // Unlike dali, the flag je is journaled, as ne or da.
    QTest::newRow("a flag of a line") << Change([](TestSession &ts, const QString &codedok) {
        ts.store().update(Table::promet, lineRecno(ts, codedok), {{QStringLiteral("je"), true}});
    }) << QStringList{QStringLiteral("promet|%1 / A1|promjena|je:ne>da")};
    // Deleting the row itself, not marking it, gives the action uklanjanje. The entry keeps the
    // old values with nothing after the ">", so the removed line can still be read from the
    // journal.
    QTest::newRow("a line removed for good") << Change([](TestSession &ts, const QString &codedok) {
        ts.db().exec(QStringLiteral("DELETE FROM promet WHERE recno = %1").arg(lineRecno(ts, codedok)));
    }) << QStringList{QStringLiteral("promet|%1 / A1|uklanjanje|codedok:%1>;codepro:%2>;sosa:A1>;datum:02/01/2026>;kol:1,000>;iznos:100,00000>")};
    // Writes to three tables must give three entries in the order of the writes. The rate is
    // stored as a whole number of hundred-thousandths: 1250000 / 100000 = 12.5, shown as 12,500.
    QTest::newRow("group rate, account and location") << Change([](TestSession &ts, const QString &) {
        ts.db().exec(QStringLiteral("UPDATE gra SET stopagra = 1250000 WHERE sgra = 'G1'"));
        ts.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"));
        ts.db().exec(QStringLiteral("UPDATE tecaj SET imetec = 'Zbornica' WHERE sifratec = 'L1'"));
    }) << QStringList{QStringLiteral("gra|G1|promjena|stopagra:10,000>12,500"), QStringLiteral("kpl|0221|unos|"),
                      QStringLiteral("tecaj|L1|promjena|imetec:Učionica>Zbornica")};
}

// Sets up one record of each kind the rows work on, marks the end of the journal, runs the row's
// change and compares only what came after the mark. A fixture value altered here, such as the
// name Stol or the amount 100, alters the old values expected in the rows.
void TestChangeJournal::eachChangeLeavesItsEntry()
{
    QFETCH(Change, change);
    QFETCH(QStringList, entries);
    TestSession ts;
    ts.addLocation(QStringLiteral("L1"), QStringLiteral("Učionica"));
    ts.addGroup(QStringLiteral("G1"), QStringLiteral("Namještaj"), d("10"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QString(), QStringLiteral("G1"));
    const QString codedok = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
    ts.addLine(codedok, QStringLiteral("A1"), QDate(2026, 1, 2), d("1"), d("100"));
    // Read before the change runs, because one row deletes the line and its codepro could not be
    // looked up afterwards.
    const QString codepro = ts.store().read(Table::promet, lineRecno(ts, codedok)).value(QStringLiteral("codepro")).toString();
    // Also shows that each fixture insert leaves exactly one entry, numbered from 1. One more
    // fixture record here means a higher number in the next check.
    const qint64 before = lastJournalEntry(ts.session());
    QCOMPARE(before, qint64(5)); // the five records above
    change(ts, codedok);
    // The fetched list is this test's own copy, so the placeholders are filled in place. Entries
    // without them stay as they are.
    for (QString &e : entries)
        e.replace(QStringLiteral("%1"), codedok).replace(QStringLiteral("%2"), codepro);
    QCOMPARE(journalLines(ts.session(), before), entries);
}

// Who, when and where: the session's clock, the operating-system user, the program and the screen
// (the progress marker) or, in osa-cli, the verb.
void TestChangeJournal::anEntryNamesWhoWhenAndWhere()
{
    // The clock is set by the test, so the times in the entries can be compared to the second.
    TestSession ts(QDateTime(QDate(2027, 1, 4), QTime(9, 15, 30)));
    ts.db().journalContext().user = QStringLiteral("računovođa");
    ts.db().journalContext().program = QStringLiteral("osa");
    // With no journalPlace set, the screen marker in procedura becomes the entry's place.
    ts->procedura = QStringLiteral("NOVIOSA.ok.");
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    // procedura is still set at this point, so the second entry also proves that journalPlace goes
    // before it.
    ts->journalPlace = QStringLiteral("amortizacija");
    // The clock advances in milliseconds: 60 * 1000 is one minute, which takes 09:15:30 to
    // 09:16:30.
    ts.clock().advance(60 * 1000);
    ts.addAsset(QStringLiteral("A2"), QStringLiteral("Klupa"));

    // An empty selection limits neither dates nor code, so both entries come back, the older one
    // first.
    const std::vector<journal::Entry> entries = journal::readEntries(ts.session(), {});
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].kada, QStringLiteral("2027-01-04 09:15:30"));
    QCOMPARE(entries[0].korisnik, QStringLiteral("računovođa"));
    QCOMPARE(entries[0].program, QStringLiteral("osa"));
    QCOMPARE(entries[0].mjesto, QStringLiteral("NOVIOSA.ok."));
    QCOMPARE(entries[0].zapis, assetRecno(ts, QStringLiteral("A1")));
    QCOMPARE(entries[1].kada, QStringLiteral("2027-01-04 09:16:30"));
    QCOMPARE(entries[1].mjesto, QStringLiteral("amortizacija"));

    // With the user cleared, the name falls back to that of the operating-system user, given as
    // UTF-8 bytes. The check after it keeps two empty names from passing as equal.
    ts.db().journalContext().user.clear();
    QCOMPARE(ts.db().journalWho(1), systemUserName().toUtf8());
    QVERIFY(!systemUserName().isEmpty());
}

// A change that is rolled back, whole or as a part (a savepoint) of a change that commits, leaves
// no entry of its own.
void TestChangeJournal::aRolledBackChangeLeavesNoEntry()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    const qint64 before = lastJournalEntry(ts.session());
    {
        // Never committed: leaving the block rolls back both the update and the insert, and their
        // entries must go with them.
        store::Transaction tx(ts.db());
        ts.store().update(Table::osa, assetRecno(ts, QStringLiteral("A1")), {{QStringLiteral("imeosa"), QStringLiteral("Ormar")}});
        ts.addAsset(QStringLiteral("A2"), QStringLiteral("Klupa"));
    }
    QCOMPARE(journalLines(ts.session(), before), QStringList());
    {
        store::Transaction tx(ts.db());
        ts.addAsset(QStringLiteral("A3"), QStringLiteral("Ploča"));
        {
            // A transaction inside another covers only its own writes. Ending it uncommitted takes
            // back A4 and its entry, while A3, written before it in the outer one, is kept by the
            // commit that follows.
            store::Transaction part(ts.db());
            ts.addAsset(QStringLiteral("A4"), QStringLiteral("Kreda"));
        }
        tx.commit();
    }
    QCOMPARE(journalLines(ts.session(), before), QStringList{QStringLiteral("osa|A3|unos|")});
}

// Neither statement has a WHERE, so each one reaches every row the journal holds.
void TestChangeJournal::theJournalIsNeverChanged_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("change") << QStringLiteral("UPDATE dnevnik SET korisnik = 'netko'");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM dnevnik");
}

void TestChangeJournal::theJournalIsNeverChanged()
{
    QFETCH(QString, sql);
    TestSession ts;
    // Puts a row into the journal first. SQLite fires triggers row by row, so on an empty table
    // these statements would pass without meeting any refusal.
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    const QStringList before = journalLines(ts.session());
    // The refusal must come as a StoreError that carries the message for the user. Should exec
    // return normally, QFAIL ends the test at once.
    try {
        ts.db().exec(sql);
        QFAIL("the journal was changed");
    } catch (const store::StoreError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("ne mijenjaju se i ne brišu")), qPrintable(e.message()));
    }
    QCOMPARE(journalLines(ts.session()), before);
}

// A database of the previous version (no journal) gets the journal at its next writable opening;
// an opening that finds it in place writes nothing.
void TestChangeJournal::anOlderDatabaseGetsTheJournalOnce()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    {
        // The names are gathered first and the triggers dropped afterwards, so the schema does not
        // change under the running query. The block also ends the statement's life before the
        // database is opened again.
        store::Statement st = ts.db().prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        QStringList triggers;
        while (st.step())
            triggers << st.text(0);
        // The closed years' two, three per journaled table, and the two of each table's kept count.
        QCOMPARE(triggers.size(), 2 + 3 * int(store::journaledTables().size()) + 2 * int(store::AllTables.size()));
        for (const QString &t : triggers)
            ts.db().exec(QStringLiteral("DROP TRIGGER ") + t);
        // Dropped after the triggers: SQLite removes a table's own triggers together with it,
        // which could leave the loop above with names that no longer exist.
        ts.db().exec(QStringLiteral("DROP TABLE dnevnik"));
        ts.db().exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    ts.store().open(ts.folder());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("PRAGMA user_version")), qint64(store::SchemaVersion));
    QVERIFY(store::hasJournal(ts.db()));
    // SQLite raises schema_version with each change of the schema, so an equal number after the
    // second opening means no table or trigger was made again. total_changes() counts the rows
    // written on the connection and must be 0 for the same reason.
    const qint64 schemaVersion = ts.db().scalarInt(QStringLiteral("PRAGMA schema_version"));
    ts.store().open(ts.folder());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("PRAGMA schema_version")), schemaVersion);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT total_changes()")), qint64(0));
    // Proves that the new triggers work. The insert of A1 is not in the result, since its entry
    // went away with the dropped table.
    ts.store().update(Table::osa, assetRecno(ts, QStringLiteral("A1")), {{QStringLiteral("imeosa"), QStringLiteral("Klupa")}});
    QCOMPARE(journalLines(ts.session()), QStringList{QStringLiteral("osa|A1|promjena|imeosa:Stol>Klupa")});
}

// A trigger written for fewer fields is replaced at the next opening, so a field a later version
// adds is journaled too.
void TestChangeJournal::aTableThatGainedAFieldIsJournaledWhole()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("L1"), QStringLiteral("Učionica"));
    // SQLite accepts a new NOT NULL column only with a default that is not null. Existing rows get
    // the empty text, hence the old value is empty in kat:>prvi.
    ts.db().exec(QStringLiteral("ALTER TABLE tecaj ADD COLUMN kat TEXT NOT NULL DEFAULT ''"));
    ts.store().open(ts.folder());
    const qint64 before = lastJournalEntry(ts.session());
    ts.db().exec(QStringLiteral("UPDATE tecaj SET kat = 'prvi'"));
    QCOMPARE(journalLines(ts.session(), before), QStringList{QStringLiteral("tecaj|L1|promjena|kat:>prvi")});
}

// The bookkeeping program's chart, attached as the chart in use, is another program's file: its
// changes go into our journal (as knj.kpl) and nothing is added to that file; a rolled-back change
// leaves nothing; the chart can be let go and attached again.
void TestChangeJournal::theBookkeepingChartIsJournaledInOurJournal()
{
    TestSession ts;
    QTemporaryDir other;
    const QString chart = osa::test::makeChartDatabase(other.path(), {{QStringLiteral("0221"), QStringLiteral("Oprema")}});
    // Taken before the chart is attached, for the comparison at the end.
    const QByteArray chartBefore = osa::test::fileBytes(chart);
    QVERIFY(ts.store().attachChart(chart));
    const qint64 before = lastJournalEntry(ts.session());
    {
        // The rollback has to cover the attached file and our journal together; an entry left
        // behind would tell of a change that never happened.
        store::Transaction tx(ts.db());
        ts.db().exec(QStringLiteral("UPDATE knj.kpl SET imerac = 'Namještaj'"));
    }
    QCOMPARE(journalLines(ts.session(), before), QStringList());
    // The same update again, now outside a transaction, so it takes effect. The chart is then let
    // go and attached anew, and the insert of 0222 must be journaled as well, exactly once.
    ts.db().exec(QStringLiteral("UPDATE knj.kpl SET imerac = 'Namještaj'"));
    ts.store().detachChart();
    QVERIFY(ts.store().attachChart(chart));
    ts.db().exec(QStringLiteral("INSERT INTO knj.kpl (racun, imerac) VALUES ('0222', 'Vozila')"));
    // The accounts screen's history of the first account is that of the chart in use.
    const std::vector<journal::Entry> history =
        journal::readEntries(ts.session(), journal::historySelection(ts.session(), Table::kpl, 1));
    // Asking for kpl while a chart is attached follows that chart. Only the update of 0221 belongs
    // to record 1: the fixture made the account before the chart was attached, and 0222 is another
    // record.
    QCOMPARE(history.size(), size_t(1));
    QCOMPARE(history.front().kljuc, QStringLiteral("0221"));
    ts.store().detachChart();
    QCOMPARE(journalLines(ts.session(), before),
             (QStringList{QStringLiteral("knj.kpl|0221|promjena|imerac:Oprema>Namještaj"), QStringLiteral("knj.kpl|0222|unos|")}));
    // Opened by itself once the chart has been let go, to show that neither a journal nor any
    // trigger stayed in the file.
    store::Database file;
    file.open(chart, true);
    QVERIFY(!store::hasJournal(file));
    QCOMPARE(file.scalarInt(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")), qint64(0));
    QVERIFY(chartBefore != osa::test::fileBytes(chart)); // the change itself is there
}

// The page "dnevnik promjena": the entries of the date range (both days whole) and of one code,
// written through the report frame.
void TestChangeJournal::thePageShowsTheRangeAndCode()
{
    // The four writes sit on both edges of the range 2 to 3 March: the last second before it, its
    // first moment, its last second, and the first moment after it. Exactly the middle two may be
    // selected.
    TestSession ts(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    ts.clock().set(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    ts.addAsset(QStringLiteral("A2"), QStringLiteral("Klupa"));
    ts.clock().set(QDateTime(QDate(2026, 3, 3), QTime(23, 59, 59)));
    ts.store().update(Table::osa, assetRecno(ts, QStringLiteral("A2")), {{QStringLiteral("iznos"), v(d("10"))}});
    ts.clock().set(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    ts.addAsset(QStringLiteral("A3"), QStringLiteral("Ploča"));

    journal::Selection s;
    s.from = QDate(2026, 3, 2);
    s.to = QDate(2026, 3, 3);
    QCOMPARE(journalLines(ts.session()).size(), 4);
    const std::vector<journal::Entry> ranged = journal::readEntries(ts.session(), s);
    QCOMPARE(ranged.size(), size_t(2));
    QCOMPARE(ranged[0].sifra, QStringLiteral("A2"));
    QCOMPARE(ranged[1].fields.front().after, QStringLiteral("10,00000"));
    // The only entry of A1 is from 1 March, so within the range there is none. An empty from date
    // opens the range at the start, and then the one entry is found.
    s.code = QStringLiteral("A1");
    QCOMPARE(journal::readEntries(ts.session(), s).size(), size_t(0));
    s.from = QDate();
    QCOMPARE(journal::readEntries(ts.session(), s).size(), size_t(1));

    s.code = QStringLiteral("A2");
    QVERIFY(journal::writeJournalPage(ts.session(), s));
    // The page is written in windows-1250, so it must be decoded before texts with Croatian
    // letters can be searched.
    QStringDecoder cp1250("windows-1250");
    const QString page = cp1250(osa::test::fileBytes(ts.path(journal::journalPageName())));
    QVERIFY(page.contains(QStringLiteral("<TITLE>dnevnik promjena</TITLE>"), Qt::CaseInsensitive));
    QVERIFY(page.contains(QStringLiteral("od početka do 03/03/2026, šifra A2")));
    QVERIFY(page.contains(QStringLiteral("02/03/2026 00:00:00")));
    QVERIFY(page.contains(QStringLiteral("03/03/2026 23:59:59")));
    QVERIFY(page.contains(QStringLiteral("10,00000")));
    // This entry lies within the open range; it is left out because it belongs to A1 and the page
    // was asked for A2.
    QVERIFY(!page.contains(QStringLiteral("01/03/2026 23:59:59")));
    QVERIFY(page.contains(QStringLiteral("\r\n")));
}

// The history of an asset: its own record's entries also from before its code changed, and the
// entries of its lines and placements under its code; another asset's are not among them.
void TestChangeJournal::theHistoryOfAnAssetFollowsItsRecord()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"));
    ts.addAsset(QStringLiteral("A2"), QStringLiteral("Klupa"));
    const qint64 recno = assetRecno(ts, QStringLiteral("A1"));
    // From here on the record carries A9. Its first entry keeps the key A1 as it was at the time,
    // so only the record number ties the two together.
    ts.store().update(Table::osa, recno, {{QStringLiteral("sosa"), QStringLiteral("A9")}});
    const QString codedok = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
    ts.addLine(codedok, QStringLiteral("A9"), QDate(2026, 1, 2), d("1"), d("100"));
    ts.addLine(codedok, QStringLiteral("A2"), QDate(2026, 1, 2), d("1"), d("50"));

    const journal::Selection s = journal::historySelection(ts.session(), Table::osa, recno);
    QStringList seen;
    for (const journal::Entry &e : journal::readEntries(ts.session(), s))
        seen << e.tablica + QLatin1Char(' ') + e.kljuc + QLatin1Char(' ') + e.radnja;
    QCOMPARE(seen, (QStringList{QStringLiteral("osa A1 unos"), QStringLiteral("osa A9 promjena"),
                                QStringLiteral("promet %1 / A9 unos").arg(codedok)}));

    // The document's history holds three entries: its own insert and those of both lines, the A2
    // line included, which the history of the asset leaves out.
    const journal::Selection doc = journal::historySelection(ts.session(), Table::tem, 1);
    QCOMPARE(journal::readEntries(ts.session(), doc).size(), size_t(3));

    // The asset card ends on the same history.
    QVERIFY(reg::writeAssetCard(ts.session(), QStringLiteral("A9")));
    QStringDecoder cp1250("windows-1250");
    const QString card = cp1250(osa::test::fileBytes(ts.path(reg::cardFileName(QStringLiteral("A9")))));
    // The searches below start at this heading, so a code printed higher up on the card does not
    // count. indexOf gives -1 for a text not found, which fails the comparisons; for the line of
    // A2, -1 is the expected answer over the whole card.
    const qsizetype history = card.indexOf(QStringLiteral("povijest promjena"));
    QVERIFY(history > 0);
    QVERIFY(card.indexOf(QStringLiteral("A1"), history) > history);
    QVERIFY(card.indexOf(QStringLiteral("%1 / A9").arg(codedok), history) > history);
    QCOMPARE(card.indexOf(QStringLiteral("%1 / A2").arg(codedok)), -1);
}

// Closing a year and opening it again are changes of the register like any other: each leaves
// its entry, keyed by the year.
void TestChangeJournal::closingAndOpeningAYearAreJournaled()
{
    TestSession ts;
    QVERIFY(settings::closeYear(ts.session(), 2025, true).done);
    QVERIFY(settings::openYear(ts.session(), 2025).done);
    // Only entries of the closed years' table are gathered, so other entries cannot disturb the
    // result. Opening a year deletes its row outright, hence uklanjanje and not brisanje.
    QStringList seen;
    for (const journal::Entry &e : journal::readEntries(ts.session(), {}))
        if (e.tablica == QLatin1String("zakljucanegodine"))
            seen << e.radnja + QLatin1Char(' ') + e.kljuc;
    QCOMPARE(seen, QStringList({QStringLiteral("unos 2025"), QStringLiteral("uklanjanje 2025")}));
}

// Runs the tests with a core application and no GUI. The moc file is included below because the
// class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestChangeJournal)
#include "tst_changejournal.moc"
