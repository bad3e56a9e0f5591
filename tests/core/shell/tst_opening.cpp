/*
 * Checks how a data folder is opened, locked and protected when something is wrong with it:
 * failure messages, the folder lock and its marker, foreign or newer databases, read-only folders,
 * a busy bookkeeping chart and damaged files. The tests work at three depths: directly on
 * Database, Store and FolderLock, through obaze() on a TestSession, and through a whole
 * shell::Startup on a StartupFolder. Many of them read the database file's bytes before and after,
 * because a refused or read-only opening must leave the file exactly as it was. Anything that
 * still holds the file is closed before such a comparison where writes could be pending.
 */
#include "common/platform.h"
#include "fixtures/chartdatabase.h"
#include "fixtures/files.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/readonlyfolder.h"
#include "session/guard.h"
#include "startupfixture.h"
#include "store/chart.h"
#include "store/failure.h"
#include "store/folderlock.h"
#include "session/obaze.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <functional>

using namespace osa;
using namespace osa::store;
using osa::test::StartupFolder;
using osa::test::TestSession;
using osa::test::fileBytes;

namespace {

using osa::test::writeFile;

// Decodes a narrow literal as UTF-8, so that Croatian letters compare equal to the program's
// QString texts.
QString S(const char *s) { return QString::fromUtf8(s); }

// Appends a tkokamo row and returns its record number. Tests pass an empty sifratec to get a row
// that a writable opening marks as deleted, and then look at whether that repair took place.
qint64 addTkokamo(TestSession &ts, const QString &sosa, const QString &sifratec)
{
    return ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), sosa}, {QStringLiteral("sifratec"), sifratec}});
}

// Deletion is a flag in the row, so a deleted record can still be read by its number. The table
// name is pasted into the SQL, which lets callers qualify it, as in main.tkokamo, but means it
// must be a fixed name and not data.
bool isDeleted(Database &db, const QString &table, qint64 recno)
{
    return db.scalarInt(QStringLiteral("SELECT deleted FROM %1 WHERE recno = %2").arg(table).arg(recno)) != 0;
}

} // namespace

// Slots with a _data twin run once per row. Each test makes its own folder or session, so none
// depends on what another has left behind.
class TestOpening : public QObject
{
    Q_OBJECT

private slots:
    void failureMessagesAreCroatianFirst_data();
    void failureMessagesAreCroatianFirst();
    void guardKeepsTheMarkerInFront();
    void folderLockHasOneWriterAtATime();
    void desktopStartupHoldsTheFolderLock();
    void singleCopyLockLivesInTheUsersRuntimeFolder();
    void databasesAreMarkedAndForeignOnesRefused_data();
    void databasesAreMarkedAndForeignOnesRefused();
    void readOnlyFolderOpensWithoutRepairs();
    void bookkeepingChartReaderDoesNotBlockOpening_data();
    void bookkeepingChartReaderDoesNotBlockOpening();
    void damagedDatabaseKeepsStartupGoingAndFileUntouched_data();
    void damagedDatabaseKeepsStartupGoingAndFileUntouched();
    void writerMarkerTellsAnUncleanEnd();
    void databaseFailingItsIntegrityCheckIsOpenedReadOnly_data();
    void databaseFailingItsIntegrityCheckIsOpenedReadOnly();
    void readerMeetingTheMarkerChecksBeforeItsFirstWrite();
};

// The situation word selects the branch that provokes the failure. The croatian text is looked for
// in the first line of the message and the technical text in the second.
void TestOpening::failureMessagesAreCroatianFirst_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("croatian");
    QTest::addColumn<QString>("technical");
    QTest::newRow("locked by another connection") << "locked" << int(FailureKind::Locked) << S("drži zaključanom drugi program")
                                                  << "database is locked";
    QTest::newRow("not a database") << "damaged" << int(FailureKind::Damaged) << S("je oštećena")
                                    << "file is not a database";
    QTest::newRow("no such file") << "missing" << int(FailureKind::Missing) << S("ne postoji") << "unable to open";
    QTest::newRow("read-only connection") << "readonly" << int(FailureKind::ReadOnly) << S("samo je za čitanje")
                                          << "readonly database";
    QTest::newRow("disk full (file size limit)") << "full" << int(FailureKind::DiskFull) << S("Nema mjesta na disku")
                                                 << "";
}

