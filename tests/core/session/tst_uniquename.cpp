/*
 * Draws large numbers of names from UniqueNames and checks that they differ and rise in string
 * order. The clock stands still unless a test moves it, so time alone cannot keep names apart.
 * What links one UniqueNames object to the next, or two used in turn, is the state file they
 * share, which lies in a folder made afresh for each test.
 */
#include "common/clock.h"
#include "common/formats.h"
#include "session/uniquename.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;

namespace {
const QDateTime Start(QDate(2026, 12, 22), QTime(10, 0));

bool isBase36(const QString &s)
{
    // Capitals and digits only. Digits sort before capitals, so for names of equal length string
    // order is also base 36 order, which the greater-than checks rely on.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Z]+$"));
    return form.match(s).hasMatch();
}
} // namespace

class TstUniqueName : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void neverTwiceInATightLoop();
    void validDocumentStamp();
    void restart_data();
    void restart();
    void sevenCharacterStampsShareNoPrefix();
    void secondUserOfTheFolderIsSteppedOver();
    void unreadableStateFile();

private:
    QString stateFile() const { return QDir(m_dir->path()).filePath(QStringLiteral("unikat.dat")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function and each data row; replacing the pointer removes the previous
// folder, so no state file carries over.
void TstUniqueName::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstUniqueName::neverTwiceInATightLoop()
{
    FixedClock clock(Start);
    UniqueNames names(clock, stateFile());
    QSet<QString> seen;
    QString previous;
    for (int i = 0; i < 5000; ++i) {
        const QString n = names.name8();
        QCOMPARE(n.size(), 8);
        QVERIFY2(isBase36(n), qPrintable(n));
        QVERIFY2(n > previous, qPrintable(n + QStringLiteral(" after ") + previous));
        previous = n;
        seen.insert(n);
        // The ten-character form draws from the same source: its last eight never repeat a name8.
        const QString t = names.name10();
        QCOMPARE(t.size(), 10);
        QVERIFY(t.startsWith(QLatin1Char('_')));
        QVERIFY2(isBase36(t.mid(1)), qPrintable(t));
        seen.insert(t.right(8));
    }
    // Two names for each of the 5000 rounds, none of them equal.
    QCOMPARE(seen.size(), 10000);
}

void TstUniqueName::validDocumentStamp()
{
    FixedClock clock(Start);
    UniqueNames names(clock, stateFile());
    const QString n = names.name8();
    // The stamp survives matibroj unchanged, so the ten-character code holds all of it.
    QCOMPARE(matibroj(n), n);
    // Eight characters of stamp and two of document kind fill the ten exactly.
    QCOMPARE((matibroj(n) + QStringLiteral("pr")).size(), 10);
}

void TstUniqueName::restart_data()
{
    QTest::addColumn<int>("firstRun");
    QTest::addColumn<qint64>("clockMove");
    QTest::newRow("few names, clock back an hour") << 10 << qint64(-3600 * 1000);
    QTest::newRow("burst past the reservation, same clock") << 250000 << qint64(0);
    QTest::newRow("clock back a day") << 1000 << qint64(-24 * 3600 * 1000);
}

void TstUniqueName::restart()
{
    QFETCH(int, firstRun);
    QFETCH(qint64, clockMove);
    FixedClock clock(Start);
    QString lastOfFirstRun;
    {
        // The inner scope destroys the first object before the second opens the same file, as a
        // program ending and starting again would.
        UniqueNames names(clock, stateFile());
        for (int i = 0; i < firstRun; ++i)
            lastOfFirstRun = names.name8();
    }
    clock.advance(clockMove);
    UniqueNames again(clock, stateFile());
    for (int i = 0; i < 100; ++i) {
        const QString n = again.name8();
        // Being above the last name is enough to rule out a repeat, since names rise within a run.
        QVERIFY2(n > lastOfFirstRun, qPrintable(n + QStringLiteral(" not after ") + lastOfFirstRun));
    }
    QVERIFY(again.name10().right(8) > lastOfFirstRun);
}

void TstUniqueName::sevenCharacterStampsShareNoPrefix()
{
    FixedClock clock(Start);
    UniqueNames names(clock, stateFile());
    QSet<QString> prefixes;
    QStringList others;
    for (int i = 0; i < 500; ++i) {
        const QString s = names.name7();
        QCOMPARE(s.size(), 7);
        QVERIFY(isBase36(s));
        prefixes.insert(s);
        // Names of the other forms are drawn between the stamps and checked after the loop, so a
        // stamp must not begin a name given out before it or after it.
        others << names.name8() << names.name10().right(8) << names.name8();
    }
    QCOMPARE(prefixes.size(), 500);
    for (const QString &o : std::as_const(others))
        QVERIFY2(!prefixes.contains(o.left(7)), qPrintable(o));
}

void TstUniqueName::secondUserOfTheFolderIsSteppedOver()
{
    FixedClock clock(Start);
    UniqueNames first(clock, stateFile());
    UniqueNames second(clock, stateFile());
    QSet<QString> seen;
    // Both run past several reservations, turn about; neither may hand out what the other did.
    for (int round = 0; round < 6; ++round) {
        // Both objects stay alive throughout, so each has to notice what the other took from the
        // file: 6 rounds of 2 times 60000 names must give 720000 different ones.
        for (int i = 0; i < 60000; ++i)
            seen.insert(first.name8());
        for (int i = 0; i < 60000; ++i)
            seen.insert(second.name8());
    }
    QCOMPARE(seen.size(), 6 * 2 * 60000);
}

void TstUniqueName::unreadableStateFile()
{
    {
        QFile f(stateFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Content that is no valid state must not stop the naming; names still come out and rise.
        f.write("kvar");
    }
    FixedClock clock(Start);
    UniqueNames names(clock, stateFile());
    const QString a = names.name8();
    const QString b = names.name8();
    QVERIFY(b > a);
    // The file is written again with a reservation the next run starts above.
    UniqueNames again(clock, stateFile());
    // The earlier object is still alive here, so the reservation must already be in the file and
    // not wait for its destruction.
    QVERIFY(again.name8() > b);
}

QTEST_APPLESS_MAIN(TstUniqueName)
#include "tst_uniquename.moc"
