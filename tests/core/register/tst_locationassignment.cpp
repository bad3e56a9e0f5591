/*
 * Checks how assets are spread over locations in the register: placement rows in tkokamo, and
 * number rows in brojevi that lose their location when a placement is removed. A test that works
 * on rows fills a fresh TestSession, queues the user's answers in its prompter, usually opens the
 * rows of one location or asset with a prepare call, runs one reg function and compares the rows
 * that remain. Answers are queued before the call because it asks while it runs; the questions and
 * picks it showed are read back afterwards. Expected rows are written as short texts such as
 * "000001×3" for location and quantity, or "A1/1@000001×2" for number, location and quantity.
 */
#include "fixtures/pickrows.h"
#include "fixtures/registerrows.h"
#include "register/locationassignment.h"
#include "register/marks.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

const QString L1 = QStringLiteral("000001");
const QString L2 = QStringLiteral("000002");
const QString A = QStringLiteral("A1");

// Reads dali from the stored row by its recno, so it also answers for rows that the view's current
// filter hides.
bool marked(TestSession &ts, qint64 recno)
{
    return ts.store().read(Table::tkokamo, recno).value(QStringLiteral("dali")).toBool();
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus _data, where there is one. Nothing is kept between tests, so their order does not
// matter.
class TstLocationAssignment : public QObject
{
    Q_OBJECT

private slots:
    void removalReleasesNumbers_data();
    void removalReleasesNumbers();
    void removalAnsweredXKeepsEverything();
    void perLocationAddTakesNoTestForTheSameAsset();
    void perLocationAddWithoutChoiceAddsNothing();
    void openingLocationMarksOnlyItsRows();
    void openingEmptyLocationAddsMarkedRow();
    void perAssetAdd_data();
    void perAssetAdd();
    void perAssetRemoveClearsNumbersThereAndLeavesBlankRow();
    void rowsWithoutAssetGoOnClosing();
    void emptyCodesRefused();
    void kojibrojevi();
    void status_data();
    void status();
    void placedQuantityCountsRowsShown();
    void markByPrefix_data();
    void markByPrefix();
};

// Nothing after the @ means the number row has no location any more. A1/9 stands at the other
// location and must come through every case unchanged.
void TstLocationAssignment::removalReleasesNumbers_data()
{
    QTest::addColumn<QStringList>("pieces"); // kol of each number row at the location
    QTest::addColumn<QString>("placed");      // kol of the removed tkokamo row
    QTest::addColumn<QStringList>("after");

    QTest::newRow("three numbers of one piece are all freed")
        << list({"1", "1", "1"}) << QStringLiteral("3")
        << list({"A1/1@×1", "A1/2@×1", "A1/3@×1", "A1/9@000002×1"});
    // 5 - 3 leaves 2 on the numbered row. The 3 freed pieces cannot share its number, so they go
    // to a new row with neither number nor location.
    QTest::newRow("one row of five keeps two and a numberless row of three appears")
        << list({"5"}) << QStringLiteral("3")
        << list({"@×3", "A1/1@000001×2", "A1/9@000002×1"});
    // The placement held 2, so the first two numbers are freed and A1/3 stays, though all three
    // belong to the same asset and location.
    QTest::newRow("only as many as the row held")
        << list({"1", "1", "1"}) << QStringLiteral("2")
        << list({"A1/1@×1", "A1/2@×1", "A1/3@000001×1", "A1/9@000002×1"});
    // The placement row itself still goes; only the numbers are left alone.
    QTest::newRow("a row of quantity 0 frees nothing")
        << list({"1"}) << QStringLiteral("0") << list({"A1/1@000001×1", "A1/9@000002×1"});
}

void TstLocationAssignment::removalReleasesNumbers()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, placed);
    QFETCH(QStringList, after);
    TestSession ts;
    ts.addAsset(A, QStringLiteral("Stolica"));
    const qint64 row = placeRow(ts, A, L1, placed.toLatin1().constData());
    placeRow(ts, A, L2, "1");
    for (int i = 0; i < pieces.size(); ++i)
        numberRow(ts, QStringLiteral("A1/%1").arg(i + 1), A, L1, pieces[i].toLatin1().constData());
    numberRow(ts, QStringLiteral("A1/9"), A, L2); // another location keeps its number
    // Opens the location first, so the removal runs on the rows a user would have in view.
    reg::prepareLocationRows(ts.session(), L1);
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(reg::removeAssetFromLocation(ts.session(), row));
    // The question names the asset by code and name; removal from the asset's side names the
    // location instead.
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti A1 Stolica ?")});
    QCOMPARE(placeRows(ts, A), QStringList{QStringLiteral("000002×1")});
    QCOMPARE(numberRows(ts, A), after);
}

