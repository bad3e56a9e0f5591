/*
 * Runs the settings tools checkLocations, generateAllNumbers and checkNumbers against small
 * scripted databases and pins what they leave behind. Each test builds its own TestSession, gives
 * an asset a stock through acquisition and disposal documents, adds location or number rows, and
 * then calls one tool. The outcome is read back as short strings in which rows and messages are
 * compared exactly and in order. Rows the location check retires are read separately through the
 * deleted flag, since they stay in the table with a date and a reason. The last test makes a write
 * fail midway and expects no trace of the run.
 */
#include "common/formats.h"
#include "fixtures/registerrows.h"
#include "settings/datatools.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

// These codes also appear as plain text in the data tables and in raw SQL below, so a changed
// value here must be changed there too.
const QString A = QStringLiteral("A1");
const QString L1 = QStringLiteral("000001");
const QString L2 = QStringLiteral("000002");

// An asset whose acquisitions and disposals leave `stock` pieces (written "pr-ra").
void assetWith(TestSession &ts, const QString &sosa, const char *acquired, const char *disposed = nullptr)
{
    assetWithStock(ts, sosa, acquired);
    // Only a null pointer means no disposal. An empty string would still create a document with a
    // line, so callers turn an empty column into nullptr.
    if (disposed) {
        const QString doc = ts.addDocument(QStringLiteral("ra"), QDate(2026, 6, 1));
        ts.addLine(doc, sosa, QDate(2026, 6, 1), d(disposed), d("10"));
    }
}

// The deleted location rows of an asset as "sifratec×kol|datdel|stodel".
QStringList removedPlaces(TestSession &ts, const QString &sosa)
{
    // Plain SQL is used to reach rows marked deleted together with their deletion date and reason.
    // Ordering by recno keeps the list stable, so it can be compared as a whole.
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT sifratec, kol, datdel, stodel FROM tkokamo"
                                                         " WHERE deleted = 1 AND sosa = ? ORDER BY recno"));
    // Parameters are bound counting from 1, while the result columns below are read counting from
    // 0.
    st.bind(1, sosa);
    QStringList out;
    while (st.step())
        out << st.text(0) + QStringLiteral("×") + zarez3(st.decimal(1)) + QLatin1Char('|') + dateText(st.date(2))
                   + QLatin1Char('|') + st.text(3);
    return out;
}

// Drops the icon and keeps the order, so a comparison also catches an extra, missing or misplaced
// message.
QStringList messageTexts(const ScriptedPrompter &p)
{
    QStringList out;
    for (const auto &m : p.messages)
        out << m.text;
    return out;
}

} // namespace

class TstDataTools : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two must be renamed together.
    void locationCheck_data();
    void locationCheck();
    void locationCheckStampsTheReplacement();
    void locationCheckCopiesErbe();
    void generationKeepsUnplacedNumbers();
    void generationOverAllAssets_data();
    void generationOverAllAssets();
    void numberCheck_data();
    void numberCheck();
    void aFailedToolLeavesEveryTableAsItWas();
};