void TestOpening::failureMessagesAreCroatianFirst()
{
    QFETCH(QString, situation);
    QFETCH(int, kind);
    QFETCH(QString, croatian);
    QFETCH(QString, technical);
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(databaseFileName());
    // The damaged and missing cases must start without a usable database. The others need table t
    // to exist, so that the insert fails for the reason under test and not for want of a table.
    if (situation != QLatin1String("damaged") && situation != QLatin1String("missing")) {
        Database db;
        db.open(path);
        db.exec(QStringLiteral("CREATE TABLE t (x)"));
    }

    QString message;
    FailureKind caught = FailureKind::None;
    try {
        // Both connections are local to the try block, so they are destroyed before the message is
        // examined, and the exclusive transaction of holder goes with them.
        Database db;
        Database holder;
        if (situation == QLatin1String("locked")) {
            holder.open(path);
            holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db.open(path);
            // A busy timeout of 0 makes the insert fail at once. Waiting would be useless, since
            // the lock is held by this same thread.
            db.setBusyTimeout(0);
            db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        } else if (situation == QLatin1String("damaged")) {
            // The file has no SQLite header at all. No statement follows the open, so open()
            // itself has to read enough of the file to notice.
            writeFile(path, QByteArray(4096, 'x'));
            db.open(path);
        } else if (situation == QLatin1String("missing")) {
            // The folder nema does not exist, and a read-only open does not create a file. The
            // variable path is reassigned because the checks below expect the message to name the
            // file that was really tried.
            path = QDir(dir.path()).filePath(QStringLiteral("nema/podaci.db"));
            db.open(path, true);
        } else if (situation == QLatin1String("readonly")) {
            db.open(path, true);
            db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        } else {
            db.open(path);
            // The limit is set only after the database is open. The value is 256 KiB against a
            // limit of 64 KiB, so the file cannot grow enough to hold it and SQLite reports a full
            // disk.
            osa::test::FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            Statement st = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"));
            st.bind(1, QByteArray(256 * 1024, 'z'));
            st.exec();
        }
    } catch (const StoreError &e) {
        message = e.message();
        caught = e.kind();
    }

    // If nothing was thrown, caught is still None, which no row expects, so a failure that goes
    // unreported fails here.
    QVERIFY2(int(caught) == kind, qPrintable(message));
    // The message has exactly two lines: the Croatian sentence with the native path for the user,
    // then the technical text.
    const QStringList lines = message.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() == 2, qPrintable(message));
    QVERIFY2(lines[0].contains(croatian), qPrintable(message));
    QVERIFY2(lines[0].contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(lines[1].contains(technical), qPrintable(message));
}

void TestOpening::guardKeepsTheMarkerInFront()
{
    TestSession ts;
    ts->procedura = QStringLiteral("TECAJ.brisi.");
    ts->sosa = QStringLiteral("000007");
    // runGuarded() turns the StoreError into a message and returns false. The session's own store
    // is writable; only this separate read-only connection makes the delete fail.
    QVERIFY(!runGuarded(ts.session(), [&] {
        Database readOnly;
        readOnly.open(ts.path(databaseFileName()), true);
        readOnly.exec(QStringLiteral("DELETE FROM tecaj"));
    }));
    const QString shown = ts.prompter().lastMessage();
    // The marker is procedura, a dot, sosa and another dot. Since procedura already ends with a
    // dot, "TECAJ.brisi." and "000007" give two dots in a row. The text of the failed statement
    // belongs after the first line.
    QVERIFY2(shown.startsWith(S("TECAJ.brisi..000007.Datoteku ")), qPrintable(shown));
    QVERIFY2(shown.section(QLatin1Char('\n'), 0, 0).contains(S("samo je za čitanje")), qPrintable(shown));
    QVERIFY2(shown.section(QLatin1Char('\n'), 1).contains(QStringLiteral("DELETE FROM tecaj")), qPrintable(shown));
}

