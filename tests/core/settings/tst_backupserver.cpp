// The upload and the restore against a real HTTPS server (lighttpd on 127.0.0.1).
#include "fixtures/backupserver.h"
#include "fixtures/silentserver.h"
#include "fixtures/files.h"
#include "fixtures/journallines.h"
#include "fixtures/testsession.h"
#include "settings/backup.h"
#include "settings/backuparchive.h"
#include "settings/restore.h"
#include "store/database.h"
#include "store/memfile.h"

#include <QDir>
#include <QtTest>

using namespace osa;
using namespace osa::test;

namespace {

// Defined before User, which is built from it: constants in one source file are initialized from
// top to bottom, so the order matters.
const QString Oib = QStringLiteral("12345678903");
const QString Domain = QStringLiteral("skola.test");
const QString User = Oib + QStringLiteral("@") + Domain;
const QString Password = QStringLiteral("Tajna-lozinka-42");

// Gives a session what it needs to reach a server: the owner, the login, the address, the CA file
// and the archive password. Tests vary one argument to provoke one failure, such as an empty CA
// path for an untrusted certificate or another password for a refused login.
void configure(TestSession &t, const QString &url, const QString &ca, const QString &password = Password)
{
    store::Settings &s = t->settings();
    // The spaces and the letters Š, Đ and ć are deliberate. Archive names carry this name as
    // OSNOVNASKOLADJUROSIM: upper case, no spaces, Đ as DJ, cut to 20 characters (7 + 5 + 5 + 3),
    // which drops the final IC.
    s.setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola Đuro Šimić"));
    // The two trailing blanks are deliberate. The server knows the number without them, so a login
    // succeeds only if the program trims the value.
    s.setText(QStringLiteral("koroib"), Oib + QStringLiteral("  "));
    s.setText(QStringLiteral("korazpdomena"), Domain);
    s.setText(QStringLiteral("korazpurl"), url);
    s.setText(QStringLiteral("korazpca"), ca);
    s.setText(QStringLiteral("korazplozinka"), password);
    // The password of the zip itself, separate from the server's. Tests that unpack a local copy
    // pass the same word to unpackBackup().
    s.setText(QStringLiteral("korziplozinka"), QStringLiteral("tombarski"));
}

// Reads the server's folder from disk on each call, sorted by name, so a test sees what really
// arrived and not what the client reported. The list is a snapshot, so callers may delete the
// files while looping over it.
QStringList serverFiles(const BackupServer &server)
{
    return QDir(server.folder()).entryList(QDir::Files, QDir::Name);
}

// Searches the whole message history, not just the last message. The tests use it to show that the
// server password appears in none of the texts shown to the user.
bool anyMessageHolds(const ScriptedPrompter &p, const QString &text)
{
    for (const auto &m : p.messages)
        if (m.text.contains(text))
            return true;
    return false;
}

// The working folder's files with their bytes (temporary folders of a restore included).
} // namespace

// Runs upload and restore end to end: a scripted session answers the prompts, the code under test
// talks to the server, and the test then compares outcome, messages, working folder and server
// folder. Most tests share one server, started in initTestCase(), and several of them expect its
// folder to be empty, so a test that leaves files there removes them at its end. Cut-off transfers
// and silent servers have fixtures of their own. Answers are queued before the call that consumes
// them.
class TestBackupServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void uploadPutsTheArchiveOnTheServer();
    void uploadRefusedByTheServerIsAFailureWithItsStatus();
    void untrustedCertificateSendsNothing();
    void emptyPasswordIsAskedAndACancelSendsNothing();
    void restoreBringsBackTheUploadedState();
    void restoreKeepsTheSettingsTheArchiveDoesNotHold();
    void restoreKeepsThePasswordsInUse();
    void declinedLoadLeavesTheDataAndClosesTheScreen();
    void listingWithoutOsaArchivesIsAnEmptyServer();
    void downloadCutOffHalfWayReplacesNothing();
    void noServerIsNoLogin();
    void archiveThatIsNoZipIsNotOpened();
    void wrongArchivePasswordLoadsNothing();
    void restoreOpensTheTablesOfADamagedDatabase();
    void silentServerIsGivenUp_data();
    void silentServerIsGivenUp();
    void stopEndsTheRequestAtOnce();

