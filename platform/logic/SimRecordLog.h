#pragma once
// What the simulated platform keeps of what it received (requests, operation-log lines, Tunnel
// texts, scheme changes), for tests to check: the last `limit` entries, or all of them when the full record is
// asked for. A running program keeps only the ring, so a long session does not grow without
// end (half a million tour opens would otherwise keep 800 MB).

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

template <typename T>
class CSimRecordLog {
public:
    // 0 keeps everything.
    explicit CSimRecordLog(std::size_t limit) : m_limit(limit) {}

    void push_back(T entry)
    {
        m_entries.push_back(std::move(entry));
        if (m_limit != 0 && m_entries.size() > m_limit)
            m_entries.pop_front();
    }
    template <typename... Args>
    void emplace_back(Args&&... args)
    {
        push_back(T(std::forward<Args>(args)...));
    }
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }
    // The entries kept, oldest first; read where a list of them is returned.
    operator std::vector<T>() const { return std::vector<T>(m_entries.begin(), m_entries.end()); }

private:
    std::size_t m_limit;
    std::deque<T> m_entries;
};
