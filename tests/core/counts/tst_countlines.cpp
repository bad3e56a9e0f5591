/*
 * Checks how the lines of a stock count are shown, edited and written back into the placements
 * they came from. Opening a count copies the placements into lines of promet; location ticks and
 * the show-all setting choose which of them are shown, and marking, clearing and deleting work on
 * that shown set. Writing back then replaces the rows of tkokamo, or of brojevi for a count by
 * number, from all lines of the count, shown or not. Each test builds its own TestSession, and
 * answers to questions and picks must be queued on its prompter before the call that asks.
 */
#include "countfixture.h"

#include "counts/countlines.h"
#include "counts/countreading.h"

#include <QRegularExpression>
#include <QTest>

using namespace osa;
using namespace osa::test;
using counts::CountKind;
using counts::WriteBack;

namespace {

// The expected messages hold Croatian letters, so the literals are decoded as UTF-8; a Latin-1
// conversion would garble them and the comparisons would fail.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives 0 when no location has the code, so a mistyped code reaches the caller as a record number
// rather than as an error.
qint64 locationRecno(TestSession &ts, const char *code)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT recno FROM tecaj WHERE sifratec = ?1"));
    st.bind(1, QString::fromUtf8(code));
    return st.step() ? st.integer(0) : 0;
}

// Locations A, B, C; asset 100 with stock 6: 1 at A, 2 at B, 3 at C; asset 200 with stock 4: 1 at A
// and 3 without location. A count by code opened on A, which is ticked.
QString threePlaces(TestSession &ts)
{
    for (const char *c : {"A", "B", "C"})
        ts.addLocation(QString::fromLatin1(c), QStringLiteral("mjesto ") + QString::fromLatin1(c));
    // A must be ticked before newCount below, as the tests expect its lines to be shown and new
    // lines to fall on A straight after opening.
    tick(ts, QStringLiteral("A"));
    stockOf(ts, QStringLiteral("100"), "6");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "1");
    assign(ts, QStringLiteral("100"), QStringLiteral("B"), "2");
    assign(ts, QStringLiteral("100"), QStringLiteral("C"), "3");
    // Only 1 of these 4 pieces is assigned to a location. The other 3 become a line with an empty
    // sifratec, so the count has five lines: 100@A, 100@B, 100@C, 200@A and 200@.
    stockOf(ts, QStringLiteral("200"), "4");
    assign(ts, QStringLiteral("200"), QStringLiteral("A"), "1");
    // The count is opened last because it copies the placements as they stand at that moment;
    // anything assigned later counts as a change since the opening.
    return newCount(ts, CountKind::ByCode).codedok;
}

// Locations A, which is ticked, and B.
void twoPlaces(TestSession &ts)
{
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    ts.addLocation(QStringLiteral("B"), QStringLiteral("druga"));
    tick(ts, QStringLiteral("A"));
}

// Gives the shown lines as code@location in the order the view holds them, so one comparison
// checks both which lines are visible and how they are sorted. A line without location ends in a
// bare @.
QStringList shownPlaces(TestSession &ts)
{
    QStringList out;
    for (qint64 recno : counts::shownLines(ts.session()))
        out << ts.store().read(store::Table::promet, recno).value(QStringLiteral("sosa")).toString() + QLatin1Char('@')
                   + ts.store().read(store::Table::promet, recno).value(QStringLiteral("sifratec")).toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, running it once per row. As the session is built inside the test, rows leave nothing
// behind for each other.
class TstCountLines : public QObject
{
    Q_OBJECT
private slots:
    void locationTickShowsItsLines();
    void showAllAndBack();
    void ordersOfTheLines();
    void markAndDeleteTicked();
    void moveTicked_data();
    void moveTicked();
    void moveAskedThroughThePick();
    void clearCountsScope();
    void addedLinesTakeTheCurrentLocation();
    void completingALine();
    void writeBackUsesEveryLine_data();
    void writeBackUsesEveryLine();
    void writeBackNotConfirmedChangesNothing();
    void writeBackKilledHalfWayKeepsTheAssignments();
    void writeBackByNumber();
    void writeBackByNumberTakesCountsByAssetCode();
    void writeBackKeepsWhatTheCountNeverSaw_data();
    void writeBackKeepsWhatTheCountNeverSaw();
    void writeBackByNumberLeavesOutNumbersOfNoAsset();
    void writeBackTakesDeletedLinesAsSeen();
    void writeBackLeavesOutCodesOfNoAsset_data();
    void writeBackLeavesOutCodesOfNoAsset();
    void deletingANumberLine();
};

// Ticking adds the lines of a location to those already shown instead of replacing them, and
// whichever location was touched last becomes the current one.
void TstCountLines::locationTickShowsItsLines()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    QCOMPARE(shownPlaces(ts), strings("100@A|200@A"));
    QVERIFY(counts::setLocationTick(ts.session(), locationRecno(ts, "C"), true));
    QCOMPARE(ts->counts.sifratec, QStringLiteral("C"));
    QVERIFY(ts.store().read(store::Table::tecaj, locationRecno(ts, "C")).value(QStringLiteral("printaj1")).toBool());
    QCOMPARE(shownPlaces(ts), strings("100@A|100@C|200@A"));
    QVERIFY(counts::setLocationTick(ts.session(), locationRecno(ts, "A"), false));
    // Unticking also makes the location current: A is current here although its lines have just
    // gone from the view.
    QCOMPARE(ts->counts.sifratec, QStringLiteral("A"));
    QCOMPARE(shownPlaces(ts), strings("100@C"));
    // A record number that belongs to no location is refused with false.
    QVERIFY(!counts::setLocationTick(ts.session(), 9999, true));
    QVERIFY(!codedok.isEmpty());
}

