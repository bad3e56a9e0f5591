/*
 * Runs the functions that the shell calls before it opens a menu screen and checks the state they
 * leave in the session: selected table, current record, orders, filters, pick lists, dates and
 * ordinals. Each test builds its own TestSession, fills it through the add helpers, calls one or
 * more shell::prepare functions and reads the result back through the session (t->) or the store
 * (t.store()). Stale values are often set first, so a preparation that skips a step is noticed.
 */
#include "session/session.h"
#include "fixtures/testsession.h"
#include "shell/menuprep.h"
#include "session/picklists.h"
#include "store/filter.h"

#include <QTest>

using namespace osa;
using store::Table;
using test::TestSession;

class TestMenuPrep : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slot of the same name without _data once for each row here. The button
    // number only picks a branch in that test's switch, and the table travels as an int that is
    // cast back there.
    void codeListButtonsSelectTheirTableOnItsFirstRecord_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("table");
        QTest::newRow("lokacije") << 0 << int(Table::tecaj);
        QTest::newRow("računski plan") << 1 << int(Table::kpl);
        QTest::newRow("grupe amortizacije") << 2 << int(Table::gra);
    }
    void codeListButtonsSelectTheirTableOnItsFirstRecord()
    {
        QFETCH(int, button);
        QFETCH(int, table);
        TestSession t;
        // Entered out of order, so the first record of the order is not the first entered.
        t.addLocation(QStringLiteral("9"), QStringLiteral("Spremište"));
        t.addLocation(QStringLiteral("1"), QStringLiteral("Ured"));
        t.addAccount(QStringLiteral("02212"), QStringLiteral("Uredski namještaj"));
        t.addAccount(QStringLiteral("02211"), QStringLiteral("Računala"));
        t.addGroup(QStringLiteral("02"), QStringLiteral("Namještaj"), TestSession::d("12.5"));
        t.addGroup(QStringLiteral("01"), QStringLiteral("Računala"), TestSession::d("25"));
        const auto tab = Table(table);
        // Selecting osa, which is none of the three tables under test, means the check on
        // selected() passes only if the prepare function selects its own table.
        t.store().select(Table::osa);
        t->view(tab).last();

        switch (button) {
        case 0: shell::prepareLocations(t.session()); break;
        case 1: shell::prepareAccounts(t.session()); break;
        // The default branch serves button 2, the one value the data rows have left.
        default: shell::prepareGroups(t.session()); break;
        }
        QCOMPARE(int(t.store().selected()), table);
        QCOMPARE(t->view(tab).current(), qint64(2)); // "1", "02211", "01": the second record entered
    }

    void assetButtonPreparesListsDatesAndViews()
    {
        TestSession t;
        // The higher number is entered first. The check on the current asset then needs 000001,
        // which is the second record entered, so entry order cannot pass for key order.
        t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));
        t.addAsset(QStringLiteral("000001"), QStringLiteral("Računalo"));
        t.addGroup(QStringLiteral("01"), QStringLiteral("Računala"), TestSession::d("25"));
        const QString doc = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        t.addLine(doc, QStringLiteral("000001"), QDate(2024, 3, 1), TestSession::d("1"), TestSession::d("700"));
        // This line is dated 2025-06-30, after its document's 2024-03-01. The datdo expected below
        // is the line's date, so the latest line counts and not the document header.
        t.addLine(doc, QStringLiteral("000002"), QDate(2025, 6, 30), TestSession::d("2"), TestSession::d("90"));
        // Both filters let only 000002 through. Besides the check for empty filters, the osa view
        // could not stand on 000001 at the end if its filter had survived.
        t->view(Table::promet).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("000002")));
        t->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("000002")));
        t->trazi01 = QStringLiteral("0001");
        t->trazi02 = QStringLiteral("stol");
        t->datdo = QDate(2020, 1, 1);

        // Only four-character accounts: none qualifies for the list.
        t.addAccount(QStringLiteral("9112"), QStringLiteral("Izvori"));
        shell::prepareAssets(t.session());
        // With no account that qualifies, the list is not empty: it holds the single placeholder
        // row from noAccountsRow().
        QCOMPARE(t->arkpl, (PickList{store::noAccountsRow()}));
        QCOMPARE(t->argra.size(), 1);
        QVERIFY(t->view(Table::promet).filter().isEmpty());
        QVERIFY(t->view(Table::osa).filter().isEmpty());
        QCOMPARE(t->datdo, QDate(2025, 6, 30));
        QCOMPARE(t.store().read(Table::osa, t->view(Table::osa).current()).value(QStringLiteral("sosa")).toString(),
                 QStringLiteral("000001"));
        QVERIFY(t->trazi01.isEmpty());
        QVERIFY(t->trazi02.isEmpty());

        // A second preparation must rebuild the list rather than add to it. The five-character
        // 02211 replaces the placeholder and 9112 is still left out, so the size stays 1.
        t.addAccount(QStringLiteral("02211"), QStringLiteral("Računala"));
        shell::prepareAssets(t.session());
        QCOMPARE(t->arkpl.size(), 1);
        QCOMPARE(t->arkpl.first().key, QStringLiteral("02211"));
    }

    void documentButtonPreparesListsAndNewestDocument()
    {
        TestSession t;
        t.addLocation(QStringLiteral("1"), QStringLiteral("Ured"));
        t.addAsset(QStringLiteral("000001"), QStringLiteral("Računalo"));
        t.addAccount(QStringLiteral("02211"), QStringLiteral("Računala"));
        t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        // The later document gets number 2, which the last check expects as the current record
        // once the view is in the brojtemd order.
        t.addDocument(QStringLiteral("pr"), QDate(2024, 5, 1));
        shell::prepareDocuments(t.session());
        QCOMPARE(t->artec.size(), 1);
        QCOMPARE(t->arosa.size(), 1);
        QCOMPARE(t->arkpl.size(), 1);
        QCOMPARE(t->view(Table::tem).order(), QStringLiteral("brojtemd"));
        QCOMPARE(t.store().read(Table::tem, t->view(Table::tem).current()).value(QStringLiteral("brojtem")).toLongLong(),
                 qint64(2));
    }

    void reportAndInventoryButtonsSetDatesAndCopyOrdinals()
    {
        TestSession t;
        t.addAsset(QStringLiteral("000001"), QStringLiteral("Računalo")); // erbe 1
        t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));     // erbe 2
        // The stored ordinals 7 and 5 are wrong on purpose. The first should become 2, the erbe of
        // asset 000002, and the orphan should become 0 because no asset 000099 exists.
        const qint64 placed = t.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("000002")},
                                                                {QStringLiteral("sifratec"), QStringLiteral("1")},
                                                                {QStringLiteral("erbe"), 7}});
        const qint64 orphan = t.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("000099")},
                                                                {QStringLiteral("sifratec"), QStringLiteral("1")},
                                                                {QStringLiteral("erbe"), 5}});
        const QString doc = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
        // This line's date is earlier than its document's, so datod = 2021-02-03 can only come
        // from the lines.
        t.addLine(doc, QStringLiteral("000001"), QDate(2021, 2, 3), TestSession::d("1"), TestSession::d("700"));
        t.addLine(doc, QStringLiteral("000002"), QDate(2024, 3, 1), TestSession::d("1"), TestSession::d("90"));

        shell::prepareReportPeriod(t.session());
        QCOMPARE(t->datod, QDate(2021, 2, 3));
        QCOMPARE(t->datdo, QDate(2024, 3, 1));

        // Clearing datdo tells the two inventory preparations apart: the one for copies leaves it
        // null, while the one for lists sets it again to the latest line date, 2024-03-01.
        t->datdo = QDate();
        shell::prepareInventoryCopies(t.session());
        QVERIFY(t->datdo.isNull());
        QCOMPARE(t.store().read(Table::tkokamo, placed).value(QStringLiteral("erbe")).toLongLong(), qint64(2));
        QCOMPARE(t.store().read(Table::tkokamo, orphan).value(QStringLiteral("erbe")).toLongLong(), qint64(0));

        shell::prepareInventoryLists(t.session());
        QCOMPARE(t->datdo, QDate(2024, 3, 1));
    }

    void currentRecordTextNamesTableAndRecordInTenCharacters()
    {
        TestSession t;
        t.addLocation(QStringLiteral("1"), QStringLiteral("Ured"));
        t.addLocation(QStringLiteral("2"), QStringLiteral("Zbornica"));
        t.store().select(Table::tecaj);
        // The number in the text is the current record, right-aligned in ten characters: record 2
        // gives nine blanks and the digit after the table name.
        t->view(Table::tecaj).last();
        QCOMPARE(shell::currentRecordText(t.session()), QStringLiteral("tecaj         2"));
        t.store().select(Table::promet);
        // promet has no records here, so its record number is shown as 0.
        QCOMPARE(shell::currentRecordText(t.session()), QStringLiteral("promet         0"));
    }
};

QTEST_GUILESS_MAIN(TestMenuPrep)
#include "tst_menuprep.moc"