private:
    // Made in initTestCase() and kept until the test object goes, so its address and CA file stay
    // the same for all the tests using it.
    std::unique_ptr<BackupServer> m_server;
};

// Qt Test runs this before the test functions and skips them all if it fails, so a server that
// does not start is reported once, with its own error text.
void TestBackupServer::initTestCase()
{
    m_server = std::make_unique<BackupServer>(User, Password);
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

void TestBackupServer::uploadPutsTheArchiveOnTheServer()
{
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    // Answers the one question azp() asks before it packs and sends.
    t.prompter().yesNoAnswers << true;

    const settings::BackupOutcome outcome = settings::azp(t.session());
    QVERIFY2(outcome.sent, qPrintable(t.prompter().lastMessage()));
    QCOMPARE(t.prompter().questions.value(0), QStringLiteral("Želite li napraviti zaštitu podataka na internet?"));
    QVERIFY(outcome.archive.startsWith(QStringLiteral("OSNOVNASKOLADJUROSIM_OSA_")));
    // The time in the name comes from the session's clock, which stands at 22/12/2026 10:00:00
    // here, so the end of the name can be compared exactly.
    QVERIFY(outcome.archive.endsWith(QStringLiteral("20261222_100000.zip")));
    // 201 is HTTP's Created. The status line of the server's reply is also what the user is shown,
    // with the information icon.
    QVERIFY(outcome.statusText.startsWith(QStringLiteral("201")));
    QCOMPARE(t.prompter().lastMessage(), outcome.statusText);
    QCOMPARE(t.prompter().messages.last().icon, MessageIcon::Information);
    // The server holds exactly the archive written into the working folder.
    QVERIFY(serverFiles(*m_server).contains(outcome.archive));
    QCOMPARE(fileBytes(QDir(m_server->folder()).filePath(outcome.archive)), fileBytes(t.path(outcome.archive)));
    // The login used the password, yet no text shown along the way may contain it.
    QVERIFY(!anyMessageHolds(t.prompter(), Password));
    // The next tests expect an empty server folder.
    QFile::remove(QDir(m_server->folder()).filePath(outcome.archive));
}

void TestBackupServer::uploadRefusedByTheServerIsAFailureWithItsStatus()
{
    TestSession t;
    // Only the password differs from the working setup, so a refusal can come only from the login.
    configure(t, m_server->url(), m_server->caFile(), QStringLiteral("kriva-lozinka"));
    // A large archive: the refusal comes before the body is sent.
    QByteArray noise(8 * 1024 * 1024, Qt::Uninitialized);
    // Fills all 8 MiB, since the array starts uninitialized. Equal bytes would pack down to almost
    // nothing and the archive would no longer be large, so a multiplier scatters the values: i = 1
    // gives 187, i = 2 gives 119. The bytes are the same on every run.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    writeFile(t.path(QStringLiteral("STIL.CSS")), noise);
    t.prompter().yesNoAnswers << true;
    const settings::BackupOutcome outcome = settings::azp(t.session());
    QVERIFY(!outcome.sent);
    // The server's own status must survive although it may arrive while the client is still
    // sending; a plain broken-connection error would fail here.
    QCOMPARE(outcome.statusText, QStringLiteral("401 Unauthorized"));
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("401 Unauthorized"));
    QCOMPARE(t.prompter().messages.last().icon, MessageIcon::Stop);
    QVERIFY(serverFiles(*m_server).isEmpty());
    // The archive stays in the working folder.
    QVERIFY(QFileInfo::exists(t.path(outcome.archive)));
}

