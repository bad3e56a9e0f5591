#include "common/paralleldeflate.h"

#include <QRandomGenerator>
#include <QTest>

#include <zlib.h>

using namespace osa;

namespace {

constexpr qsizetype Block = 4096;

// Rows of a sheet with some noise: compressible, but not to nothing.
QByteArray sample(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray out;
    while (out.size() < size)
        out += "<row r=\"" + QByteArray::number(random.bounded(100000)) + "\"><c><v>"
               + QByteArray::number(random.generateDouble(), 'f', 5) + "</v></c></row>";
    out.truncate(size);
    return out;
}

// The whole raw deflate stream inflated; empty with `ok` false when it is not one valid stream
// ending where the bytes end.
QByteArray inflateRaw(const QByteArray &compressed, bool *ok)
{
    z_stream z{};
    *ok = false;
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    int rc = Z_OK;
    char chunk[16384];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    *ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return out;
}

} // namespace

class TstParallelDeflate : public QObject
{
    Q_OBJECT

private slots:
    void blocksFormOneStream_data();
    void blocksFormOneStream();
    void failingSinkFailsTheStream();
    void abandonedStreamStopsItsThreads();
};

void TstParallelDeflate::blocksFormOneStream_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("pieces"); // the input is handed over in this many appends
    QTest::newRow("empty") << qsizetype(0) << 2 << 1;
    QTest::newRow("one byte") << qsizetype(1) << 2 << 1;
    QTest::newRow("a block less one") << Block - 1 << 2 << 3;
    QTest::newRow("exactly one block") << Block << 2 << 1;
    QTest::newRow("a block and one") << Block + 1 << 2 << 7;
    QTest::newRow("many blocks, one thread") << 37 * Block + 17 << 1 << 101;
    QTest::newRow("many blocks, three threads") << 37 * Block + 17 << 3 << 101;
    QTest::newRow("many blocks in one append") << 37 * Block << 3 << 1;
}

// Whatever the cut into blocks and threads, the joined output inflates to the input exactly, with
// the input's CRC and sizes.
void TstParallelDeflate::blocksFormOneStream()
{
    QFETCH(qsizetype, size);
    QFETCH(int, threads);
    QFETCH(int, pieces);
    const QByteArray input = sample(size);
    QByteArray compressed;
    int handedOn = 0;
    ParallelDeflate deflate(
        [&](const QByteArray &bytes) {
            compressed += bytes;
            ++handedOn;
            return true;
        },
        1, threads, Block);
    const qsizetype step = pieces > 1 ? size / pieces + 1 : size;
    for (qsizetype at = 0; at < size; at += step)
        deflate.append(input.constData() + at, std::min(step, size - at));
    QVERIFY(deflate.finish());
    QVERIFY(!deflate.finish()); // once only
    bool ok = false;
    QCOMPARE(inflateRaw(compressed, &ok), input);
    QVERIFY(ok);
    QCOMPARE(handedOn, int(size / Block) + 1);
    QCOMPARE(deflate.size(), quint64(size));
    QCOMPARE(deflate.compressedSize(), quint64(compressed.size()));
    QCOMPARE(deflate.crc(), quint32(crc32(0L, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size()))));
}

// A sink that cannot take its bytes (a full disk) fails the stream; nothing after it is handed on.
void TstParallelDeflate::failingSinkFailsTheStream()
{
    int calls = 0;
    ParallelDeflate deflate([&](const QByteArray &) { return ++calls < 2; }, 1, 2, Block);
    deflate.append(sample(10 * Block));
    QVERIFY(!deflate.finish());
    QVERIFY(deflate.failed());
    QCOMPARE(calls, 2);
}

// A stream given up part-way (a stopped job) ends its threads and hands on nothing more: neither
// the half block it still holds nor anything after it is destroyed. (Whether the full blocks were
// handed on before depends on how fast the threads were.)
void TstParallelDeflate::abandonedStreamStopsItsThreads()
{
    int calls = 0;
    {
        ParallelDeflate deflate(
            [&](const QByteArray &) {
                ++calls;
                return true;
            },
            1, 3, Block);
        deflate.append(sample(20 * Block + Block / 2));
    }
    // At most the 20 full blocks: the half block, which only finishing hands on, never is.
    const int atEnd = calls;
    QVERIFY(atEnd <= 20);
    QTest::qWait(50);
    QCOMPARE(calls, atEnd);
}

QTEST_GUILESS_MAIN(TstParallelDeflate)
#include "tst_paralleldeflate.moc"
