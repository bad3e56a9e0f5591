#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace osa::store;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void damagedFileIsRefusedAndNotLeftOpen();
    void failedBeginLeavesTheNextTransactionWhole();
};

// A working folder whose database file is not a database at all (a half-copied file, another
// program's file under our name): the open fails, nothing is written, and the store does not
// pretend to be open.
void TestDatabase::damagedFileIsRefusedAndNotLeftOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(databaseFileName());
    const QByteArray garbage(4096, 'x');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }

    Database db;
    QVERIFY_THROWS_EXCEPTION(StoreError, db.open(path));
    QVERIFY(!db.isOpen());

    Store store;
    QVERIFY_THROWS_EXCEPTION(StoreError, store.open(dir.path()));
    QVERIFY(!store.isOpen());
    QCOMPARE(fileBytes(path), garbage);
}

// When another program holds the write lock, beginning a transaction fails. The transaction
// after it must again be a real, immediate one: it takes the write lock at once, so a second
// writer is kept out until it ends.
void TestDatabase::failedBeginLeavesTheNextTransactionWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(databaseFileName());
    Database ours;
    ours.open(path);
    ours.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));

    Database other;
    other.open(path);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QVERIFY_THROWS_EXCEPTION(StoreError, Transaction{ours});
    other.exec(QStringLiteral("ROLLBACK"));

    {
        Transaction tx(ours);
        QVERIFY_THROWS_EXCEPTION(StoreError, other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ours.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        tx.commit();
    }
    QCOMPARE(other.scalarInt(QStringLiteral("SELECT count(*) FROM t")), 1);
}

QTEST_APPLESS_MAIN(TestDatabase)
#include "tst_database.moc"
