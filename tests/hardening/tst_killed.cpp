// Each writing operation runs in a child process that is killed with SIGKILL at a random moment
// within the time the operation takes. After every kill every settings file must read, and the
// folder as `osa-cli otvori` then leaves it must be whole:
//   - `PRAGMA integrity_check` answers "ok" (and the opening did not find it damaged);
//   - the tables hold all of the operation's changes or none of them (a fingerprint of every table
//     equals the one before or the one after an uninterrupted run);
//   - `osa-cli otvori` opened the folder (exit 0) and left no restore half-done.
// A kill that finds the operation finished must find all of it.
//
// Environment (for longer runs by hand; see README.md):
//   OSA_KILLS           kills per operation on the demo folder (default 100)
//   OSA_KILLS_REGISTER  kills of the depreciation run on the register (default 20: each check reads
//                       the whole register)
//   OSA_KILL_SEED       the seed of the random moments (default: from the clock; always printed)
//   OSA_KILL_ASSETS     assets of the generated register (default 3000)
//   OSA_KILL_REGISTER   a podaci.db to copy as the register instead (it is only read)
// The count write-back (inventura-upisi) writes the location rows of a count of the demo folder.
// The depreciation run works on the benchmark register; the other operations on the demo folder,
// where a check takes a fraction of a second.
#include <QMap>

#include "fixtures/recordingplatform.h"
#include "fixtures/scriptedprompter.h"

#include "common/checkedfile.h"
#include "common/clock.h"
#include "registergenerator.h"
#include "session/session.h"
#include "settings/backuparchive.h"
#include "store/arfajl.h"
#include "store/database.h"
#include "store/memfile.h"
#include "session/obaze.h"
#include "store/schema.h"
#include "store/store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <random>
#include <sqlite3.h>

using namespace osa;
using store::Table;

namespace {

const QString Cli = QStringLiteral(OSA_CLI_PATH);
const QString Driver = QStringLiteral(OSA_KILLDRIVER_PATH);
const QString ArchivePassword = QStringLiteral("tajna zaštite");

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

struct Run
{
    int exitCode = -1;
    bool finished = false; // exited by itself (not killed)
    QByteArray out;
    QByteArray err;
};

Run runToEnd(const QString &program, const QStringList &args, int timeoutMs = 600000)
{
    QProcess p;
    p.setProcessEnvironment(childEnvironment());
    p.start(program, args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            qFatal("cannot copy %s", qPrintable(path));
    }
}

// Columns whose values come from the clock or the unique-name reservation: two uninterrupted runs
// give them different values, so they are left out of the fingerprint. The document codes still
// count through the number of lines each document holds.
bool volatileColumn(const char *name)
{
    static const char *const names[] = {"codedok", "codepro", "kada", "datdel"};
    for (const char *n : names)
        if (qstricmp(n, name) == 0)
            return true;
    return false;
}

struct FolderState
{
    QString integrity;      // "ok" when whole
    QByteArray fingerprint; // of every table, and of `files`
};

// Opens the database as the program does (a hot journal is rolled back), checks it and takes the
// fingerprint of every table: each row in record order with every column but the volatile ones,
// the line count of each document and the lines without a document. `files` are hashed too.
FolderState folderState(const QString &folder, const QStringList &files = {})
{
    FolderState out;
    const QString path = QDir(folder).filePath(store::databaseFileName());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    try {
        store::Database db;
        db.open(path);
        {
            store::Statement st = db.prepare(QStringLiteral("PRAGMA integrity_check"));
            QStringList lines;
            while (st.step())
                lines << st.text(0);
            out.integrity = lines.join(QLatin1Char('\n'));
        }
        for (Table t : store::AllTables) {
            const QString name = store::tableName(t);
            hash.addData(name.toUtf8());
            store::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name));
            sqlite3_stmt *h = st.handle();
            const int columns = sqlite3_column_count(h);
            std::vector<bool> counted(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c)
                counted[size_t(c)] = !volatileColumn(sqlite3_column_name(h, c));
            while (st.step()) {
                for (int c = 0; c < columns; ++c) {
                    if (!counted[size_t(c)])
                        continue;
                    const char type = char('0' + sqlite3_column_type(h, c));
                    hash.addData(QByteArrayView(&type, 1));
                    const void *bytes = sqlite3_column_blob(h, c);
                    hash.addData(QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(h, c)));
                }
                hash.addData("\n");
            }
        }
        hash.addData(QByteArray::number(db.scalarInt(
            QStringLiteral("SELECT count(*) FROM promet p WHERE p.deleted = 0 AND NOT EXISTS "
                           "(SELECT 1 FROM tem t WHERE t.deleted = 0 AND t.codedok = p.codedok)"))));
        store::Statement perDocument = db.prepare(QStringLiteral(
            "SELECT count(*) FROM promet WHERE deleted = 0 GROUP BY codedok ORDER BY 1"));
        while (perDocument.step())
            hash.addData(QByteArray::number(perDocument.integer(0)) + ',');
    } catch (const store::StoreError &e) {
        out.integrity = e.message();
    }
    for (const QString &name : files) {
        const QString found = store::findNoCase(folder, name);
        hash.addData(name.toUtf8());
        QFile f(found);
        if (!found.isEmpty() && f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    out.fingerprint = hash.result();
    return out;
}

// Every settings file of the folder reads whole; the first one that does not is named.
QString unreadableSettings(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.mem"), QStringLiteral("*.MEM")}, QDir::Files)) {
        const store::MemReadResult r = store::readMemFile(QDir(folder).filePath(name));
        if (!r.error.isEmpty() || !r.unreadable.isEmpty() || r.skipped > 0)
            return name;
    }
    return {};
}

