#include "common/checkedfile.h"
#include "pages/pagewriter.h"
#include "pages/stylesheet.h"
#include "session/uniquename.h"
#include "fixtures/files.h"
#include "fixtures/readonlyfolder.h"
#include "fixtures/testsession.h"
#include "shell/colours.h"
#include "shell/defaults.h"
#include "shell/settingsfiles.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
#include "fixtures/filesizelimit.h"
#endif

using namespace osa;
using osa::test::TestSession;
using osa::test::fileBytes;
using osa::test::ReadOnlyFile;

namespace {

// One of the program's writers, run on a session: the file it writes, what stands there before
// (nothing for the stylesheet, which is only ever put into a folder without one), and the write.
struct Writer
{
    QString file;
    QByteArray old;
    std::function<WriteResult(TestSession &)> write;
};

void fillSettings(TestSession &ts)
{
    shell::applyDefaults(ts->settings(), shell::firstDefaults());
    shell::applyDefaults(ts->settings(), shell::secondDefaults());
    ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola Ivana Gundulića"));
    ts->settings().setText(QStringLiteral("korime2"), QStringLiteral("Ulica 1, Dubrovnik"));
}

WriteResult fromMem(const store::MemWriteResult &r)
{
    return r.ok ? WriteResult::success() : WriteResult::failure(r.error);
}

WriteResult writePage(TestSession &ts, int rows)
{
    PageWriter w(ts.session(), QStringLiteral("lokacije.html"));
    w.head(QStringLiteral("lokacije"));
    w.organisation();
    w.openTable();
    for (int i = 0; i < rows; ++i)
        w.row({Cell::number(i + 1).center(), Cell(QStringLiteral("učionica %1").arg(i))});
    return w.commit();
}

Writer writer(const QString &name)
{
    const QByteArray oldMem = "# osa memory file 1\nkorime1 C \"Stara škola\"\n";
    if (name == QLatin1String("KORISNIK.MEM"))
        return {shell::UserFile, oldMem, [](TestSession &ts) { return fromMem(shell::saveUserSettings(ts.session())); }};
    if (name == QLatin1String("KORISNIK_.MEM"))
        return {shell::UserCopyFile, oldMem,
                [](TestSession &ts) { return fromMem(shell::saveUserSettings(ts.session(), shell::UserCopyFile)); }};
    if (name == QLatin1String("BOJA.MEM"))
        return {shell::ColoursFile, "# osa memory file 1\nboja1 C \"1,2,3\"\n",
                [](TestSession &ts) { return fromMem(shell::saveColours(ts.session())); }};
    if (name == QLatin1String("unikat.dat"))
        return {QStringLiteral("unikat.dat"), "1", [](TestSession &ts) {
                    try {
                        ts->uniqueNames().name8();
                    } catch (const store::StoreError &e) {
                        return WriteResult::failure(e.message());
                    }
                    return WriteResult::success();
                }};
    if (name == QLatin1String("stil.css"))
        return {QStringLiteral("stil.css"), QByteArray(),
                [](TestSession &ts) { return installStylesheet(ts.folder()); }};
    if (name == QLatin1String("small page"))
        return {QStringLiteral("lokacije.html"), "stara stranica", [](TestSession &ts) { return writePage(ts, 10); }};
    return {QStringLiteral("lokacije.html"), "stara stranica", [](TestSession &ts) { return writePage(ts, 3000); }};
}

const QStringList &writerNames()
{
    static const QStringList names{QStringLiteral("KORISNIK.MEM"), QStringLiteral("KORISNIK_.MEM"),
                                   QStringLiteral("BOJA.MEM"),     QStringLiteral("unikat.dat"),
                                   QStringLiteral("stil.css"),     QStringLiteral("small page"),
                                   QStringLiteral("large page")};
    return names;
}

// Every file of the folder but the database, its journal and the barcode folder.
QStringList folderFiles(const QString &folder)
{
    QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    out.removeIf([](const QString &n) { return n.startsWith(QLatin1String("podaci.db")); });
    return out;
}

// The folder before the write: the old file of `w` (and a stylesheet, so a page test writes the
// page alone).
void prepare(TestSession &ts, const Writer &w)
{
    fillSettings(ts);
    if (w.file != QLatin1String("stil.css"))
        QVERIFY(installStylesheet(ts.folder()));
    if (!w.old.isEmpty()) {
        QFile f(ts.path(w.file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(w.old), w.old.size());
    }
}

// After a failed write: the message names the file, the old file is as it was, nothing else is left.
void checkFailure(TestSession &ts, const Writer &w, const WriteResult &r, const QStringList &before)
{
    QVERIFY2(!r.ok(), qPrintable(w.file));
    QVERIFY2(r.error.contains(w.file + QStringLiteral("“")), qPrintable(r.error));
    QVERIFY2(r.error.startsWith(QStringLiteral("Nema mjesta na disku za datoteku „"))
                 || r.error.startsWith(QStringLiteral("Datoteku „")),
             qPrintable(r.error));
    if (w.old.isEmpty())
        QVERIFY(!QFileInfo::exists(ts.path(w.file)));
    else
        QCOMPARE(fileBytes(ts.path(w.file)), w.old);
    QCOMPARE(folderFiles(ts.folder()), before);
}

struct FaultGuard
{
    explicit FaultGuard(WriteFault f) { setWriteFault(std::move(f)); }
    ~FaultGuard() { setWriteFault({}); }
};

} // namespace

class TestCheckedFile : public QObject
{
    Q_OBJECT
private slots:
    // A file that cannot be opened for reading is told why in Croatian, not in the system's words.
    void openFailureIsToldInCroatian_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QStringLiteral("nema.txt") << false << QStringLiteral("datoteka ne postoji.");
        QTest::newRow("missing folder") << QStringLiteral("nema/a.txt") << false << QStringLiteral("mapa ne postoji.");
        QTest::newRow("a folder") << QStringLiteral("mapa") << false << QStringLiteral("na tom je mjestu mapa.");
        QTest::newRow("no permission") << QStringLiteral("zatvoreno.txt") << true << QStringLiteral("nema dozvole za čitanje.");
    }
    void openFailureIsToldInCroatian()
    {
        QFETCH(QString, entry);
        QFETCH(bool, unreadable);
        QFETCH(QString, reason);
        if (unreadable && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mapa")));
        const QString path = dir.filePath(entry);
        if (unreadable) {
            QVERIFY(writeFileChecked(path, "x").ok());
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        QFile file(path);
        QVERIFY(!file.open(QIODevice::ReadOnly));
        QCOMPARE(fileErrorReason(file), reason);
    }

    // Every writer of the program, with one step of its write failing as the system would make it
    // fail: the old file stays byte for byte, the temporary file is gone, the message is Croatian.
    void injectedFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("writerName");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        const QList<std::pair<WriteStep, const char *>> steps{{WriteStep::Open, "open"},
                                                              {WriteStep::Write, "write"},
                                                              {WriteStep::Sync, "sync"},
                                                              {WriteStep::Replace, "rename"}};
        const QList<std::tuple<int, const char *, QString>> errors{
            {ENOSPC, "disk full", QStringLiteral("Nema mjesta na disku za datoteku „")},
            {EIO, "i/o error", QStringLiteral("nije moguće zapisati: greška pri pisanju na disk.")},
            {EACCES, "no permission", QStringLiteral("nije moguće zapisati: nema dozvole za pisanje.")},
            {EBUSY, "busy", QStringLiteral("nije moguće zapisati: datoteku drži zauzetom drugi program.")},
            {EOWNERDEAD, "no Croatian text of its own", QStringLiteral("nije moguće zapisati: greška sustava %1.").arg(EOWNERDEAD)},
        };
        for (const QString &name : writerNames())
            for (const auto &[step, stepName] : steps)
                for (const auto &[error, errorName, message] : errors)
                    QTest::addRow("%s, %s, %s", qPrintable(name), stepName, errorName)
                        << name << int(step) << error << message;
    }
    void injectedFailureKeepsOldFile()
    {
        QFETCH(QString, writerName);
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(QString, message);
        TestSession ts;
        const Writer w = writer(writerName);
        prepare(ts, w);
        const QStringList before = folderFiles(ts.folder());
        int asked = 0;
        WriteResult r;
        {
            FaultGuard fault([&](WriteStep s, const QString &target) {
                if (int(s) != step || QFileInfo(target).fileName() != w.file)
                    return 0;
                ++asked;
                return error;
            });
            r = w.write(ts);
        }
        QVERIFY(asked > 0);
        checkFailure(ts, w, r, before);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));

