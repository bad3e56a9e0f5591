/*
 * Drives the balance printouts through the command line and checks what comes back: exit code, the
 * path on standard output, warnings or refusals on standard error, the file in the session folder
 * and the values in the osa table. Most tests fill a fresh TestSession with smallRegister, run
 * cli() on its folder, then read the page and the table rows. The demo test works without a
 * session, on a folder that the demo verb fills. Since a run writes values back into the register
 * as well as a page, the checks look at both.
 */
#include "clirun.h"
#include "core/reports/balancefixture.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using osa::store::Table;
using osa::test::cli;
using osa::test::d;
using osa::test::fileBytes;
using osa::test::pagePlainText;
using osa::test::Run;
using osa::test::TestSession;

namespace {

// The words are decoded as UTF-8, the encoding of these sources, so Croatian letters in a literal
// reach the program intact.
QStringList args(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out << QString::fromUtf8(w);
    return out;
}

// Two accounts; "5" more disposed than acquired (a warning), "12" acquired 2024, "7" in 2025.
void smallRegister(TestSession &t)
{
    // An asset on 02211 is expected to end with racun1 02921, the third argument here. Account 91
    // is the one the balance by source later stores in izvor.
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("0292"));
    t.addAccount(QStringLiteral("91"), QStringLiteral("Vlastiti izvori"));
    // Tests read these assets as osa records 1, 2 and 3, so the order of the three calls matters:
    // 12 is 1, 7 is 2, 5 is 3. Asset 12 starts on 221, a code that is not among the accounts
    // above; the balance by account turns it into 0221, which makes it a marker for whether such a
    // run has changed the register.
    t.addAsset(QStringLiteral("12"), QStringLiteral("Ormar"), QStringLiteral("221"));
    t.addAsset(QStringLiteral("7"), QStringLiteral("Stol"), QStringLiteral("02211"));
    t.addAsset(QStringLiteral("5"), QStringLiteral("Stolica"), QStringLiteral("02211"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    // 2 pieces at 500 give the 1000 expected in iznos once a balance has counted this line.
    t.addLine(pr, QStringLiteral("12"), QDate(2024, 3, 15), d("2"), d("500"), d("100"));
    t.addLine(pr, QStringLiteral("5"), QDate(2024, 3, 15), d("1"), d("10"));
    // Dated after 31/12/2024, so a cut-off on that day leaves asset 7 out, while the runs up to
    // the end of 2025 take it in.
    t.addLine(t.addDocument(QStringLiteral("pr"), QDate(2025, 6, 1)), QStringLiteral("7"), QDate(2025, 6, 1), d("1"),
              d("80"));
    // 1 acquired in March less 2 disposed of in May leaves -1 at the end of 2024, which brings up
    // the warning about a balance below zero.
    t.addLine(t.addDocument(QStringLiteral("ra"), QDate(2024, 5, 1)), QStringLiteral("5"), QDate(2024, 5, 1), d("2"), {});
}

} // namespace

class TestBalanceVerbs : public QObject
{
    Q_OBJECT

private slots:
    // Each balance is written, its path printed, the warnings on standard error, the values stored.
    void balancesWriteTheirPages()
    {
        // Four runs share this register one after another, and the stored values are checked on a
        // different record for three of them, so a value left by an earlier run is not taken for a
        // later one's.
        TestSession t;
        smallRegister(t);
        const Run account = cli(t.folder(), args({"ispis", "bilanca_po_kontu", "--na-dan", "31/12/2024"}));
        QVERIFY2(account.code == 0, qPrintable(account.err));
        // Standard output must hold the path and one line break, nothing else, so that a script
        // can use it as it is.
        QCOMPARE(account.out, QDir::toNativeSeparators(t.path(QStringLiteral("bilanca_po_kontu.html"))) + QLatin1Char('\n'));
        // The warning does not make the run fail: the exit code above is still 0.
        QVERIFY(account.err.contains(QStringLiteral("5 - Stolica ima stanje manje od nule.")));
        const QString text = pagePlainText(fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html"))));
        QVERIFY(text.contains(QStringLiteral("bilanca po kontu na dan 31/12/2024")));
        QVERIFY(text.contains(QStringLiteral("Ormar")));
        // The line break in the search text matters: Stolica begins with the same four letters,
        // and a plain search for Stol would find it too.
        QVERIFY(!text.contains(QStringLiteral("Stol\n")));
        // Record 1 was entered with 221; the run has stored the matching account code.
        QCOMPARE(t.store().read(Table::osa, 1).value(QStringLiteral("racun")).toString(), QStringLiteral("0221"));
        QCOMPARE(t.store().read(Table::osa, 1).value(QStringLiteral("iznos")).value<osa::Decimal>(), d("1000"));

        const Run depreciation = cli(t.folder(), args({"ispis", "bilanca_po_kontu_amortizacije", "--svaki-konto-posebno"}));
        QVERIFY2(depreciation.code == 0, qPrintable(depreciation.err));
        const QString dtext = pagePlainText(fileBytes(t.path(QStringLiteral("bilanca_po_kontu_amortizacije.html"))));
        // The space and dash after 0292 keep a heading for 02921 from passing as this one.
        QVERIFY(dtext.contains(QStringLiteral("bilanca 0292 - ")));
        // Record 2 is asset 7 on account 02211, whose entry in smallRegister carries 02921.
        QCOMPARE(t.store().read(Table::osa, 2).value(QStringLiteral("racun1")).toString(), QStringLiteral("02921"));

        // The dates go in without leading zeros and must come out on the page as 01/01/2024 and
        // 31/12/2025.
        const Run source = cli(t.folder(), args({"ispis", "bilanca_po_izvoru", "--od", "1/1/2024", "--do", "31/12/2025",
                                                  "--crte", "2"}));
        QVERIFY2(source.code == 0, qPrintable(source.err));
        const QByteArray page = fileBytes(t.path(QStringLiteral("bilanca_po_izvoru.html")));
        QVERIFY(pagePlainText(page).contains(QStringLiteral("bilanca po izvoru financiranja 01/01/2024 - 31/12/2025")));
        // Style 2 shows as horizontal rules between rows; the attribute counts with or without
        // quotes, since both are valid HTML.
        QVERIFY(page.contains("RULES=\"ROWS\"") || page.contains("RULES=ROWS"));
        // Record 3 is asset 5, and smallRegister names no source when adding it, so 91 comes from
        // the run.
        QCOMPARE(t.store().read(Table::osa, 3).value(QStringLiteral("izvor")).toString(), QStringLiteral("91"));

        const Run txt = cli(t.folder(), args({"ispis", "bilanca-txt", "--na-dan", "31/12/2025"}));
        QVERIFY2(txt.code == 0, qPrintable(txt.err));
        QCOMPARE(txt.out, QDir::toNativeSeparators(t.path(QStringLiteral("bilanca.txt"))) + QLatin1Char('\n'));
        // By the end of 2025 the quantities of 02211 (+1 and −1) cancel: only Ormar is left.
        const QByteArray lines = fileBytes(t.path(QStringLiteral("bilanca.txt")));
        // The line break stands before a record and not after it, so one break means one record.
        // The account is padded to ten characters: 0221 and six spaces, then the semicolon.
        QCOMPARE(lines.count("\r\n"), 1);
        QVERIFY(lines.startsWith("\r\n0221      ;12 "));
    }

    // On the demo (korkontoizvor set) the balance by funding source lists the whole register every
    // run: the second run writes the same page as the first, and its grand total is the balance by
    // account's.
    void demoSourceBalanceListsTheRegisterEveryRun()
    {
        QTemporaryDir root;
        // QTemporaryDir makes just the root; the folder below it does not exist until the demo
        // verb creates it.
        const QString folder = QDir(root.path()).filePath(QStringLiteral("skola"));
        const Run demo = cli(folder, args({"demo"}));
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        const Run first = cli(folder, args({"ispis", "bilanca_po_izvoru"}));
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QString sourcePage = QDir(folder).filePath(QStringLiteral("bilanca_po_izvoru.html"));
        // The rows are read before the second run, which writes to the same path.
        const QList<QStringList> firstRows = osa::test::trimmedRows(fileBytes(sourcePage));
        const Run second = cli(folder, args({"ispis", "bilanca_po_izvoru"}));
        QVERIFY2(second.code == 0, qPrintable(second.err));
        QCOMPARE(osa::test::trimmedRows(fileBytes(sourcePage)), firstRows);

        const Run account = cli(folder, args({"ispis", "bilanca_po_kontu"}));
        QVERIFY2(account.code == 0, qPrintable(account.err));
        // The last row of the main table is the grand total.
        const QStringList bySource = osa::test::mainTableRows(fileBytes(sourcePage)).last();
        const QStringList byAccount =
            osa::test::mainTableRows(fileBytes(QDir(folder).filePath(QStringLiteral("bilanca_po_kontu.html")))).last();
        // Without this check two empty balances would agree on zero and the comparison below would
        // prove nothing.
        QVERIFY(osa::Decimal::parse(byAccount.value(byAccount.size() - 3)).value() > osa::Decimal::fromInt(1000));
        // The last four cells are the figures; the cells before them can differ between the two
        // pages and are left out.
        QCOMPARE(bySource.mid(bySource.size() - 4), byAccount.mid(byAccount.size() - 4));
    }

    // A cut-off before the register's first line is a balance of nothing: each verb writes its file
    // with no asset in it and zero totals, and changes no value.
    void cutOffBeforeFirstLineGivesEmptyBalance_data()
    {
        // The first line is dated 15/3/2024, so a cut-off on 1/1/2024 has nothing to count. The
        // balance by source appears twice because it takes its end date from --na-dan or from
        // --do.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("by account") << args({"ispis", "bilanca_po_kontu", "--na-dan", "1/1/2024"})
                                    << QStringLiteral("bilanca_po_kontu.html");
        QTest::newRow("by depreciation account")
            << args({"ispis", "bilanca_po_kontu_amortizacije", "--na-dan", "1/1/2024"})
            << QStringLiteral("bilanca_po_kontu_amortizacije.html");
        QTest::newRow("by source, na-dan") << args({"ispis", "bilanca_po_izvoru", "--na-dan", "1/1/2024"})
                                           << QStringLiteral("bilanca_po_izvoru.html");
        QTest::newRow("by source, do") << args({"ispis", "bilanca_po_izvoru", "--do", "1/1/2024"})
                                       << QStringLiteral("bilanca_po_izvoru.html");
        QTest::newRow("text") << args({"ispis", "bilanca-txt", "--na-dan", "1/1/2024"}) << QStringLiteral("bilanca.txt");
    }
    void cutOffBeforeFirstLineGivesEmptyBalance()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        TestSession t;
        smallRegister(t);
        const Run r = cli(t.folder(), arguments);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QDir::toNativeSeparators(t.path(file)) + QLatin1Char('\n'));
        const QByteArray bytes = fileBytes(t.path(file));
        // The text file has no heading and no totals, so an empty balance is a file of zero bytes.
        // It must still exist, as its path was printed.
        if (file.endsWith(QStringLiteral(".txt"))) {
            QVERIFY(bytes.isEmpty());
        } else {
            const QList<QStringList> rows = osa::test::mainTableRows(bytes);
            // The one row left is the grand total; an asset would add a second.
            QCOMPARE(rows.size(), 1);
            const QStringList totals = rows.first().mid(rows.first().size() - 4);
            for (const QString &figure : totals)
                QVERIFY2(osa::Decimal::parse(figure).value().isZero(), qPrintable(totals.join(QLatin1Char('|'))));
            QVERIFY(osa::test::recapRows(bytes).isEmpty());
        }
        // Had asset 12 been counted, 1000 would stand here.
        QCOMPARE(t.store().read(Table::osa, 1).value(QStringLiteral("iznos")).value<osa::Decimal>(), osa::Decimal());
    }

