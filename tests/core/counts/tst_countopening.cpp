/*
 * Checks what opening an inventory count does to the session: which lines it takes from the books,
 * which location becomes current, and that a copy of a source table is written beside the data. A
 * test fills a fresh TestSession with locations, stock, assignments or inventory numbers, then
 * opens a count through newCount or createCount and reads the result back with countLines or plain
 * SQL. The books have to be complete before the count is opened, because its lines are made at
 * that moment. Refused openings are checked by comparing row counts and folder contents from
 * before and after.
 */
#include "countfixture.h"

#include "common/checkedfile.h"
#include "counts/countlines.h"
#include "counts/countreading.h"
#include "documents/values.h"
#include "fixtures/pagecells.h"
#include "fixtures/files.h"
#include "reports/countprintouts.h"

#include <QDir>
#include <QTest>
#include <cerrno>

using namespace osa;
using namespace osa::test;
using counts::CountKind;

namespace {

// Looks for copies of both tables, whichever kind of count was opened, so an empty result means
// that neither kind left a file. Subfolders are not searched.
QStringList safetyCopies(TestSession &ts)
{
    return QDir(ts.folder()).entryList({QStringLiteral("tkokamo*"), QStringLiteral("brojevi*")}, QDir::Files);
}

qint64 rows(TestSession &ts, const char *sql)
{
    return ts.db().scalarInt(QString::fromUtf8(sql));
}

// Puts a write fault in place for the length of a scope. The setter takes no session, so a fault
// left behind would outlive the test's TestSession and reach the tests after it; the destructor
// prevents that on any way out of the scope.
struct FaultGuard
{
    explicit FaultGuard(WriteFault f) { setWriteFault(std::move(f)); }
    // Clears the fault instead of restoring an earlier one, so guards must not be nested.
    ~FaultGuard() { setWriteFault({}); }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is called first and
// fills the rows its namesake then runs through, one run per row.
class TstCountOpening : public QObject
{
    Q_OBJECT
private slots:
    void linesByCode_data();
    void linesByCode();
    void countStartsEqualToTheBooks();
    void linesByNumber();
    void linesShownAtOpening();
    void safetyCopyExistsAndOpens_data();
    void safetyCopyExistsAndOpens();
    void noSafetyCopyNoCount();
    void numberTakenWritesNothing();
    void openingAnExistingCount();
    void currentLocationIsTheFirstTicked_data();
    void currentLocationIsTheFirstTicked();
    void assetsAreNotChanged();
};

// Assignments are written "location:quantity" and separated by "|". In the expected lines an empty
// location, as in ":1.000", is the part of the stock that has no assignment.
void TstCountOpening::linesByCode_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QStringList>("assigned");
    QTest::addColumn<QStringList>("lines");
    // The rest is stock minus assignments: 5 - 2 - 2 = 1, in a line without location after the
    // assigned ones.
    QTest::newRow("stock 5, 2 and 2 assigned: a line of 1")
        << QStringLiteral("5") << strings("A:2|B:2") << strings("A:2.000|B:2.000|:1.000");
    // The rest may be negative: 2 - 3 = -1 still gives a line, so an asset assigned beyond its
    // stock shows up in the count.
    QTest::newRow("3 assigned with stock 2: a line of -1")
        << QStringLiteral("2") << strings("A:3") << strings("A:3.000|:-1.000");
    // 4 - 1 - 3 = 0, and a rest of zero makes no line.
    QTest::newRow("all of it assigned: no further line") << QStringLiteral("4") << strings("A:1|B:3")
                                                        << strings("A:1.000|B:3.000");
    QTest::newRow("nothing assigned: the whole stock") << QStringLiteral("3") << strings("") << strings(":3.000");
    QTest::newRow("no stock: only the assignments") << QStringLiteral("0") << strings("A:2") << strings("A:2.000");
    // A zero is dropped for the rest but kept for an assignment: A stays with 0 and the rest is 2
    // - 0 = 2.
    QTest::newRow("an assignment of 0 is a line of 0, the rest beside it")
        << QStringLiteral("2") << strings("A:0") << strings("A:0.000|:2.000");
}

// Opens a by-code count over two assets and compares the lines of asset 100 in the order
// countLines gives them, so the row's order matters as well as its quantities.
void TstCountOpening::linesByCode()
{
    QFETCH(QString, stock);
    QFETCH(QStringList, assigned);
    QFETCH(QStringList, lines);
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("Učionica"));
    ts.addLocation(QStringLiteral("B"), QStringLiteral("Zbornica"));
    stockOf(ts, QStringLiteral("100"), stock.toUtf8().constData());
    // "A:2" is cut at the colon: section 0 is the location A, section 1 the quantity 2.
    for (const QString &a : assigned)
        assign(ts, QStringLiteral("100"), a.section(QLatin1Char(':'), 0, 0), a.section(QLatin1Char(':'), 1).toUtf8().constData());
    // Another asset that is wholly placed does not disturb this one.
    stockOf(ts, QStringLiteral("200"), "1");
    assign(ts, QStringLiteral("200"), QStringLiteral("B"), "1");

    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QVERIFY2(made.created, qPrintable(made.message.text));
    QStringList got;
    // Lines of asset 200 are left out here and come back in the total below.
    for (const CountLine &l : countLines(ts, made.codedok))
        if (l.sosa == QLatin1String("100"))
            got << l.sifratec + QLatin1Char(':') + l.kol.toPlain(3);
    QCOMPARE(got, lines);
    // The one extra line is asset 200: its stock of 1 is wholly at B, so it has one assigned line
    // and no rest.
    QCOMPARE(made.lines, qint64(lines.size() + 1));
}

