#pragma once
// Probes for readers of outside input: a step run in a child process, so a crash or a stack
// overflow fails the test instead of ending the run, and texts that end right before a page
// that cannot be read, so reading past the terminator faults at once.

#include <cstring>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace crashprobe {

// Runs `step` in a child process; true when it ended normally (no crash, no stack overflow).
inline bool RunsThrough(const std::function<void()>& step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        step();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The text with its terminating zero as the last byte before a page that cannot be read, so a
// parser reading past the terminator faults at once.
class GuardedText {
public:
    explicit GuardedText(const std::string& text)
    {
        m_page = std::size_t(::sysconf(_SC_PAGESIZE));
        m_size = ((text.size() + 1 + m_page - 1) / m_page + 1) * m_page;
        m_base = static_cast<char*>(::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ::mprotect(m_base + m_size - m_page, m_page, PROT_NONE);
        m_text = m_base + m_size - m_page - (text.size() + 1);
        std::memcpy(m_text, text.c_str(), text.size() + 1);
    }
    ~GuardedText() { ::munmap(m_base, m_size); }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    const char* c_str() const { return m_text; }

private:
    std::size_t m_page = 0;
    std::size_t m_size = 0;
    char* m_base = nullptr;
    char* m_text = nullptr;
};

}  // namespace crashprobe
