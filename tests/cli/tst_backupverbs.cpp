// osa-cli zastita-posalji, zastita-popis and zastita-ucitaj against a real HTTPS server.
#include "clirun.h"
#include "fixtures/backupserver.h"
#include "fixtures/files.h"
#include "fixtures/handmadezip.h"
#include "fixtures/silentserver.h"
#include "fixtures/testsession.h"
#include "store/memfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace osa;
using namespace osa::test;

namespace {

// Equals koroib, "@" and korazpdomena as configure() writes them. No other setting there names a
// user, so these values have to be changed together.
const QString User = QStringLiteral("12345678903@skola.test");
// Output is searched for this text, so it must not be something that the program prints for
// another reason.
const QString Password = QStringLiteral("Tajna-lozinka-42");

// A working folder whose settings file names the server; `password` empty leaves korazplozinka unset.
void configure(TestSession &t, const BackupServer &server, const QString &password)
{
    // The archive names in the tests come from korime1: "Knjižnica Đakovo" becomes
    // KNJIZNICADJAKOVO, without the space, with Z for ž and DJ for Đ. Another name here means
    // other expected names below.
    const QList<store::MemEntry> entries = {
        {QStringLiteral("korime1"), QStringLiteral("Knjižnica Đakovo")},
        {QStringLiteral("koroib"), QStringLiteral("12345678903")},
        {QStringLiteral("korazpdomena"), QStringLiteral("skola.test")},
        {QStringLiteral("korazpurl"), server.url()},
        {QStringLiteral("korazpca"), server.caFile()},
        {QStringLiteral("korazplozinka"), password},
    };
    // A failed QVERIFY returns only from this helper. The calling test goes on with a folder that
    // has no proper settings, although it is already counted as failed.
    QVERIFY(store::writeMemFile(t.path(QStringLiteral("KORISNIK.MEM")), entries).ok);
}

QStringList onServer(const BackupServer &server)
{
    return QDir(server.folder()).entryList(QDir::Files, QDir::Name);
}

void clearServer(const BackupServer &server)
{
    // onServer() returns a list of its own, so files can be removed while the loop runs over it.
    for (const QString &name : onServer(server))
        QFile::remove(QDir(server.folder()).filePath(name));
}

} // namespace

// Runs the backup verbs as separate processes and judges them by exit code, output and the files
// left behind. One server serves all the tests, while each test works in a TestSession folder of
// its own. What a test leaves on the server is removed after it, and the checks that the server is
// empty or holds exactly one archive rest on that.
class TestBackupVerbs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function and, where there is a data table, after each
    // row.
    void cleanup() { clearServer(*m_server); }
    void sendWithoutPasswordIsRefused();
    void uploadPasswordIsNeverPrinted();
    void sendListAndLoad();
    void serverRefusalExitsOne();
    void loadRepairsADamagedDatabase();
    void loadOfAnArchiveNotOnTheServerFails();
    void loadOfAnArchiveWithoutAUsableDatabaseChangesNothing_data();
    void loadOfAnArchiveWithoutAUsableDatabaseChangesNothing();
    void silentServerIsNamedWithinItsTime();

private:
    std::unique_ptr<BackupServer> m_server;
};

