/*
 * Runs obaze on small databases and checks what it repairs, resets and reports. A test fills a
 * fresh TestSession with good and damaged records, calls obaze, then compares the returned
 * ObazeReport with the stored rows and the session's own values such as datdo and argra. Two tests
 * cover failure: a repair that breaks off must leave tables and session as they were, and a
 * database of a newer schema must be refused without a byte changed. One test calls countRecords
 * directly, since it needs the counts without the repairs.
 */
#include "fixtures/chartdatabase.h"
#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "session/obaze.h"
#include "store/filter.h"

#include <QFile>
#include <QtTest>
#include <algorithm>
#include <limits>

using namespace osa;
using namespace osa::store;
using osa::test::TestSession;
using osa::test::fileBytes;

namespace {

// Decodes the literal as UTF-8, which the Croatian letters in the test data and expected messages
// need.
QString S(const char *s) { return QString::fromUtf8(s); }

// Whether the record of `table` with `recno` is marked deleted.
bool isDeleted(TestSession &ts, Table table, qint64 recno)
{
    // Asks the table by SQL and not through a view, so a filter or the current record of a view
    // cannot change the answer.
    Statement st = ts.db().prepare(QStringLiteral("SELECT deleted FROM ") + ts.store().name(table)
                                   + QStringLiteral(" WHERE recno = ?"));
    st.bind(1, recno);
    // A recno without a row gives false, the same answer as for a live record.
    return st.step() && st.integer(0) != 0;
}

// One live row of tem. The fields stand in the order of the columns selected in headers(), which
// fills them by position, so the two must change together.
struct Header
{
    qint64 brojtem;
    QString codedok;
    QDate datumtem;
    QString imetem;
};

// Returns the undeleted headers by rising brojtem, so tests can address them by position: with
// numbers 1 to 4, h[2] is document 3.
QList<Header> headers(TestSession &ts)
{
    QList<Header> out;
    Statement st = ts.db().prepare(
        QStringLiteral("SELECT brojtem, codedok, datumtem, imetem FROM tem WHERE deleted = 0 ORDER BY brojtem"));
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.date(2), st.text(3)});
    return out;
}

// Appends an asset-to-location row with quantity 1 and returns its recno. Either code may be empty
// or blank, which is how the tests make rows that obaze has to delete.
qint64 addTkokamo(TestSession &ts, const QString &sosa, const QString &sifratec)
{
    return ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), sosa},
                                              {QStringLiteral("sifratec"), sifratec},
                                              {QStringLiteral("kol"), QVariant::fromValue(TestSession::d("1"))}});
}

} // namespace

// No fixture is shared between the slots: tests build their own TestSession, so records, view
// settings and session values do not carry over from one case to the next.
class TestObaze : public QObject
{
    Q_OBJECT

private slots:
    void orphanLinesGetNumberedDatedHeaders();
    void valueCorrectionWithoutQuantityReadsOne();
    void datdoIsLatestLineDateAndEmptyWithoutLines();
    void locationRowsWithoutLocationOrAssetAreDeleted();
    void accountsWithoutNumberAreDeletedInLocalChart();
    void viewsAreResetToOpeningOrdersOnFirstRecord();
    void failedRepairLeavesTablesAndSessionAsTheyWere();
    void newerDatabaseIsRefusedAndLeftUntouched_data();
    void newerDatabaseIsRefusedAndLeftUntouched();
    void reportLinesCountRecordsInCroatian();
    void countsLeaveOutDeletedRecordsWithoutReadingEveryRow();
    void outOfRangeRateIsReportedOnceAndTheRestOpens_data();
    void outOfRangeRateIsReportedOnceAndTheRestOpens();
};

