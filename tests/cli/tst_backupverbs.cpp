// osa-cli zastita-posalji, zastita-popis and zastita-ucitaj against a real HTTPS server.
#include "clirun.h"
#include "fixtures/backupserver.h"
#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "store/memfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace osa;
using namespace osa::test;

namespace {

// Must equal koroib, an "@" and korazpdomena as configure() writes them; the server is created
// with this name, and the uploads depend on the two agreeing.
const QString User = QStringLiteral("12345678903@skola.test");
const QString Password = QStringLiteral("Tajna-lozinka-42");

// A working folder whose settings file names the server; `password` empty leaves korazplozinka unset.
void configure(TestSession &t, const BackupServer &server, const QString &password)
{
    // The tests expect the name in korime1 to appear in archive names as KNJIZNICADJAKOVO: accents
    // are dropped, Đ becomes DJ and the space disappears. Changing it here means changing those
    // expectations too. korazpca points to the server's own CA file.
    const QList<store::MemEntry> entries = {
        {QStringLiteral("korime1"), QStringLiteral("Knjižnica Đakovo")},
        {QStringLiteral("koroib"), QStringLiteral("12345678903")},
        {QStringLiteral("korazpdomena"), QStringLiteral("skola.test")},
        {QStringLiteral("korazpurl"), server.url()},
        {QStringLiteral("korazpca"), server.caFile()},
        {QStringLiteral("korazplozinka"), password},
    };
    QVERIFY(store::writeMemFile(t.path(QStringLiteral("KORISNIK.MEM")), entries).ok);
}

QStringList onServer(const BackupServer &server)
{
    // Sorted by name, so the result can be compared directly with an expected list.
    return QDir(server.folder()).entryList(QDir::Files, QDir::Name);
}

void clearServer(const BackupServer &server)
{
    for (const QString &name : onServer(server))
        QFile::remove(QDir(server.folder()).filePath(name));
}

} // namespace

// The tests share one server, started in initTestCase(), while each makes its own working folder.
// Because cleanup() empties the server after every test, a test can assume that it starts with no
// archives there.
class TestBackupVerbs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { clearServer(*m_server); }
    void sendWithoutPasswordIsRefused();
    void uploadPasswordIsNeverPrinted();
    void sendListAndLoad();
    void serverRefusalExitsOne();
    void loadRepairsADamagedDatabase();
    void loadOfAnArchiveNotOnTheServerFails();

private:
    std::unique_ptr<BackupServer> m_server;
};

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
    // The refusal must come before anything is stored on the server.
    QVERIFY(onServer(*m_server).isEmpty());
}

void TestBackupVerbs::uploadPasswordIsNeverPrinted()
{
    TestSession t;
    configure(t, *m_server, QString());
    const Run set = cli(t.folder(), {QStringLiteral("postavke"), QStringLiteral("korazplozinka"), Password});
    QVERIFY2(set.code == 0, qPrintable(set.err));
    // Even the echo of the value just set is masked.
    QCOMPARE(set.out, QStringLiteral("korazplozinka = ********\n"));
    // The first two calls read the setting back, as part of the full list and alone. The upload
    // comes last and shows that the real password was stored, not the mask: the server has to
    // accept it for the exit code to be 0.
    for (const QStringList &args : {QStringList{QStringLiteral("postavke")},
                                    QStringList{QStringLiteral("postavke"), QStringLiteral("korazplozinka")},
                                    QStringList{QStringLiteral("zastita-posalji")}}) {
        const Run r = cli(t.folder(), args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(!r.out.contains(Password) && !r.err.contains(Password), qPrintable(args.join(QLatin1Char(' '))));
    }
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
    // "poslano: " is 9 characters long and the name ends before " (". For "poslano: A.zip (201
    // Created)" the bracket's space is at 14, so 14 - 9 = 5 characters are taken: "A.zip".
    const QString name = sent.out.mid(9, sent.out.indexOf(QStringLiteral(" (")) - 9);
    QCOMPARE(onServer(*m_server), QStringList{name});
    QVERIFY(!sent.out.contains(Password) && !sent.err.contains(Password));

    const Run listed = cli(t.folder(), {QStringLiteral("zastita-popis")});
    QVERIFY2(listed.code == 0, qPrintable(listed.err));
    QVERIFY2(listed.out.trimmed().endsWith(QLatin1Char(' ') + name), qPrintable(listed.out));

    // Added after the upload, so the archive holds one asset and the folder two. The count of 1 at
    // the end therefore proves that the data came from the archive.
    t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));
    const Run loaded = cli(t.folder(), {QStringLiteral("zastita-ucitaj"), name});
    QVERIFY2(loaded.code == 0, qPrintable(loaded.err + loaded.out));
    // The result with the archive's name is expected on standard output, the closing message on
    // standard error.
    QVERIFY(loaded.out.contains(QStringLiteral("učitano: ") + name));
    QVERIFY(loaded.err.contains(QStringLiteral("učitano.")));
    // The restore replaced the database file: this test's connection reads the old one until reopened.
    t.store().open(t.folder());
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE NOT deleted")), 1);
}

