/*
 * Checks that the record counts reported by countRecords equal a plain SQL count of the rows not
 * marked deleted. The first count of a writable folder leaves a number in the table brojzapisa,
 * and the tests then change rows, reopen the folder or make it read-only and count again. Expected
 * values come from a direct query or from worked numbers, and the cost of a count is measured in
 * SQLite page reads. Each test builds its own session, so no rows carry over from one to another.
 */
#include "fixtures/chartdatabase.h"
#include "fixtures/files.h"
#include "fixtures/readonlyfolder.h"
#include "fixtures/testsession.h"
#include "session/obaze.h"
#include "store/database.h"
#include "store/store.h"

#include <QtTest>
#include <sqlite3.h>

using namespace osa::store;
using osa::test::TestSession;

namespace {

// The records of `table` not marked deleted, read the plain way.
qint64 truth(TestSession &ts, Table table)
{
    // The query does not touch brojzapisa, so a wrong kept count cannot also distort the value it
    // is compared with.
    return ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM %1 WHERE deleted = 0").arg(ts.store().name(table)));
}

// Not a pure read: in a writable folder counting also stores the result in brojzapisa, so where a
// test calls this decides what the next count starts from.
qint64 counted(TestSession &ts, Table table)
{
    ObazeReport report;
    countRecords(ts.store(), report);
    return report.count(table);
}

// Pages the connection has read from the file since it was opened.
int pagesRead(Database &db)
{
    // The last argument 0 leaves SQLite's counter running, so a caller takes a reading before and
    // after the work and subtracts.
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
    return current;
}

// The new connection starts with an empty page cache, so pages the next count needs show up as
// reads from the file.
void reopen(TestSession &ts)
{
    ts.store().close();
    ts.store().open(ts.folder());
}

} // namespace

class TestRecordCounts : public QObject
{
    Q_OBJECT

private slots:
    void countsStayExactWhateverChangesTheRows_data();
    void countsStayExactWhateverChangesTheRows();
    void aLaterCountReadsOnlyTheNewRows();
    void readOnlyFolderIsCountedWithoutWriting();
    void bookkeepingChartIsCountedWholeAndNotWritten();
};

// Ten lines are counted once (the count is then kept), something changes the table, by this
// program or by another one writing the file, and the counts after it must be the table's own,
// again after one more line is added.
void TestRecordCounts::countsStayExactWhateverChangesTheRows_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("reopen");
    QTest::newRow("lines added") << QStringList{QStringLiteral("INSERT INTO promet(codedok, sosa) VALUES('x', '1'), ('x', '2')")}
                                 << false;
    // Three lines go and one returns: 10 - 3 + 1 = 8.
    QTest::newRow("lines marked deleted and one brought back")
        << QStringList{QStringLiteral("UPDATE promet SET deleted = 1 WHERE recno IN (2, 3, 4)"),
                       QStringLiteral("UPDATE promet SET deleted = 0 WHERE recno = 3")}
        << false;
    // The total is 10 before and after, so comparing the number of rows alone would not reveal
    // that anything changed.
    QTest::newRow("a line removed inside, another added")
        << QStringList{QStringLiteral("DELETE FROM promet WHERE recno = 5"),
                       QStringLiteral("INSERT INTO promet(codedok, sosa) VALUES('x', '1')")}
        << false;
    QTest::newRow("the last line removed") << QStringList{QStringLiteral("DELETE FROM promet WHERE recno = 10")} << false;
    QTest::newRow("every line removed") << QStringList{QStringLiteral("DELETE FROM promet")} << false;
    // Still 10 lines, but one now lies above the old highest recno. Adding the rows past 10 to the
    // kept count would give 11.
    QTest::newRow("a line renumbered past the end")
        << QStringList{QStringLiteral("UPDATE promet SET recno = 40 WHERE recno = 2")} << false;
    QTest::newRow("a line written with a recno past a gap")
        << QStringList{QStringLiteral("INSERT INTO promet(recno, codedok, sosa) VALUES(25, 'x', '1')")} << false;
    // The true count is 11, yet a search for rows above the highest recno seen would miss this
    // one.
    QTest::newRow("a line written below the first recno")
        << QStringList{QStringLiteral("INSERT INTO promet(recno, codedok, sosa) VALUES(-3, 'x', '1')")} << false;
    // The line is removed while the trigger is absent, so that trigger cannot react to it. 9 lines
    // remain.
    QTest::newRow("a guard dropped, a line removed, the folder opened again")
        << QStringList{QStringLiteral("DROP TRIGGER brojzapisa_promet_uklanjanje"),
                       QStringLiteral("DELETE FROM promet WHERE recno = 4")}
        << true;
    QTest::newRow("a guard dropped, a line renumbered, the folder opened again")
        << QStringList{QStringLiteral("DROP TRIGGER brojzapisa_promet_prebrojavanje"),
                       QStringLiteral("UPDATE promet SET recno = 99 WHERE recno = 4")}
        << true;
}

