#include "clirun.h"
#include "fixtures/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

using osa::test::cli;
using osa::test::fileBytes;
using osa::test::Run;

namespace {

// osa-cli in a process whose files may not grow past `limit` bytes, with SIGXFSZ at its default
// (ending the process), so only the program's own handling stands between a full file and a
// silent death.
Run cliLimited(const QString &folder, const QStringList &args, rlim_t limit)
{
    QProcess p;
    p.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(QStringLiteral(OSA_CLI_PATH), QStringList{QStringLiteral("--folder"), folder} + args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A demo folder that has been opened once and has its location list, as a user's folder has.
void makeFolder(const QString &folder)
{
    QCOMPARE(cli(folder, {QStringLiteral("demo")}).code, 0);
    QCOMPARE(cli(folder, {QStringLiteral("otvori")}).code, 0);
    QCOMPARE(cli(folder, {QStringLiteral("ispis"), QStringLiteral("lokacije")}).code, 0);
}

const QStringList &watchedFiles()
{
    static const QStringList files{QStringLiteral("KORISNIK.MEM"), QStringLiteral("KORISNIK_.MEM"),
                                   QStringLiteral("lokacije.html"), QStringLiteral("stil.css"),
                                   QStringLiteral("unikat.dat")};
    return files;
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &f : watchedFiles())
        out.insert(f, fileBytes(QDir(folder).filePath(f)));
    return out;
}

QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp"), QStringLiteral(".demo-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    // Under a file size limit a writing verb fails with exit 1 and a Croatian line, and every file
    // it would have replaced is as it was; the process is not ended by SIGXFSZ.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("file");
        for (int limit : {512, 1024}) {
            QTest::addRow("postavke, %d bytes", limit)
                << QStringList{QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("Nova 1")} << limit
                << QStringLiteral("KORISNIK.MEM");
            QTest::addRow("ispis lokacije, %d bytes", limit)
                << QStringList{QStringLiteral("ispis"), QStringLiteral("lokacije")} << limit
                << QStringLiteral("lokacije.html");
        }
    }
    void fileSizeLimit()
    {
        QFETCH(QStringList, args);
        QFETCH(int, limit);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rad"));
        makeFolder(folder);
        const QMap<QString, QByteArray> before = snapshot(folder);

        const Run r = cliLimited(folder, args, rlim_t(limit));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(file + QStringLiteral("“ nije moguće zapisati")), qPrintable(r.err));
        QCOMPARE(snapshot(folder), before);
        QCOMPARE(temporaryFiles(folder), QStringList());

