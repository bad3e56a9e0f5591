/*
 * Checks how readings are applied to an open count: scanner text, the bytes of a file, or a file
 * at a path. A test opens a count with known book quantities, often through twoLines, applies
 * readings, and reads the counted quantities back with countsOf or countLines. The result of one
 * reading is the starting point of the next, so the order of the calls inside a test is part of
 * what it checks. For a count by code the scanner clears the shown counts first, while a file adds
 * to them unless clearCounts was called; a file for a count by number clears by itself. A refused
 * reading must leave the lines as they were.
 */
#include "countfixture.h"

#include "counts/countlines.h"
#include "counts/countreading.h"
#include "fixtures/files.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace osa;
using namespace osa::test;
using counts::CountKind;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Asset 100 with lines of book quantity 1 and 2 at location A (the current one, ticked), and asset
// 200 with one line of 1 at B (not shown).
QString twoLines(TestSession &ts)
{
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    ts.addLocation(QStringLiteral("B"), QStringLiteral("druga"));
    // The tick has to come before newCount: it decides which lines the new count shows and which
    // location is current.
    tick(ts, QStringLiteral("A"));
    stockOf(ts, QStringLiteral("100"), "3");
    // 1 and 2 use up the stock of 3, and asset 200 is wholly at B, so no line for a rest appears
    // and the count has three lines.
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "1");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "2");
    stockOf(ts, QStringLiteral("200"), "1");
    assign(ts, QStringLiteral("200"), QStringLiteral("B"), "1");
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    return made.codedok;
}

// The counts of the lines of `sosa`, in entry order, "1.000,2.000".
QString countsOf(TestSession &ts, const QString &codedok, const char *sosa)
{
    QStringList out;
    for (const CountLine &l : countLines(ts, codedok))
        if (l.sosa == QLatin1String(sosa))
            out << l.kolinv.toPlain(3);
    // An asset without lines gives an empty string, which tests use to check that a line is gone.
    return out.join(QLatin1Char(','));
}

} // namespace

class TstCountReading : public QObject
{
    Q_OBJECT
private slots:
    void scannerSequence();
    void fileMatching_data();
    void fileMatching();
    void newLinesOfAReading();
    void earlierReadingsGoAtTheNextFile();
    void badLinesChangeNothing();
    void readingWithNothingReadableChangesNothing_data();
    void readingWithNothingReadableChangesNothing();
    void byNumberScanningANumberTwice();
    void byNumberFileClearsAndDropsLinesNotOnTheBooks();
    void fileAtPathRemembersTheFolder();
    void refusedFilesChangeNothing();
    void largeReadingInOnePass();
};

// Follows three scanner readings of one count, whose second line shows the clearing: 2 from the
// opening, then 0, then 3.
void TstCountReading::scannerSequence()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    const auto first = counts::applyScannerText(ts.session(), QStringLiteral("100Q3"));
    // The record goes to the first line. The second line had 2 from the opening and falls to 0
    // because the reading cleared the shown lines.
    QCOMPARE(countsOf(ts, codedok, "100"), u("3.000,0.000"));
    QCOMPARE(first.matched, qint64(1));
    counts::applyScannerText(ts.session(), QStringLiteral("100Q3\n100Q3"));
    // Each reading starts from cleared counts: Q3 to the first uncounted line, then the next.
    QCOMPARE(countsOf(ts, codedok, "100"), u("3.000,3.000"));
    const auto third = counts::applyScannerText(ts.session(), QStringLiteral("100 Q 3\n100Q3\n100Q3\n999"));
    // With none uncounted left, the quantity adds to the first line; an unknown code becomes a line.
    QCOMPARE(countsOf(ts, codedok, "100"), u("6.000,3.000"));
    // The third 100Q3 found both lines counted and went on top of the first: 3 + 3 = 6. It still
    // counts as matched, because no line was added for it.
    QCOMPARE(third.matched, qint64(3));
    QCOMPARE(third.added, qint64(1));
    const QList<CountLine> lines = countLines(ts, codedok);
    // A line added by a reading takes the current location and is shown at once. Its book quantity
    // is 0, so whatever was counted on it is a surplus.
    const CountLine &added = lines.last();
    QCOMPARE(added.sosa, QStringLiteral("999"));
    QCOMPARE(added.sifratec, QStringLiteral("A"));
    QVERIFY(added.kol.isZero());
    QCOMPARE(added.kolinv, d("1"));
    QVERIFY(added.printaj1);
    QCOMPARE(added.codepro.size(), 8);
    QCOMPARE(added.datum, CountDate);
    // Location B is not shown: its line keeps the count it got at opening.
    QCOMPARE(countsOf(ts, codedok, "200"), u("1.000"));
}

