/*
 * Starts the built programs from outside and checks their exit codes, their messages and what they
 * leave in the data folder. A demo folder made in initTestCase serves the tests that leave its
 * data as it is, while those that change something work in a temporary folder of their own.
 * Success ends with 0, an ordinary refusal or failure with 1, and a database from a newer program
 * with 2. Where a refusal must change nothing, a file hash or a folder listing is taken before the
 * run and compared after it.
 */
#include "clirun.h"
#include "store/database.h"
#include "store/memfile.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;
using osa::test::cli;
using osa::test::Run;

namespace {

// A file that cannot be opened gives an empty array, so one that was there before a run and is
// gone after it shows up as a difference.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private:
    // Removes the demo folder with everything in it when the test object is destroyed, so it has
    // to live as long as the tests that use m_demo.
    QTemporaryDir m_demoRoot;
    QString m_demo; // one demo folder, made once, for the tests that only read it

private slots:
    // Qt Test calls this before the first test and skips the tests if it fails, so they can rely
    // on m_demo being filled.
    void initTestCase()
    {
        // Checked first, so that a program that was not built is reported as such and not as a
        // failing demo verb.
        QVERIFY(QFileInfo(QStringLiteral(OSA_CLI_PATH)).isExecutable());
        m_demo = QDir(m_demoRoot.path()).filePath(QStringLiteral("skola"));
        const Run r = cli(m_demo, {QStringLiteral("demo")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The 150 assets are the figure that later tests look for in the output of otvori.
        QVERIFY2(r.out.contains(QStringLiteral("osnovna sredstva: 150")), qPrintable(r.out));
    }

    // Neither run gets a folder: help and the refusal of an unknown verb do not depend on one. A
    // new verb's usage text is checked once it is added to the list here.
    void helpListsEveryVerb()
    {
        const Run r = cli({}, {QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        for (const char *usage : {"demo [--prisilno]", "otvori", "postavke [IME [VRIJEDNOST]]"})
            QVERIFY2(r.out.contains(QString::fromLatin1(usage)), usage);
        const Run unknown = cli({}, {QStringLiteral("nepoznato")});
        QCOMPARE(unknown.code, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("Nepoznata naredba nepoznato")));
    }

    void otvoriPrintsCountsAndLastDate()
    {
        const Run r = cli(m_demo, {QStringLiteral("otvori")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("osa: 150 zapisa")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("tecaj: 12 zapisa")));
        // Nothing is added here because the demo's lines already have their documents; the next
        // test shows the opposite case.
        QVERIFY(r.out.contains(QStringLiteral("dodano temeljnica \"???\": 0")));
        // Just the form of the date is checked, two digits for day and month and a year in the
        // 2000s, so the demo's dates can change without breaking the test.
        QVERIFY(QRegularExpression(QStringLiteral("datum zadnje stavke: \\d\\d/\\d\\d/20\\d\\d")).match(r.out).hasMatch());
    }

    // The database is built by hand with one line in promet whose document has no row in tem.
    // Opening the folder must add that row, report 1 added document and then count it among the
    // records.
    void otvoriReportsWhatItRepaired()
    {
        QTemporaryDir dir;
        {
            // The block destroys the connection before the program opens the same file.
            store::Database db;
            db.open(QDir(dir.path()).filePath(store::databaseFileName()));
            // Creates the tables; the insert below would fail without them.
            store::ensureSchema(db);
            // The line goes in by plain SQL so that no document is created along with it. Dates
            // are stored year first: 2024-05-06 is printed below as 06/05/2024.
            db.exec(QStringLiteral("INSERT INTO promet (codedok, sosa, datum, kol) VALUES ('ABCDEFGHpr', '1', "
                                   "'2024-05-06', 100000)"));
        }
        const Run r = cli(dir.path(), {QStringLiteral("otvori")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("dodano temeljnica \"???\": 1")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("datum zadnje stavke: 06/05/2024")));
        QVERIFY(r.out.contains(QStringLiteral("tem: 1 zapis")));
    }

    void demoRefusesAFolderInUseUnlessForced()
    {
        // The refused run must leave the shared database byte for byte as it was, since other
        // tests use it too.
        const QByteArray before = fileHash(QDir(m_demo).filePath(store::databaseFileName()));
        const Run refused = cli(m_demo, {QStringLiteral("demo")});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains(QStringLiteral("nije prazna")));
        QCOMPARE(fileHash(QDir(m_demo).filePath(store::databaseFileName())), before);

        // The forced run replaces data, so it gets its own folder, filled once beforehand to make
        // it a folder in use.
        QTemporaryDir dir;
        QVERIFY(cli(dir.path(), {QStringLiteral("demo")}).code == 0);
        const Run forced = cli(dir.path(), {QStringLiteral("demo"), QStringLiteral("--prisilno")});
        QVERIFY2(forced.code == 0, qPrintable(forced.err));
        QVERIFY(forced.out.contains(QStringLiteral("osnovna sredstva: 150")));
        // Still 150 assets and not 300: the forced demo replaces the register instead of adding to
        // it.
        QCOMPARE(cli(dir.path(), {QStringLiteral("otvori")}).out.count(QStringLiteral("osa: 150 zapisa")), 1);
    }

    void postavkeSetsTypedValueAndSavesAtOnce_data()
    {
        // set holds the words after postavke, shown is the value as printed back, and stored is
        // the text expected in KORISNIK.MEM.
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        // In the file a letter after the name gives the type: N for a number, L for a logical
        // value, C for text in quotes.
        QTest::newRow("number") << QStringList{QStringLiteral("korcrte"), QStringLiteral("3")} << "korcrte" << "3"
                                << QByteArray("korcrte N 3");
        // The answer ne is stored as F but printed back as ne.
        QTest::newRow("logical") << QStringList{QStringLiteral("korsosa6"), QStringLiteral("ne")} << "korsosa6" << "ne"
                                 << QByteArray("korsosa6 L F");
        // The words after the name are joined with single spaces, so quoting the whole text in the
        // shell is optional. The last argument holds a space of its own, which is kept.
        QTest::newRow("text of several words")
            << QStringList{QStringLiteral("korime2"), QStringLiteral("Trg"), QStringLiteral("bana"), QStringLiteral("Jelačića 1")}
            << "korime2" << "Trg bana Jelačića 1" << QByteArray("korime2 C \"Trg bana Jelačića 1\"");
        // The name is matched without regard to case and written in small letters.
        QTest::newRow("name in capitals") << QStringList{QStringLiteral("KORKOLI"), QStringLiteral("1")} << "korkoli"
                                          << "1" << QByteArray("korkoli N 1");
    }
    void postavkeSetsTypedValueAndSavesAtOnce()
    {
        QFETCH(QStringList, set);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        // Each data row changes a setting, so it starts from a fresh demo and not from the shared
        // folder.
        QVERIFY(cli(dir.path(), {QStringLiteral("demo")}).code == 0);
        const Run r = cli(dir.path(), QStringList{QStringLiteral("postavke")} + set);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The file is read right after the run, before the program opens the folder again, which
        // proves that the command itself saved the value.
        QFile mem(QDir(dir.path()).filePath(QStringLiteral("KORISNIK.MEM")));
        QVERIFY(mem.open(QIODevice::ReadOnly));
        QVERIFY2(mem.readAll().contains(stored), stored.constData());

        // Asked for by name, a setting prints its bare value; the full list below prints name and
        // value on one line.
        const Run one = cli(dir.path(), {QStringLiteral("postavke"), name});
        QCOMPARE(one.code, 0);
        QCOMPARE(one.out.trimmed(), shown);
        const Run all = cli(dir.path(), {QStringLiteral("postavke")});
        QVERIFY(all.out.contains(name + QStringLiteral(" = ") + shown + QLatin1Char('\n')));
        // Another setting must survive the change, so the file was not rewritten with the new
        // value alone.
        QVERIFY(all.out.contains(QStringLiteral("korime1 = Osnovna škola Ivana Gundulića\n")));
    }

    void postavkeRefusesBadInputAndKeepsTheFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << QStringList{QStringLiteral("korcrte"), QStringLiteral("tri")}
                                      << "ne odgovara postavci korcrte";
        QTest::newRow("not a logical") << QStringList{QStringLiteral("korsosa6"), QStringLiteral("možda")}
                                       << "očekuje se da ili ne";
        QTest::newRow("unknown name") << QStringList{QStringLiteral("kornepostoji"), QStringLiteral("1")}
                                      << "Postavka kornepostoji ne postoji";
        // Given without a value, this is a request to read, and an unknown name is refused there
        // too.
        QTest::newRow("not a setting") << QStringList{QStringLiteral("boja1")} << "Postavka boja1 ne postoji";
        QTest::newRow("a mode that does not exist") << QStringList{QStringLiteral("korosk"), QStringLiteral("3")}
                                                    << "korosk prima samo ove vrijednosti: 1 (osnovna sredstva), 2 (knjige).";
        // The comma is the decimal sign: 2,5 is a valid number between styles 2 and 3 but not one
        // of the values allowed.
        QTest::newRow("a table style between two") << QStringList{QStringLiteral("korcrte"), QStringLiteral("2,5")}
                                                   << "4 (bez crta), 5 (stisnuto).";
        QTest::newRow("a label stock past the ten") << QStringList{QStringLiteral("korbro"), QStringLiteral("11")}
                                                    << "1 (Brother (v.1))";
        QTest::newRow("a viewer past the five") << QStringList{QStringLiteral("korpr_tem"), QStringLiteral("6")}
                                                << "5 (firefox)";
        // Twelve digits, one more than the limit of 11: the value is refused and not cut short.
        QTest::newRow("a tax number too long") << QStringList{QStringLiteral("koroib"), QStringLiteral("123456789012")}
                                               << "najviše 11 znakova";
    }
    // Works on the shared demo folder, which is possible because a refused change leaves the file
    // alone.
    void postavkeRefusesBadInputAndKeepsTheFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString file = QDir(m_demo).filePath(QStringLiteral("KORISNIK.MEM"));
        // The first opening saves the copy and settles the file; later ones leave it as it is.
        QVERIFY(cli(m_demo, {QStringLiteral("postavke"), QStringLiteral("korcrte")}).code == 0);
        // Taken after the opening above, so that what the first opening saves does not count as a
        // change made by the refused command.
        const QByteArray before = fileHash(file);
        const Run r = cli(m_demo, QStringList{QStringLiteral("postavke")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(fileHash(file), before);
    }

    void newerDatabaseIsRefusedUntouched_data()
    {
        // One verb that opens the folder and one that would change a setting: the version must
        // stop both.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("otvori") << QStringList{QStringLiteral("otvori")};
        QTest::newRow("postavke") << QStringList{QStringLiteral("postavke"), QStringLiteral("korcrte"), QStringLiteral("2")};
    }
    void newerDatabaseIsRefusedUntouched()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(store::databaseFileName());
        {
            store::Database db;
            db.open(path);
            store::ensureSchema(db);
            // One above the version this build knows, the smallest step that counts as newer. The
            // block around it closes the connection before the file is hashed.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(store::SchemaVersion + 1));
        }
        const QByteArray before = fileHash(path);
        // The hash alone would miss a file rewritten with the same bytes or a new file beside it,
        // so the time and the folder listing are kept as well.
        const QDateTime modified = QFileInfo(path).lastModified();
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Run r = cli(dir.path(), args);
        // Code 2 is set apart for this case, so a caller can tell it from an ordinary failure
        // without reading the message.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("novijom inačicom programa")), qPrintable(r.err));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }

    // Only a database that says it is newer ends with code 2; a file that is no database at all is
    // an ordinary failure and stays as it was.
    void fileThatIsNoDatabaseIsAnOrdinaryFailure()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(store::databaseFileName());
        {
            // The block closes the file, which flushes it to disk before it is hashed and opened
            // by the program.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The text must not be empty, as SQLite takes an empty file for a new database.
            // Repeated 20 times it runs to over a thousand bytes, well past the 100 bytes of an
            // SQLite header.
            f.write(QByteArray("ovo nije baza podataka, nego obična tekstualna datoteka\n").repeated(20));
        }
        const QByteArray before = fileHash(path);
        const Run r = cli(dir.path(), {QStringLiteral("otvori")});
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.err.contains(QStringLiteral("novijom inačicom")), qPrintable(r.err));
        QCOMPARE(fileHash(path), before);
    }