// No answer is queued here, so the question is not confirmed: the call returns false and both the
// placement and its number stay as they were.
void TstLocationAssignment::removalAnsweredXKeepsEverything()
{
    TestSession ts;
    const qint64 row = placeRow(ts, A, L1, "1");
    numberRow(ts, QStringLiteral("A1/1"), A, L1);
    QVERIFY(!reg::removeAssetFromLocation(ts.session(), row));
    QCOMPARE(placeRows(ts, A), QStringList{QStringLiteral("000001×1")});
    QCOMPARE(numberRows(ts, A), QStringList{QStringLiteral("A1/1@000001×1")});
}

// Adding an asset already at the location makes a second row with quantity 0 and does not touch
// the existing one, so two rows for one asset and location are a valid state.
void TstLocationAssignment::perLocationAddTakesNoTestForTheSameAsset()
{
    TestSession ts;
    ts.addAsset(A, QStringLiteral("Stolica"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Stol"));
    placeRow(ts, A, L1, "2");
    reg::prepareLocationRows(ts.session(), L1);
    pickKey(ts.prompter(), A);

    const qint64 added = reg::addAssetAtLocation(ts.session(), L1);
    QVERIFY(added != 0);
    // With true as the last argument the rows are looked up by location and show the asset code;
    // without it they are looked up by asset and show the location.
    QCOMPARE(placeRows(ts, L1, true), (QStringList{QStringLiteral("A1×2"), QStringLiteral("A1×0")}));
    QVERIFY(marked(ts, added));
    QCOMPARE(ts->view(Table::tkokamo).current(), added);
    // The pick is the list of assets with their quantities, without "X".
    const PickRequest &pick = ts.prompter().picks.first();
    QCOMPARE(pick.name, QStringLiteral("trazi2uni"));
    QVERIFY(!pick.cancelButton);
    // A1 is offered although it already stands at this location.
    QCOMPARE(keys(pick.rows), (QStringList{A, QStringLiteral("B2")}));
    QCOMPARE(pick.rows.first().text, QStringLiteral("A1 Stolica"));
}

void TstLocationAssignment::perLocationAddWithoutChoiceAddsNothing()
{
    TestSession ts;
    ts.addAsset(A, QStringLiteral("Stolica"));
    reg::prepareLocationRows(ts.session(), L1);
    // No pick is queued, so the call ends without a choice and returns 0, which stands for no row
    // added.
    QCOMPARE(reg::addAssetAtLocation(ts.session(), L1), 0);
    // A filter that matches nothing offers "nema pronađenih."; choosing it adds nothing either.
    ts.prompter().pickAnswers << [](const PickRequest &r) -> std::optional<PickResult> {
        const PickList shown = r.filter(QStringLiteral("zzz"));
        return PickResult{0, shown.first()};
    };
    QCOMPARE(reg::addAssetAtLocation(ts.session(), L1), 0);
    // Both calls really asked; neither returned 0 before showing the list.
    QCOMPARE(ts.prompter().picks.size(), 2);
    // Only the blank row the opening made.
    QCOMPARE(placeRows(ts, L1, true), QStringList{QStringLiteral("×0")});
}

void TstLocationAssignment::openingLocationMarksOnlyItsRows()
{
    TestSession ts;
    const qint64 elsewhere = placeRow(ts, A, L2, "1", true);
    // B2 is entered before A1, so the order expected below can come only from sorting by asset
    // code, not from entry order.
    const qint64 here = placeRow(ts, QStringLiteral("B2"), L1, "1");
    const qint64 first = placeRow(ts, A, L1, "1");
    reg::prepareLocationRows(ts.session(), L1);
    QVERIFY(!marked(ts, elsewhere));
    QVERIFY(marked(ts, here));
    QVERIFY(marked(ts, first));
    store::TableView &view = ts->view(Table::tkokamo);
    QCOMPARE(view.recnos(), (std::vector<qint64>{first, here})); // by asset code
    QCOMPARE(view.current(), first);
}

// A location with no rows gets one blank row with quantity 0, already marked, so the view is never
// empty after opening.
void TstLocationAssignment::openingEmptyLocationAddsMarkedRow()
{
    TestSession ts;
    reg::prepareLocationRows(ts.session(), L1);
    const auto rows = ts->view(Table::tkokamo).recnos();
    QCOMPARE(rows.size(), size_t(1));
    QVERIFY(marked(ts, rows.front()));
    QCOMPARE(placeRows(ts, L1, true), QStringList{QStringLiteral("×0")});
}

// The asset's total is 5 in every case. Without a given quantity the row at 000002 gets what the
// other locations leave: 5 - 3 = 2.
void TstLocationAssignment::perAssetAdd_data()
{
    QTest::addColumn<QStringList>("before"); // "location×kol" rows of the asset
    QTest::addColumn<QString>("given");       // the caller's quantity, empty for none
    QTest::addColumn<QStringList>("after");

    QTest::newRow("a new asset gets the quantity still unplaced")
        << QStringList{} << QString() << QStringList{QStringLiteral("000002×5")};
    QTest::newRow("beside another location the rest")
        << list({"000001×3"}) << QString() << QStringList{QStringLiteral("000001×3"), QStringLiteral("000002×2")};
    // The 1 already at 000002 is not counted as placed: the result is 5 - 3 = 2, neither 5 - 3 - 1
    // = 1 nor 1 + 2 = 3.
    QTest::newRow("an existing row is set, not doubled")
        << list({"000001×3", "000002×1"}) << QString()
        << QStringList{QStringLiteral("000001×3"), QStringLiteral("000002×2")};
    // 5 - 6 would be -1; the proposal stops at 0.
    QTest::newRow("all placed elsewhere proposes 0")
        << list({"000001×6"}) << QString() << QStringList{QStringLiteral("000001×6"), QStringLiteral("000002×0")};
    // A given quantity is taken as it is, even though 3 + 4 exceeds the total of 5.
    QTest::newRow("the acquisition line's quantity")
        << list({"000001×3"}) << QStringLiteral("4")
        << QStringList{QStringLiteral("000001×3"), QStringLiteral("000002×4")};
}

void TstLocationAssignment::perAssetAdd()
{
    QFETCH(QStringList, before);
    QFETCH(QString, given);
    QFETCH(QStringList, after);
    TestSession ts;
    for (const QString &r : before) {
        const QStringList parts = r.split(QStringLiteral("×"));
        placeRow(ts, A, parts[0], parts[1].toLatin1().constData());
    }
    // For the case with no earlier rows, the blank row made here is the one that gets filled: the
    // expected list holds 000002×5 and no leftover ×0.
    reg::prepareAssetRows(ts.session(), A); // adds the blank row of a new asset
    // L2 is entered before L1, so the pick order checked at the end cannot be entry order.
    ts.addLocation(L2, QStringLiteral("Zbornica"));
    ts.addLocation(L1, QStringLiteral("Učionica"));
    pickKey(ts.prompter(), L2);

    // An empty text becomes nullopt, which makes the call work out the quantity itself; a real 0
    // would be a given quantity.
    const std::optional<Decimal> quantity = given.isEmpty() ? std::nullopt : std::optional<Decimal>(d(given.toLatin1().constData()));
    const qint64 row = reg::addLocationForAsset(ts.session(), A, d("5"), quantity);
    QVERIFY(row != 0);
    QCOMPARE(placeRows(ts, A), after);
    QCOMPARE(ts->view(Table::tkokamo).current(), row);
    // Locations by the numeric value of their code.
    QCOMPARE(keys(ts.prompter().picks.first().rows), (QStringList{L1, L2}));
}

// Removal works on the pair of asset and location, not on the one row passed in: both A1 rows at
// the location go. The number A1/1 keeps its quantity and loses only its location, while B2's
// number at the same place is untouched.
void TstLocationAssignment::perAssetRemoveClearsNumbersThereAndLeavesBlankRow()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    const qint64 row = placeRow(ts, A, L1, "2");
    placeRow(ts, A, L1, "1"); // a second row at the same place goes too
    placeRow(ts, QStringLiteral("B2"), L1, "1");
    numberRow(ts, QStringLiteral("A1/1"), A, L1);
    numberRow(ts, QStringLiteral("B2/1"), QStringLiteral("B2"), L1);
    reg::prepareAssetRows(ts.session(), A);
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(reg::removeLocationOfAsset(ts.session(), row, A));
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti Zbornica ?")});
    QCOMPARE(placeRows(ts, A), QStringList{QStringLiteral("×0")});
    QCOMPARE(numberRows(ts, A), QStringList{QStringLiteral("A1/1@×1")});
    QCOMPARE(numberRows(ts, QStringLiteral("B2")), QStringList{QStringLiteral("B2/1@000001×1")});
    // The current row must be one the view shows, here the blank row, and not a deleted one.
    QVERIFY(ts->view(Table::tkokamo).isVisible(ts->view(Table::tkokamo).current()));
}

void TstLocationAssignment::rowsWithoutAssetGoOnClosing()
{
    TestSession ts;
    // A null code and a code of blanks both count as no asset, hence 2 rows deleted.
    placeRow(ts, QString(), L1, "1");
    placeRow(ts, QStringLiteral("  "), L2, "1");
    placeRow(ts, A, L1, "1");
    QCOMPARE(reg::deleteRowsWithoutAsset(ts.session()), 2);
    // Deleted rows are told apart by the deleted column, so the count has to filter on it.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0")), 1);
}

// The column name selects the message. Blanks alone count as empty, and an accepted code adds no
// message, so the count stays at 2.
void TstLocationAssignment::emptyCodesRefused()
{
    TestSession ts;
    QVERIFY(!reg::acceptTypedCode(ts.session(), QStringLiteral("sifratec"), QStringLiteral("  ")));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifra lokacije ne smije biti prazna."));
    QVERIFY(!reg::acceptTypedCode(ts.session(), QStringLiteral("sosa"), QString()));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifra OSA ne smije biti prazna."));
    QVERIFY(reg::acceptTypedCode(ts.session(), QStringLiteral("sifratec"), QStringLiteral("000003")));
    QCOMPARE(ts.prompter().messages.size(), 2);
}

// Joins the numbers of one asset at one location. A11/1 checks that the asset code is matched
// whole and not as a prefix, and A1/3 that the other location is left out.
void TstLocationAssignment::kojibrojevi()
{
    TestSession ts;
    numberRow(ts, QStringLiteral("A1/10"), A, L1);
    numberRow(ts, QStringLiteral("A1/2"), A, L1);
    numberRow(ts, QStringLiteral("A1/3"), A, L2);
    numberRow(ts, QStringLiteral("A11/1"), QStringLiteral("A11"), L1);
    numberRow(ts, QStringLiteral("A1/4"), A, L1, "1", QDate(2026, 6, 1)); // disposed: no piece there
    store::TableView &numbers = ts->view(Table::brojevi);
    numbers.setOrder(QStringLiteral("valbroj"));
    // The view is filtered to L2 on purpose while L1 is asked for: the result must ignore the
    // filter and, as checked below, leave it in place.
    numbers.setFilter(store::Filter::equals(QStringLiteral("sifratec"), L2));
    // In the view's order (valbroj reads the leading number of the whole text, 0 here, then the text).
    QCOMPARE(reg::kojibrojevi(ts.session(), A, L1), QStringLiteral("A1/10, A1/2"));
    numbers.setOrder(QString()); // entry order
    QCOMPARE(reg::kojibrojevi(ts.session(), A, L1), QStringLiteral("A1/10, A1/2"));
    // Record 1 is the first number entered, A1/10. Its new text is trimmed to 9 and stays in
    // front, because entry order is in force.
    ts.store().update(Table::brojevi, 1, {{QStringLiteral("broj"), QStringLiteral(" 9 ")}});
    QCOMPARE(reg::kojibrojevi(ts.session(), A, L1), QStringLiteral("9, A1/2"));
    QCOMPARE(numbers.filter().condition(), QStringLiteral("sifratec = ?")); // the filter stays

    for (int i = 0; i < 40; ++i)
        numberRow(ts, QStringLiteral("A1/%1").arg(100 + i), A, L1);
    const QString all = reg::kojibrojevi(ts.session(), A, L1);
    // The full text would have 7 + 40 × 8 = 327 characters. It is cut at exactly 250, even inside
    // a number: whole numbers alone would end at 7 + 30 × 8 = 247.
    QCOMPARE(all.size(), 250);
    QVERIFY(all.startsWith(QStringLiteral("9, A1/2, A1/100, A1/101, ")));
}

// The sign of placed minus compared chooses the look, and the text shows the difference without
// its sign, with three decimals and a decimal comma. Look travels as int because QTest can store
// and print that without a registered type.
void TstLocationAssignment::status_data()
{
    QTest::addColumn<QString>("placed");
    QTest::addColumn<QString>("compared");
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("text");

    using Look = reg::PlacementStatus::Look;
    QTest::newRow("equal") << QStringLiteral("3") << QStringLiteral("3") << int(Look::Even) << QStringLiteral("SVE JE RASPOREĐENO");
    QTest::newRow("half a piece short") << QStringLiteral("2.5") << QStringLiteral("3") << int(Look::Short) << QStringLiteral("NERASPOREĐENO JE 0,500 KOMADA.");
    // KOMAD is used for a difference of exactly 1; 0,500 and 1247,000 take KOMADA.
    QTest::newRow("one short") << QStringLiteral("2") << QStringLiteral("3") << int(Look::Short) << QStringLiteral("NERASPOREĐENO JE 1,000 KOMAD.");
    QTest::newRow("one over") << QStringLiteral("4") << QStringLiteral("3") << int(Look::Over) << QStringLiteral("RASPOREĐENO JE 1,000 KOMAD VIŠKA!!!");
    QTest::newRow("many over") << QStringLiteral("1250") << QStringLiteral("3") << int(Look::Over) << QStringLiteral("RASPOREĐENO JE 1247,000 KOMADA VIŠKA!!!");
    // There is no tolerance: 0.001 is enough to leave the even state.
    QTest::newRow("a thousandth over") << QStringLiteral("3.001") << QStringLiteral("3") << int(Look::Over) << QStringLiteral("RASPOREĐENO JE 0,001 KOMADA VIŠKA!!!");
}

void TstLocationAssignment::status()
{
    QFETCH(QString, placed);
    QFETCH(QString, compared);
    QFETCH(int, look);
    QFETCH(QString, text);
    const reg::PlacementStatus s = reg::placementStatus(d(placed.toLatin1().constData()), d(compared.toLatin1().constData()));
    QCOMPARE(int(s.look), look);
    QCOMPARE(s.text, text);
}

void TstLocationAssignment::placedQuantityCountsRowsShown()
{
    TestSession ts;
    placeRow(ts, A, L1, "1.5");
    placeRow(ts, A, L2, "1");
    placeRow(ts, QStringLiteral("B2"), L1, "7");
    // placedQuantity takes no asset, so this call decides what is summed: 1.5 + 1 = 2.5, with B2's
    // 7 left out.
    reg::prepareAssetRows(ts.session(), A);
    QCOMPARE(reg::placedQuantity(ts.session()), d("2.5"));
}

// The codes at the opened location are AB1, ABC, B1 and ČAŠA. The typed text is trimmed and
// upper-cased before comparing, so " ab " becomes AB.
void TstLocationAssignment::markByPrefix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("current");

    QTest::newRow("prefix in any case, blanks around") << QStringLiteral(" ab ") << list({"AB1", "ABC"}) << QStringLiteral("AB1");
    QTest::newRow("Croatian letters upper-cased") << QStringLiteral("č") << list({"ČAŠA"}) << QStringLiteral("ČAŠA");
    // An empty prefix matches every code, so clearing the field brings all marks back.
    QTest::newRow("erased marks every row shown") << QString() << list({"AB1", "ABC", "B1", "ČAŠA"}) << QStringLiteral("AB1");
    // Opening had marked all four rows, so the empty list shows that rows which do not match lose
    // their mark.
    QTest::newRow("nothing found stands on the top") << QStringLiteral("X") << QStringList{} << QStringLiteral("AB1");
}

