/*
 * Checks the two HTML reports of the register, the asset list and the KKI register by account, and
 * the tidying of account numbers that goes with the latter. Each test fills a fresh TestSession,
 * mostly through register4, writes a report into the session's folder and reads the file back as
 * rows of cell texts. What a report holds depends on the state set before the call: the cut-off
 * date datdo, the settings, and for the asset list the view's filter and order. Writing the KKI
 * also changes stored data, as it rewrites accounts in osa and adds missing ones to kpl.
 */
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::cells;
using osa::test::d;
using osa::test::v;
using osa::test::fileBytes;
using osa::test::pagePlainText;
using osa::test::pageRows;

namespace {

// Inside this function the parameter d hides the decimal helper of the same name.
QDate dt(int y, int m, int d)
{
    return QDate(y, m, d);
}

// An asset with one acquisition (and optionally its disposal and a depreciation).
void asset(TestSession &t, const QString &sosa, const QString &name, const QString &racun, const QString &izvor,
           const char *kol, const char *price, QDate acquired, const char *writtenOff = "0")
{
    const qint64 rec = t.addAsset(sosa, name, racun, {}, izvor);
    // The remark carries the code, so a report row that took its remark from another asset would
    // be noticed.
    t.store().update(Table::osa, rec, {{QStringLiteral("napomena"), QStringLiteral("nap ") + sosa}});
    t.addLine(t.addDocument(QStringLiteral("pr"), acquired), sosa, acquired, d(kol), d(price), d(writtenOff));
}

// Writes pieces out with a line of their own. The quantity comes off the stock, while the purchase
// value does not follow from it: 3 pieces with an a1r of 0 turn 1 piece worth 50 into -2 pieces
// still worth 50.
void dispose(TestSession &t, const QString &sosa, const char *kol, const char *a1r, QDate when)
{
    t.addLine(t.addDocument(QStringLiteral("ra"), when), sosa, when, d(kol), {}, {},
              {{QStringLiteral("a1r"), v(d(a1r))}});
}

// Four assets: 0012 and 7 in stock, 0003 disposed before the cut-off, 9 acquired after it.
void register4(TestSession &t)
{
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
    // The funding source shown for an asset that has none of its own, such as 7 in the list.
    t->settings().setText(QStringLiteral("korkontoizvor"), QStringLiteral("91111"));
    t->settings().setInteger(QStringLiteral("korcrte"), 1);
    asset(t, QStringLiteral("0012"), QStringLiteral("Stol & stolica"), QStringLiteral("02211"), QStringLiteral("9112"),
          "3", "100", dt(2024, 2, 1), "10");
    asset(t, QStringLiteral("7"), QStringLiteral("Ploča"), QStringLiteral("221"), QString(), "1.5", "20.5", dt(2023, 4, 5));
    asset(t, QStringLiteral("0003"), QStringLiteral("Stari ormar"), QStringLiteral("02211"), QString(), "1", "50",
          dt(2020, 1, 1));
    dispose(t, QStringLiteral("0003"), "1", "50", dt(2025, 3, 3));
    asset(t, QStringLiteral("9"), QStringLiteral("Novo"), QString(), QString(), "1", "5", dt(2026, 10, 10));
    // Lines after this date do not count, which keeps asset 9, acquired in October, out of stock.
    t->datdo = dt(2026, 6, 30);
}

} // namespace

// Each private slot is a test of its own, with its own session and folder, so report files of one
// test are not seen by another.
class TstAssetListReport : public QObject
{
    Q_OBJECT

private slots:
    void list_data();
    void list();
    void listFollowsTheRestriction();
    void booksModeFile();
    void printOpensTheChosenViewer();
    void kki();
    void kkiHeadingWithoutDate();
    void kkiListsAnAccountWhoseQuantitiesCancel();
    void accountNormalisation_data();
    void accountNormalisation();
    void accountNormalisationOfManyRecords();
    void deletedRecordsAndLinesLeftOut();
};

void TstAssetListReport::list_data()
{
    QTest::addColumn<int>("viewer");
    QTest::addColumn<QString>("asText"); // what stands before code, account and funding source
    QTest::newRow("default browser") << 1 << QString();
    // The space makes a spreadsheet take 0012 as text; as a number it would become 12.
    QTest::newRow("excel: a no-break space keeps leading zeros") << 3 << QString(QChar(0x00A0));
}

