/*
 * Runs the writer of asset card pages against a temporary register and checks the HTML it leaves
 * on disk. A test fills a fresh TestSession with assets, documents, lines and settings, calls one
 * of the reg functions, then reads the page back from the session's folder and compares its table
 * rows, plain text or raw tags. The data must be in the store before the call, because the checks
 * look at the finished file. Rows are addressed by position, so one more line on a card shifts the
 * totals, summary and history rows below it.
 */
#include "register/assetcard.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/store.h"

#include <QDir>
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

// The order matters beyond the header check: edgeCases takes ulaz, izlaz and stanje with mid(7),
// so a column added before them moves that cut.
const QStringList CardHeader{QStringLiteral("po."), QStringLiteral("dokument"), QStringLiteral("datum"),
                             QStringLiteral("račun nabave"), QStringLiteral("račun amortizacije"),
                             QStringLiteral("iznos"), QStringLiteral("amortizacija"), QStringLiteral("ulaz"),
                             QStringLiteral("izlaz"), QStringLiteral("stanje")};

// Fills in the head of the page. wholeCard looks for the OIB set here, and markedCards uses the
// name "Osnovna škola" to tell head lines from card titles, so changing either value means
// changing those tests.
void organisation(TestSession &t)
{
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola"));
    t->settings().setText(QStringLiteral("korime2"), QStringLiteral("Ulica 1, Zagreb"));
    t->settings().setText(QStringLiteral("koroib"), QStringLiteral("12345678903"));
    t->settings().setInteger(QStringLiteral("korcrte"), 1);
}

// The rows of the card table (header and totals included) and of the summary table.
QList<QStringList> cardRows(const QByteArray &page)
{
    // The rows of the page's tables come back as one flat list, so the summary rows follow
    // straight after the totals row, and the history rows after those.
    return pageRows(page);
}

// Inside this body the parameter d hides the imported helper d().
QDate dt(int y, int m, int d)
{
    return QDate(y, m, d);
}

} // namespace

// QTest runs a slot once for each row of the _data slot with the same name. Every test slot builds
// its own session, so the tests do not depend on their order.
class TstAssetCard : public QObject
{
    Q_OBJECT

private slots:
    void wholeCard();
    void edgeCases_data();
    void edgeCases();
    void disposedNumbersAreListedApart_data();
    void disposedNumbersAreListedApart();
    void previousInstallationsLaterDate();
    void fileNames_data();
    void fileNames();
    void hostileTextIsEscaped();
    void printOpensTheCardAndResetsTheList();
    void markedCards_data();
    void markedCards();
};