void TestBackupServer::untrustedCertificateSendsNothing()
{
    TestSession t;
    // With no CA file set, the certificate of the test server has no trusted issuer, so the TLS
    // handshake fails before the login or any archive byte goes out.
    configure(t, m_server->url(), QString());
    t.prompter().yesNoAnswers << true;
    const settings::BackupOutcome outcome = settings::azp(t.session());
    QVERIFY(!outcome.sent);
    QVERIFY2(t.prompter().lastMessage().contains(QStringLiteral("nije pouzdan")), qPrintable(t.prompter().lastMessage()));
    QVERIFY(serverFiles(*m_server).isEmpty());

    // The restore ends there too, before it lists anything.
    TestSession r;
    configure(r, m_server->url(), QString());
    const settings::RestoreOutcome restored = settings::restoreFromServer(r.session(), {{}, {}, true, 0});
    QVERIFY(restored.failed);
    QVERIFY(r.prompter().lastMessage().contains(QStringLiteral("nije pouzdan")));
    // The listing is saved as popis.html, so its absence shows that the restore stopped before
    // fetching it.
    QVERIFY(!QFileInfo::exists(r.path(QStringLiteral("popis.html"))));

    // A CA file that holds no certificate is named as such, and nothing is sent either.
    TestSession n;
    // The test never creates this file, so no certificate can be read from it. The message has to
    // point at the CA setting and not at the server's certificate.
    configure(n, m_server->url(), n.path(QStringLiteral("nema.pem")));
    n.prompter().yesNoAnswers << true;
    QVERIFY(!settings::azp(n.session()).sent);
    QVERIFY2(n.prompter().lastMessage().contains(QStringLiteral("ne sadrži certifikat")), qPrintable(n.prompter().lastMessage()));
    QVERIFY(serverFiles(*m_server).isEmpty());
}

void TestBackupServer::emptyPasswordIsAskedAndACancelSendsNothing()
{
    TestSession t;
    configure(t, m_server->url(), m_server->caFile(), QString());
    t.prompter().yesNoAnswers << true << true;
    // The answers serve two uploads in turn: std::nullopt cancels the password prompt of the
    // first, and the second gets the right password. Each upload also takes one of the two yes
    // answers queued above.
    t.prompter().textAnswers << std::nullopt << Password;
    QVERIFY(!settings::azp(t.session()).sent);
    QVERIFY(serverFiles(*m_server).isEmpty());
    const settings::BackupOutcome typed = settings::azp(t.session());
    QVERIFY2(typed.sent, qPrintable(t.prompter().lastMessage()));
    // A typed password is used once, never kept in the settings.
    QVERIFY(t->settings().text(QStringLiteral("korazplozinka")).isEmpty());
    QFile::remove(QDir(m_server->folder()).filePath(typed.archive));
}