void TstCountLines::showAllAndBack()
{
    TestSession ts;
    threePlaces(ts);
    counts::setLocationTick(ts.session(), locationRecno(ts, "B"), true);
    counts::setShowAll(ts.session(), true);
    QVERIFY(ts->settings().flag(QStringLiteral("korprikazisve")));
    // All five lines, including the 3 pieces of 200 that have no location and so can't be reached
    // by any tick.
    QCOMPARE(shownPlaces(ts).size(), 5);
    // Back off: only the lines of ticked locations.
    counts::setLocationTick(ts.session(), locationRecno(ts, "A"), false);
    counts::setShowAll(ts.session(), false);
    QVERIFY(!ts->settings().flag(QStringLiteral("korprikazisve")));
    QCOMPARE(shownPlaces(ts), strings("100@B"));
}

void TstCountLines::ordersOfTheLines()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    tick(ts, QStringLiteral("A"));
    // Asset 300 is set up before 100 on purpose: the expected 100, 300 can then come only from
    // sorting by code, not from the order of insertion.
    stockOf(ts, QStringLiteral("300"), "1");
    assign(ts, QStringLiteral("300"), QStringLiteral("A"), "1");
    stockOf(ts, QStringLiteral("100"), "1");
    assign(ts, QStringLiteral("100"), QStringLiteral("A"), "1");
    newCount(ts, CountKind::ByCode);
    QCOMPARE(shownPlaces(ts), strings("100@A|300@A"));
    // False means descending by code; the choice is kept in the settings as 0.
    counts::setCountOrder(ts.session(), false);
    QCOMPARE(ts->settings().integer(QStringLiteral("kororderinv")), 0);
    QCOMPARE(shownPlaces(ts), strings("300@A|100@A"));
    counts::setCountOrder(ts.session(), true);
    QCOMPARE(shownPlaces(ts), strings("100@A|300@A"));
}

void TstCountLines::markAndDeleteTicked()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // With only A ticked the shown lines are 100@A and 200@A, hence 2 of the five.
    QCOMPARE(counts::markShownLines(ts.session(), true), 2);
    // A ticked line that is not shown is not deleted.
    store::Statement st = ts.db().prepare(QStringLiteral("UPDATE promet SET oznaka = 1 WHERE sifratec = 'C'"));
    st.exec();
    // Any answer queued here other than the expected "Da" stands for a refusal: the question is
    // asked, nothing is deleted and the result is 0.
    ts.prompter().confirmAnswers << QStringLiteral("X");
    QCOMPARE(counts::deleteTickedLines(ts.session()), 0);
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite poništiti označene?"));
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QCOMPARE(counts::deleteTickedLines(ts.session()), 2);
    QCOMPARE(shownPlaces(ts), QStringList());
    QStringList left;
    // Reads the count's lines directly instead of through the view, so the hidden ones are seen
    // too; the ticked but hidden 100@C must still be among them.
    for (const CountLine &l : countLines(ts, codedok))
        left << l.sosa + QLatin1Char('@') + l.sifratec;
    QCOMPARE(left, strings("100@B|100@C|200@"));
    counts::setShowAll(ts.session(), true);
    // The result is the number of shown lines gone through, not of ticks changed: of the three
    // lines left only 100@C was ticked, yet 3 comes back.
    QCOMPARE(counts::markShownLines(ts.session(), false), 3);
}

