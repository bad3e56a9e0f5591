#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "store/backgroundcheck.h"
#include "store/store.h"

#include <QDir>
#include <QtTest>
#include <atomic>
#include <mutex>

using namespace osa;
using namespace osa::store;
using osa::test::TestSession;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// `rows` assets in one transaction: big enough that one check lasts longer than a write's wait.
void fill(Store &store, int rows)
{
    Transaction tx(store.db());
    for (int i = 0; i < rows; ++i)
        store.append(Table::osa, {{QStringLiteral("sosa"), QString::number(i)},
                                  {QStringLiteral("imeosa"), S("Knjiga broj %1, izdanje s dugim naslovom").arg(i)},
                                  {QStringLiteral("napomena"), QString(300, QLatin1Char('n'))}});
    tx.commit();
}

// What a check hands over from its worker.
struct Outcome
{
    std::mutex mutex;
    int calls = 0;
    QString found;

    std::function<void(const QString &)> receiver()
    {
        return [this](const QString &f) {
            std::lock_guard lock(mutex);
            ++calls;
            found = f;
        };
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

} // namespace

class TestBackgroundCheck : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatTheCheckFinds_data();
    void findsWhatTheCheckFinds();
    void writersOfTheProgramNeverWaitForIt();
    void stoppedCheckSaysNothing();
    void damageFoundRefusesEveryWrite();
};

void TestBackgroundCheck::findsWhatTheCheckFinds_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("whole database") << false;
    QTest::newRow("an index page overwritten") << true;
}

void TestBackgroundCheck::findsWhatTheCheckFinds()
{
    QFETCH(bool, damaged);
    TestSession ts;
    fill(ts.store(), 3000);
    const QString path = ts.path(databaseFileName());
    ts.store().close();
    if (damaged)
        QVERIFY(osa::test::overwriteIndexPage(path, QStringLiteral("osa_imeosa")));

    Outcome outcome;
    BackgroundCheck check;
    check.start(path, outcome.receiver());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 20000);
    check.stop();
    QCOMPARE(outcome.count(), 1);
    QCOMPARE(outcome.found.isEmpty(), !damaged);
}

// With the rollback journal a reader in the middle of a read keeps a writer from committing; the
// check gives way instead, so writes made while it runs succeed within a wait far shorter than
// the check, and the check still finishes once they stop.
void TestBackgroundCheck::writersOfTheProgramNeverWaitForIt()
{
    TestSession ts;
    fill(ts.store(), 80000);
    const QString path = ts.path(databaseFileName());
    {
        // One undisturbed check, to know that it takes longer than the writer is let wait.
        Database probe;
        probe.open(path, true);
        QElapsedTimer t;
        t.start();
        QCOMPARE(integrityProblem(probe), QString());
        if (t.elapsed() < 20)
            QSKIP(qPrintable(QStringLiteral("the check is too quick here to meet a writer: %1 ms").arg(t.elapsed())));
    }
    ts.db().setBusyTimeout(2);

    Outcome outcome;
    BackgroundCheck check;
    check.start(path, outcome.receiver());
    QTest::qWait(5);
    for (int i = 0; i < 10; ++i) {
        try {
            Transaction tx(ts.db());
            ts.store().append(Table::gra, {{QStringLiteral("sgra"), QString::number(i)}});
            tx.commit();
        } catch (const StoreError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QTest::qWait(5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 30000);
    QCOMPARE(outcome.found, QString());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra")), 10);
}

// Closing the store stops its check, before a restore may replace the file: nothing is said after.
void TestBackgroundCheck::stoppedCheckSaysNothing()
{
    TestSession ts;
    fill(ts.store(), 40000);
    const QString path = ts.path(databaseFileName());
    ts.store().close();
    QVERIFY(osa::test::overwriteIndexPage(path, QStringLiteral("osa_imeosa")));
    ts.store().open(ts.folder());

    Outcome outcome;
    ts.store().checkInBackground(outcome.receiver());
    ts.store().close();
    const int atClose = outcome.count();
    QTest::qWait(300);
    QCOMPARE(outcome.count(), atClose);
}

// A damage found while the program works: from then on every write of the session is refused with
// the Croatian message, also one that does not ask first, and the marker stays for the next writer.
void TestBackgroundCheck::damageFoundRefusesEveryWrite()
{
    TestSession ts;
    QCOMPARE(ts->folderLock().acquire(ts.folder(), std::chrono::milliseconds(0)), FolderLock::Outcome::Acquired);
    ts->databaseFoundDamaged(QStringLiteral("Page 7: btreeInitPage() returns error code 11"));
    const QString told = S("Baza podataka %1 nije ispravna").arg(QDir::toNativeSeparators(ts.path(databaseFileName())));
    QVERIFY(ts.store().isReadOnly());
    QVERIFY2(ts.store().damage().startsWith(told), qPrintable(ts.store().damage()));

    QString refused;
    try {
        ts->requireWriteAccess();
    } catch (const StoreError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(told), qPrintable(refused));
    refused.clear();
    try {
        ts.store().append(Table::gra, {{QStringLiteral("sgra"), QStringLiteral("1")}});
    } catch (const StoreError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(told), qPrintable(refused));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra")), 0);
    ts->folderLock().release();
    QCOMPARE(osa::test::fileBytes(ts.path(FolderLock::fileName())), FolderLock::marker());
}

QTEST_GUILESS_MAIN(TestBackgroundCheck)
#include "tst_backgroundcheck.moc"
