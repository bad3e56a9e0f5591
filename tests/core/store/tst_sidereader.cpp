#include "store/database.h"
#include "store/sidereader.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace osa::store;

class TestSideReader : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyWhatTheWriterSees_data();
    void readsOnlyWhatTheWriterSees();
    void memoryDatabaseHasNone();
    void failedMainWaitsForTheSide();
    void failedSideIsThrownAfterMain();
};

namespace {

enum class Before { Nothing, EmptyWrite, RowChanged, OuterTransaction };

} // namespace

Q_DECLARE_METATYPE(Before)

// Inside the writer's own transaction, a side connection is given only while the writer has changed
// no row: then it reads the committed rows, which are the writer's too. A row changed after the mark,
// or a transaction already open when it was taken (whose changes the mark cannot see), gives none.
void TestSideReader::readsOnlyWhatTheWriterSees_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("given");
    QTest::newRow("nothing written") << Before::Nothing << true;
    QTest::newRow("a write that changes no row") << Before::EmptyWrite << true;
    QTest::newRow("a row changed") << Before::RowChanged << false;
    QTest::newRow("mark taken inside a transaction") << Before::OuterTransaction << false;
}

void TestSideReader::readsOnlyWhatTheWriterSees()
{
    QFETCH(Before, before);
    QFETCH(bool, given);
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("t.db")));
    db.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO t VALUES (1), (2)"));

    std::optional<Transaction> outer;
    if (before == Before::OuterTransaction) {
        outer.emplace(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
    }
    const ChangeMark mark(db);
    Transaction tx(db);
    if (before == Before::EmptyWrite)
        db.exec(QStringLiteral("UPDATE t SET x = x WHERE x > 10"));
    if (before == Before::RowChanged)
        db.exec(QStringLiteral("UPDATE t SET x = 5 WHERE x = 1"));
    QCOMPARE(mark.clean(), given);

    std::unique_ptr<Database> side = sideReader(db, mark);
    QCOMPARE(side != nullptr, given);
    if (side) {
        QVERIFY(side->isReadOnly());
        QCOMPARE(side->scalarInt(QStringLiteral("SELECT sum(x) FROM t")), db.scalarInt(QStringLiteral("SELECT sum(x) FROM t")));
        side.reset();
    }
    // The writer still commits: the side connection holds no lock once closed.
    db.exec(QStringLiteral("INSERT INTO t VALUES (7)"));
    QVERIFY(!mark.clean());
    tx.commit();
}

void TestSideReader::memoryDatabaseHasNone()
{
    Database db;
    db.open(QStringLiteral(":memory:"));
    const ChangeMark mark(db);
    QVERIFY(mark.clean());
    QVERIFY(!sideReader(db, mark));
}

// A failing main pass (a stop, a failure) gives the side up and waits for it: nothing runs on
// after the exception has left.
void TestSideReader::failedMainWaitsForTheSide()
{
    std::atomic<bool> sideEnded = false;
    bool sawAbandon = false;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, alongside(
                                                     [&](const std::atomic<bool> &abandon) {
                                                         while (!abandon.load())
                                                             std::this_thread::yield();
                                                         sawAbandon = true;
                                                         sideEnded = true;
                                                     },
                                                     [] { throw std::runtime_error("stop"); }));
    QVERIFY(sawAbandon);
    QVERIFY(sideEnded.load());
}

// A failure of the side reaches the caller, once the main pass has run to its end.
void TestSideReader::failedSideIsThrownAfterMain()
{
    bool mainDone = false;
    QVERIFY_THROWS_EXCEPTION(StoreError, alongside([](const std::atomic<bool> &) { throw StoreError(QStringLiteral("x")); },
                                                   [&] { mainDone = true; }));
    QVERIFY(mainDone);

    int sum = 0;
    alongside([&](const std::atomic<bool> &abandon) { sum = abandon.load() ? -1 : 42; }, [] {});
    QCOMPARE(sum, 42);
}

QTEST_GUILESS_MAIN(TestSideReader)
#include "tst_sidereader.moc"