void TstCountLines::moveTicked_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("anyTicked");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("places");
    // In this row 100@C is still ticked by the test itself, but the current location is A, so the
    // outcome is that nothing is ticked.
    QTest::newRow("nothing ticked") << u("B") << false << int(counts::MoveOutcome::NothingTicked)
                                    << u("nema označenih.") << u("100@A|100@B|100@C|200@A|200@");
    QTest::newRow("the same location") << u("A") << true << int(counts::MoveOutcome::SameLocation)
                                        << u("ista lokacija.") << u("100@A|100@B|100@C|200@A|200@");
    // A null target stands for a pick closed without a choice: it ends quietly, with no message,
    // and every line stays where it was.
    QTest::newRow("the window closed") << QString() << true << int(counts::MoveOutcome::NoTarget) << QString()
                                       << u("100@A|100@B|100@C|200@A|200@");
    // The moved line is not merged with the one already at C, so 100@C appears twice, and the line
    // keeps its place in the order.
    QTest::newRow("moved") << u("C") << true << int(counts::MoveOutcome::Moved) << QString()
                           << u("100@C|100@B|100@C|200@A|200@");
}

void TstCountLines::moveTicked()
{
    QFETCH(QString, target);
    QFETCH(bool, anyTicked);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, places);
    TestSession ts;
    // The title of the messages is taken from this setting, which is why it is filled before
    // anything is moved.
    ts->settings().setText(QStringLiteral("korime1"), u("Škola"));
    const QString codedok = threePlaces(ts);
    // Record numbers are taken by position in the order of threePlaces: 0 is 100@A and 2 is 100@C.
    const QList<CountLine> before = countLines(ts, codedok);
    // Ticked at another location: never moved, and no reason to move at A.
    ts.store().update(store::Table::promet, before.at(2).recno, {{QStringLiteral("oznaka"), true}});
    if (anyTicked)
        ts.store().update(store::Table::promet, before.at(0).recno, {{QStringLiteral("oznaka"), true}});
    const counts::MoveResult moved = counts::moveTickedLines(ts.session(), target);
    QCOMPARE(int(moved.outcome), outcome);
    QCOMPARE(moved.message.text, message);
    if (!message.isEmpty())
        QCOMPARE(moved.message.title, u("Škola"));
    QStringList got;
    for (const CountLine &l : countLines(ts, codedok))
        got << l.sosa + QLatin1Char('@') + l.sifratec;
    QCOMPARE(got.join(QLatin1Char('|')), places);
    if (outcome == int(counts::MoveOutcome::Moved)) {
        QCOMPARE(moved.moved, 1);
        // The moved line keeps the location it left in sifratecol, here A, while sifratec already
        // holds C.
        QCOMPARE(countLines(ts, codedok).at(0).sifratecol, QStringLiteral("A"));
    }
}

void TstCountLines::moveAskedThroughThePick()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // The check for ticked lines comes before the pick: with none ticked the message is given and
    // no window is opened.
    counts::moveTickedLinesAsked(ts.session());
    QCOMPARE(ts.prompter().lastMessage(), u("nema označenih."));
    QVERIFY(ts.prompter().picks.isEmpty());
    counts::markShownLines(ts.session(), true);
    // Picks count from 0, so index 1 chooses B, the second location.
    ts.prompter().pickIndex(1);
    const counts::MoveResult moved = counts::moveTickedLinesAsked(ts.session());
    QCOMPARE(ts.prompter().picks.last().name, QStringLiteral("preseli1"));
    QCOMPARE(ts.prompter().picks.last().caption, u("preseli označene u..."));
    QVERIFY(!ts.prompter().picks.last().doubleClickCloses);
    // Both lines at A move, 100 and 200, since both were marked as shown.
    QCOMPARE(moved.moved, 2);
    QCOMPARE(countLines(ts, codedok).at(0).sifratec, QStringLiteral("B"));
}

void TstCountLines::clearCountsScope()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // Clearing reaches only the shown lines: the two at A.
    QCOMPARE(counts::clearCounts(ts.session()), 2);
    QStringList counted;
    for (const CountLine &l : countLines(ts, codedok))
        counted << l.kolinv.toPlain(0);
    // A count starts with kolinv equal to the book quantity, so the lines not cleared still read
    // 2, 3 and 3, and the two at A read 0.
    QCOMPARE(counted, strings("0|2|3|0|3"));
    ts.prompter().confirmAnswers << QStringLiteral("X");
    counts::setShowAll(ts.session(), true);
    // A refusal gives -1, which keeps it apart from a confirmed clearing that found no lines and
    // would give 0.
    QCOMPARE(counts::clearCountsAsked(ts.session()), -1);
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite izbrisati stanja po inventuri?"));
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    // With everything shown all five lines are counted, also the two that were already 0.
    QCOMPARE(counts::clearCountsAsked(ts.session()), 5);
}