// Qt Test runs no test function when this one fails, so the others can use m_server without
// testing it.
void TestBackupVerbs::initTestCase()
{
    m_server = std::make_unique<BackupServer>(User, Password);
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

void TestBackupVerbs::sendWithoutPasswordIsRefused()
{
    TestSession t;
    configure(t, *m_server, QString());
    const Run r = cli(t.folder(), {QStringLiteral("zastita-posalji")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("korazplozinka")), qPrintable(r.err));
    // The refusal has to come before the upload: the server's folder must still be empty.
    QVERIFY(onServer(*m_server).isEmpty());
}

void TestBackupVerbs::uploadPasswordIsNeverPrinted()
{
    TestSession t;
    configure(t, *m_server, QString());
    // The password is set through the program itself, since this verb prints back what it has
    // stored. The mask has eight stars for a password of sixteen characters, so it does not tell
    // the length either.
    const Run set = cli(t.folder(), {QStringLiteral("postavke"), QStringLiteral("korazplozinka"), Password});
    QVERIFY2(set.code == 0, qPrintable(set.err));
    QCOMPARE(set.out, QStringLiteral("korazplozinka = ********\n"));
    // The last of these is a real upload. Its exit code 0 shows that the password was stored as
    // given and that only the printing of it is masked.
    for (const QStringList &args : {QStringList{QStringLiteral("postavke")},
                                    QStringList{QStringLiteral("postavke"), QStringLiteral("korazplozinka")},
                                    QStringList{QStringLiteral("zastita-posalji")}}) {
        const Run r = cli(t.folder(), args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(!r.out.contains(Password) && !r.err.contains(Password), qPrintable(args.join(QLatin1Char(' '))));
    }
    // Nor is the archive's password, the default one included.
    const Run all = cli(t.folder(), {QStringLiteral("postavke")});
    QVERIFY(all.out.contains(QStringLiteral("korziplozinka = ********\n")));
    QVERIFY(!all.out.contains(QStringLiteral("tombarski")));
    // Asked for by name, a setting is printed as its bare value, without the name and the equals
    // sign; the mask has to hold in this form as well.
    QCOMPARE(cli(t.folder(), {QStringLiteral("postavke"), QStringLiteral("korziplozinka")}).out, QStringLiteral("********\n"));
}

void TestBackupVerbs::sendListAndLoad()
{
    TestSession t;
    configure(t, *m_server, Password);
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    const Run sent = cli(t.folder(), {QStringLiteral("zastita-posalji")});
    QVERIFY2(sent.code == 0, qPrintable(sent.err));
    QVERIFY2(sent.out.startsWith(QStringLiteral("poslano: KNJIZNICADJAKOVO_OSA_")), qPrintable(sent.out));
    QVERIFY(sent.out.trimmed().endsWith(QStringLiteral(".zip (201 Created)")));
    // "poslano: " is 9 characters long, so the name starts at position 9 and ends before the " ("
    // that opens the server's answer.
    const QString name = sent.out.mid(9, sent.out.indexOf(QStringLiteral(" (")) - 9);
    QCOMPARE(onServer(*m_server), QStringList{name});
    QVERIFY(!sent.out.contains(Password) && !sent.err.contains(Password));

    const Run listed = cli(t.folder(), {QStringLiteral("zastita-popis")});
    QVERIFY2(listed.code == 0, qPrintable(listed.err));
    // The name stands last on its line. With a single archive on the server, the end of the
    // trimmed output is the end of that line.
    QVERIFY2(listed.out.trimmed().endsWith(QLatin1Char(' ') + name), qPrintable(listed.out));

    // Added after the upload, so the archive does not hold it. The count of 1 at the end shows
    // that the register really came from the archive; without the load it would be 2.
    t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));
    const Run loaded = cli(t.folder(), {QStringLiteral("zastita-ucitaj"), name});
    QVERIFY2(loaded.code == 0, qPrintable(loaded.err + loaded.out));
    QVERIFY(loaded.out.contains(QStringLiteral("učitano: ") + name));
    QVERIFY(loaded.err.contains(QStringLiteral("učitano.")));
    // The restore replaced the database file: this test's connection reads the old one until reopened.
    t.store().open(t.folder());
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE NOT deleted")), 1);
}

void TestBackupVerbs::serverRefusalExitsOne()
{
    TestSession t;
    // Only the password is wrong, so the 401 is the server's answer to the login and not a missing
    // setting, which the program reports by itself.
    configure(t, *m_server, QStringLiteral("kriva"));
    const Run r = cli(t.folder(), {QStringLiteral("zastita-posalji")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("401 Unauthorized")), qPrintable(r.err));
    QVERIFY(onServer(*m_server).isEmpty());
    const Run listed = cli(t.folder(), {QStringLiteral("zastita-popis")});
    QCOMPARE(listed.code, 1);
    QVERIFY(listed.err.contains(QStringLiteral("401 Unauthorized")));
}