// A file record looks first for a line whose rest, book minus counted, equals its quantity. The
// rows differ in whether the counts were cleared and whether ";" is used, since both decide where
// a record goes when no rest fits.
void TstCountReading::fileMatching_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("scanned");
    QTest::newRow("cleared: 1 on book 1, then 1 and 2 on book 2") << true << QByteArray("100\n100\n100\n") << u("1.000,2.000") << QString();
    // Opening has set the counts to the books, 1 and 2, so no rest is open and three records add
    // to the first line: 1 + 3 = 4.
    QTest::newRow("not cleared: every line adds to the first") << false << QByteArray("100\n100\n100\n")
                                                               << u("4.000,2.000") << QString();
    QTest::newRow("with ;: the line whose book equals the quantity") << true << QByteArray("100;2") << u("0.000,2.000") << QString();
    QTest::newRow("with ;: then the first line adds") << true << QByteArray("100;2\n100;2") << u("2.000,2.000") << QString();
    QTest::newRow("with ;: the book-equal line once, then the first line") << true << QByteArray("100;1\n100;1\n100;1")
                                                                          << u("3.000,0.000") << QString();
    QTest::newRow("with ;, not cleared: adds to the first") << false << QByteArray("100;1") << u("2.000,2.000") << QString();
    // The scanner leaves 3 on book 1 and 1 on book 2: the line whose rest equals the quantity.
    QTest::newRow("with ;: the rest of a line counted in part") << false << QByteArray("100;1") << u("3.000,2.000")
                                                                << u("100Q3\n100Q1");
    QTest::newRow("without ;: the line whose rest is one") << false << QByteArray("100") << u("3.000,2.000")
                                                           << u("100Q3\n100Q1");
}

void TstCountReading::fileMatching()
{
    QFETCH(bool, cleared);
    QFETCH(QByteArray, file);
    QFETCH(QString, counts);
    QFETCH(QString, scanned);
    TestSession ts;
    const QString codedok = twoLines(ts);
    // The scanner reading prepares the counts and has to come before the file; it is not what the
    // row tests.
    if (!scanned.isEmpty())
        counts::applyScannerText(ts.session(), scanned);
    // The two cleared lines are those at A. The line at B is not shown and is not cleared.
    if (cleared)
        QCOMPARE(counts::clearCounts(ts.session()), 2);
    const counts::CountApplied applied = counts::applyCountFile(ts.session(), file);
    QCOMPARE(countsOf(ts, codedok, "100"), counts);
    QCOMPARE(applied.added, qint64(0));
    QCOMPARE(applied.notUnderstood(), qint64(0));
}

// Codes that are not on the books become lines, and records with and without ";" are kept on
// separate ones. "999;2" adds a line, "999" adds another, and "999;3" finds the first again, so
// two are added and one is matched.
void TstCountReading::newLinesOfAReading()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    const counts::CountApplied applied = counts::applyCountFile(ts.session(), QByteArray("999;2\n999\n999;3"));
    QCOMPARE(applied.added, qint64(2));
    QCOMPARE(applied.matched, qint64(1));
    QList<CountLine> added;
    for (const CountLine &l : countLines(ts, codedok))
        if (l.sosa == QLatin1String("999"))
            added << l;
    QCOMPARE(added.size(), 2);
    // With ";" a key of 8, without of 10; a line without book quantity takes no code-only record.
    QCOMPARE(added.at(0).codepro.size(), 8);
    // 2 + 3: with no book quantity there is no rest to fit, so the second record with ";" adds to
    // the line the first one made.
    QCOMPARE(added.at(0).kolinv, d("5"));
    QCOMPARE(added.at(1).codepro.size(), 10);
    QCOMPARE(added.at(1).kolinv, d("1"));
    for (const CountLine &l : added) {
        QVERIFY(l.kol.isZero());
        QCOMPARE(l.sifratec, QStringLiteral("A"));
        QVERIFY(l.printaj1);
    }
}

