/*
 * Checks how inventory numbers are made, placed, released and cleaned up in the tables brojevi
 * (the numbers) and tkokamo (how much of an asset is at a location). Tests that need data fill a
 * fresh TestSession through the row fixtures, call functions of reg and read the rows back as
 * compact text such as "A1/1@000001×1": number, location, quantity. Answers to dialogs are queued
 * in the session's prompter before the call, and what was asked or shown is read from it
 * afterwards. serialOf and surplusWarning are tested as plain functions, without a session.
 */
#include "fixtures/pickrows.h"
#include "fixtures/registerrows.h"
#include "register/inventorynumbers.h"

#include <QSet>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

// The data rows below spell these codes out inside their strings, so a changed value here has to
// be changed there too.
const QString L1 = QStringLiteral("000001");
const QString L2 = QStringLiteral("000002");
const QString A = QStringLiteral("A1");

} // namespace

class TstInventoryNumbers : public QObject
{
    Q_OBJECT

private slots:
    void generation_data();
    void generation();
    void generationDeletesUnplacedNumbersOfEveryAsset();
    void zeroQuantityDeletesTheAssetsRows();
    void disposalsCountAsTheSettingSays();
    void codeWithSlashNeverRepeatsANumber();
    void serialOf_data();
    void serialOf();
    void surplusWarning_data();
    void surplusWarning();
    void openingAssetWithoutNumbersAddsBlankRow();
    void openingLocationShowsNumbersInUse();
    void releaseAndRemoveKeepTheNumber();
    void pickLocationForNumber();
    void addAtLocationMovesTheChosenNumber();
    void closingDeletesShownRowsWithoutAsset();
};