    // A mistyped option, or the folder named after the verb, must not make the verb work on the
    // current folder as if nothing had been said.
    void verbsRefuseAnOptionTheyDoNotKnow_data()
    {
        // args is the command line as typed, and message the wording that must name the offending
        // word.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("demo, mistyped --prisilno")
            << QStringList{QStringLiteral("demo"), QStringLiteral("--prisilo")} << "ne poznaje opciju --prisilo";
        // The program's own --folder belongs before the verb; after it the word is read as an
        // option of demo, which has none by that name.
        QTest::newRow("demo, folder after the verb")
            << QStringList{QStringLiteral("demo"), QStringLiteral("--folder"), QStringLiteral("/tmp/negdje")}
            << "ne poznaje opciju --folder";
        QTest::newRow("otvori") << QStringList{QStringLiteral("otvori"), QStringLiteral("--popravi")}
                                << "ne poznaje opciju --popravi";
        // Every verb is refused in the same words, before the folder is touched.
        QTest::newRow("otvori, an argument") << QStringList{QStringLiteral("otvori"), QStringLiteral("sve")}
                                             << "Naredba otvori ne prima argument sve.";
        QTest::newRow("izvoz-libusoft, an option")
            << QStringList{QStringLiteral("izvoz-libusoft"), QStringLiteral("--na-dan"), QStringLiteral("1/1/2024")}
            << "Naredba izvoz-libusoft ne poznaje opciju --na-dan.";
        QTest::newRow("zastita-popis, an argument")
            << QStringList{QStringLiteral("zastita-popis"), QStringLiteral("x.zip")}
            << "Naredba zastita-popis ne prima argument x.zip.";
        // The option --ponovo takes no value and --opis takes the next word, a, so b is left over
        // and has to be refused.
        QTest::newRow("amortizacija, an argument after a flag")
            << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--ponovo"), QStringLiteral("--opis"),
                           QStringLiteral("a"), QStringLiteral("b")}
            << "Naredba amortizacija ne prima argument b.";
        // Standing before the verb, the word is judged as an option of the program itself, hence
        // the different message.
        QTest::newRow("the program's own option, mistyped")
            << QStringList{QStringLiteral("--fodler"), QStringLiteral("x"), QStringLiteral("otvori")}
            << "Nepoznata opcija --fodler.";
    }
    void verbsRefuseAnOptionTheyDoNotKnow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Run r = cli(dir.path(), args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The folder started empty and must stay so, hidden files included: the refusal comes
        // before a database or settings file is created.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Both programs answer --help and --version with exit 0, also with no display and no platform
    // chosen (a terminal over ssh, the build making the man pages); the version names the data
    // folder the program found.
    void bothProgramsAnswerHelpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("starts");
        // Both paths are macros set by the build, so the programs just built are tested and not
        // installed ones.
        const QString app = QStringLiteral(OSA_APP_PATH), tool = QStringLiteral(OSA_CLI_PATH);
        QTest::newRow("osa --help") << app << "--help" << "Uporaba: osa [--folder MAPA]";
        QTest::newRow("osa -h") << app << "-h" << "Uporaba: osa [--folder MAPA]";
        // The version is matched up to the first dot, so a new minor version does not break the
        // test.
        QTest::newRow("osa --version") << app << "--version" << "osa 0.";
        QTest::newRow("osa-cli --help") << tool << "--help" << "Uporaba: osa-cli [--folder MAPA]";
        QTest::newRow("osa-cli -h") << tool << "-h" << "Uporaba: osa-cli [--folder MAPA]";
        QTest::newRow("osa-cli --version") << tool << "--version" << "osa-cli 0.";
    }
    void bothProgramsAnswerHelpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, starts);
        // Started directly and not through cli(), because the desktop program is tested as well
        // and the environment has to be changed.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these gone, a program that set up its window system before reading the options
        // would have no display to connect to.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(program, {option});
        // A program that waits instead of answering fails here after 30 seconds and does not hang
        // the tests.
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Checked before the exit code, which means nothing if the process crashed.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QVERIFY2(out.startsWith(starts), qPrintable(out));
        // The slash at the end asks for an absolute path to the data folder.
        if (option == QLatin1String("--version"))
            QVERIFY2(out.contains(QStringLiteral("podaci programa: /")), qPrintable(out));
    }

    void desktopProgramRefusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The refusal of an unknown option repeats the usage line; the other two messages are
        // looked for on their own.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--mapa"), QStringLiteral("/tmp")}
                                        << "Nepoznata opcija --mapa. Uporaba: osa [--folder MAPA]";
        QTest::newRow("an argument") << QStringList{QStringLiteral("/tmp")} << "Program ne prima argument /tmp.";
        QTest::newRow("no folder after --folder") << QStringList{QStringLiteral("--folder")}
                                                  << "Iza --folder nedostaje vrijednost.";
    }
    void desktopProgramRefusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess p;
        p.start(QStringLiteral(OSA_APP_PATH), args);
        // The program must end by itself: had it taken the arguments and opened its window, the
        // wait would run out.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    void missingFolderIsAnError()
    {
        // The path lies below the demo root but nothing creates it, and unlike demo, otvori must
        // not create it either.
        const Run r = cli(QDir(m_demoRoot.path()).filePath(QStringLiteral("nema")), {QStringLiteral("otvori")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("ne postoji")));
    }
};

// The tests run on a QCoreApplication; the desktop program is a separate process, so this one
// needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