// A file removes the lines that earlier readings added, so reading a corrected file does not pile
// up strangers. The three lines from the books stay: 3 + 1 = 4 before the file, 3 after it.
void TstCountReading::earlierReadingsGoAtTheNextFile()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    counts::applyScannerText(ts.session(), QStringLiteral("999Q2"));
    QCOMPARE(countLines(ts, codedok).size(), 4);
    counts::applyCountFile(ts.session(), QByteArray("100;1"));
    QCOMPARE(countLines(ts, codedok).size(), 3);
    QCOMPARE(countsOf(ts, codedok, "999"), QString());
}

// Bad lines are reported by number and otherwise ignored, while the good lines around them are
// applied as usual.
void TstCountReading::badLinesChangeNothing()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    counts::clearCounts(ts.session());
    // Bad lines among more good ones (a file of mostly bad lines is no text and is refused whole).
    QByteArray file("100\n  ;3\n100;x\n\x01\n100\n;2\n100\n100\n100\n");
    const counts::CountApplied applied = counts::applyCountFile(ts.session(), file);
    QCOMPARE(countsOf(ts, codedok, "100"), u("3.000,2.000"));
    QCOMPARE(applied.matched, qint64(5));
    QCOMPARE(applied.added, qint64(0));
    QCOMPARE(applied.notUnderstood(), qint64(4));
    QCOMPARE(applied.notUnderstoodLines, (QList<int>{2, 3, 4, 6}));
    QCOMPARE(counts::appliedSummary(applied),
             u("Pročitano: 5 (na postojeće stavke 5, novih stavki 0). Nepročitanih redaka: 4 (redci: 2, 3, 4, 6)."));
    QCOMPARE(countLines(ts, codedok).size(), 3);
}

// The columns choose the kind of count and the way in. The same kind of bad input gives different
// messages: scanner text lists its unreadable lines, while a file made up of them is refused as no
// text.
void TstCountReading::readingWithNothingReadableChangesNothing_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QString none = u("Nije pročitan nijedan redak; ništa nije promijenjeno.");
    QTest::newRow("scanner: OK on an empty box") << false << false << QByteArray() << none;
    // Both lines have a Q but no code before it. The blank line between them is counted, so the
    // numbers are 1 and 3.
    QTest::newRow("scanner: bad lines only") << false << false << QByteArray("Q3\n\nQx\n")
                                             << none + u(" Nepročitanih redaka: 2 (redci: 1, 3).");
    QTest::newRow("file: empty") << false << true << QByteArray() << none;
    QTest::newRow("file: blank lines only") << false << true << QByteArray("\r\n  \n\t\n") << none;
    const QString notText = u("Datoteka nije tekst: ne čita se većina redaka (2 od 2), prvi je redak 1. Ništa nije promijenjeno.");
    QTest::newRow("file: bad lines only") << false << true << QByteArray(";2\n100;-1\n") << notText;
    QTest::newRow("file: a binary whose short lines read as codes")
        << false << true << QByteArray("\x7f" "ELF\x02\x01\n100\n\0\0\0\x3e\n200\n", 20)
        << u("Datoteka nije tekst: redak 3 sadrži znak NUL (bajt 0). Ništa nije promijenjeno.");
    QTest::newRow("by number, file: bad lines only") << true << true << QByteArray("100/\x02\n\x01\n") << notText;
    QTest::newRow("by number, file: a NUL") << true << true << QByteArray("100/1\n100/2\0\n", 13)
        << u("Datoteka nije tekst: redak 2 sadrži znak NUL (bajt 0). Ništa nije promijenjeno.");
    QTest::newRow("by number, scanner: empty") << true << false << QByteArray("\n") << none;
    QTest::newRow("by number, file: empty") << true << true << QByteArray() << none;
}