void TstCountLines::addedLinesTakeTheCurrentLocation()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // A stays ticked, but B becomes the current location because it was touched last; the line
    // added next must go there.
    counts::setLocationTick(ts.session(), locationRecno(ts, "B"), true);
    const qint64 line = counts::addAssetLine(ts.session(), QStringLiteral("300"));
    QVERIFY(line);
    // The new line also becomes the current row of the view, so editing goes on from it.
    QCOMPARE(ts->view(store::Table::promet).current(), line);
    const CountLine added = countLines(ts, codedok).last();
    QCOMPARE(added.sosa, QStringLiteral("300"));
    QCOMPARE(added.sifratec, QStringLiteral("B"));
    QCOMPARE(added.codepro.size(), 8);
    QCOMPARE(added.datum, CountDate);
    QVERIFY(added.printaj1);
    // The books know nothing of the added line, so its book quantity is zero, and writing back by
    // the books gives it no pieces.
    QVERIFY(added.kol.isZero());
    // A code of blanks only adds no line and gives 0.
    QCOMPARE(counts::addAssetLine(ts.session(), QStringLiteral("  ")), qint64(0));
    // The pick of "dodaj osa": every asset, by code.
    ts.prompter().pickIndex(1);
    // The assets are 100 and 200, so index 1 gives 200. The queued choice is used up by this call,
    // which is why the next pick counts as closed.
    const qint64 picked = counts::pickAssetLine(ts.session());
    QCOMPARE(ts.prompter().picks.last().name, QStringLiteral("trazi2prometd"));
    QCOMPARE(ts.store().read(store::Table::promet, picked).value(QStringLiteral("sosa")).toString(), QStringLiteral("200"));
    QCOMPARE(counts::pickAssetLine(ts.session()), qint64(0)); // closed without a choice

    // By number: the number, its asset code, kol 1 and a 10-character key.
    addNumber(ts, QStringLiteral("100/7"), QString());
    const counts::CountCreation byNumber = newCount(ts, CountKind::ByNumber);
    const qint64 n = counts::addNumberLine(ts.session(), QStringLiteral("100/7"));
    const CountLine numbered = countLines(ts, byNumber.codedok).last();
    QCOMPARE(numbered.recno, n);
    QCOMPARE(numbered.broj, QStringLiteral("100/7"));
    // The asset code is the part of the number before the slash: 100/7 gives 100. A number without
    // a slash, such as ABC below, is taken whole.
    QCOMPARE(numbered.sosa, QStringLiteral("100"));
    QCOMPARE(numbered.kol, d("1"));
    QCOMPARE(numbered.codepro.size(), 10);
    QCOMPARE(counts::assetCodeOfNumber(QStringLiteral("ABC")), QStringLiteral("ABC"));
}