void TestBackupVerbs::loadRepairsADamagedDatabase()
{
    QString name;
    // A second folder that gets only the settings file. The register can therefore come to it from
    // the archive alone.
    QTemporaryDir folder;
    {
        TestSession t;
        configure(t, *m_server, Password);
        t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
        const Run sent = cli(t.folder(), {QStringLiteral("zastita-posalji")});
        QVERIFY2(sent.code == 0, qPrintable(sent.err));
        name = onServer(*m_server).value(0);
        QVERIFY(QFile::copy(t.path(QStringLiteral("KORISNIK.MEM")), QDir(folder.path()).filePath(QStringLiteral("KORISNIK.MEM"))));
    }
    const QString database = QDir(folder.path()).filePath(QStringLiteral("podaci.db"));
    QFile damaged(database);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The bytes lack the header of an SQLite file, so this is no database at all, not one with a
    // few bad pages.
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    // Shows that the folder cannot be opened before the load, so the success further down is the
    // work of the load.
    QCOMPARE(cli(folder.path(), {QStringLiteral("otvori")}).code, 1);

    const Run loaded = cli(folder.path(), {QStringLiteral("zastita-ucitaj"), name});
    QVERIFY2(loaded.code == 0, qPrintable(loaded.err + loaded.out));
    const Run opened = cli(folder.path(), {QStringLiteral("otvori")});
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    QVERIFY(opened.out.contains(QStringLiteral("osa: 1 zapis")));
    // The damaged state survives as the local copy.
    const QStringList copies =
        QDir(folder.path()).entryList({QStringLiteral("KNJIZNICADJAKOVO_osa_*.zip")}, QDir::Files | QDir::CaseSensitive);
    // The local copy has "_osa_" in small letters and the archive from the server "_OSA_". The
    // filter minds the case so that the second is not counted as a copy.
    QCOMPARE(copies.size(), 1);
}