void TestBackupVerbs::serverRefusalExitsOne()
{
    TestSession t;
    // A password other than the server's. Sending and listing must both exit with 1 and pass on
    // the server's 401.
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
    // Stands for a folder with settings but no usable database. It is declared outside the inner
    // block, so it outlives the session that makes the upload; the archive stays on the server
    // until cleanup().
    QTemporaryDir folder;
    {
        TestSession t;
        configure(t, *m_server, Password);
        t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
        const Run sent = cli(t.folder(), {QStringLiteral("zastita-posalji")});
        QVERIFY2(sent.code == 0, qPrintable(sent.err));
        // value(0) gives an empty name if the server holds no file, where at(0) would stop the
        // test program.
        name = onServer(*m_server).value(0);
        QVERIFY(QFile::copy(t.path(QStringLiteral("KORISNIK.MEM")), QDir(folder.path()).filePath(QStringLiteral("KORISNIK.MEM"))));
    }
    const QString database = QDir(folder.path()).filePath(QStringLiteral("podaci.db"));
    QFile damaged(database);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, 'x'));
    // Closing writes out the buffered bytes, so the separate osa-cli process sees the whole
    // damaged file.
    damaged.close();
    // Confirms that the file really counts as damaged; otherwise the later success would prove
    // nothing about the repair.
    QCOMPARE(cli(folder.path(), {QStringLiteral("otvori")}).code, 1);

    const Run loaded = cli(folder.path(), {QStringLiteral("zastita-ucitaj"), name});
    QVERIFY2(loaded.code == 0, qPrintable(loaded.err + loaded.out));
    const Run opened = cli(folder.path(), {QStringLiteral("otvori")});
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    // The single record is "Ormar", added before the upload.
    QVERIFY(opened.out.contains(QStringLiteral("osa: 1 zapis")));
    // The damaged state survives as the local copy.
    const QStringList copies =
        QDir(folder.path()).entryList({QStringLiteral("KNJIZNICADJAKOVO_osa_*.zip")}, QDir::Files | QDir::CaseSensitive);
    // The local copy has "_osa_" in lower case where the uploaded archive has "_OSA_"; the
    // case-sensitive filter keeps the two apart.
    QCOMPARE(copies.size(), 1);
}

void TestBackupVerbs::loadOfAnArchiveNotOnTheServerFails()
{
    TestSession t;
    configure(t, *m_server, Password);
    // With one archive on the server, the failure below comes from the unknown name and not from
    // an empty server.
    QVERIFY(cli(t.folder(), {QStringLiteral("zastita-posalji")}).code == 0);
    const Run r = cli(t.folder(), {QStringLiteral("zastita-ucitaj"), QStringLiteral("NEMA_OSA__X20200101_000000.zip")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Na poslužitelju nema arhive NEMA_OSA__X20200101_000000.zip.")), qPrintable(r.err));
}

// No GUI application is needed, since the verbs run in a separate process. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackupVerbs)
#include "tst_backupverbs.moc"