void TestOpening::folderLockHasOneWriterAtATime()
{
    TestSession ts;
    FolderLock other;
    // A wait of zero means a single attempt, which succeeds because an open TestSession does not
    // yet hold the folder lock.
    QCOMPARE(other.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
    QVERIFY(QFileInfo::exists(ts.path(FolderLock::fileName())));

    FolderLock second;
    int waited = 0;
    // The callback tells the caller that waiting has begun. It runs once for the whole 300 ms and
    // not once per retry, hence waited == 1.
    QCOMPARE(second.acquire(ts.folder(), std::chrono::milliseconds(300), [&] { ++waited; }),
             FolderLock::Outcome::Busy);
    QCOMPARE(waited, 1);
    QVERIFY(!second.isHeld());

    // A shorter wait keeps the refusal quick. procedura is set here and compared afterwards
    // because a refused request for write access must not change the caller's marker.
    ts->lockWait = std::chrono::milliseconds(200);
    ts->procedura = QStringLiteral("AZP.1.");
    QString refused;
    try {
        ts->requireWriteAccess();
    } catch (const StoreError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(S("Radna mapa je zauzeta: ") + QDir::toNativeSeparators(ts.folder())),
             qPrintable(refused));
    QCOMPARE(ts->procedura, QStringLiteral("AZP.1."));

    // Once the other holder lets go, the same session can ask again and succeed. It then keeps the
    // lock, so the roles are reversed and other is refused.
    other.release();
    ts->requireWriteAccess();
    QVERIFY(ts->folderLock().isHeld());
    QCOMPARE(other.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Busy);
}

void TestOpening::desktopStartupHoldsTheFolderLock()
{
    StartupFolder first;
    QVERIFY(first.start().proceed());
    FolderLock probe;
    // start() has already returned here, so the lock outlasts the startup run and protects the
    // folder while the program works.
    QCOMPARE(probe.acquire(first.work, std::chrono::milliseconds(0)), FolderLock::Outcome::Busy);

    // A second writer on the same folder waits, then is refused before it reads any settings.
    StartupFolder second;
    second.ts->lockWait = std::chrono::milliseconds(200);
    shell::StartupOptions o = second.options();
    o.folder = first.work;
    // The second fixture keeps its own instance name and only borrows the folder, so the refusal
    // comes from the folder lock and not from the check for a running copy.
    QCOMPARE(second.start(o).end, shell::StartupEnd::FolderBusy);
    QVERIFY2(second.ts.prompter().lastMessage().startsWith(S("Radna mapa je zauzeta: ")),
             qPrintable(second.ts.prompter().lastMessage()));
    // korputbaze is filled in during a normal startup. Finding it empty shows that the run stopped
    // before that step.
    QVERIFY(second.text("korputbaze").isEmpty());

    // A reader needs no lock.
    StartupFolder reader;
    shell::StartupOptions r = reader.options();
    r.folder = first.work;
    r.writer = false;
    QVERIFY(reader.start(r).proceed());
}

void TestOpening::singleCopyLockLivesInTheUsersRuntimeFolder()
{
    // A random name keeps the test from meeting a lock of a running program or of another test
    // run.
    const QString name = QStringLiteral("osa-test-%1.EVENT").arg(QUuid::createUuid().toString(QUuid::Id128));
    SingleInstance copy(name);
    QVERIFY(copy.acquire());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(QFileInfo::exists(QDir(runtime).filePath(name + QStringLiteral(".lock"))));
    // On a system where the runtime folder is the temporary folder itself, the lock file is
    // rightly found there, so the check is waived in that case.
    QVERIFY(!QFileInfo::exists(QDir::temp().filePath(name + QStringLiteral(".lock"))) || runtime == QDir::tempPath());
    SingleInstance second(name);
    QVERIFY(!second.acquire());
}

void TestOpening::databasesAreMarkedAndForeignOnesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: opened and marked
    QTest::newRow("new file") << "new" << "";
    QTest::newRow("ours without the mark") << "unmarked" << "";
    QTest::newRow("another program's tables") << "foreign" << S("nije baza ovog programa.");
    QTest::newRow("another program's mark, high version") << "otherid" << S("nije baza ovog programa.");
    QTest::newRow("ours, newer") << "newer" << S("novijom inačicom programa");
}

