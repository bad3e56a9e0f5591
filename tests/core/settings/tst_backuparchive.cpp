// The backup archive: its names, its contents, and the checked unpacking of an archive from outside.
#include "fixtures/files.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/handmadezip.h"
#include "fixtures/testsession.h"
#include "settings/backuparchive.h"
#include "settings/backupfiles.h"
#include "shell/settingsfiles.h"
#include "settings/serverlisting.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QtTest>
#include <functional>
#include <sys/stat.h>
#include <zip.h>

using namespace osa;
using namespace osa::test;

namespace {

// Same value as the default of makeZip, so an archive made without naming a password opens with
// this one, and a row that wants a refusal passes another.
const QString ZipPassword = QStringLiteral("tombarski");

// Every entry of the folder with its bytes (folders by name), to see that nothing changed.
// The bytes of a database file that `make` builds on a fresh connection; with `ours` the file is
// first given this program's tables, as the opening of a working folder gives them.
QByteArray databaseFile(bool ours, const std::function<void(store::Database &)> &make)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("podaci.db"));
    {
        store::Database db;
        db.open(path);
        if (ours)
            store::ensureSchema(db);
        make(db);
    }
    return fileBytes(path);
}

// A database of ours whose index by name was overwritten, as a disk fault would: it opens and reads,
// but fails its integrity check.
QByteArray damagedDatabase()
{
    QTemporaryDir dir;
    {
        store::Store store;
        store.open(dir.path());
        store::Transaction tx(store.db());
        for (int i = 0; i < 3000; ++i)
            store.append(store::Table::osa, {{QStringLiteral("sosa"), QString::number(i)},
                                             {QStringLiteral("imeosa"), QStringLiteral("Računalo broj %1").arg(i)}});
        tx.commit();
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("podaci.db"));
    if (!overwriteIndexPage(path, QStringLiteral("osa_imeosa")))
        return {};
    return fileBytes(path);
}

// `zip` with the uncompressed size its entry `name` declares (local header and central directory)
// set to `declared`, as an archive made to unpack more than it says would.
QByteArray withDeclaredSize(QByteArray zip, const QByteArray &name, quint32 declared)
{
    const auto patch = [&](const QByteArray &signature, int nameLengthAt, int nameAt, int sizeAt) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1)) {
            const auto length = quint16(uchar(zip[at + nameLengthAt]) | uchar(zip[at + nameLengthAt + 1]) << 8);
            if (zip.mid(at + nameAt, length) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                zip[at + sizeAt + i] = char((declared >> (8 * i)) & 0xff);
        }
    };
    patch(QByteArray("PK\x03\x04", 4), 26, 30, 22);
    patch(QByteArray("PK\x01\x02", 4), 28, 46, 24);
    return zip;
}

} // namespace

class TestBackupArchive : public QObject
{
    Q_OBJECT

private slots:
    void archiveNames_data();
    void archiveNames();
    void packedArchiveHoldsTheBackupListEncrypted();
    void snapshotIsTheCommittedDatabase();
    void filesWithPasswordsAreTheOwnersAlone();
    void alteredAesEntryWithoutCrcIsRefused();
    void unpackReplacesTheWorkingFiles();
    void settingsFileIsWrittenIntoTheWorkingOne_data();
    void settingsFileIsWrittenIntoTheWorkingOne();
    void unpackReplacesALinkNeverWritesThroughIt();
    void hostileArchivesAreRefused_data();
    void hostileArchivesAreRefused();
    void sizesAtTheBoundsAreUnpacked();
    void databaseThatCannotBeWrittenWholeChangesNothing();
    void restoreCutShortIsFinishedAtTheNextOpening_data();
    void restoreCutShortIsFinishedAtTheNextOpening();
    void listing_data();
    void listing();
    void restoreRowsShowDateTimeSizeAndName();
    void sizeThatIsNoFileSizeCountsAsNone_data();
    void sizeThatIsNoFileSizeCountsAsNone();
};