// A failure of a step that prepares a fixture (outside a test function's own body).
void require(bool ok, const QByteArray &what)
{
    if (!ok)
        QTest::qFail(what.constData(), __FILE__, __LINE__);
}

struct Operation
{
    QString program;
    QStringList args;     // "%F" stands for the working folder
    QStringList files;    // files besides the database the operation replaces as a whole
    QString base;         // the working folder every run starts from
    int kills = 0;
};

QStringList argsFor(const Operation &op, const QString &folder)
{
    QStringList out;
    for (const QString &a : op.args)
        out << QString(a).replace(QStringLiteral("%F"), folder);
    return out;
}

} // namespace

class TestKilled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operationSurvivesEveryKill_data();
    void operationSurvivesEveryKill();

private:
    QString makeBase(const QString &from, const QString &name);
    Operation operation(const QString &name);
    void settle(const QString &folder);

    QTemporaryDir m_dir;
    QString m_register;
    QString m_demo;
    quint64 m_seed = 0;
    int m_kills = 0;
    int m_registerKills = 0;
};

void TestKilled::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_kills = envInt("OSA_KILLS", 100);
    m_registerKills = envInt("OSA_KILLS_REGISTER", 20);
    bool seeded = false;
    m_seed = qEnvironmentVariable("OSA_KILL_SEED").toULongLong(&seeded);
    if (!seeded)
        m_seed = quint64(QDateTime::currentMSecsSinceEpoch());
    qInfo("seed %llu (OSA_KILL_SEED=%llu repeats it), %d kills per operation, %d of the run on the register",
          (unsigned long long)m_seed, (unsigned long long)m_seed, m_kills, m_registerKills);

    m_demo = m_dir.filePath(QStringLiteral("demo"));
    const Run demo = runToEnd(Cli, {QStringLiteral("--folder"), m_demo, QStringLiteral("demo")});
    QVERIFY2(demo.finished && demo.exitCode == 0, demo.err.constData());
    settle(m_demo);

    m_register = m_dir.filePath(QStringLiteral("register"));
    QDir().mkpath(m_register);
    const QString given = qEnvironmentVariable("OSA_KILL_REGISTER");
    QElapsedTimer timer;
    timer.start();
    if (!given.isEmpty()) {
        // The register is shared: only ever copied, never opened here.
        QVERIFY2(QFile::copy(given, QDir(m_register).filePath(store::databaseFileName())), qPrintable(given));
    } else {
        bench::generateRegister(m_register, envInt("OSA_KILL_ASSETS", 3000));
    }
    settle(m_register);
    qInfo("register ready in %.1f s", double(timer.elapsed()) / 1000);
}