// Each orphan code gets one header, however many lines it has, numbered on from the highest live
// number. Here documents 1 and 2 are live, so the new headers take 3 and 4. They are numbered by
// code and not by entry: A0000009ra comes before Z0000001pr although its line was added later.
void TestObaze::orphanLinesGetNumberedDatedHeaders()
{
    TestSession ts;
    const QString doc1 = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 10));
    ts.addDocument(QStringLiteral("ra"), QDate(2026, 2, 10));
    // The highest number belongs to a deleted document: it must not count.
    ts.addDocument(QStringLiteral("am"), QDate(2026, 3, 1));
    ts.store().markDeleted(Table::tem, ts.store().view(Table::tem).recnos().back());
    ts.addLine(doc1, QStringLiteral("1"), QDate(2026, 1, 10), TestSession::d("1"), TestSession::d("10"));
    // Two orphan codes entered out of order; the header date is the latest of each code's lines.
    ts.addLine(QStringLiteral("Z0000001pr"), QStringLiteral("2"), QDate(2026, 5, 3), TestSession::d("1"),
               TestSession::d("5"));
    // The three lines of Z0000001pr are dated 3 May, 9 July and 1 June. The latest is neither the
    // first nor the last, so taking the date from either end would fail the test.
    ts.addLine(QStringLiteral("Z0000001pr"), QStringLiteral("3"), QDate(2026, 7, 9), TestSession::d("1"),
               TestSession::d("5"));
    ts.addLine(QStringLiteral("Z0000001pr"), QStringLiteral("3"), QDate(2026, 6, 1), TestSession::d("1"),
               TestSession::d("5"));
    ts.addLine(QStringLiteral("A0000009ra"), QStringLiteral("2"), QDate(2026, 4, 4), TestSession::d("1"),
               TestSession::d("0"));
    // A line whose code is empty or only spaces cannot be given a header. Obaze deletes both kinds
    // and counts them together, hence 2 in linesWithoutDocumentCode.
    const qint64 noCode = ts.addLine(QString(), QStringLiteral("4"), QDate(2026, 1, 2), TestSession::d("1"),
                                     TestSession::d("1"));
    const qint64 blankCode = ts.addLine(QStringLiteral("   "), QStringLiteral("4"), QDate(2026, 1, 2),
                                        TestSession::d("1"), TestSession::d("1"));
    // A deleted line of an orphan code makes no header.
    const qint64 deletedOrphan = ts.addLine(QStringLiteral("D0000001pr"), QStringLiteral("5"), QDate(2026, 1, 3),
                                            TestSession::d("1"), TestSession::d("1"));
    ts.store().markDeleted(Table::promet, deletedOrphan);

    const ObazeReport report = obaze(ts.session());

    const QList<Header> h = headers(ts);
    QCOMPARE(h.size(), 4);
    QCOMPARE(h[2].brojtem, 3);
    QCOMPARE(h[2].codedok, QStringLiteral("A0000009ra"));
    QCOMPARE(h[2].datumtem, QDate(2026, 4, 4));
    QCOMPARE(h[2].imetem, QStringLiteral("???"));
    QCOMPARE(h[3].brojtem, 4);
    QCOMPARE(h[3].codedok, QStringLiteral("Z0000001pr"));
    QCOMPARE(h[3].datumtem, QDate(2026, 7, 9));
    QCOMPARE(h[3].imetem, QStringLiteral("???"));
    QCOMPARE(report.headersCreated, 2);
    QCOMPARE(report.linesWithoutDocumentCode, 2);
    QVERIFY(isDeleted(ts, Table::promet, noCode));
    QVERIFY(isDeleted(ts, Table::promet, blankCode));

    // The next opening finds nothing left to repair.
    const ObazeReport again = obaze(ts.session());
    QCOMPARE(again.headersCreated, 0);
    QCOMPARE(again.linesWithoutDocumentCode, 0);
    QCOMPARE(headers(ts).size(), 4);
}