void TestBackupArchive::archiveNames_data()
{
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("upload");
    QTest::addColumn<QString>("local");
    // The same moment as `when` in archiveNames; the two must be changed together.
    const QString when = QStringLiteral("20261222_093005.zip");
    // Accents go, spaces and the comma drop out, letters turn to capitals, and the cut comes last:
    // OSNOVNA (7), SKOLA (12), IVANA (17), GUN (20). Slashes of the folder become underscores,
    // which gives the double one after the mark. The local copy differs by its small osa and by
    // one more underscore before the date.
    QTest::newRow("Croatian letters cut to 20")
        << QStringLiteral("Osnovna škola Ivana Gundulića, Dubrovnik") << QStringLiteral("/home/škola/osa")
        << QStringLiteral("OSNOVNASKOLAIVANAGUN_OSA__HOME_SKOLA_OSA") + when
        << QStringLiteral("OSNOVNASKOLAIVANAGUN_osa__HOME_SKOLA_OSA_") + when;
    // The letter Đ becomes the two letters DJ, so the name has 16 characters and is not cut. In
    // the folder C: goes, the backslash turns into an underscore and the space drops out:
    // _PROGRAMFILES is 13 characters, the next underscore 14, and six letters more make 20.
    QTest::newRow("drive letter left out, folder cut to 20")
        << QStringLiteral("Knjižnica Đakovo") << QStringLiteral("C:\\Program Files\\Orvelant\\OSA\\podaci")
        << QStringLiteral("KNJIZNICADJAKOVO_OSA__PROGRAMFILES_ORVELA") + when
        << QStringLiteral("KNJIZNICADJAKOVO_osa__PROGRAMFILES_ORVELA_") + when;
    // An empty organisation leaves nothing before the mark, so the name begins with an underscore.
    // It must still be a name that osaArchives recognises.
    QTest::newRow("no name") << QString() << QStringLiteral("/osa") << QStringLiteral("_OSA__OSA") + when
                             << QStringLiteral("_osa__OSA_") + when;
}

void TestBackupArchive::archiveNames()
{
    QFETCH(QString, organisation);
    QFETCH(QString, folder);
    QFETCH(QString, upload);
    QFETCH(QString, local);
    const QDateTime when(QDate(2026, 12, 22), QTime(9, 30, 5));
    QCOMPARE(settings::uploadArchiveName(organisation, folder, when), upload);
    QCOMPARE(settings::localCopyArchiveName(organisation, folder, when), local);
    // Both are found again on the server, with their date and time.
    const QList<settings::ServerArchive> found = settings::osaArchives({{upload, {}}, {local, {}}});
    QCOMPARE(found.size(), 2);
    // Both names carry the same moment, so their order in the result says nothing and just the
    // stamps are compared.
    QCOMPARE(found[0].stamp, when);
    QCOMPARE(found[1].stamp, when);
}

void TestBackupArchive::packedArchiveHoldsTheBackupListEncrypted()
{
    TestSession t;
    writeFile(t.path(QStringLiteral("KORISNIK.MEM")),
              "korime1 C \"x\"\nkorazplozinka C \"Tajna-posluzitelja\"\nKORZIPLOZINKA C \"Tajna-arhive\"\n"
          "korziplozinka C \"Tajna-arhive-bez-navodnika\nkorfina C \"zasticena\"\n");
    writeFile(t.path(QStringLiteral("stil.css")), "body {}\n");
    writeFile(t.path(QStringLiteral("nije_u_popisu.txt")), "x");
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    const settings::PackResult packed = settings::packBackup(t.session(), ZipPassword);
    QVERIFY2(packed.ok(), qPrintable(packed.error));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(packed.zip.constData(), zip_uint64_t(packed.zip.size()), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    QVERIFY(archive);
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        names << QString::fromUtf8(st.name);
        QCOMPARE(int(st.encryption_method), int(ZIP_EM_AES_256));
    }
    // The files that exist, without their folder, as they are spelled in the folder.
    QCOMPARE(names, (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("stil.css"), QStringLiteral("podaci.db")}));
    QVERIFY(!zip_fopen(archive, "KORISNIK.MEM", 0)); // no password, no contents
    // The settings file travels without the server's and the archive's password, a line of them
    // that does not read included; everything else of it stays.
    zip_file_t *settings = zip_fopen_encrypted(archive, "KORISNIK.MEM", 0, ZipPassword.toUtf8().constData());
    QVERIFY(settings);
    char buffer[4096];
    const zip_int64_t n = zip_fread(settings, buffer, sizeof buffer);
    zip_fclose(settings);
    QCOMPARE(QByteArray(buffer, int(n)), QByteArray("korime1 C \"x\"\nkorfina C \"zasticena\"\n"));
    zip_discard(archive);
    zip_error_fini(&error);
}

