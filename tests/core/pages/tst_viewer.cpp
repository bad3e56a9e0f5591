#include "pages/viewer.h"
#include "fixtures/testsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using osa::test::TestSession;

namespace {

// An empty file of the test's folder: a program the viewer launch finds there.
QString emptyFile(TestSession &ts, const QString &name)
{
    const QString path = ts.path(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

} // namespace

class TstViewer : public QObject
{
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void nothingToOpenWithoutPage();
    void notOpenedIsToldOnce_data();
    void notOpenedIsToldOnce();
    void desktopOpenerIsWatched_data();
    void desktopOpenerIsWatched();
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
    const QString program = emptyFile(ts, QStringLiteral("viewer program"));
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

void TstViewer::notOpenedIsToldOnce_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("programStarts"); // the program of korputtp starts (code 2)
    QTest::addColumn<bool>("openerStarts");  // the desktop's opener exists and starts
    QTest::addColumn<bool>("openerFails");   // the opener then tells it found no program
    QTest::addColumn<int>("button");         // the button pressed in the message (-1: closed)
    QTest::addColumn<int>("launches");       // programs and openers started, the folder's included

    QTest::newRow("opened") << 1 << true << true << false << -1 << 1;
    QTest::newRow("no opener") << 1 << true << false << false << -1 << 1;
    QTest::newRow("program refuses, no opener") << 2 << false << false << false << -1 << 2;
    QTest::newRow("opener finds no program, folder opened") << 1 << true << true << true << 1 << 2;
    QTest::newRow("opener finds no program, U redu") << 1 << true << true << true << 0 << 1;
    QTest::newRow("program refuses, opener finds none") << 2 << false << true << true << 1 << 3;
}

void TstViewer::notOpenedIsToldOnce()
{
    QFETCH(int, code);
    QFETCH(bool, programStarts);
    QFETCH(bool, openerStarts);
    QFETCH(bool, openerFails);
    QFETCH(int, button);
    QFETCH(int, launches);

    TestSession ts;
    const QString program = emptyFile(ts, QStringLiteral("viewer"));
    ts->settings().setText(QStringLiteral("korputtp"), program);
    ts->settings().setText(QStringLiteral("korexcel"), QStringLiteral("racunski plan.html"));
    ts.platform().starts = programStarts;
    ts.platform().opens = openerStarts;
    ts.prompter().choiceAnswers << button;

    osa::hitivanka(ts.session(), code);
    if (openerFails) {
        QVERIFY(ts.platform().failLater);
        QVERIFY(ts.prompter().questions.isEmpty()); // told when the opener tells, not before
        ts.platform().failLater();
    }

    const QString page = QDir::toNativeSeparators(ts->filePath(QStringLiteral("racunski plan.html")));
    const bool told = !openerStarts || openerFails;
    // One message however many ways were tried; the button only where the opener exists.
    const QStringList texts = ts.prompter().questions + [&] {
        QStringList out;
        for (const auto &m : std::as_const(ts.prompter().messages))
            out << m.text;
        return out;
    }();
    QCOMPARE(texts.size(), told ? 1 : 0);
    QCOMPARE(ts.prompter().questions.size(), told && openerStarts ? 1 : 0);
    if (told) {
        QVERIFY2(texts.first().contains(page), qPrintable(texts.first()));
        QVERIFY(texts.first().contains(QStringLiteral("nijedan program za pregled")));
    }
    QCOMPARE(ts.platform().launches.size(), launches);
    if (button == 1)
        QCOMPARE(ts.platform().launches.last().arguments, QStringList{QDir::toNativeSeparators(ts.folder())});
}

void TstViewer::desktopOpenerIsWatched_data()
{
    QTest::addColumn<int>("exitCode"); // of the desktop's opener; -1: there is none on the PATH
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("failed");

    QTest::newRow("opened") << 0 << true << false;
    QTest::newRow("no program for the file") << 3 << true << true;
    QTest::newRow("no opener") << -1 << false << false;
}

// The desktop's opener of this system, replaced by a script on the PATH that answers `exitCode`.
void TstViewer::desktopOpenerIsWatched()
{
    QFETCH(int, exitCode);
    QFETCH(bool, started);
    QFETCH(bool, failed);

    QTemporaryDir bin;
    const QString ran = bin.filePath(QStringLiteral("ran"));
    if (exitCode >= 0) {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(ran).arg(exitCode).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8());
    const auto platform = osa::makeSystemPlatform();
    bool told = false;
    const bool opened = platform->openWatched(QStringLiteral("/tmp/ime s razmakom.html"), [&told] { told = true; });
    qputenv("PATH", path);
    QCOMPARE(opened, started);
    if (!started)
        return;
    QTRY_VERIFY(QFileInfo::exists(ran));
    QTRY_COMPARE_WITH_TIMEOUT(told, failed, 5000);
    QTest::qWait(200); // an opener that ended well is not told as failed a moment later
    QCOMPARE(told, failed);
    QFile written(ran);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("/tmp/ime s razmakom.html\n"));
}

QTEST_GUILESS_MAIN(TstViewer)
#include "tst_viewer.moc"