void TstCountLines::completingALine()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // Only the asset code is given, as for a row typed straight into the grid; document, key, date
    // and location have to be filled in by completeCountLine.
    const qint64 empty = ts.store().append(store::Table::promet, {{QStringLiteral("sosa"), QStringLiteral("100")}});
    QVERIFY(counts::completeCountLine(ts.session(), empty));
    const QVariantMap l = ts.store().read(store::Table::promet, empty);
    QCOMPARE(l.value(QStringLiteral("codedok")).toString(), codedok);
    QCOMPARE(l.value(QStringLiteral("codepro")).toString().size(), 10);
    QCOMPARE(l.value(QStringLiteral("datum")).toDate(), CountDate);
    QCOMPARE(l.value(QStringLiteral("sifratec")).toString(), QStringLiteral("A"));
    // The result says whether anything was changed, so a second pass over the same line gives
    // false.
    QVERIFY(!counts::completeCountLine(ts.session(), empty)); // nothing left to fill

    // The stock of 200 that no location holds keeps no location when the cursor passes over it,
    // and writing back the books leaves it unplaced.
    store::Statement rest = ts.db().prepare(QStringLiteral("SELECT recno FROM promet WHERE deleted = 0 AND codedok = ?1 "
                                                           "AND sosa = '200' AND sifratec = ''"));
    rest.bind(1, codedok);
    QVERIFY(rest.step());
    const qint64 unplaced = rest.integer(0);
    QCOMPARE(ts.store().read(store::Table::promet, unplaced).value(QStringLiteral("kol")).value<Decimal>(), d("3"));
    // An empty location is filled in for a newly begun row but not here. If A were filled in, the
    // 3 unplaced pieces would be written back to A as if they had been found there.
    QVERIFY(!counts::completeCountLine(ts.session(), unplaced));
    QCOMPARE(ts.store().read(store::Table::promet, unplaced).value(QStringLiteral("sifratec")).toString(), QString());
    counts::writeBack(ts.session(), codedok, counts::WriteBack::Book);
    // The pattern ends in a blank so that it matches the code 200 itself and not a longer code
    // that starts with it.
    QCOMPARE(assignments(ts).filter(QRegularExpression(QStringLiteral("^200 "))), QStringList{QStringLiteral("200 A 1.000")});

    // A row added at the end of the grid stays shown with "prikaži sve" off.
    const qint64 row = ts.store().append(store::Table::promet, counts::newLineValues(ts.session()));
    QVERIFY(ts->view(store::Table::promet).isVisible(row));
    QCOMPARE(ts.store().read(store::Table::promet, row).value(QStringLiteral("sifratec")).toString(), QStringLiteral("A"));
    // Nothing is shown while no document is open.
    ts->doc.open = {};
    counts::showCountLines(ts.session());
    QVERIFY(counts::shownLines(ts.session()).empty());
}

void TstCountLines::writeBackUsesEveryLine_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    // The count reads 5 at A for asset 100 and nothing for asset 200; B and C were never shown.
    QTest::newRow("po inventuri") << int(WriteBack::Counted) << u("100 A 5.000|100 B 2.000|100 C 3.000");
    // By the books all four placed lines return with their opening quantities; the 3 pieces of 200
    // without a location are left out.
    QTest::newRow("po bilanci") << int(WriteBack::Book) << u("100 A 1.000|100 B 2.000|100 C 3.000|200 A 1.000");
}

void TstCountLines::writeBackUsesEveryLine()
{
    QFETCH(int, which);
    QFETCH(QString, expected);
    TestSession ts;
    const QString codedok = threePlaces(ts);
    counts::applyScannerText(ts.session(), QStringLiteral("100Q5"));
    // A row begun at the end of the grid, counted but never given an asset code, places nothing.
    QVariantMap begun = counts::newLineValues(ts.session());
    // A count of 2 makes the row look worth writing; only the missing asset code keeps it out of
    // the placements.
    begun.insert(QStringLiteral("kolinv"), v(d("2")));
    ts.store().append(store::Table::promet, begun);
    const qint64 written = counts::writeBack(ts.session(), codedok, WriteBack(which)).inserted;
    QCOMPARE(assignments(ts).join(QLatin1Char('|')), expected);
    QCOMPARE(written, qint64(assignments(ts).size()));
    // The count itself is left as it was.
    QCOMPARE(countLines(ts, codedok).size(), 6);
}

void TstCountLines::writeBackNotConfirmedChangesNothing()
{
    TestSession ts;
    threePlaces(ts);
    const QStringList before = assignments(ts);
    // With the counts at A set to 0, a write made despite the refusal would drop the placements at
    // A and show up in the comparison below.
    counts::clearCounts(ts.session());
    ts.prompter().confirmAnswers << QStringLiteral("X");
    QCOMPARE(counts::writeBackAsked(ts.session(), WriteBack::Counted), qint64(-1));
    QCOMPARE(ts.prompter().questions.last(), u("upis stanja na lokacije prema inventuri?"));
    QCOMPARE(assignments(ts), before);
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    // Writing by the books ignores the cleared counts, so all four placements are written again.
    QCOMPARE(counts::writeBackAsked(ts.session(), WriteBack::Book), qint64(4));
    QCOMPARE(ts.prompter().questions.last(), u("upis stanja na lokacije prema bilanci?"));
}

