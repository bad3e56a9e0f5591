/*
 * Runs the writers of two inventory pages against small made-up asset registers and checks the
 * HTML they produce. Each test builds its own InventoryFixture, so settings and records do not
 * carry over from one test to the next. Data flows one way: settings, assets, document lines and
 * placements go in first, then the writer is called, then the page is read back as text or as
 * parsed tables. The larger expected tables pin row order, number formats and blank cells as well
 * as the values.
 */
#include "core/reports/inventoryfixture.h"
#include "pages/pagewriter.h"
#include "reports/inventoryonelist.h"

#include <QTest>

using namespace osa;
using osa::test::HtmlTable;
using osa::test::InventoryFixture;
using osa::test::d;

namespace {

// The page written by writeOneList and read by all the tests but flatTable.
const QString Page = QStringLiteral("inventura2.html");
const QString Flat = QStringLiteral("inventura2a.html");
// Twenty underscores, the content expected in the "stanje" column, where the condition is filled
// in by hand.
const QString Line = QString(20, QLatin1Char('_'));

// The names in the list's table (column "naziv" of the numbered rows).
QStringList listedNames(const InventoryFixture &f)
{
    // Continuation rows of an asset split over locations have an empty first cell, and the sum row
    // starts with "Po.". Skipping both gives one name for each asset, in page order.
    QStringList names;
    // The list needs a name of its own: first() returns a reference into it, and a temporary used
    // directly in the loop header would be destroyed before the first pass. At least one table
    // must exist, so callers check the writer's result beforehand.
    const QList<HtmlTable> tables = f.tables(Page);
    for (const QStringList &row : tables.first().rows)
        if (!row.value(0).isEmpty() && row.value(0) != QLatin1String("Po."))
            names << row.value(2);
    return names;
}

} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data supplies the rows for the
// slot of the same name, which then runs once for each row, so the two names must be changed
// together.
class TstInventoryOneList : public QObject
{
    Q_OBJECT

private slots:
    void nameFilter_data();
    void nameFilter();
    void columns_data();
    void columns();
    void byLocation();
    void signatures_data();
    void signatures();
    void flatTable();
};

// The join column holds the setting's number: 1 joins the two texts with "i" (both must occur), 2
// with "ili" (either is enough), 3 with "osim" (the first without the second).
void TstInventoryOneList::nameFilter_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("join");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("title");

    // On hand: "Stol radni", "STOLICA dječja", "stolica", "Ormar", "Čaša"; none: "ormar stari".
    QTest::newRow("no filter: every asset on hand")
        << QString() << QString() << 1
        << QStringList{QStringLiteral("Stol radni"), QStringLiteral("STOLICA dječja"), QStringLiteral("stolica"),
                       QStringLiteral("Ormar"), QStringLiteral("Čaša")}
        << QStringLiteral("Inventurne liste - osnovna sredstva na dan 31/12/2026");
    // All three names with "stol" pass the first text, but "STOLICA dječja" and "stolica" also
    // contain the second, so only "Stol radni" stays. Case plays no part in the match, while the
    // title keeps the letters as typed.
    QTest::newRow("OSIM with the first text inside the second")
        << QStringLiteral("stol") << QStringLiteral("Stolica") << 3 << QStringList{QStringLiteral("Stol radni")}
        << QStringLiteral("ispis OSA koje u nazivu imaju: stol osim Stolica na dan 31/12/2026");
    // The spaces around "stol" must be trimmed: with them kept, "Stol radni" would not match and
    // the title would differ. "ormar stari" matches the second text but has no quantity left.
    QTest::newRow("ILI leaves out an asset not on hand")
        << QStringLiteral("  stol ") << QStringLiteral("ORMAR") << 2
        << QStringList{QStringLiteral("Stol radni"), QStringLiteral("STOLICA dječja"), QStringLiteral("stolica"),
                       QStringLiteral("Ormar")}
        << QStringLiteral("ispis OSA koje u nazivu imaju: stol ili ORMAR na dan 31/12/2026");
    QTest::newRow("I") << QStringLiteral("stol") << QStringLiteral("dječ") << 1
                       << QStringList{QStringLiteral("STOLICA dječja")}
                       << QStringLiteral("ispis OSA koje u nazivu imaju: stol i dječ na dan 31/12/2026");
    // With the second text empty the join has no effect: 3 neither empties the list nor adds
    // "osim" to the title.
    QTest::newRow("Croatian letters in any case") << QStringLiteral("ČAŠ") << QString() << 3
                                                  << QStringList{QStringLiteral("Čaša")}
                                                  << QStringLiteral("ispis OSA koje u nazivu imaju: ČAŠ na dan 31/12/2026");
    // A lone second text also stands in for the first, which is why the title names it twice. With
    // "i" the doubled condition is the same as a single one.
    QTest::newRow("only the second text, I") << QString() << QStringLiteral("ormar") << 1
                                             << QStringList{QStringLiteral("Ormar")}
                                             << QStringLiteral("ispis OSA koje u nazivu imaju: ormar i ormar na dan 31/12/2026");
    // The same doubling with "osim" asks for names that contain "ormar" and do not contain it, so
    // the list is empty, yet the page and its title are still written.
    QTest::newRow("only the second text, OSIM: nothing")
        << QString() << QStringLiteral("ormar") << 3 << QStringList()
        << QStringLiteral("ispis OSA koje u nazivu imaju: ormar osim ormar na dan 31/12/2026");
}

