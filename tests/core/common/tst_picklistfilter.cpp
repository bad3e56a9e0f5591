/*
 * Runs filterPickList over two small fixed lists and compares the keys that come back, in order,
 * with a blank-separated string. The list kind picks the data: inventory numbers get their own
 * list, and the other kinds share the locations. Further tests pin down what comes back when no
 * row matches and when the list is empty from the start.
 */
#include "common/picklistfilter.h"
#include "fixtures/pickrows.h"

#include <QTest>

using namespace osa;
using osa::test::keys;

namespace {

// The row order 9, 10, 100, 20 differs from the text order of the codes, which is 10, 100, 20, 9.
// That lets a test tell a kept order from a re-sorted one.
PickList locations()
{
    // Ordered by the numeric value of the code, as the dialog builds it.
    return {{QStringLiteral("9 hodnik"), QStringLiteral("9"), {}},
            {QStringLiteral("10 Zbornica"), QStringLiteral("10"), {}},
            {QStringLiteral("100 Čitaonica"), QStringLiteral("100"), {}},
            {QStringLiteral("20 zbornica mala"), QStringLiteral("20"), {}}};
}

PickList inventoryNumbers()
{
    // The 17 in "stol 17" lies outside the key 7/3, so a filter that searched the whole text for
    // 17 would return this row as well as 17/1.
    return {{QStringLiteral("7/3 stol 17"), QStringLiteral("7/3"), {}},
            {QStringLiteral("17/1 ormar"), QStringLiteral("17/1"), {}},
            {QStringLiteral("8/1 stolica"), QStringLiteral("8/1"), {}}};
}

} // namespace

class TestPickListFilter : public QObject
{
    Q_OBJECT
private slots:
    void filter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keys"); // blank-separated, in order
        const int plain = int(PickListKind::Plain);
        const int loc = int(PickListKind::Locations);
        const int inv = int(PickListKind::InventoryNumbers);
        QTest::newRow("empty text keeps the list as built") << loc << "" << "9 10 100 20";
        QTest::newRow("case does not matter") << plain << "ZBORNICA" << "10 20";
        QTest::newRow("croatian letters upper-cased") << plain << "čitao" << "100";
        // All four texts contain an "o", so nothing is filtered out and only the order is tested.
        // The codes compare as text, which puts 100 before 20 and 9 last.
        QTest::newRow("locations re-ordered by code") << loc << "o" << "10 100 20 9";
        QTest::newRow("code digits are text too") << loc << "10" << "10 100";
        QTest::newRow("inventory numbers match the number only")
            << inv << "17" << "17/1";
        QTest::newRow("inventory number part") << inv << "/1" << "17/1 8/1";
    }
    void filter()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        const auto k = PickListKind(kind);
        const PickList full = k == PickListKind::InventoryNumbers ? inventoryNumbers() : locations();
        // The leading :: is needed because the local variable keys hides the function of the same
        // name.
        QCOMPARE(::keys(filterPickList(full, typed, k)).join(QLatin1Char(' ')), keys);
    }

    void noMatchGivesTheSingleRowWithAnEmptyKey_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("plain") << int(PickListKind::Plain);
        QTest::newRow("locations") << int(PickListKind::Locations);
        QTest::newRow("inventory numbers") << int(PickListKind::InventoryNumbers);
    }
    void noMatchGivesTheSingleRowWithAnEmptyKey()
    {
        QFETCH(int, kind);
        const PickList rows = filterPickList(locations(), QStringLiteral("xyz"), PickListKind(kind));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text, QStringLiteral("nema pronađenih."));
        QVERIFY(rows[0].key.isEmpty());
        QCOMPARE(rows[0], noMatchRow());
    }

    void emptyListStaysEmptyWithoutText()
    {
        // With no text typed the empty list comes back as it is. Once text is typed, even an empty
        // list gives the "nema pronađenih." row.
        QVERIFY(filterPickList({}, QString(), PickListKind::Plain).isEmpty());
        QCOMPARE(filterPickList({}, QStringLiteral("a"), PickListKind::Plain), PickList{noMatchRow()});
    }
};

QTEST_MAIN(TestPickListFilter)
#include "tst_picklistfilter.moc"
