/*
 * Writes the inventory lists by location to inventura.html and checks the choice of locations, the
 * rows and their values, the optional columns, the closing page and what happens when the page
 * cannot be written. Most tests start from allOff() so that only the options they set afterwards
 * shape the page; calling it later would undo those settings. Locations, assets, placements and
 * inventory numbers go into the fixture's tables first, then writeLocationLists runs on the
 * session and the page is parsed back into tables. Assets with pieces not placed at a known
 * location get a list of their own after the locations when korispinvneras is on.
 */
#include "core/reports/inventoryfixture.h"
#include "reports/inventorybylocation.h"
#include "reports/inventoryonelist.h"

#include <QDir>
#include <QTest>

using namespace osa;
using osa::test::HtmlTable;
using osa::test::InventoryFixture;
using osa::test::d;
using osa::test::v;

namespace {

const QString Page = QStringLiteral("inventura.html");

// Every option of the dialog off, one list per location, nothing after the lists.
void allOff(InventoryFixture &f)
{
    // This setting is a number, not a flag: 1 turns the quantity column on and 2 turns it off.
    f.set("korkoli", 2);
    f.set("korispinvneras", false);
    f.set("korispnab", false);
    f.set("korispsad", false);
    f.set("kornapo", false);
    f.set("korispinvbr", false);
    // With 1 the signatures stand under the lists; 2 and 3 move them to the end of the page.
    f.set("korinvpotpis", 1);
    f.set("korinvpotpiszadrav", false);
}

} // namespace

class TstInventoryByLocation : public QObject
{
    Q_OBJECT

private slots:
    void rangeComparedAsText_data();
    void rangeComparedAsText();
    void emptyRangeIsAnsweredBeforeTheLinesAreRead_data();
    void emptyRangeIsAnsweredBeforeTheLinesAreRead();
    void locationWithOnlyDeletedRowsIsNotListed();
    void rangeBoxesOfferPlacedLocations();
    void unassignedAssets();
    void negativeCodesShownEmpty();
    void rowValuesAndTotals();
    void disposedNumbersAreNoPiecesOnHand();
    void codeWithLinesButNoRecord();
    void acquisitionDatesOfTheRows_data();
    void acquisitionDatesOfTheRows();
    void columns_data();
    void columns();
    void closingPage_data();
    void closingPage();
    void closingTotalTakesEveryLine();
    void pagePerListAndLibraryTitles();
    void unwritablePageIsReported();
};

void TstInventoryByLocation::rangeComparedAsText_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("told");

    // As text "10" comes before "2", so these bounds are reversed and the user is told so.
    QTest::newRow("2 to 10: nothing, 2 comes after 10")
        << QStringLiteral("2") << QStringLiteral("10") << QStringList() << true;
    QTest::newRow("01 to 10") << QStringLiteral("01") << QStringLiteral("10")
                              << QStringList{QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("10")} << false;
    // The words "početka" and "kraja" stand for an open start and an open end. They are not
    // compared as codes.
    QTest::newRow("whole range, in text order")
        << QStringLiteral("početka") << QStringLiteral("kraja")
        << QStringList{QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("2")}
        << false;
    // Empty bounds are open here, unlike in the lists by account, where an empty range selects
    // nothing.
    QTest::newRow("empty settings: no bounds")
        << QString() << QString()
        << QStringList{QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("2")}
        << false;
    // The bound is trimmed to "05". The codes after it in text order are 10, 11 and 2, so 2 comes
    // last.
    QTest::newRow("blanks around a bound") << QStringLiteral(" 05 ") << QStringLiteral("kraja")
                                           << QStringList{QStringLiteral("05"), QStringLiteral("10"),
                                                          QStringLiteral("11"), QStringLiteral("2")}
                                           << false;
    // The bounds are in order, but none of the codes falls between them, which also brings a
    // message.
    QTest::newRow("a range between codes") << QStringLiteral("06") << QStringLiteral("09") << QStringList() << true;
}

