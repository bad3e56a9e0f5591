#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace osa::reports {

// Reads a long result ahead of the page that writes it: `fill` runs on a thread of its own and
// puts the rows into batches, which next() hands over in order while the next ones are read. The
// reading and the writing of the longest pages then take the time of the slower of the two, not
// of both.
//
// `fill(batch)` empties the batch, fills it and returns false once the rows have ended (the last
// batch may still hold rows). Whatever it throws is thrown by next() after the batches before it.
// Nothing else may use what `fill` uses (the statement, its connection) while this lives. The
// destructor stops the reading and waits for it, also while an exception unwinds (a stopped job,
// a failed page).
template <class Batch>
class ReadAhead
{
public:
    explicit ReadAhead(std::function<bool(Batch &)> fill, int batches = 4)
        : m_fill(std::move(fill)), m_free(size_t(batches))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~ReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next batch into `batch` (whose old rows go back for reading); false when none is left.
    bool next(Batch &batch)
    {
        std::unique_lock lock(m_mutex);
        if (m_handedOut)
            m_free.push_back(std::move(batch));
        m_handedOut = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
        if (m_ready.empty()) {
            if (m_failure)
                std::rethrow_exception(std::exchange(m_failure, nullptr));
            return false;
        }
        batch = std::move(m_ready.front());
        m_ready.erase(m_ready.begin());
        m_handedOut = true;
        return true;
    }

private:
    void run()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_free.empty() || m_cancelled; });
                if (m_cancelled)
                    break;
                batch = std::move(m_free.back());
                m_free.pop_back();
            }
            bool more = false;
            std::exception_ptr failure;
            try {
                more = m_fill(batch);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                if (!failure)
                    m_ready.push_back(std::move(batch));
                m_failure = failure;
            }
            m_changed.notify_all();
            if (failure || !more)
                break;
        }
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
    }

    std::function<bool(Batch &)> m_fill;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Batch> m_free;  // batches ready to be filled
    std::vector<Batch> m_ready; // filled, in order
    bool m_handedOut = false;   // the caller holds a batch
    bool m_ended = false;
    bool m_cancelled = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// A batch of rows for ReadAhead whose texts are copied out of the statement: each row's `Texts`
// texts one after another in one string, and its other values in `Values`.
template <class Values, int Texts>
class TextRows
{
public:
    struct Row
    {
        Values values;
        quint32 at[Texts];
        quint32 size[Texts];
    };

    void clear()
    {
        m_bytes.clear();
        m_rows.clear();
    }
    size_t size() const { return m_rows.size(); }
    // A new last row with `values` and `texts`, copied.
    void add(const Values &values, const std::string_view (&texts)[Texts])
    {
        Row row{values, {}, {}};
        for (int i = 0; i < Texts; ++i) {
            row.at[i] = quint32(m_bytes.size());
            row.size[i] = quint32(texts[i].size());
            m_bytes.append(texts[i]);
        }
        m_rows.push_back(row);
    }
    const std::vector<Row> &rows() const { return m_rows; }
    std::string_view text(const Row &row, int i) const { return std::string_view(m_bytes).substr(row.at[i], row.size[i]); }

private:
    std::string m_bytes;
    std::vector<Row> m_rows;
};

} // namespace osa::reports
