#include "clirun.h"
#include "fixtures/chartdatabase.h"
#include "fixtures/files.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/readonlyfolder.h"
#include "store/database.h"
#include "store/folderlock.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;
using osa::test::cli;
using osa::test::fileBytes;
using osa::test::Run;

namespace {

// Decodes the literal as UTF-8, so that Croatian letters in the expected messages match.
QString S(const char *s) { return QString::fromUtf8(s); }

// The desktop program started on `folder` to take a picture of its first window and end.
struct Desktop
{
    // Stays -1 when the program did not start or did not end in time, so a comparison with 0
    // fails.
    int code = -1;
    QString err;
    bool pictureWritten = false;
};
// Without a folder (empty `folder`) it starts in `current` as a launcher starts it; `config` holds
// the user's settings (the remembered working folder) when given.
Desktop openDesktop(const QString &folder, const QString &current = {}, const QString &config = {})
{
    const QString picture = QDir(folder.isEmpty() ? current : folder).filePath(QStringLiteral("izbornik.png"));
    QProcess p;
    if (!current.isEmpty())
        p.setWorkingDirectory(current);
    if (!config.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        p.setProcessEnvironment(env);
    }
    QStringList args{QStringLiteral("--snimka"), picture};
    if (!folder.isEmpty())
        args = QStringList{QStringLiteral("--folder"), folder} + args;
    p.start(QStringLiteral(OSA_APP_PATH), args);
    Desktop out;
    if (!p.waitForFinished(30000))
        return out;
    out.code = p.exitCode();
    out.err = QString::fromUtf8(p.readAllStandardError());
    out.pictureWritten = QFileInfo(picture).size() > 0;
    return out;
}

// Another process that holds a lock until it is stopped: it prints one line once it holds it.
class Holder
{
public:
    // Returns once the process has printed a line or ended. The caller must check holding() before
    // relying on the lock, since a program that could not start ends up here without an error.
    Holder(const QString &program, const QStringList &args, const QByteArray &input = {})
    {
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000))
            return;
        // The input channel stays open after the write. The sqlite3 shell then waits for more
        // commands with its transaction open; end of input would make it quit and drop the lock.
        if (!input.isEmpty())
            m_process.write(input);
        // The check of the state ends the loop when the process dies without printing; otherwise
        // it would go on waiting for a line that cannot come.
        while (m_process.state() == QProcess::Running && !m_process.canReadLine())
            m_process.waitForReadyRead(10000);
        m_holding = m_process.canReadLine();
    }
    ~Holder() { kill(); }
    bool holding() const { return m_holding; }
    // Ends it at once, as a crash or a kill would: nothing of it is cleaned up.
    void kill()
    {
        // Makes a second call harmless: a test may call kill() itself, and the destructor calls it
        // again.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            // The system releases the locks when the process is gone, so a command started before
            // that could still find the folder busy.
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    bool m_holding = false;
};

// The folder lock held by a separate process through the system's own lock on the lock file.
std::unique_ptr<Holder> holdFolderLock(const QString &folder)
{
    const QString lockFile = QDir(folder).filePath(store::FolderLock::fileName());
    // The script opens the file with 'a', which creates it if needed and does not empty it.
    // flush=True is required because Python buffers output to a pipe, and Holder would not see the
    // line. The sleep keeps the file open, and with it the lock, for at most 120 seconds, so the
    // checks must finish within that time. Holder cannot be copied because of its QProcess, hence
    // the pointer.
    return std::make_unique<Holder>(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import fcntl, sys, time\n"
                                   "f = open(sys.argv[1], 'a')\n"
                                   "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                   "print('held', flush=True)\n"
                                   "time.sleep(120)\n"),
                    lockFile});
}

QString database(const QString &folder)
{
    return QDir(folder).filePath(store::databaseFileName());
}

} // namespace

class TestWorkingFolder : public QObject
{
    Q_OBJECT
private:
    // Parent of the folders made by demo(); it is deleted with them when the test object goes.
    QTemporaryDir m_root;
    int m_folders = 0;