// A zero quantity becomes 1 only on live lines of io documents. A quantity of 2.5 stays, zeros
// under pr and in stay zero, and a deleted io line is left alone.
void TestObaze::valueCorrectionWithoutQuantityReadsOne()
{
    TestSession ts;
    const QString io = ts.addDocument(QStringLiteral("io"), QDate(2026, 3, 1));
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    const qint64 ioEmpty = ts.addLine(io, QStringLiteral("1"), QDate(2026, 3, 1), TestSession::d("0"),
                                      TestSession::d("250"));
    const qint64 ioKept = ts.addLine(io, QStringLiteral("2"), QDate(2026, 3, 1), TestSession::d("2.5"),
                                     TestSession::d("250"));
    const qint64 prEmpty = ts.addLine(pr, QStringLiteral("3"), QDate(2026, 3, 1), TestSession::d("0"),
                                      TestSession::d("100"));
    const qint64 ioDeleted = ts.addLine(io, QStringLiteral("4"), QDate(2026, 3, 1), TestSession::d("0"),
                                        TestSession::d("250"));
    ts.store().markDeleted(Table::promet, ioDeleted);
    // A second correction document, after codes of other kinds with empty quantities: every code
    // with such lines is visited, not only the first.
    const qint64 inEmpty = ts.addLine(QStringLiteral("M0000001in"), QStringLiteral("5"), QDate(2026, 3, 2),
                                      TestSession::d("0"), TestSession::d("0"));
    const QString io2 = ts.addDocument(QStringLiteral("io"), QDate(2026, 3, 3));
    const qint64 io2Empty = ts.addLine(io2, QStringLiteral("6"), QDate(2026, 3, 3), TestSession::d("0"),
                                       TestSession::d("80"));
    // No tem record has this code when obaze starts, yet its line is corrected too, so the
    // correction must not depend on a header that already exists.
    const qint64 orphanIo = ts.addLine(QStringLiteral("Z0000001io"), QStringLiteral("7"), QDate(2026, 3, 4),
                                       TestSession::d("0"), TestSession::d("10"));

    const ObazeReport report = obaze(ts.session());

    auto kol = [&](qint64 recno) { return ts.store().read(Table::promet, recno).value(QStringLiteral("kol")).value<Decimal>(); };
    QCOMPARE(kol(ioEmpty), TestSession::d("1"));
    QCOMPARE(kol(ioKept), TestSession::d("2.5"));
    QCOMPARE(kol(prEmpty), TestSession::d("0"));
    QCOMPARE(kol(ioDeleted), TestSession::d("0"));
    QCOMPARE(kol(inEmpty), TestSession::d("0"));
    QCOMPARE(kol(io2Empty), TestSession::d("1"));
    QCOMPARE(kol(orphanIo), TestSession::d("1"));
    // The three are ioEmpty, io2Empty and orphanIo.
    QCOMPARE(report.quantitiesSetToOne, 3);
}

// The date is taken from live lines only and goes to both the session and the report. With no
// lines it is null, which replaces an older session value instead of keeping it.
void TestObaze::datdoIsLatestLineDateAndEmptyWithoutLines()
{
    {
        TestSession ts;
        // A leftover date, so that the null found afterwards shows obaze cleared it.
        ts->datdo = QDate(2020, 1, 1);
        const ObazeReport report = obaze(ts.session());
        QVERIFY(ts->datdo.isNull());
        QVERIFY(report.datdo.isNull());
        QCOMPARE(report.headersCreated, 0);
        QCOMPARE(report.count(Table::tem), 0);
    }
    {
        TestSession ts;
        const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        // With the September line deleted, the dates left are 30 November 2025, an empty one and
        // 14 February 2026. The answer is the February date: an empty date must neither win nor
        // spoil the comparison, and the latest line is not the first one entered.
        ts.addLine(pr, QStringLiteral("1"), QDate(2025, 11, 30), TestSession::d("1"), TestSession::d("1"));
        ts.addLine(pr, QStringLiteral("1"), QDate(), TestSession::d("1"), TestSession::d("1"));
        ts.addLine(pr, QStringLiteral("1"), QDate(2026, 2, 14), TestSession::d("1"), TestSession::d("1"));
        const qint64 later = ts.addLine(pr, QStringLiteral("1"), QDate(2026, 9, 1), TestSession::d("1"),
                                        TestSession::d("1"));
        ts.store().markDeleted(Table::promet, later);
        obaze(ts.session());
        QCOMPARE(ts->datdo, QDate(2026, 2, 14));
    }
}

// A tkokamo row needs both a location and an asset. Spaces alone count as missing, and rows that
// lack either are marked deleted, not erased, so isDeleted can still find them.
void TestObaze::locationRowsWithoutLocationOrAssetAreDeleted()
{
    TestSession ts;
    const qint64 good = addTkokamo(ts, QStringLiteral("000001"), QStringLiteral("1"));
    const qint64 noLocation = addTkokamo(ts, QStringLiteral("000001"), QString());
    const qint64 blankLocation = addTkokamo(ts, QStringLiteral("000002"), QStringLiteral("  "));
    const qint64 noAsset = addTkokamo(ts, QString(), QStringLiteral("2"));
    const qint64 neither = addTkokamo(ts, QString(), QString());

    const ObazeReport report = obaze(ts.session());

    QVERIFY(!isDeleted(ts, Table::tkokamo, good));
    QVERIFY(isDeleted(ts, Table::tkokamo, noLocation));
    QVERIFY(isDeleted(ts, Table::tkokamo, blankLocation));
    QVERIFY(isDeleted(ts, Table::tkokamo, noAsset));
    QVERIFY(isDeleted(ts, Table::tkokamo, neither));
    // Rows without location go first, so a row lacking both counts there.
    QCOMPARE(report.locationRowsWithoutLocation, 3);
    QCOMPARE(report.locationRowsWithoutAsset, 1);
    // Of five rows, 3 + 1 were deleted, so only the good one is counted.
    QCOMPARE(report.count(Table::tkokamo), 1);
}