        // With the fault gone the same write succeeds.
        const WriteResult again = w.write(ts);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QVERIFY(fileBytes(ts.path(w.file)) != w.old);
        QVERIFY(!folderFiles(ts.folder()).join(QLatin1Char(' ')).contains(QLatin1String(".tmp")));
    }

    // A real file size limit (SIGXFSZ ignored): a write that would pass it fails, whatever the
    // file's size, also when everything fits one buffer and only the final flush fails. A write
    // within the limit succeeds.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QString>("writerName");
        QTest::addColumn<int>("limit");
        for (const QString &name : writerNames())
            for (int limit : {0, 1, 100, 1024, 4096, 65536})
                QTest::addRow("%s, %d bytes", qPrintable(name), limit) << name << limit;
    }
    void fileSizeLimit()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs a file size limit");
#else
        QFETCH(QString, writerName);
        QFETCH(int, limit);
        TestSession ts;
        const Writer w = writer(writerName);
        prepare(ts, w);
        const QStringList before = folderFiles(ts.folder());

        // The size the file has when written without a limit, in a folder of its own.
        TestSession free;
        prepare(free, w);
        QVERIFY(w.write(free).ok());
        const qint64 size = QFileInfo(free.path(w.file)).size();

        WriteResult r;
        {
            osa::test::FileSizeLimit fsize{rlim_t(limit)};
            QVERIFY(fsize.isSet());
            r = w.write(ts);
        }
        if (size <= limit) {
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(QFileInfo(ts.path(w.file)).size(), size);
        } else {
            checkFailure(ts, w, r, before);
            QVERIFY2(r.error.contains(QStringLiteral("veća nego što sustav dopušta")), qPrintable(r.error));
        }