// A count by code begins with the counted quantity equal to the book quantity. Stock 5 with 2 at A
// gives two lines, 2 and 3, and neither may differ from the books before somebody counts.
void TstCountOpening::countStartsEqualToTheBooks()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("Učionica"));
    stockOf(ts, QStringLiteral("100"), "5");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "2");
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QVERIFY(made.created);
    QCOMPARE(ts->doc.open.codedok, made.codedok);
    // The document code carries the kind of count: it ends in "in", and a star as its eighth
    // character marks a count by number, as linesByNumber checks.
    QVERIFY(made.codedok.endsWith(QLatin1String("in")) && made.codedok.at(7) != QLatin1Char('*'));
    const QList<CountLine> lines = countLines(ts, made.codedok);
    QCOMPARE(lines.size(), 2);
    for (const CountLine &l : lines) {
        // A line made at opening has its own record number as its key. Lines added later by a
        // reading get keys of fixed length instead.
        QCOMPARE(l.codepro, QString::number(l.recno));
        QCOMPARE(l.kolinv, l.kol);
        QCOMPARE(l.datum, CountDate);
    }
    // Right after opening the differences printout finds none.
    counts::setShowAll(ts.session(), true);
    // With no location ticked the count shows no lines, so show-all is switched on beforehand.
    // Otherwise a page with just a header could mean that nothing was shown, not that nothing
    // differs.
    QVERIFY(reports::writeCountPrintout(ts.session(), ts->doc.open, true));
    const QList<QStringList> page = pageRows(fileBytes(ts.path(QStringLiteral("inventura.html"))));
    QCOMPARE(page.size(), 1); // the header only
}

// Four numbers go in and two come out: the one with a disposal date and the one marked deleted get
// no line, while 100/2 gets one although it has no location.
void TstCountOpening::linesByNumber()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("Učionica"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QString());
    addNumber(ts, QStringLiteral("100/3"), QStringLiteral("A"), QDate(2026, 3, 1)); // disposed
    const qint64 gone = addNumber(ts, QStringLiteral("100/4"), QStringLiteral("A"));
    // The record stays in the table with its deleted mark, so the opening has to filter it out
    // itself.
    ts.store().markDeleted(store::Table::brojevi, gone);

    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    QVERIFY2(made.created, qPrintable(made.message.text));
    QCOMPARE(made.codedok.at(7), QLatin1Char('*'));
    QVERIFY(ts->doc.open.byInventoryNumber());
    const QList<CountLine> lines = countLines(ts, made.codedok);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).broj, QStringLiteral("100/1"));
    QCOMPARE(lines.at(0).sifratec, QStringLiteral("A"));
    QCOMPARE(lines.at(1).broj, QStringLiteral("100/2"));
    // Unlike a count by code, a count by number starts uncounted: the flag jeinv is off and the
    // quantity is zero until a reading finds the number.
    for (const CountLine &l : lines) {
        QCOMPARE(l.sosa, QStringLiteral("100"));
        QVERIFY(l.je);
        QVERIFY(!l.jeinv);
        QVERIFY(l.kolinv.isZero());
        QCOMPARE(l.codepro, QString::number(l.recno));
        QCOMPARE(l.datum, CountDate);
    }
}