// The same six assets serve every data row; only the three filter settings change. The comparison
// of names is sensitive to order, and "Čaša" with code 6 is expected last, so the list follows the
// codes here and not the alphabet.
void TstInventoryOneList::nameFilter()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, join);
    QFETCH(QStringList, listed);
    QFETCH(QString, title);

    InventoryFixture f;
    f.asset(QStringLiteral("1"), QStringLiteral("Stol radni"), "1", "10");
    f.asset(QStringLiteral("2"), QStringLiteral("STOLICA dječja"), "2", "10");
    f.asset(QStringLiteral("3"), QStringLiteral("stolica"), "1", "10");
    f.asset(QStringLiteral("4"), QStringLiteral("Ormar"), "1", "10");
    f.asset(QStringLiteral("5"), QStringLiteral("ormar stari"), "1", "10");
    // This document takes away the one piece of asset 5 that was acquired. Its quantity falls to
    // 0, which makes it the asset that no filter may list.
    const QString ra = f.ts.addDocument(QStringLiteral("ra"), QDate(2025, 2, 1));
    f.ts.addLine(ra, QStringLiteral("5"), QDate(2025, 2, 1), d("1"), {});
    f.asset(QStringLiteral("6"), QStringLiteral("Čaša"), "1", "10");
    f.set("korfilimeosa1", first);
    f.set("korfilimeosa2", second);
    f.set("korfildaliimeosa1", join);

    // QVERIFY leaves the test on failure, so the page is not read when the writer reports that it
    // did not succeed.
    QVERIFY(reports::writeOneList(f.ts.session()));
    QCOMPARE(listedNames(f), listed);
    // The angle brackets pin the title as the whole text between two tags, so a longer title that
    // merely contains the expected one fails.
    QVERIFY(f.text(Page).contains(QLatin1Char('>') + title + QLatin1Char('<')));
    // The head of this page carries the generator tags.
    QVERIFY(f.text(Page).contains(QStringLiteral("<TITLE>inventurna lista</TITLE>\r\n<META NAME=\"GENERATOR\"")));
}

// The first column names the settings to switch on, the second gives the full header that must
// result. "stanje" stands in every header although no setting here asks for it.
void TstInventoryOneList::columns_data()
{
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("as at first")
        << QStringList{QStringLiteral("korispnab2")}
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"), QStringLiteral("datum"),
                       QStringLiteral("nabavna vrijednost"), QStringLiteral("stanje")};
    QTest::newRow("without a date, every value, quantity and note")
        << QStringList{QStringLiteral("korbezdatuma"), QStringLiteral("korispnab2"), QStringLiteral("korispotp2"),
                       QStringLiteral("korispsad2"), QStringLiteral("korkoli"), QStringLiteral("kornapo")}
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                       QStringLiteral("nabavna vrijednost"), QStringLiteral("otpisana vrijednost"),
                       QStringLiteral("sadašnja vrijednost"), QStringLiteral("količina"), QStringLiteral("stanje"),
                       QStringLiteral("napomena")};
    QTest::newRow("with locations")
        << QStringList{QStringLiteral("korsalokacijama"), QStringLiteral("korkoli"), QStringLiteral("kornapo")}
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"), QStringLiteral("datum"),
                       QStringLiteral("lokacija"), QStringLiteral("količina"), QStringLiteral("stanje"),
                       QStringLiteral("napomena")};
}