void TstDataTools::locationCheck_data()
{
    QTest::addColumn<QString>("acquired");
    QTest::addColumn<QString>("disposed");
    QTest::addColumn<QStringList>("places");   // "location×kol" before
    QTest::addColumn<QStringList>("after");    // live rows after, in record order
    QTest::addColumn<QStringList>("removed");  // "location×kol|datdel|stodel"
    QTest::addColumn<QStringList>("messages");

    // Stock is 2 and the location holds 3. The old row is kept as deleted with its original 3, and
    // a live row with 2 takes its place.
    QTest::newRow("one location is cut to the stock")
        << "2" << "" << list({"000001×3"}) << list({"000001×2"})
        << list({"000001×3|22/12/2026|stanje u lok 000001 manje od ukupnog stanja"}) << list({"Gotovo."});
    // Each location holds 2, which is within the stock of 3, so neither is cut. Only the sum, 4,
    // exceeds it, and that is reported without choosing a row to reduce.
    QTest::newRow("several locations over the stock are reported and stay")
        << "3" << "" << list({"000001×2", "000002×2"}) << list({"000001×2", "000002×2"}) << QStringList{}
        << list({"A1 - previše raspoređenih.", "Gotovo."});
    // Each 3 is cut to 2 on its own, but the sum is then 4 against a stock of 2, so the message
    // still comes after the cuts.
    QTest::newRow("several cut to the stock still exceed it and are reported")
        << "2" << "" << list({"000001×3", "000002×3"}) << list({"000001×2", "000002×2"})
        << list({"000001×3|22/12/2026|stanje u lok 000001 manje od ukupnog stanja",
                 "000002×3|22/12/2026|stanje u lok 000002 manje od ukupnog stanja"})
        << list({"A1 - previše raspoređenih.", "Gotovo."});
    QTest::newRow("stock 0 removes every location and replaces none")
        << "2" << "2" << list({"000001×1", "000002×1"}) << QStringList{}
        << list({"000001×1|22/12/2026|stanje u lok 000001 manje od ukupnog stanja",
                 "000002×1|22/12/2026|stanje u lok 000002 manje od ukupnog stanja"})
        << list({"Gotovo."});
    // Acquiring 1 and disposing of 2 gives a stock of -1. It must act like 0, and no replacement
    // with a negative quantity may appear.
    QTest::newRow("a negative stock removes every location and replaces none")
        << "1" << "2" << list({"000001×1", "000002×1"}) << QStringList{}
        << list({"000001×1|22/12/2026|stanje u lok 000001 manje od ukupnog stanja",
                 "000002×1|22/12/2026|stanje u lok 000002 manje od ukupnog stanja"})
        << list({"Gotovo."});
    // 2 + 3 equals the stock of 5 exactly, which pins the limit as inclusive.
    QTest::newRow("locations within the stock stay")
        << "5" << "" << list({"000001×2", "000002×3"}) << list({"000001×2", "000002×3"}) << QStringList{}
        << list({"Gotovo."});
}

void TstDataTools::locationCheck()
{
    QFETCH(QString, acquired);
    QFETCH(QString, disposed);
    QFETCH(QStringList, places);
    QFETCH(QStringList, after);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, messages);
    TestSession ts;
    // The named byte arrays own the characters that the pointers passed below refer to.
    const QByteArray a = acquired.toLatin1(), r = disposed.toLatin1();
    assetWith(ts, A, a.constData(), disposed.isEmpty() ? nullptr : r.constData());
    // Another asset's rows within its stock are left alone.
    assetWith(ts, QStringLiteral("B2"), "1");
    placeRow(ts, QStringLiteral("B2"), L1, "1");
    // Each entry splits at "×" into location code and quantity, so "000001×3" places 3 pieces at
    // 000001.
    for (const QString &p : places) {
        const QStringList parts = p.split(QStringLiteral("×"));
        placeRow(ts, A, parts[0], parts[1].toLatin1().constData());
    }
    QStringList seen;
    settings::checkLocations(ts.session(), [&](const QString &code) { seen << code; });
    QCOMPARE(placeRows(ts, A), after);
    QCOMPARE(removedPlaces(ts, A), removed);
    QCOMPARE(placeRows(ts, QStringLiteral("B2")), list({"000001×1"}));
    QCOMPARE(messageTexts(ts.prompter()), messages);
    // Only the presence of the code is required. How often or in what order the callback reports
    // assets is left open.
    QVERIFY(seen.contains(A));
}

