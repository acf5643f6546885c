#pragma once
// The logic module's allocator. Buffers are named by 32-bit tokens (from 0x10000 up, so the
// small integers some record fields carry stay literal); records hold the token, and the
// resolver gives the bytes. The allocator counts what was never given back.

#include "platform/win/WinTypes.h"

#include <cstddef>

constexpr DWORD LOGIC_FIRST_TOKEN = 0x10000;

// A zero-filled buffer of `size` bytes; 0 when size is 0 or too large.
DWORD NewMemory(std::size_t size);
// Gives a buffer back; 0 and unknown tokens are ignored (and counted as bad frees).
void DeleteMemory(DWORD token);
// The bytes of a live token, or null.
void* ResolveMemory(DWORD token);
std::size_t MemorySize(DWORD token);
// True for a token the allocator handed out and that is still live.
bool IsMemoryToken(DWORD token);

template <typename T>
T* ResolveMemoryAs(DWORD token)
{
    return static_cast<T*>(ResolveMemory(token));
}

// A buffer holding a copy of `size` bytes; 0 for an empty copy.
DWORD NewMemoryCopy(const void* data, std::size_t size);

struct LogicMemoryStats {
    std::size_t live = 0;       // tokens not given back
    std::size_t liveBytes = 0;
    std::size_t allocated = 0;  // every NewMemory that succeeded
    std::size_t freed = 0;
    std::size_t badFrees = 0;   // DeleteMemory of a token that was not live
};
LogicMemoryStats GetLogicMemoryStats();

// Owns a token for the length of a scope (for buffers the client receives).
class ScopedLogicMemory {
public:
    explicit ScopedLogicMemory(DWORD token = 0) : m_token(token) {}
    ~ScopedLogicMemory() { DeleteMemory(m_token); }
    ScopedLogicMemory(const ScopedLogicMemory&) = delete;
    ScopedLogicMemory& operator=(const ScopedLogicMemory&) = delete;
    DWORD* out() { return &m_token; }
    DWORD get() const { return m_token; }
    template <typename T>
    T* as() const { return ResolveMemoryAs<T>(m_token); }
    DWORD release()
    {
        DWORD t = m_token;
        m_token = 0;
        return t;
    }

private:
    DWORD m_token;
};
