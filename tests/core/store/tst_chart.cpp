/*
 * Checks which chart of accounts the store uses once obaze() has run with a given korputtrv
 * setting: the bookkeeping program's kpl table or our own. The table-driven test of
 * bookkeepingFolder() covers how the setting's text becomes a folder. The other tests fill a
 * temporary folder, write the setting, run obaze() and then compare its report with the store and
 * with the database files. The order matters: the setting has to be written before obaze(), and a
 * change to it is followed by another run.
 */
#include "fixtures/chartdatabase.h"
#include "fixtures/testsession.h"
#include "store/chart.h"
#include "session/obaze.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace osa;
using namespace osa::store;
using osa::test::TestSession;

namespace {
// The names hold letters outside ASCII, such as the č in "Računala", so the bytes of the literal
// are read as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }
}

class TestChart : public QObject
{
    Q_OBJECT

private slots:
    void bookkeepingFolder_data();
    void bookkeepingFolder();
    void bookkeepingChartIsAttachedAndWrittenThrough();
    void unusableChartFallsBackToLocal_data();
    void unusableChartFallsBackToLocal();
    void clearedSettingReturnsToLocalChart();
};

void TestChart::bookkeepingFolder_data()
{
    QTest::addColumn<QString>("korputtrv");
    QTest::addColumn<QString>("folder");
    // A non-empty result ends in exactly one forward slash, so a file name can be appended to it
    // directly.
    QTest::newRow("program path") << QStringLiteral("/opt/trv/TRV.EXE") << QStringLiteral("/opt/trv/");
    // Blanks are trimmed before the ending is looked at; otherwise the text would end in a blank,
    // not in ".exe", and the program name would stay in the folder.
    QTest::newRow("program path, lower case, blanks") << QStringLiteral("  /opt/trv/trv.exe  ")
                                                      << QStringLiteral("/opt/trv/");
    // Backslashes become forward slashes whatever platform the test runs on, and the ending is
    // matched in any letter case: C:\TRV\Trv.Exe gives C:/TRV/.
    QTest::newRow("windows program path") << QStringLiteral("C:\\TRV\\Trv.Exe") << QStringLiteral("C:/TRV/");
    QTest::newRow("folder") << QStringLiteral("/opt/trv") << QStringLiteral("/opt/trv/");
    QTest::newRow("folder with separator") << QStringLiteral("/opt/trv/") << QStringLiteral("/opt/trv/");
    QTest::newRow("windows folder with separator") << QStringLiteral("D:\\knj\\trv\\") << QStringLiteral("D:/knj/trv/");
    QTest::newRow("relative folder") << QStringLiteral("..\\trv") << QStringLiteral("../trv/");
    // Only a program file is cut: "exe" inside a folder's name keeps the folder whole.
    QTest::newRow("exe inside a folder name") << QStringLiteral("/home/alexei/trv")
                                              << QStringLiteral("/home/alexei/trv/");
    QTest::newRow("folder named Executive") << QStringLiteral("C:\\Executive") << QStringLiteral("C:/Executive/");
    QTest::newRow("exe as a folder of its own") << QStringLiteral("/srv/exe/trv") << QStringLiteral("/srv/exe/trv/");
    QTest::newRow("exe without the dot") << QStringLiteral("/opt/trvexe") << QStringLiteral("/opt/trvexe/");
    QTest::newRow("program in a folder named exe") << QStringLiteral("/srv/exe/Trv.EXE") << QStringLiteral("/srv/exe/");
    // The closing separator marks this as a folder, so the .exe ending before it is not cut.
    QTest::newRow("folder ending in .exe with separator") << QStringLiteral("/opt/trv.exe/")
                                                          << QStringLiteral("/opt/trv.exe/");
    // With the program name cut nothing remains, and the result is empty rather than "/", which
    // would mean the root folder.
    QTest::newRow("program without folder") << QStringLiteral("TRV.EXE") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QString(100, QLatin1Char(' ')) << QString();
}

void TestChart::bookkeepingFolder()
{
    QFETCH(QString, korputtrv);
    QFETCH(QString, folder);
    // The qualified name is needed: inside this member function the plain name would find the test
    // method of the same name.
    QCOMPARE(osa::store::bookkeepingFolder(korputtrv), folder);
}