void TstDataTools::locationCheckStampsTheReplacement()
{
    TestSession ts;
    // The setting key is spelled mojjmac but the column read back is mojmac. It must be set before
    // the check runs, as the replacement row is stamped from it.
    ts->settings().setText(QStringLiteral("mojjmac"), QStringLiteral("0A-1B-2C-3D-4E-5F"));
    assetWith(ts, A, "2");
    // Appended directly so that imeosa and alink have values, which shows that the replacement
    // carries them over. The quantity 3 exceeds the stock of 2 and so forces a replacement.
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), A}, {QStringLiteral("sifratec"), L1},
                                       {QStringLiteral("kol"), v(d("3"))}, {QStringLiteral("imeosa"), QStringLiteral("Stolica")},
                                       {QStringLiteral("alink"), QStringLiteral("slika.jpg")}});
    settings::checkLocations(ts.session());
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT sosa, sifratec, kol, imeosa, alink, datdel, stodel, mojmac, kada"
                                                         " FROM tkokamo WHERE deleted = 0"));
    QVERIFY(st.step());
    QCOMPARE(st.text(0), A);
    QCOMPARE(st.text(1), L1);
    QCOMPARE(st.decimal(2), d("2"));
    QCOMPARE(st.text(3), QStringLiteral("Stolica"));
    QCOMPARE(st.text(4), QStringLiteral("slika.jpg"));
    // The deletion date and reason belong to the retired row alone, so the live one must have
    // neither.
    QVERIFY(!st.date(5).isValid());
    QCOMPARE(st.text(6), QString());
    QCOMPARE(st.text(7), QStringLiteral("0A-1B-2C-3D-4E-5F"));
    QCOMPARE(st.text(8), QStringLiteral("22/12/2026 10:00:00"));
    // A second live row would mean that the old one was not marked deleted.
    QVERIFY(!st.step());
}

void TstDataTools::locationCheckCopiesErbe()
{
    TestSession ts;
    assetWith(ts, A, "2");
    ts.db().exec(QStringLiteral("UPDATE osa SET erbe = 77 WHERE sosa = 'A1'"));
    placeRow(ts, A, L1, "1");
    // No asset NEMA is created in this test, so this row has no erbe to copy from.
    placeRow(ts, QStringLiteral("NEMA"), L1, "0");
    // Starting both rows at 5 makes each result a visible change: 77 taken from the asset, and 0
    // where there is no asset.
    ts.db().exec(QStringLiteral("UPDATE tkokamo SET erbe = 5"));
    settings::checkLocations(ts.session());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT erbe FROM tkokamo WHERE deleted = 0 AND sosa = 'A1'")), 77);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT erbe FROM tkokamo WHERE deleted = 0 AND sosa = 'NEMA'")), 0);
}

void TstDataTools::generationKeepsUnplacedNumbers()
{
    TestSession ts;
    assetWith(ts, A, "3");
    placeRow(ts, A, L1, "1");
    numberRow(ts, QStringLiteral("A1/1"), A, QString(), "");  // unplaced, made by an earlier run
    numberRow(ts, QStringLiteral("A1/5"), A, QString(), "");  // the highest serial so far
    numberRow(ts, QString(), A, L1);                          // no number text: goes
    numberRow(ts, QStringLiteral("X/1"), QString(), L1);      // no asset: goes
    const settings::ToolResult result = settings::generateAllNumbers(ts.session());
    // One new number after the highest serial (the gap 2–4 is not filled); one goes to the location,
    // the others stay unplaced, and no quantity is written.
    QCOMPARE(numberRows(ts, A), list({"A1/1@000001×0", "A1/5@×0", "A1/6@×0"}));
    QCOMPARE(numberRows(ts, QString()), QStringList{});
    // The count covers created numbers only. Placing A1/1 at the location and removing the two
    // incomplete rows do not add to it.
    QCOMPARE(result.added, 1);
    // Two kept numbers and one new one match the stock of 3, so there is no surplus to warn about.
    QVERIFY(ts.prompter().messages.isEmpty());
}