// Whether a line is shown depends on the ticks of the locations at the moment the count is opened.
// The same books are opened twice, first without a tick and then with C ticked.
void TstCountOpening::linesShownAtOpening()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    ts.addLocation(QStringLiteral("B"), QStringLiteral("druga"));
    ts.addLocation(QStringLiteral("C"), QStringLiteral("treća"));
    stockOf(ts, QStringLiteral("100"), "3");
    for (const char *loc : {"A", "B", "C"})
        assign(ts, QStringLiteral("100"), QString::fromLatin1(loc), "1");
    // Nothing ticked: an empty grid on the first location.
    const counts::CountCreation first = newCount(ts, CountKind::ByCode);
    QVERIFY(first.created);
    // A current location is set even though no line is shown, so a line added now has a place to
    // go.
    QCOMPARE(ts->counts.sifratec, QStringLiteral("A"));
    QVERIFY(counts::shownLines(ts.session()).empty());
    // The ticks stay from one count to the next: the next count shows the lines of C.
    tick(ts, QStringLiteral("C"));
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QStringList shown;
    for (const CountLine &l : countLines(ts, made.codedok))
        if (l.printaj1)
            shown << l.sifratec;
    // The flag printaj1 on the stored lines and the list from shownLines must agree: of the lines
    // for A, B and C, one is flagged and one is listed.
    QCOMPARE(shown, strings("C"));
    QCOMPARE(counts::shownLines(ts.session()).size(), size_t(1));
}

void TstCountOpening::safetyCopyExistsAndOpens_data()
{
    // The kind travels as an int and is cast back to CountKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::newRow("by code: tkokamo") << int(CountKind::ByCode) << QStringLiteral("tkokamo");
    QTest::newRow("by number: brojevi") << int(CountKind::ByNumber) << QStringLiteral("brojevi");
}

// Opens the copy as a database of its own and compares it with the source table, so a file that
// merely exists but cannot be read fails the test.
void TstCountOpening::safetyCopyExistsAndOpens()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("Učionica"));
    stockOf(ts, QStringLiteral("100"), "3");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "2");
    // A deleted assignment of 9 is planted so the test can tell a full copy from one that leaves
    // deleted records out.
    ts.store().markDeleted(store::Table::tkokamo, assign(ts, QStringLiteral("100"), QStringLiteral("A"), "9"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QStringLiteral("A"), QDate(2026, 1, 5));
    // Counted without a filter on deleted, and before the count is opened, so it is the number of
    // records the copy has to hold.
    const qint64 tableRows = ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM ") + table);

    const counts::CountCreation made = newCount(ts, CountKind(kind));
    QVERIFY(made.created);
    const QString path = made.safetyCopy.path;
    QVERIFY(QFileInfo(path).fileName().startsWith(table));
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(ts.folder()).absoluteFilePath());
    QCOMPARE(safetyCopies(ts), QStringList{QFileInfo(path).fileName()});

    store::Database copy;
    copy.open(path, true);
    QCOMPARE(copy.scalarInt(QStringLiteral("SELECT count(*) FROM ") + table), tableRows);
    QCOMPARE(made.safetyCopy.rows, tableRows);
    // The copy holds the one table and no other.
    QCOMPARE(copy.scalarInt(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), qint64(1));
    // Quantities are stored as whole numbers of 1/100000, so 2 is 200000 and 9 is 900000. The
    // inner query hands the rows over in record order, and the 900000 proves that the deleted
    // record was copied.
    if (table == QLatin1String("tkokamo"))
        QCOMPARE(copy.scalarText(QStringLiteral("SELECT group_concat(kol) FROM (SELECT kol FROM tkokamo ORDER BY recno)")),
                 QStringLiteral("200000,900000"));
    // A second count makes a second copy under another stamp.
    QVERIFY(newCount(ts, CountKind(kind)).created);
    // The two counts are opened in quick succession; a repeated file name would leave a single
    // file here.
    QCOMPARE(safetyCopies(ts).size(), 2);
}