void TstAssetListReport::list()
{
    QFETCH(int, viewer);
    QFETCH(QString, asText);
    TestSession t;
    register4(t);
    t->settings().setInteger(QStringLiteral("korpr_osa"), viewer);
    // The list is written in the view's order, and by text 0012 comes before 7.
    t->view(Table::osa).setOrder(QStringLiteral("sosa"));

    QVERIFY(reg::writeAssetList(t.session()).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("osnovna_sredstva.html")));
    QVERIFY(page.contains("<TITLE>osnovna sredstva</TITLE>"));
    QVERIFY(page.contains("<META NAME=\"GENERATOR\" CONTENT=\"ORVELANT\">"));
    QVERIFY(pagePlainText(page).contains(QStringLiteral("popis dugotrajne imovine")));
    const QList<QStringList> rows = pageRows(page);
    QCOMPARE(rows.value(0), cells("Po.|šifra|naziv|količina|račun|izvor|datum\nnabavke|napomena|nabavna\nvrijednost|"
                                  "ispravak\nvrijednosti|sadašnja\nvrijednost"));
    const QString s = asText;
    // The written-off amount is given per piece, so 3 pieces at 100 with 10 written off make
    // 300,00, 30,00 and 270,00.
    QCOMPARE(rows.value(1), (QStringList{QStringLiteral("1"), s + QStringLiteral("0012"), QStringLiteral("Stol & stolica"),
                                         QStringLiteral("3"), s + QStringLiteral("02211"), s + QStringLiteral("9112"),
                                         QStringLiteral("01/02/2024"), QStringLiteral("nap 0012"),
                                         QStringLiteral("300,00"), QStringLiteral("30,00"), QStringLiteral("270,00")}));
    // 1,5 x 20,5 = 30,75. A broken quantity is shown with three decimals, a whole one with none.
    QCOMPARE(rows.value(2), (QStringList{QStringLiteral("2"), s + QStringLiteral("7"), QStringLiteral("Ploča"),
                                         QStringLiteral("1,500"), s + QStringLiteral("221"), s + QStringLiteral("91111"),
                                         QStringLiteral("05/04/2023"), QStringLiteral("nap 7"), QStringLiteral("30,75"),
                                         QStringLiteral("0,00"), QStringLiteral("30,75")}));
    // The totals add the rows: 300,00 + 30,75 = 330,75, less 30,00 gives 300,75.
    QCOMPARE(rows.value(3), cells("|330,75|30,00|300,75"));
    // A heading, two assets and the totals: 0003 was disposed of before the cut-off and 9 acquired
    // after it.
    QCOMPARE(rows.size(), 4);
    // In the totals row one cell spans the eight columns before the three amounts.
    QCOMPARE(page.count("COLSPAN=\"8\""), 1);
    QVERIFY(page.contains(">Stol &amp; stolica<"));
    // The literal is split because a hex escape takes in every hex digit after it, and the zeros
    // of the code would become part of it.
    if (!asText.isEmpty())
        QVERIFY(page.contains("\xA0" "0012"));
}

// The filter hides 0012, so one asset is left and the totals cover only what is listed, 30,75
// instead of 330,75.
void TstAssetListReport::listFollowsTheRestriction()
{
    TestSession t;
    register4(t);
    store::TableView &list = t->view(Table::osa);
    list.setOrder(QStringLiteral("imeosa"));
    list.setFilter(store::Filter(QStringLiteral("sosa <> ?"), {QStringLiteral("0012")}));
    QVERIFY(reg::writeAssetList(t.session()).ok());
    const QList<QStringList> rows = pageRows(fileBytes(t.path(QStringLiteral("osnovna_sredstva.html"))));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.value(1).value(1), QStringLiteral("7"));
    QCOMPARE(rows.value(2), cells("|30,75|0,00|30,75"));
}

// In books mode the file name and the page title change, while the heading inside the page stays.
void TstAssetListReport::booksModeFile()
{
    TestSession t;
    register4(t);
    t->settings().setInteger(QStringLiteral("korosk"), 2);
    QVERIFY(reg::writeAssetList(t.session()).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("knjige.html")));
    QVERIFY(page.contains("<TITLE>knjige</TITLE>"));
    QVERIFY(pagePlainText(page).contains(QStringLiteral("popis dugotrajne imovine")));
    QVERIFY(!QFileInfo::exists(t.path(QStringLiteral("osnovna_sredstva.html"))));
}

