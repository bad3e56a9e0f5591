#include "common/jobcontrol.h"
#include "pages/pagewriter.h"
#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace osa;
using osa::test::TestSession;

namespace {

qint64 locations(TestSession &t)
{
    return t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tecaj WHERE deleted = 0"));
}

// Whether the current job's next checkpoint stops it.
bool stopsAtCheckpoint()
{
    try {
        JobControl::checkpoint();
    } catch (const JobStopped &) {
        return true;
    }
    return false;
}

} // namespace

// The work of these tests runs on the test's own thread, its job made current there.
class TestJobControl : public QObject
{
    Q_OBJECT
private slots:
    // A stop asked inside the work's transaction is seen at its next statement; the unwinding
    // rolls the transaction back.
    void aStopInsideTheTransactionRollsItBack()
    {
        TestSession t;
        t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        JobControl job;
        bool stopped = false;
        try {
            const JobControl::Scope scope(job);
            store::Transaction tx(t.db());
            t.addLocation(QStringLiteral("000002"), QStringLiteral("Učionica"));
            job.requestStop();
            t.addLocation(QStringLiteral("000003"), QStringLiteral("Knjižnica"));
            tx.commit();
        } catch (const JobStopped &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(locations(t), 1);
        QVERIFY(job.stoppable());
    }

    // What the work has committed stays, so a stop asked later is not honoured and the work runs
    // to its end; a file the work builds and removes itself on unwinding does not count.
    void whatIsCommittedEndsTheChanceToStop_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("stoppable");
        QTest::newRow("transaction committed") << 0 << false;
        QTest::newRow("nested savepoint released") << 1 << true;
        QTest::newRow("write outside a transaction") << 2 << false;
        QTest::newRow("page put in place") << 3 << false;
        QTest::newRow("write into a file of its own cleanup") << 4 << true;
        QTest::newRow("reading") << 5 << true;
    }
    void whatIsCommittedEndsTheChanceToStop()
    {
        QFETCH(int, step);
        QFETCH(bool, stoppable);
        TestSession t;
        JobControl job;
        const JobControl::Scope scope(job);
        switch (step) {
        case 0: {
            store::Transaction tx(t.db());
            t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
            tx.commit();
            break;
        }
        case 1: {
            store::Transaction outer(t.db());
            {
                store::Transaction inner(t.db());
                t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
                inner.commit();
            }
            QVERIFY(job.stoppable());
            job.requestStop();
            QVERIFY(stopsAtCheckpoint());
            return; // the outer transaction rolls back
        }
        case 2:
            t.db().exec(QStringLiteral("UPDATE tecaj SET imetec = 'x'"));
            t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
            break;
        case 3: {
            PageWriter page(t.session(), QStringLiteral("proba.html"));
            page.head(QStringLiteral("proba"));
            QVERIFY(page.commit().ok());
            break;
        }
        case 4: {
            const JobControl::OwnCleanup own;
            t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
            break;
        }
        default:
            locations(t);
            break;
        }
        QCOMPARE(job.stoppable(), stoppable);
        job.requestStop();
        QCOMPARE(stopsAtCheckpoint(), stoppable);
    }

    // A page stopped while it is written leaves the page of the last run as it was, and no
    // temporary file beside it.
    void aStoppedPageLeavesTheOldPage()
    {
        TestSession t;
        const QString path = t.path(QStringLiteral("proba.html"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("stara stranica");
        }
        QFile stylesheet(t.path(QStringLiteral("stil.css"))); // as every earlier page left it
        QVERIFY(stylesheet.open(QIODevice::WriteOnly));
        stylesheet.close();
        const QStringList filesBefore = QDir(t.folder()).entryList(QDir::Files);
        JobControl job;
        int rows = 0;
        bool stopped = false;
        try {
            const JobControl::Scope scope(job);
            PageWriter page(t.session(), QStringLiteral("proba.html"));
            page.head(QStringLiteral("proba"));
            page.openTable();
            for (; rows < 100000; ++rows) {
                if (rows == 10)
                    job.requestStop();
                page.row({Cell(QStringLiteral("redak %1 s nešto teksta da blok naraste").arg(rows))});
            }
            page.commit();
        } catch (const JobStopped &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QVERIFY(rows > 10 && rows < 100000); // seen when a block of the page went to the disk
        QCOMPARE(test::fileBytes(path), QByteArray("stara stranica"));
        QCOMPARE(QDir(t.folder()).entryList(QDir::Files).join(u' '), filesBefore.join(u' '));
    }

    // Outside a job nothing stops and nothing is reported; a stop is not thrown while an exception
    // unwinds (a destructor stepping a statement).
    void checkpointsOutsideAJobAndWhileUnwinding()
    {
        QVERIFY(!JobControl::current());
        JobControl::progress(QStringLiteral("x"));
        QVERIFY(!stopsAtCheckpoint());

        JobControl job;
        const JobControl::Scope scope(job);
        job.requestStop();
        struct StepsWhenDestroyed
        {
            bool &threw;
            ~StepsWhenDestroyed()
            {
                try {
                    JobControl::checkpoint();
                } catch (const JobStopped &) {
                    threw = true;
                }
            }
        };
        bool threwWhileUnwinding = false;
        try {
            const StepsWhenDestroyed guard{threwWhileUnwinding};
            throw std::runtime_error("kvar");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!threwWhileUnwinding);
        bool stopped = false;
        try {
            JobControl::progress(QStringLiteral("red 3"), 3, 10);
        } catch (const JobStopped &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(job.state().label, QStringLiteral("red 3")); // reported, then stopped
    }
};

QTEST_MAIN(TestJobControl)
#include "tst_jobcontrol.moc"