void TstInventoryOneList::columns()
{
    QFETCH(QStringList, on);
    QFETCH(QStringList, header);

    InventoryFixture f;
    // All the optional columns are switched off first, so that a header depends on the data row
    // alone and not on what the fixture sets by default.
    for (const char *name : {"korbezdatuma", "korispnab2", "korispotp2", "korispsad2", "kornapo", "korsalokacijama"})
        f.set(name, false);
    // korkoli is a number and not a flag: 2 leaves the quantity column out, 1 shows it.
    f.set("korkoli", 2);
    for (const QString &name : on) {
        if (name == QLatin1String("korkoli"))
            f.ts->settings().setInteger(name, 1);
        else
            f.ts->settings().setFlag(name, true);
    }
    // Two pieces at 10,125 make 20,25. The line below writes off 2 x 1,0625 = 2,125, which leaves
    // 18,125. The odd fractions show that the page prints five decimals and does not round to
    // cents.
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "2", "10.125");
    const QString am = f.ts.addDocument(QStringLiteral("am"), QDate(2025, 12, 31));
    f.ts.addLine(am, QStringLiteral("1"), QDate(2025, 12, 31), d("2"), {}, d("1.0625"));

    QVERIFY(reports::writeOneList(f.ts.session()));
    const HtmlTable table = f.tables(Page).first();
    QCOMPARE(table.header, header);
    // One row for the asset and one for the sums.
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[0].size(), header.size());
    QCOMPARE(table.rows[1].size(), header.size() - 2); // the first three cells joined
    QCOMPARE(table.rows[1][0], QStringLiteral("Po."));
    // Only the data row without a date has this setting, so the values start at index 3. In the
    // sum row the first three cells are one, which moves the same columns to index 1.
    if (on.contains(QStringLiteral("korispsad2"))) {
        QCOMPARE(table.rows[0].mid(3, 3), (QStringList{QStringLiteral("20,25000"), QStringLiteral("2,12500"),
                                                       QStringLiteral("18,12500")}));
        QCOMPARE(table.rows[1].mid(1, 3), (QStringList{QStringLiteral("20,25000"), QStringLiteral("2,12500"),
                                                       QStringLiteral("18,12500")}));
    }
}

