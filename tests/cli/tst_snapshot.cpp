#include "clirun.h"
#include "common/platform.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace osa;
using osa::test::cli;

namespace {

// Width and height of a PNG file from its header; empty when it is no PNG.
QSize pngSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto number = [&](int at) {
        return int((uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8)
                   | uchar(head[at + 3]));
    };
    return {number(16), number(20)};
}

} // namespace

// The picture run of the desktop program (`osa --snimka`), as the run command uses it without a
// display: it saves the main menu and ends, and whatever stands in the way is told, never waited on.
class TestSnapshot : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo(QStringLiteral(OSA_APP_PATH)).isExecutable());
        // The single-copy lock lives in the temporary folder: a copy of the program that a developer
        // has open must not stand in the way, and the test takes the lock itself where it should.
        const QString tmp = QDir(m_root.path()).filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void endsWithOrWithoutThePicture_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("ordinary folder: the picture") << "" << 0 << "";
        QTest::newRow("another copy running") << "copy" << 1 << "program je već otvoren.";
        QTest::newRow("start-up password") << "password" << 0 << "upišite lozinku";
        QTest::newRow("database of a newer program") << "newer" << 1 << "novijom inačicom";
    }
    void endsWithOrWithoutThePicture()
    {
        QFETCH(QString, state);
        QFETCH(int, code);
        QFETCH(QString, told);
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("skola-") + state);
        QCOMPARE(cli(folder, {QStringLiteral("demo")}).code, 0);

        std::unique_ptr<SingleInstance> running;
        if (state == QLatin1String("copy")) {
            running = std::make_unique<SingleInstance>(QStringLiteral("navirosa.EVENT"));
            QVERIFY(running->acquire());
        } else if (state == QLatin1String("password")) {
            QCOMPARE(cli(folder, {QStringLiteral("postavke"), QStringLiteral("korfina"), QStringLiteral("tajna")}).code,
                     0);
        } else if (state == QLatin1String("newer")) {
            store::Database db;
            db.open(QDir(folder).filePath(store::databaseFileName()));
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(store::SchemaVersion + 1));
        }

        const QString picture = QDir(folder).filePath(QStringLiteral("izbornik.png"));
        QProcess p;
        p.start(QStringLiteral(OSA_APP_PATH),
                {QStringLiteral("--folder"), folder, QStringLiteral("--snimka"), picture});
        const bool ended = p.waitForFinished(30000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the picture run waited for an answer");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        if (told.isEmpty()) {
            const QSize size = pngSize(picture);
            QVERIFY2(size.width() > 200 && size.height() > 100, qPrintable(err));
        } else {
            QVERIFY2(err.contains(told), qPrintable(err));
            QVERIFY(!QFileInfo::exists(picture));
        }
    }

    // A relative picture path names a file under the caller's current folder, not under the working
    // folder the program moves to; nothing else lands in either folder.
    void relativePictureIsSavedWhereTheCallerStands()
    {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("skola-relativna"));
        QCOMPARE(cli(folder, {QStringLiteral("demo")}).code, 0);
        const QString caller = QDir(m_root.path()).filePath(QStringLiteral("pozivatelj"));
        QVERIFY(QDir().mkpath(QDir(caller).filePath(QStringLiteral("slike"))));
        const QStringList folderBefore = QDir(folder).entryList(QDir::Files);

        QProcess p;
        p.setWorkingDirectory(caller);
        p.start(QStringLiteral(OSA_APP_PATH), {QStringLiteral("--folder"), folder, QStringLiteral("--snimka"),
                                               QStringLiteral("slike/izbornik.png")});
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        const QSize size = pngSize(QDir(caller).filePath(QStringLiteral("slike/izbornik.png")));
        QVERIFY2(size.width() > 200 && size.height() > 100, qPrintable(err));
        QCOMPARE(QDir(caller).entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("slike"))));
        QStringList folderAfter = QDir(folder).entryList(QDir::Files);
        for (const QString &name : folderAfter)
            QVERIFY2(folderBefore.contains(name) || !name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive),
                     qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