void TestOpening::databasesAreMarkedAndForeignOnesRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(databaseFileName());
    if (kind != QLatin1String("new")) {
        Database db;
        db.open(path);
        if (kind == QLatin1String("foreign")) {
            db.exec(QStringLiteral("CREATE TABLE racuni (broj TEXT, iznos REAL)"));
        } else if (kind == QLatin1String("otherid")) {
            // The table name is one of ours, yet the application_id belongs to another program.
            // The mark has to decide, and version 99 must not turn the refusal into talk of a
            // newer version.
            db.exec(QStringLiteral("CREATE TABLE osa (x)"));
            db.exec(QStringLiteral("PRAGMA application_id = 12345"));
            db.exec(QStringLiteral("PRAGMA user_version = 99"));
        } else {
            createTable(db, Table::osa);
            // Neither of these two files gets an application_id. They differ only in user_version:
            // the newer one is a step above SchemaVersion and is refused, while the other is
            // opened and then marked.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kind == QLatin1String("newer") ? SchemaVersion + 1
                                                                                                  : SchemaVersion));
        }
    }
    const QByteArray before = fileBytes(path);

    Store store;
    QString message;
    try {
        store.open(dir.path());
    } catch (const StoreError &e) {
        message = e.message();
    }

    if (refusal.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(store.db().scalarInt(QStringLiteral("PRAGMA application_id")), qint64(ApplicationId));
        // In the row without the mark only osa was created beforehand, so finding promet shows
        // that the opening adds the missing tables.
        QVERIFY(store.db().tableExists(QStringLiteral("promet")));
        return;
    }
    QVERIFY2(message.contains(refusal), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(path)));
    // Only the newer file may be described as made by a newer version. This holds for the file
    // marked by another program as well, although its version number is higher than ours.
    if (kind != QLatin1String("newer"))
        QVERIFY2(!message.contains(S("novij")), qPrintable(message));
    // A refusal leaves the store closed, and the equal bytes show that neither a mark nor a table
    // was written before the check failed.
    QVERIFY(!store.isOpen());
    QCOMPARE(fileBytes(path), before);
}

void TestOpening::readOnlyFolderOpensWithoutRepairs()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("1"), S("Zbornica"));
    // The empty sifratec would make a writable opening delete this row. Here it serves as a probe:
    // it must still be undeleted at the end.
    const qint64 orphan = addTkokamo(ts, QStringLiteral("000001"), QString());
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 2, 3));
    ts.addLine(pr, QStringLiteral("000001"), QDate(2026, 2, 3), TestSession::d("1"), TestSession::d("10"));
    // The store is closed before the bytes are read, so the snapshot is complete and obaze() has
    // to open the database afresh under the read-only folder.
    ts.store().close();
    const QByteArray before = fileBytes(ts.path(databaseFileName()));

    osa::test::ReadOnlyFolder readOnly(ts.folder());
    QVERIFY(readOnly.isSet());
    const ObazeReport report = obaze(ts.session());

    QVERIFY(ts.store().isReadOnly());
    QVERIFY(report.readOnly);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY2(report.warnings[0].contains(S("samo za čitanje")), qPrintable(report.warnings[0]));
    // Reading goes on as usual: the period end still comes from the one line and the records are
    // still counted. Only the repairs are left out.
    QCOMPARE(report.datdo, QDate(2026, 2, 3));
    QCOMPARE(report.count(Table::tecaj), 1);
    QVERIFY(!isDeleted(ts.db(), QStringLiteral("tkokamo"), orphan));

    QString refused;
    try {
        ts->requireWriteAccess();
    } catch (const StoreError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.contains(S("samo je za čitanje")), qPrintable(refused));
    QCOMPARE(fileBytes(ts.path(databaseFileName())), before);
}