// Every kind of line, a line without account of its own, a document that no longer exists, an
// inventory line, inventory numbers in numeric order and the note.
void TstAssetCard::wholeCard()
{
    TestSession t;
    organisation(t);
    // The last argument is the depreciation account paired with the account; the card prints the
    // two side by side, as in 02211 and 02921.
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02212"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    const qint64 rec = t.addAsset(QStringLiteral("100"), QStringLiteral("Stol"), QStringLiteral("02211"));
    t.store().update(Table::osa, rec, {{QStringLiteral("napomena"), QStringLiteral("u zbornici")}});
    const QString pr = t.addDocument(QStringLiteral("pr"), dt(2024, 3, 1), QStringLiteral("primka 1"));
    const QString am = t.addDocument(QStringLiteral("am"), dt(2024, 12, 31), QStringLiteral("amortizacija 2024"));
    const QString io = t.addDocument(QStringLiteral("io"), dt(2025, 2, 1), QStringLiteral("održavanje"));
    const QString ra = t.addDocument(QStringLiteral("ra"), dt(2025, 6, 1), QStringLiteral("rashod"));
    const QString in = t.addDocument(QStringLiteral("in"), dt(2025, 7, 1), QStringLiteral("inventura"));
    // This line carries its own account 02212, so its row shows 02212 and 02922. The lines below
    // have none and fall back to the asset's 02211 and 02921. Its value is 5 × 100 = 500,00.
    t.addLine(pr, QStringLiteral("100"), dt(2024, 3, 1), d("5"), d("100"), {}, {{QStringLiteral("racun"), QStringLiteral("02212")}});
    // Depreciation is given per piece: 5 × 20 = 100,00 goes into the amortizacija column and the
    // stock stays at 5.
    t.addLine(am, QStringLiteral("100"), dt(2024, 12, 31), d("5"), d("0"), d("20"));
    // Maintenance raises the value by 1 × 50 = 50,00, but its quantity does not count as an
    // inflow.
    t.addLine(io, QStringLiteral("100"), dt(2025, 2, 1), d("1"), d("50"));
    // A disposal takes its amounts from a1r and a2r as whole sums, not per piece: 220 and 80 are
    // subtracted as they stand, while the quantity 2 lowers the stock from 5 to 3.
    t.addLine(ra, QStringLiteral("100"), dt(2025, 6, 1), d("2"), d("0"), {},
              {{QStringLiteral("a1r"), v(d("220"))}, {QStringLiteral("a2r"), v(d("80"))}});
    // The quantity 3 and the amount 9 are there to be ignored: the inventory row shows dashes, and
    // 3 × 9 = 27 must not reach the totals.
    t.addLine(in, QStringLiteral("100"), dt(2025, 7, 1), d("3"), d("0"), d("9"));
    // No document with this key was added. The line must still be printed, with a notice in place
    // of the document's name, and still count: 1 × 10 = 10,00 and the stock goes from 3 to 4.
    t.addLine(QStringLiteral("X0000001pr"), QStringLiteral("100"), dt(2025, 8, 1), d("1"), d("10"));
    // Asset 1000 begins with the same characters as 100. If the card matched codes by their
    // beginning, these 7 pieces would turn up in its stock.
    t.addLine(pr, QStringLiteral("1000"), dt(2024, 3, 1), d("7"), d("1"));
    for (const char *broj : {"100/2", "100/10", "100/1", "1000/1"})
        t.store().append(Table::brojevi, {{QStringLiteral("broj"), QString::fromLatin1(broj)},
                                          {QStringLiteral("sosa"), QString::fromLatin1(broj).section(QLatin1Char('/'), 0, 0)}});

    QVERIFY(reg::writeAssetCard(t.session(), QStringLiteral("100")).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("100.html")));
    QVERIFY(page.contains("<TITLE>100 Stol</TITLE>"));
    QVERIFY(!page.contains("GENERATOR"));

    // value() gives an empty list past the end, so a page with too few rows fails in a comparison
    // instead of stopping the program.
    const QList<QStringList> rows = cardRows(page);
    QCOMPARE(rows.value(0), CardHeader);
    QCOMPARE(rows.value(1), cells("1|primka 1|01/03/2024|02212|02922|500,00|-|5,000|-|5,000"));
    QCOMPARE(rows.value(2), cells("2|amortizacija 2024|31/12/2024|02211|02921|-|100,00|-|-|5,000"));
    QCOMPARE(rows.value(3), cells("3|održavanje|01/02/2025|02211|02921|50,00|-|-|-|5,000"));
    QCOMPARE(rows.value(4), cells("4|rashod|01/06/2025|02211|02921|-220,00|-80,00|-|2,000|3,000"));
    QCOMPARE(rows.value(5), cells("5|inventura|01/07/2025|02211|02921|-|-|-|-|3,000"));
    QCOMPARE(rows.value(6), cells("6|*** temeljnica ne postoji. ***|01/08/2025|02211|02921|10,00|-|1,000|-|4,000"));
    // Inflow and outflow are summed separately: 5 + 1 = 6 in, 2 out, 4 left.
    QCOMPARE(rows.value(7), cells("-|-|-|-|-|340,00|20,00|6,000|2,000|4,000"));
    // V = 500 + 50 − 220 + 10, W = 100 − 80, N = 4.
    QCOMPARE(rows.value(8), cells("|jedinična vr.|komada|ukupno"));
    // The per-piece figures are the totals divided by the 4 pieces left: 340 / 4 = 85,00 and 20 /
    // 4 = 5,00. The present value is the difference, 340 − 20 = 320,00, or 80,00 a piece, and its
    // row alone states the quantity.
    QCOMPARE(rows.value(9), cells("nabavna vrijednost|85,00|-|340,00"));
    QCOMPARE(rows.value(10), cells("otpisana vrijednost|5,00|-|20,00"));
    QCOMPARE(rows.value(11), cells("sadašnja vrijednost|80,00|4|320,00"));
    // Then the history of changes: its header and one entry for each record the fixture made.
    QCOMPARE(rows.value(12), cells("po.|vrijeme|korisnik|program|mjesto|tablica|zapis|ključ|radnja|polje|prije|poslije"));
    // Twelve rows of card and summary, the history header, and eleven entries, which matches the
    // asset, its note, its six lines and its three inventory numbers. Another record for asset 100
    // in this test changes the count.
    QCOMPARE(rows.size(), 24);
    // The first entry is the insertion of the asset itself, so the history starts with the oldest
    // change.
    QCOMPARE(rows.value(13).value(5), QStringLiteral("osa"));
    QCOMPARE(rows.value(13).value(8), QStringLiteral("unos"));
    QVERIFY(page.contains("<TABLE WIDTH=\"35%\" BORDER=\"1\""));

    const QString text = pagePlainText(page);
    QVERIFY(text.contains(QStringLiteral("OIB: 12345678903")));
    // The date is that of the first acquisition, not of the later X0000001pr line of 01/08/2025.
    QVERIFY(text.contains(QStringLiteral("Datum nabave: 01/03/2024")));
    QVERIFY(text.contains(QStringLiteral("u zbornici")));
    // The expected order goes by characters, so 100/10 stands before 100/2. The line break closes
    // the list and so proves that 1000/1, which belongs to asset 1000, is not in it.
    QVERIFY2(text.contains(QStringLiteral("INVENTURNI BROJEVI: 100/1, 100/10, 100/2\n")), qPrintable(text));
}

