/*
 * Records a fatal signal as a dump with a backtrace and an empty marker file, then lets the
 * process die of that signal. InstallCrashHandler prepares paths and stack in static memory before
 * it registers the handler. The next run learns of the crash through TakeLastRunCrashed, which
 * must be given the same directory and base name to find the marker.
 */
#include "platform/system/CrashHandler.h"

#include "platform/win/Paths.h"

#include <QFile>

#include <csignal>
#include <memory>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Filled before the handler is installed; the handler only reads them.
char g_dumpPath[4096];
char g_markerPath[4096];
char g_altStack[64 * 1024];

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Uses the bare system call, with no buffer to flush. The result is dropped because the handler
// has no other way to report.
void WriteText(int fd, const char* text)
{
    const ssize_t unused = ::write(fd, text, std::strlen(text));
    (void)unused;
}

// Digits come out lowest first and are then reversed: 42 is collected as '2', '4' and written as
// "42".
void WriteNumber(int fd, int value)
{
    char digits[16];
    int n = 0;
    unsigned v = value < 0 ? unsigned(-value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 15);
    if (value < 0)
        digits[n++] = '-';
    char out[16];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
    WriteText(fd, out);
}

void OnFatalSignal(int sig)
{
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        WriteText(fd, "fatal signal ");
        WriteNumber(fd, sig);
        WriteText(fd, "\nbacktrace:\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The marker does not depend on the dump, so a crash is still noted when the dump could not be
    // opened.
    const int marker = ::open(g_markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (marker >= 0)
        ::close(marker);
    // The default action ends the process as the signal would have.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

constexpr std::size_t kThreadStackBytes = 64 * 1024;

// The alternate stack of one thread: switched off before its memory goes with the thread.
class ThreadSignalStack {
public:
    // sigaltstack acts on the calling thread only, so the object has to be created and destroyed
    // on the thread it serves.
    ThreadSignalStack() : m_memory(new char[kThreadStackBytes])
    {
        stack_t stack {};
        stack.ss_sp = m_memory.get();
        stack.ss_size = kThreadStackBytes;
        m_installed = ::sigaltstack(&stack, nullptr) == 0;
    }
    ~ThreadSignalStack()
    {
        if (!m_installed)
            return;
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    // Members are released after the destructor's body, so the stack is switched off before this
    // memory is freed.
    std::unique_ptr<char[]> m_memory;
    bool m_installed = false;
};

QString Folder(const QString& directory)
{
    return directory.isEmpty() ? GetAppDirectory() : directory;
}

QString Base(const QString& baseName)
{
    return baseName.isEmpty() ? GetAppBaseName() : baseName;
}

// Turns the path into plain bytes the handler can pass to open. At most width - 1 bytes are
// copied, 4095 for the path buffers, which leaves room for the terminator.
void CopyPath(char* out, std::size_t width, const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    const std::size_t n = std::min(width - 1, std::size_t(bytes.size()));
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
}

}  // namespace

QString CrashDumpPath(const QString& directory, const QString& baseName)
{
    return JoinPath(Folder(directory), SanitizeFileNamePart(Base(baseName)) + QStringLiteral(".dmp"));
}

QString CrashMarkerPath(const QString& directory, const QString& baseName)
{
    return JoinPath(Folder(directory), SanitizeFileNamePart(Base(baseName)) + QStringLiteral(".crashed"));
}

void InstallCrashHandler(const QString& directory, const QString& baseName)
{
    CopyPath(g_dumpPath, sizeof g_dumpPath, CrashDumpPath(directory, baseName));
    CopyPath(g_markerPath, sizeof g_markerPath, CrashMarkerPath(directory, baseName));
    // Preload what backtrace() loads lazily, so the handler does not allocate on first use.
    void* warm[1];
    ::backtrace(warm, 1);
    // Covers only the calling thread; others need InstallThreadCrashStack.
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);  // a stack overflow still reaches the handler
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // SA_ONSTACK selects the alternate stack. SA_RESETHAND restores the default action on entry,
    // so the same signal does not start the handler twice.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

void InstallThreadCrashStack()
{
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;  // the thread has one
    // Built the first time a thread gets here and destroyed when that thread ends.
    thread_local ThreadSignalStack stack;
}

bool TakeLastRunCrashed(const QString& directory, const QString& baseName)
{
    const QString marker = CrashMarkerPath(directory, baseName);
    if (!QFile::exists(marker))
        return false;
    // Removing the marker makes the answer one-time: a second call returns false unless another
    // crash came between.
    QFile::remove(marker);
    return true;
}