void TstLocationAssignment::markByPrefix()
{
    QFETCH(QString, typed);
    // This local list hides the marked() helper, which is why the last check reads dali from the
    // store directly.
    QFETCH(QStringList, marked);
    QFETCH(QString, current);
    TestSession ts;
    for (const char *code : {"ČAŠA", "B1", "ABC", "AB1"})
        placeRow(ts, QString::fromUtf8(code), L1, "1");
    const qint64 hidden = placeRow(ts, QStringLiteral("AB2"), L2, "1");
    reg::prepareLocationRows(ts.session(), L1);
    // Must come after the opening, which clears marks on rows of other locations. AB2 would match
    // the prefix AB, so its mark tells whether hidden rows are left alone.
    ts.store().update(Table::tkokamo, hidden, {{QStringLiteral("dali"), true}});

    const qint64 first = reg::markByPrefix(ts.session(), Table::tkokamo, QStringLiteral("sosa"), typed);
    QStringList got;
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT sosa FROM tkokamo WHERE deleted = 0 AND dali = 1 AND sifratec = ? ORDER BY sosa"));
    st.bind(1, L1);
    while (st.step())
        got << st.text(0);
    QCOMPARE(got, marked);
    // The return value is 0 exactly when no row was marked, even though the view then still has a
    // current row.
    QCOMPARE(first != 0, !marked.isEmpty());
    QCOMPARE(ts.store().read(Table::tkokamo, ts->view(Table::tkokamo).current()).value(QStringLiteral("sosa")).toString(), current);
    QVERIFY(ts.store().read(Table::tkokamo, hidden).value(QStringLiteral("dali")).toBool()); // not shown, not touched
}

// Runs the tests on a QCoreApplication, without a display. The moc include has to follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstLocationAssignment)
#include "tst_locationassignment.moc"
