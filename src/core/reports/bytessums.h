#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace osa::reports {

// Values keyed by the stored UTF-8 bytes of a code, in the order the codes first came: a table of
// open addressing over the entries. A library's register has a hundred thousand asset codes and
// every line of a page adds to or looks up one, so the lookup is tried first where the lines
// usually go next: the code of the last line again, or the code that followed it the last time (a
// depreciation document lists the assets in the order the previous one did).
template <typename T>
class BytesSums
{
public:
    struct Entry
    {
        std::string key;
        T value;
        size_t next = None; // the entry looked up after this one the last time
    };

    // The value of `key`, and whether this call made it. The reference holds until the next call.
    std::pair<T &, bool> entry(std::string_view key)
    {
        if (m_last != None) {
            Entry &last = m_entries[m_last];
            if (last.key == key)
                return {last.value, false};
            if (last.next != None && m_entries[last.next].key == key) {
                m_last = last.next;
                return {m_entries[m_last].value, false};
            }
        }
        if (2 * (m_entries.size() + 1) > m_slots.size())
            grow();
        const size_t hash = std::hash<std::string_view>()(key);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.entry == 0) {
                m_entries.push_back({std::string(key), T()});
                slot = {hash, m_entries.size()};
                follow(m_entries.size() - 1);
                return {m_entries.back().value, true};
            }
            if (slot.hash == hash && m_entries[slot.entry - 1].key == key) {
                follow(slot.entry - 1);
                return {m_entries[m_last].value, false};
            }
        }
    }
    // Starts bringing in what entry(key) reads first, for a caller that has other work to do before
    // it asks: a register's worth of codes is larger than the processor's caches.
    void prefetch(std::string_view key) const
    {
        if (m_last != None) {
            const Entry &last = m_entries[m_last];
            if (last.key == key)
                return;
            if (last.next != None)
                __builtin_prefetch(&m_entries[last.next]);
        }
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[std::hash<std::string_view>()(key) & (m_slots.size() - 1)]);
    }
    // The value of `key` without making one: nullptr when the key was never entered.
    const T *find(std::string_view key) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t hash = std::hash<std::string_view>()(key);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.entry == 0)
                return nullptr;
            if (slot.hash == hash && m_entries[slot.entry - 1].key == key)
                return &m_entries[slot.entry - 1].value;
        }
    }
    const std::vector<Entry> &entries() const { return m_entries; }
    void reserve(size_t count)
    {
        m_entries.reserve(count);
        while (2 * count > m_slots.size())
            grow();
    }

private:
    static constexpr size_t None = size_t(-1);
    struct Slot
    {
        size_t hash = 0;
        size_t entry = 0; // index + 1 into m_entries; 0 for a free slot
    };
    void follow(size_t index)
    {
        if (m_last != None)
            m_entries[m_last].next = index;
        m_last = index;
    }
    void grow()
    {
        std::vector<Slot> larger(std::max<size_t>(64, 2 * m_slots.size()));
        const size_t mask = larger.size() - 1;
        for (const Slot &old : m_slots) {
            if (old.entry == 0)
                continue;
            size_t i = old.hash & mask;
            while (larger[i].entry != 0)
                i = (i + 1) & mask;
            larger[i] = old;
        }
        m_slots = std::move(larger);
    }

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
    size_t m_last = None;
};

inline QString bytesText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace osa::reports