// A small AES entry carries no CRC; its authentication code still shows a changed byte.
void TestBackupArchive::alteredAesEntryWithoutCrcIsRefused()
{
    TestSession t;
    writeFile(t.path(QStringLiteral("KORISNIK.MEM")), "korime1 C \"x\"\n");
    settings::PackResult packed = settings::packBackup(t.session(), ZipPassword);
    QVERIFY(packed.ok());
    QTemporaryDir whole;
    QVERIFY(settings::unpackBackup(packed.zip, ZipPassword, whole.path()).ok());
    // The first entry is the settings file: past its local header, the salt (16 bytes) and the
    // password check (2 bytes) comes its first encrypted byte.
    QVERIFY(packed.zip.mid(30, 12) == "KORISNIK.MEM");
    const auto le16 = [&](int at) { return int(uchar(packed.zip[at])) | int(uchar(packed.zip[at + 1])) << 8; };
    const int data = 30 + le16(26) + le16(28);
    packed.zip[data + 18] = char(packed.zip[data + 18] ^ 0x01);
    QTemporaryDir folder;
    const settings::UnpackResult r = settings::unpackBackup(packed.zip, ZipPassword, folder.path());
    QVERIFY(!r.ok());
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The settings files, the archives and a restored settings file are readable by their owner alone,
// whatever the umask and whatever the file they replace allowed.
void TestBackupArchive::filesWithPasswordsAreTheOwnersAlone()
{
    const mode_t umaskBefore = umask(0);
    TestSession t;
    const QString settingsFile = t.path(QStringLiteral("KORISNIK.MEM"));
    writeFile(settingsFile, "korime1 C \"x\"\n");
    QVERIFY(::chmod(QFile::encodeName(settingsFile).constData(), 0644) == 0);
    t->settings().setText(QStringLiteral("korazplozinka"), QStringLiteral("tajna"));
    const bool saved = shell::saveUserSettings(t.session()).ok && shell::saveUserSettings(t.session(), shell::UserCopyFile).ok;
    const settings::PackResult packed = settings::packBackup(t.session(), ZipPassword);
    const bool archived = packed.ok() && settings::writeBackupFile(t.path(QStringLiteral("arhiva.zip")), packed.zip);
    QTemporaryDir other;
    const settings::UnpackResult unpacked = settings::unpackBackup(packed.zip, ZipPassword, other.path());
    umask(umaskBefore);
    QVERIFY(saved && archived);
    QVERIFY2(unpacked.ok(), qPrintable(unpacked.error));
    for (const QString &path : {settingsFile, t.path(QStringLiteral("KORISNIK_.MEM")), t.path(QStringLiteral("arhiva.zip")),
                                QDir(other.path()).filePath(QStringLiteral("KORISNIK.MEM"))}) {
        struct stat st;
        QVERIFY2(::stat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
}

void TestBackupArchive::snapshotIsTheCommittedDatabase()
{
    TestSession t;
    t.addAsset(QStringLiteral("000001"), QStringLiteral("Ormar"));
    const settings::PackResult packed = settings::packBackup(t.session(), ZipPassword);
    QVERIFY(packed.ok());
    // An empty folder, so whatever is found in it afterwards came out of the archive.
    QTemporaryDir other;
    const settings::UnpackResult unpacked = settings::unpackBackup(packed.zip, ZipPassword, other.path());
    QVERIFY2(unpacked.ok(), qPrintable(unpacked.error));
    // The session's folder has no settings file and no style sheet here: listed files that do not
    // exist are passed over and are no error.
    QCOMPARE(unpacked.files, QStringList{QStringLiteral("podaci.db")});
    store::Database copy;
    copy.open(QDir(other.path()).filePath(QStringLiteral("podaci.db")), true);
    // The session had its database open while it was packed. A bare copy of a file in use could be
    // torn; this check and the row read next show a whole database with the asset in it.
    QCOMPARE(copy.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(copy.scalarText(QStringLiteral("SELECT imeosa FROM osa")), QStringLiteral("Ormar"));
}

void TestBackupArchive::unpackReplacesTheWorkingFiles()
{
    QTemporaryDir folder;
    writeFile(QDir(folder.path()).filePath(QStringLiteral("korisnik.mem")), "korime1 C \"Stara\"\n");
    writeFile(QDir(folder.path()).filePath(QStringLiteral("ostalo.txt")), "ostaje");
    const QByteArray database = databaseFile(true, [](store::Database &) {});
    const QByteArray zip =
        makeZip({{"KORISNIK.MEM", "korime1 C \"Nova\"\n"}, {"STIL.CSS", "css"}, {"podaci.db", database}});
    const settings::UnpackResult r = settings::unpackBackup(zip, ZipPassword, folder.path());
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.files, (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("STIL.CSS"), QStringLiteral("podaci.db")}));
    const QDir d(folder.path());
    // The existing file keeps its spelling; the rest of the folder is left alone; no temporary folder stays.
    QCOMPARE(fileBytes(d.filePath(QStringLiteral("korisnik.mem"))), QByteArray("korime1 C \"Nova\"\n"));
    QCOMPARE(fileBytes(d.filePath(QStringLiteral("STIL.CSS"))), QByteArray("css"));
    QCOMPARE(fileBytes(d.filePath(QStringLiteral("podaci.db"))), database);
    QCOMPARE(fileBytes(d.filePath(QStringLiteral("ostalo.txt"))), QByteArray("ostaje"));
    QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

// The settings file of an archive is written into the working folder's: each of its entries creates
// or overwrites the variable of its name, everything else the folder's file holds stays, and so do
// the passwords the folder has.
void TestBackupArchive::settingsFileIsWrittenIntoTheWorkingOne_data()
{
    QTest::addColumn<QByteArray>("working"); // null: the folder has no settings file
    QTest::addColumn<QByteArray>("archived");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("entries overwrite and add, the rest stays")
        << QByteArray("# osa memory file 1\nkorime1 C \"Stara\"\nkorazpurl C \"https://127.0.0.1:8443/zastita/\"\n"
                      "korazpdomena C \"skola.test\"\nkorazpca C \"/etc/osa/ca.pem\"\n")
        << QByteArray("korime1 C \"Nova\"\nkorbro N 7\n")
        << QByteArray("# osa memory file 1\nkorime1 C \"Nova\"\nkorazpurl C \"https://127.0.0.1:8443/zastita/\"\n"
                      "korazpdomena C \"skola.test\"\nkorazpca C \"/etc/osa/ca.pem\"\nkorbro N 7\n");
    QTest::newRow("the folder's passwords stay")
        << QByteArray("korazplozinka C \"nova\"\nkorziplozinka C \"tombarski\"\nkorfina C \"zasticena\"\n")
        << QByteArray("korazplozinka C \"stara\"\nKORZIPLOZINKA C \"drukcija\"\nkorfina C \"x\"\nkorime1 C \"A\"\n")
        << QByteArray("korazplozinka C \"nova\"\nkorziplozinka C \"tombarski\"\nkorfina C \"zasticena\"\nkorime1 C \"A\"\n");
    // An older archive carries the backup passwords: the folder keeps its own, even empty ones.
    QTest::newRow("a backup password never comes from the archive")
        << QByteArray("korazplozinka C \"nova\"\nkorazplozinka C \"\"\n")
        << QByteArray("korazplozinka C \"stara\"\nkorziplozinka C \"stara\"\n")
        << QByteArray("korazplozinka C \"nova\"\nkorazplozinka C \"\"\n");
    QTest::newRow("a start-up password the folder leaves empty comes from the archive")
        << QByteArray("korfina C \"\"\n") << QByteArray("korfina C \"zasticena\"\n")
        << QByteArray("korfina C \"zasticena\"\n");
    QTest::newRow("a line of the folder's that does not read stays after the restored value")
        << QByteArray("korime1 C \"A\"\nkorbro N x\n") << QByteArray("korbro N 3\n")
        << QByteArray("korime1 C \"A\"\nkorbro N 3\nkorbro N x\n");
    QTest::newRow("no settings file in the folder: the archive's without the backup passwords")
        << QByteArray() << QByteArray("# komentar\nkorime1 C \"A\"\nkorazplozinka C \"stara\"\nnije postavka\n")
        << QByteArray("# komentar\nkorime1 C \"A\"\nnije postavka\n");
}

void TestBackupArchive::settingsFileIsWrittenIntoTheWorkingOne()
{
    QFETCH(QByteArray, working);
    QFETCH(QByteArray, archived);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    const QDir d(folder.path());
    if (!working.isNull())
        writeFile(d.filePath(QStringLiteral("Korisnik.mem")), working);
    const QByteArray zip = makeZip({{"KORISNIK.MEM", archived}, {"podaci.db", databaseFile(true, [](store::Database &) {})}});
    const settings::UnpackResult r = settings::unpackBackup(zip, ZipPassword, folder.path());
    QVERIFY2(r.ok(), qPrintable(r.error));
    const QString name = working.isNull() ? QStringLiteral("KORISNIK.MEM") : QStringLiteral("Korisnik.mem");
    QCOMPARE(fileBytes(d.filePath(name)), expected);
    QCOMPARE(d.entryList({QStringLiteral("*.mem")}, QDir::Files).size(), 1);
}

// A working file that is a link to a file outside the folder: the restored file takes the link's
// place and the file outside keeps its bytes.
void TestBackupArchive::unpackReplacesALinkNeverWritesThroughIt()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString foreign = QDir(elsewhere.path()).filePath(QStringLiteral("tuđe.mem"));
    writeFile(foreign, "korime1 C \"Stara\"\n");
    const QString link = QDir(folder.path()).filePath(QStringLiteral("KORISNIK.MEM"));
    QVERIFY(QFile::link(foreign, link));
    const QByteArray zip = makeZip({{"KORISNIK.MEM", "korime1 C \"Nova\"\n"}, {"podaci.db", databaseFile(true, [](store::Database &) {})}});
    const settings::UnpackResult r = settings::unpackBackup(zip, ZipPassword, folder.path());
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(link), QByteArray("korime1 C \"Nova\"\n"));
    QCOMPARE(fileBytes(foreign), QByteArray("korime1 C \"Stara\"\n"));
}

void TestBackupArchive::hostileArchivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    const QByteArray ok = "novo";
    auto with = [&](const ZipEntry &bad) { return makeZip({{"STIL.CSS", ok}, bad}); };
    QTest::newRow("absolute name") << with({"/tmp/KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("drive letter") << with({"C:KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("drive and path") << with({"C:\\osa\\KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("dot dot") << with({"../KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("dot dot alone") << with({"..", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("backslash") << with({"..\\KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("folder part") << with({"podmapa/KORISNIK.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("folder entry") << with({"podmapa/", {}}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("symbolic link") << with({"KORISNIK.MEM", "/etc/passwd", true}) << ZipPassword
                                   << QStringLiteral("simbolička veza");
    QTest::newRow("not in the backup list") << with({"osa.exe", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("journal of the database") << with({"podaci.db-journal", ok}) << ZipPassword
                                             << QStringLiteral("nije datoteka");
    QTest::newRow("copy of the settings") << with({"KORISNIK_.MEM", ok}) << ZipPassword << QStringLiteral("nije datoteka");
    QTest::newRow("listed name with a blank") << with({"KORISNIK.MEM ", ok}) << ZipPassword
                                              << QStringLiteral("nije datoteka");
    QTest::newRow("listed name with a dot") << with({"KORISNIK.MEM.", ok}) << ZipPassword
                                            << QStringLiteral("nije datoteka");
    QTest::newRow("twice") << with({"stil.css", ok}) << ZipPassword << QStringLiteral("ponavlja");
    QTest::newRow("wrong password") << makeZip({{"STIL.CSS", ok}, {"KORISNIK.MEM", QByteArray(5000, 'k')}})
                                    << QStringLiteral("drukcija") << QStringLiteral("pogrešna lozinka");
    const QByteArray whole = makeZip({{"STIL.CSS", ok}, {"KORISNIK.MEM", QByteArray(5000, 'k')}});
    QTest::newRow("cut off half-way") << whole.left(whole.size() / 2) << ZipPassword
                                      << QStringLiteral("Ne mogu otvoriti datoteku");
    QByteArray flipped = whole;
    // Inside the second entry's data, past its local header and its encryption header.
    const qsizetype data = flipped.indexOf("KORISNIK.MEM") + 12 + 12 + 2;
    flipped[data] = char(flipped[data] ^ 0x55);
    QTest::newRow("damaged data") << flipped << ZipPassword << QStringLiteral("Arhiva nije učitana");

    // What an entry may unpack is bounded before anything is written: a file that is not the database
    // by a few megabytes, the database by the free space of the folder's disk (below). An entry that
    // holds more than it declares is stopped where its declared size ends.
    const QByteArray overBound((qsizetype(4) << 20) + 1, ' ');
    QTest::newRow("stylesheet beyond the bound") << makeZip({{"STIL.CSS", overBound}}) << ZipPassword
                                                 << QStringLiteral("stavka \"STIL.CSS\" je prevelika");
    QTest::newRow("settings file beyond the bound") << with({"KORISNIK.MEM", overBound}) << ZipPassword
                                                    << QStringLiteral("stavka \"KORISNIK.MEM\" je prevelika");
    QTest::newRow("more than it declares")
        << withDeclaredSize(makeZip({{"STIL.CSS", QByteArray(3 << 20, ' ')}}, {}), "STIL.CSS", 1000) << ZipPassword
        << QStringLiteral("arhiva je oštećena");
    QTest::newRow("more than it declares, encrypted")
        << withDeclaredSize(makeZip({{"STIL.CSS", QByteArray(3 << 20, ' ')}}), "STIL.CSS", 1000) << ZipPassword
        << QStringLiteral("Arhiva nije učitana");

    // The database of an archive replaces the working one only when this program can work on it: a
    // file that is no database, another program's, one from a newer program or one that fails its
    // integrity check is refused before any working file moves, as is an archive without a database.
    const QByteArray settingsFile = "korime1 C \"nova\"\n";
    auto withDatabase = [&](const QByteArray &database) {
        return makeZip({{"KORISNIK.MEM", settingsFile}, {"podaci.db", database}});
    };
    QTest::newRow("no database") << makeZip({{"KORISNIK.MEM", settingsFile}, {"STIL.CSS", "css"}}) << ZipPassword
                                 << QStringLiteral("Arhiva ne sadrži bazu podataka.");
    QTest::newRow("no entries") << makeZip({}) << ZipPassword << QStringLiteral("Arhiva ne sadrži bazu podataka.");
    QTest::newRow("not a database") << withDatabase(QByteArray(8192, 'x')) << ZipPassword
                                    << QStringLiteral("nije ispravna baza podataka");
    QTest::newRow("empty database file") << withDatabase(QByteArray()) << ZipPassword
                                         << QStringLiteral("nije baza ovog programa");
    QTest::newRow("database marked by another program")
        << withDatabase(databaseFile(false, [](store::Database &db) {
               db.exec(QStringLiteral("PRAGMA application_id = 305419896"));
               db.exec(QStringLiteral("CREATE TABLE osa (sosa TEXT)"));
           }))
        << ZipPassword << QStringLiteral("nije baza ovog programa");
    QTest::newRow("database with none of our tables")
        << withDatabase(databaseFile(false, [](store::Database &db) { db.exec(QStringLiteral("CREATE TABLE racuni (a)")); }))
        << ZipPassword << QStringLiteral("nije baza ovog programa");
    QTest::newRow("database of a newer program")
        << withDatabase(databaseFile(true, [](store::Database &db) { db.exec(QStringLiteral("PRAGMA user_version = 999")); }))
        << ZipPassword << QStringLiteral("novijom inačicom programa (inačica 999");
    QTest::newRow("database failing its integrity check") << withDatabase(damagedDatabase()) << ZipPassword
                                                          << QStringLiteral("oštećena");
}

void TestBackupArchive::hostileArchivesAreRefused()
{
    QFETCH(QByteArray, zip);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    writeFile(QDir(folder.path()).filePath(QStringLiteral("STIL.CSS")), "staro");
    writeFile(QDir(folder.path()).filePath(QStringLiteral("KORISNIK.MEM")), "staro");
    writeFile(QDir(folder.path()).filePath(QStringLiteral("podaci.db")), "stara baza");
    const QMap<QString, QByteArray> before = folderState(folder.path());
    // Nothing of a size refused may be written on the way to its refusal.
    FileSizeLimit limit(qsizetype(1) << 20);
    const settings::UnpackResult r = settings::unpackBackup(zip, password, folder.path());
    limit.lift();
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    QVERIFY(r.files.isEmpty());
    if (reason == QStringLiteral("pogrešna lozinka"))
        QVERIFY(r.wrongPassword);
    QCOMPARE(folderState(folder.path()), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/KORISNIK.MEM")));
}

// The bounds themselves: a file of exactly the bound unpacks, and the database fits when the
// folder's disk keeps exactly its margin free beside everything unpacked; a byte less is refused with
// the folder as it was.
void TestBackupArchive::sizesAtTheBoundsAreUnpacked()
{
    const QByteArray css(qsizetype(4) << 20, ' ');
    const QByteArray database = databaseFile(true, [](store::Database &) {});
    const QByteArray zip = makeZip({{"STIL.CSS", css}, {"podaci.db", database}});
    settings::UnpackLimits limits;
    limits.freeSpace = limits.diskMargin + css.size() + database.size();

    QTemporaryDir folder;
    writeFile(QDir(folder.path()).filePath(QStringLiteral("STIL.CSS")), "staro");
    const QMap<QString, QByteArray> before = folderState(folder.path());
    limits.freeSpace -= 1;
    settings::UnpackResult r = settings::unpackBackup(zip, ZipPassword, folder.path(), settings::ArchiveCheck::WorkingDatabase, limits);
    QVERIFY2(r.error.contains(QStringLiteral("ne stanu na disk radne mape")), qPrintable(r.error));
    QCOMPARE(folderState(folder.path()), before);

    limits.freeSpace += 1;
    r = settings::unpackBackup(zip, ZipPassword, folder.path(), settings::ArchiveCheck::WorkingDatabase, limits);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(fileBytes(QDir(folder.path()).filePath(QStringLiteral("STIL.CSS"))), css);
    QCOMPARE(fileBytes(QDir(folder.path()).filePath(QStringLiteral("podaci.db"))), database);
}

// The disk can still refuse what the declared sizes allowed: the database, written as it is read,
// stops at the first write that fails, and the folder stays as it was.
void TestBackupArchive::databaseThatCannotBeWrittenWholeChangesNothing()
{
    const QByteArray database = damagedDatabase(); // a few hundred kilobytes, which is all this needs
    QVERIFY(database.size() > 256 * 1024);
    const QByteArray zip = makeZip({{"KORISNIK.MEM", "korime1 C \"Nova\"\n"}, {"podaci.db", database}});
    QTemporaryDir folder;
    writeFile(QDir(folder.path()).filePath(QStringLiteral("KORISNIK.MEM")), "korime1 C \"Stara\"\n");
    writeFile(QDir(folder.path()).filePath(QStringLiteral("podaci.db")), "stara baza");
    const QMap<QString, QByteArray> before = folderState(folder.path());
    FileSizeLimit limit(128 * 1024);
    QVERIFY(limit.isSet());
    const settings::UnpackResult r = settings::unpackBackup(zip, ZipPassword, folder.path());
    limit.lift();
    QVERIFY2(r.error.contains(QStringLiteral("nije moguće zapisati")), qPrintable(r.error));
    QVERIFY(!r.wrongPassword);
    QCOMPARE(folderState(folder.path()), before);
}

// A restore killed after its checks, at each of the renames that put the files in place (journal
// aside, database aside, new database in, settings aside, new settings in), or before its list of
// files was written. The next opening finds the new state whole, or the old one untouched.
void TestBackupArchive::restoreCutShortIsFinishedAtTheNextOpening_data()
{
    QTest::addColumn<bool>("listWritten");
    QTest::addColumn<int>("renamesDone");
    // No file is moved before the list is on disk, so this case goes with 0 renames and none
    // other.
    QTest::newRow("before the list") << false << 0;
    // With 0 the list is there and nothing has moved; with 5 everything is in place and just the
    // temporary folder is left to remove.
    for (int k = 0; k <= 5; ++k)
        QTest::addRow("list and %d renames", k) << true << k;
}

void TestBackupArchive::restoreCutShortIsFinishedAtTheNextOpening()
{
    QFETCH(bool, listWritten);
    QFETCH(int, renamesDone);
    QTemporaryDir folder;
    const QDir d(folder.path());
    writeFile(d.filePath(QStringLiteral("podaci.db")), "stara baza");
    writeFile(d.filePath(QStringLiteral("podaci.db-journal")), "dnevnik stare baze");
    writeFile(d.filePath(QStringLiteral("KORISNIK.MEM")), "staro");
    const QDir t(d.filePath(QStringLiteral(".obnova-AbC123")));
    QVERIFY(QDir().mkpath(t.filePath(QStringLiteral("stari"))));
    writeFile(t.filePath(QStringLiteral("podaci.db")), "nova baza");
    writeFile(t.filePath(QStringLiteral("KORISNIK.MEM")), "novo");
    if (listWritten)
        writeFile(t.filePath(QStringLiteral("zamjena.txt")),
              "podaci.db-journal\npodaci.db-wal\npodaci.db-shm\npodaci.db\nKORISNIK.MEM");
    const QList<QPair<QString, QString>> renames = {
        {d.filePath(QStringLiteral("podaci.db-journal")), t.filePath(QStringLiteral("stari/podaci.db-journal"))},
        {d.filePath(QStringLiteral("podaci.db")), t.filePath(QStringLiteral("stari/podaci.db"))},
        {t.filePath(QStringLiteral("podaci.db")), d.filePath(QStringLiteral("podaci.db"))},
        {d.filePath(QStringLiteral("KORISNIK.MEM")), t.filePath(QStringLiteral("stari/KORISNIK.MEM"))},
        {t.filePath(QStringLiteral("KORISNIK.MEM")), d.filePath(QStringLiteral("KORISNIK.MEM"))},
    };
    for (int k = 0; k < renamesDone; ++k)
        QVERIFY(QFile::rename(renames[k].first, renames[k].second));

    QCOMPARE(settings::finishInterruptedRestore(folder.path()), QString());
    QMap<QString, QByteArray> expected;
    if (listWritten)
        expected = {{QStringLiteral("KORISNIK.MEM"), "novo"}, {QStringLiteral("podaci.db"), "nova baza"}};
    else
        expected = {{QStringLiteral("KORISNIK.MEM"), "staro"},
                    {QStringLiteral("podaci.db"), "stara baza"},
                    {QStringLiteral("podaci.db-journal"), "dnevnik stare baze"}};
    QCOMPARE(folderState(folder.path()), expected);
}

void TestBackupArchive::listing_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("archives"); // newest first
    // The folder listing as lighttpd writes it: the table inside a div, a "../" row, rounded sizes.
    const QByteArray head = "<!DOCTYPE html><html><head><title>Index of /zastita/</title></head><body>"
                            "<h2>Index of /zastita/</h2><div class=\"list\"><table summary=\"Directory Listing\">"
                            "<thead><tr><th class=\"n\">Name</th><th class=\"m\">Last Modified</th>"
                            "<th class=\"s\">Size</th><th class=\"t\">Type</th></tr></thead><tbody>"
                            "<tr class=\"d\"><td class=\"n\"><a href=\"../\">..</a>/</td><td class=\"m\">&nbsp;</td>"
                            "<td class=\"s\">- &nbsp;</td><td class=\"t\">Directory</td></tr>";
    // The date column is the same in every row, even for the archive of 2025, so a right order can
    // come from the date in the name alone.
    auto row = [](const QByteArray &name, const QByteArray &size) {
        return "<tr><td class=\"n\"><a href=\"" + name + "\">" + name + "</a></td><td class=\"m\">2026-Dec-22</td>"
               "<td class=\"s\">" + size + "</td><td class=\"t\">application/zip</td></tr>";
    };
    const QByteArray tail = "</tbody></table></div></body></html>";
    QTest::newRow("no _OSA_ is an empty server")
        << head + row("SKOLA_TRV__X20261222_100000.zip", "1.5K") + row("popis.txt", "1") + tail << QStringList{};
    // The rows stand oldest first, so the expected order is not the one given. The _TRV_ archive
    // has the latest date and would come out on top if it were let in.
    QTest::newRow("newest first, any case, others left out")
        << head + row("A_OSA__X20251231_235959.zip", "1.5K") + row("A_osa__X_20261222_080000.zip", "2.0K")
               + row("A_OSA__X20261222_100000.zip", "12K") + row("A_TRV__X20271222_100000.zip", "1K") + tail
        << QStringList{QStringLiteral("A_OSA__X20261222_100000.zip"), QStringLiteral("A_osa__X_20261222_080000.zip"),
                       QStringLiteral("A_OSA__X20251231_235959.zip")};
    QTest::newRow("no table") << QByteArray("<html><body>Forbidden</body></html>") << QStringList{};
    // A name with a path in it, a month 13 with day 99, an hour 25, and a name with no date: each
    // has the mark, and none may be offered.
    QTest::newRow("names that are no plain file or no date")
        << head + row("..%2F_OSA_20261222_100000.zip", "1K").replace("%2F", "/") + row("X_OSA_20261399_100000.zip", "1K")
               + row("X_OSA_20261222_250000.zip", "1K") + row("X_OSA_.zip", "1K") + tail
        << QStringList{};
}

void TestBackupArchive::listing()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, archives);
    QByteArray xml;
    QStringList names;
    for (const settings::ServerArchive &a : settings::osaArchives(settings::parseListing(html, &xml)))
        names << a.name;
    QCOMPARE(names, archives);
    // Holds for the page without a table too: the XML is written even when there is nothing to
    // list.
    QVERIFY(xml.startsWith("<?xml"));
}

void TestBackupArchive::restoreRowsShowDateTimeSizeAndName()
{
    const QString name = QStringLiteral("SKOLA_OSA__X20261222_093005.zip");
    // The link points to "x" while its text is the archive's name, so the name has to be taken
    // from the text.
    const QList<settings::ServerArchive> found = settings::osaArchives(
        settings::parseListing("<table><tr><td><a href=\"x\">" + name.toUtf8() + "</a></td><td>m</td><td>1.5K</td></tr></table>"));
    const PickList rows = settings::restoreRows(found);
    QCOMPARE(rows.size(), 1);
    // The name loses its last 20 characters, so an upload name also loses the character before its date.
    QCOMPARE(rows[0].text, QStringLiteral("22/12/2026 09:30:05       1.5K SKOLA_OSA__"));
    // The text shown is shortened; the key keeps the full name, which the download needs.
    QCOMPARE(rows[0].key, name);
    // The size in bytes is worked out from the rounded text: 1.5K is 1.5 * 1024 = 1536.
    QCOMPARE(rows[0].extra, (QStringList{QStringLiteral("1536"), QStringLiteral("22/12/2026"),
                                         QStringLiteral("22/12/2026 09:30:05")}));
}

// The size column of a listing comes from the server: a text that reads as a number but cannot be
// the size of a file sorts as 0 (it was converted beyond the range of a 64-bit size).
void TestBackupArchive::sizeThatIsNoFileSizeCountsAsNone_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("plain") << QStringLiteral("2M") << QStringLiteral("2097152");
    QTest::newRow("beyond any size") << QStringLiteral("1.82e43") << QStringLiteral("0");
    // The number alone would fit into 64 bits; times 2^30 it is about 9.7e24 and does not. The
    // range has to be checked after the unit is applied.
    QTest::newRow("beyond with a unit") << QStringLiteral("9e15G") << QStringLiteral("0");
    QTest::newRow("negative") << QStringLiteral("-5K") << QStringLiteral("0");
    QTest::newRow("infinite") << QStringLiteral("inf") << QStringLiteral("0");
    // Every comparison with NaN is false, so a check that merely asks whether the value is too
    // large would let it through.
    QTest::newRow("not a number") << QStringLiteral("nan") << QStringLiteral("0");
}

void TestBackupArchive::sizeThatIsNoFileSizeCountsAsNone()
{
    QFETCH(QString, size);
    QFETCH(QString, bytes);
    // Built by hand, past parseListing, so the size text reaches restoreRows exactly as the row
    // gives it.
    const settings::ServerArchive archive{QStringLiteral("SKOLA_OSA__X20261222_093005.zip"), size,
                                          QDateTime(QDate(2026, 12, 22), QTime(9, 30, 5))};
    const PickList rows = settings::restoreRows({archive});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].extra.value(0), bytes);
}

QTEST_GUILESS_MAIN(TestBackupArchive)
#include "tst_backuparchive.moc"