// The disposal lowers the quantity when korrasjeot is on or when the line has a write-off date.
// The value falls in all three rows, 2 × 15 − 30 = 0, so the quantity is what tells them apart.
void TstAssetCard::edgeCases_data()
{
    QTest::addColumn<bool>("korrasjeot");
    QTest::addColumn<bool>("writeOffDate");
    QTest::addColumn<QStringList>("disposalRow"); // ulaz, izlaz, stanje of the disposal line
    QTest::addColumn<QStringList>("present");     // the row "sadašnja vrijednost"
    QTest::addColumn<QString>("acquiredDate");

    // 2 pieces at 15,00 acquired, both disposed with their whole value.
    QTest::newRow("only a disposed acquisition: N 0, per piece 0,00")
        << true << false << cells("-|2,000|0,000")
        << cells("sadašnja vrijednost|0,00|0|0,00") << "Datum nabave: 05/05/2025";
    // Two pieces stay on the card with no value left, giving 0,00 per piece. In the row above no
    // piece is left, and the card must print 0,00 there without dividing by zero.
    QTest::newRow("korrasjeot off, no write-off date: not lowered")
        << false << false << cells("-|-|2,000")
        << cells("sadašnja vrijednost|0,00|2|0,00") << "Datum nabave: 05/05/2025";
    QTest::newRow("korrasjeot off with a write-off date: lowered")
        << false << true << cells("-|2,000|0,000")
        << cells("sadašnja vrijednost|0,00|0|0,00") << "Datum nabave: 05/05/2025";
}

