#include "reports/readahead.h"

#include <QTest>

#include <atomic>
#include <vector>

using osa::reports::ReadAhead;

namespace {

struct ReadFailed
{
    int at;
};

// Rows 0, 1, 2 … of a result of `rows` rows in batches of at most `perBatch`; the row `failAt`
// throws instead of being read.
struct Rows
{
    int rows;
    size_t perBatch;
    int failAt = -1;
    int next = 0;
    std::atomic<int> fills = 0;

    bool fill(std::vector<int> &batch)
    {
        ++fills;
        batch.clear();
        while (batch.size() < perBatch) {
            if (next == rows)
                return false;
            if (next == failAt)
                throw ReadFailed{next};
            batch.push_back(next++);
        }
        return true;
    }
};

} // namespace

class TstReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void everyRowInOrder_data();
    void everyRowInOrder();
    void failureComesAfterTheRowsBeforeIt();
    void leavingEarlyStopsTheReading();
    void rowsKeepTheirTexts();
};

void TstReadAhead::everyRowInOrder_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perBatch");

    QTest::newRow("none") << 0 << 5;
    QTest::newRow("less than a batch") << 3 << 5;
    QTest::newRow("whole batches") << 20 << 5;
    QTest::newRow("many batches, the last one short") << 100003 << 7;
}

void TstReadAhead::everyRowInOrder()
{
    QFETCH(int, rows);
    QFETCH(int, perBatch);
    Rows source{rows, size_t(perBatch)};
    std::vector<int> got;
    {
        ReadAhead<std::vector<int>> reader([&](std::vector<int> &b) { return source.fill(b); }, 2);
        std::vector<int> batch;
        while (reader.next(batch))
            got.insert(got.end(), batch.begin(), batch.end());
        QVERIFY(!reader.next(batch)); // the end stays the end
    }
    QCOMPARE(int(got.size()), rows);
    for (int i = 0; i < rows; ++i)
        QCOMPARE(got[size_t(i)], i);
}

// A read that fails is told where the page asks for the rows it did not get, never as an end.
void TstReadAhead::failureComesAfterTheRowsBeforeIt()
{
    Rows source{1000, 10, 537};
    std::vector<int> got;
    int failedAt = -1;
    try {
        ReadAhead<std::vector<int>> reader([&](std::vector<int> &b) { return source.fill(b); });
        std::vector<int> batch;
        while (reader.next(batch))
            got.insert(got.end(), batch.begin(), batch.end());
    } catch (const ReadFailed &f) {
        failedAt = f.at;
    }
    QCOMPARE(failedAt, 537);
    QCOMPARE(int(got.size()), 530); // the whole batches before the failing one
    QCOMPARE(got.back(), 529);
}

// A page that fails or is stopped part-way leaves the reading at once: nothing hangs, and no more is
// read than the batches ahead.
void TstReadAhead::leavingEarlyStopsTheReading()
{
    Rows source{1000000, 10};
    bool left = false;
    try {
        ReadAhead<std::vector<int>> reader([&](std::vector<int> &b) { return source.fill(b); }, 3);
        std::vector<int> batch;
        QVERIFY(reader.next(batch));
        QCOMPARE(batch.front(), 0);
        throw ReadFailed{-1}; // as a stopped job unwinds
    } catch (const ReadFailed &) {
        left = true;
    }
    QVERIFY(left);
    QVERIFY(source.fills <= 5);
}

// The texts of a row are copies: the statement's bytes go with its next step, and a batch is
// emptied and filled again.
void TstReadAhead::rowsKeepTheirTexts()
{
    osa::reports::TextRows<int, 3> rows;
    for (int round = 0; round < 2; ++round) {
        rows.clear();
        std::string scratch("a\0b", 3);
        rows.add(7, {std::string_view(), scratch, "Čaša"});
        scratch.assign("zzz");
        rows.add(8, {"x", "", std::string_view("\xC4", 1)});
        QCOMPARE(rows.size(), size_t(2));
        const auto &first = rows.rows().front();
        QCOMPARE(first.values, 7);
        QCOMPARE(rows.text(first, 0), std::string_view());
        QCOMPARE(rows.text(first, 1), std::string_view("a\0b", 3));
        QCOMPARE(rows.text(first, 2), std::string_view("Čaša"));
        const auto &second = rows.rows().back();
        QCOMPARE(second.values, 8);
        QCOMPARE(rows.text(second, 0), std::string_view("x"));
        QCOMPARE(rows.text(second, 1), std::string_view());
        QCOMPARE(rows.text(second, 2), std::string_view("\xC4", 1));
    }
}

QTEST_GUILESS_MAIN(TstReadAhead)
#include "tst_readahead.moc"