#endif
    }

    // What stays of the old file beside its content: its permissions.
    void keepsPermissions()
    {
        TestSession ts;
        const QString path = ts.path(QStringLiteral("a.txt"));
        QVERIFY(writeFileChecked(path, "prvi").ok());
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(path, mode));
        QVERIFY(writeFileChecked(path, "drugi").ok());
        QCOMPARE(fileBytes(path), QByteArray("drugi"));
        QCOMPARE(QFile::permissions(path) & 0xF0FF, mode); // owner, group and others
    }

    // A link in the folder is replaced by the written file; the file it pointed to, outside the
    // folder, keeps its bytes whether it is writable, read-only or missing.
    void linkIsReplacedNeverFollowed_data()
    {
        QTest::addColumn<QByteArray>("outside"); // empty: the link points to nothing
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable file") << QByteArray("tuđe") << false;
        QTest::newRow("read-only file") << QByteArray("tuđe") << true;
        QTest::newRow("dangling link") << QByteArray() << false;
    }
    void linkIsReplacedNeverFollowed()
    {
        QFETCH(QByteArray, outside);
        QFETCH(bool, readOnly);
        QTemporaryDir elsewhere;
        const QString foreign = QDir(elsewhere.path()).filePath(QStringLiteral("tuđa.txt"));
        if (!outside.isEmpty())
            QVERIFY(writeFileChecked(foreign, outside).ok());
        if (readOnly)
            QVERIFY(QFile::setPermissions(foreign, QFile::ReadOwner | QFile::ReadUser));
        TestSession ts;
        const QString link = ts.path(QStringLiteral("KORISNIK.MEM"));
        QVERIFY(QFile::link(foreign, link));

        const WriteResult r = writeFileChecked(link, "naše");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(link), QByteArray("naše"));
        QCOMPARE(QFileInfo::exists(foreign), !outside.isEmpty());
        if (!outside.isEmpty())
            QCOMPARE(fileBytes(foreign), outside);
        QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
        if (readOnly)
            QFile::setPermissions(foreign, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A file made read-only stays as it is, though its folder would allow replacing it.
    void readOnlyTargetIsRefused()
    {
        TestSession ts;
        const QString path = ts.path(QStringLiteral("KORISNIK.MEM"));
        QVERIFY(writeFileChecked(path, "staro").ok());
        WriteResult r;
        {
            const ReadOnlyFile readOnly(path);
            QVERIFY(readOnly.isSet());
            r = writeFileChecked(path, "novo");
        }
        QVERIFY(!r.ok());
        QVERIFY2(r.error.endsWith(QStringLiteral("nije moguće zapisati: nema dozvole za pisanje.")), qPrintable(r.error));
        QCOMPARE(fileBytes(path), QByteArray("staro"));
        QCOMPARE(QDir(ts.folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // An empty content is a file of no bytes, not a failure.
    void emptyContent()
    {
        TestSession ts;
        const QString path = ts.path(QStringLiteral("prazno"));
        QVERIFY(writeFileChecked(path, "nešto").ok());
        QVERIFY(writeFileChecked(path, QByteArray()).ok());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCheckedFile)
#include "tst_checkedfile.moc"