void TstAssetCard::edgeCases()
{
    QFETCH(bool, korrasjeot);
    QFETCH(bool, writeOffDate);
    QFETCH(QStringList, disposalRow);
    QFETCH(QStringList, present);
    QFETCH(QString, acquiredDate);

    TestSession t;
    organisation(t);
    t->settings().setFlag(QStringLiteral("korrasjeot"), korrasjeot);
    t.addAsset(QStringLiteral("5"), QStringLiteral("Ormar"));
    const QString pr = t.addDocument(QStringLiteral("pr"), dt(2025, 5, 5));
    const QString ra = t.addDocument(QStringLiteral("ra"), dt(2025, 9, 9));
    t.addLine(pr, QStringLiteral("5"), dt(2025, 5, 5), d("2"), d("15"));
    QVariantMap extra{{QStringLiteral("a1r"), v(d("30"))}};
    // The key is added just for the row that wants it, so the other rows test a line with no
    // write-off date.
    if (writeOffDate)
        extra.insert(QStringLiteral("otpisano"), dt(2025, 9, 9));
    t.addLine(ra, QStringLiteral("5"), dt(2025, 9, 9), d("2"), d("0"), {}, extra);

    QVERIFY(reg::writeAssetCard(t.session(), QStringLiteral("5")).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("5.html")));
    const QList<QStringList> rows = pageRows(page);
    // Row 0 is the header, row 1 the acquisition and row 2 the disposal. The totals are row 3 and
    // the summary starts at row 4, which puts "sadašnja vrijednost" at row 7.
    QCOMPARE(rows.value(2).mid(7), disposalRow);
    QCOMPARE(rows.value(7), present);
    QVERIFY(pagePlainText(page).contains(acquiredDate));
}

void TstAssetCard::disposedNumbersAreListedApart_data()
{
    QTest::addColumn<QStringList>("numbers"); // "!" after a number disposed of on 15/03/2026
    QTest::addColumn<QString>("inUse");       // the line of the numbers in use, empty when none
    QTest::addColumn<QString>("disposed");    // the line of the disposed numbers, empty when none

    QTest::newRow("one of three disposed")
        << QStringList{QStringLiteral("000002/1"), QStringLiteral("000002/10!"), QStringLiteral("000002/2")}
        << QStringLiteral("INVENTURNI BROJEVI: 000002/1, 000002/2")
        << QStringLiteral("RASHODOVANI INVENTURNI BROJEVI: 000002/10 (15/03/2026)");
    // With no number in use, the line for those numbers is left out altogether rather than printed
    // empty.
    QTest::newRow("all disposed")
        << QStringList{QStringLiteral("000002/1!"), QStringLiteral("000002/2!")} << QString()
        << QStringLiteral("RASHODOVANI INVENTURNI BROJEVI: 000002/1 (15/03/2026), 000002/2 (15/03/2026)");
    QTest::newRow("none disposed")
        << QStringList{QStringLiteral("000002/1")} << QStringLiteral("INVENTURNI BROJEVI: 000002/1") << QString();
}

void TstAssetCard::disposedNumbersAreListedApart()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, inUse);
    QFETCH(QString, disposed);
    TestSession t;
    organisation(t);
    const QString code = QStringLiteral("000002");
    t.addAsset(code, QStringLiteral("Stolica"));
    for (const QString &n : numbers) {
        // The mark belongs to the test data: it is cut off before storing, so "000002/10!" becomes
        // 000002/10 with a disposal date, while unmarked numbers get a null date.
        const bool gone = n.endsWith(QLatin1Char('!'));
        t.store().append(Table::brojevi, {{QStringLiteral("broj"), gone ? n.chopped(1) : n},
                                          {QStringLiteral("sosa"), code},
                                          {QStringLiteral("sifratec"), QStringLiteral("000001")},
                                          {QStringLiteral("rashod"), gone ? dt(2026, 3, 15) : QDate()}});
    }
    QVERIFY(reg::writeAssetCard(t.session(), code).ok());
    const QStringList lines = pagePlainText(fileBytes(t.path(code + QStringLiteral(".html")))).split(QLatin1Char('\n'));
    // The match must be at the start of the line, because the heading of the disposed numbers
    // contains the heading of those in use. A missing line gives an empty string, which is what
    // the data rows expect for it.
    const auto lineStarting = [&lines](const QString &head) {
        for (const QString &l : lines)
            if (l.trimmed().startsWith(head))
                return l.trimmed();
        return QString();
    };
    QCOMPARE(lineStarting(QStringLiteral("INVENTURNI BROJEVI: ")), inUse);
    QCOMPARE(lineStarting(QStringLiteral("RASHODOVANI INVENTURNI BROJEVI: ")), disposed);
}