void TestOpening::bookkeepingChartReaderDoesNotBlockOpening_data()
{
    QTest::addColumn<bool>("blankAccount");
    QTest::newRow("nothing to repair in the chart") << false;
    QTest::newRow("an account without number in the chart") << true;
}

void TestOpening::bookkeepingChartReaderDoesNotBlockOpening()
{
    QFETCH(bool, blankAccount);
    TestSession ts;
    QTemporaryDir trv;
    QList<QPair<QString, QString>> accounts{{QStringLiteral("02211"), S("Uredska oprema")}};
    if (blankAccount)
        accounts.append({QString(), S("bez broja")});
    // The chart lies in a folder of its own, and korputtrv points the session to it. The account
    // without a number is the only thing in it that the opening would want to repair.
    const QString chart = osa::test::makeChartDatabase(trv.path(), accounts);
    const qint64 orphan = addTkokamo(ts, QStringLiteral("000001"), QString());
    ts->settings().setText(QStringLiteral("korputtrv"), trv.path());
    ts->lockWait = std::chrono::milliseconds(300);

    // The bookkeeping program reads its chart in a transaction of its own for the whole test.
    Database reader;
    reader.open(chart);
    reader.exec(QStringLiteral("BEGIN"));
    // In SQLite a plain BEGIN takes no lock. This SELECT is what takes the shared lock, which the
    // reader then keeps until its COMMIT, so the line is needed and is more than a check.
    QVERIFY(reader.scalarInt(QStringLiteral("SELECT count(*) FROM kpl")) > 0);

    const ObazeReport report = obaze(ts.session());

    QVERIFY(ts.store().usesBookkeepingChart());
    // The prefix main names the connection's own database as distinct from the chart.
    QVERIFY(isDeleted(ts.db(), QStringLiteral("main.tkokamo"), orphan)); // our own repairs are done
    // Only a repair has to write to the chart. With nothing to repair the reader is never in the
    // way, so chartLocked and the warning appear in the blankAccount row alone.
    QCOMPARE(report.chartLocked, blankAccount);
    QCOMPARE(report.warnings.size(), blankAccount ? 1 : 0);
    if (blankAccount)
        QVERIFY2(report.warnings[0].contains(QDir::toNativeSeparators(report.chartPath)), qPrintable(report.warnings[0]));
    // The count covers accounts that were repaired, so it stays 0 even when a blank one was found
    // but could not be changed. procedura ends the same in both rows, so a locked chart does not
    // cut the opening short.
    QCOMPARE(report.accountsWithoutNumber, 0);
    QCOMPARE(ts->procedura, QStringLiteral("OBAZE.9."));

    // Later actions write our tables while the chart is still being read.
    {
        Transaction tx(ts.db());
        ts.addLocation(QStringLiteral("2"), S("Knjižnica"));
        tx.commit();
    }
    // Ends the reader's shared lock. Without this the second opening would meet the same obstacle
    // as the first.
    reader.exec(QStringLiteral("COMMIT"));

    // Once the chart is free, the next opening repairs it.
    const ObazeReport again = obaze(ts.session());
    QVERIFY(!again.chartLocked);
    QCOMPARE(again.accountsWithoutNumber, blankAccount ? 1 : 0);
}