void TestObaze::accountsWithoutNumberAreDeletedInLocalChart()
{
    TestSession ts;
    const qint64 kept = ts.addAccount(QStringLiteral("02211"), S("Uredska oprema"));
    const qint64 empty = ts.addAccount(QString(), S("bez broja"));
    const qint64 blank = ts.addAccount(QStringLiteral("   "), S("razmaci"));

    const ObazeReport report = obaze(ts.session());

    // An empty path is how the report shows that the accounts come from the session's own kpl
    // table.
    QVERIFY(report.chartPath.isEmpty());
    QVERIFY(!isDeleted(ts, Table::kpl, kept));
    QVERIFY(isDeleted(ts, Table::kpl, empty));
    QVERIFY(isDeleted(ts, Table::kpl, blank));
    QCOMPARE(report.accountsWithoutNumber, 2);
    // The view must have moved off the deleted accounts too: its current record is the one that is
    // still live.
    QCOMPARE(ts.store().view(Table::kpl).current(), kept);
}

// In tecaj, osa and gra the record with the lower code is added second. The first record by code
// therefore differs from the first by recno, and only a view that is really ordered can stand on
// firstLocation, firstAsset and firstGroup.
void TestObaze::viewsAreResetToOpeningOrdersOnFirstRecord()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("2"), S("Zbornica"));
    const qint64 firstLocation = ts.addLocation(QStringLiteral("1"), S("Učionica"));
    ts.addAsset(QStringLiteral("000020"), S("Stol"));
    const qint64 firstAsset = ts.addAsset(QStringLiteral("000003"), S("Ormar"));
    ts.addGroup(QStringLiteral("B"), S("Namještaj"), TestSession::d("12.5"));
    const qint64 firstGroup = ts.addGroup(QStringLiteral("A"), S("Građevine"), TestSession::d("2.5"));
    ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    ts.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1));

    // A previous screen left an order, a filter and a selection behind.
    ts.store().view(Table::osa).setFilter(Filter::equals(QStringLiteral("sosa"), QStringLiteral("000020")));
    ts.store().view(Table::osa).setOrder(QStringLiteral("imeosa"));
    ts.store().view(Table::tem).setOrder(QStringLiteral("brojtemd"));
    ts.store().select(Table::promet);
    // Emptied so that the two entries checked at the end can only come from obaze. They must also
    // be sorted, A before B, although B was added first.
    ts->argra.clear();

    const ObazeReport report = obaze(ts.session());

    QCOMPARE(ts.store().selected(), Table::tecaj);
    QCOMPARE(ts.store().view(Table::tecaj).current(), firstLocation);
    QCOMPARE(ts.store().view(Table::osa).order(), QStringLiteral("sosa"));
    QVERIFY(ts.store().view(Table::osa).filter().isEmpty());
    QCOMPARE(ts.store().view(Table::osa).current(), firstAsset);
    QCOMPARE(ts.store().view(Table::gra).current(), firstGroup);
    QCOMPARE(ts.store().view(Table::tem).order(), QStringLiteral("brojtem"));
    // The view gives a recno, so the row is read back to compare its document number.
    QCOMPARE(ts.store().read(Table::tem, ts.store().view(Table::tem).current()).value(QStringLiteral("brojtem")).toLongLong(),
             1);
    QCOMPARE(report.count(Table::osa), 2);
    QCOMPARE(ts->argra.size(), 2);
    QCOMPARE(ts->argra.front().key, QStringLiteral("A"));
}