    // A new demo working folder of its own.
    QString demo()
    {
        // The counter rises before use, giving skola1, skola2 and so on, so no test meets files
        // left by another.
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("skola%1").arg(++m_folders));
        const Run r = cli(folder, {QStringLiteral("demo")});
        // A warning and not QVERIFY, because that macro returns without a value and cannot be used
        // in a function that returns a string.
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
        return folder;
    }

private slots:
    // While the lock is held, writing must fail and change nothing, and reading must still work.
    // The inner block limits the life of the holder.
    void writerIsRefusedWhileAnotherProcessHoldsTheFolder()
    {
        const QString folder = demo();
        const QByteArray settings = fileBytes(QDir(folder).filePath(QStringLiteral("KORISNIK.MEM")));
        {
            const auto holder = holdFolderLock(folder);
            QVERIFY(holder->holding());
            // With a value `postavke` writes the setting; the later call without one just reads
            // it.
            const Run refused = cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("X")});
            QCOMPARE(refused.code, 1);
            QVERIFY2(refused.err.contains(S("Radna mapa je zauzeta: ") + QDir::toNativeSeparators(folder)),
                     qPrintable(refused.err));
            QCOMPARE(fileBytes(QDir(folder).filePath(QStringLiteral("KORISNIK.MEM"))), settings);
            // Reading needs no lock.
            const Run read = cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2")});
            QVERIFY2(read.code == 0, qPrintable(read.err));
            QCOMPARE(cli(folder, {QStringLiteral("vrijednosti"), QStringLiteral("000001")}).code, 0);
            // Nor does the demo replace the database of a folder in use.
            const QByteArray database = fileBytes(QDir(folder).filePath(QStringLiteral("podaci.db")));
            const Run demoRefused = cli(folder, {QStringLiteral("demo"), QStringLiteral("--prisilno")});
            QCOMPARE(demoRefused.code, 1);
            QVERIFY2(demoRefused.err.contains(S("Radna mapa je zauzeta")), qPrintable(demoRefused.err));
            // The local variable hides the database() helper in this block, so the path is spelled
            // out.
            QCOMPARE(fileBytes(QDir(folder).filePath(QStringLiteral("podaci.db"))), database);
            // A lock left by a killed process does not block the next writer.
            holder->kill();
        }
        // The same command that was refused above, so the lock was the one thing in its way.
        const Run after = cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("X")});
        QVERIFY2(after.code == 0, qPrintable(after.err));
    }

    // The program is started without --snimka, so it stays open until it is killed.
    void desktopProgramHoldsTheFolderWhileOpen()
    {
        const QString folder = demo();
        QProcess desktop;
        desktop.start(QStringLiteral(OSA_APP_PATH), {QStringLiteral("--folder"), folder});
        QVERIFY(desktop.waitForStarted(10000));
        // Wait until it holds the folder (its menu is open and waits for the user).
        store::FolderLock probe;
        // At most 300 tries with 100 ms between them, about 30 seconds; a program that ends early
        // stops the loop at once.
        bool taken = false;
        for (int i = 0; i < 300 && !taken && desktop.state() == QProcess::Running; ++i) {
            // Waits 0 ms for the lock, so the answer is immediate. Busy means another process has
            // it, here the desktop program.
            taken = probe.acquire(folder, std::chrono::milliseconds(0)) == store::FolderLock::Outcome::Busy;
            if (!taken) {
                // The probe may have got the lock itself. It must let go before the pause, or the
                // desktop program would find the folder taken by the test.
                probe.release();
                QTest::qWait(100);
            }
        }
        QVERIFY2(taken, qPrintable(QString::fromUtf8(desktop.readAllStandardError())));
        const Run refused = cli(folder, {QStringLiteral("amortizacija")});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(S("Radna mapa je zauzeta")), qPrintable(refused.err));
        desktop.kill();
        desktop.waitForFinished(10000);
        // Works only if the lock went away with the killed program, which had no chance to release
        // it.
        QCOMPARE(cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("Y")}).code, 0);
    }

    void bookkeepingChartReadByAnotherProcessDoesNotStopOpening_data()
    {
        QTest::addColumn<bool>("blankAccount");
        QTest::newRow("chart needs no repair") << false;
        QTest::newRow("chart has an account without number") << true;
    }
    // The chart belongs to another program and may be open there. Opening the working folder must
    // succeed in both rows, with a notice about the chart only when an account lacks its number.
    void bookkeepingChartReadByAnotherProcessDoesNotStopOpening()
    {
        QFETCH(bool, blankAccount);
        const QString folder = demo();
        QTemporaryDir trv;
        QList<QPair<QString, QString>> accounts{{QStringLiteral("02211"), S("Uredska oprema")}};
        if (blankAccount)
            accounts.append({QString(), S("bez broja")});
        const QString chart = osa::test::makeChartDatabase(trv.path(), accounts);
        QCOMPARE(cli(folder, {QStringLiteral("postavke"), QStringLiteral("korputtrv"), trv.path()}).code, 0);

        // BEGIN keeps the read lock after the SELECT has finished; without it the lock would end
        // with the statement. The printed count is the line that Holder waits for.
        Holder reader(QStringLiteral("sqlite3"), {chart}, "BEGIN;\nSELECT count(*) FROM kpl;\n");
        QVERIFY(reader.holding());
        const Run r = cli(folder, {QStringLiteral("otvori")});

        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(S("računski plan: knjigovodstveni")), qPrintable(r.out));
        // Counts the notice instead of just looking for it: exactly one with the blank account,
        // none without.
        QCOMPARE(r.err.count(S("Računski plan knjigovodstva")), blankAccount ? 1 : 0);
        QVERIFY2(!r.err.contains(QStringLiteral("locked")), qPrintable(r.err));
        // The reader still has the chart open here, and writing to the working folder must work
        // all the same.
        QCOMPARE(cli(folder, {QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("Z")}).code, 0);
    }

    void damagedDatabaseIsToldAndLeftAlone()
    {
        QTemporaryDir dir;
        // 23 bytes repeated 100 times make 2300, well past the 100-byte header by which SQLite
        // knows its files.
        const QByteArray garbage = QByteArray("ovo nije baza podataka\n").repeated(100);
        {
            // The block closes the file, so its contents are on disk before the program reads
            // them.
            QFile f(database(dir.path()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        const QString told = S("Baza podataka %1 je oštećena").arg(QDir::toNativeSeparators(database(dir.path())));
        const Run r = cli(dir.path(), {QStringLiteral("otvori")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        // The leading line break checks that SQLite's own text starts a new line after the
        // Croatian sentence.
        QVERIFY2(r.err.contains(QStringLiteral("\nfile is not a database")), qPrintable(r.err));
        QCOMPARE(fileBytes(database(dir.path())), garbage);

        // The desktop program tells the same and still opens its menu.
        const Desktop d = openDesktop(dir.path());
        // Unlike the command-line program, which ends with 1, the desktop program reports the
        // damage and ends normally.
        QCOMPARE(d.code, 0);
        QVERIFY2(d.err.contains(told), qPrintable(d.err));
        QVERIFY(d.pictureWritten);
        QCOMPARE(fileBytes(database(dir.path())), garbage);
    }

    // Hostile files met by both programs: a settings file of garbage is kept aside and said on
    // the error stream, the run goes on with defaults; a database with one page overwritten, met by a
    // writer after one that was killed, is opened read-only with the reason, a writing verb is
    // refused with it, and nothing is written; the desktop program finds it in the background.
    void hostileFilesAreToldAndChangeNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(cli(dir.path(), {QStringLiteral("demo")}).code, 0);
        const QString settings = QDir(dir.path()).filePath(QStringLiteral("KORISNIK.MEM"));
        const QByteArray garbage = QByteArray("\x01\x02 nije datoteka postavki \xff\xfe\n").repeated(40);
        {
            QFile f(settings);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(garbage);
        }
        Run r = cli(dir.path(), {QStringLiteral("otvori")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(S("Datoteku postavki %1 nije moguće pročitati").arg(QDir::toNativeSeparators(settings))),
                 qPrintable(r.err));
        QCOMPARE(fileBytes(settings + QStringLiteral(".neispravno")), garbage);

        QVERIFY(osa::test::overwriteIndexPage(database(dir.path()), QStringLiteral("osa_imeosa")));
        // A writer checks the database whole after one that did not close cleanly.
        osa::test::leaveWriterMarker(dir.path());
        const QByteArray damaged = fileBytes(database(dir.path()));
        const QString told = S("Baza podataka %1 nije ispravna").arg(QDir::toNativeSeparators(database(dir.path())));
        r = cli(dir.path(), {QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2026")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        QCOMPARE(fileBytes(database(dir.path())), damaged);

        const Desktop d = openDesktop(dir.path());
        QCOMPARE(d.code, 0);
        QVERIFY2(d.err.contains(told), qPrintable(d.err));
        QCOMPARE(fileBytes(database(dir.path())), damaged);
    }

    void foreignDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("another program's tables") << "CREATE TABLE narudzbe (broj TEXT)" << 1
                                                  << S("nije baza ovog programa.");
        // Has a table named osa and a high version, but a foreign application_id. The mark must
        // outweigh the version, so the answer is "not ours" and not "newer".
        QTest::newRow("another program's mark and a high version")
            << "CREATE TABLE osa (x); PRAGMA application_id = 777; PRAGMA user_version = 50" << 1
            << S("nije baza ovog programa.");
        // The same table and version without a foreign mark, so the version decides and the exit
        // code is 2 instead of 1.
        QTest::newRow("ours, newer") << "CREATE TABLE osa (x); PRAGMA user_version = 50" << 2 << S("novijom inačicom");
    }
    void foreignDatabaseIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, told);
        QTemporaryDir dir;
        {
            // The block ends the connection before the bytes are copied and the program runs.
            store::Database db;
            db.open(database(dir.path()));
            db.exec(sql);
        }
        const QByteArray before = fileBytes(database(dir.path()));
        // One verb that opens and one that writes: both must refuse in the same way.
        for (const char *verb : {"otvori", "amortizacija"}) {
            const Run r = cli(dir.path(), {QString::fromLatin1(verb)});
            QCOMPARE(r.code, code);
            QVERIFY2(r.err.contains(told), qPrintable(r.err));
            // For a foreign file the message must not speak of a newer version, which would send
            // the user after an update that cannot help.
            if (code != 2)
                QVERIFY2(!r.err.contains(S("novij")), qPrintable(r.err));
        }
        QCOMPARE(fileBytes(database(dir.path())), before);
    }

    void readOnlyFolderReadsAndRefusesWrites()
    {
        const QString folder = demo();
        const QByteArray before = fileBytes(database(folder));
        osa::test::ReadOnlyFolder readOnly(folder);
        QVERIFY(readOnly.isSet());

        const Run values = cli(folder, {QStringLiteral("vrijednosti"), QStringLiteral("000001")});
        QVERIFY2(values.code == 0, qPrintable(values.err));
        QVERIFY2(values.out.contains(QStringLiteral("000001")), qPrintable(values.out));
        QCOMPARE(values.err.count(S("otvorena je samo za čitanje")), 1);

        const Run opened = cli(folder, {QStringLiteral("otvori")});
        QVERIFY2(opened.code == 0, qPrintable(opened.err));
        QVERIFY(opened.out.contains(S("otvoreno samo za čitanje")));

        for (const QStringList &args : {QStringList{QStringLiteral("amortizacija")},
                                        QStringList{QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("X")}}) {
            const Run refused = cli(folder, args);
            QCOMPARE(refused.code, 1);
            QVERIFY2(refused.err.contains(S("%1 nije moguće mijenjati: ona ili mapa u kojoj se nalazi samo je za čitanje.")
                                              .arg(QDir::toNativeSeparators(database(folder)))),
                     qPrintable(refused.err));
        }
        QCOMPARE(fileBytes(database(folder)), before);
    }

    // A folder without a register (a mistyped --folder, a script run from the home folder): every
    // verb refuses it and writes nothing into it.
    void folderWithoutRegisterIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("vrijednosti") << QStringList{QStringLiteral("vrijednosti"), QStringLiteral("000001")};
        QTest::newRow("otvori") << QStringList{QStringLiteral("otvori")};
        QTest::newRow("postavke, reading") << QStringList{QStringLiteral("postavke")};
        QTest::newRow("postavke, writing") << QStringList{QStringLiteral("postavke"), QStringLiteral("korime2"), QStringLiteral("X")};
        QTest::newRow("ispis") << QStringList{QStringLiteral("ispis"), QStringLiteral("lokacije")};
        QTest::newRow("amortizacija") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2026")};
        QTest::newRow("zastita-ucitaj") << QStringList{QStringLiteral("zastita-ucitaj"), QStringLiteral("A_OSA__X20261222_100000.zip")};
    }
    void folderWithoutRegisterIsRefused()
    {
        QFETCH(QStringList, args);
        QTemporaryDir home;
        QFile letter(QDir(home.path()).filePath(QStringLiteral("pismo.txt")));
        QVERIFY(letter.open(QIODevice::WriteOnly));
        letter.close();
        const Run r = cli(home.path(), args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(S("U mapi %1 nema podataka (podaci.db).\n").arg(QDir::toNativeSeparators(home.path()))),
                 qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("pismo.txt")});
    }

    void newRegisterIsMadeOnlyWhereThereIsNone()
    {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("nova/evidencija"));
        const Run made = cli(folder, {QStringLiteral("nova-mapa")});
        QVERIFY2(made.code == 0, qPrintable(made.err));
        QCOMPARE(made.out, S("Nova radna mapa: %1\n").arg(QDir::toNativeSeparators(folder)));
        const Run opened = cli(folder, {QStringLiteral("otvori")});
        QVERIFY2(opened.code == 0, qPrintable(opened.err));
        QVERIFY2(opened.out.contains(S("osa: 0 zapisa")), qPrintable(opened.out));

        // A folder that holds a register keeps it, the demo's too.
        const QString school = demo();
        for (const QString &existing : {folder, school}) {
            const QByteArray before = fileBytes(database(existing));
            const Run again = cli(existing, {QStringLiteral("nova-mapa")});
            QCOMPARE(again.code, 1);
            QVERIFY2(again.err.contains(S("U mapi %1 već postoje podaci").arg(QDir::toNativeSeparators(existing))),
                     qPrintable(again.err));
            QCOMPARE(fileBytes(database(existing)), before);
        }
    }

    // A register that a full disk cuts short is not left behind half-made, where the next command
    // would take it for a register.
    void newRegisterOnAFullDiskLeavesNone()
    {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("puni-disk"));
        test::FileSizeLimit limit(4096);
        QVERIFY(limit.isSet());
        const Run made = cli(folder, {QStringLiteral("nova-mapa")});
        limit.lift();
        QCOMPARE(made.code, 1);
        QVERIFY2(made.err.contains(S("Nema mjesta na disku")), qPrintable(made.err));
        QVERIFY(!QFileInfo::exists(database(folder)));
        const Run opened = cli(folder, {QStringLiteral("otvori")});
        QCOMPARE(opened.code, 1);
        QVERIFY2(opened.err.startsWith(S("U mapi %1 nema podataka").arg(QDir::toNativeSeparators(folder))),
                 qPrintable(opened.err));
    }

    // A restore killed after the old database went aside and before the new one came in leaves the
    // database only in its temporary folder: the folder is still a register, and the next opening
    // finishes the restore instead of refusing the folder.
    void restoreLeftToFinishIsNoMissingRegister()
    {
        const QString folder = demo();
        // Counted once, the register keeps its counts; the opening below then writes nothing.
        QCOMPARE(cli(folder, {QStringLiteral("otvori")}).code, 0);
        const QByteArray restored = fileBytes(database(folder));
        const QDir pending(QDir(folder).filePath(QStringLiteral(".obnova-prekid")));
        QVERIFY(QDir().mkpath(pending.filePath(QStringLiteral("stari"))));
        QVERIFY(QFile::rename(database(folder), pending.filePath(QStringLiteral("podaci.db"))));
        QFile list(pending.filePath(QStringLiteral("zamjena.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("podaci.db\n");
        list.close();
        const Run opened = cli(folder, {QStringLiteral("otvori")});
        QVERIFY2(opened.code == 0, qPrintable(opened.err));
        QCOMPARE(fileBytes(database(folder)), restored);
        QVERIFY(!pending.exists());
    }

    // The desktop program asks before it makes a register in a folder without one; a picture run has
    // nobody to answer, so the question is closed and the program ends with the folder as it was.
    void desktopProgramAsksBeforeMakingARegister()
    {
        QTemporaryDir home;
        QFile letter(QDir(home.path()).filePath(QStringLiteral("pismo.txt")));
        QVERIFY(letter.open(QIODevice::WriteOnly));
        letter.close();
        const Desktop d = openDesktop(home.path());
        QCOMPARE(d.code, 0);
        QVERIFY2(d.err.contains(S("U mapi %1 nema podataka (podaci.db).").arg(QDir::toNativeSeparators(home.path()))),
                 qPrintable(d.err));
        QVERIFY(!d.pictureWritten);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("pismo.txt")});
    }

    // Started without --folder (a launcher in the home folder), it opens the folder it last worked in.
    void desktopProgramWithoutFolderOpensTheLastOne()
    {
        const QString school = demo();
        QTemporaryDir home;
        QTemporaryDir config;
        const Desktop first = openDesktop(school, {}, config.path());
        QVERIFY2(first.code == 0 && first.pictureWritten, qPrintable(first.err));
        const Desktop later = openDesktop({}, home.path(), config.path());
        QVERIFY2(later.code == 0, qPrintable(later.err));
        // The picture of the menu was taken (a register was open) and nothing came into the home folder
        // but the picture itself.
        QVERIFY(later.pictureWritten);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("izbornik.png")});
    }

    void lockedDatabaseIsToldInCroatianWithTheMarker()
    {
        const QString folder = demo();
        // BEGIN EXCLUSIVE prints nothing, so SELECT 1 supplies the line that tells Holder the
        // statement before it has run. In SQLite's rollback-journal mode this lock shuts out
        // readers too, which is why a verb that just reads is refused below.
        Holder writer(QStringLiteral("sqlite3"), {database(folder)}, "BEGIN EXCLUSIVE;\nSELECT 1;\n");
        QVERIFY(writer.holding());
        const Run r = cli(folder, {QStringLiteral("vrijednosti"), QStringLiteral("000001")});
        QCOMPARE(r.code, 1);
        const QStringList lines = r.err.trimmed().split(QLatin1Char('\n'));
        // Must come before the lines are indexed: with fewer than two, lines[1] would be out of
        // range.
        QVERIFY2(lines.size() >= 2, qPrintable(r.err));
        QVERIFY2(lines[0].startsWith(QStringLiteral("OBAZE.")), qPrintable(r.err));
        QVERIFY2(lines[0].contains(S("Datoteku %1 drži zaključanom drugi program").arg(QDir::toNativeSeparators(database(folder)))),
                 qPrintable(r.err));
        // The first line carries the marker and the sentence for the user; SQLite's English text
        // follows on its own line.
        QVERIFY2(lines[1].contains(QStringLiteral("database is locked")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestWorkingFolder)
#include "tst_workingfolder.moc"