// Opens the folder once, so that later openings find nothing left to repair or write.
void TestKilled::settle(const QString &folder)
{
    const Run r = runToEnd(Cli, {QStringLiteral("--folder"), folder, QStringLiteral("otvori")});
    QVERIFY2(r.finished && r.exitCode == 0, r.err.constData());
}

QString TestKilled::makeBase(const QString &from, const QString &name)
{
    const QString base = m_dir.filePath(name);
    copyFolder(from, base);
    return base;
}

Operation TestKilled::operation(const QString &name)
{
    Operation op;
    const bool onRegister = name == QLatin1String("amortizacija");
    op.base = makeBase(onRegister ? m_register : m_demo, name);
    op.kills = onRegister ? m_registerKills : m_kills;
    const QString dbPath = QDir(op.base).filePath(store::databaseFileName());
    if (onRegister) {
        op.program = Cli;
        op.args = {QStringLiteral("--folder"), QStringLiteral("%F"), QStringLiteral("amortizacija"),
                   QStringLiteral("--datum"), QStringLiteral("31/12/2026")};
    } else if (name == QLatin1String("uvoz-primke")) {
        // An acquisition document and a tagged file of 3 000 records for it.
        store::Database db;
        db.open(dbPath);
        const qint64 number = db.scalarInt(QStringLiteral("SELECT coalesce(max(brojtem), 0) + 1 FROM tem"));
        store::Statement st = db.prepare(QStringLiteral(
            "INSERT INTO tem (brojtem, codedok, datumtem, imetem) VALUES (?1, 'UVOZKILLpr', '2026-03-15', 'primka')"));
        st.bind(1, number);
        st.exec();
        db.close();
        QByteArray file;
        for (int i = 1; i <= 3000; ++i)
            file += QStringLiteral("Q01Q%1\r\nQ02QRačunalo šđžćč %1\r\nQ03Q%2\r\nQ04Q02211\r\nQ05Q9111\r\n"
                                   "Q06Q15/03/2026\r\nQ07QDonacija\r\nQ08Q1.234,56\r\nQ09Q0,00\r\nQ10Q\r\n")
                        .arg(800000 + i)
                        .arg(1 + i % 7)
                        .toUtf8();
        const QString tagged = m_dir.filePath(QStringLiteral("primka.txt"));
        if (!QFileInfo::exists(tagged))
            require(bool(writeFileChecked(tagged, file)), "the tagged file is not written");
        op.program = Cli;
        op.args = {QStringLiteral("--folder"), QStringLiteral("%F"), QStringLiteral("uvoz-primke"),
                   QString::number(number), tagged};
    } else if (name == QLatin1String("provjera-lokacija")) {
        // Location rows that hold more than their asset has, and rows of disposed assets: the check
        // deletes and replaces them.
        store::Database db;
        db.open(dbPath);
        db.exec(QStringLiteral("UPDATE tkokamo SET kol = kol + 500000 WHERE recno % 3 = 0"));
        db.close();
        op.program = Cli;
        op.args = {QStringLiteral("--folder"), QStringLiteral("%F"), QStringLiteral("alati"),
                   QStringLiteral("provjera-lokacija")};
    } else if (name == QLatin1String("promjena-sifre")) {
        // The asset with the most lines takes a new code in osa, tkokamo, promet and brojevi.
        store::Database db;
        db.open(dbPath, true);
        const QString code = db.scalarText(QStringLiteral(
            "SELECT sosa FROM promet WHERE deleted = 0 AND sosa <> '' GROUP BY sosa ORDER BY count(*) DESC, sosa LIMIT 1"));
        db.close();
        op.program = Driver;
        op.args = {QStringLiteral("sifra"), QStringLiteral("%F"), code, QStringLiteral("PROMIJENJENA")};
    } else if (name == QLatin1String("zastita-ucitaj")) {
        // The archive holds a later state: one more depreciation document and other settings.
        const QString later = m_dir.filePath(QStringLiteral("kasnije"));
        copyFolder(op.base, later);
        // The demo folder has its depreciation of 2026 already: this one is asked for again.
        Run r = runToEnd(Cli, {QStringLiteral("--folder"), later, QStringLiteral("amortizacija"),
                               QStringLiteral("--datum"), QStringLiteral("30/06/2026"), QStringLiteral("--ponovo")});
        require(r.finished && r.exitCode == 0, r.err);
        r = runToEnd(Cli, {QStringLiteral("--folder"), later, QStringLiteral("postavke"), QStringLiteral("korime1"),
                           QStringLiteral("Škola iz arhive")});
        require(r.finished && r.exitCode == 0, r.err);
        FixedClock clock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
        test::ScriptedPrompter prompter;
        test::RecordingPlatform platform;
        Session s(clock, prompter, platform);
        s.store().open(later);
        const settings::PackResult packed = settings::packBackup(s, ArchivePassword);
        s.store().close();
        const QString archive = m_dir.filePath(QStringLiteral("arhiva.zip"));
        require(packed.ok() && bool(writeFileChecked(archive, packed.zip)), packed.error.toUtf8());
        op.program = Driver;
        op.args = {QStringLiteral("obnova"), QStringLiteral("%F"), archive, ArchivePassword};
        op.files = store::arfajl();
        op.files.removeAll(store::databaseFileName());
    } else if (name == QLatin1String("inventura-upisi")) {
        // A count by asset code with a counted quantity for most assets (one more or one less than
        // the books for some), written back to the location rows.
        Run r = runToEnd(Cli, {QStringLiteral("--folder"), op.base, QStringLiteral("inventura-nova"),
                               QStringLiteral("--datum"), QStringLiteral("15/12/2026")});
        require(r.finished && r.exitCode == 0, r.err);
        const QString number = QString::fromUtf8(r.out).section(QLatin1Char(' '), 2, 2).remove(QLatin1Char(':'));
        store::Database db;
        db.open(dbPath, true);
        store::Statement st = db.prepare(QStringLiteral("SELECT sosa, kol FROM osa WHERE deleted = 0 ORDER BY recno"));
        QByteArray counted;
        int i = 0;
        while (st.step())
            if (++i % 4 != 0)
                counted += st.text(0).toUtf8() + ';' + QByteArray::number(qMax<qint64>(1, st.integer(1) / Decimal::One + i % 3 - 1)) + "\r\n";
        db.close();
        const QString file = m_dir.filePath(QStringLiteral("popis.txt"));
        require(bool(writeFileChecked(file, counted)), "the count file is not written");
        r = runToEnd(Cli, {QStringLiteral("--folder"), op.base, QStringLiteral("inventura-ucitaj"), number, file});
        require(r.finished && r.exitCode == 0, r.err);
        op.program = Cli;
        op.args = {QStringLiteral("--folder"), QStringLiteral("%F"), QStringLiteral("inventura-upisi"), number,
                   QStringLiteral("po-inventuri")};
    }
    settle(op.base);
    return op;
}