void TstAssetListReport::printOpensTheChosenViewer()
{
    TestSession t;
    register4(t);
    // Viewer 3 is started from the path in korputtk. An empty file is put there, and the session's
    // platform records the launch for the checks.
    const QString program = t.path(QStringLiteral("calc"));
    QFile f(program);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    t->settings().setText(QStringLiteral("korputtk"), program);
    t->settings().setInteger(QStringLiteral("korpr_osa"), 3);
    QVERIFY(reg::printKki(t.session()).ok());
    QCOMPARE(t.platform().launches.size(), 1);
    QCOMPARE(t.platform().launches.first().program, program);
    // The page is passed as the first argument; only its file name is compared, since the folder
    // belongs to the session.
    QCOMPARE(QFileInfo(t.platform().launches.first().arguments.value(0)).fileName(), QStringLiteral("KKI.html"));
}

// The register of capital assets: accounts normalised and added to the chart, a heading per account
// in account order, rows in numeric code order, a running number across accounts.
void TstAssetListReport::kki()
{
    TestSession t;
    register4(t);
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"));
    // An account without assets, so it must get no heading.
    t.addAccount(QStringLiteral("0999"), QStringLiteral("Prazan"));
    // The expected 2,46914 is 2 x 1,23457, the price already rounded to five decimals; 2 x
    // 1,234567 would give 2,46913.
    asset(t, QStringLiteral("10"), QStringLiteral("Deseti"), QStringLiteral("02211"), QString(), "2", "1.234567",
          dt(2022, 2, 2));
    asset(t, QStringLiteral("bez"), QStringLiteral("Bez računa"), QString(), QString(), "1", "1", dt(2022, 2, 2));
    // Set to name order on purpose: writeKki has to switch the list to numeric code order itself.
    t->view(Table::osa).setOrder(QStringLiteral("imeosa"));

    QVERIFY(reg::writeKki(t.session()).ok());
    QCOMPARE(t->view(Table::osa).order(), QStringLiteral("valsosa"));
    const QByteArray page = fileBytes(t.path(QStringLiteral("KKI.html")));
    QVERIFY(page.contains("<TITLE>osnovna sredstva</TITLE>"));
    QVERIFY(pagePlainText(page).contains(QStringLiteral("knjiga kapitalne imovine na dan: 30/06/2026")));
    const QList<QStringList> rows = pageRows(page);
    QCOMPARE(rows.value(0), cells("Po.|šifra|naziv|datum\nnabavke|količina|nabavna\nvrijednost|napomena"));
    // An asset without an account goes under account 0, which has no name in the chart, so the
    // heading ends in a blank.
    QCOMPARE(rows.value(1), cells("0 "));
    QCOMPARE(rows.value(2), cells("1|bez|Bez računa|02/02/2022|1|1,00000|nap bez"));
    QCOMPARE(rows.value(3), cells("0221 Oprema"));
    QCOMPARE(rows.value(4), cells("2|7|Ploča|05/04/2023|1,500|30,75000|nap 7"));
    QCOMPARE(rows.value(5), cells("02211 Uredska oprema"));
    // Numeric code order: 10 before 0012 (12).
    QCOMPARE(rows.value(6), cells("3|10|Deseti|02/02/2022|2|2,46914|nap 10"));
    QCOMPARE(rows.value(7), cells("4|0012|Stol & stolica|01/02/2024|3|300,00000|nap 0012"));
    // 1 + 30,75 + 2,46914 + 300 = 334,21914, shown with two decimals although the rows have five.
    QCOMPARE(rows.value(8), cells("|334,22|"));
    // The column heading, three account headings, four assets and the total.
    QCOMPARE(rows.size(), 9);
    QVERIFY(page.contains("<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\" COLSPAN=\"7\"><B>02211 Uredska oprema</B></TD>"));

    // The stored accounts changed, and the chart knows every one of them.
    store::Statement st = t.db().prepare(QStringLiteral("SELECT sosa, racun FROM osa WHERE deleted = 0 ORDER BY sosa"));
    QStringList accounts;
    while (st.step())
        accounts << st.text(0) + QLatin1Char('=') + st.text(1);
    // Accounts are put in order for assets the report leaves out too: 9 is not yet in stock but
    // gets its 0.
    QCOMPARE(accounts, cells("0003=02211|0012=02211|10=02211|7=0221|9=0|bez=0"));
    // Two assets had no account, yet 0 enters the chart once, and 0221, known before, is not added
    // again.
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM kpl WHERE deleted = 0 AND racun = '0'")), 1);
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM kpl WHERE deleted = 0 AND racun = '0221'")), 1);
}