void TstCountLines::writeBackKilledHalfWayKeepsTheAssignments()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    const QStringList before = assignments(ts);
    // The third new assignment fails as a full disk would.
    ts.db().exec(QStringLiteral("CREATE TEMP TRIGGER stop_third BEFORE INSERT ON tkokamo WHEN (SELECT count(*) FROM "
                                "tkokamo WHERE deleted = 0) >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // ABORT undoes only the failing statement in SQLite, not the earlier ones of the transaction.
    // Getting the old placements back therefore depends on the whole write-back being rolled back
    // as one.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, counts::writeBack(ts.session(), codedok, WriteBack::Book));
    ts.db().exec(QStringLiteral("DROP TRIGGER stop_third"));
    QCOMPARE(assignments(ts), before);
}

void TstCountLines::writeBackByNumber()
{
    TestSession ts;
    twoPlaces(ts);
    ts.addAsset(QStringLiteral("100"), QStringLiteral("Stol"));
    ts.addAsset(QStringLiteral("200"), QStringLiteral("Ormar"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QStringLiteral("B"));
    addNumber(ts, QStringLiteral("100/3"), QStringLiteral("A"), QDate(2026, 2, 1)); // disposed
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    counts::applyScannerText(ts.session(), QStringLiteral("100/1\n100/1\n200/5"));
    // Gives each live number as number, asset, location, quantity and disposal date. The date is
    // empty for a number still in use, which is why those entries end in a blank.
    auto numbers = [&] {
        store::Statement st = ts.db().prepare(QStringLiteral("SELECT broj, sosa, sifratec, kol, rashod FROM brojevi WHERE "
                                                             "deleted = 0 ORDER BY broj"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(st.text(0), st.text(1), st.text(2), st.decimal(3).toPlain(0), st.text(4));
        return out.join(QLatin1Char('|'));
    };
    // 100/1 and 200/5 are written; 100/2 was not scanned and goes. The disposed 100/3 stays in the
    // table but is not part of the 2.
    QCOMPARE(counts::writeBack(ts.session(), made.codedok, WriteBack::Counted).inserted, qint64(2));
    // Counted once each (100/1 scanned twice is one piece); the disposed number stays.
    QCOMPARE(numbers(), u("100/1 100 A 1 |100/3 100 A 1 2026-02-01|200/5 200 A 1 "));
    // The write-back reads the lines of the count and not the current brojevi, so 100/2 comes back
    // although the previous write removed it. 200/5 is there too, as a scanned number gets a line
    // with quantity 1.
    QCOMPARE(counts::writeBack(ts.session(), made.codedok, WriteBack::Book).inserted, qint64(3));
    QCOMPARE(numbers(), u("100/1 100 A 1 |100/2 100 B 1 |100/3 100 A 1 2026-02-01|200/5 200 A 1 "));
}

// A number whose label could not be read is counted by scanning its asset code: its line gets a
// count in `kolinv` (and the printouts show no difference), so writing back the count keeps it.
void TstCountLines::writeBackByNumberTakesCountsByAssetCode()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    tick(ts, QStringLiteral("A"));
    for (const char *sosa : {"100", "200", "300"})
        ts.addAsset(QString::fromLatin1(sosa), QStringLiteral("Sredstvo"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("200/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("300/1"), QStringLiteral("A"));
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    // The second reading is an asset code without a slash, so it is matched to the line of that
    // asset, 200/1. Nothing is read for 300/1, which therefore goes.
    counts::applyScannerText(ts.session(), QStringLiteral("100/1\n200"));
    QCOMPARE(countLines(ts, made.codedok).at(1).kolinv, d("1"));
    // The line has a count but not the mark of a scanned number, so a write-back that looked at
    // jeinv alone would drop 200/1.
    QVERIFY(!countLines(ts, made.codedok).at(1).jeinv);
    QCOMPARE(counts::writeBack(ts.session(), made.codedok, WriteBack::Counted).inserted, qint64(2));
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT broj FROM brojevi WHERE deleted = 0 ORDER BY broj"));
    QStringList numbers;
    while (st.step())
        numbers << st.text(0);
    QCOMPARE(numbers, QStringList({QStringLiteral("100/1"), QStringLiteral("200/1")}));
}

void TstCountLines::writeBackKeepsWhatTheCountNeverSaw_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("written");
    // The scanner read 5 for 100 at A (and cleared the count of 200 there); the line of 200 at A
    // moved to B; 300 placed at C after the count opened.
    QTest::newRow("po inventuri") << int(WriteBack::Counted) << u("100 A 5.000|100 B 2.000|100 C 3.000|300 C 2.000")
                                  << qint64(3);
    // 200 appears at B since its line was moved there, and 100 B returns to 2 although the table
    // was changed to 4 after the opening.
    QTest::newRow("po bilanci") << int(WriteBack::Book) << u("100 A 1.000|100 B 2.000|100 C 3.000|200 B 1.000|300 C 2.000")
                                << qint64(4);
}

// Placements made after the count was opened: of an asset the count never saw they stay; every
// change since the opening is counted in the question, wherever the count's own lines moved.
void TstCountLines::writeBackKeepsWhatTheCountNeverSaw()
{
    QFETCH(int, which);
    QFETCH(QString, expected);
    QFETCH(qint64, written);
    TestSession ts;
    const QString codedok = threePlaces(ts);
    counts::applyScannerText(ts.session(), QStringLiteral("100Q5"));
    store::Statement tickLine = ts.db().prepare(
        QStringLiteral("UPDATE promet SET oznaka = 1 WHERE codedok = ?1 AND sosa = '200' AND sifratec = 'A'"));
    tickLine.bind(1, codedok).exec();
    QCOMPARE(counts::moveTickedLines(ts.session(), QStringLiteral("B")).moved, 1);
    // The comparison is between the placements at opening and those in the table now. Scanning and
    // moving touch only the count's lines, so neither is a change.
    QVERIFY(counts::placementsChangedSinceOpening(ts.session(), codedok).empty());

    // Quantities are stored as whole numbers of 1/100000: 400000 reads back as 4.000 in the list
    // of changes below.
    ts.db().exec(QStringLiteral("UPDATE tkokamo SET kol = 400000 WHERE sosa = '100' AND sifratec = 'B'"));
    ts.db().exec(QStringLiteral("UPDATE tkokamo SET deleted = 1 WHERE sosa = '200' AND sifratec = 'A'"));
    stockOf(ts, QStringLiteral("300"), "2");
    assign(ts, QStringLiteral("300"), QStringLiteral("C"), "2");
    QStringList changes;
    for (const counts::PlacementChange &c : counts::placementsChangedSinceOpening(ts.session(), codedok))
        changes << QStringLiteral("%1 %2 %3 %4").arg(c.sosa, c.sifratec, c.atOpening.toPlain(3), c.now.toPlain(3));
    // A placement missing on one side counts as 0: the deleted 200 A goes from 1 to 0, and the new
    // 300 C from 0 to 2.
    QCOMPARE(changes, strings("100 B 2.000 4.000|200 A 1.000 0.000|300 C 0.000 2.000"));

    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QCOMPARE(counts::writeBackAsked(ts.session(), WriteBack(which)), written);
    // The warning with the number of changes is put before the usual question, so it is seen
    // before the placements are overwritten.
    QCOMPARE(ts.prompter().questions.last(),
             u("Broj stanja na lokacijama promijenjenih od otvaranja inventure: 3. Šifre kojih nema u inventuri "
               "zadržavaju svoja stanja.\n")
                 + counts::writeBackQuestion(WriteBack(which)));
    QCOMPARE(assignments(ts).join(QLatin1Char('|')), expected);
}

// A number of the count whose asset code is no asset is not written into brojevi but said; a
// number the count never saw (made after it was opened) stays.
void TstCountLines::writeBackByNumberLeavesOutNumbersOfNoAsset()
{
    TestSession ts;
    twoPlaces(ts);
    ts.addAsset(QStringLiteral("100"), QStringLiteral("Stol"));
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/2"), QStringLiteral("A"));
    addNumber(ts, QStringLiteral("100/4"), QStringLiteral("A"));
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    // XYZ/7 is read twice but is expected once in withoutAsset.
    counts::applyScannerText(ts.session(), QStringLiteral("100/1\nXYZ/7\nXYZ/7"));
    // Added after newCount, so the count has no line for 100/3 and the write-back must leave it
    // alone.
    addNumber(ts, QStringLiteral("100/3"), QStringLiteral("B"));
    // A line deleted from the count was still seen by it: its number goes like one not found.
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    // Index 2 is 100/4, the third number copied at opening.
    QVERIFY(counts::deleteNumberLine(ts.session(), countLines(ts, made.codedok).at(2).recno));

    const counts::WriteBackResult result = counts::writeBack(ts.session(), made.codedok, WriteBack::Counted);
    QCOMPARE(result.inserted, qint64(1));
    QCOMPARE(result.withoutAsset, QStringList{QStringLiteral("XYZ/7")});
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT broj || '@' || sifratec FROM brojevi WHERE deleted = 0 "
                                                         "ORDER BY broj"));
    QStringList numbers;
    while (st.step())
        numbers << st.text(0);
    // 100/2 was not counted and the line of 100/4 was deleted, so both go; 100/3 was unknown to
    // the count and stays.
    QCOMPARE(numbers, strings("100/1@A|100/3@B"));

    // Through the button the numbers left out are said.
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QCOMPARE(counts::writeBackAsked(ts.session(), WriteBack::Counted), qint64(1));
    QCOMPARE(ts.prompter().lastMessage(), u("Inventurni brojevi čija šifra ne postoji nisu upisani: XYZ/7."));
}

// Lines deleted from a count were copied when it opened: their placements are no change since the
// opening, and their asset is one the count saw.
void TstCountLines::writeBackTakesDeletedLinesAsSeen()
{
    TestSession ts;
    const QString codedok = threePlaces(ts);
    // Every line of 200 goes: at A and the stock no location holds.
    counts::setShowAll(ts.session(), true);
    store::Statement tickLine = ts.db().prepare(
        QStringLiteral("UPDATE promet SET oznaka = 1 WHERE codedok = ?1 AND (sifratec = 'A' OR sosa = '200')"));
    tickLine.bind(1, codedok).exec();
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    // The three lines are 100@A, 200@A and 200@.
    QCOMPARE(counts::deleteTickedLines(ts.session()), 3);
    QVERIFY(counts::placementsChangedSinceOpening(ts.session(), codedok).empty());
    QCOMPARE(counts::writeBack(ts.session(), codedok, WriteBack::Book).inserted, qint64(2));
    // The placements of the deleted lines are removed and not kept as unknown to the count; 100
    // survives only at B and C.
    QCOMPARE(assignments(ts), strings("100 B 2.000|100 C 3.000"));
}

void TstCountLines::writeBackLeavesOutCodesOfNoAsset_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("message");
    // Scanned at A: a code of no asset with 5 pieces and 100 with a lower-case q; asset 200 deleted
    // after the count was opened (its line at A keeps its book quantity 1).
    QTest::newRow("po inventuri") << int(WriteBack::Counted) << u("100 A 3.000|100 B 2.000|100 C 3.000")
                                  << u("999999")
                                  << u("Stavki sa šifrom koja nije osnovno sredstvo nije upisano na lokacije: 1 (999999).");
    // Here 999999 is not reported, because the scanned line has no book quantity. Only 200@A, with
    // book quantity 1, is left out, hence one line in the message.
    QTest::newRow("po bilanci") << int(WriteBack::Book) << u("100 A 1.000|100 B 2.000|100 C 3.000") << u("200")
                                << u("Stavki sa šifrom koja nije osnovno sredstvo nije upisano na lokacije: 1 (200).");
}

// A line whose code is no asset places no pieces at its location; the write-back says how many
// lines and which codes it left out.
void TstCountLines::writeBackLeavesOutCodesOfNoAsset()
{
    QFETCH(int, which);
    QFETCH(QString, expected);
    QFETCH(QString, leftOut);
    QFETCH(QString, message);
    TestSession ts;
    const QString codedok = threePlaces(ts);
    counts::applyScannerText(ts.session(), QStringLiteral("999999Q5\n100q3"));
    // The asset is deleted only after the count has copied its lines, so the count still holds a
    // code that no longer exists.
    ts.db().exec(QStringLiteral("UPDATE osa SET deleted = 1 WHERE sosa = '200'"));

    const counts::WriteBackResult result = counts::writeBack(ts.session(), codedok, WriteBack(which));
    QCOMPARE(assignments(ts).join(QLatin1Char('|')), expected);
    QCOMPARE(result.inserted, qint64(3));
    // The temporary byte array lives until the end of the whole expression, so the pointer passed
    // to strings stays valid during the call.
    QCOMPARE(result.unknownCodes, strings(leftOut.toUtf8().constData()));
    QCOMPARE(counts::writeBackMessage(result).text, message);

    // Through the button it is said after the write.
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QCOMPARE(counts::writeBackAsked(ts.session(), WriteBack(which)), qint64(3));
    QCOMPARE(ts.prompter().lastMessage(), message);
    QCOMPARE(assignments(ts).join(QLatin1Char('|')), expected);
}

void TstCountLines::deletingANumberLine()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("A"), QStringLiteral("prva"));
    // Location A is not ticked here: the line is deleted by its record number and needs no tick.
    addNumber(ts, QStringLiteral("100/1"), QStringLiteral("A"));
    const counts::CountCreation made = newCount(ts, CountKind::ByNumber);
    const qint64 line = countLines(ts, made.codedok).first().recno;
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QVERIFY(counts::deleteNumberLine(ts.session(), line));
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite poništiti stavku 100/1 ?"));
    QVERIFY(countLines(ts, made.codedok).isEmpty());
}

// Runs the tests without a GUI application. The class with Q_OBJECT is defined in this .cpp, so
// its moc file has to be included after it.
QTEST_GUILESS_MAIN(TstCountLines)
#include "tst_countlines.moc"