void TestOpening::damagedDatabaseKeepsStartupGoingAndFileUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a database") << QByteArray("ovo nije baza podataka\n").repeated(200);
    // Building a QByteArray from a literal leaves out the closing zero, but SQLite's header string
    // is 16 bytes with that zero included. It is appended separately so that the file passes for a
    // database at first sight.
    QByteArray header("SQLite format 3");
    header.append('\0');
    QTest::newRow("a database header over garbage") << (header + QByteArray(8192, '\x5a'));
}

void TestOpening::damagedDatabaseKeepsStartupGoingAndFileUntouched()
{
    QFETCH(QByteArray, bytes);
    StartupFolder f;
    const QString path = QDir(f.work).filePath(databaseFileName());
    writeFile(path, bytes);

    // The Startup object is made here rather than through f.start(), because the test asks it
    // about the tables after the run. Damage is reported, but the run still says to proceed.
    shell::Startup startup(f.ts.session(), f.options());
    QVERIFY(startup.run().proceed());

    QVERIFY(!startup.tablesOpened());
    QVERIFY(startup.tablesDamaged());
    const QString shown = f.ts.prompter().lastMessage();
    QVERIFY2(shown.contains(S("Baza podataka %1 je oštećena").arg(QDir::toNativeSeparators(path))), qPrintable(shown));
    QCOMPARE(fileBytes(path), bytes);
    // A journal beside the file would mean that a write had been started on the damaged database.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

// The marker a writer leaves while it holds the folder: a clean release clears it, a writer that is
// killed (or that found the database damaged) leaves it for the next one to find.
void TestOpening::writerMarkerTellsAnUncleanEnd()
{
    TestSession ts;
    const QString lockFile = ts.path(FolderLock::fileName());
    {
        FolderLock first;
        QCOMPARE(first.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
        QVERIFY(!first.leftOpen());
        // The marker is in the file from the moment the lock is taken. Leaving the block destroys
        // first, which releases the lock and empties the file without removing it.
        QCOMPARE(fileBytes(lockFile), FolderLock::marker());
    }
    QCOMPARE(fileBytes(lockFile), QByteArray());

    osa::test::leaveWriterMarker(ts.folder());
    FolderLock second;
    QCOMPARE(second.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
    QVERIFY(second.leftOpen());
    // Without keepMarker() the release below would clear the marker, as the third lock shows.
    second.keepMarker();
    second.release();
    QCOMPARE(fileBytes(lockFile), FolderLock::marker());

    FolderLock third;
    QCOMPARE(third.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
    QVERIFY(third.leftOpen());
    third.release();
    // Acquiring again with the same object must look at the file afresh: leftOpen() was true a
    // moment ago and has to turn false.
    QCOMPARE(third.acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
    QVERIFY(!third.leftOpen());
}

namespace {

// A register of 3000 assets whose index by name, which the opening does not read, is overwritten.
QByteArray damagedRegister(const QString &folder)
{
    const QString path = QDir(folder).filePath(databaseFileName());
    {
        // The store lives in its own block so that it is closed before the page is overwritten.
        // One transaction around the 3000 appends spares a commit for each of them.
        Store store;
        store.open(folder);
        Transaction tx(store.db());
        for (int i = 0; i < 3000; ++i)
            store.append(Table::osa, {{QStringLiteral("sosa"), QString::number(i)},
                                      {QStringLiteral("imeosa"), S("Računalo broj %1 u učionici").arg(i)}});
        tx.commit();
    }
    // An empty result tells the caller that the damage could not be done. Both callers check for
    // it before they go on.
    if (!osa::test::overwriteIndexPage(path, QStringLiteral("osa_imeosa")))
        return {};
    return fileBytes(path);
}

// Runs a write and returns the message of the StoreError it meets. An empty result means that the
// write went through, which then fails the callers' startsWith checks. Exceptions of other types
// are not caught.
QString refusal(const std::function<void()> &write)
{
    try {
        write();
    } catch (const StoreError &e) {
        return e.message();
    }
    return {};
}

} // namespace

void TestOpening::databaseFailingItsIntegrityCheckIsOpenedReadOnly_data()
{
    QTest::addColumn<bool>("leftOpen");
    // The whole check reads every page, seconds on a library's register: a writer after one that
    // closed cleanly opens with the cheap checks alone (the desktop program checks in the background).
    QTest::newRow("the writer before closed cleanly: cheap opening") << false;
    QTest::newRow("the writer before was killed: checked whole") << true;
}

// A damaged database is opened read-only and says why; every write is refused with that message
// and the file stays as it was.
void TestOpening::databaseFailingItsIntegrityCheckIsOpenedReadOnly()
{
    QFETCH(bool, leftOpen);
    StartupFolder f;
    const QString path = QDir(f.work).filePath(databaseFileName());
    const QByteArray damaged = damagedRegister(f.work);
    QVERIFY(!damaged.isEmpty());
    if (leftOpen)
        osa::test::leaveWriterMarker(f.work);

    shell::Startup startup(f.ts.session(), f.options());
    QVERIFY(startup.run().proceed());
    QVERIFY(startup.tablesOpened());
    // The file is damaged in both rows, but only the marker leads to the whole check. After a
    // clean close the store therefore opens writable and without a message, and the row ends
    // there.
    QCOMPARE(f.ts.store().isReadOnly(), leftOpen);
    QCOMPARE(startup.tablesReport().readOnly, leftOpen);
    if (!leftOpen) {
        QVERIFY(f.ts.prompter().messages.isEmpty());
        return;
    }
    const QString told = S("Baza podataka %1 nije ispravna").arg(QDir::toNativeSeparators(path));
    QVERIFY2(f.ts.prompter().lastMessage().startsWith(told), qPrintable(f.ts.prompter().lastMessage()));

    const QString refused = refusal([&] { f.ts->requireWriteAccess(); });
    QVERIFY2(refused.startsWith(told), qPrintable(refused));
    // A write that does not ask first meets the same words.
    const QString appended =
        refusal([&] { f.ts.store().append(Table::gra, {{QStringLiteral("sgra"), QStringLiteral("1")}}); });
    QVERIFY2(appended.startsWith(told), qPrintable(appended));
    // The store must let go of the file before its bytes are compared with the damaged original.
    f.ts.store().close();
    QCOMPARE(fileBytes(path), damaged);
    // The marker stays for the next writer, which is to check again.
    f.ts->folderLock().release();
    QCOMPARE(fileBytes(QDir(f.work).filePath(FolderLock::fileName())), FolderLock::marker());
}

// A session opened to read takes the folder's lock at its first write; meeting the marker of a
// killed writer there, it checks the database whole before it writes.
void TestOpening::readerMeetingTheMarkerChecksBeforeItsFirstWrite()
{
    StartupFolder f;
    const QString path = QDir(f.work).filePath(databaseFileName());
    const QByteArray damaged = damagedRegister(f.work);
    QVERIFY(!damaged.isEmpty());
    osa::test::leaveWriterMarker(f.work);

    shell::StartupOptions reader = f.options();
    reader.writer = false;
    shell::Startup startup(f.ts.session(), reader);
    QVERIFY(startup.run().proceed());
    // A reader does not take the lock at startup, so it has not met the marker yet and the store
    // is still writable.
    QVERIFY(!f.ts.store().isReadOnly());
    const QString told = S("Baza podataka %1 nije ispravna").arg(QDir::toNativeSeparators(path));
    const QString refused = refusal([&] { f.ts->requireWriteAccess(); });
    QVERIFY2(refused.startsWith(told), qPrintable(refused));
    // The refused request has also switched the open store to read-only, so later writes cannot
    // slip through.
    QVERIFY(f.ts.store().isReadOnly());
    f.ts.store().close();
    QCOMPARE(fileBytes(path), damaged);
}

// This main creates no application object, so code that needs one or its event loop cannot be used
// in these tests.
QTEST_APPLESS_MAIN(TestOpening)
#include "tst_opening.moc"