    // A cut-off that is no date, a period that ends before it begins, an unknown option: refused
    // with a message, and nothing is written or changed.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Month 13 fits the pattern of a date but is no day in the calendar.
        QTest::newRow("no date") << args({"ispis", "bilanca_po_kontu", "--na-dan", "31/13/2024"})
                                 << QStringLiteral("bilanca_po_kontu.html") << QStringLiteral("Neispravan datum");
        // The period ends one day before it begins.
        QTest::newRow("period") << args({"ispis", "bilanca_po_izvoru", "--od", "1/1/2025", "--do", "31/12/2024"})
                                << QStringLiteral("bilanca_po_izvoru.html") << QStringLiteral("nakon završnog");
        // Both options name the same day and are refused all the same: the two may not be
        // combined.
        QTest::newRow("two cut-offs") << args({"ispis", "bilanca_po_izvoru", "--do", "1/1/2025", "--na-dan", "1/1/2025"})
                                      << QStringLiteral("bilanca_po_izvoru.html") << QStringLiteral("--na-dan");
        // The balance by source accepts --od, this verb does not.
        QTest::newRow("option") << args({"ispis", "bilanca_po_kontu_amortizacije", "--od", "1/1/2024"})
                                << QStringLiteral("bilanca_po_kontu_amortizacije.html")
                                << QStringLiteral("Nepoznata opcija --od");
        QTest::newRow("style") << args({"ispis", "bilanca_po_kontu", "--crte", "9"})
                               << QStringLiteral("bilanca_po_kontu.html") << QStringLiteral("--crte");
        QTest::newRow("txt date") << args({"ispis", "bilanca-txt", "--na-dan", "x"}) << QStringLiteral("bilanca.txt")
                                  << QStringLiteral("Neispravan datum");
    }
    void badInputWritesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestSession t;
        smallRegister(t);
        const Run r = cli(t.folder(), arguments);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The session is new for each data row, so a page found here could come from this run
        // alone.
        QVERIFY(!QFileInfo::exists(t.path(file)));
        // A successful balance by account would have left 0221.
        QCOMPARE(t.store().read(Table::osa, 1).value(QStringLiteral("racun")).toString(), QStringLiteral("221"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBalanceVerbs)
#include "tst_balanceverbs.moc"