// Every reading first clears counts or drops the lines of earlier readings; a text that gives no
// record at all must not do even that.
void TstCountReading::readingWithNothingReadableChangesNothing()
{
    QFETCH(bool, numbers);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TestSession ts;
    QString codedok;
    // Earlier work is put into the count first. On a fresh count a wrongful clearing or a dropped
    // line could go unnoticed, because there would be little to lose.
    if (numbers) {
        ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
        tick(ts, QStringLiteral("A"));
        addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
        codedok = newCount(ts, CountKind::ByNumber).codedok;
        counts::addNumberLine(ts.session(), QStringLiteral("300/1")); // not on the books
        counts::applyScannerText(ts.session(), QStringLiteral("100/1"));
    } else {
        codedok = twoLines(ts);
        counts::applyScannerText(ts.session(), QStringLiteral("100Q3\n999Q2"));
    }
    const QList<CountLine> before = countLines(ts, codedok);
    const counts::CountApplied applied = fromFile ? counts::applyCountFile(ts.session(), text)
                                                  : counts::applyScannerText(ts.session(), QString::fromUtf8(text));
    const QList<CountLine> after = countLines(ts, codedok);
    // The number of lines reveals dropped or added ones, and the loop below reveals cleared
    // counts.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).kolinv, before.at(i).kolinv);
        QCOMPARE(after.at(i).jeinv, before.at(i).jeinv);
    }
    // Reading nothing is reported as a refusal, even for an empty box, so the caller has one place
    // to look for the message.
    QVERIFY(!applied.ok());
    QCOMPARE(applied.refusal, message);
    QCOMPARE(counts::appliedSummary(applied), message);
}

// In a count by number a line can be found once. A second scan of the same number gets a line of
// its own, so the double shows in the count instead of vanishing.
void TstCountReading::byNumberScanningANumberTwice()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    tick(ts, QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QStringLiteral("A"));
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    QVERIFY(made.created);
    const counts::CountApplied applied =
        counts::applyScannerText(ts.session(), QStringLiteral("100/1\n100/1\n100\n100/9\n"));
    // Matched are the first 100/1 and the bare asset code 100; added are the second 100/1 and the
    // unknown 100/9.
    QCOMPARE(applied.matched, qint64(2));
    QCOMPARE(applied.added, qint64(2));
    const QList<CountLine> lines = countLines(ts, made.codedok);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0).broj, QStringLiteral("100/1"));
    QVERIFY(lines.at(0).jeinv);
    QCOMPARE(lines.at(0).kolinv, d("2")); // counted, then the asset code added one
    QVERIFY(!lines.at(1).jeinv);
    QVERIFY(lines.at(1).kolinv.isZero());
    // The number already counted: a second line for it.
    QCOMPARE(lines.at(2).broj, QStringLiteral("100/1"));
    // The asset code of a new line is the part of the number before the slash.
    QCOMPARE(lines.at(2).sosa, QStringLiteral("100"));
    QCOMPARE(lines.at(2).kolinv, d("1"));
    QVERIFY(lines.at(2).je && lines.at(2).jeinv && lines.at(2).printaj1);
    QCOMPARE(lines.at(2).codepro.size(), 8);
    QCOMPARE(lines.at(2).sifratec, QStringLiteral("A"));
    QCOMPARE(lines.at(3).broj, QStringLiteral("100/9"));
}

// For a count by number a file starts over: earlier marks are cleared and lines that are not on
// the books are removed before its records are applied.
void TstCountReading::byNumberFileClearsAndDropsLinesNotOnTheBooks()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    tick(ts, QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QStringLiteral("A"));
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    counts::applyScannerText(ts.session(), QStringLiteral("100/1\n100/2"));
    // Adds a line by hand for a number the books do not have; a result other than zero means that
    // it was created.
    const qint64 extra = counts::addNumberLine(ts.session(), QStringLiteral("300/1"));
    QVERIFY(extra);
    const counts::CountApplied applied = counts::applyCountFile(ts.session(), QByteArray("100/2\n"));
    QCOMPARE(applied.matched, qint64(1));
    const QList<CountLine> lines = countLines(ts, made.codedok);
    QCOMPARE(lines.size(), 2); // the line of "dodaj" is not on the books
    // 100/1 had been scanned but is missing from the file, so its mark must be gone. 100/2 is in
    // the file and is marked.
    QVERIFY(!lines.at(0).jeinv);
    QVERIFY(lines.at(0).kolinv.isZero());
    QVERIFY(lines.at(1).jeinv);
}