// Without a date the heading drops its "na dan" part. The page title follows books mode, but the
// file is still KKI.html.
void TstAssetListReport::kkiHeadingWithoutDate()
{
    TestSession t;
    register4(t);
    t->datdo = QDate();
    t->settings().setInteger(QStringLiteral("korosk"), 2);
    QVERIFY(reg::writeKki(t.session()).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("KKI.html")));
    QVERIFY(page.contains("<TITLE>knjige</TITLE>"));
    const QString text = pagePlainText(page);
    QVERIFY(text.contains(QStringLiteral("knjiga kapitalne imovine\n")));
    QVERIFY(!text.contains(QStringLiteral("na dan")));
    // With no cut-off only undated lines count: nothing is in stock.
    QCOMPARE(pageRows(page).size(), 2);
}

// An account is in the register when any of its assets is on hand, even where its assets'
// quantities add up to zero; the register's total is then the asset list's.
void TstAssetListReport::kkiListsAnAccountWhoseQuantitiesCancel()
{
    TestSession t;
    register4(t);
    t.addAccount(QStringLiteral("0224"), QStringLiteral("Namještaj"));
    // Together with the -2 of the next asset this makes the account's quantity 0, so a test on the
    // account's sum would drop both.
    asset(t, QStringLiteral("20"), QStringLiteral("Klupa"), QStringLiteral("0224"), QString(), "2", "100", dt(2022, 2, 2));
    // One piece bought, three written out: -2 on hand, 50,00 still in its purchase value.
    asset(t, QStringLiteral("21"), QStringLiteral("Stolac"), QStringLiteral("0224"), QString(), "1", "50", dt(2022, 2, 2));
    dispose(t, QStringLiteral("21"), "3", "0", dt(2023, 1, 1));

    QVERIFY(reg::writeKki(t.session()).ok());
    const QList<QStringList> kki = pageRows(fileBytes(t.path(QStringLiteral("KKI.html"))));
    const qsizetype heading = kki.indexOf(cells("0224 Namještaj"));
    // Row 0 is the column heading and a missing row gives -1, so a found account has to be above
    // 0.
    QVERIFY(heading > 0);
    QCOMPARE(kki.value(heading + 1).mid(1, 5), cells("20|Klupa|02/02/2022|2|200,00000"));
    QCOMPARE(kki.value(heading + 2).mid(1, 5), cells("21|Stolac|02/02/2022|-2|50,00000"));

    QVERIFY(reg::writeAssetList(t.session()).ok());
    const QList<QStringList> list = pageRows(fileBytes(t.path(QStringLiteral("osnovna_sredstva.html"))));
    // Both sides leave out the column heading and the total. The three account headings are 0221,
    // 02211 and 0224.
    QCOMPARE(list.size() - 2, kki.size() - 2 - 3); // asset rows alike: the register adds three account headings
    QCOMPARE(kki.last().value(1), list.last().value(1));
    // 300 + 30,75 + 200 + 50, so the asset with -2 pieces still adds its value.
    QCOMPARE(kki.last().value(1), QStringLiteral("580,75"));
}

void TstAssetListReport::accountNormalisation_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("a class-0 account stays") << "02211" << "02211";
    QTest::newRow("221 gets its 0") << "221" << "0221";
    QTest::newRow("blanks around are trimmed") << "  0223" << "0223";
    QTest::newRow("no account becomes 0") << "" << "0";
    // Ten characters with a 0 in front would be eleven, so the account is left as it is rather
    // than shortened.
    QTest::newRow("an account that would not fit is not cut") << "1234567890" << "1234567890";
}

