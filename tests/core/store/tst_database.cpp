#include "fixtures/files.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"
#include "common/decimal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace osa::store;
using osa::test::fileBytes;

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void damagedFileIsRefusedAndNotLeftOpen();
    void failedBeginLeavesTheNextTransactionWhole();
    void integerFieldValues_data();
    void integerFieldValues();
    void integerFieldRefusesWhatIsNoWholeNumber_data();
    void integerFieldRefusesWhatIsNoWholeNumber();
    void storedDatesRead_data();
    void storedDatesRead();
    void sqlFiguresOutsideTheRangeFail_data();
    void sqlFiguresOutsideTheRangeFail();
    void leadingNumberOfCodes_data();
    void leadingNumberOfCodes();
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

// Document numbers, ordinals and years reach the store from screens as whole Decimals, texts or
// integers; each must keep its value.
void TestDatabase::integerFieldValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("stored");

    QTest::newRow("integer") << QVariant(qint64(42)) << qint64(42);
    QTest::newRow("whole decimal") << QVariant::fromValue(osa::Decimal::fromInt(2026)) << qint64(2026);
    QTest::newRow("negative whole decimal") << QVariant::fromValue(osa::Decimal::fromInt(-3)) << qint64(-3);
    QTest::newRow("text") << QVariant(QStringLiteral(" 17 ")) << qint64(17);
    QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("no value") << QVariant() << qint64(0);
}

void TestDatabase::integerFieldValues()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, stored);
    const FieldDef &field = *tableDef(Table::tem).field(QStringLiteral("brojtem"));
    QCOMPARE(normaliseForField(field, value).toLongLong(), stored);
}

// A value that is no whole number must not reach an integer field as 0 (or cut).
void TestDatabase::integerFieldRefusesWhatIsNoWholeNumber_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("fraction") << QVariant::fromValue(osa::Decimal::fromRaw(1250000));
    QTest::newRow("text") << QVariant(QStringLiteral("dvadeset"));
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12,5"));
}

void TestDatabase::integerFieldRefusesWhatIsNoWholeNumber()
{
    QFETCH(QVariant, value);
    const FieldDef &field = *tableDef(Table::tem).field(QStringLiteral("brojtem"));
    QVERIFY_THROWS_EXCEPTION(StoreError, normaliseForField(field, value));
}

void TestDatabase::storedDatesRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("read");

    QTest::newRow("a date") << QStringLiteral("2026-12-31") << QDate(2026, 12, 31);
    QTest::newRow("leap day") << QStringLiteral("2024-02-29") << QDate(2024, 2, 29);
    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("no such day") << QStringLiteral("2025-02-29") << QDate();
    QTest::newRow("month 13") << QStringLiteral("2025-13-01") << QDate();
    QTest::newRow("not a date") << QStringLiteral("2025-1a-01") << QDate();
    QTest::newRow("other form") << QStringLiteral("31.12.2026") << QDate();
    QTest::newRow("short") << QStringLiteral("2024-3-1") << QDate();
}

void TestDatabase::storedDatesRead()
{
    QFETCH(QString, stored);
    QFETCH(QDate, read);
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("d.db")));
    Statement st = db.prepare(QStringLiteral("SELECT ?1"));
    st.bind(1, stored);
    QVERIFY(st.step());
    QCOMPARE(st.date(0), read);
    QCOMPARE(st.date(0).isValid(), read.isValid());
}

QTEST_APPLESS_MAIN(TestDatabase)
// The SQL functions and sums over raw Decimals fail with the amount message rather than wrap
// round or fall back to a floating-point figure.
void TestDatabase::sqlFiguresOutsideTheRangeFail_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("fails");
    QTest::newRow("mul5 of 100.000 × 1.000.000.000") << "SELECT mul5(10000000000, 100000000000000) FROM t LIMIT 1"
                                                     << true;
    QTest::newRow("mul5 within range") << "SELECT mul5(1000000000, 100000000000000) FROM t LIMIT 1" << false;
    QTest::newRow("rnd5 at the top") << "SELECT rnd5(9223372036854775807) FROM t LIMIT 1" << false;
    QTest::newRow("sum of two large lines") << "SELECT sum(x) FROM t" << true;
    QTest::newRow("sum of products") << "SELECT sum(mul5(x, 100000)) FROM t" << true;
}

void TestDatabase::sqlFiguresOutsideTheRangeFail()
{
    QFETCH(QString, sql);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(databaseFileName()));
    db.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO t VALUES (5000000000000000000), (5000000000000000000)"));
    if (!fails) {
        db.scalarInt(sql);
        return;
    }
    try {
        db.scalarInt(sql);
        QFAIL("no failure");
    } catch (const StoreError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Iznos je prevelik")), qPrintable(e.message()));
    }
}

// leadnum(), the key of the numeric code orders: the number a code begins with, after blanks of
// any kind, whether the code is read as bytes or as text.
void TestDatabase::leadingNumberOfCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("number");
    QTest::newRow("digits") << QStringLiteral("0012") << qint64(12);
    QTest::newRow("digits then letters") << QStringLiteral("12ab") << qint64(12);
    QTest::newRow("letters") << QStringLiteral("abc") << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("blanks only") << QStringLiteral(" \t ") << qint64(0);
    QTest::newRow("minus") << QStringLiteral("-3") << qint64(-3);
    QTest::newRow("plus") << QStringLiteral("+7x") << qint64(7);
    QTest::newRow("sign alone") << QStringLiteral("-") << qint64(0);
    QTest::newRow("blanks and tab before") << QStringLiteral(" \t42") << qint64(42);
    QTest::newRow("no-break space before") << QStringLiteral("\u00a0" "42") << qint64(42);
    QTest::newRow("ideographic space before") << QStringLiteral("\u3000" "5") << qint64(5);
    QTest::newRow("letter with a mark before") << QStringLiteral("č12") << qint64(0);
    QTest::newRow("number after a letter") << QStringLiteral("a12") << qint64(0);
    QTest::newRow("eighteen digits at most") << QStringLiteral("12345678901234567890") << qint64(123456789012345678);
    QTest::newRow("a blank inside ends it") << QStringLiteral("1 2") << qint64(1);
}

void TestDatabase::leadingNumberOfCodes()
{
    QFETCH(QString, code);
    QFETCH(qint64, number);
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(databaseFileName()));
    Statement st = db.prepare(QStringLiteral("SELECT leadnum(?1), leadnum(NULL)"));
    st.bind(1, code);
    QVERIFY(st.step());
    QCOMPARE(st.integer(0), number);
    QCOMPARE(st.integer(1), qint64(0));
}

#include "tst_database.moc"
