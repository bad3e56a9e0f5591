#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace osa {

// Compresses a stream of bytes into one raw deflate stream (as a ZIP entry stores it) on several
// threads. The input is cut into blocks; each block is compressed on its own, ended with a full
// flush (the last with the stream's end), so the blocks' outputs joined in order are one valid
// stream, which any inflater reads whole. The CRC-32 and the sizes of the input come with it.
//
// The compressed bytes are handed to `sink` in order, on the thread that calls append() and
// finish(); a sink answering false fails the stream, and the rest is still taken but not handed
// on. At most a few blocks per thread are in flight, so the memory held does not grow with the
// stream. The destructor joins the threads; a stream abandoned part-way hands nothing more on.
class ParallelDeflate
{
public:
    using Sink = std::function<bool(const QByteArray &compressed)>;

    // `threads` 0: as many as the machine has cores, at most eight.
    ParallelDeflate(Sink sink, int level, int threads = 0, qsizetype blockSize = 1 << 20);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate &) = delete;
    ParallelDeflate &operator=(const ParallelDeflate &) = delete;

    // Takes `bytes`; a full block goes to the threads.
    void append(const char *data, qsizetype size);
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    // Ends the stream and hands on what is left. False when the sink failed (or finish ran before).
    bool finish();

    bool failed() const { return m_sinkFailed; }
    quint32 crc() const { return m_crc; }
    quint64 size() const { return m_size; }
    quint64 compressedSize() const { return m_compressedSize; }

private:
    struct Block
    {
        QByteArray input;
        QByteArray output;
        qsizetype inputSize = 0;
        quint32 crc = 0;
        bool last = false;
        bool done = false;
        bool compressed = false; // false when the compressor could not be made (no memory)
    };

    void submit(bool last);
    // Hands on finished blocks from the oldest on; waits for the oldest while `keep` or more are in flight.
    void drain(std::size_t keep);
    void work();

    Sink m_sink;
    int m_level;
    qsizetype m_blockSize;
    QByteArray m_pending;

    std::mutex m_mutex;
    std::condition_variable m_wake; // a block to compress, or the end
    std::condition_variable m_doneSignal;
    std::deque<std::shared_ptr<Block>> m_inFlight; // in stream order
    std::deque<std::shared_ptr<Block>> m_queue;    // not taken by a thread yet
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::size_t m_maxInFlight = 2;

    quint32 m_crc = 0;
    quint64 m_size = 0;
    quint64 m_compressedSize = 0;
    bool m_sinkFailed = false;
    bool m_finished = false;
};

} // namespace osa
