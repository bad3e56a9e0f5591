#include "pages/viewer.h"
#include "fixtures/testsession.h"

#include <QDir>
#include <QFile>
#include <QTest>

using osa::test::TestSession;

class TstViewer : public QObject
{
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void nothingToOpenWithoutPage();
};

void TstViewer::launch_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("setting"); // the viewer program setting that is filled in
    QTest::addColumn<bool>("programExists");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("detached");   // started the program, else the default opener
    QTest::addColumn<bool>("opens");

    const QString page = QStringLiteral("lokacije.html");
    QTest::newRow("1 default") << 1 << QString() << false << page << false << true;
    QTest::newRow("2 word") << 2 << QStringLiteral("korputtp") << true << page << true << true;
    QTest::newRow("3 excel") << 3 << QStringLiteral("korputtk") << true << page << true << true;
    QTest::newRow("4 k-meleon") << 4 << QStringLiteral("korputkmeleon") << true << page << true << true;
    QTest::newRow("5 firefox") << 5 << QStringLiteral("korputfirefox") << true << page << true << true;
    QTest::newRow("6 chrome") << 6 << QStringLiteral("korputchrome") << true << page << true << true;
    QTest::newRow("2 word missing -> default") << 2 << QStringLiteral("korputtp") << false << page << false << true;
    QTest::newRow("5 firefox setting empty -> default") << 5 << QString() << false << page << false << true;
    QTest::newRow("3 excel names a folder -> default") << 3 << QStringLiteral("korputtk") << false
                                                       << page << false << true;
    QTest::newRow("blank in name, program") << 2 << QStringLiteral("korputtp") << true
                                            << QStringLiteral("racunski plan.html") << true << true;
    QTest::newRow("blank in name, default") << 1 << QString() << false << QStringLiteral("racunski plan.html")
                                            << false << true;
    QTest::newRow("0 nothing") << 0 << QStringLiteral("korputtp") << true << page << false << false;
    QTest::newRow("7 nothing") << 7 << QStringLiteral("korputchrome") << true << page << false << false;
}

void TstViewer::launch()
{
    QFETCH(int, code);
    QFETCH(QString, setting);
    QFETCH(bool, programExists);
    QFETCH(QString, page);
    QFETCH(bool, detached);
    QFETCH(bool, opens);

    TestSession ts;
    const QString program = ts.path(QStringLiteral("viewer program"));
    QFile f(program);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    if (!setting.isEmpty()) {
        // A missing program is a path that is not there, or a folder in place of the program.
        QString value = programExists ? program : ts.path(QStringLiteral("nema/viewer"));
        if (QTest::currentDataTag() == QByteArray("3 excel names a folder -> default"))
            value = ts.folder();
        ts->settings().setText(setting, value);
    }
    ts->settings().setText(QStringLiteral("korexcel"), page);
    const QDateTime before = ts.clock().now();

    osa::hitivanka(ts.session(), code);

    const QString fullPath = QDir::toNativeSeparators(ts->filePath(page));
    if (!opens) {
        QVERIFY(ts.platform().launches.isEmpty());
        return;
    }
    QCOMPARE(ts.platform().launches.size(), 1);
    const auto &launch = ts.platform().launches.first();
    QCOMPARE(launch.program, detached ? program : QString());
    // The page's full path is one argument, blanks and all.
    QCOMPARE(launch.arguments, QStringList{fullPath});
    QVERIFY(QDir::isAbsolutePath(launch.arguments.first()));
    // The default opener waits a second first (on the clock, so the test does not); a program does not.
    QCOMPARE(before.msecsTo(ts.clock().now()), detached ? 0 : 1000);
}

void TstViewer::nothingToOpenWithoutPage()
{
    TestSession ts;
    osa::hitivanka(ts.session(), 1);
    ts->settings().setText(QStringLiteral("korexcel"), QStringLiteral("  "));
    osa::hitivanka(ts.session(), 1);
    QVERIFY(ts.platform().launches.isEmpty());
}

QTEST_APPLESS_MAIN(TstViewer)
#include "tst_viewer.moc"