// The repairs take effect together or not at all. The quantity and location repairs have been
// written by the time the headers fail, and both must be undone; datdo and argra must keep the
// values set here, so obaze may not publish them before the tables are done.
void TestObaze::failedRepairLeavesTablesAndSessionAsTheyWere()
{
    TestSession ts;
    const QString io = ts.addDocument(QStringLiteral("io"), QDate(2026, 3, 1));
    const qint64 line = ts.addLine(io, QStringLiteral("1"), QDate(2026, 3, 1), TestSession::d("0"),
                                   TestSession::d("10"));
    const qint64 orphanRow = addTkokamo(ts, QStringLiteral("1"), QString());
    ts->datdo = QDate(2019, 5, 5);
    // No group in the tables could produce this entry, so a list rebuilt too early would be
    // noticed.
    const PickList groupsBefore = {{QStringLiteral("x"), QStringLiteral("x"), {}}};
    ts->argra = groupsBefore;
    // The document table is gone, so the last step (the headers) fails after the others wrote.
    ts.db().exec(QStringLiteral("DROP TABLE tem"));

    QVERIFY_THROWS_EXCEPTION(StoreError, obaze(ts.session()));

    QCOMPARE(ts.store().read(Table::promet, line).value(QStringLiteral("kol")).value<Decimal>(), TestSession::d("0"));
    QVERIFY(!isDeleted(ts, Table::tkokamo, orphanRow));
    QCOMPARE(ts->datdo, QDate(2019, 5, 5));
    QCOMPARE(ts->argra, groupsBefore);
    // The marker left in procedura survives the exception and is not put back with the rest.
    QCOMPARE(ts->procedura, QStringLiteral("OBAZE.9."));
}

void TestObaze::newerDatabaseIsRefusedAndLeftUntouched_data()
{
    // A newer program may keep its file in another journal mode; even that header stays as it was.
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("rollback journal") << QStringLiteral("DELETE");
    QTest::newRow("write-ahead log") << QStringLiteral("WAL");
}

// The version has to be checked before anything that could write to the file, a change of journal
// mode included. The whole file is compared byte by byte, so even a touched header field would
// fail the test.
void TestObaze::newerDatabaseIsRefusedAndLeftUntouched()
{
    QFETCH(QString, journalMode);
    TestSession ts;
    ts.addAsset(QStringLiteral("000001"), S("Računalo"));
    // Closed first, because the file is changed below through a separate connection and obaze then
    // has to open it itself.
    ts.store().close();
    const QString path = ts.path(databaseFileName());
    {
        // The inner block ends this connection before the bytes are read, so that its own writes
        // are not mistaken for changes made by obaze.
        Database db;
        db.open(path);
        // One above SchemaVersion is the lowest number that counts as newer.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion + 1));
        db.exec(QStringLiteral("PRAGMA journal_mode=") + journalMode);
    }
    const QByteArray before = fileBytes(path);
    QVERIFY(!before.isEmpty());

    QString message;
    try {
        obaze(ts.session());
    } catch (const StoreError &e) {
        message = e.message();
    }

    QVERIFY2(message.contains(S("novijom inačicom programa")), qPrintable(message));
    QVERIFY2(message.contains(S("nije mijenjana")), qPrintable(message));
    // The user must be told which file was refused, so the message carries its full path.
    QVERIFY(message.contains(path));
    QCOMPARE(fileBytes(path), before);
    // No rollback journal may be left beside the file, and the store must not stay open on a
    // database it has refused.
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    QVERIFY(!ts.store().isOpen());
}

// Croatian chooses the noun form by the number: 1 and 21 take zapis, 0 and 3 take zapisa. The case
// of 21 is the telling one, since a plain test for 1 would get it wrong.
void TestObaze::reportLinesCountRecordsInCroatian()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("1"), S("Učionica"));
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    for (int i = 0; i < 3; ++i)
        ts.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 5), TestSession::d("1"), TestSession::d("1"));
    // Makes the account numbers 02200 to 02220, which is 21 records.
    for (int i = 0; i < 21; ++i)
        ts.addAccount(QStringLiteral("0%1").arg(2200 + i), S("račun"));

    const QStringList lines = obaze(ts.session()).lines();

    QVERIFY(lines.contains(QStringLiteral("tecaj: 1 zapis")));
    QVERIFY(lines.contains(QStringLiteral("promet: 3 zapisa")));
    QVERIFY(lines.contains(QStringLiteral("kpl: 21 zapis")));
    QVERIFY(lines.contains(QStringLiteral("osa: 0 zapisa")));
    // The date is written day first: 5 January 2026 becomes 05/01/2026.
    QVERIFY(lines.contains(S("datum zadnje stavke: 05/01/2026")));
    QVERIFY(lines.contains(S("računski plan: vlastiti")));
}