void TestChart::bookkeepingChartIsAttachedAndWrittenThrough()
{
    TestSession ts;
    QTemporaryDir trv;
    // One account has a number and one has none; the second is the row obaze() is expected to mark
    // as deleted.
    const QString chart = osa::test::makeChartDatabase(
        trv.path(), {{QStringLiteral("02211"), S("Uredska oprema")}, {QString(), S("bez broja")}},
        QStringLiteral("PODACI.DB"));
    // Our own chart gets an account without a number too, so that the checks below can tell which
    // of the two charts was repaired.
    const qint64 localEmpty = ts.addAccount(QString(), S("lokalni bez broja"));
    ts->settings().setText(QStringLiteral("korputtrv"), trv.path() + QStringLiteral("/TRV.EXE"));

    const ObazeReport report = obaze(ts.session());

    QCOMPARE(report.chartPath, QFileInfo(chart).absoluteFilePath());
    QVERIFY(ts.store().usesBookkeepingChart());
    // Two accounts lack a number, one in either chart, yet the report says 1: only the chart in
    // use is repaired.
    QCOMPARE(report.accountsWithoutNumber, 1);
    QCOMPARE(report.count(Table::kpl), 1);
    QVERIFY(report.lines().contains(S("računski plan: knjigovodstveni (%1)").arg(report.chartPath)));
    // The repair went into the bookkeeping program's file; our own chart is not the one in use.
    QCOMPARE(osa::test::chartAccounts(chart), (QStringList{QStringLiteral("02211"), QStringLiteral(" (obrisan)")}));
    // In SQLite "main" is the database the connection was opened on, so this reads our own kpl
    // even while another file is attached.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM main.kpl WHERE recno = %1").arg(localEmpty)), 0);

    // Screens write the chart in use.
    ts.addAccount(QStringLiteral("02212"), S("Računala"));
    QCOMPARE(osa::test::chartAccounts(chart),
             (QStringList{QStringLiteral("02211"), QStringLiteral(" (obrisan)"), QStringLiteral("02212")}));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM main.kpl WHERE racun = '02212'")), 0);
}

void TestChart::unusableChartFallsBackToLocal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder without database") << QStringLiteral("none");
    QTest::newRow("database without kpl") << QStringLiteral("nokpl");
    QTest::newRow("kpl without our fields") << QStringLiteral("foreign");
    QTest::newRow("not a database") << QStringLiteral("garbage");
    // Here the setting points at the session's own folder, whose database must not be taken for a
    // bookkeeping chart.
    QTest::newRow("the working folder itself") << QStringLiteral("self");
}

void TestChart::unusableChartFallsBackToLocal()
{
    QFETCH(QString, kind);
    TestSession ts;
    QTemporaryDir trv;
    QString folder = trv.path();
    // Built from the temporary folder before "self" changes the folder variable, so in that case
    // it names a file that is not written.
    const QString path = QDir(folder).filePath(databaseFileName());
    if (kind == QStringLiteral("nokpl") || kind == QStringLiteral("foreign")) {
        Database db;
        db.open(path);
        db.exec(kind == QStringLiteral("nokpl") ? QStringLiteral("CREATE TABLE gra (sgra TEXT)")
                                                : QStringLiteral("CREATE TABLE kpl (recno INTEGER PRIMARY KEY, deleted INTEGER, "
                                                                 "racun TEXT, naziv TEXT)"));
    } else if (kind == QStringLiteral("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ovo nije baza podataka\n");
    } else if (kind == QStringLiteral("self")) {
        folder = ts.folder();
    }
    // Keeps the file's bytes for the comparison at the end; they stay empty for "none" and "self",
    // where no file was made.
    const QByteArray before = QFile::exists(path) ? [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }() : QByteArray();
    const qint64 empty = ts.addAccount(QString(), S("bez broja"));
    ts->settings().setText(QStringLiteral("korputtrv"), folder);

    const ObazeReport report = obaze(ts.session());

    QVERIFY(report.chartPath.isEmpty());
    QVERIFY(!ts.store().usesBookkeepingChart());
    QCOMPARE(ts.store().name(Table::kpl), QStringLiteral("kpl"));
    // The fallback still repairs: the account without a number is counted and hidden in our own
    // chart.
    QCOMPARE(report.accountsWithoutNumber, 1);
    QVERIFY(!ts.store().view(Table::kpl).isVisible(empty));
    // For "none" this block runs only if a file has turned up in the folder, and any content in it
    // would differ from the empty bytes kept before.
    if (kind != QStringLiteral("self") && QFile::exists(path)) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

void TestChart::clearedSettingReturnsToLocalChart()
{
    TestSession ts;
    QTemporaryDir trv;
    osa::test::makeChartDatabase(trv.path(), {{QStringLiteral("02211"), S("Uredska oprema")}});
    ts.addAccount(QStringLiteral("02921"), S("Ispravak vrijednosti"));
    ts->settings().setText(QStringLiteral("korputtrv"), trv.path());
    obaze(ts.session());
    // Both charts hold one account, so the count alone does not tell them apart; the number 02211
    // read next does.
    QCOMPARE(ts.store().view(Table::kpl).count(), 1);
    QCOMPARE(ts.store().read(Table::kpl, ts.store().view(Table::kpl).current()).value(QStringLiteral("racun")).toString(),
             QStringLiteral("02211"));

    // A setting of nothing but blanks counts as cleared, and the second obaze() in the same
    // session has to go back to our own chart, where 02921 is still stored.
    ts->settings().setText(QStringLiteral("korputtrv"), QString(100, QLatin1Char(' ')));
    const ObazeReport report = obaze(ts.session());

    QVERIFY(report.chartPath.isEmpty());
    QCOMPARE(ts.store().read(Table::kpl, ts.store().view(Table::kpl).current()).value(QStringLiteral("racun")).toString(),
             QStringLiteral("02921"));
}

QTEST_APPLESS_MAIN(TestChart)
#include "tst_chart.moc"
