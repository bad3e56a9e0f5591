/*
 * Compresses a stream of bytes on several threads into one raw deflate stream, handed to the sink
 * in input order. append() cuts the input into blocks, and submit() puts each in a work queue and
 * in an ordered list. Workers may finish blocks in any order; drain() delivers them from the front
 * of the list. The mutex guards both lists, the done flags and the stop flag, while the totals and
 * the sink are used on the caller's thread. finish() sends the block that ends the stream.
 */
#include "common/paralleldeflate.h"

#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <new>

namespace osa {

namespace {

// A large sheet is made on several threads too; beyond eight the disk and the caller taking the
// compressed bytes in order are the slower side.
constexpr int MaxThreads = 8;

// Owns one zlib state, which a worker reuses for all its blocks; `ready` keeps deflateEnd() from a
// state that was never set up.
struct Deflater
{
    z_stream z{};
    bool ready = false;
    explicit Deflater(int level)
    {
        // Raw deflate (no zlib header), as a ZIP entry holds it.
        ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

} // namespace

ParallelDeflate::ParallelDeflate(Sink sink, int level, int threads, qsizetype blockSize)
    : m_sink(std::move(sink)), m_level(level), m_blockSize(std::max<qsizetype>(blockSize, 1 << 12))
{
    if (threads <= 0)
        threads = std::clamp(QThread::idealThreadCount(), 1, MaxThreads);
    // Bounds the memory held when input arrives faster than it is compressed, with enough blocks
    // queued to keep the workers busy.
    m_maxInFlight = std::size_t(threads) * 2;
    m_pending.reserve(m_blockSize);
    m_crc = quint32(crc32(0L, Z_NULL, 0));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

// Blocks still queued are dropped, and a worker finishes the one it holds. The joins must come
// before the members go, as the workers use them.
ParallelDeflate::~ParallelDeflate()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void ParallelDeflate::append(const char *data, qsizetype size)
{
    while (size > 0) {
        const qsizetype room = m_blockSize - m_pending.size();
        const qsizetype n = std::min(room, size);
        m_pending.append(data, n);
        data += n;
        size -= n;
        if (m_pending.size() >= m_blockSize)
            submit(false);
    }
}

bool ParallelDeflate::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    // Sent even with nothing pending: input that is empty or ends on a block edge still needs a
    // block that closes the stream.
    submit(true);
    drain(0);
    return !m_sinkFailed;
}

void ParallelDeflate::submit(bool last)
{
    auto block = std::make_shared<Block>();
    block->input = std::move(m_pending);
    block->inputSize = block->input.size();
    block->last = last;
    m_pending = QByteArray();
    m_pending.reserve(m_blockSize);
    m_size += quint64(block->input.size());
    {
        std::lock_guard lock(m_mutex);
        m_inFlight.push_back(block);
        m_queue.push_back(block);
    }
    m_wake.notify_one();
    drain(m_maxInFlight);
}

// At an unfinished front block it returns while fewer than `keep` are in flight, and otherwise
// waits. With four threads submit() passes 8; finish() passes 0, which empties the list.
void ParallelDeflate::drain(std::size_t keep)
{
    for (;;) {
        std::shared_ptr<Block> oldest;
        {
            std::unique_lock lock(m_mutex);
            if (m_inFlight.empty())
                return;
            if (!m_inFlight.front()->done) {
                if (m_inFlight.size() < keep)
                    return;
                m_doneSignal.wait(lock, [&] { return m_inFlight.front()->done; });
            }
            oldest = std::move(m_inFlight.front());
            m_inFlight.pop_front();
        }
        if (!oldest->compressed)
            throw std::bad_alloc(); // zlib could not have the memory of its state
        // Combining needs the blocks in input order, each with its uncompressed length.
        m_crc = quint32(crc32_combine(m_crc, oldest->crc, z_off_t(oldest->inputSize)));
        m_compressedSize += quint64(oldest->output.size());
        // After a failure the remaining blocks are still taken off the list but no longer reach
        // the sink.
        if (!m_sinkFailed && !m_sink(oldest->output))
            m_sinkFailed = true;
    }
}

void ParallelDeflate::work()
{
    Deflater deflater(m_level);
    for (;;) {
        std::shared_ptr<Block> block;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            block = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (deflater.ready) {
            z_stream &z = deflater.z;
            // No block refers to data of an earlier one, which allows compressing them in any
            // order.
            deflateReset(&z);
            const QByteArray &in = block->input;
            block->crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(in.constData()), uInt(in.size())));
            // A full flush adds a few bytes to what the bound allows for a finished stream.
            QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))) + 16, Qt::Uninitialized);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
            z.avail_in = uInt(in.size());
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            // A full flush ends on a byte boundary without closing the stream, so the outputs can
            // simply be joined; only the last block writes the end.
            const int rc = deflate(&z, block->last ? Z_FINISH : Z_FULL_FLUSH);
            out.truncate(out.size() - qsizetype(z.avail_out));
            block->compressed = z.avail_in == 0 && (block->last ? rc == Z_STREAM_END : rc == Z_OK);
            block->output = std::move(out);
            block->input = QByteArray();
        }
        {
            std::lock_guard lock(m_mutex);
            // Set even when zlib had no state, or drain() would wait forever; `compressed` tells
            // it of the failure.
            block->done = true;
        }
        m_doneSignal.notify_all();
    }
}

} // namespace osa