// Deleted records are not counted, in a database made before the index of deleted records
// existed too (the opening adds it), and their count is read from that index.
void TestObaze::countsLeaveOutDeletedRecordsWithoutReadingEveryRow()
{
    TestSession ts;
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    std::vector<qint64> lines;
    for (int i = 0; i < 5; ++i)
        lines.push_back(ts.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 5), TestSession::d("1"), TestSession::d("1")));
    ts.addAsset(QStringLiteral("1"), S("Stol"));
    const qint64 gone = ts.addAsset(QStringLiteral("2"), S("Stolac"));
    // Two of the five lines and one of the two assets are marked deleted, which leaves the counts
    // 3 and 1 expected below.
    ts.store().markDeleted(Table::promet, lines[1]);
    ts.store().markDeleted(Table::promet, lines[3]);
    ts.store().markDeleted(Table::osa, gone);
    ts.db().exec(QStringLiteral("DROP INDEX promet_deleted"));
    ts.store().close();
    // Reopening is what brings promet_deleted back; otherwise the plan check at the end would fail
    // for promet.
    ts.store().open(ts.folder());
    // The filter leaves one line visible. Counting through the view would give 1 for promet and
    // not 3, so countRecords has to ask the table itself.
    ts.session().view(Table::promet).setFilter(Filter(QStringLiteral("recno = ?"), {lines[0]}));

    ObazeReport report;
    countRecords(ts.store(), report);
    QCOMPARE(report.count(Table::promet), 3);
    QCOMPARE(report.count(Table::osa), 1);
    QCOMPARE(report.count(Table::tem), 1);
    QCOMPARE(report.count(Table::brojevi), 0);
    for (Table t : AllTables) {
        // The fourth column of SQLite's query plan is the text that names the index a step uses. A
        // scan of the whole table would not mention the _deleted index, so its name in the joined
        // steps shows that the count is read from it.
        Statement plan = ts.db().prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1 WHERE deleted <> 0").arg(tableName(t)));
        QString steps;
        while (plan.step())
            steps += plan.text(3);
        QVERIFY2(steps.contains(tableName(t) + QStringLiteral("_deleted")), qPrintable(steps));
    }
}

// A group rate the field cannot hold (another program's, or damaged) stops nothing: the tables
// open, the group stays in the list, and one warning names its table, record and field.
void TestObaze::outOfRangeRateIsReportedOnceAndTheRestOpens_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<bool>("reported");
    // The two ends of qint64 are where a check that negates or scales the value could overflow;
    // the smallest one also covers negative rates.
    QTest::newRow("largest stored value") << std::numeric_limits<qint64>::max() << true;
    QTest::newRow("smallest stored value") << std::numeric_limits<qint64>::min() << true;
    // These neighbours pin the limit exactly: 99 999 900 is accepted and the next integer is
    // reported.
    QTest::newRow("just above the mask") << qint64(99'999'901) << true;
    QTest::newRow("largest the mask takes") << qint64(99'999'900) << false;
}

void TestObaze::outOfRangeRateIsReportedOnceAndTheRestOpens()
{
    QFETCH(qint64, raw);
    QFETCH(bool, reported);
    TestSession ts;
    ts.addGroup(QStringLiteral("01"), S("Namještaj"), TestSession::d("10"));
    const qint64 bad = ts.addGroup(QStringLiteral("02"), S("Oštećena"), TestSession::d("20"));
    ts.addGroup(QStringLiteral("03"), S("Računala"), TestSession::d("25"));
    // Plain SQL puts the stored integer straight into the column, past the Decimal that addGroup
    // takes.
    ts.db().exec(QStringLiteral("UPDATE gra SET stopagra = %1 WHERE recno = %2").arg(raw).arg(bad));

    // Both modes run on the same session, one after the other. The warning must come again at the
    // second opening, since the damaged rate is still there, and it must not depend on whether
    // records are counted.
    for (ObazeCounts counts : {ObazeCounts::Count, ObazeCounts::Skip}) {
        const ObazeReport report = obaze(ts.session(), counts);
        const QString expected = QStringLiteral("U tablici gra, zapis %1, polje stopagra (grupa 02): ").arg(bad);
        // Only the start of the warning is compared, up to the colon. The check of the list's size
        // below then makes sure that no other warning came with it and that this one is not
        // repeated.
        const qsizetype found = std::count_if(report.warnings.cbegin(), report.warnings.cend(),
                                              [&](const QString &w) { return w.startsWith(expected); });
        QCOMPARE(found, reported ? 1 : 0);
        QCOMPARE(report.warnings.size(), reported ? 1 : 0);
        QCOMPARE(ts.session().argra.size(), 3);
    }
}

// This main creates no application object, so nothing these tests reach may rely on one, for
// example for an event loop.
QTEST_APPLESS_MAIN(TestObaze)
#include "tst_obaze.moc"
