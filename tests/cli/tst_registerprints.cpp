/*
 * Runs the command-line program on throwaway working folders and checks the HTML pages and the
 * spreadsheet it writes there. Tests that need data fill a TestSession folder through
 * smallRegister, pass that folder to cli(), then compare the exit code, the printed path and the
 * content of the written file. The last two tests build their folder with the program's own
 * nova-mapa verb, because they are about which spreadsheet template gets used. No folder is shared
 * between tests, so they do not depend on each other's order.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "register/libusoftexport.h"
#include "shell/settingsfiles.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using osa::store::Table;
using osa::test::cli;
using osa::test::d;
using osa::test::fileBytes;
using osa::test::pagePlainText;
using osa::test::pageRows;
using osa::test::Run;
using osa::test::TestSession;

namespace {

// Two assets: "12/3" (account 221, marked) and "5", both acquired in 2024.
void smallRegister(TestSession &t)
{
    // spreadsheetExport expects the file osa_SKOLA.xlsx, so this text must keep matching that name
    // once put in capitals and without its diacritic.
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
    // The account goes in as 221 on purpose: listAndRegisterAtADate expects to find it stored as
    // 0221.
    const qint64 marked = t.addAsset(QStringLiteral("12/3"), QStringLiteral("Ormar"), QStringLiteral("221"));
    // Only this asset is marked, which lets cards() tell a print of the marked assets from a print
    // of them all.
    t.store().update(Table::osa, marked, {{QStringLiteral("dali"), true}});
    t.addAsset(QStringLiteral("5"), QStringLiteral("Stol"), QStringLiteral("02211"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    t.addLine(pr, QStringLiteral("12/3"), QDate(2024, 3, 15), d("2"), d("500"));
    // The line's own date, 1 June, is later than its document's, 15 March. A list at 31/03/2024
    // must therefore leave asset 5 out, going by the line and not by the document.
    t.addLine(pr, QStringLiteral("5"), QDate(2024, 6, 1), d("1"), d("80"));
    // The settings have to be in the folder's file before the program runs on it. A failed check
    // here returns from this helper only; the calling test is marked as failed but goes on.
    QVERIFY(osa::shell::saveUserSettings(t.session(), osa::shell::UserFile).ok);
}

// The whole standard output expected of a successful print: the file's path with native separators
// and one newline. Comparing for equality also proves that nothing else was printed.
QString path(const TestSession &t, const char *name)
{
    return QDir::toNativeSeparators(t.path(QString::fromUtf8(name))) + QLatin1Char('\n');
}

} // namespace

class TestRegisterPrints : public QObject
{
    Q_OBJECT

private slots:
    void cards()
    {
        TestSession t;
        smallRegister(t);
        const Run one = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("kartica"), QStringLiteral("12/3")});
        QVERIFY2(one.code == 0, qPrintable(one.err));
        // The slash of the code cannot stand in a file name, so 12/3 is saved as 12-3.html, while
        // the page title keeps the code as it is.
        QCOMPARE(one.out, path(t, "12-3.html"));
        QVERIFY(fileBytes(t.path(QStringLiteral("12-3.html"))).contains("<TITLE>12/3 Ormar</TITLE>"));

        // Without a code, kartice prints the marked assets into one page: 12/3 must be there and 5
        // must not.
        const Run marked = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("kartice")});
        QVERIFY2(marked.code == 0, qPrintable(marked.err));
        QCOMPARE(marked.out, path(t, "kartice.html"));
        const QString text = pagePlainText(fileBytes(t.path(QStringLiteral("kartice.html"))));
        QVERIFY(text.contains(QStringLiteral("12/3 Ormar")));
        QVERIFY(!text.contains(QStringLiteral("5 Stol")));

        // The singular kartica needs a code; left out, the run fails and shows the usage.
        const Run missing = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("kartica")});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("ispis kartica SIFRA")), qPrintable(missing.err));
    }

    void listAndRegisterAtADate()
    {
        TestSession t;
        smallRegister(t);
        const Run list = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("osnovna_sredstva"),
                                          QStringLiteral("--na-dan"), QStringLiteral("31/03/2024")});
        QVERIFY2(list.code == 0, qPrintable(list.err));
        QCOMPARE(list.out, path(t, "osnovna_sredstva.html"));
        const QList<QStringList> rows = pageRows(fileBytes(t.path(QStringLiteral("osnovna_sredstva.html"))));
        QCOMPARE(rows.size(), 3); // header, the one asset in stock on 31/03/2024, totals
        QCOMPARE(rows.value(1).value(1), QStringLiteral("12/3"));

        // By the end of the year both lines, of 15 March and 1 June, count, so both accounts
        // appear.
        const Run kki = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("KKI"), QStringLiteral("--na-dan"),
                                         QStringLiteral("31/12/2024")});
        QVERIFY2(kki.code == 0, qPrintable(kki.err));
        QCOMPARE(kki.out, path(t, "KKI.html"));
        const QByteArray page = fileBytes(t.path(QStringLiteral("KKI.html")));
        QVERIFY(pagePlainText(page).contains(QStringLiteral("knjiga kapitalne imovine na dan: 31/12/2024")));
        // One header, two accounts of two rows each (the account and its asset) and one totals
        // row: 1 + 2 * 2 + 1 = 6.
        QCOMPARE(pageRows(page).size(), 6); // header, two accounts with one asset each, totals
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT racun FROM osa WHERE sosa = '12/3'")), QStringLiteral("0221"));
    }

    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The date is well formed, but February has no 31st day, so checking the pattern alone
        // would let it through.
        QTest::newRow("a date that does not exist") << QStringList{QStringLiteral("ispis"), QStringLiteral("KKI"),
                                                                   QStringLiteral("--na-dan"), QStringLiteral("31/02/2024")}
                                                    << QStringLiteral("Neispravan datum");
        QTest::newRow("an option the page does not have")
            << QStringList{QStringLiteral("ispis"), QStringLiteral("osnovna_sredstva"), QStringLiteral("--od"), QStringLiteral("1")}
            << QStringLiteral("Nepoznata opcija --od");
        // 12 is the beginning of the existing code 12/3, so the row also proves that a code is
        // matched whole.
        QTest::newRow("a card of an asset that does not exist")
            << QStringList{QStringLiteral("ispis"), QStringLiteral("kartica"), QStringLiteral("12")}
            << QStringLiteral("Osnovno sredstvo 12 ne postoji.");
    }

    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestSession t;
        smallRegister(t);
        const Run run = cli(t.folder(), args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused run leaves standard output empty, so a caller that reads a path from it gets
        // none.
        QVERIFY(run.out.isEmpty());
    }

    void spreadsheetExport()
    {
        TestSession t;
        smallRegister(t);
        QString error;
        // Puts the template into the working folder first; the next test covers a folder without
        // one.
        QVERIFY(osa::reg::installLibusoftTemplate(t.folder(), &error));
        const Run run = cli(t.folder(), {QStringLiteral("izvoz-libusoft")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out, path(t, "osa_SKOLA.xlsx"));
        // An xlsx file is a ZIP archive, and those begin with the letters PK.
        QVERIFY(fileBytes(t.path(QStringLiteral("osa_SKOLA.xlsx"))).startsWith("PK"));
    }

    // A folder just made has no template of its own: the export fills the one the program ships.
    void spreadsheetExportOnANewFolder()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("nova"));
        const Run made = cli(folder, {QStringLiteral("nova-mapa")});
        QVERIFY2(made.code == 0, qPrintable(made.err));
        const Run run = cli(folder, {QStringLiteral("izvoz-libusoft")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The file name is not fixed here, so the path is taken from the program's output, without
        // its closing newline.
        const QString copy = run.out.trimmed();
        QCOMPARE(QFileInfo(copy).absolutePath(), folder);
        QVERIFY(fileBytes(copy).startsWith("PK"));
        // The shipped template is used from where it is; the export must not leave a copy of it in
        // the working folder.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("libusoft_osa.xlsx"))));
    }

    // A program without its data folder (copied away from it) says which template is missing.
    void spreadsheetExportWithoutAnyTemplate()
    {
        QTemporaryDir dir;
        const QString program = QDir(dir.path()).filePath(QStringLiteral("bin/osa-cli"));
        QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
        QVERIFY(QFile::copy(QStringLiteral(OSA_CLI_PATH), program));
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("nova"));
        // Starts the copied program itself and joins both output streams, so a message is found
        // whichever one it was written to.
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.start(program, QStringList{QStringLiteral("--folder"), folder} + args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        // Confirms first that the copy really finds no data folder; otherwise the export below
        // could succeed with the shipped template.
        const QString version = run({QStringLiteral("--version")}).second;
        QVERIFY2(version.startsWith(QStringLiteral("osa-cli "))
                     && version.contains(QStringLiteral("podaci programa (share/osa) nisu pronađeni")),
                 qPrintable(version));
        // Making a register does not need the shipped data, so only the export is expected to
        // fail.
        QCOMPARE(run({QStringLiteral("nova-mapa")}).first, 0);
        const auto [code, text] = run({QStringLiteral("izvoz-libusoft")});
        QCOMPARE(code, 1);
        QVERIFY2(text.contains(QStringLiteral("datoteka ") + QDir::toNativeSeparators(QDir(folder).filePath(
                                   QStringLiteral("libusoft_osa.xlsx"))) + QStringLiteral(" ne postoji")),
                 qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestRegisterPrints)
#include "tst_registerprints.moc"
