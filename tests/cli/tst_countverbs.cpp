/*
 * Follows an inventory count through the command line: opening it, reading a file of counted
 * codes, writing the result back to the placements and printing it. register_ fills a session,
 * newCount opens count 2, file() puts the counted codes on disk and readCountFile loads them, in
 * that order, before inventura-upisi or ispis can use the count. Results are checked in the output
 * and by SQL on the same database. Quantities are stored there as whole numbers scaled by 100000,
 * so 2 pieces read as 200000.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using osa::test::cli;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;
namespace store = osa::store;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Locations A (ticked) and B; asset 100 with stock 5: 2 at A and 2 at B; inventory numbers 100/1
// and 100/2. The acquisition is document 1.
void register_(TestSession &t)
{
    // B is left without the tick, and this decides what --obrisi-stanja clears: the counts at A
    // go, those at B stay.
    t.store().update(store::Table::tecaj, t.addLocation(QStringLiteral("A"), u("Učionica")),
                     {{QStringLiteral("printaj1"), true}});
    t.addLocation(QStringLiteral("B"), u("Zbornica"));
    t.addAsset(QStringLiteral("100"), QStringLiteral("Stol"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10));
    // 5 pieces are acquired but 4 get a location below, so 1 is left over. A count shows it as a
    // third line with an empty location.
    t.addLine(pr, QStringLiteral("100"), QDate(2025, 1, 10), d("5"), d("100"));
    for (const char *place : {"A", "B"})
        t.store().append(store::Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("100")},
                                                 {QStringLiteral("sifratec"), QString::fromLatin1(place)},
                                                 {QStringLiteral("kol"), v(d("2"))}});
    // Both numbers stand at A, so clearing the ticked location takes them both.
    for (const char *broj : {"100/1", "100/2"})
        t.store().append(store::Table::brojevi, {{QStringLiteral("broj"), QString::fromLatin1(broj)},
                                                 {QStringLiteral("sosa"), QStringLiteral("100")},
                                                 {QStringLiteral("sifratec"), QStringLiteral("A")},
                                                 {QStringLiteral("kol"), v(d("1"))}});
}

// Writes the bytes exactly as given, control characters included, and replaces an earlier file of
// that name. The file is closed when the function returns, so the program finds it complete.
QString file(TestSession &t, const char *name, const QByteArray &bytes)
{
    const QString path = t.path(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Count 2, opened with "inventura-nova --datum 20/12/2026".
Run newCount(TestSession &t)
{
    // The number is not passed on: the acquisition in register_ holds 1, so the count gets the
    // next one, 2.
    return cli(t.folder(), {QStringLiteral("inventura-nova"), QStringLiteral("--datum"), QStringLiteral("20/12/2026")});
}

// "stanje.txt" read into count 2, its counts cleared first.
Run readCountFile(TestSession &t)
{
    // Needs count 2 to be open and stanje.txt to be written beforehand.
    return cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("2"), t.path(QStringLiteral("stanje.txt")),
                            QStringLiteral("--obrisi-stanja")});
}

// Gives a single value, which is why the queries join their rows with group_concat. The inner
// SELECT with ORDER BY fixes the order in which they are joined.
QString column(TestSession &t, const QString &sql)
{
    return t.db().scalarText(sql);
}

} // namespace

class TestCountVerbs : public QObject
{
    Q_OBJECT

private slots:
    // inventura-nova: the number and the lines, the safety copy named; by number too.
    void newCounts()
    {
        TestSession t;
        register_(t);
        const Run run = cli(t.folder(), {QStringLiteral("inventura-nova"), QStringLiteral("--datum"),
                                         QStringLiteral("20/12/2026")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList out = run.out.split(QLatin1Char('\n'));
        // Three lines for one asset: 2 at A, 2 at B and the 1 piece without a location.
        QCOMPARE(out.at(0), u("inventura broj 2: 3 stavki"));
        QVERIFY(out.at(1).startsWith(u("sigurnosna kopija: ")));
        // The label before the path is 19 characters long, its colon and space included.
        QVERIFY(QFileInfo::exists(out.at(1).mid(19)));
        // The copy is named after the table of placements; a count by number names brojevi
        // instead, as checked below.
        QVERIFY(QFileInfo(out.at(1).mid(19)).fileName().startsWith(u("tkokamo")));
        // The count's lines are picked out by the ending of codedok. After the second
        // colon-separated pair comes one with an empty location, the piece left over.
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(sifratec || ':' || kol, ' ') FROM (SELECT sifratec, kol "
                                          "FROM promet WHERE codedok LIKE '%in' ORDER BY recno)")),
                 u("A:200000 B:200000 :100000"));

        // A count by number has a line for each inventory number, here 100/1 and 100/2, and takes
        // the next free number, 3.
        const Run byNumber = cli(t.folder(), {QStringLiteral("inventura-nova"), QStringLiteral("--po-brojevima"),
                                              QStringLiteral("--datum"), QStringLiteral("20/12/2026"),
                                              QStringLiteral("--opis"), QStringLiteral("popis brojeva")});
        QVERIFY2(byNumber.code == 0, qPrintable(byNumber.err));
        QVERIFY(byNumber.out.startsWith(u("inventura broj 3: 2 stavki\nsigurnosna kopija: ")));
        QVERIFY(byNumber.out.contains(u("brojevi")));
        QCOMPARE(column(t, QStringLiteral("SELECT imetem FROM tem WHERE brojtem = 3")), u("popis brojeva"));

        // The date has no default: without --datum nothing is opened, and the message names the
        // option.
        const Run noDate = cli(t.folder(), {QStringLiteral("inventura-nova")});
        QCOMPARE(noDate.code, 1);
        QVERIFY(noDate.err.contains(u("--datum")));
        // Number 1 belongs to the acquisition, so a count cannot take a number already used by
        // another kind of document.
        const Run taken = cli(t.folder(), {QStringLiteral("inventura-nova"), QStringLiteral("--datum"),
                                           QStringLiteral("20/12/2026"), QStringLiteral("--broj"), QStringLiteral("1")});
        QCOMPARE(taken.code, 1);
        QVERIFY(taken.err.contains(u("Broj već postoji.")));
    }

    // inventura-ucitaj: the counts printed with the line numbers not read; a refused file changes
    // nothing, not even the clearing asked for.
    void readingACountFile()
    {
        TestSession t;
        register_(t);
        QCOMPARE(newCount(t).code, 0);
        const QString good = file(t, "stanje.txt", "100;2\n999\n100;x\n\n\x01\n");
        const Run run = cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("2"), good,
                                         QStringLiteral("--obrisi-stanja")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out, u("pronađeno: 1\ndodano: 1\nnepročitano: 2\nnepročitani redci: 3, 5\n"));
        // The current location is A, the first, and only A is ticked: B keeps its count.
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(sosa || '@' || sifratec || ':' || kolinv, ' ') FROM "
                                          "(SELECT * FROM promet WHERE deleted = 0 AND codedok LIKE '%in' ORDER BY recno)")),
                 u("100@A:200000 100@B:200000 100@:100000 999@A:100000"));

        // The clearing is asked for again, but the file is not there. The count at A must stay
        // 200000, so nothing may be cleared before the file has been read.
        const Run missing = cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("2"),
                                             t.path(QStringLiteral("nema.txt")), QStringLiteral("--obrisi-stanja")});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(u("ne postoji")), qPrintable(missing.err));
        QCOMPARE(column(t, QStringLiteral("SELECT kolinv FROM promet WHERE sosa = '100' AND sifratec = 'A' AND codedok "
                                          "LIKE '%in'")),
                 QStringLiteral("200000"));
        // Document 1 exists but is the acquisition, so it does not pass for a count.
        const Run notACount = cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("1"), good});
        QCOMPARE(notACount.code, 1);
        QVERIFY(notACount.err.contains(u("Inventura broj 1 ne postoji.")));
        // A program chosen by mistake: some of its short lines read as codes, yet it is no text and
        // changes nothing, not even the clearing asked for.
        const QString binary = file(t, "program.bin", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\n100\n200\n\x01\x02\n", 22));
        const Run notText = cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("2"), binary,
                                             QStringLiteral("--obrisi-stanja")});
        QCOMPARE(notText.code, 1);
        QVERIFY2(notText.err.contains(u("Datoteka nije tekst: redak 1 sadrži znak NUL (bajt 0).")), qPrintable(notText.err));
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(sosa || '@' || sifratec || ':' || kolinv, ' ') FROM "
                                          "(SELECT * FROM promet WHERE deleted = 0 AND codedok LIKE '%in' ORDER BY recno)")),
                 u("100@A:200000 100@B:200000 100@:100000 999@A:100000"));
    }

    // inventura-upisi: every line of the count goes back; po-bilanci restores the books.
    void writingBack()
    {
        TestSession t;
        register_(t);
        QCOMPARE(newCount(t).code, 0);
        // A is cleared and then counted at 5, against 2 in the books; B is not ticked and keeps
        // its 2.
        file(t, "stanje.txt", "100;5\n");
        QCOMPARE(readCountFile(t).code, 0);
        const Run counted = cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("2"),
                                             QStringLiteral("po-inventuri")});
        QVERIFY2(counted.code == 0, qPrintable(counted.err));
        // Two placements come from three lines: the piece without a location has nowhere to go.
        QCOMPARE(counted.out, u("upisano stanja na lokacije: 2\n"));
        // Kept as a variable because the same placements are read after each of the two ways of
        // writing back.
        const QString live = QStringLiteral("SELECT group_concat(sifratec || ':' || kol, ' ') FROM (SELECT * FROM tkokamo "
                                            "WHERE deleted = 0 ORDER BY sifratec)");
        QCOMPARE(column(t, live), u("A:500000 B:200000"));
        // A count line keeps the book quantity in kol beside the counted one in kolinv, so the
        // books can be restored even after the counted figures were written: A goes from 5 back to
        // 2.
        QCOMPARE(cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("2"), QStringLiteral("po-bilanci")}).code,
                 0);
        QCOMPARE(column(t, live), u("A:200000 B:200000"));
        // The third word has no default and no other value; the message names the two that are
        // accepted.
        const Run wrong = cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("2"), QStringLiteral("sve")});
        QCOMPARE(wrong.code, 1);
        QVERIFY(wrong.err.contains(u("po-inventuri ili po-bilanci")));
    }

    // inventura-upisi: a line whose code is no asset places nothing; each one left out is printed.
    void writingBackLeavesOutCodesOfNoAsset()
    {
        TestSession t;
        register_(t);
        QCOMPARE(newCount(t).code, 0);
        // The code 999 is taken into the count when the file is read; it is not until the writing
        // back that it is held against the assets.
        file(t, "stanje.txt", "100;5\n999;3\n");
        QCOMPARE(readCountFile(t).code, 0);
        const Run counted = cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("2"),
                                             QStringLiteral("po-inventuri")});
        QVERIFY2(counted.code == 0, qPrintable(counted.err));
        // The run still succeeds: the placements of 100 are written, and the code left out is
        // listed for the user.
        QCOMPARE(counted.out, u("upisano stanja na lokacije: 2\nnije upisano, šifra nije osnovno sredstvo: 999\n"));
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(sosa || '@' || sifratec || ':' || kol, ' ') FROM (SELECT * "
                                          "FROM tkokamo WHERE deleted = 0 ORDER BY sosa, sifratec)")),
                 u("100@A:500000 100@B:200000"));
    }

    // inventura-upisi after the count was opened: the placements changed since are printed, and
    // those of an asset the count never saw stay; a counted number of no asset is printed, not
    // written.
    void writingBackWhatTheCountNeverSaw()
    {
        TestSession t;
        register_(t);
        QCOMPARE(newCount(t).code, 0);
        // Opened before the changes below, so it holds the numbers 100/1 and 100/2 for the second
        // half of the test.
        const Run byNumber = cli(t.folder(), {QStringLiteral("inventura-nova"), QStringLiteral("--po-brojevima"),
                                              QStringLiteral("--datum"), QStringLiteral("20/12/2026")});
        QVERIFY2(byNumber.code == 0, qPrintable(byNumber.err));
        // Asset 300 and its placement come after both counts were opened, so neither has a line
        // for it.
        t.addAsset(QStringLiteral("300"), QStringLiteral("Ormar"));
        t.store().append(store::Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("300")},
                                                 {QStringLiteral("sifratec"), QStringLiteral("B")},
                                                 {QStringLiteral("kol"), v(d("1.5"))}});
        // Raises the placement at A from 2 to 3 behind the count's back.
        t.db().exec(QStringLiteral("UPDATE tkokamo SET kol = 300000 WHERE sosa = '100' AND sifratec = 'A'"));

        const Run counted = cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("2"),
                                             QStringLiteral("po-bilanci")});
        QVERIFY2(counted.code == 0, qPrintable(counted.err));
        // The comparison is between the books at opening and the placements now. Asset 300 had
        // none then, so it was 0; its 1.5 is printed with a decimal comma and three places.
        QCOMPARE(counted.out, u("promijenjeno od otvaranja inventure: 100 na lokaciji A: bilo 2, sada 3\n"
                                "promijenjeno od otvaranja inventure: 300 na lokaciji B: bilo 0, sada 1,500\n"
                                "upisano stanja na lokacije: 2\n"));
        // A is back at 2 as in the count, while 300 keeps its 150000: writing back replaces the
        // placements of the assets in the count and leaves others alone.
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(sosa || '@' || sifratec || ':' || kol, ' ') FROM (SELECT * "
                                          "FROM tkokamo WHERE deleted = 0 ORDER BY sosa, sifratec)")),
                 u("100@A:200000 100@B:200000 300@B:150000"));

        // For a count by number the file holds inventory numbers, one to a line. 100/2 is not
        // among them and XYZ/7 belongs to nothing in the register.
        file(t, "brojevi.txt", "100/1\nXYZ/7\n");
        const Run read = cli(t.folder(), {QStringLiteral("inventura-ucitaj"), QStringLiteral("3"),
                                          t.path(QStringLiteral("brojevi.txt")), QStringLiteral("--obrisi-stanja")});
        QVERIFY2(read.code == 0, qPrintable(read.err));
        const Run numbers = cli(t.folder(), {QStringLiteral("inventura-upisi"), QStringLiteral("3"),
                                             QStringLiteral("po-inventuri")});
        QVERIFY2(numbers.code == 0, qPrintable(numbers.err));
        QCOMPARE(numbers.out, u("upisano inventurnih brojeva: 1\nnije upisan, šifra ne postoji: XYZ/7\n"));
        // 100/2 was cleared and not counted again, so writing back by the count removes it from
        // the live numbers. XYZ/7 is not created.
        QCOMPARE(column(t, QStringLiteral("SELECT group_concat(broj, ' ') FROM (SELECT broj FROM brojevi WHERE deleted = 0 "
                                          "ORDER BY broj)")),
                 u("100/1"));
    }

    // ispis inventura: the page of all shown lines, and of the differences.
    void printouts()
    {
        TestSession t;
        register_(t);
        QCOMPARE(newCount(t).code, 0);
        // 1 piece counted at A against 2 in the books gives the difference of -1 looked for below.
        file(t, "stanje.txt", "100;1\n");
        QCOMPARE(readCountFile(t).code, 0);
        const Run all = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventura"), QStringLiteral("2")});
        QVERIFY2(all.code == 0, qPrintable(all.err));
        QCOMPARE(all.out.trimmed(), t.path(QStringLiteral("inventura.html")));
        // Read before the next run, because both printouts go to inventura.html and the second
        // replaces the first.
        QCOMPARE(osa::test::pageRows(osa::test::fileBytes(t.path(QStringLiteral("inventura.html")))).size(), 2);
        const Run differences = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventura"), QStringLiteral("2"),
                                                 QStringLiteral("--razlike")});
        QVERIFY2(differences.code == 0, qPrintable(differences.err));
        const QList<QStringList> rows = osa::test::pageRows(osa::test::fileBytes(t.path(QStringLiteral("inventura.html"))));
        QCOMPARE(rows.size(), 2);
        // The count line is the second row of the page. Its cells are the running number, code,
        // name, location, 2 in the books, 1 counted and 1 - 2 = -1. The lines at B and without a
        // location are not listed.
        QCOMPARE(rows.at(1), osa::test::cells("1|100|Stol|A Učionica|2|1|-1"));
        // No count 9 was opened, so there is nothing to print and the run fails.
        const Run none = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("inventura"), QStringLiteral("9")});
        QCOMPARE(none.code, 1);
    }
};

// No display is needed, since the test runs on a QCoreApplication and the pages are checked as
// files.
QTEST_GUILESS_MAIN(TestCountVerbs)
#include "tst_countverbs.moc"