void TstInventoryByLocation::rangeComparedAsText()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, listed);
    QFETCH(bool, told);

    InventoryFixture f;
    allOff(f);
    // Entered out of text order, so the position check below tells sorted lists from lists in
    // order of entry.
    const QStringList all{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("01"), QStringLiteral("11"),
                          QStringLiteral("05")};
    for (const QString &code : all) {
        f.ts.addLocation(code, QStringLiteral("Soba ") + code);
        f.asset(QStringLiteral("A") + code, QStringLiteral("stol ") + code, "1", "10");
        f.place(QStringLiteral("A") + code, code, "1");
    }
    f.set("korsifratecod", from);
    f.set("korsifratecdo", to);

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QString text = f.text(Page);
    // The search position starts before the text and moves on with each heading found. A missing
    // heading gives -1 and fails the comparison, and so does one that stands before its
    // predecessor.
    qsizetype at = -1;
    for (const QString &code : listed) {
        const qsizetype line = text.indexOf(QStringLiteral(">%1 Soba %1<").arg(code));
        QVERIFY2(line > at, qPrintable(code));
        at = line;
    }
    for (const QString &code : all)
        if (!listed.contains(code))
            QVERIFY2(!text.contains(QStringLiteral("Soba ") + code), qPrintable(code));
    const QList<HtmlTable> tables = f.dataTables(Page);
    // A range without locations still yields one table, so that the page is never without a list.
    QCOMPARE(tables.size(), listed.isEmpty() ? 1 : listed.size());
    if (listed.isEmpty())
        QVERIFY(tables.first().rows.size() == 1); // the total row of the empty list alone
    // Checks both ways: a message where one is due, and none where the range lists something.
    QCOMPARE(!f.ts.prompter().messages.isEmpty(), told);
    if (told && from == QLatin1String("2"))
        QVERIFY(f.ts.prompter().lastMessage().contains(QStringLiteral("dolazi iza")));
}

void TstInventoryByLocation::emptyRangeIsAnsweredBeforeTheLinesAreRead_data()
{
    QTest::addColumn<bool>("unassigned");
    QTest::addColumn<bool>("rowWithoutLocation");
    QTest::addColumn<bool>("linesNeeded");

    // The third column says whether the page has figures to show and must therefore read the
    // lines.
    QTest::newRow("nothing to list: the lines are never read") << false << false << false;
    QTest::newRow("unassigned assets: told before the lines") << true << false << true;
    QTest::newRow("a row without location: told before the lines") << false << true << true;
}

void TstInventoryByLocation::emptyRangeIsAnsweredBeforeTheLinesAreRead()
{
    QFETCH(bool, unassigned);
    QFETCH(bool, rowWithoutLocation);
    QFETCH(bool, linesNeeded);

    InventoryFixture f;
    allOff(f);
    f.set("korispinvneras", unassigned);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // Two pieces, of which only one is placed below. The other makes the asset unassigned, which
    // matters in the case where those are asked for.
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "2", "10");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    if (rowWithoutLocation)
        f.place(QStringLiteral("1"), QString(), "1");
    // The only location is 01, which as text comes before 5, so the range is empty in all three
    // cases.
    f.set("korsifratecod", QStringLiteral("5"));
    f.set("korsifratecdo", QStringLiteral("9"));
    // Reading the lines now throws a StoreError. The rename comes last because entering the asset
    // above still needs the table.
    f.ts.store().db().exec(QStringLiteral("ALTER TABLE promet RENAME TO promet_nedostupan"));

    WriteResult written;
    QString failure;
    // The exception is kept as text instead of failing at once, since two of the three cases
    // expect it.
    try {
        written = reports::writeLocationLists(f.ts.session());
    } catch (const store::StoreError &e) {
        failure = e.message();
    }
    // Checked before the failure is looked at: the message must be there even when reading the
    // lines then throws, which proves that the user is told first.
    QCOMPARE(f.ts.prompter().messages.size(), 1);
    QCOMPARE(f.ts.prompter().messages.first().text, QStringLiteral("U zadanom rasponu nema nijedne lokacije."));
    if (linesNeeded) {
        // Here the error is the proof wanted. Without it the page would have been written without
        // its figures.
        QVERIFY2(!failure.isEmpty(), "the page lists figures, so it must have read the lines");
        return;
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(written.ok(), qPrintable(written.error));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first().rows.size(), 1); // the total row of the empty list alone
    QVERIFY(!f.text(Page).contains(QStringLiteral("stol")));
}

void TstInventoryByLocation::locationWithOnlyDeletedRowsIsNotListed()
{
    InventoryFixture f;
    allOff(f);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    f.ts.addLocation(QStringLiteral("02"), QStringLiteral("Knjižnica"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "3", "10");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    // place() returns the number of the new row, so the row can be marked deleted right away.
    // Location 01 keeps the live row entered before, while 02 is left with a deleted row alone.
    f.ts.store().markDeleted(store::Table::tkokamo, f.place(QStringLiteral("1"), QStringLiteral("01"), "1"));
    f.ts.store().markDeleted(store::Table::tkokamo, f.place(QStringLiteral("1"), QStringLiteral("02"), "1"));

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    QVERIFY(f.text(Page).contains(QStringLiteral(">01 Zbornica<")));
    QVERIFY(!f.text(Page).contains(QStringLiteral("Knjižnica")));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0].rows.size(), 2); // the live row and the total
    QVERIFY(f.ts.prompter().messages.isEmpty());

    // Location 02 has a record, but without a live row in it a range of just that code counts as
    // empty.
    f.set("korsifratecod", QStringLiteral("02"));
    f.set("korsifratecdo", QStringLiteral("02"));
    QVERIFY(reports::writeLocationLists(f.ts.session()));
    QCOMPARE(f.ts.prompter().lastMessage(), QStringLiteral("U zadanom rasponu nema nijedne lokacije."));
}