// Checks how an asset is split into one row for each location plus one for the pieces placed
// nowhere, and which cells are filled on the first, the later and the last of these rows.
void TstInventoryOneList::byLocation()
{
    InventoryFixture f;
    f.set("korsalokacijama", true);
    f.set("korkoli", 1);
    f.set("kornapo", true);
    f.set("korispsad2", true);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    f.ts.addLocation(QStringLiteral("02"), QStringLiteral("Knjižnica"));
    // 5 pieces: 2 at one location, 1 at another, 2 nowhere.
    f.asset(QStringLiteral("-7"), QStringLiteral("stolica"), "5", "10");
    // The note is written to record 1 of the table, so the asset "-7" must stay the first one
    // added; another asset before it would receive the note instead.
    f.ts.store().update(store::Table::osa, 1, {{QStringLiteral("napomena"), QStringLiteral("plava")}});
    const QString io = f.ts.addDocument(QStringLiteral("io"), QDate(2025, 1, 1));
    // The correction adds 1 x 2,5 to the 5 x 10 of the acquisition, giving the asset the value
    // 52,50.
    f.ts.addLine(io, QStringLiteral("-7"), QDate(2025, 1, 1), d("1"), d("2.5"));
    // Location 02 is placed before 01 on purpose: the rows are expected in the order of the
    // location codes, not in the order of entry.
    f.place(QStringLiteral("-7"), QStringLiteral("02"), "1");
    f.place(QStringLiteral("-7"), QStringLiteral("01"), "2");
    // A deleted row and a row without a quantity are no parts (they would come first, at "00").
    f.ts.store().markDeleted(store::Table::tkokamo, f.place(QStringLiteral("-7"), QStringLiteral("00"), "1"));
    f.place(QStringLiteral("-7"), QStringLiteral("00"), "0");
    // 3 pieces with 4 placed: the location part alone.
    f.asset(QStringLiteral("8"), QStringLiteral("ormar"), "3", "100");
    // Location 03 is not among those added above, so its row must carry the text for a missing
    // location. The remainder 3 - 4 is negative and gives no "neraspoređeno" row.
    f.place(QStringLiteral("8"), QStringLiteral("03"), "4");

    QVERIFY(reports::writeOneList(f.ts.session()));
    const HtmlTable table = f.tables(Page).first();
    QCOMPARE(table.rows.size(), 5);
    // The first part carries the running number, the date and the values of the whole asset, and
    // its code cell is blank. The later parts show the code but no running number or date.
    QCOMPARE(table.rows[0], (QStringList{QStringLiteral("1"), QString(), QStringLiteral("stolica"),
                                         QStringLiteral("01/03/2024"), QStringLiteral("52,50000"),
                                         QStringLiteral("52,50000"), QStringLiteral("01 Zbornica"), QStringLiteral("2"),
                                         Line, QString()}));
    QCOMPARE(table.rows[1], (QStringList{QString(), QStringLiteral("-7"), QStringLiteral("stolica"), QString(), QString(),
                                         QString(), QStringLiteral("02 Knjižnica"), QStringLiteral("1"), Line, QString()}));
    // The unit price: the first acquisition price and the correction.
    QCOMPARE(table.rows[2], (QStringList{QString(), QStringLiteral("-7"), QStringLiteral("stolica"), QString(),
                                         QStringLiteral("12,50"), QString(), QStringLiteral("neraspoređeno"),
                                         QStringLiteral("2"), Line, QStringLiteral("plava")}));
    // An asset with a single part shows its number and its code in the same row. The value comes
    // from the 3 pieces on hand, 3 x 100 = 300, although the quantity cell shows the 4 placed. The
    // note cell is left out of the comparison.
    QCOMPARE(table.rows[3].mid(0, 9),
             (QStringList{QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("ormar"), QStringLiteral("01/03/2024"),
                          QStringLiteral("300,00000"), QStringLiteral("300,00000"),
                          QStringLiteral("03 *** lokacija ne postoji. ***"), QStringLiteral("4"), Line}));
    // The sums are the assets' values; the unit price beside the unassigned part is not one of them.
    QCOMPARE(table.rows[4], (QStringList{QStringLiteral("Po."), QString(), QStringLiteral("352,50000"),
                                         QStringLiteral("352,50000"), QString(), QString(), QString(), QString()}));
}

// An empty list of cells means that no signature table may be written at all, not that there is an
// empty one.
void TstInventoryOneList::signatures_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("cells");

    // Longer than the line in the "stanje" column: 28 underscores, with the signer's role on the
    // next line of the same cell.
    const QString line(28, QLatin1Char('_'));
    QTest::newRow("commission") << 1
                                << QStringList{line + QStringLiteral("\npredsjednik"), line + QStringLiteral("\nčlan"),
                                               line + QStringLiteral("\nčlan")};
    QTest::newRow("none") << 2 << QStringList();
    // The empty middle cell keeps the layout at three columns, with one signature on each side.
    QTest::newRow("in charge and head")
        << 3 << QStringList{line + QStringLiteral("\nzadužio"), QString(), line + QStringLiteral("\nravnatelj")};
}

void TstInventoryOneList::signatures()
{
    QFETCH(int, option);
    QFETCH(QStringList, cells);

    InventoryFixture f;
    f.set("korinvpotpis", option);
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "1", "10");
    QVERIFY(reports::writeOneList(f.ts.session()));
    const QList<HtmlTable> tables = f.tables(Page);
    // The list itself is the first table and the signatures the second. A wrong count ends the
    // test here, so the index 1 below is not reached without a second table.
    QCOMPARE(tables.size(), cells.isEmpty() ? 1 : 2);
    if (!cells.isEmpty())
        QCOMPARE(tables[1].rows, QList<QStringList>{cells});
}

