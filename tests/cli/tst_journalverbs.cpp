/*
 * Runs osa-cli verbs on a small register built in a TestSession and checks what they leave in the
 * change journal. One test remembers the last entry number before a verb, runs the verb, then
 * reads the journal back through the test's own session and counts the newer entries by table and
 * action. The other lets osa-cli write the journal as a page and looks for the expected text in
 * its decoded bytes, or for an error and no page. Both build the register anew for each data row,
 * so no row depends on another.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/journallines.h"
#include "fixtures/testsession.h"
#include "journal/changejournal.h"

#include <QFile>
#include <QMap>
#include <QStringDecoder>
#include <QTest>

using osa::test::cli;
using osa::test::d;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::v;

namespace {

// Asset "7" (2 pieces at 500, group rate 20) on locations A and B, with its two inventory numbers.
void smallRegister(TestSession &t)
{
    // The rows go in by dependency: the account and the group before the asset that names them,
    // and the document before its line, which needs the code addDocument returns.
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
    t.addGroup(QStringLiteral("G"), QStringLiteral("Oprema"), d("20"));
    t.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"), QStringLiteral("02211"), QStringLiteral("G"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    t.addLine(pr, QStringLiteral("7"), QDate(2024, 3, 15), d("2"), d("500"));
    t.store().update(osa::store::Table::tecaj, t.addLocation(QStringLiteral("A"), QStringLiteral("Učionica")),
                     {{QStringLiteral("printaj1"), true}});
    t.addLocation(QStringLiteral("B"), QStringLiteral("Zbornica"));
    // One piece at each place, so the placements add up to the 2 pieces of the line above. These
    // two rows are the ones the count write-back is expected to delete ("tkokamo brisanje ×2").
    for (const char *place : {"A", "B"})
        t.store().append(osa::store::Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("7")},
                                                      {QStringLiteral("sifratec"), QString::fromLatin1(place)},
                                                      {QStringLiteral("kol"), v(d("1"))}});
}

} // namespace

class TestJournalVerbs : public QObject
{
    Q_OBJECT

private slots:
    // Every writing path of osa-cli leaves its entries, each naming osa-cli and the verb; a verb
    // that fails leaves none. (The count's write-back replaces the asset's placements.)
    void eachVerbLeavesItsEntries_data()
    {
        // An argument that starts with @ names a file in the session folder; the folder does not
        // exist yet when the rows are built, so the test fills in the path later.
        QTest::addColumn<QList<QStringList>>("runs"); // verbs run first, then the one journaled
        QTest::addColumn<QStringList>("entries");     // "tablica radnja ×n", in order of first entry
        QTest::newRow("new document") << QList<QStringList>{{QStringLiteral("temeljnica-nova"), QStringLiteral("rashod"),
                                                             QStringLiteral("--datum"), QStringLiteral("3/4/2026")}}
                                      << QStringList{QStringLiteral("tem unos ×1")};
        QTest::newRow("depreciation run")
            << QList<QStringList>{{QStringLiteral("amortizacija"), QStringLiteral("--datum"), QStringLiteral("31/12/2024")}}
            << QStringList{QStringLiteral("tem unos ×1"), QStringLiteral("promet unos ×1")};
        // stavke.txt holds two records, each closed by Q10Q, hence two promet entries. The second
        // names asset 7, which the register already has, so just one osa entry is expected.
        QTest::newRow("import") << QList<QStringList>{{QStringLiteral("uvoz-primke"), QStringLiteral("1"), QStringLiteral("@stavke.txt")}}
                                << QStringList{QStringLiteral("promet unos ×2"), QStringLiteral("osa unos ×1")};
        // The three runs build on each other: the first creates the count, and the next two
        // address it as document 2, since smallRegister has already added one document. Only the
        // entries of the last run are compared.
        QTest::newRow("count write-back")
            << QList<QStringList>{{QStringLiteral("inventura-nova"), QStringLiteral("--datum"), QStringLiteral("20/12/2026")},
                                  {QStringLiteral("inventura-ucitaj"), QStringLiteral("2"), QStringLiteral("@stanje.txt"),
                                   QStringLiteral("--obrisi-stanja")},
                                  {QStringLiteral("inventura-upisi"), QStringLiteral("2"), QStringLiteral("po-inventuri")}}
            << QStringList{QStringLiteral("tkokamo brisanje ×2"), QStringLiteral("tkokamo unos ×2")};
        // An empty list of entries also tells the test that the last run has to fail with exit 1.
        QTest::newRow("a refused import")
            << QList<QStringList>{{QStringLiteral("uvoz-primke"), QStringLiteral("1"), QStringLiteral("@los.txt")}}
            << QStringList{};
    }
    void eachVerbLeavesItsEntries()
    {
        QFETCH(QList<QStringList>, runs);
        QFETCH(QStringList, entries);
        TestSession t;
        smallRegister(t);
        QVERIFY(osa::test::writeFileBytes(t.path(QStringLiteral("stavke.txt")),
                                          "Q01Q000001\nQ02QStol\nQ03Q2\nQ08Q1.000,00\nQ10Q\nQ01Q7\nQ03Q1\nQ10Q\n"));
        QVERIFY(osa::test::writeFileBytes(t.path(QStringLiteral("los.txt")), "Q01Q000001\nQ03Qdva\nQ10Q\n"));
        QVERIFY(osa::test::writeFileBytes(t.path(QStringLiteral("stanje.txt")), "7;3\n"));
        // Ends up as the number of the last entry before the final run, because each pass of the
        // loop overwrites it.
        qint64 before = 0;
        QString verb;
        for (int i = 0; i < runs.size(); ++i) {
            QStringList args = runs[i];
            // The loop changes a copy of the row's arguments: "@stavke.txt" becomes the full path
            // of stavke.txt in the session folder.
            for (QString &a : args)
                if (a.startsWith(QLatin1Char('@')))
                    a = t.path(a.mid(1));
            // Read right before the run, so the entries of smallRegister and of the preparing
            // verbs fall at or below this number and are skipped later.
            before = osa::test::lastJournalEntry(t.session());
            verb = args.first();
            const Run run = cli(t.folder(), args);
            // Preparing runs must succeed in every row; the last one must succeed unless no
            // entries are expected. With three runs and entries listed, all three need exit 0; the
            // single run of the refused import needs exit 1.
            if (!entries.isEmpty() || i + 1 < runs.size())
                QVERIFY2(run.code == 0, qPrintable(run.err));
            else
                QCOMPARE(run.code, 1);
        }
        QStringList seen;
        QMap<QString, int> counts;
        // The journal is read whole, with an empty filter, and cut down by entry number here.
        for (const osa::journal::Entry &e : osa::journal::readEntries(t.session(), {})) {
            if (e.recno <= before)
                continue;
            QCOMPARE(e.program, QStringLiteral("osa-cli"));
            QCOMPARE(e.mjesto, verb);
            QVERIFY(!e.korisnik.isEmpty());
            const QString kind = e.tablica + QLatin1Char(' ') + e.radnja;
            // The map sorts by key, so the order in which the kinds first appear is kept apart in
            // the list. That order is part of what is compared.
            if (!counts.contains(kind))
                seen << kind;
            ++counts[kind];
        }
        // The count is looked up while the kind is still the bare key, then appended: "promet
        // unos" counted twice becomes "promet unos ×2".
        for (QString &kind : seen)
            kind += QStringLiteral(" ×%1").arg(counts.value(kind));
        // Joined into one string so that a failure shows both lists whole. For the refused import
        // both sides are empty, which proves that nothing was journaled.
        QCOMPARE(seen.join(QStringLiteral(", ")), entries.join(QStringLiteral(", ")));
    }

    // ispis dnevnik: the page of a date range and a code, its path printed; what it cannot read is
    // refused with a Croatian line and no page.
    void journalPage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("all") << QStringList{} << 0 << QStringLiteral("od početka do danas");
        // The dates are given without leading zeros and expected on the page with them: 1/12/2026
        // is printed as 01/12/2026. The range also has to cover the entries of smallRegister, as
        // the test looks for one of them on the page.
        QTest::newRow("range and code") << QStringList{QStringLiteral("--od"), QStringLiteral("1/12/2026"), QStringLiteral("--do"),
                                                       QStringLiteral("22/12/2026"), QStringLiteral("--sifra"), QStringLiteral("7")}
                                        << 0 << QStringLiteral("od 01/12/2026 do 22/12/2026, šifra 7");
        QTest::newRow("bad date") << QStringList{QStringLiteral("--od"), QStringLiteral("32/1/2026")} << 1
                                  << QStringLiteral("Neispravan datum");
        // Both dates are valid by themselves, so only their order can be the reason for the
        // refusal.
        QTest::newRow("range backwards") << QStringList{QStringLiteral("--od"), QStringLiteral("2/1/2026"), QStringLiteral("--do"),
                                                        QStringLiteral("1/1/2026")}
                                         << 1 << QStringLiteral("Datum --do je prije datuma --od.");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--sfra"), QStringLiteral("7")} << 1
                                        << QStringLiteral("Nepoznata opcija --sfra.");
    }
    void journalPage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        TestSession t;
        smallRegister(t);
        const Run run = cli(t.folder(), QStringList{QStringLiteral("ispis"), QStringLiteral("dnevnik")} + args);
        QCOMPARE(run.code, code);
        const QString page = t.path(osa::journal::journalPageName());
        // For a refusal the message is looked for in the error output, and the page must be
        // absent: the arguments have to be rejected before anything is written.
        if (code != 0) {
            QVERIFY2(run.err.contains(says), qPrintable(run.err));
            QVERIFY(!QFile::exists(page));
            return;
        }
        QCOMPARE(run.out.trimmed(), page);
        // The page is in windows-1250. Without decoding, letters such as the š in "šifra 7" would
        // not match the expected text.
        QStringDecoder cp1250("windows-1250");
        const QString text = cp1250(osa::test::fileBytes(page));
        QVERIFY2(text.contains(says), qPrintable(text.left(2000)));
        // The locations' entries are not entries of the asset's code.
        QCOMPARE(text.contains(QStringLiteral("Učionica")) || text.contains(QStringLiteral("tecaj")),
                 !args.contains(QStringLiteral("--sifra")));
        // Asset 7's placement at location A belongs on both pages, so the filter by code must keep
        // placement entries and not just those of the asset itself.
        QVERIFY(text.contains(QStringLiteral("7 / A")));
    }
};

// The tests need an event loop but no display, so the main function made here uses no GUI. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestJournalVerbs)
#include "tst_journalverbs.moc"
