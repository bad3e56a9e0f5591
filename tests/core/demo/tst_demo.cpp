/*
 * Tests the generator of a demo school and the routine that puts such a school into a folder of
 * its own. The first half runs DemoGenerator inside a TestSession and reads the session's database
 * back with SQL, comparing the rows with the returned counts and with the rules that tie the
 * tables together. The second half calls createDemoFolder, which builds in a hidden .demo- folder,
 * moves the finished files into the target and leaves the session open on the result. Those tests
 * plant foreign files, write errors or remains of killed runs, then check the status and what the
 * folder holds.
 */
#include "common/checkedfile.h"
#include "session/session.h"
#include "demo/demofolder.h"
#include "demo/demogenerator.h"
#include "demo/oib.h"
#include "fixtures/testsession.h"
#include "shell/settingsfiles.h"
#include "store/database.h"
#include "store/memfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>

#include <cerrno>

using namespace osa;
using osa::demo::DemoGenerator;
using osa::WriteStep;

namespace {

// Returns one string per row, its columns as text joined with '|', so that two result sets can be
// compared as plain string lists. The list keeps the order of the query, so a comparison needs an
// ORDER BY in the SQL. A query without rows gives an empty list.
QStringList rows(store::Database &db, const QString &sql)
{
    QStringList out;
    store::Statement st = db.prepare(sql);
    while (st.step()) {
        QStringList cols;
        for (int i = 0; i < st.columnCount(); ++i)
            cols << st.text(i);
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// The SQL is read as Latin-1, so a statement with letters outside that set has to go to scalarInt
// as a QString.
qint64 scalar(store::Database &db, const char *sql)
{
    return db.scalarInt(QString::fromLatin1(sql));
}

// The content of the tables without the time-based document and line codes.
QStringList content(store::Database &db)
{
    // ORDER BY recno makes the order of insertion part of the comparison. The document code serves
    // below as the join key and is not selected, because it differs between runs at different
    // times. A line whose document is absent from tem drops out of the inner join and is not
    // compared.
    return rows(db, QStringLiteral("SELECT sosa, imeosa, racun, racun1, sgra, izvor, napomena, erbe FROM osa ORDER BY recno"))
           + rows(db, QStringLiteral("SELECT t.brojtem, t.datumtem, t.imetem, p.sosa, p.datum, p.datumu, p.kol, p.iznos, "
                                     "p.duguje FROM promet p JOIN tem t ON t.codedok = p.codedok ORDER BY p.recno"))
           + rows(db, QStringLiteral("SELECT sosa, sifratec, kol, brojevi FROM tkokamo ORDER BY recno"))
           + rows(db, QStringLiteral("SELECT broj, sosa, sifratec FROM brojevi ORDER BY recno"));
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of its _data partner. The
// tests that need a session create their own, so no database or folder passes from one test to the
// next.
class TestDemo : public QObject
{
    Q_OBJECT
private slots:
    // The check digit of an OIB follows ISO 7064 MOD 11,10. Start from 10; for each of the first
    // ten digits add it, take the sum modulo 10 (0 becomes 10), double it and take that modulo 11.
    // The check digit is 11 minus the last remainder, with 10 written as 0.
    void oibCheckDigit_data()
    {
        QTest::addColumn<QString>("oib");
        QTest::addColumn<bool>("valid");
        // For 6943515153 the remainders run 1, 9, 6, 7, 4, 10, 10, 2, 3, 1; 11 - 1 = 10 is written
        // as 0.
        QTest::newRow("check digit 0 (remainder 10)") << "69435151530" << true;
        // For 1234567890 the remainders run 2, 8, 2, 1, 1, 3, 9, 3, 4, 8, which gives 11 - 8 = 3.
        QTest::newRow("check digit 3") << "12345678903" << true;
        // Zeros still move the remainder, because a sum of 0 counts as 10. After ten zeros it is
        // 10, so the check digit is 1 and eleven zeros would not be a valid number.
        QTest::newRow("all zeros but the check") << "00000000001" << true;
        QTest::newRow("wrong check digit") << "12345678904" << false;
        // With the leading 1 and 2 swapped the last remainder is 5, so the check digit would have
        // to be 6 and not 3.
        QTest::newRow("swapped digits") << "21345678903" << false;
        QTest::newRow("ten digits") << "1234567890" << false;
        QTest::newRow("twelve digits") << "123456789030" << false;
        QTest::newRow("letter") << "1234567890A" << false;
        QTest::newRow("empty") << "" << false;
    }
    void oibCheckDigit()
    {
        QFETCH(QString, oib);
        QFETCH(bool, valid);
        QCOMPARE(demo::isValidOib(oib), valid);
    }

    // Many of the queries count the rows that break a rule and expect 0, so a failure shows how
    // many rows are wrong. Such a query also passes on an empty table, which is why the number of
    // assets is pinned to AssetCount first. In the last check the list of numbers and the number
    // sought are both wrapped in ', ', so that 1 is found in '1, 2' but not in '11, 12'.
    void generatesConsistentSchool()
    {
        test::TestSession t;
        const demo::DemoCounts n = DemoGenerator(t.session()).generate();
        store::Database &db = t.db();

        QCOMPARE(n.assets, DemoGenerator::AssetCount);
        // The returned counts must equal what the tables hold, so a row counted but not stored, or
        // stored but not counted, fails here.
        QCOMPARE(scalar(db, "SELECT count(*) FROM osa"), qint64(n.assets));
        QCOMPARE(n.locations, 12);
        QCOMPARE(scalar(db, "SELECT count(*) FROM tem"), qint64(n.documents));
        QCOMPARE(scalar(db, "SELECT count(*) FROM promet"), qint64(n.lines));
        QVERIFY(n.numbers > 0);

        const store::Settings &s = t->settings();
        QCOMPARE(s.text(QStringLiteral("korime1")), QStringLiteral("Osnovna škola Ivana Gundulića"));
        QVERIFY(!s.text(QStringLiteral("korime2")).isEmpty());
        QVERIFY2(demo::isValidOib(s.text(QStringLiteral("koroib"))), qPrintable(s.text(QStringLiteral("koroib"))));

        // Codes: unique, six digits, ordinals 1..n in the order of acquisition.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT sosa) FROM osa WHERE length(sosa) = 6 AND sosa GLOB '[0-9]*'"),
                 qint64(n.assets));
        // The range holds 150 whole numbers. With 150 assets, 150 distinct values inside it can
        // leave neither a gap nor a repeat.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT erbe) FROM osa WHERE erbe BETWEEN 1 AND 150"), qint64(n.assets));
        // Every asset refers to accounts, counter-accounts, groups and sources that exist.
        QCOMPARE(scalar(db, "SELECT count(*) FROM osa o WHERE NOT EXISTS (SELECT 1 FROM kpl k WHERE k.racun = o.racun "
                            "AND k.protukonto = o.racun1 AND k.protukonto <> '') "
                            "OR NOT EXISTS (SELECT 1 FROM kpl k WHERE k.racun = o.racun1) "
                            "OR NOT EXISTS (SELECT 1 FROM kpl k WHERE k.racun = o.izvor) "
                            "OR NOT EXISTS (SELECT 1 FROM gra g WHERE g.sgra = o.sgra)"),
                 qint64(0));
        // Every asset entered through an acquisition line of a document of kind "pr".
        QCOMPARE(scalar(db, "SELECT count(*) FROM osa o WHERE NOT EXISTS (SELECT 1 FROM promet p JOIN tem t "
                            "ON t.codedok = p.codedok WHERE p.sosa = o.sosa AND substr(p.codedok, 9) = 'pr' "
                            "AND p.kol > 0 AND p.iznos > 0)"),
                 qint64(0));
        // A document code is eight characters followed by a two-letter kind. SQL counts characters
        // from 1, so substr(codedok, 9) of 'S0000001pr' is 'pr'; the checks by kind in this test
        // rely on the length being 10.
        QCOMPARE(scalar(db, "SELECT count(*) FROM tem WHERE length(codedok) <> 10 "
                            "OR substr(codedok, 9) NOT IN ('pr', 'am', 'io', 'ra')"),
                 qint64(0));
        // count(DISTINCT ...) skips NULL, so a line without a code fails this as surely as two
        // lines that share one.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT codepro) FROM promet"), qint64(n.lines));
        QCOMPARE(scalar(db, "SELECT count(DISTINCT brojtem) FROM tem"), qint64(n.documents));
        // Documents are numbered in the order of their dates.
        QCOMPARE(scalar(db, "SELECT count(*) FROM tem a JOIN tem b ON b.brojtem = a.brojtem + 1 "
                            "WHERE b.datumtem < a.datumtem"),
                 qint64(0));
        // The depreciation of every year that has ended (2019 to 2025 on 22/12/2026), each with lines.
        QCOMPARE(n.depreciations, 7);
        // Years 2019 to 2025 make seven, so seven distinct values inside the range mean that no
        // year was left out. The date is compared as text built from the year: 2019 must give
        // '2019-12-31'.
        QCOMPARE(scalar(db, "SELECT count(DISTINCT godamo) FROM tem WHERE substr(codedok, 9) = 'am' "
                            "AND datumtem = godamo || '-12-31' AND godamo BETWEEN 2019 AND 2025"),
                 qint64(7));
        QCOMPARE(scalar(db, "SELECT count(*) FROM tem t WHERE substr(codedok, 9) = 'am' AND NOT EXISTS "
                            "(SELECT 1 FROM promet p WHERE p.codedok = t.codedok AND p.duguje > 0)"),
                 qint64(0));
        // One value correction; one partial disposal that was valued.
        QCOMPARE(n.corrections, 1);
        // Quantities are whole numbers scaled by 100000, as the stock check further down shows by
        // multiplying a count of pieces by that factor, so kol = 100000 is one piece. On the same
        // scale an amount in whole cents is a multiple of 1000: 12.34 is 1234000.
        QCOMPARE(scalar(db, "SELECT count(*) FROM promet WHERE substr(codedok, 9) = 'io' AND kol = 100000 "
                            "AND iznos > 0"),
                 qint64(1));
        QCOMPARE(n.disposals, 1);
        // The disposal is partial because its quantity is strictly below the total acquired for
        // the same asset; disposing of the whole stock would not match.
        QCOMPARE(scalar(db, "SELECT count(*) FROM promet p WHERE substr(codedok, 9) = 'ra' AND a1r > 0 AND a2r > 0 "
                            "AND kol < (SELECT sum(kol) FROM promet q WHERE q.sosa = p.sosa "
                            "AND substr(q.codedok, 9) = 'pr')"),
                 qint64(1));
        // Acquisition lines lie between 2019 and today, prices are in cents, a written-off part stays
        // below the price.
        QCOMPARE(scalar(db, "SELECT count(*) FROM promet WHERE substr(codedok, 9) = 'pr' AND (datum < '2019-01-01' "
                            "OR datum > '2026-12-22' OR (datumu <> '' AND datumu <= datum) OR iznos % 1000 <> 0 "
                            "OR duguje >= iznos)"),
                 qint64(0));
        // The years 2019 to 2026 make eight, so lines have to be spread over the whole period and
        // not bunched in a few years.
        QVERIFY(scalar(db, "SELECT count(DISTINCT substr(datum, 1, 4)) FROM promet") >= 8);
        // This and the next check make sure that the rules above on datumu and duguje were tried
        // on real rows; without such rows they would hold trivially.
        QVERIFY(scalar(db, "SELECT count(*) FROM promet WHERE datumu <> ''") > 0);
        QVERIFY(scalar(db, "SELECT count(*) FROM promet WHERE substr(codedok, 9) = 'pr' AND duguje > 0") > 0);
        // No more pieces placed or numbered than are in stock.
        QCOMPARE(scalar(db, "SELECT count(*) FROM osa o WHERE (SELECT coalesce(sum(kol), 0) FROM tkokamo k "
                            "WHERE k.sosa = o.sosa) > (SELECT sum(CASE substr(codedok, 9) WHEN 'pr' THEN kol "
                            "WHEN 'ra' THEN -kol ELSE 0 END) FROM promet p WHERE p.sosa = o.sosa) "
                            "OR (SELECT count(*) * 100000 FROM brojevi b WHERE b.sosa = o.sosa) > "
                            "(SELECT sum(kol) FROM promet p WHERE p.sosa = o.sosa AND substr(codedok, 9) = 'pr')"),
                 qint64(0));
        QCOMPARE(scalar(db, "SELECT count(*) FROM tkokamo k WHERE NOT EXISTS (SELECT 1 FROM tecaj t "
                            "WHERE t.sifratec = k.sifratec)"),
                 qint64(0));
        // A numbered piece stands where its asset's placement says.
        QCOMPARE(scalar(db, "SELECT count(*) FROM brojevi b WHERE b.sifratec <> '' AND NOT EXISTS (SELECT 1 FROM "
                            "tkokamo k WHERE k.sosa = b.sosa AND k.sifratec = b.sifratec AND "
                            "(', ' || k.brojevi || ', ') LIKE ('%, ' || b.broj || ', %'))"),
                 qint64(0));
    }

    void sameSeedSameSchool()
    {
        test::TestSession a;
        test::TestSession b;
        test::TestSession c;
        DemoGenerator(a.session()).generate();
        // The clock moves by 3600 * 1000 ms, one hour. The session has to be shifted before it
        // generates, or its codes would be made at the same time as those of the first.
        b.clock().advance(3600 * 1000); // other codes, same content
        DemoGenerator(b.session()).generate();
        DemoGenerator(c.session(), DemoGenerator::DefaultSeed + 1).generate();
        QCOMPARE(content(b.db()), content(a.db()));
        QVERIFY(content(c.db()) != content(a.db()));
        // The school's own OIB is a setting and not part of content(), so it is compared
        // separately.
        QCOMPARE(b->settings().text(QStringLiteral("koroib")), a->settings().text(QStringLiteral("koroib")));
    }

    void nothingAfterToday()
    {
        test::TestSession t(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        DemoGenerator(t.session()).generate();
        // The inner max() calls are aggregates over the column, the outer one picks the larger of
        // the two. Dates stored as yyyy-MM-dd sort as text in calendar order, and an empty datumu
        // sorts before any date, so lines without one do not disturb the result.
        QVERIFY(t.db().scalarText(QStringLiteral("SELECT max(max(datum), max(datumu)) FROM promet"))
                <= QStringLiteral("2024-03-05"));
        // Depreciated up to the last year that has ended.
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT max(godamo) FROM tem")), QStringLiteral("2023"));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), qint64(DemoGenerator::AssetCount));
    }

    void folderIsCreatedWithSettingsFile()
    {
        test::TestSession t;
        // Neither "nova" nor "demo" is created here, so the call has to make the missing parent
        // folder too.
        const QString folder = t.path(QStringLiteral("nova/demo"));
        const demo::DemoFolderResult r = demo::createDemoFolder(t.session(), folder, false);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The session must have moved to the new folder, which is also why t.db() below reads the
        // demo's database.
        QCOMPARE(t->folder(), QDir(folder).absolutePath());
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), qint64(DemoGenerator::AssetCount));
        const store::MemReadResult mem = store::readMemFile(QDir(folder).filePath(shell::UserFile));
        QVERIFY(mem.found);
        QVERIFY(mem.entries.contains(store::MemEntry{QStringLiteral("korime1"),
                                                     QStringLiteral("Osnovna škola Ivana Gundulića")}));
        // Only the database, the settings, the name reservation and the spreadsheet template: the build
        // folder is gone.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("libusoft_osa.xlsx"),
                              QStringLiteral("podaci.db"), QStringLiteral("unikat.dat")}));
    }

    void nonEmptyFolderIsRefusedUnlessReplaced()
    {
        test::TestSession t;
        const QString folder = t.path(QStringLiteral("stara"));
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner block destroys the QFile, which flushes and closes it before
            // createDemoFolder looks at the folder.
            QFile f(QDir(folder).filePath(QStringLiteral("podaci.db")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("stari podaci");
        }
        QFile keep(QDir(folder).filePath(QStringLiteral("biljeske.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("moje");
        keep.close();

        // Without the replace flag the call must refuse and leave the old bytes as they were,
        // which is read back below.
        const demo::DemoFolderResult refused = demo::createDemoFolder(t.session(), folder, false);
        QCOMPARE(refused.status, demo::DemoFolderResult::Status::NotEmpty);
        QVERIFY(refused.message.contains(QStringLiteral("nije prazna")));
        QFile old(QDir(folder).filePath(QStringLiteral("podaci.db")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("stari podaci"));
        // Closed before the replacing run, because Windows does not let a file be replaced while
        // it is open like this.
        old.close();

        const demo::DemoFolderResult replaced = demo::createDemoFolder(t.session(), folder, true);
        QVERIFY2(replaced.ok(), qPrintable(replaced.message));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), qint64(DemoGenerator::AssetCount));
        // Replacing covers the demo's own files; the user's notes in the same folder have to
        // survive.
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("biljeske.txt"))));
        QVERIFY(QFile::exists(QDir(folder).filePath(shell::UserFile)));
    }

    // A demo that fails at any step, the final moves included, leaves nothing that blocks the next
    // one: the next demo into the same folder, without --prisilno, makes the whole demo.
    void failedDemoNeverBlocksTheNext_data()
    {
        // The step travels as an int and is compared as one in the fault handler. The file name
        // alone does not pick a write, since KORISNIK.MEM and unikat.dat are written in the build
        // folder and later moved into the target, so inBuildFolder tells the two apart.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("inBuildFolder");
        QTest::newRow("name reservation while building") << int(WriteStep::Write) << "unikat.dat" << true;
        QTest::newRow("settings in the build folder") << int(WriteStep::Sync) << "KORISNIK.MEM" << true;
        QTest::newRow("marker of the moves") << int(WriteStep::Open) << ".demo-premjestanje" << false;
        QTest::newRow("move of the settings") << int(WriteStep::Replace) << "KORISNIK.MEM" << false;
        QTest::newRow("move of the name reservation") << int(WriteStep::Replace) << "unikat.dat" << false;
        QTest::newRow("move of the database") << int(WriteStep::Replace) << "podaci.db" << false;
    }
    // Makes one chosen write fail as if the disk were full, checks that the first run reports it,
    // then repeats the same call with the fault removed.
    void failedDemoNeverBlocksTheNext()
    {
        QFETCH(int, step);
        QFETCH(QString, file);
        QFETCH(bool, inBuildFolder);
        test::TestSession t;
        const QString folder = t.path(QStringLiteral("demo"));
        int asked = 0;
        // The handler is asked at the steps of a checked write. Returning 0 lets the step go on,
        // an errno value makes it fail.
        setWriteFault([&](WriteStep s, const QString &target) {
            const QFileInfo info(target);
            // Looks at the folder that holds the target, not at the target's own name. For
            // demo/.demo-abc123/unikat.dat that folder is .demo-abc123, so it is building; for
            // demo/.demo-premjestanje it is demo, so it is not, although the marker's name has the
            // same prefix.
            const bool building = QDir(info.absolutePath()).dirName().startsWith(QLatin1String(".demo-"));
            if (int(s) != step || info.fileName() != file || building != inBuildFolder)
                return 0;
            ++asked;
            return ENOSPC;
        });
        const demo::DemoFolderResult first = demo::createDemoFolder(t.session(), folder, false);
        // Has to come before the first check: the handler holds references to locals, and a
        // failing QVERIFY or QCOMPARE returns from the slot at once, which would leave it
        // installed with those references dangling.
        setWriteFault({});
        // Shows that the row still matches a real write; a renamed file or a dropped step would
        // leave the count at 0.
        QVERIFY(asked > 0);
        QCOMPARE(first.status, demo::DemoFolderResult::Status::Failed);
        QVERIFY2(first.message.contains(QStringLiteral("Nema mjesta na disku")), qPrintable(first.message));

        // The replace flag is false again, so any remains of the first run that counted as foreign
        // content would turn this into NotEmpty.
        const demo::DemoFolderResult next = demo::createDemoFolder(t.session(), folder, false);
        QVERIFY2(next.ok(), qPrintable(next.message));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa")), qint64(DemoGenerator::AssetCount));
        // QDir::Hidden is needed to list names that start with a dot on Unix; without it a
        // leftover marker or build folder would go unnoticed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("libusoft_osa.xlsx"), QStringLiteral("podaci.db"),
                              QStringLiteral("unikat.dat")}));
        QCOMPARE(store::readMemFile(QDir(folder).filePath(shell::UserFile)).entries.isEmpty(), false);
    }

    // What a killed run leaves: a build folder nobody holds is removed; one a live run holds stays
    // and keeps the folder from being taken; the files of unfinished final moves are the demo's own.
    void leftoversOfKilledRuns()
    {
        test::TestSession t;
        const QString folder = t.path(QStringLiteral("demo"));
        const QDir dir(folder);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".demo-abc123/barcode"))));
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral(".demo-abc123/podaci.db")), "pola baze").ok());
        // Killed while it wrote its lock, and while it wrote the marker of its moves.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".demo-pola02"))));
        // An empty lock file names no owner, so the folder must count as abandoned even though the
        // file exists.
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral(".demo-pola02/radim.lock")), "").ok());
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral("..demo-premjestanje.x1y2z3.tmp")), "").ok());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".demo-zivi01"))));
        QLockFile alive(dir.filePath(QStringLiteral(".demo-zivi01/radim.lock")));
        // Plays the live run: the lock is held by this test, and a timeout of 0 means it does not
        // wait for it.
        QVERIFY(alive.tryLock(0));

        // One call has to do both: clear away what nobody holds and still refuse because of the
        // folder that is held.
        const demo::DemoFolderResult busy = demo::createDemoFolder(t.session(), folder, false);
        QCOMPARE(busy.status, demo::DemoFolderResult::Status::NotEmpty);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".demo-abc123"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".demo-pola02"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("..demo-premjestanje.x1y2z3.tmp"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral(".demo-zivi01"))));

        // From here on nobody holds .demo-zivi01, so the next run must remove it; the listing
        // after that run would show it otherwise.
        alive.unlock();
        // A kill between the moves: the marker, the settings and the names moved, no database yet.
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral(".demo-premjestanje")), "").ok());
        QVERIFY(osa::writeFileChecked(dir.filePath(shell::UserFile), "korime1 C \"pola\"\n").ok());
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral("unikat.dat")), "1").ok());
        // Succeeds without the replace flag because the marker is present; the same settings and
        // names without it would be content of the folder.
        const demo::DemoFolderResult done = demo::createDemoFolder(t.session(), folder, false);
        QVERIFY2(done.ok(), qPrintable(done.message));
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("KORISNIK.MEM"), QStringLiteral("libusoft_osa.xlsx"), QStringLiteral("podaci.db"),
                              QStringLiteral("unikat.dat")}));

        // The marker makes only the demo's own files its own: a file of the user still counts.
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral(".demo-premjestanje")), "").ok());
        QVERIFY(osa::writeFileChecked(dir.filePath(QStringLiteral("biljeske.txt")), "moje").ok());
        QCOMPARE(demo::createDemoFolder(t.session(), folder, false).status, demo::DemoFolderResult::Status::NotEmpty);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