// A row gives the state before (quantity, places, numbers), then the expected state after, the
// numbers newly made and the warning. The expected rows of A1 stand in text order, so A1/10 comes
// between A1/1 and A1/2, while "made" follows the serials.
void TstInventoryNumbers::generation_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("places");  // "location×kol" of the asset's tkokamo rows
    QTest::addColumn<QStringList>("numbers"); // "broj@location" before, "!" when disposed
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("warning");

    QTest::newRow("three at one location are numbered and placed")
        << QStringLiteral("3") << list({"000001×3"}) << QStringList{}
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1"}) << list({"A1/1", "A1/2", "A1/3"}) << QString();
    // The location asks for 3 and already has 3, so the two new numbers find no room and stay
    // without a location.
    QTest::newRow("raised from 3 to 5 adds 4 and 5 unplaced")
        << QStringLiteral("5") << list({"000001×3"}) << list({"A1/1@000001", "A1/2@000001", "A1/3@000001"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1", "A1/4@×1", "A1/5@×1"}) << list({"A1/4", "A1/5"})
        << QString();
    // The highest serial counts even when the number does not begin with the asset's code: 99
    // exists, one of two pieces lacks a number, and 99 + 1 gives A1/100.
    QTest::newRow("a hand-made 99 is followed by 100")
        << QStringLiteral("2") << QStringList{} << list({"99@000002"}) << list({"A1/100@×1", "99@000002×1"})
        << list({"A1/100"}) << QString();
    // Only whole pieces are numbered, and the location's 2.5 likewise takes two numbers.
    QTest::newRow("2,5 pieces get 2 numbers")
        << QStringLiteral("2.5") << list({"000001×2.5"}) << QStringList{}
        << list({"A1/1@000001×1", "A1/2@000001×1"}) << list({"A1/1", "A1/2"}) << QString();
    // 5 numbers against 3 pieces leave a surplus of 2. Generation reports it and leaves the choice
    // of what to remove to the user.
    QTest::newRow("five for three warns and removes nothing")
        << QStringLiteral("3") << QStringList{}
        << list({"A1/1@000001", "A1/2@000001", "A1/3@000001", "A1/4@000002", "A1/5@000002"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1", "A1/4@000002×1", "A1/5@000002×1"})
        << QStringList{} << QStringLiteral("A1 ima 2 inventurna broja previše.");
    // A1/7 has no location and is deleted before the highest serial is looked up, so counting goes
    // on from A1/1. Location 000002 wants one piece and takes A1/2; A1/3 is left without a place.
    QTest::newRow("unplaced numbers are made again from the highest serial")
        << QStringLiteral("3") << list({"000002×1"}) << list({"A1/1@000001", "A1/7@"})
        << list({"A1/1@000001×1", "A1/2@000002×1", "A1/3@×1"}) << list({"A1/2", "A1/3"}) << QString();
    // Location 000001 wants 1 and holds 2, yet nothing is moved away from it. Both new numbers go
    // to 000002, which is 2 short.
    QTest::newRow("a location that already has more keeps them and takes none")
        << QStringLiteral("4") << list({"000001×1", "000002×2"}) << list({"A1/1@000001", "A1/2@000001"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000002×1", "A1/4@000002×1"}) << list({"A1/3", "A1/4"})
        << QString();
    // /1 … /5 in one room and /6 … /10 in the other, not /1, /10, /2 … /5 and /6 … /9.
    QTest::newRow("ten in two rooms are placed in the order of their serials")
        << QStringLiteral("10") << list({"000001×5", "000002×5"}) << QStringList{}
        << list({"A1/1@000001×1", "A1/10@000002×1", "A1/2@000001×1", "A1/3@000001×1", "A1/4@000001×1",
                 "A1/5@000001×1", "A1/6@000002×1", "A1/7@000002×1", "A1/8@000002×1", "A1/9@000002×1"})
        << list({"A1/1", "A1/2", "A1/3", "A1/4", "A1/5", "A1/6", "A1/7", "A1/8", "A1/9", "A1/10"}) << QString();
    // Nine pieces left after A1/10 was disposed of: its number is no piece, so nothing is too many.
    QTest::newRow("a disposed number is no piece")
        << QStringLiteral("9") << list({"000001×5", "000002×5"})
        << list({"A1/1@000001", "A1/2@000001", "A1/3@000001", "A1/4@000001", "A1/5@000001", "A1/6@000002",
                 "A1/7@000002", "A1/8@000002", "A1/9@000002", "A1/10@000002!"})
        << list({"A1/1@000001×1", "A1/10@000002×1", "A1/2@000001×1", "A1/3@000001×1", "A1/4@000001×1",
                 "A1/5@000001×1", "A1/6@000002×1", "A1/7@000002×1", "A1/8@000002×1", "A1/9@000002×1"})
        << QStringList{} << QString();
    // A tenth piece bought again: it takes the next serial (the disposed one keeps its own) and the
    // room whose disposed number left it short.
    QTest::newRow("a piece bought after a disposal takes the next serial and the room short of one")
        << QStringLiteral("10") << list({"000001×5", "000002×5"})
        << list({"A1/1@000001", "A1/2@000001", "A1/3@000001", "A1/4@000001", "A1/5@000001", "A1/6@000002",
                 "A1/7@000002", "A1/8@000002", "A1/9@000002", "A1/10@000002!"})
        << list({"A1/1@000001×1", "A1/10@000002×1", "A1/11@000002×1", "A1/2@000001×1", "A1/3@000001×1",
                 "A1/4@000001×1", "A1/5@000001×1", "A1/6@000002×1", "A1/7@000002×1", "A1/8@000002×1",
                 "A1/9@000002×1"})
        << list({"A1/11"}) << QString();
}

void TstInventoryNumbers::generation()
{
    QFETCH(QString, quantity);
    QFETCH(QStringList, places);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, after);
    QFETCH(QStringList, made);
    QFETCH(QString, warning);
    TestSession ts;
    // Stock is entered through the fixture, so the quantity that generation sees comes from the
    // register and not from a number passed to it.
    assetWithStock(ts, A, quantity.toLatin1().constData());
    for (const QString &p : places) {
        const QStringList parts = p.split(QStringLiteral("×"));
        placeRow(ts, A, parts[0], parts[1].toLatin1().constData());
    }
    for (const QString &n : numbers)
        numberRowOf(ts, A, n);
    // Whatever restriction tkokamo carries, every location row of the asset counts.
    ts->view(Table::tkokamo).setFilter(store::Filter::equals(QStringLiteral("sifratec"), QStringLiteral("999999")));

    // Numbers, places and stock must all be in the store by now, because the call gets only the
    // session and the asset's code.
    const reg::GenerationResult result = reg::generateNumbers(ts.session(), A);
    QCOMPARE(result.made, made);
    QCOMPARE(result.warning, warning);
    QCOMPARE(numberRows(ts, A), after);
    // A surplus is told twice, in the result and as a single message box with a warning icon;
    // without a surplus no box may appear.
    if (warning.isEmpty()) {
        QVERIFY(ts.prompter().messages.isEmpty());
    } else {
        QCOMPARE(ts.prompter().messages.size(), 1);
        QCOMPARE(ts.prompter().messages.first().icon, MessageIcon::Warning);
    }
}

// Generating for A1 also cleans the rest of the table: B2/2 goes because it has no location, and
// X/1 goes because it has no asset, although it has a location. A1/1 is itself unplaced and
// survives, which shows that the deletion runs before new numbers are made.
void TstInventoryNumbers::generationDeletesUnplacedNumbersOfEveryAsset()
{
    TestSession ts;
    assetWithStock(ts, A, "1");
    numberRow(ts, QStringLiteral("B2/1"), QStringLiteral("B2"), L1);
    numberRow(ts, QStringLiteral("B2/2"), QStringLiteral("B2"), QString());
    numberRow(ts, QStringLiteral("X/1"), QString(), L1);
    reg::generateNumbers(ts.session(), A);
    QCOMPARE(numberRows(ts, QStringLiteral("B2")), list({"B2/1@000001×1"}));
    QCOMPARE(numberRows(ts, QString()), QStringList{});
    QCOMPARE(numberRows(ts, A), list({"A1/1@×1"}));
}

// The asset is added without stock, so its quantity is 0. Its rows then leave both brojevi and
// tkokamo, while the tkokamo row of B2 at the same location has to stay.
void TstInventoryNumbers::zeroQuantityDeletesTheAssetsRows()
{
    TestSession ts;
    ts.addAsset(A, QStringLiteral("Stolica"));
    placeRow(ts, A, L1, "2");
    placeRow(ts, QStringLiteral("B2"), L1, "1");
    numberRow(ts, QStringLiteral("A1/1"), A, L1, "1", QDate(2026, 3, 1)); // disposed ones go too
    numberRow(ts, QStringLiteral("A1/2"), A, L1);
    const reg::GenerationResult result = reg::generateNumbers(ts.session(), A);
    QVERIFY(result.made.isEmpty());
    QCOMPARE(numberRows(ts, A), QStringList{});
    QCOMPARE(placeRows(ts, A), QStringList{});
    QCOMPARE(placeRows(ts, QStringLiteral("B2")), list({"000001×1"}));

    // Opening the numbers of an asset that has just lost them gives one blank row to type into,
    // with no number and no location.
    reg::prepareAssetNumbers(ts.session(), A);
    QCOMPARE(numberRows(ts, A), list({"@×1"}));
}

void TstInventoryNumbers::disposalsCountAsTheSettingSays()
{
    TestSession ts;
    assetWithStock(ts, A, "3");
    const QString ra = ts.addDocument(QStringLiteral("ra"), QDate(2026, 5, 1));
    ts.addLine(ra, A, QDate(2026, 5, 1), d("1"), d("0")); // no write-off date
    placeRow(ts, A, L1, "3"); // placed numbers survive the next generation
    // With the flag off the "ra" line is not deducted, so 3 pieces get 3 numbers. With it on the
    // quantity is 3 - 1 = 2, and the same 3 numbers are one too many.
    ts->settings().setFlag(QStringLiteral("korrasjeot"), false);
    QCOMPARE(reg::generateNumbers(ts.session(), A).made.size(), 3);
    ts->settings().setFlag(QStringLiteral("korrasjeot"), true);
    QCOMPARE(reg::generateNumbers(ts.session(), A).warning, QStringLiteral("A1 ima 1 inventurni broj previše."));
}

// An asset whose code holds "/" grows three times; every generation continues after the serials
// already given, so no number is made twice.
void TstInventoryNumbers::codeWithSlashNeverRepeatsANumber()
{
    TestSession ts;
    // The slash inside the code is the point of the test: read after the first slash, 7/3/4 would
    // give serial 3 again and the next number would once more be 7/3/4.
    const QString code = QStringLiteral("7/3");
    assetWithStock(ts, code, "2");
    placeRow(ts, code, L1, "10"); // every number is placed, so none is deleted as unplaced
    QCOMPARE(reg::generateNumbers(ts.session(), code).made, list({"7/3/1", "7/3/2"}));
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1));
    // The quantity goes from 2 to 4, 5 and 8, so the last number is 7/3/8. The 10 places at L1 are
    // enough for all of them.
    for (const char *more : {"2", "1", "3"}) {
        ts.addLine(pr, code, QDate(2026, 2, 1), d(more), d("10"));
        QVERIFY(reg::generateNumbers(ts.session(), code).warning.isEmpty());
    }
    const QStringList numbers = numberRows(ts, code);
    // A set drops duplicates, so equal sizes prove that no number occurs twice.
    QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
    QCOMPARE(numbers, list({"7/3/1@000001×1", "7/3/2@000001×1", "7/3/3@000001×1", "7/3/4@000001×1", "7/3/5@000001×1",
                            "7/3/6@000001×1", "7/3/7@000001×1", "7/3/8@000001×1"}));
}

// The serial is looked for after the code and its slash, else after the first slash, else in the
// whole text. Leading digits are read from there, and 0 stands for no serial.
void TstInventoryNumbers::serialOf_data()
{
    QTest::addColumn<QString>("broj");
    QTest::addColumn<QString>("sosa");
    QTest::addColumn<qint64>("serial");
    QTest::newRow("code and serial") << QStringLiteral("7/3") << QStringLiteral("7") << qint64(3);
    QTest::newRow("a code with a slash: after the code") << QStringLiteral("7/3/4") << QStringLiteral("7/3") << qint64(4);
    QTest::newRow("a code with two slashes") << QStringLiteral("A/1/2/12") << QStringLiteral("A/1/2") << qint64(12);
    // Blanks are dropped on both sides before comparing; otherwise "7/3 " would not match the
    // start of " 7/3/5 ".
    QTest::newRow("blanks around number and code") << QStringLiteral(" 7/3/5 ") << QStringLiteral("7/3 ") << qint64(5);
    QTest::newRow("another code: after the first slash") << QStringLiteral("A/12/5") << QStringLiteral("B") << qint64(12);
    // "7/31/2" begins with "7/3", but the next character is 1 and not a slash, so the code does
    // not match and the text after the first slash gives 31.
    QTest::newRow("a code that only begins the number") << QStringLiteral("7/31/2") << QStringLiteral("7/3") << qint64(31);
    QTest::newRow("no slash: the whole text") << QStringLiteral("99") << QStringLiteral("A1") << qint64(99);
    QTest::newRow("leading digits only") << QStringLiteral("A1/4b") << QStringLiteral("A1") << qint64(4);
    QTest::newRow("no number") << QStringLiteral("A1/x") << QStringLiteral("A1") << qint64(0);
    QTest::newRow("blank") << QString() << QStringLiteral("A1") << qint64(0);
}

void TstInventoryNumbers::serialOf()
{
    QFETCH(QString, broj);
    QFETCH(QString, sosa);
    QFETCH(qint64, serial);
    QCOMPARE(reg::serialOf(broj, sosa), serial);
}

// The Croatian noun changes with the count, so the limits are tested: 1 takes "inventurni broj", 2
// and 4 take "inventurna broja", 5 takes "inventurnih brojeva".
void TstInventoryNumbers::surplusWarning_data()
{
    QTest::addColumn<qint64>("surplus");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << qint64(1) << QStringLiteral("A1 ima 1 inventurni broj previše.");
    QTest::newRow("2") << qint64(2) << QStringLiteral("A1 ima 2 inventurna broja previše.");
    QTest::newRow("4") << qint64(4) << QStringLiteral("A1 ima 4 inventurna broja previše.");
    QTest::newRow("5") << qint64(5) << QStringLiteral("A1 ima 5 inventurnih brojeva previše.");
    QTest::newRow("22") << qint64(22) << QStringLiteral("A1 ima 22 inventurnih brojeva previše.");
}

void TstInventoryNumbers::surplusWarning()
{
    QFETCH(qint64, surplus);
    QFETCH(QString, text);
    QCOMPARE(reg::surplusWarning(QStringLiteral("A1"), surplus), text);
}

// The count of 1 is the new blank row alone: the view is restricted to A1, so B2/1 is not in it.
// The added row carries the asset's code, which is how the second opening finds it and adds
// nothing.
void TstInventoryNumbers::openingAssetWithoutNumbersAddsBlankRow()
{
    TestSession ts;
    numberRow(ts, QStringLiteral("B2/1"), QStringLiteral("B2"), L1);
    reg::prepareAssetNumbers(ts.session(), A);
    store::TableView &view = ts->view(Table::brojevi);
    QCOMPARE(view.order(), QStringLiteral("valbroj"));
    QCOMPARE(view.count(), qint64(1));
    QCOMPARE(numberRows(ts, A), list({"@×1"}));
    reg::prepareAssetNumbers(ts.session(), A); // a second opening adds no second row
    QCOMPARE(view.count(), qint64(1));
}

// Of three numbers one is shown for L1: A1/2 is disposed of and A1/3 is at another location.
void TstInventoryNumbers::openingLocationShowsNumbersInUse()
{
    TestSession ts;
    numberRow(ts, QStringLiteral("A1/1"), A, L1);
    numberRow(ts, QStringLiteral("A1/2"), A, L1, "1", QDate(2026, 2, 1));
    numberRow(ts, QStringLiteral("A1/3"), A, L2);
    reg::prepareLocationNumbers(ts.session(), L1);
    QCOMPARE(ts->view(Table::brojevi).count(), qint64(1));
    // A location without numbers gets a blank row that already holds the location's code, so a
    // number typed there belongs to it.
    reg::prepareLocationNumbers(ts.session(), QStringLiteral("000009"));
    const auto rows = ts->view(Table::brojevi).recnos();
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(ts.store().read(Table::brojevi, rows.front()).value(QStringLiteral("sifratec")).toString(), QStringLiteral("000009"));
}

// Both actions clear the location and keep the row, so the number can be placed again. The blanks
// at the end of "A1/1 " and "Zbornica " must not show up in the questions.
void TstInventoryNumbers::releaseAndRemoveKeepTheNumber()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica "));
    const qint64 one = numberRow(ts, QStringLiteral("A1/1 "), A, L1);
    const qint64 two = numberRow(ts, QStringLiteral("A1/2"), A, L1);
    // No answer is queued yet, so the question counts as declined. It is still recorded, which is
    // why the first question appears twice below.
    QVERIFY(!reg::releaseNumber(ts.session(), one)); // "X"
    // One "Da" is used up by the release and one by the removal.
    ts.prompter().confirmAnswers << QStringLiteral("Da") << QStringLiteral("Da");
    QVERIFY(reg::releaseNumber(ts.session(), one));
    QVERIFY(reg::removeNumberFromLocation(ts.session(), two, L1));
    QCOMPARE(ts.prompter().questions, list({"Zaista želite poništiti A1/1 ?", "Zaista želite poništiti A1/1 ?",
                                            "Zaista želite maknuti A1/2 iz lokacije Zbornica?"}));
    QCOMPARE(numberRows(ts, A), list({"A1/1@×1", "A1/2@×1"}));
}

// The first call has no choice queued and must report false; the second moves the number from L1
// to L2 in the same row.
void TstInventoryNumbers::pickLocationForNumber()
{
    TestSession ts;
    ts.addLocation(L2, QStringLiteral("Zbornica"));
    const qint64 row = numberRow(ts, QStringLiteral("A1/1"), A, L1);
    QVERIFY(!reg::pickLocationForNumber(ts.session(), row)); // closed without a choice
    pickKey(ts.prompter(), L2);
    QVERIFY(reg::pickLocationForNumber(ts.session(), row));
    QCOMPARE(numberRows(ts, A), list({"A1/1@000002×1"}));
}

// The list offers numbers in use wherever they are, at another location or at none. It is ordered
// by numeric value, so 9/1 precedes 10/1, which text order would reverse.
void TstInventoryNumbers::addAtLocationMovesTheChosenNumber()
{
    TestSession ts;
    ts.addAsset(A, QStringLiteral("Stolica"));
    numberRow(ts, QStringLiteral("10/1"), A, L2);
    numberRow(ts, QStringLiteral("9/1"), A, QString());
    numberRow(ts, QStringLiteral("8/1"), A, L2, "1", QDate(2026, 1, 1)); // disposed: not offered
    reg::prepareLocationNumbers(ts.session(), L1); // the blank row of an empty location
    pickKey(ts.prompter(), QStringLiteral("10/1"));

    const qint64 row = reg::addNumberAtLocation(ts.session(), L1);
    // The record number of the moved row is returned, and 0 would mean that nothing was added.
    QVERIFY(row != 0);
    const PickRequest &pick = ts.prompter().picks.first();
    QCOMPARE(keys(pick.rows), list({"9/1", "10/1"}));
    QCOMPARE(pick.rows.first().text, QStringLiteral("9/1 Stolica"));
    QCOMPARE(numberRows(ts, A), list({"8/1@000002×1", "9/1@×1", "10/1@000001×1"}));
    QCOMPARE(ts->view(Table::brojevi).recnos(), std::vector<qint64>{row}); // the blank row went
}

// Two conditions must hold for deletion: the row is in the current view and it has no asset. A1/2
// lacks an asset but belongs to L2, and A1/3 is shown but has one, so the count is 1.
void TstInventoryNumbers::closingDeletesShownRowsWithoutAsset()
{
    TestSession ts;
    numberRow(ts, QStringLiteral("A1/1"), QString(), L1);
    numberRow(ts, QStringLiteral("A1/2"), QString(), L2);
    numberRow(ts, QStringLiteral("A1/3"), A, L1);
    reg::prepareLocationNumbers(ts.session(), L1);
    QCOMPARE(reg::deleteShownNumbersWithoutAsset(ts.session()), 1);
    QCOMPARE(numberRows(ts, QString()), list({"A1/2@000002×1"}));
}

// Runs on QCoreApplication, so no display is needed. The moc output is included after it because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstInventoryNumbers)
#include "tst_inventorynumbers.moc"