void TstInventoryByLocation::rangeBoxesOfferPlacedLocations()
{
    InventoryFixture f;
    // The codes are entered out of order. As text "10" would come before "9", so the expected list
    // shows that the boxes sort by number.
    for (const char *code : {"10", "9", "3", "empty"})
        f.ts.addLocation(QString::fromLatin1(code), QStringLiteral("soba"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "4", "1");
    f.place(QStringLiteral("1"), QStringLiteral("10"), "1");
    f.place(QStringLiteral("1"), QStringLiteral("9"), "1");
    f.place(QStringLiteral("1"), QStringLiteral("77"), "1"); // no location record
    // Numeric order of the codes; "3" has no rows and "77" no record.
    QCOMPARE(reports::locationRangeCodes(f.ts.session()), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
}

void TstInventoryByLocation::unassignedAssets()
{
    InventoryFixture f;
    allOff(f);
    f.set("korispinvneras", true);
    f.set("korkoli", 1);
    f.set("korispnab", true);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // 5 pieces: 3 at a location, 1 at a code without a location record: 2 not at a real location.
    f.asset(QStringLiteral("1"), QStringLiteral("stolica"), "5", "10");
    // Counts as placed, since location 01 has a record.
    f.place(QStringLiteral("1"), QStringLiteral("01"), "3");
    // Code 99 has no location record. The piece is listed under 99 as unknown and is also still
    // counted as unassigned: 5 - 3 = 2, not 1.
    f.place(QStringLiteral("1"), QStringLiteral("99"), "1");
    // Wholly placed: not unassigned.
    f.asset(QStringLiteral("2"), QStringLiteral("ormar"), "2", "100");
    f.place(QStringLiteral("2"), QStringLiteral("01"), "2");
    // Placed nowhere.
    f.asset(QStringLiteral("3"), QStringLiteral("ploča"), "1", "7");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QString text = f.text(Page);
    QVERIFY(text.contains(QStringLiteral(">99 nepoznato<")));
    QVERIFY(text.contains(QStringLiteral(">neraspoređena osnovna sredstva na dan 31/12/2026<")));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 3); // 01, 99, unassigned
    const HtmlTable &unassigned = tables.last();
    QCOMPARE(unassigned.header, (QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                                             QStringLiteral("datum nabave"), QStringLiteral("nabavna vrijednost"),
                                             QStringLiteral("količina"), QStringLiteral("stanje")}));
    QCOMPARE(unassigned.rows.size(), 3);
    // The quantity is what is left to place, and the value follows it: 2 × 10 = 20,00.
    QCOMPARE(unassigned.rows[0], (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("stolica"),
                                              QStringLiteral("01/03/2024"), QStringLiteral("20,00"), QStringLiteral("2"),
                                              QString(20, QLatin1Char('_'))}));
    QCOMPARE(unassigned.rows[1].mid(0, 6), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("ploča"),
                                                        QStringLiteral("01/03/2024"), QStringLiteral("7,00"),
                                                        QStringLiteral("1")}));
    // The total row joins the first four of the seven columns and so has four cells. 20,00 + 7,00
    // = 27,00.
    QCOMPARE(unassigned.rows[2], (QStringList{QString(), QStringLiteral("27,00"), QString(), QString()}));
}

void TstInventoryByLocation::negativeCodesShownEmpty()
{
    InventoryFixture f;
    allOff(f);
    f.set("korispinvneras", true);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // A negative code marks a row whose code is not to be printed. The code 0 entered below is not
    // negative and must stay visible.
    f.asset(QStringLiteral("-1"), QStringLiteral("stol"), "1", "10");
    f.place(QStringLiteral("-1"), QStringLiteral("01"), "1");
    f.asset(QStringLiteral("-2"), QStringLiteral("klupa"), "1", "10");
    f.asset(QStringLiteral("0"), QStringLiteral("ploča"), "1", "10");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables[0].rows[0].mid(0, 3), (QStringList{QStringLiteral("1"), QString(), QStringLiteral("stol")}));
    // -2 comes before 0 in the list although its cell is empty: the row is sorted by the stored
    // code, not by what is shown.
    QCOMPARE(tables[1].rows[0].mid(0, 3), (QStringList{QStringLiteral("1"), QString(), QStringLiteral("klupa")}));
    QCOMPARE(tables[1].rows[1].mid(0, 3), (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("ploča")}));
}

