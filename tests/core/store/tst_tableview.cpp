/*
 * Fills the tem table with five records, one deleted and one outside the filter, and checks that
 * the view shows the other three in each order. The data slot supplies an order and the numbers
 * expected under it, and the test then compares recnos(), first(), last() and locate() with that
 * one list.
 */
#include "fixtures/testsession.h"

#include <QTest>

using namespace osa;
using osa::store::Filter;
using osa::store::Table;
using osa::test::TestSession;

// The shared views walk a table in its current order, through its filter, never showing deleted
// records; first, last and locate must agree with the full list of visible records.
class TestTableView : public QObject
{
    Q_OBJECT
private slots:
    void firstLastAndLocateFollowTheOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("expected"); // document numbers in order, deleted and filtered out
        QTest::newRow("ascending") << QStringLiteral("brojtem") << QStringList{u"2"_qs, u"3"_qs, u"7"_qs};
        QTest::newRow("descending") << QStringLiteral("brojtemd") << QStringList{u"7"_qs, u"3"_qs, u"2"_qs};
        // Without an order the records come as entered: 7, 9, 2, 1, 3, less the deleted 9 and the
        // filtered 1.
        QTest::newRow("entry order") << QString() << QStringList{u"7"_qs, u"2"_qs, u"3"_qs};
    }
    void firstLastAndLocateFollowTheOrder()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, expected);
        TestSession ts;
        auto add = [&](qint64 number, const QDate &date) {
            return ts.store().append(Table::tem, {{QStringLiteral("brojtem"), number},
                                                  {QStringLiteral("codedok"), ts.nextStamp() + QStringLiteral("pr")},
                                                  {QStringLiteral("datumtem"), date}});
        };
        add(7, QDate(2026, 1, 1));
        const qint64 gone = add(9, QDate(2026, 1, 1));
        add(2, QDate(2026, 1, 1));
        add(1, QDate(2025, 1, 1)); // outside the filter
        add(3, QDate(2026, 1, 1));
        ts.store().markDeleted(Table::tem, gone);

        store::TableView &v = ts.store().view(Table::tem);
        v.setOrder(order);
        v.setFilter(Filter(QStringLiteral("datumtem >= ?"), {QDate(2026, 1, 1)}));
        auto number = [&](qint64 recno) {
            return QString::number(ts.store().read(Table::tem, recno).value(QStringLiteral("brojtem")).toLongLong());
        };
        QStringList walked;
        for (qint64 recno : v.recnos())
            walked << number(recno);
        QCOMPARE(walked, expected);

        QVERIFY(v.first());
        QCOMPARE(number(v.current()), expected.first());
        QVERIFY(v.last());
        QCOMPARE(number(v.current()), expected.last());
        // Excluding the first number makes the second in the current order the first match, so
        // locate() must search in view order: 3 for ascending, 2 for entry order.
        QVERIFY(v.locate(Filter(QStringLiteral("brojtem <> ?"), {expected.first().toLongLong()})));
        QCOMPARE(number(v.current()), expected.at(1));
        // Number 9 exists but is deleted, so the search finds nothing and must leave no current
        // record, shown as 0.
        QVERIFY(!v.locate(Filter(QStringLiteral("brojtem = 9"))));
        QCOMPARE(v.current(), qint64(0));
    }
};

QTEST_APPLESS_MAIN(TestTableView)
#include "tst_tableview.moc"