void TestBackupServer::restoreBringsBackTheUploadedState()
{
    // The state of 22/12/2026 10:00 goes up ...
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("91111"));
    // Writes the settings file before the upload so that the archive carries korkontoizvor as
    // 91111. The restore has to bring that value back after it is changed to 9999 below.
    QVERIFY(store::writeMemFile(t.path(QStringLiteral("KORISNIK.MEM")),
                                store::entriesWithPrefix(t->settings(), QStringLiteral("kor"))).ok);
    t.prompter().yesNoAnswers << true;
    const settings::BackupOutcome up = settings::azp(t.session());
    QVERIFY2(up.sent, qPrintable(t.prompter().lastMessage()));

    // ... an older one and a later one of another program lie beside it ...
    QFile::copy(t.path(up.archive), QDir(m_server->folder()).filePath(QStringLiteral("STARA_OSA__X20250101_080000.zip")));
    QFile::copy(t.path(up.archive), QDir(m_server->folder()).filePath(QStringLiteral("STARA_TRV__X20270101_080000.zip")));

    // ... then the register changes, and the restore brings back the upload.
    t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("9999"));
    // Moves the clock on before the restore, so that the local copy it makes carries a time
    // different from the upload's, 20261223_093000.
    t.clock().set(QDateTime(QDate(2026, 12, 23), QTime(9, 30)));
    // Index 0 is the newest archive, the upload made above, because the list runs from newest to
    // oldest.
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY2(r.loaded, qPrintable(t.prompter().lastMessage()));
    QVERIFY(r.closeScreen);
    QCOMPARE(r.archive, up.archive);

    const PickRequest &pick = t.prompter().picks.value(0);
    QCOMPARE(pick.name, QStringLiteral("trazi2uni1"));
    QCOMPARE(pick.rows.size(), 2);
    // The date and time shown come from the archive's name. The files were all written during this
    // test, so their file times could not give 2025 for the second row.
    QVERIFY(pick.rows[0].text.startsWith(QStringLiteral("22/12/2026 10:00:00 ")));
    QVERIFY(pick.rows[1].text.startsWith(QStringLiteral("01/01/2025 08:00:00 ")));
    QCOMPARE(t.prompter().questions.last(), QStringLiteral("Želite li učitati stanje 22/12/2026 u 10:00:00?"));
    QVERIFY(t.prompter().messages.size() >= 1);
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("učitano."));

    // The tables are open again on the restored database, the settings back in the session.
    QVERIFY(t.store().isOpen());
    // Two assets existed just before the restore; one is left because Stol was added after the
    // upload.
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE NOT deleted")), 1);
    QCOMPARE(t->settings().text(QStringLiteral("korkontoizvor")), QStringLiteral("91111"));
    // The journal is the archive's (the second asset's entry went with the state it belonged to),
    // ending on the restore.
    QCOMPARE(osa::test::journalLines(t.session()),
             (QStringList{QStringLiteral("osa|000001|unos|"), QStringLiteral("|%1|učitana zaštita|").arg(up.archive)}));
    // The state before the restore stays as the local copy; the listing and the download stay too.
    QCOMPARE(r.localCopy, QStringLiteral("OSNOVNASKOLADJUROSIM_osa_") + r.localCopy.mid(25, r.localCopy.size() - 25 - 20)
                              + QStringLiteral("_20261223_093000.zip"));
    QVERIFY(QFileInfo::exists(t.path(r.localCopy)));
    QVERIFY(QFileInfo::exists(t.path(QStringLiteral("popis.html"))));
    QVERIFY(QFileInfo::exists(t.path(QStringLiteral("popis.xml"))));
    QVERIFY(QFileInfo::exists(t.path(up.archive)));
    QVERIFY(!anyMessageHolds(t.prompter(), Password));

    // The local copy holds the state the restore replaced.
    QTemporaryDir before;
    QVERIFY(settings::unpackBackup(fileBytes(t.path(r.localCopy)), QStringLiteral("tombarski"), before.path()).ok());
    store::Database copy;
    copy.open(QDir(before.path()).filePath(QStringLiteral("podaci.db")), true);
    // Both assets are in the local copy, so it was taken before the tables were replaced.
    QCOMPARE(copy.scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE NOT deleted")), 2);
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

// An archive whose settings file holds a few settings (and an old server password) restored into a
// folder whose settings file names the server, its CA and the password: the folder's file keeps
// them, takes the archive's values, and so does the session; the next restore reaches the server.
void TestBackupServer::restoreKeepsTheSettingsTheArchiveDoesNotHold()
{
    TestSession source;
    configure(source, m_server->url(), m_server->caFile());
    source.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    // Written by hand to hold just three entries, one of them an outdated server password. The
    // restore must take the first two and must not let the third replace the password in use.
    writeFile(source.path(QStringLiteral("KORISNIK.MEM")),
          "korime1 C \"Stara škola\"\nkorkontoizvor C \"91111\"\nkorazplozinka C \"stara-lozinka\"\n");
    source.prompter().yesNoAnswers << true;
    QVERIFY(settings::azp(source.session()).sent);

    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("9999"));
    QVERIFY(store::writeMemFile(t.path(QStringLiteral("KORISNIK.MEM")),
                                store::entriesWithPrefix(t->settings(), QStringLiteral("kor"))).ok);
    // The folder's file already has all three of the archive's names, so a correct merge changes
    // values only and the number of entries must stay the same.
    const qsizetype before = store::readMemFile(t.path(QStringLiteral("KORISNIK.MEM"))).entries.size();
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY2(r.loaded, qPrintable(t.prompter().lastMessage()));

    store::Settings onDisk;
    const store::MemReadResult read = store::restoreMemFile(t.path(QStringLiteral("KORISNIK.MEM")), onDisk);
    QCOMPARE(read.entries.size(), before);
    // Runs the same checks on the file and on the session, because updating only one of them would
    // let the two drift apart until the next start.
    for (const store::Settings *s : {&onDisk, &t->settings()}) {
        QCOMPARE(s->text(QStringLiteral("korime1")), QStringLiteral("Stara škola"));
        QCOMPARE(s->text(QStringLiteral("korkontoizvor")), QStringLiteral("91111"));
        QCOMPARE(s->text(QStringLiteral("korazpurl")), m_server->url());
        QCOMPARE(s->text(QStringLiteral("korazpdomena")), Domain);
        QCOMPARE(s->text(QStringLiteral("korazpca")), m_server->caFile());
        QCOMPARE(s->text(QStringLiteral("korazplozinka")), Password);
    }

    // The program started again on the folder holds what its settings file says.
    t->settings() = onDisk;
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome again = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY2(again.loaded, qPrintable(t.prompter().lastMessage()));
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

// A folder whose settings file leaves the server's password out (the credential store keeps it):
// the restore keeps the passwords the session works with, and writes none into the file.
void TestBackupServer::restoreKeepsThePasswordsInUse()
{
    TestSession source;
    configure(source, m_server->url(), m_server->caFile());
    source.prompter().yesNoAnswers << true;
    QVERIFY(settings::azp(source.session()).sent);

    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t->settings().setText(QStringLiteral("korziplozinka"), QStringLiteral("tombarski"));
    // The file has an empty password entry while the session holds the real one. The restore may
    // neither empty the session's password nor copy it into the file.
    writeFile(t.path(QStringLiteral("KORISNIK.MEM")), "korazplozinka C \"\"\nkorime1 C \"Škola\"\n");
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY2(r.loaded, qPrintable(t.prompter().lastMessage()));
    QCOMPARE(t->settings().text(QStringLiteral("korazplozinka")), Password);
    QCOMPARE(t->settings().text(QStringLiteral("korziplozinka")), QStringLiteral("tombarski"));
    // Searches the raw bytes, so the password would be found under any entry name.
    QVERIFY(!fileBytes(t.path(QStringLiteral("KORISNIK.MEM"))).contains(Password.toUtf8()));
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

void TestBackupServer::declinedLoadLeavesTheDataAndClosesTheScreen()
{
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.prompter().yesNoAnswers << true;
    const settings::BackupOutcome up = settings::azp(t.session());
    QVERIFY(up.sent);
    // Added after the upload, so the archive holds no asset and the register one. The count of 1
    // below therefore shows that the register was left alone.
    t.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"));
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << false;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY(!r.loaded);
    QVERIFY(r.closeScreen);
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE NOT deleted")), 1);

    // No pick at all closes the screen as well, and asks nothing more.
    const int questions = int(t.prompter().questions.size());
    // No pick is queued this time, which the prompter treats as leaving the list without a choice.
    // The question count taken just before shows that no load was proposed.
    const settings::RestoreOutcome none = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY(none.closeScreen);
    QVERIFY(none.archive.isEmpty());
    QCOMPARE(t.prompter().questions.size(), questions);
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

void TestBackupServer::listingWithoutOsaArchivesIsAnEmptyServer()
{
    // The only file on the server carries another program's tag, so after filtering the list is
    // empty. Unlike a declined load, this leaves the screen open and shows no pick list.
    QFile other(QDir(m_server->folder()).filePath(QStringLiteral("SKOLA_TRV__X20261222_100000.zip")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("PK");
    other.close();
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Prazan server."));
    QVERIFY(!r.closeScreen);
    QVERIFY(t.prompter().picks.isEmpty());
    other.remove();
}

void TestBackupServer::downloadCutOffHalfWayReplacesNothing()
{
    TestSession source;
    configure(source, QStringLiteral("https://127.0.0.1/"), QString());
    source.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    // Packs a complete, valid archive for the server to cut short, so that the interruption is the
    // only thing wrong with the download.
    const settings::PackResult packed = settings::packBackup(source.session(), QStringLiteral("tombarski"));
    QVERIFY(packed.ok());
    const QString name = QStringLiteral("SKOLA_OSA__X20261201_120000.zip");
    CutOffServer cut(name, packed.zip);
    QVERIFY2(cut.error().isEmpty(), qPrintable(cut.error()));

    TestSession t;
    configure(t, cut.url(), cut.caFile());
    t.addAsset(QStringLiteral("000007"), QStringLiteral("Klupa"));
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    // Names and bytes of the working folder before the restore, compared with the same map
    // afterwards. It is taken after the asset is added, so that change does not count as a
    // difference.
    const QMap<QString, QByteArray> before = folderState(t.folder());
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    // The list was shown, so the failure comes from the download and not from the listing.
    QCOMPARE(t.prompter().picks.size(), 1);
    QVERIFY(r.failed);
    QMap<QString, QByteArray> after = folderState(t.folder());
    for (const QString &added : {r.localCopy, QStringLiteral("popis.html"), QStringLiteral("popis.xml")})
        QVERIFY(after.remove(added) == 1);
    QCOMPARE(after, before);
    QVERIFY(!r.loaded);
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Ne mogu preuzeti datoteku."));
    QVERIFY(!QFileInfo::exists(t.path(name)));
    QVERIFY(t.store().isOpen());
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT sosa FROM osa WHERE NOT deleted")), QStringLiteral("000007"));
}

void TestBackupServer::noServerIsNoLogin()
{
    TestSession t;
    // Points at a port where no server listens, with the right CA file and password, so the
    // connection itself is what fails.
    configure(t, QStringLiteral("https://127.0.0.1:%1/zastita/").arg(BackupServer::freePort()), m_server->caFile());
    t.prompter().yesNoAnswers << true;
    const settings::BackupOutcome outcome = settings::azp(t.session());
    QVERIFY(!outcome.sent);
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Ne mogu se logirati."));
    QCOMPARE(t.prompter().messages.last().icon, MessageIcon::Stop);
}

void TestBackupServer::archiveThatIsNoZipIsNotOpened()
{
    const QString name = QStringLiteral("SKOLA_OSA__X20261222_100000.zip");
    QFile junk(QDir(m_server->folder()).filePath(name));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 3000 equal bytes under a valid archive name: the file is listed, picked and downloaded in
    // full, and must be turned away for its content.
    junk.write(QByteArray(3000, 'j'));
    junk.close();
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.addAsset(QStringLiteral("000007"), QStringLiteral("Klupa"));
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY(r.failed);
    QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Ne mogu otvoriti datoteku"));
    // Nothing was asked after the download, nothing replaced.
    QVERIFY(t.prompter().questions.isEmpty());
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT sosa FROM osa WHERE NOT deleted")), QStringLiteral("000007"));
    junk.remove();
}

void TestBackupServer::wrongArchivePasswordLoadsNothing()
{
    TestSession source;
    configure(source, m_server->url(), m_server->caFile());
    // Only the archive password differs; the server login is the same. The upload and the download
    // therefore work, and the failure comes when the archive is opened.
    source->settings().setText(QStringLiteral("korziplozinka"), QStringLiteral("drukcija"));
    source.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    source.prompter().yesNoAnswers << true;
    QVERIFY(settings::azp(source.session()).sent);

    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.addAsset(QStringLiteral("000007"), QStringLiteral("Klupa"));
    writeFile(t.path(QStringLiteral("KORISNIK.MEM")), "korime1 C \"moja\"\n");
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const QMap<QString, QByteArray> before = folderState(t.folder());
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY(r.failed);
    QVERIFY(!r.loaded);
    const QStringList texts = [&] {
        QStringList out;
        for (const auto &m : t.prompter().messages)
            out << m.text;
        return out;
    }();
    // Two messages are expected in order: first the reason, that the archive password is wrong,
    // then the general one that nothing was loaded. All texts are printed if the check fails.
    QVERIFY2(texts.size() >= 2 && texts[texts.size() - 2].contains(QStringLiteral("pogrešna lozinka arhive")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.last(), QStringLiteral("NIJE učitano."));
    // The tables are open again on the untouched files.
    QVERIFY(t.store().isOpen());
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT sosa FROM osa WHERE NOT deleted")), QStringLiteral("000007"));
    QMap<QString, QByteArray> after = folderState(t.folder());
    // Four files are allowed to be new. In contrast to a cut-off download, the archive arrived
    // whole and stays in the folder.
    for (const QString &added : {r.localCopy, r.archive, QStringLiteral("popis.html"), QStringLiteral("popis.xml")})
        QVERIFY(after.remove(added) == 1);
    QCOMPARE(after, before);
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

void TestBackupServer::restoreOpensTheTablesOfADamagedDatabase()
{
    TestSession t;
    configure(t, m_server->url(), m_server->caFile());
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    t.prompter().yesNoAnswers << true;
    QVERIFY(settings::azp(t.session()).sent);

    // The start-up found the database damaged: the menu runs without tables.
    t.store().close();
    const QByteArray damaged(4096, 'x');
    writeFile(t.path(QStringLiteral("podaci.db")), damaged);
    t.prompter().pickIndex(0);
    t.prompter().yesNoAnswers << true;
    const settings::RestoreOutcome r = settings::restoreFromServer(t.session(), {{}, {}, true, 0});
    QVERIFY2(r.loaded, qPrintable(t.prompter().lastMessage()));
    QVERIFY(t.store().isOpen());
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT sosa FROM osa WHERE NOT deleted")), QStringLiteral("000001"));
    // The damaged file is kept, as it was, in the local copy.
    QTemporaryDir before;
    // Only the entries are checked, since the podaci.db inside is the damaged one on purpose. What
    // counts is that its 4096 bytes come back unchanged.
    QVERIFY(settings::unpackBackup(fileBytes(t.path(r.localCopy)), QStringLiteral("tombarski"), before.path(),
                                   settings::ArchiveCheck::EntriesOnly)
                .ok());
    QCOMPARE(fileBytes(QDir(before.path()).filePath(QStringLiteral("podaci.db"))), damaged);
    for (const QString &name : serverFiles(*m_server))
        QFile::remove(QDir(m_server->folder()).filePath(name));
}

void TestBackupServer::silentServerIsGivenUp_data()
{
    QTest::addColumn<bool>("tls");      // the server completes the handshake, then says nothing
    QTest::addColumn<bool>("upload");   // the upload's PUT, else the listing's GET
    QTest::addColumn<QString>("why");

    // The seconds in both texts are the limits set in silentServerIsGivenUp(), 1 for connecting
    // and 2 for a stalled transfer. Change them together.
    const QString noConnection = QStringLiteral("veza nije uspostavljena ni nakon 1 s");
    const QString standing = QStringLiteral("prijenos stoji već 2 s");
    // Without TLS the server still accepts the TCP connection but never finishes the handshake,
    // and the client counts that as not connected. With TLS the connection stands, so the stall
    // limit applies instead.
    QTest::newRow("no connection, upload") << false << true << noConnection;
    QTest::newRow("no connection, listing") << false << false << noConnection;
    QTest::newRow("silent after connecting, upload") << true << true << standing;
    QTest::newRow("silent after connecting, listing") << true << false << standing;
}

// A server that takes the connection and says nothing is given up on after the settings' times,
// with a message naming it, and no Qt warning on the way.
void TestBackupServer::silentServerIsGivenUp()
{
    QFETCH(bool, tls);
    QFETCH(bool, upload);
    QFETCH(QString, why);

    const SilentServer server(tls);
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    TestSession t;
    configure(t, server.url(), server.caFile());
    t->settings().setInteger(QStringLiteral("korazpspajanje"), 1);
    t->settings().setInteger(QStringLiteral("korazpzastoj"), 2);
    // The pattern matches any warning that has text, so a single one fails the row. It is set
    // after the server has started and lasts until the test function ends.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    QString message;
    if (upload) {
        t.prompter().yesNoAnswers << true;
        const settings::BackupOutcome outcome = settings::azp(t.session());
        QVERIFY(!outcome.sent);
        QCOMPARE(t.prompter().messages.last().icon, MessageIcon::Stop);
        message = t.prompter().lastMessage();
    } else {
        // The listing is called directly and returns its error as text, while the upload reports
        // through the prompter. Both end up in message, so the checks below serve all four rows.
        const settings::ServerList listed = settings::listServer(t.session(), Password);
        QVERIFY(!listed.ok());
        message = listed.error;
    }
    QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("ne odgovara")) && message.contains(why), qPrintable(message));
}

// "prekini" ends a request to a server that would keep it waiting, however long its times are.
void TestBackupServer::stopEndsTheRequestAtOnce()
{
    const SilentServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    // Both limits lie far beyond the 300 ms after which the stop is requested, so a prompt return
    // can only come from the stop.
    settings::BackupClient client(User, Password, server.caFile(), {600000, 600000});
    JobControl job;
    // The timer fires on this same thread while get() is waiting, so it works only because get()
    // keeps the event loop running.
    QTimer::singleShot(300, [&job] { job.requestStop(); });
    const settings::ServerAnswer answer = client.get(settings::serverFileUrl(server.url(), QString()), &job);
    QVERIFY(answer.cancelled);
    // A stopped request is an outcome of its own: neither an answer from the server nor a server
    // given up on as silent.
    QVERIFY(!answer.answered && !answer.silent);
    QCOMPARE(answer.error, QStringLiteral("Prijenos s poslužiteljem 127.0.0.1:%1 je prekinut.").arg(server.port()));
}

// Provides a main() with a QCoreApplication, which gives the network code and timers an event loop
// without needing a display. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupServer)
#include "tst_backupserver.moc"