// A count must not exist without its safety copy. The copy is made to fail, and then documents,
// lines and folder must be as they were.
void TstCountOpening::noSafetyCopyNoCount()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("Učionica"));
    stockOf(ts, QStringLiteral("100"), "3");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "2");
    const qint64 documents = rows(ts, "SELECT count(*) FROM tem WHERE deleted = 0");
    const qint64 lines = rows(ts, "SELECT count(*) FROM promet WHERE deleted = 0");
    // Declared outside the block so the result outlives the guard, which is gone before the checks
    // run.
    counts::CountCreation made;
    {
        // A nonzero return is the error the write step reports, and 0 lets it pass. Just the
        // Replace step of a .db target fails, so the earlier steps of the copy have already run
        // and leave something to clean up.
        const FaultGuard full([](WriteStep step, const QString &target) {
            return step == WriteStep::Replace && target.endsWith(QLatin1String(".db")) ? ENOSPC : 0;
        });
        made = newCount(ts, CountKind::ByCode);
    }
    QVERIFY(!made.created);
    QVERIFY2(made.message.text.startsWith(QStringLiteral("Sigurnosna kopija")), qPrintable(made.message.text));
    QVERIFY(made.message.text.contains(QStringLiteral("Inventura nije otvorena.")));
    QCOMPARE(rows(ts, "SELECT count(*) FROM tem WHERE deleted = 0"), documents);
    QCOMPARE(rows(ts, "SELECT count(*) FROM promet WHERE deleted = 0"), lines);
    QVERIFY(safetyCopies(ts).isEmpty());
    // The temporary file must go as well as the copy; safetyCopies looks for other names and might
    // miss it.
    QVERIFY(QDir(ts.folder()).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
}

// Calls createCount directly because the test needs to set the document number itself. A refused
// number is found before the safety copy is made, hence no file in the folder.
void TstCountOpening::numberTakenWritesNothing()
{
    TestSession ts;
    stockOf(ts, QStringLiteral("100"), "3");
    documents::NewDocumentFields f = documents::proposeDocument(ts.session(), documents::NewKind::Count);
    f.broj = 1; // the acquisition of stockOf has it
    f.datum = CountDate;
    const qint64 lines = rows(ts, "SELECT count(*) FROM promet WHERE deleted = 0");
    const counts::CountCreation made = counts::createCount(ts.session(), CountKind::ByCode, f);
    QVERIFY(!made.created);
    QCOMPARE(made.message.text, QStringLiteral("Broj već postoji."));
    QCOMPARE(rows(ts, "SELECT count(*) FROM promet WHERE deleted = 0"), lines);
    QVERIFY(safetyCopies(ts).isEmpty());
    // An empty number does nothing at all.
    f.broj = 0;
    // A number of 0 counts as empty and is treated differently from a taken one: no count and also
    // no message.
    const counts::CountCreation none = counts::createCount(ts.session(), CountKind::ByCode, f);
    QVERIFY(!none.created);
    QVERIFY(none.message.isEmpty());
}

