/*
 * Runs the inventory page verbs of the ispis command on a folder filled by smallRegister, and
 * checks the exit code, both output streams and the HTML written to that folder. Data goes from
 * the TestSession into the folder's store, through cli into a page file, and back as text through
 * page. The table-driven slots get their rows from the slot of the same name ending in _data,
 * which QtTest calls first. Each test builds its own session and register. A refused run exits
 * with 1 and prints nothing to standard output, while a reversed range is only reported and still
 * exits with 0.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/htmltables.h"
#include "fixtures/testsession.h"
#include "store/store.h"

#include <QDir>
#include <QTest>

using osa::test::cli;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;

namespace {

// Two locations, accounts 1, 12 and 31, and three assets acquired in 2024.
void smallRegister(TestSession &t)
{
    t.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    t.addLocation(QStringLiteral("02"), QStringLiteral("Knjižnica"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    // Account 12 sorts between 1 and 3 as text although it is the larger number, and the
    // by-account row below depends on that. The name Stol is also the beginning of Stolica, which
    // the name filter row uses.
    const struct
    {
        const char *code, *name, *racun, *place;
    } assets[] = {{"1", "Stol", "1", "01"}, {"2", "Stolica", "12", "02"}, {"3", "Ormar", "31", "01"}};
    for (const auto &a : assets) {
        t.addAsset(QString::fromUtf8(a.code), QString::fromUtf8(a.name), QString::fromUtf8(a.racun));
        // Two pieces at 50 make each asset worth 100,00 and the three together 300,00. Changing
        // either number breaks the amounts expected below.
        t.addLine(pr, QString::fromUtf8(a.code), QDate(2024, 3, 15), d("2"), d("50"));
        // Places both pieces of an asset at one location: Stol and Ormar in 01, Stolica in 02. The
        // quantity equals the acquired 2, so no piece is left without a location.
        t.store().append(osa::store::Table::tkokamo, {{QStringLiteral("sosa"), QString::fromUtf8(a.code)},
                                                      {QStringLiteral("sifratec"), QString::fromUtf8(a.place)},
                                                      {QStringLiteral("kol"), v(d("2"))}});
    }
}

// The bytes are decoded before the search, so expectations can be written as QStrings with letters
// such as č and ž and with the euro sign.
QString page(const TestSession &t, const QString &file)
{
    return osa::test::pageText(osa::test::fileBytes(t.path(file)));
}

} // namespace

class TestInventoryVerbs : public QObject
{
    Q_OBJECT

private slots:
    // The fragments are raw HTML, not visible text. The angle brackets tie a match to the whole
    // text of an element: >Stol< is not found in >Stolica<.
    void verbWritesItsPage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // The range 01 to 01 keeps only Zbornica on the page, yet the expected total covers the
        // whole register: 3 assets times 2 pieces times 50 is 300,00, while Zbornica alone would
        // give 200,00. The row also mixes the ways to write an option: with the value as the next
        // argument, with the value after an equals sign, and with no value, which switches it on.
        QTest::newRow("by location")
            << QStringList{QStringLiteral("inventurne-liste"), QStringLiteral("--od"), QStringLiteral("01"),
                           QStringLiteral("--do"), QStringLiteral("01"), QStringLiteral("--sa-kolicinama"),
                           QStringLiteral("--ispis-nerasporedjenih-osa"), QStringLiteral("ne"), QStringLiteral("--bez-crta"),
                           QStringLiteral("--potpisi-na-zasebnu-stranicu"), QStringLiteral("--datum-ispisa=31/12/2025")}
            << QStringLiteral("inventura.html")
            << QStringList{QStringLiteral(">01 Zbornica<"), QStringLiteral("<B>količina</B>"),
                           QStringLiteral("RULES=\"COLS\""), QStringLiteral("STANJE OSNOVNIH SREDSTAVA NA DAN 31/12/2025:"),
                           QStringLiteral("<B>300,00</B> €")}
            << QStringList{QStringLiteral("Knjižnica"), QStringLiteral("neraspoređena")};
        // The filter ignores case. The word stol matches both Stol and Stolica, then --osim takes
        // Stolica out again, so Stol remains. The heading repeats the filter words as they were
        // typed.
        QTest::newRow("one list")
            << QStringList{QStringLiteral("inventurna-lista"), QStringLiteral("--u-nazivu"), QStringLiteral("stol"),
                           QStringLiteral("--osim"), QStringLiteral("stolica"), QStringLiteral("--datum-ispisa"),
                           QStringLiteral("31/12/2025"), QStringLiteral("--bez-datuma")}
            << QStringLiteral("inventura2.html")
            << QStringList{QStringLiteral(">ispis OSA koje u nazivu imaju: stol osim stolica na dan 31/12/2025<"),
                           QStringLiteral(">Stol<")}
            << QStringList{QStringLiteral(">Stolica<"), QStringLiteral("<B>datum</B>")};
        // No range is given, so assets from both locations are listed. The 02 is the location of
        // Stolica, and 100,00 is 2 pieces at 50.
        QTest::newRow("flat table")
            << QStringList{QStringLiteral("inventurna-lista-tablica")} << QStringLiteral("inventura2a.html")
            << QStringList{QStringLiteral(">Stolica<"), QStringLiteral(">100,00<"), QStringLiteral(">02<")}
            << QStringList{QStringLiteral("Osnovna")};
        // Account bounds compare as text, not as numbers. The range 1 to 3 takes in 12, because
        // "12" sorts before "3", and leaves out 31, because "31" sorts after "3". The fixture adds
        // no account names, hence nepoznato in the headings.
        QTest::newRow("by account")
            << QStringList{QStringLiteral("inventurne-liste-po-kontu"), QStringLiteral("--od"), QStringLiteral("1"),
                           QStringLiteral("--do"), QStringLiteral("3"), QStringLiteral("--ispis-nabavnih-vrijednosti"),
                           QStringLiteral("ne")}
            << QStringLiteral("inventura.html")
            << QStringList{QStringLiteral(">1 nepoznato<"), QStringLiteral(">12 nepoznato<")}
            << QStringList{QStringLiteral("31 nepoznato"), QStringLiteral("nabavna vrijednost")};
    }

    void verbWritesItsPage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        TestSession t;
        smallRegister(t);
        const Run run = cli(t.folder(), QStringList{QStringLiteral("ispis")} + args);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The comparison is exact: a successful run prints the path of the page and one newline,
        // and nothing else.
        QCOMPARE(run.out, QDir::toNativeSeparators(t.path(file)) + QLatin1Char('\n'));
        const QString text = page(t, file);
        for (const QString &s : present)
            QVERIFY2(text.contains(s), qPrintable(s));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s));
    }

    // The options hold for the run they are given to; the settings stay as they were.
    void optionsHoldForOneRun()
    {
        TestSession t;
        smallRegister(t);
        QCOMPARE(cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventurne-liste"), QStringLiteral("--sa-kolicinama")}).code, 0);
        QVERIFY(page(t, QStringLiteral("inventura.html")).contains(QStringLiteral("<B>količina</B>")));
        // Both runs write to the same page name, so this one replaces the first page. The quantity
        // column would still be there if the first run had saved its option.
        QCOMPARE(cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventurne-liste")}).code, 0);
        QVERIFY(!page(t, QStringLiteral("inventura.html")).contains(QStringLiteral("<B>količina</B>")));
    }

    // Location bounds are compared as text too: "2" sorts after "10", so the range counts as
    // reversed although 2 is the smaller number. The run warns on the error stream but still
    // writes its page and succeeds.
    void reversedRangeIsTold()
    {
        TestSession t;
        smallRegister(t);
        const Run run = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventurne-liste"),
                                         QStringLiteral("--od"), QStringLiteral("2"), QStringLiteral("--do"),
                                         QStringLiteral("10")});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.err.contains(QStringLiteral("„2“ dolazi iza završne „10“")), qPrintable(run.err));
        QVERIFY(!page(t, QStringLiteral("inventura.html")).contains(QStringLiteral("Zbornica")));
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");

        // The name begins with the valid --od, so an option has to match by its whole name and not
        // by a prefix.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("inventurne-liste"), QStringLiteral("--od-a")}
                                        << QStringLiteral("ne poznaje opciju --od-a");
        // Both options come with a word, so the refusal is about the pair and not about a missing
        // value.
        QTest::newRow("two options of a group")
            << QStringList{QStringLiteral("inventurna-lista"), QStringLiteral("--i"), QStringLiteral("a"),
                           QStringLiteral("--ili"), QStringLiteral("b")}
            << QStringLiteral("Opcije --i i --ili isključuju jedna drugu.");
        QTest::newRow("a check box takes da or ne")
            << QStringList{QStringLiteral("inventurne-liste-po-kontu"), QStringLiteral("--ispis-napomene"),
                           QStringLiteral("možda")}
            << QStringLiteral("Opcija --ispis-napomene prima da ili ne");
        // An option of a group is chosen just by naming it, unlike a check box, which may be
        // followed by da or ne. The stray 2 is therefore an error and is not skipped.
        QTest::newRow("an option of a group takes no value")
            << QStringList{QStringLiteral("inventurne-liste"), QStringLiteral("--mreza"), QStringLiteral("2")}
            << QStringLiteral("Opcija --mreza ne prima vrijednost");
        // The date is well formed but not in the calendar, so checking the pattern alone would let
        // it through.
        QTest::newRow("bad date") << QStringList{QStringLiteral("inventurna-lista-tablica"),
                                                 QStringLiteral("--datum-ispisa"), QStringLiteral("31/02/2025")}
                                  << QStringLiteral("Neispravan datum: 31/02/2025");
    }

    void badInputIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);

        TestSession t;
        smallRegister(t);
        const Run run = cli(t.folder(), QStringList{QStringLiteral("ispis")} + args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void unwritablePageIsReported()
    {
        TestSession t;
        smallRegister(t);
        // A directory with the name of the page cannot be opened as a file for writing, which
        // makes the write fail without relying on file permissions.
        QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("inventura2.html")));
        const Run run = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventurna-lista")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("inventura2.html")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

// The guiless main runs on QCoreApplication, so the test needs no display. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestInventoryVerbs)
#include "tst_inventoryverbs.moc"