// Checks the page with one plain table and no heading, in which each part of an asset repeats the
// descriptive columns and carries its own share of the values.
void TstInventoryOneList::flatTable()
{
    InventoryFixture f;
    f.set("korcrte", 5); // the flat table keeps the full grid
    f.ts.addAccount(QStringLiteral("02211"), QStringLiteral("Oprema"), QStringLiteral("02921"));
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // 5 pieces worth 100,01, 10,00 written off: 2/5, 1/5 and 2/5 of each value.
    f.ts.addAsset(QStringLiteral("-3"), QStringLiteral("stolica"), QStringLiteral("02211"), QStringLiteral("G1"));
    // 5 x 20,002 = 100,01. The date column is expected to show the date of this line, 05/03/2024,
    // and not the different one stored in datumu.
    f.ts.addLine(f.acquisition, QStringLiteral("-3"), QDate(2024, 3, 5), d("5"), d("20.002"), {},
                 {{QStringLiteral("datumu"), QDate(2024, 1, 2)}});
    const QString am = f.ts.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
    // 5 x 2 = 10,00 written off. The document is dated before the acquisition and is counted all
    // the same.
    f.ts.addLine(am, QStringLiteral("-3"), QDate(2023, 12, 31), d("5"), {}, d("2"));
    f.place(QStringLiteral("-3"), QStringLiteral("01"), "2");
    f.place(QStringLiteral("-3"), QStringLiteral("07"), "1");
    // An account missing from the chart: no counter-account. Nothing placed: one row for all.
    f.ts.addAsset(QStringLiteral("4"), QStringLiteral("ormar"), QStringLiteral("02299"));
    f.ts.addLine(f.acquisition, QStringLiteral("4"), QDate(2024, 3, 1), d("1.5"), d("1000"));
    // Not on hand: no row.
    f.ts.addAsset(QStringLiteral("5"), QStringLiteral("klupa"));

    QVERIFY(reports::writeFlatTable(f.ts.session()));
    const QString text = f.text(Flat);
    // The table tag must follow the opening of the body directly, so nothing may stand above the
    // table. Style 1 is expected although korcrte is set to 5.
    QVERIFY(text.contains(QStringLiteral("<BODY>\r\n") + PageWriter::tableTag(1)));
    QVERIFY(!text.contains(QStringLiteral("Osnovna škola")));
    const QList<HtmlTable> tables = f.tables(Flat);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0].header,
             (QStringList{QString(), QStringLiteral("šifra"), QStringLiteral("naziv"), QStringLiteral("datum"),
                          QStringLiteral("šifra amortizacije"), QStringLiteral("konto nabave"),
                          QStringLiteral("konto ispravka"), QStringLiteral("nabavna vrijednost"),
                          QStringLiteral("ispravak"), QStringLiteral("sadašnja vrijednost"), QStringLiteral("lokacija"),
                          QStringLiteral("količina")}));
    // Builds one expected row from UTF-8 literals. The "S" in front belongs to the column with the
    // empty header and makes 12 cells, as many as the header has.
    const auto row = [](const char *code, const char *name, const char *date, const char *group, const char *account,
                        const char *counter, const char *n, const char *o, const char *p, const char *place,
                        const char *k) {
        QStringList cells{QStringLiteral("S")};
        for (const char *c : {code, name, date, group, account, counter, n, o, p, place, k})
            cells << QString::fromUtf8(c);
        return cells;
    };
    // For 2 of 5 pieces, 100,01 x 2 / 5 = 40,004 is shown as 40,00. The last part gets its own
    // share too, not the remainder 100,01 - 60,00 = 40,01. The code stands only on an asset's last
    // row, and locations appear as bare codes, so the unknown 07 needs no special text. Whole
    // quantities have no decimals, others have three.
    QCOMPARE(tables[0].rows,
             (QList<QStringList>{
                 row("", "stolica", "05/03/2024", "G1", "02211", "02921", "40,00", "4,00", "36,00", "01", "2"),
                 row("", "stolica", "05/03/2024", "G1", "02211", "02921", "20,00", "2,00", "18,00", "07", "1"),
                 row("-3", "stolica", "05/03/2024", "G1", "02211", "02921", "40,00", "4,00", "36,00", "", "2"),
                 row("4", "ormar", "01/03/2024", "", "02299", "", "1500,00", "0,00", "1500,00", "", "1,500"),
             }));
}

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstInventoryOneList)
#include "tst_inventoryonelist.moc"