void TstInventoryByLocation::rowValuesAndTotals()
{
    InventoryFixture f;
    allOff(f);
    f.set("korkoli", 1);
    f.set("korispnab", true);
    f.set("korispsad", true);
    f.set("kornapo", true);
    f.set("korispinvbr", true);
    f.set("korispinvneras", true);
    // 2 sorts the rows by name, 1 by code.
    f.set("korredoslijedinv", 2);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"), QStringLiteral("Ana Horvat"));
    // A third of 9,99999 and of 10,00002: the rows show 3,33, the total is the sum unrounded.
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "3", "3.33333");
    f.asset(QStringLiteral("2"), QStringLiteral("klupa"), "3", "3.33334");
    // Record 2 is klupa, the second asset entered. Its note holds characters that are markup in
    // HTML, and the parsed cell must give them back unchanged.
    f.ts.store().update(store::Table::osa, 2, {{QStringLiteral("napomena"), QStringLiteral("u <podrumu>")}});
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    f.place(QStringLiteral("2"), QStringLiteral("01"), "1");
    // Half written off: the present value is half the acquisition value.
    const QString am = f.ts.addDocument(QStringLiteral("am"), QDate(2025, 12, 31));
    // 3 pieces at 1,66667 write off 5,00001 of 10,00002. One of the three pieces then has a
    // present value of 5,00001 / 3 = 1,66667, shown as 1,67.
    f.ts.addLine(am, QStringLiteral("2"), QDate(2025, 12, 31), d("3"), {}, d("1.66667"));
    // Disposed of, still placed: listed with its location quantity and values 0.
    f.asset(QStringLiteral("3"), QStringLiteral("ormar"), "1", "50");
    const QString ra = f.ts.addDocument(QStringLiteral("ra"), QDate(2025, 6, 1));
    // The disposal takes away the one piece and, through a1r, its whole value of 50, while the
    // placement entered next stays in the table.
    f.ts.addLine(ra, QStringLiteral("3"), QDate(2025, 6, 1), d("1"), {}, {},
                 {{QStringLiteral("a1r"), v(d("50"))}});
    f.place(QStringLiteral("3"), QStringLiteral("01"), "1");
    // 1/2 is entered before 1/1 on purpose; the lists must show them in the order set on the view
    // below, not in order of entry.
    f.number(QStringLiteral("1/2"), QStringLiteral("1"), QStringLiteral("01"));
    f.number(QStringLiteral("1/1"), QStringLiteral("1"), QStringLiteral("01"));
    // The two numbers without a location belong to the pieces of asset 1 that are not placed, and
    // so to the unassigned list.
    f.number(QStringLiteral("1/3"), QStringLiteral("1"), QString());
    f.number(QStringLiteral("1/4"), QStringLiteral("1"), QString());
    f.ts->view(store::Table::brojevi).setOrder(QStringLiteral("valbroj"));

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    QVERIFY(f.text(Page).contains(QStringLiteral(">Zadužen-a: Ana Horvat<")));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 2);
    const HtmlTable &list = tables[0];
    const QString line(20, QLatin1Char('_'));
    // By name: klupa, ormar, stol.
    QCOMPARE(list.rows.size(), 4);
    QCOMPARE(list.rows[0], (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("klupa"),
                                        QStringLiteral("01/03/2024"), QStringLiteral("3,33"), QStringLiteral("1,67"),
                                        QStringLiteral("1"), line, QStringLiteral("u <podrumu>"), QString()}));
    // Nothing is on hand, so the values are 0, but the quantity is the 1 stored with the
    // placement.
    QCOMPARE(list.rows[1].mid(2, 5), (QStringList{QStringLiteral("ormar"), QStringLiteral("01/03/2024"),
                                                  QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("1")}));
    QCOMPARE(list.rows[2].mid(2, 5), (QStringList{QStringLiteral("stol"), QStringLiteral("01/03/2024"),
                                                  QStringLiteral("3,33"), QStringLiteral("3,33"), QStringLiteral("1")}));
    // In a location list the numbers are parted by a blank; in the unassigned list, checked at the
    // end, by a comma and a blank.
    QCOMPARE(list.rows[2].last(), QStringLiteral("1/1 1/2"));
    // 3,333333… + 3,333343… + 0: rounded once, not the rows' 6,66.
    QCOMPARE(list.rows[3], (QStringList{QString(), QStringLiteral("6,67"), QStringLiteral("5,00"), QString(), QString(),
                                        QString(), QString()}));
    // The unassigned rows of asset 1 carry its numbers without a location.
    const HtmlTable &unassigned = tables[1];
    // Sorted by name, klupa is first with its two unplaced pieces and stol second. The disposed
    // ormar has no piece left to place.
    QCOMPARE(unassigned.rows[1].mid(2, 1), QStringList{QStringLiteral("stol")});
    QCOMPARE(unassigned.rows[1].last(), QStringLiteral("1/3, 1/4"));
}