void TestKilled::operationSurvivesEveryKill_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"amortizacija", "uvoz-primke", "provjera-lokacija", "promjena-sifre", "zastita-ucitaj",
                             "inventura-upisi"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestKilled::operationSurvivesEveryKill()
{
    QFETCH(QString, name);
    const Operation op = operation(name);
    if (QTest::currentTestFailed())
        return;
    const FolderState none = folderState(op.base, op.files);
    QCOMPARE(none.integrity, QStringLiteral("ok"));

    // Two uninterrupted runs give the other allowed state (the same both times) and the time the
    // kills are spread over (the shorter: the first may read a cold disk).
    const QString work = m_dir.filePath(name + QStringLiteral("-rad"));
    qint64 duration = 0;
    FolderState all;
    for (int pass = 0; pass < 2; ++pass) {
        copyFolder(op.base, work);
        QElapsedTimer timer;
        timer.start();
        const Run whole = runToEnd(op.program, argsFor(op, work));
        const qint64 took = timer.nsecsElapsed() / 1000;
        duration = pass == 0 ? took : std::min(duration, took);
        QVERIFY2(whole.finished && whole.exitCode == 0, whole.err.constData());
        const FolderState state = folderState(work, op.files);
        QCOMPARE(state.integrity, QStringLiteral("ok"));
        QVERIFY2(state.fingerprint != none.fingerprint, "the operation changed nothing");
        if (pass == 1)
            QVERIFY2(state.fingerprint == all.fingerprint, "two whole runs left different states");
        all = state;
    }

    std::mt19937_64 rng(m_seed ^ qHash(name));
    std::uniform_int_distribution<qint64> moment(0, duration);
    int killedInside = 0, foundFinished = 0, foundNone = 0, foundAll = 0, restoresCut = 0, restoresToFinish = 0;
    copyFolder(op.base, work);
    for (int k = 0; k < op.kills; ++k) {
        const qint64 delay = moment(rng);
        QProcess child;
        child.setProcessEnvironment(childEnvironment());
        child.start(op.program, argsFor(op, work));
        QVERIFY(child.waitForStarted());
        QThread::usleep(quint64(delay));
        const bool finishedFirst = child.state() == QProcess::NotRunning;
        if (!finishedFirst)
            ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        const bool ranToEnd = child.exitStatus() == QProcess::NormalExit;
        if (ranToEnd)
            QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());

        const QString at = QStringLiteral("%1, kill %2 at %3 µs of %4").arg(name).arg(k + 1).arg(delay).arg(duration);
        const QFileInfo journal(QDir(work).filePath(store::databaseFileName() + QStringLiteral("-journal")));
        killedInside += journal.exists() && journal.size() > 0 ? 1 : 0;
        const QStringList restoring = QDir(work).entryList({QStringLiteral(".obnova-*")}, QDir::Dirs | QDir::Hidden);
        restoresCut += restoring.isEmpty() ? 0 : 1;
        for (const QString &t : restoring)
            restoresToFinish += QFileInfo::exists(QDir(work).filePath(t + QStringLiteral("/zamjena.txt"))) ? 1 : 0;
        const QString badSettings = unreadableSettings(work);
        QVERIFY2(badSettings.isEmpty(), qPrintable(at + QStringLiteral(": settings file does not read: ") + badSettings));
        // What the program finds once it has opened the folder again: a journal rolled back, a
        // restore cut short finished. The opening checks the database first and would open a
        // damaged one read-only; the check below would then fail.
        const Run opened = runToEnd(Cli, {QStringLiteral("--folder"), work, QStringLiteral("otvori")});
        QVERIFY2(opened.finished && opened.exitCode == 0, qPrintable(at + QStringLiteral(": ") + QString::fromUtf8(opened.err)));
        const FolderState after = folderState(work, op.files);
        QVERIFY2(after.integrity == QLatin1String("ok"), qPrintable(at + QStringLiteral(": ") + after.integrity));
        const bool isAll = after.fingerprint == all.fingerprint;
        QVERIFY2(isAll || after.fingerprint == none.fingerprint,
                 qPrintable(at + QStringLiteral(": neither none nor all of the changes")));
        if (ranToEnd) {
            ++foundFinished;
            QVERIFY2(isAll, qPrintable(at + QStringLiteral(": finished but not all changes are there")));
        }
        QVERIFY2(!opened.err.contains("samo za čitanje"), qPrintable(at + QStringLiteral(": ") + QString::fromUtf8(opened.err)));
        const QStringList left = QDir(work).entryList({QStringLiteral(".obnova-*")}, QDir::Dirs | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(at + QStringLiteral(": a restore folder is left: ") + left.join(u' ')));
        if (isAll) {
            ++foundAll;
            copyFolder(op.base, work);
        } else {
            ++foundNone;
        }
    }
    qInfo("%s: %d kills survived: %d found none of the changes, %d all (%d had finished); %d fell inside a "
          "transaction, %d cut a restore short (%d left it for the opening to finish); run %.3f s",
          qPrintable(name), op.kills, foundNone, foundAll, foundFinished, killedInside, restoresCut, restoresToFinish,
          double(duration) / 1e6);
    // Kills that all land before or after the writing prove nothing about the writing.
    QVERIFY2(killedInside + restoresCut > 0,
             qPrintable(name + QStringLiteral(": no kill fell inside a transaction or a restore")));
}

QTEST_GUILESS_MAIN(TestKilled)
#include "tst_killed.moc"