void TstDataTools::generationOverAllAssets_data()
{
    QTest::addColumn<QString>("acquired");
    QTest::addColumn<QString>("disposed");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("numbers"); // "broj@location" before, "!" when disposed
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("placesAfter");
    QTest::addColumn<QStringList>("messages");

    // Unlike the two checks, this tool shows no closing "Gotovo.", so an uneventful run expects an
    // empty message list.
    QTest::newRow("stock 0 removes locations and numbers")
        << "1" << "1" << list({"000001×1"}) << list({"A1/1@000001"}) << QStringList{} << QStringList{} << QStringList{};
    // A1/1 already fills one of two pieces at 000001, so A1/2 goes there. New numbers 3 and 4 fill
    // 000002, and 5 finds no room and stays unplaced. Existing numbers keep their quantity 1,
    // while new ones show 0.
    QTest::newRow("two for five: three more, placed up to the location's quantity")
        << "5" << "" << list({"000001×2", "000002×2"}) << list({"A1/1@000001", "A1/2@"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000002×0", "A1/4@000002×0", "A1/5@×0"})
        << list({"000001×2", "000002×2"}) << QStringList{};
    // Two numbers for a stock of 1 leave a surplus of 1. It is reported and both rows stay. This
    // row and the next two cover the three Croatian plural forms, for 1, for 3 and for 5.
    QTest::newRow("one surplus number")
        << "1" << "" << QStringList{} << list({"A1/1@", "A1/2@"}) << list({"A1/1@×1", "A1/2@×1"}) << QStringList{}
        << list({"A1 ima 1 inventurni broj previše."});
    QTest::newRow("three surplus numbers")
        << "1" << "" << QStringList{} << list({"A1/1@", "A1/2@", "A1/3@", "A1/4@"})
        << list({"A1/1@×1", "A1/2@×1", "A1/3@×1", "A1/4@×1"}) << QStringList{}
        << list({"A1 ima 3 inventurna broja previše."});
    QTest::newRow("five surplus numbers")
        << "1" << "" << QStringList{} << list({"A1/1@", "A1/2@", "A1/3@", "A1/4@", "A1/5@", "A1/6@"})
        << list({"A1/1@×1", "A1/2@×1", "A1/3@×1", "A1/4@×1", "A1/5@×1", "A1/6@×1"}) << QStringList{}
        << list({"A1 ima 5 inventurnih brojeva previše."});
    // As text "A1/10" sorts before "A1/9", but serial 9 must be placed first and takes 000001,
    // leaving 000002 to serial 10.
    QTest::newRow("unplaced numbers go out by serial, not by text")
        << "2" << "" << list({"000001×1", "000002×1"}) << list({"A1/10@", "A1/9@"})
        << list({"A1/10@000002×1", "A1/9@000001×1"}) << list({"000001×1", "000002×1"}) << QStringList{};
    // Stock is 3 - 1 = 2 and two numbers are not disposed, so nothing is added and no surplus is
    // reported, though three rows exist.
    QTest::newRow("a disposed number is no piece")
        << "3" << "1" << list({"000001×3"}) << list({"A1/1@000001", "A1/2@000001", "A1/3@000001!"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1"}) << list({"000001×3"}) << QStringList{};
    // Stock is 4 - 1 = 3 with two usable numbers, so one is made. The disposed A1/3 still holds
    // its serial, which makes the new one 4, but it takes up no place, so 000001 with quantity 3
    // has room for it.
    QTest::newRow("a piece after a disposal takes the next serial and the place short of one")
        << "4" << "1" << list({"000001×3"}) << list({"A1/1@000001", "A1/2@000001", "A1/3@000001!"})
        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1", "A1/4@000001×0"}) << list({"000001×3"})
        << QStringList{};
}

void TstDataTools::generationOverAllAssets()
{
    QFETCH(QString, acquired);
    QFETCH(QString, disposed);
    QFETCH(QStringList, places);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, after);
    QFETCH(QStringList, placesAfter);
    QFETCH(QStringList, messages);
    TestSession ts;
    const QByteArray a = acquired.toLatin1(), r = disposed.toLatin1();
    assetWith(ts, A, a.constData(), disposed.isEmpty() ? nullptr : r.constData());
    for (const QString &p : places) {
        const QStringList parts = p.split(QStringLiteral("×"));
        placeRow(ts, A, parts[0], parts[1].toLatin1().constData());
    }
    for (const QString &n : numbers)
        numberRowOf(ts, A, n);
    // Filters the screens left do not hide rows from the tool, and are cleared.
    ts->view(Table::brojevi).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("ZZ")));
    ts->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("ZZ")));
    settings::generateAllNumbers(ts.session());
    QCOMPARE(numberRows(ts, A), after);
    QCOMPARE(placeRows(ts, A), placesAfter);
    QCOMPARE(messageTexts(ts.prompter()), messages);
    // The text comparison above has already fixed how many messages there are, so this loop adds
    // only the check of their kind.
    for (const auto &m : ts.prompter().messages)
        QCOMPARE(m.icon, MessageIcon::Warning);
    QVERIFY(ts->view(Table::osa).filter().isEmpty());
    QVERIFY(ts->view(Table::brojevi).filter().isEmpty());
}