// Reading a file by its path also stores its folder as the place to start from the next time.
void TstCountReading::fileAtPathRemembersTheFolder()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    // The folder has to exist first, since opening a file for writing does not create it.
    QDir(ts.folder()).mkdir(QStringLiteral("izvodi"));
    const QString path = ts.path(QStringLiteral("izvodi/stanje.txt"));
    {
        // The inner block closes the file, so its bytes are on disk before the reading opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("100;2\n");
    }
    // As long as nothing is remembered, the folder of the session is used.
    QCOMPARE(counts::countFileFolder(ts.session()), ts->folder());
    const counts::CountApplied applied = counts::applyCountFileAt(ts.session(), path);
    QVERIFY(applied.ok());
    // The counts still equal the books, so no line has a rest of 2 and the record adds to the
    // first line: 1 + 2 = 3.
    QCOMPARE(countsOf(ts, codedok, "100"), u("3.000,2.000"));
    // The setting may be stored with the separators of the platform, so they are turned into
    // slashes before comparing.
    QCOMPARE(QDir::fromNativeSeparators(ts->settings().text(QStringLiteral("korpathizvodi"))),
             QFileInfo(path).absolutePath());
    QCOMPARE(counts::countFileFolder(ts.session()), QFileInfo(path).absolutePath());
    // The folder must also have reached the settings file by now, not just the settings in memory.
    QVERIFY(fileBytes(ts.path(QStringLiteral("KORISNIK.MEM"))).contains("izvodi"));
}

// Three refusals: a missing file, a file that is too large and scanner text that is too long.
// Lines and counts must survive them.
void TstCountReading::refusedFilesChangeNothing()
{
    TestSession ts;
    const QString codedok = twoLines(ts);
    // Leaves an added line for 999 and cleared counts on asset 100, a state that a file let
    // through by mistake would change.
    counts::applyScannerText(ts.session(), QStringLiteral("999"));
    const QList<CountLine> before = countLines(ts, codedok);
    const counts::CountApplied missing = counts::applyCountFileAt(ts.session(), ts.path(QStringLiteral("nema.txt")));
    QVERIFY(!missing.ok());
    QVERIFY(missing.refusal.contains(u("ne postoji")));
    const QString big = ts.path(QStringLiteral("veliko.txt"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file fills it with zero bytes, which would also make it no text; the message
        // about the size shows that the size is judged first.
        QVERIFY(f.resize(counts::MaxCountTextBytes + 1));
    }
    const counts::CountApplied tooLarge = counts::applyCountFileAt(ts.session(), big);
    QVERIFY2(tooLarge.refusal.contains(u("prevelika")), qPrintable(tooLarge.refusal));
    const counts::CountApplied tooLong =
        counts::applyScannerText(ts.session(), QString(counts::MaxCountTextBytes + 1, QLatin1Char('1')));
    QVERIFY(!tooLong.ok());
    const QList<CountLine> after = countLines(ts, codedok);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        QCOMPARE(after.at(i).kolinv, before.at(i).kolinv);
}

// Checks that a reading far larger than the other tests use places its records correctly across
// many lines.
void TstCountReading::largeReadingInOnePass()
{
    // Ten thousand assets with a line each at the current location; a file naming every one twice.
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    tick(ts, QStringLiteral("A"));
    {
        // One transaction for the ten thousand inserts; committing them singly would make the
        // setup slow. It has to be committed before the count is opened.
        store::Transaction tx(ts.db());
        // The number is padded to five digits, so the codes run from K00000 to K09999. No stock is
        // entered, so an asset has its assigned line and no line for a rest.
        for (int i = 0; i < 10000; ++i)
            assign(ts, QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("A"), "2");
        tx.commit();
    }
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    counts::clearCounts(ts.session());
    QByteArray file;
    // The file names the whole range once and then again, so the two records of an asset are ten
    // thousand lines apart.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10000; ++i)
            file += QStringLiteral("K%1\n").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    int reported = 0;
    // The callback gets the line number as progress; after the reading it must stand at the last
    // line, 20000.
    const counts::CountApplied applied =
        counts::applyCountFile(ts.session(), file, [&](int line) { reported = line; });
    QCOMPARE(applied.matched, qint64(20000));
    QCOMPARE(reported, 20000);
    // Two records of one on a cleared line reach the book quantity of 2. A record placed on the
    // wrong asset would leave one line short and another over.
    for (const CountLine &l : countLines(ts, made.codedok))
        QCOMPARE(l.kolinv, d("2"));
}

QTEST_GUILESS_MAIN(TstCountReading)
#include "tst_countreading.moc"