// The folder osakune beside the current rad holds the register of a previous installation. Its
// line for the same asset has a later date, and the card must show that one as the acquisition
// date.
void TstAssetCard::previousInstallationsLaterDate()
{
    TestSession t;
    QDir(t.folder()).mkdir(QStringLiteral("rad"));
    QDir(t.folder()).mkdir(QStringLiteral("osakune"));
    {
        // The block ends the life of the old store before the session's store is reopened and the
        // card is written.
        store::Store old;
        old.open(t.path(QStringLiteral("osakune")));
        old.append(Table::promet, {{QStringLiteral("codedok"), QStringLiteral("S0000001pr")},
                                   {QStringLiteral("sosa"), QStringLiteral("5")},
                                   {QStringLiteral("datum"), dt(2025, 11, 30)}});
    }
    // The move to rad comes before the asset is added, so the asset lands in that register; the
    // card is then expected in rad too.
    t.store().open(t.path(QStringLiteral("rad")));
    organisation(t);
    t.addAsset(QStringLiteral("5"), QStringLiteral("Ormar"));
    // The current register knows just 02/01/2020, so 30/11/2025 on the page can come from the old
    // store alone.
    t.addLine(t.addDocument(QStringLiteral("pr"), dt(2020, 1, 2)), QStringLiteral("5"), dt(2020, 1, 2), d("1"), d("15"));

    QVERIFY(reg::writeAssetCard(t.session(), QStringLiteral("5")).ok());
    const QString text = pagePlainText(fileBytes(t.path(QStringLiteral("rad/5.html"))));
    QVERIFY2(text.contains(QStringLiteral("Datum nabave: 30/11/2025")), qPrintable(text));
}

// Outer blanks are dropped and both kinds of slash become a hyphen. Dots are kept: "../x" turns
// into "..-x.html", which no longer names a parent folder.
void TstAssetCard::fileNames_data()
{
    QTest::addColumn<QString>("sosa");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "0012" << "0012.html";
    QTest::newRow("slash") << "12/3" << "12-3.html";
    QTest::newRow("surrounding blanks") << " 7/1/2 " << "7-1-2.html";
    QTest::newRow("a climb out of the folder stays inside") << "../x" << "..-x.html";
    QTest::newRow("backslash") << "a\\b" << "a-b.html";
}

void TstAssetCard::fileNames()
{
    QFETCH(QString, sosa);
    QFETCH(QString, file);
    QCOMPARE(reg::cardFileName(sosa), file);

    TestSession t;
    // The asset is stored under the trimmed code while the raw one is passed on, so the search
    // must ignore the surrounding blanks as the file name does.
    t.addAsset(sosa.trimmed(), QStringLiteral("Stvar"));
    QVERIFY(reg::writeAssetCard(t.session(), sosa).ok());
    QVERIFY(QFileInfo::exists(t.path(file)));
    // Hidden is needed because "..-x.html" starts with a dot and would be left out of the listing
    // on Unix. The comparison also proves that exactly one page was written.
    QCOMPARE(QDir(t.folder()).entryList({QStringLiteral("*.html")}, QDir::Files | QDir::Hidden), QStringList{file});
}

void TstAssetCard::hostileTextIsEscaped()
{
    TestSession t;
    organisation(t);
    t.addAsset(QStringLiteral("9"), QStringLiteral("Stol <b>&\"中\""));
    t.addLine(t.addDocument(QStringLiteral("pr"), dt(2025, 1, 1), QStringLiteral("primka <1> & \"2\"")),
              QStringLiteral("9"), dt(2025, 1, 1), d("1"), d("1"));
    QVERIFY(reg::writeAssetCard(t.session(), QStringLiteral("9")).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("9.html")));
    // The character 中 is expected as its decimal reference, 20013.
    QVERIFY(page.contains("<TITLE>9 Stol &lt;b&gt;&amp;&quot;&#20013;&quot;</TITLE>"));
    // The page writes its own bold tag in capitals, so a lower-case one could come only from the
    // asset's name.
    QVERIFY(!page.contains("<b>"));
    // Read back through pageRows, the name has its original characters again, so nothing was lost
    // or escaped twice.
    QCOMPARE(pageRows(page).value(1).value(1), QStringLiteral("primka <1> & \"2\""));
}