// A location row of a code whose record was deleted but whose lines remain: listed as unknown, with
// its share of those lines' values and their earliest date, beside a record of its own.
void TstInventoryByLocation::codeWithLinesButNoRecord()
{
    InventoryFixture f;
    allOff(f);
    f.set("korispnab", true);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "2", "10");
    f.asset(QStringLiteral("7"), QStringLiteral("ormar"), "4", "25");
    // Record 2 is asset 7. Only its register record goes; its acquisition line and the location
    // row entered below remain.
    f.ts.store().markDeleted(store::Table::osa, 2);
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    // One of four pieces, so its share is a quarter of the lines' value: 4 × 25 / 4 = 25,00.
    f.place(QStringLiteral("7"), QStringLiteral("01"), "1");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 1);
    const HtmlTable &list = tables[0];
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(list.rows[0].mid(1, 4), (QStringList{QStringLiteral("1"), QStringLiteral("stol"),
                                                  QStringLiteral("01/03/2024"), QStringLiteral("10,00")}));
    QCOMPARE(list.rows[1].mid(1, 4), (QStringList{QStringLiteral("7"), QStringLiteral("*** nepoznato ***"),
                                                  QStringLiteral("01/03/2024"), QStringLiteral("25,00")}));
    // The unknown code counts in the total: 10,00 + 25,00. The amount is the second cell because
    // the first one joins four columns.
    QCOMPARE(list.rows[2].mid(1, 1), QStringList{QStringLiteral("35,00")});
}

void TstInventoryByLocation::acquisitionDatesOfTheRows_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("by code") << 1;
    QTest::newRow("by name") << 2;
}

// Each row's date is its code's acquisition date: the earliest line, or an earlier date of putting
// into use; a code with two records dates both; a code with no lines has none; a code with lines
// but no record has its lines' date. By name the records are looked up out of code order.
void TstInventoryByLocation::acquisitionDatesOfTheRows()
{
    QFETCH(int, order);
    InventoryFixture f;
    allOff(f);
    f.set("korredoslijedinv", order);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // The names are lettered against the codes: asset 1 is "d", while "a" and "c" both belong to
    // code 2. Sorting by name therefore visits the codes out of order.
    f.asset(QStringLiteral("1"), QStringLiteral("d stol"), "1", "10");
    const QString pr = f.ts.addDocument(QStringLiteral("pr"), QDate(2025, 5, 5));
    f.ts.addAsset(QStringLiteral("2"), QStringLiteral("c klupa"));
    // The date of putting into use, 01/02/2023, is earlier than the line's 05/05/2025 and becomes
    // the acquisition date.
    f.ts.addLine(pr, QStringLiteral("2"), QDate(2025, 5, 5), d("1"), d("4"), {},
                 {{QStringLiteral("datumu"), QDate(2023, 2, 1)}});
    // A second record of the same code, without a line of its own. It shares the date of the line
    // above.
    f.ts.addAsset(QStringLiteral("2"), QStringLiteral("a klupa"));
    // No line is entered for code 3, so its date cell must stay empty.
    f.ts.addAsset(QStringLiteral("3"), QStringLiteral("b ploča"));
    f.asset(QStringLiteral("4"), QStringLiteral("e ormar"), "1", "25");
    // Record 5 is asset 4, the fifth asset entered, since code 2 takes two records.
    f.ts.store().markDeleted(store::Table::osa, 5);
    for (const char *code : {"1", "2", "3", "4"})
        f.place(QString::fromLatin1(code), QStringLiteral("01"), "1");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 1);
    QHash<QString, QString> dated; // name → date, of the location list
    // The total row joins four of the five columns and has two cells, so the length check leaves
    // it out.
    for (const QStringList &row : tables[0].rows)
        if (row.size() > 3)
            dated.insert(row[2], row[3]);
    // Code 2 has one location row and so appears once, under the name of its first record in both
    // sort orders. The comparison by name leaves the order of the rows open, so one expected
    // result serves both.
    const QHash<QString, QString> expected{{QStringLiteral("d stol"), QStringLiteral("01/03/2024")},
                                           {QStringLiteral("c klupa"), QStringLiteral("01/02/2023")},
                                           {QStringLiteral("b ploča"), QString()},
                                           {QStringLiteral("*** nepoznato ***"), QStringLiteral("01/03/2024")}};
    QCOMPARE(dated, expected);

    f.set("korsalokacijama", false);
    // The dates have to be switched on here, as they are what is compared in the single list.
    f.set("korbezdatuma", false);
    QVERIFY(reports::writeOneList(f.ts.session()));
    const QList<HtmlTable> one = f.dataTables(QStringLiteral("inventura2.html"));
    QCOMPARE(one.size(), 1);
    QHash<QString, QString> oneList;
    // The rows of this page can include a header, known by its first cell, which must not be taken
    // for an asset.
    for (const QStringList &row : one[0].rows)
        if (row.size() > 3 && row[0] != QStringLiteral("Po."))
            oneList.insert(row[2], row[3]);
    // Only what is on hand: the assets with a quantity, code 2's records each with its code's.
    const QHash<QString, QString> onHand{{QStringLiteral("d stol"), QStringLiteral("01/03/2024")},
                                         {QStringLiteral("c klupa"), QStringLiteral("01/02/2023")},
                                         {QStringLiteral("a klupa"), QStringLiteral("01/02/2023")}};
    QCOMPARE(oneList, onHand);
}