void TestBackupVerbs::loadOfAnArchiveNotOnTheServerFails()
{
    TestSession t;
    configure(t, *m_server, Password);
    // Puts one archive on the server first, so that the login works, the list is not empty, and
    // only the name asked for is missing.
    QVERIFY(cli(t.folder(), {QStringLiteral("zastita-posalji")}).code == 0);
    const Run r = cli(t.folder(), {QStringLiteral("zastita-ucitaj"), QStringLiteral("NEMA_OSA__X20200101_000000.zip")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Na poslužitelju nema arhive NEMA_OSA__X20200101_000000.zip.")), qPrintable(r.err));
}

void TestBackupVerbs::loadOfAnArchiveWithoutAUsableDatabaseChangesNothing_data()
{
    QTest::addColumn<QByteArray>("database"); // empty: the archive has none
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("name"); // one per row: the server may answer from its cache of a name
    QTest::newRow("not a database") << QByteArray(8192, 'x') << QStringLiteral("nije ispravna baza podataka")
                                    << QStringLiteral("SKOLA_OSA__X20261222_100001.zip");
    QByteArray newer;
    {
        TestSession source;
        source.addAsset(QStringLiteral("000009"), QStringLiteral("Ploča"));
        // SQLite leaves user_version to the application. The number 999 is the one that the
        // expected message names.
        source.db().exec(QStringLiteral("PRAGMA user_version = 999"));
        // Closed before the file is read, so that the bytes are those of a finished database.
        source.store().close();
        newer = fileBytes(source.path(QStringLiteral("podaci.db")));
    }
    QTest::newRow("newer program") << newer << QStringLiteral("novijom inačicom programa (inačica 999")
                                   << QStringLiteral("SKOLA_OSA__X20261222_100002.zip");
    QTest::newRow("no database") << QByteArray() << QStringLiteral("Arhiva ne sadrži bazu podataka.")
                                 << QStringLiteral("SKOLA_OSA__X20261222_100003.zip");
}

// An archive on the server whose database this program cannot work on is refused before the
// working folder changes: the register stays as it was and every verb still opens it.
void TestBackupVerbs::loadOfAnArchiveWithoutAUsableDatabaseChangesNothing()
{
    QFETCH(QByteArray, database);
    QFETCH(QString, reason);
    QFETCH(QString, name);
    // The settings in the archive name another school. Had the load taken them over, KORISNIK.MEM
    // would differ in the comparison at the end.
    QList<ZipEntry> entries = {{"KORISNIK.MEM", "korime1 C \"Tuđa škola\"\n"}};
    if (!database.isEmpty())
        entries << ZipEntry{"podaci.db", database};
    // The archive is written straight into the server's folder, because zastita-posalji would pack
    // a usable database.
    QFile archive(QDir(m_server->folder()).filePath(name));
    QVERIFY(archive.open(QIODevice::WriteOnly));
    archive.write(makeZip(entries));
    archive.close();

    TestSession t;
    configure(t, *m_server, Password);
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    // Maps each file of the folder, hidden ones included, to its bytes. Subfolders are not looked
    // into.
    auto state = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &file : QDir(t.folder()).entryList(QDir::Files | QDir::Hidden))
            files.insert(file, fileBytes(t.path(file)));
        return files;
    };
    // The start-up's own writes (the fallback copy of the settings, the barcode folder) come first.
    QCOMPARE(cli(t.folder(), {QStringLiteral("otvori")}).code, 0);
    const QMap<QString, QByteArray> before = state();
    const Run loaded = cli(t.folder(), {QStringLiteral("zastita-ucitaj"), name});
    QCOMPARE(loaded.code, 1);
    QVERIFY2(loaded.err.contains(reason), qPrintable(loaded.err));
    // Whole lines are compared, because "učitano." is also the end of "NIJE učitano." and a search
    // in the text would find it in both.
    const QStringList said = loaded.err.split(QLatin1Char('\n'));
    QVERIFY2(said.contains(QStringLiteral("NIJE učitano.")) && !said.contains(QStringLiteral("učitano.")),
             qPrintable(loaded.err));

    // Takes out what the load may leave behind: the downloaded archive, the two files of the
    // listing and one local copy. The listing files and the copy must be there; for the archive
    // this is not asked. The rest has to equal the earlier state, so a changed, a lost and an
    // extra file each fail the test.
    QMap<QString, QByteArray> after = state();
    after.remove(name);
    for (const QString &kept : {QStringLiteral("popis.html"), QStringLiteral("popis.xml")})
        QVERIFY(after.remove(kept) == 1);
    const QStringList copies = QDir(t.folder()).entryList({QStringLiteral("KNJIZNICADJAKOVO_osa_*.zip")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    after.remove(copies.first());
    QCOMPARE(after, before);
    const Run opened = cli(t.folder(), {QStringLiteral("otvori")});
    QVERIFY2(opened.code == 0 && opened.out.contains(QStringLiteral("osa: 1 zapis")), qPrintable(opened.err + opened.out));
    QVERIFY2(cli(t.folder(), {QStringLiteral("zastita-popis")}).code == 0, "the listing opens the folder");
}

// A server that takes the connection and says nothing: each verb gives up after korazpspajanje
// seconds, names the server, and prints no warning of Qt.
void TestBackupVerbs::silentServerIsNamedWithinItsTime()
{
    const SilentServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    TestSession t;
    // The folder is set up for the working server first, with a password, so that sending is not
    // refused for want of one. Only then is the address changed to the silent server.
    configure(t, *m_server, Password);
    QVERIFY(cli(t.folder(), {QStringLiteral("postavke"), QStringLiteral("korazpurl"), server.url()}).code == 0);
    // One second keeps the test short and is the "1 s" in the expected message.
    QVERIFY(cli(t.folder(), {QStringLiteral("postavke"), QStringLiteral("korazpspajanje"), QStringLiteral("1")}).code == 0);
    for (const QStringList &args : {QStringList{QStringLiteral("zastita-popis")},
                                    QStringList{QStringLiteral("zastita-posalji")},
                                    QStringList{QStringLiteral("zastita-ucitaj"), QStringLiteral("x_OSA_20260101_000000.zip")}}) {
        const Run r = cli(t.folder(), args);
        QCOMPARE(r.code, 1);
        // The whole error output is compared, not searched, so one line more than the message
        // fails the test. The archive name in the last call need not exist, since no list is ever
        // received.
        QCOMPARE(r.err.trimmed(), QStringLiteral("Poslužitelj zaštite 127.0.0.1:%1 ne odgovara: veza nije uspostavljena "
                                                 "ni nakon 1 s.")
                                      .arg(server.port()));
    }
}

// A QCoreApplication is enough, as the test opens no window. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupVerbs)
#include "tst_backupverbs.moc"