// Reopens a count by the record number of its document and follows what that resets: leftover
// empty rows and the current location.
void TstCountOpening::openingAnExistingCount()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("B"), QStringLiteral("druga"));
    // A is added after B, and its name also sorts after "druga", so A comes first by its code
    // alone.
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    stockOf(ts, QStringLiteral("100"), "2");
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QVERIFY(made.created);
    ts.addLine(made.codedok, QString(), CountDate, Decimal(), Decimal()); // an empty row left by the grid
    // Set to the wrong location on purpose; openCount has to work it out again instead of keeping
    // it.
    ts->counts.sifratec = QStringLiteral("B");
    const std::optional<documents::OpenDocument> doc = counts::openCount(ts.session(), made.temRecno);
    QVERIFY(doc);
    QCOMPARE(doc->codedok, made.codedok);
    QCOMPARE(ts->counts.sifratec, QStringLiteral("A"));
    // The empty row is gone, and the single line left is the unassigned stock of 2.
    QCOMPARE(countLines(ts, made.codedok).size(), 1);
    // Without locations the current location is empty.
    store::Statement st = ts.db().prepare(QStringLiteral("UPDATE tecaj SET deleted = 1"));
    st.exec();
    QVERIFY(counts::openCount(ts.session(), made.temRecno));
    QCOMPARE(ts->counts.sifratec, QString());
    // Another kind is not a count.
    const QString pr = ts.addDocument(QStringLiteral("pr"), CountDate);
    // addDocument returns the document code, but openCount wants a record number; the document
    // just added has the highest one.
    const qint64 prRecno = ts.db().scalarInt(QStringLiteral("SELECT max(recno) FROM tem"));
    QVERIFY(!pr.isEmpty());
    QVERIFY(!counts::openCount(ts.session(), prRecno));
}

void TstCountOpening::currentLocationIsTheFirstTicked_data()
{
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("current");
    QTest::newRow("none ticked: the first of the list") << QString() << QStringLiteral("A");
    QTest::newRow("one ticked") << QStringLiteral("C") << QStringLiteral("C");
    // C is ticked before B, yet B is current: the order of the list decides, not the order of
    // ticking.
    QTest::newRow("several ticked: the first of them") << QStringLiteral("C|B") << QStringLiteral("B");
}

// The lines shown are those of the ticked locations, so a count opens, and opens again, on the
// first ticked one: new lines go where the screen shows them.
void TstCountOpening::currentLocationIsTheFirstTicked()
{
    QFETCH(QString, ticked);
    QFETCH(QString, current);
    TestSession ts;
    // The locations are entered out of order and share one name, so neither entry order nor name
    // can give the expected result by chance.
    for (const char *loc : {"C", "A", "B"})
        ts.addLocation(QString::fromLatin1(loc), QStringLiteral("mjesto"));
    stockOf(ts, QStringLiteral("100"), "3");
    for (const char *loc : {"A", "B", "C"})
        assign(ts, QStringLiteral("100"), QString::fromLatin1(loc), "1");
    for (const QString &loc : strings(ticked.toUtf8().constData()))
        tick(ts, loc);
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QVERIFY(made.created);
    QCOMPARE(ts->counts.sifratec, current);
    // Moves the current location away, so for the rows expecting B or C the second check passes
    // only if reopening sets it again.
    ts->counts.sifratec = QStringLiteral("A");
    QVERIFY(counts::openCount(ts.session(), made.temRecno));
    QCOMPARE(ts->counts.sifratec, current);
    // The table view of the locations has to stand on the same record as the current code, or the
    // screen and the new lines would disagree.
    QCOMPARE(ts->view(store::Table::tecaj).current(),
             ts.db().scalarInt(QStringLiteral("SELECT recno FROM tecaj WHERE sifratec = '%1'").arg(current)));
}

// Counting must leave the books alone: neither opening a count nor reading a quantity that differs
// from the books may touch the asset records or the stock.
void TstCountOpening::assetsAreNotChanged()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    stockOf(ts, QStringLiteral("100"), "5");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "2");
    const QString osaBefore = ts.db().scalarText(QStringLiteral("SELECT group_concat(kol || '/' || iznos) FROM osa"));
    const counts::CountCreation made = newCount(ts, CountKind::ByCode);
    QVERIFY(made.created);
    counts::setShowAll(ts.session(), true);
    // Counts 9 where the books have 5. Show-all is on because no location is ticked, so the lines
    // of asset 100 are within reach of the reading.
    counts::applyScannerText(ts.session(), QStringLiteral("100Q9"));
    QCOMPARE(documents::stanje(ts.session(), QStringLiteral("100")), d("5"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT group_concat(kol || '/' || iznos) FROM osa")), osaBefore);
}

// Supplies a main without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstCountOpening)
#include "tst_countopening.moc"