// Ten chairs, 000002/10 disposed of by its number where it stood, 000002/9 disposed of unplaced:
// neither is listed, in its room nor among the unplaced pieces.
void TstInventoryByLocation::disposedNumbersAreNoPiecesOnHand()
{
    InventoryFixture f;
    allOff(f);
    f.set("korispinvbr", true);
    f.set("korispinvneras", true);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    const QString chairs = QStringLiteral("000002");
    f.asset(chairs, QStringLiteral("stolica"), "10", "10");
    // Half of the chairs are placed, so both lists have a row for the chairs whose last cell can
    // be checked.
    f.place(chairs, QStringLiteral("01"), "5");
    const QDate disposed(2026, 3, 15);
    f.number(QStringLiteral("000002/1"), chairs, QStringLiteral("01"));
    // The last argument is the date of disposal. This number keeps its location, so the date alone
    // must be what removes it from the room's list.
    f.number(QStringLiteral("000002/10"), chairs, QStringLiteral("01"), disposed);
    f.number(QStringLiteral("000002/2"), chairs, QStringLiteral("01"));
    f.number(QStringLiteral("000002/8"), chairs, QString());
    // The same for a number without a location, which would otherwise stand beside 000002/8 among
    // the unassigned ones.
    f.number(QStringLiteral("000002/9"), chairs, QString(), disposed);
    f.ts->view(store::Table::brojevi).setOrder(QStringLiteral("valbroj"));

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 2); // 01, unassigned
    QCOMPARE(tables[0].rows[0].last(), QStringLiteral("000002/1 000002/2"));
    QCOMPARE(tables[1].rows[0].last(), QStringLiteral("000002/8"));
}

void TstInventoryByLocation::columns_data()
{
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("header");

    // These five columns do not depend on an option.
    QTest::newRow("every option off")
        << QStringList()
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                       QStringLiteral("datum nabave"), QStringLiteral("stanje")};
    QTest::newRow("every option on")
        << QStringList{QStringLiteral("korkoli"), QStringLiteral("korispnab"), QStringLiteral("korispsad"),
                       QStringLiteral("kornapo"), QStringLiteral("korispinvbr")}
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                       QStringLiteral("datum nabave"), QStringLiteral("nabavna vrijednost"),
                       QStringLiteral("sadašnja vrijednost"), QStringLiteral("količina"), QStringLiteral("stanje"),
                       QStringLiteral("napomena"), QStringLiteral("inv. brojevi")};
    // Leaves gaps between the chosen options, to show that the remaining columns keep their order
    // and close up.
    QTest::newRow("present value and numbers")
        << QStringList{QStringLiteral("korispsad"), QStringLiteral("korispinvbr")}
        << QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                       QStringLiteral("datum nabave"), QStringLiteral("sadašnja vrijednost"), QStringLiteral("stanje"),
                       QStringLiteral("inv. brojevi")};
}

void TstInventoryByLocation::columns()
{
    QFETCH(QStringList, on);
    QFETCH(QStringList, header);

    InventoryFixture f;
    allOff(f);
    for (const QString &name : on) {
        // korkoli holds a number, where 1 means on; the other options are flags.
        if (name == QLatin1String("korkoli"))
            f.ts->settings().setInteger(name, 1);
        else
            f.ts->settings().setFlag(name, true);
    }
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "1", "10");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0].header, header);
    // A row must have a cell for each heading, or values would slip under the wrong column.
    QCOMPARE(tables[0].rows[0].size(), header.size());
    // The total row: 5 columns give 2 cells, 10 columns give 7.
    QCOMPARE(tables[0].rows[1].size(), header.size() - 3); // the first four cells joined
}