void TstAssetListReport::accountNormalisation()
{
    QFETCH(QString, stored);
    QFETCH(QString, normalised);
    TestSession t;
    t.addAsset(QStringLiteral("1"), QStringLiteral("A"), stored);
    // The result is the number of asset records changed, so an account already in its final form
    // gives 0.
    QCOMPARE(reg::normaliseAssetAccounts(t.session()), stored == normalised ? 0 : 1);
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT racun FROM osa")), normalised);
    // The chart starts empty here and gains the account even when the asset record needed no
    // change.
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT group_concat(racun) FROM kpl WHERE deleted = 0")), normalised);
    // A second pass finds nothing to change and adds no second account.
    QCOMPARE(reg::normaliseAssetAccounts(t.session()), 0);
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM kpl")), 1);
}

// Records that share a stored account each get its normalised form, and the chart gains each new
// account once.
void TstAssetListReport::accountNormalisationOfManyRecords()
{
    TestSession t;
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"));
    // Seven accounts, two of them empty. All but the second change, which makes the expected 6.
    const QStringList stored = cells("221|0221|221||  0223|221|");
    for (qsizetype i = 0; i < stored.size(); ++i)
        t.addAsset(QString::number(i + 1), QStringLiteral("A"), stored.at(i));
    QCOMPARE(reg::normaliseAssetAccounts(t.session()), 6);
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT group_concat(racun, '|') FROM (SELECT racun FROM osa ORDER BY recno)")),
             QStringLiteral("0221|0221|0221|0|0223|0221|0"));
    // 0221 was in the chart before, so only 0 and 0223 are added, in the order in which they first
    // occur.
    QCOMPARE(t.db().scalarText(QStringLiteral("SELECT group_concat(racun, '|') FROM (SELECT racun FROM kpl WHERE deleted = 0 ORDER BY recno)")),
             QStringLiteral("0221|0|0223"));
}

// A deleted asset record is in neither report, though its lines still stand; a deleted line counts
// for no asset.
void TstAssetListReport::deletedRecordsAndLinesLeftOut()
{
    TestSession t;
    register4(t);
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    asset(t, QStringLiteral("30"), QStringLiteral("Obrisani"), QStringLiteral("02211"), QString(), "4", "10", dt(2022, 2, 2));
    // The asset's acquisition line stays live; if the reports went by lines alone, 40,00 would be
    // added to the total.
    t.store().markDeleted(Table::osa, t.db().scalarInt(QStringLiteral("SELECT recno FROM osa WHERE sosa = '30'")));
    const QString document = t.addDocument(QStringLiteral("pr"), dt(2022, 3, 3));
    // A deleted line of 5 pieces at 1000 for an asset that is listed; 0012 has to keep its 3
    // pieces and 300,00.
    t.store().markDeleted(Table::promet, t.addLine(document, QStringLiteral("0012"), dt(2022, 3, 3), d("5"), d("1000")));
    t->view(Table::osa).setOrder(QStringLiteral("sosa"));

    QVERIFY(reg::writeAssetList(t.session()).ok());
    const QList<QStringList> list = pageRows(fileBytes(t.path(QStringLiteral("osnovna_sredstva.html"))));
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.value(1).mid(1, 4), cells("0012|Stol & stolica|3|02211"));
    QCOMPARE(list.value(2).value(1), QStringLiteral("7"));
    QCOMPARE(list.value(3), cells("|330,75|30,00|300,75"));

    QVERIFY(reg::writeKki(t.session()).ok());
    const QList<QStringList> kki = pageRows(fileBytes(t.path(QStringLiteral("KKI.html"))));
    // Account 0221 is not in this test's chart, so it is added without a name and its heading
    // shows only the number.
    QCOMPARE(kki.value(1), cells("0221 "));
    QCOMPARE(kki.value(2).mid(1, 5), cells("7|Ploča|05/04/2023|1,500|30,75000"));
    QCOMPARE(kki.value(3), cells("02211 Uredska oprema"));
    QCOMPARE(kki.value(4).mid(1, 5), cells("0012|Stol & stolica|01/02/2024|3|300,00000"));
    QCOMPARE(kki.value(5), cells("|330,75|"));
    // No heading for account 0 here, because the one asset without an account, 9, is not in stock.
    QCOMPARE(kki.size(), 6);
}

// Runs the tests without a graphical application, so no display is needed.
QTEST_GUILESS_MAIN(TstAssetListReport)
#include "tst_assetlistreport.moc"