void TestRecordCounts::countsStayExactWhateverChangesTheRows()
{
    QFETCH(QStringList, change);
    QFETCH(bool, reopen);
    TestSession ts;
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    for (int i = 0; i < 10; ++i)
        ts.addLine(pr, QString::number(i), QDate(2026, 1, 5), TestSession::d("1"), TestSession::d("1"));
    QCOMPARE(counted(ts, Table::promet), 10);
    // Proves that a count is kept before the change, so the later comparisons do not merely test a
    // first count.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT zapisa FROM brojzapisa WHERE tablica = 'promet'")), 10);

    for (const QString &sql : change)
        ts.db().exec(sql);
    // The fetched bool hides the function of the same name, hence the leading colons.
    if (reopen)
        ::reopen(ts);
    QCOMPARE(counted(ts, Table::promet), truth(ts, Table::promet));
    // The repeat checks what the count just before it left behind.
    QCOMPARE(counted(ts, Table::promet), truth(ts, Table::promet));
    ts.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 6), TestSession::d("1"), TestSession::d("1"));
    QCOMPARE(counted(ts, Table::promet), truth(ts, Table::promet));
    for (Table t : AllTables)
        QCOMPARE(counted(ts, t), truth(ts, t));
}

// Once counted, a table is not read again at the next count, only the rows written since: a
// count of a large register costs the few pages of its changes.
void TestRecordCounts::aLaterCountReadsOnlyTheNewRows()
{
    TestSession ts;
    ts.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                                "INSERT INTO promet(codedok, sosa, datum) SELECT 'pr' || (i % 7), printf('%06d', i), "
                                "'2026-01-05' FROM n"));
    // Marks recno 1000, 2000 and so on up to 50000, which is 50 lines, so 50000 - 50 = 49950
    // remain.
    ts.db().exec(QStringLiteral("UPDATE promet SET deleted = 1 WHERE recno % 1000 = 0"));
    reopen(ts);
    // Opening the folder reads pages too; this reading keeps them out of the measured cost.
    const int before = pagesRead(ts.db());
    QCOMPARE(counted(ts, Table::promet), 49950);
    const int first = pagesRead(ts.db()) - before;

    ts.addLine(QStringLiteral("pr1"), QStringLiteral("000001"), QDate(2026, 1, 6), TestSession::d("1"), TestSession::d("1"));
    // Without a fresh connection, pages still cached from the first count would make the second
    // look cheap whatever it read.
    reopen(ts);
    const int again = pagesRead(ts.db());
    QCOMPARE(counted(ts, Table::promet), 49951);
    const int second = pagesRead(ts.db()) - again;
    // A first count of only a few pages would make the ratio below meaningless. With 1000 pages
    // first, the second must stay under 200.
    QVERIFY2(first > 200, qPrintable(QString::number(first)));
    QVERIFY2(second * 5 < first, qPrintable(QStringLiteral("%1 of %2").arg(second).arg(first)));
}

// A folder that cannot be written is counted as exactly, from what the last writer kept, and its
// file stays as it was.
void TestRecordCounts::readOnlyFolderIsCountedWithoutWriting()
{
    TestSession ts;
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    for (int i = 0; i < 4; ++i)
        ts.addLine(pr, QString::number(i), QDate(2026, 1, 5), TestSession::d("1"), TestSession::d("1"));
    QCOMPARE(counted(ts, Table::promet), 4);
    // Both changes come after the count was kept: 4 + 1 - 1 = 4 lines.
    ts.addLine(pr, QStringLiteral("9"), QDate(2026, 1, 5), TestSession::d("1"), TestSession::d("1"));
    ts.db().exec(QStringLiteral("UPDATE promet SET deleted = 1 WHERE recno = 1"));
    ts.store().close();
    const QByteArray before = osa::test::fileBytes(ts.path(databaseFileName()));
    {
        // The store is opened and closed within this object's scope, so the comparison of the
        // file's bytes covers the whole read-only session.
        osa::test::ReadOnlyFolder readOnly(ts.folder());
        QVERIFY(readOnly.isSet());
        ts.store().open(ts.folder());
        QVERIFY(ts.store().isReadOnly());
        QCOMPARE(counted(ts, Table::promet), 4);
        QCOMPARE(counted(ts, Table::tem), 1);
        ts.store().close();
    }
    QCOMPARE(osa::test::fileBytes(ts.path(databaseFileName())), before);
}

// The bookkeeping program's chart is that program's file: counted whole, never written.
void TestRecordCounts::bookkeepingChartIsCountedWholeAndNotWritten()
{
    TestSession ts;
    QTemporaryDir trv;
    const QString chart = osa::test::makeChartDatabase(trv.path(), {{QStringLiteral("0221"), QStringLiteral("Oprema")},
                                                                   {QStringLiteral("0222"), QStringLiteral("Namještaj")}});
    QVERIFY(ts.store().attachChart(chart));
    QCOMPARE(counted(ts, Table::kpl), 2);
    ts.db().exec(QStringLiteral("INSERT INTO knj.kpl(racun) VALUES('0223')"));
    QCOMPARE(counted(ts, Table::kpl), 3);
    // The table check comes first because a query on a missing table would fail. A table that
    // exists but holds no rows is accepted as well.
    QVERIFY(!ts.db().tableExists(QStringLiteral("brojzapisa"), QStringLiteral("knj"))
            || ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM knj.brojzapisa")) == 0);
}

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordCounts)
#include "tst_recordcounts.moc"