void TstInventoryByLocation::closingPage_data()
{
    QTest::addColumn<int>("signatures");
    QTest::addColumn<QDate>("datdo");
    QTest::addColumn<QString>("heading");

    // An empty heading in the cases below means that the balance section must be missing
    // altogether.
    QTest::newRow("closing page with a date") << 2 << QDate(2026, 12, 31)
                                              << QStringLiteral("STANJE OSNOVNIH SREDSTAVA NA DAN 31/12/2026:");
    QTest::newRow("closing page without a date") << 2 << QDate() << QStringLiteral("STANJE OSNOVNIH SREDSTAVA:");
    QTest::newRow("signatures only at the end") << 3 << QDate(2026, 12, 31) << QString();
    QTest::newRow("signatures under every list") << 1 << QDate(2026, 12, 31) << QString();
}

void TstInventoryByLocation::closingPage()
{
    QFETCH(int, signatures);
    QFETCH(QDate, datdo);
    QFETCH(QString, heading);

    InventoryFixture f;
    allOff(f);
    f.set("korinvpotpis", signatures);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    // Two pieces at 10,50 make the 21,00 expected on the closing page.
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "2", "10.5");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "2");
    // An invalid date leaves "NA DAN" and the date out of the heading, not just the date.
    f.ts->datdo = datdo;

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QString text = f.text(Page);
    const QString commission = QStringLiteral("<H2 CLASS=\"centered\">Članovi komisije za popis osnovnih sredstava:</H2>");
    qsizetype signatureTables = 0;
    // A signature table is recognised by its single row whose first cell ends with the chairman's
    // title on a line of its own. The comparison adds 1 for each such table and 0 for the others.
    for (const HtmlTable &t : f.tables(Page))
        signatureTables += t.rows.size() == 1 && t.rows[0].value(0).endsWith(QStringLiteral("\npredsjednik"));
    QCOMPARE(signatureTables, signatures == 1 ? 1 : 0);
    QCOMPARE(text.contains(commission), signatures != 1);
    // With 2 and 3 the commission's part begins on a new page, which is the one page break here,
    // since a page per list is off.
    QCOMPARE(text.count(QStringLiteral("<P CLASS=\"breakhere\"></P>")), signatures == 1 ? 0 : 1);
    QCOMPARE(text.contains(QStringLiteral("STANJE OSNOVNIH")), !heading.isEmpty());
    if (!heading.isEmpty()) {
        QVERIFY(text.contains(QStringLiteral("<H2 CLASS=\"centered\">%1</H2>").arg(heading)));
        // The amount is in euros, and the next check makes sure that no kuna amount stands
        // anywhere on the page.
        QVERIFY(text.contains(QStringLiteral("<H2 CLASS=\"centered\"><B>21,00</B> €</H2>")));
        QVERIFY(!text.contains(QStringLiteral(" kn")));
    }
    if (signatures == 3)
        for (int i = 1; i <= 3; ++i)
            QVERIFY(text.contains(QStringLiteral("%1. ").arg(i) + QString(39, QLatin1Char('_')) + QStringLiteral("<BR>")));
}

void TstInventoryByLocation::closingTotalTakesEveryLine()
{
    InventoryFixture f;
    f.set("korrasjeot", false);
    f.ts->datdo = QDate(2024, 1, 1); // before every line: the total ignores the cut-off
    // 3 at 10,005 (the first acquisition line), 2 more at 20, 1 disposed of without a write-off
    // date: 4 × 10,005 = 40,02, plus a value correction of 5,5.
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "3", "10.005");
    // Adds two pieces, but the price of 20 is not used: the whole stock is valued at the first
    // acquisition price.
    f.ts.addLine(f.acquisition, QStringLiteral("1"), QDate(2025, 1, 1), d("2"), d("20"));
    const QString ra = f.ts.addDocument(QStringLiteral("ra"), QDate(2025, 6, 1));
    f.ts.addLine(ra, QStringLiteral("1"), QDate(2025, 6, 1), d("1"), {});
    const QString io = f.ts.addDocument(QStringLiteral("io"), QDate(2025, 7, 1));
    // The correction is added once in full, not multiplied by the 4 pieces on hand.
    f.ts.addLine(io, QStringLiteral("1"), QDate(2025, 7, 1), d("1"), d("5.5"));
    // 1 × 0,125 rounds half away from zero to 0,13.
    f.asset(QStringLiteral("2"), QStringLiteral("klupa"), "1", "0.125");
    // Lines of an asset code that is not in the register do not count.
    f.ts.addLine(f.acquisition, QStringLiteral("9"), QDate(2024, 3, 1), d("1"), d("1000"));

    QStringList told;
    // The callback receives the code and name of an asset as the total is worked out, which lets a
    // caller show progress.
    const Decimal total = reports::closingTotal(f.ts.session(), [&](const QString &sosa, const QString &name) {
        told << sosa + QLatin1Char(' ') + name;
    });
    // 40,02 + 5,50 + 0,13 = 45,65. The line of the unregistered code 9 would have added 1000.
    QCOMPARE(total, d("45.65"));
    // Told in the order of the codes and only for registered assets, so code 9 is missing here
    // too.
    QCOMPARE(told, (QStringList{QStringLiteral("1 stol"), QStringLiteral("2 klupa")}));
}