void TstDataTools::numberCheck_data()
{
    QTest::addColumn<QString>("acquired");
    QTest::addColumn<QString>("disposed");
    QTest::addColumn<QStringList>("numbers"); // "broj×kol"
    QTest::addColumn<int>("left");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("within the stock") << "2" << "" << list({"A1/1×1", "A1/2×1"}) << 2 << list({"Gotovo."});
    // Quantities add up to 2 against a stock of 1. The surplus is reported and both rows remain,
    // as the tool cannot tell which one is wrong.
    QTest::newRow("over the stock is reported")
        << "1" << "" << list({"A1/1×1", "A1/2×1"}) << 2 << list({"A1 - previše raspoređenih.", "Gotovo."});
    QTest::newRow("stock 0 removes every number") << "1" << "1" << list({"A1/1×1"}) << 0 << list({"Gotovo."});
    // Three rows exist but their quantities add up to 1 + 0 + 0 = 1, which fits the stock of 1, so
    // there is no message and the zero rows stay.
    QTest::newRow("numbers without quantity do not count")
        << "1" << "" << list({"A1/1×1", "A1/2×0", "A1/3×0"}) << 3 << list({"Gotovo."});
}

void TstDataTools::numberCheck()
{
    QFETCH(QString, acquired);
    QFETCH(QString, disposed);
    QFETCH(QStringList, numbers);
    QFETCH(int, left);
    QFETCH(QStringList, messages);
    TestSession ts;
    const QByteArray a = acquired.toLatin1(), r = disposed.toLatin1();
    assetWith(ts, A, a.constData(), disposed.isEmpty() ? nullptr : r.constData());
    for (const QString &n : numbers) {
        const QStringList parts = n.split(QStringLiteral("×"));
        numberRow(ts, parts[0], A, L1, parts[1].toLatin1().constData());
    }
    settings::checkNumbers(ts.session());
    // Only the number of remaining rows is compared here, not their location or quantity.
    QCOMPARE(numberRows(ts, A).size(), left);
    QCOMPARE(messageTexts(ts.prompter()), messages);
}

void TstDataTools::aFailedToolLeavesEveryTableAsItWas()
{
    TestSession ts;
    assetWith(ts, A, "2");
    placeRow(ts, A, L1, "3");
    placeRow(ts, A, L2, "3");
    // The second row's replacement cannot be written: the whole check rolls back.
    ts.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tkokamo WHEN NEW.sifratec = '000002'"
                                " BEGIN SELECT RAISE(ABORT, 'odbijeno'); END"));
    // The trigger is created after both rows are placed, since it would otherwise refuse the
    // fixture's own insert for 000002. In SQLite, RAISE(ABORT) undoes just the failing statement,
    // so changes already made for 000001 disappear only if the tool rolls back its whole
    // transaction.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, settings::checkLocations(ts.session()));
    QCOMPARE(placeRows(ts, A), list({"000001×3", "000002×3"}));
    QCOMPARE(removedPlaces(ts, A), QStringList{});
    // Not even "Gotovo." may appear, because the run did not finish.
    QVERIFY(ts.prompter().messages.isEmpty());
}

// The guiless main starts a core application without a display, which suffices because messages go
// to a scripted prompter. The .moc include must follow, as the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TstDataTools)
#include "tst_datatools.moc"