        // With room again the verb does what it was asked.
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        QVERIFY(osa::test::setModified(QDir(folder).filePath(file), old));
        QCOMPARE(cli(folder, args).code, 0);
        QVERIFY(QFileInfo(QDir(folder).filePath(file)).lastModified() != old);
    }

    // A full disk (a small tmpfs filled to the last byte, in a mount namespace of its own): the
    // writing verbs fail with exit 1 and "Nema mjesta na disku", and the settings and the page keep
    // their bytes.
    void fullDisk()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare is not available");
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("izvor"));
        makeFolder(source);
        const QString mount = dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(mount));
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 77\n"
            "cp -a \"$2/.\" \"$1/\"\n"
            "cd \"$1\" && sha256sum KORISNIK.MEM KORISNIK_.MEM lokacije.html > ../prije.sha\n"
            "dd if=/dev/zero of=\"$1/puno\" bs=1024 2>/dev/null\n"
            "\"$3\" --folder \"$1\" postavke korime2 Nova; echo \"postavke=$?\"\n"
            "\"$3\" --folder \"$1\" ispis lokacije; echo \"ispis=$?\"\n"
            "sha256sum -c --quiet ../prije.sha && echo netaknuto\n"
            "ls -a \"$1\"\n");
        QProcess p;
        p.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                          QStringLiteral("-c"), script, QStringLiteral("sh"), mount, source,
                          QStringLiteral(OSA_CLI_PATH)});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitCode() == 77 || err.contains(QLatin1String("unshare:")))
            QSKIP("a tmpfs cannot be mounted here");
        QVERIFY2(out.contains(QStringLiteral("postavke=1\n")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("ispis=1\n")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("netaknuto\n")), qPrintable(out + err));
        QVERIFY2(!out.contains(QStringLiteral(".tmp")), qPrintable(out));
        QVERIFY2(err.contains(QStringLiteral("Nema mjesta na disku za datoteku „") + mount
                              + QStringLiteral("/KORISNIK.MEM“.")),
                 qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Nema mjesta na disku za datoteku „") + mount
                              + QStringLiteral("/lokacije.html“.")),
                 qPrintable(err));
    }

    // A file of the folder that is a link to a file outside it: the writing verb replaces the link
    // with its own file and the file outside keeps its bytes.
    void writesNeverFollowALinkOut_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("written"); // a part of what the verb writes there
        QTest::newRow("postavke")
            << QStringList{QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("Nova")}
            << QStringLiteral("KORISNIK.MEM") << QByteArray("korime2 C \"Nova\"");
        QTest::newRow("ispis lokacije") << QStringList{QStringLiteral("ispis"), QStringLiteral("lokacije")}
                                        << QStringLiteral("lokacije.html") << QByteArray("<HTML>");
        QTest::newRow("demo, settings") << QStringList{QStringLiteral("demo"), QStringLiteral("--prisilno")}
                                        << QStringLiteral("KORISNIK.MEM") << QByteArray("korime");
        QTest::newRow("demo, names") << QStringList{QStringLiteral("demo"), QStringLiteral("--prisilno")}
                                     << QStringLiteral("unikat.dat") << QByteArray();
    }
    void writesNeverFollowALinkOut()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rad"));
        makeFolder(folder);
        const QString entry = QDir(folder).filePath(file);
        const QString outside = dir.filePath(QStringLiteral("tuđa-") + file);
        QVERIFY(QFile::rename(entry, outside));
        QVERIFY(QFile::link(outside, entry));
        const QByteArray before = fileBytes(outside);

        const Run r = cli(folder, args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(fileBytes(outside), before);
        QVERIFY(!QFileInfo(entry).isSymLink());
        QVERIFY(QFileInfo(entry).isFile());
        QVERIFY(fileBytes(entry).contains(written));
        QCOMPARE(temporaryFiles(folder), QStringList());
    }

    // A verb that only reads writes no settings file: the copy is written when its content changes.
    void readingVerbsLeaveTheSettingsAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rad"));
        makeFolder(folder);
        const QString user = QDir(folder).filePath(QStringLiteral("KORISNIK.MEM"));
        const QString copy = QDir(folder).filePath(QStringLiteral("KORISNIK_.MEM"));
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        QVERIFY(osa::test::setModified(user, old));
        QVERIFY(osa::test::setModified(copy, old));
        for (const QStringList &args : {QStringList{QStringLiteral("vrijednosti"), QStringLiteral("000001")},
                                        QStringList{QStringLiteral("postavke")},
                                        QStringList{QStringLiteral("postavke"), QStringLiteral("korime1")},
                                        QStringList{QStringLiteral("otvori")}}) {
            QCOMPARE(cli(folder, args).code, 0);
            QCOMPARE(QFileInfo(user).lastModified(), old);
            QCOMPARE(QFileInfo(copy).lastModified(), old);
        }
        QCOMPARE(cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("Nova")}).code, 0);
        QVERIFY(QFileInfo(user).lastModified() != old);
        QCOMPARE(cli(folder, {QStringLiteral("otvori")}).code, 0);
        QVERIFY(fileBytes(copy).contains("korime2 C \"Nova\""));
    }

    // A demo killed at any moment leaves nothing that blocks the next "demo" into the same folder.
    void killedDemoNeverBlocksTheNext_data()
    {
        QTest::addColumn<int>("afterMicroseconds");
        for (int us = 0; us <= 120000; us += 6000)
            QTest::addRow("%d ms", us / 1000) << us;
    }
    void killedDemoNeverBlocksTheNext()
    {
        QFETCH(int, afterMicroseconds);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("demo"));
        QProcess p;
        p.start(QStringLiteral(OSA_CLI_PATH), {QStringLiteral("--folder"), folder, QStringLiteral("demo")});
        QVERIFY(p.waitForStarted());
        QThread::usleep(afterMicroseconds);
        p.kill();
        QVERIFY(p.waitForFinished());
        // The database is moved in last and the marker of the moves removed after it: a database
        // without the marker is a whole demo, killed only before it reopened the folder.
        const QDir d(folder);
        const bool whole = (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                           || (d.exists(QStringLiteral("podaci.db")) && !d.exists(QStringLiteral(".demo-premjestanje")));
        const QString left = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' '));

        const Run next = cli(folder, {QStringLiteral("demo")});
        if (whole) {
            QCOMPARE(next.code, 1); // a whole demo is there: not replaced without --prisilno
        } else {
            QVERIFY2(next.code == 0, qPrintable(left + QLatin1Char('\n') + next.err));
            QVERIFY(next.out.contains(QStringLiteral("osnovna sredstva: 150")));
        }
        QCOMPARE(temporaryFiles(folder), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("libusoft_osa.xlsx"), QStringLiteral("osa.lck"),
                              QStringLiteral("podaci.db"), QStringLiteral("unikat.dat")}));
        QCOMPARE(cli(folder, {QStringLiteral("otvori")}).code, 0);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