void TstInventoryByLocation::pagePerListAndLibraryTitles()
{
    InventoryFixture f;
    allOff(f);
    f.set("korispinvstr", true);
    f.set("korispinvneras", true);
    // 2 switches the wording of the page from fixed assets to books.
    f.set("korosk", 2);
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Ivo Andrić"));
    f.ts.addLocation(QStringLiteral("02"), QStringLiteral("Marko Marulić"));
    f.asset(QStringLiteral("1"), QStringLiteral("Na Drini ćuprija"), "1", "10");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    f.asset(QStringLiteral("2"), QStringLiteral("Judita"), "1", "10");
    f.place(QStringLiteral("2"), QStringLiteral("02"), "1");

    QVERIFY(reports::writeLocationLists(f.ts.session()));
    const QString text = f.text(Page);
    // The page heading, then the heading of each list with the date.
    QCOMPARE(text.count(QStringLiteral(">Inventurne liste - knjige<")), 1);
    QCOMPARE(text.count(QStringLiteral(">Inventurne liste - knjige na dan 31/12/2026<")), 2);
    // The institution stands above the undated heading and above both dated ones: 1 + 2 = 3.
    QCOMPARE(text.count(QStringLiteral(">Osnovna škola<")), 3);
    QCOMPARE(text.count(QStringLiteral("<P CLASS=\"breakhere\"></P>")), 2);
    // Both books are wholly placed, yet the heading of the unassigned list is printed, with the
    // wording for books.
    QVERIFY(text.contains(QStringLiteral(">neraspoređene knjige na dan 31/12/2026<")));
    QVERIFY(!text.contains(QStringLiteral("osnovna sredstva")));
    // The head of the inventory lists: the stylesheet before the title, no generator tags.
    QVERIFY(text.contains(QStringLiteral("<LINK REL=\"stylesheet\" HREF=\"stil.css\" TYPE=\"text/css\">\r\n"
                                         "<TITLE>inventurne liste</TITLE>")));
    QVERIFY(!text.contains(QStringLiteral("GENERATOR")));

    // The closing page keeps its wording in the library mode.
    f.set("korinvpotpis", 2);
    // Written again on the same data, so only the signature setting differs from the page checked
    // above.
    QVERIFY(reports::writeLocationLists(f.ts.session()));
    QVERIFY(f.text(Page).contains(QStringLiteral("STANJE OSNOVNIH SREDSTAVA NA DAN 31/12/2026:")));
}

void TstInventoryByLocation::unwritablePageIsReported()
{
    InventoryFixture f;
    f.ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "1", "10");
    f.place(QStringLiteral("1"), QStringLiteral("01"), "1");
    // A folder where the page should go: the page cannot replace it.
    QVERIFY(QDir(f.ts.folder()).mkdir(Page));

    // The printing call is used here, not the writing one, because it also tells the user about a
    // failure and opens the finished page.
    const WriteResult result = reports::printLocationLists(f.ts.session());
    QVERIFY(!result);
    QCOMPARE(f.ts.prompter().messages.size(), 1);
    QCOMPARE(f.ts.prompter().messages.last().icon, MessageIcon::Stop);
    // The user sees the same text that the caller gets back in the result.
    QCOMPARE(f.ts.prompter().lastMessage(), result.error);
    // Nothing may be opened after a failed write.
    QVERIFY(f.ts.platform().launches.isEmpty());
    // The failed write must not have removed or replaced what stood in the page's place.
    QVERIFY(QFileInfo(f.ts.path(Page)).isDir());
}

QTEST_GUILESS_MAIN(TstInventoryByLocation)
#include "tst_inventorybylocation.moc"
