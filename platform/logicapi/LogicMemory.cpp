/*
 * Hands out zero-filled buffers under 32-bit tokens instead of pointers and keeps them in one
 * table for the whole process. The free functions go through a single allocator, whose mutex
 * guards the table, the token counter and the statistics. A caller allocates, resolves the token
 * to reach the bytes and frees it once; after that the token resolves to null until the counter
 * wraps round and gives it out again.
 */
#include "platform/logicapi/LogicMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr std::size_t kMaxBuffer = std::size_t(1) << 30;

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

// The module's one allocator.
class LogicAllocator {
public:
    static LogicAllocator& Instance()
    {
        static LogicAllocator allocator;
        return allocator;
    }

    DWORD Allocate(std::size_t size)
    {
        if (size == 0 || size > kMaxBuffer)
            return 0;
        // The trailing () zeroes the bytes, and nothrow turns a failed allocation of them into
        // token 0 instead of an exception.
        std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[size]());
        if (!bytes)
            return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        DWORD token = NextFreeToken();
        if (token == 0)
            return 0;
        m_blocks.emplace(token, Block{std::move(bytes), size});
        ++m_stats.live;
        ++m_stats.allocated;
        m_stats.liveBytes += size;
        return token;
    }

    void Free(DWORD token)
    {
        // Declared outside the locked block so that the bytes are released after the mutex is.
        std::unique_ptr<std::byte[]> doomed;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_blocks.find(token);
            if (it == m_blocks.end()) {
                // Freeing 0 does nothing and isn't counted, so the result of a failed or empty
                // allocation can be given back like any other.
                if (token != 0)
                    ++m_stats.badFrees;
                return;
            }
            doomed = std::move(it->second.bytes);
            m_stats.liveBytes -= it->second.size;
            --m_stats.live;
            ++m_stats.freed;
            m_blocks.erase(it);
        }
    }

    void* Resolve(DWORD token, std::size_t* size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_blocks.find(token);
        if (it == m_blocks.end()) {
            if (size)
                *size = 0;
            return nullptr;
        }
        if (size)
            *size = it->second.size;
        // The pointer is used outside the lock and stays good until the token is freed; growth of
        // the table doesn't move the bytes.
        return it->second.bytes.get();
    }

    LogicMemoryStats Stats()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stats;
    }

private:
    // Tokens count up and wrap back to the first token, skipping live ones.
    DWORD NextFreeToken()
    {
        // The caller holds the mutex. With n live tokens, n + 1 different candidates must include
        // a free one: with 0x10000 and 0x10001 live and the counter at 0x10000, the third try
        // returns 0x10002.
        for (std::size_t tries = 0; tries < m_blocks.size() + 1; ++tries) {
            DWORD token = m_next;
            m_next = (m_next == 0xFFFFFFFFu) ? LOGIC_FIRST_TOKEN : m_next + 1;
            if (m_blocks.find(token) == m_blocks.end())
                return token;
        }
        return 0;
    }

    std::mutex m_mutex;
    std::unordered_map<DWORD, Block> m_blocks;
    DWORD m_next = LOGIC_FIRST_TOKEN;
    LogicMemoryStats m_stats;
};

}  // namespace

DWORD NewMemory(std::size_t size) { return LogicAllocator::Instance().Allocate(size); }

void DeleteMemory(DWORD token) { LogicAllocator::Instance().Free(token); }

void* ResolveMemory(DWORD token) { return LogicAllocator::Instance().Resolve(token, nullptr); }

std::size_t MemorySize(DWORD token)
{
    std::size_t size = 0;
    LogicAllocator::Instance().Resolve(token, &size);
    return size;
}

bool IsMemoryToken(DWORD token) { return ResolveMemory(token) != nullptr; }

DWORD NewMemoryCopy(const void* data, std::size_t size)
{
    if (!data || size == 0)
        return 0;
    DWORD token = NewMemory(size);
    if (void* p = ResolveMemory(token))
        std::memcpy(p, data, size);
    return token;
}

LogicMemoryStats GetLogicMemoryStats() { return LogicAllocator::Instance().Stats(); }