void TstAssetCard::printOpensTheCardAndResetsTheList()
{
    TestSession t;
    t.addAsset(QStringLiteral("1"), QStringLiteral("A"));
    t.addAsset(QStringLiteral("2"), QStringLiteral("B"));
    store::TableView &list = t->view(Table::osa);
    // The list is narrowed beforehand so that an empty filter afterwards shows that printing has
    // reset it.
    list.setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("2")));
    list.last();

    QVERIFY(reg::printAssetCard(t.session(), QStringLiteral("2")).ok());
    QVERIFY(list.filter().isEmpty());
    QCOMPARE(list.current(), 1);
    QCOMPARE(t.platform().launches.size(), 1);
    // An empty program means the page went to the default opener.
    QCOMPARE(t.platform().launches.first().program, QString());
    QCOMPARE(QFileInfo(t.platform().launches.first().arguments.value(0)).fileName(), QStringLiteral("2.html"));
}

// Separators stand between cards, not after them: two cards give one page break, three give two
// rules. The first row marks 3 before 1 to show that the order of marking has no effect.
void TstAssetCard::markedCards_data()
{
    QTest::addColumn<bool>("korkarnstr");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("titles"); // card titles in page order
    QTest::addColumn<int>("breaks");
    QTest::addColumn<int>("rules");

    QTest::newRow("page breaks between cards") << true << cells("3|1") << cells("1 Prvi|3 Treći") << 1 << 0;
    QTest::newRow("a rule between cards") << false << cells("1|2|3")
                                          << cells("1 Prvi|2 Drugi|3 Treći") << 0 << 2;
    QTest::newRow("nothing marked: an empty page") << true << QStringList{} << QStringList{} << 0 << 0;
}

void TstAssetCard::markedCards()
{
    QFETCH(bool, korkarnstr);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, titles);
    QFETCH(int, breaks);
    QFETCH(int, rules);

    TestSession t;
    organisation(t);
    t->settings().setFlag(QStringLiteral("korkarnstr"), korkarnstr);
    const QStringList names{QStringLiteral("Prvi"), QStringLiteral("Drugi"), QStringLiteral("Treći")};
    // Entered out of code order; the list shows them in code order.
    for (int i : {2, 0, 1}) {
        const QString code = QString::number(i + 1);
        const qint64 rec = t.addAsset(code, names.at(i));
        t.store().update(Table::osa, rec, {{QStringLiteral("dali"), marked.contains(code)}});
        t.addLine(t.addDocument(QStringLiteral("pr"), dt(2025, 1, 1)), code, dt(2025, 1, 1), d("1"), d("1"));
    }
    // The assets were entered as 3, 1, 2, and the cards follow the order of the list, so without
    // this the titles could come out in the order of entry.
    t->view(Table::osa).setOrder(QStringLiteral("sosa"));

    QVERIFY(reg::writeMarkedCards(t.session()).ok());
    const QByteArray page = fileBytes(t.path(QStringLiteral("kartice.html")));
    QVERIFY(page.contains("<TITLE>kartice</TITLE>"));
    // A card title is recognised by the markup its line starts with. The organisation's name is
    // skipped by its text, because its line can begin with the same markup.
    QStringList found;
    for (const QString &line : osa::test::pageText(page).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("<B><FONT FACE=\"Verdana, sans-serif\" SIZE=\"3\">"))
            && !line.contains(QStringLiteral("Osnovna škola")))
            found << osa::test::plainText(line).trimmed();
    QCOMPARE(found, titles);
    // Both separators are counted in every row, so the one that korkarnstr does not choose must be
    // absent.
    QCOMPARE(page.count("<P CLASS=\"breakhere\"></P>"), breaks);
    QCOMPARE(page.count("<HR>"), rules);
    // Two tables are expected for each card: three cards give 6, and the page with nothing marked
    // has none.
    QCOMPARE(page.count("<TABLE"), qsizetype(2 * titles.size()));
}

// The tests need no GUI application object. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAssetCard)
#include "tst_assetcard.moc"
