/*
 * Supplies time to the program through one replaceable clock and turns it into calendar values and
 * text. The free functions and CTime::GetCurrentTime ask the installed clock on each call, so a
 * swap takes effect from the next call. The real clock passes on to the system, while the fake one
 * keeps a tick and a wall time under its own mutex and wakes its waiters when the tick is changed.
 * Calendar conversion goes through one helper for local time and UTC.
 */
#include "platform/win/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

CRealClock g_realClock;
// This pointer is never null: it starts at the real clock and SetClock puts that back in place of
// null.
std::atomic<IClock*> g_clock{&g_realClock};

// A waiter on a caller's condition variable re-checks the fake clock at least this often in
// real time, so a wake-up raced by Advance is never lost for long.
constexpr auto kFakeRecheck = std::chrono::milliseconds(2);

std::tm BrokenDown(std::int64_t t, bool local)
{
    std::tm tm{};
    const std::time_t tt = std::time_t(t);
    // The _r functions fill the caller's struct instead of a shared static one, so threads can
    // convert times at once.
    if (local)
        localtime_r(&tt, &tm);
    else
        gmtime_r(&tt, &tm);
    return tm;
}

QString FormatTm(const QString& format, const std::tm& tm)
{
    if (format.isEmpty())
        return QString();
    const QByteArray fmt = format.toUtf8();
    // A first guess at the size: the 8 bytes of "%Y-%m-%d" give 8 * 4 + 64 = 96.
    std::vector<char> buffer(std::size_t(fmt.size()) * 4 + 64);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::size_t n = std::strftime(buffer.data(), buffer.size(), fmt.constData(), &tm);
        // strftime returns 0 both when the buffer is too small and when the text is really empty,
        // as %p can be in some locales. The buffer is therefore enlarged a limited number of
        // times, after which the result is taken as empty.
        if (n > 0)
            return QString::fromUtf8(buffer.data(), qsizetype(n));
        buffer.resize(buffer.size() * 4);
    }
    return QString();
}

void FillSystemTime(SYSTEMTIME* st, std::int64_t wallMs, bool local)
{
    if (!st)
        return;
    std::int64_t secs = wallMs / 1000;
    std::int64_t ms = wallMs % 1000;
    // Division rounds toward zero, so times before 1970 need a step back. For -1 ms, secs is 0 and
    // ms is -1, which become -1 and 999: 23:59:59.999 on 31 December 1969 UTC.
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    const std::tm tm = BrokenDown(secs, local);
    st->wYear = WORD(tm.tm_year + 1900);
    st->wMonth = WORD(tm.tm_mon + 1);
    st->wDayOfWeek = WORD(tm.tm_wday);
    st->wDay = WORD(tm.tm_mday);
    st->wHour = WORD(tm.tm_hour);
    st->wMinute = WORD(tm.tm_min);
    st->wSecond = WORD(tm.tm_sec);
    st->wMilliseconds = WORD(ms);
}

}  // namespace

// --- real clock ---

std::uint64_t CRealClock::TickMs()
{
    timespec ts{};
    // The monotonic clock does not jump when the system's date is set, so intervals measured with
    // it stay right.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec / 1000000);
}

std::int64_t CRealClock::WallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void CRealClock::Sleep(DWORD ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool CRealClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms,
                         const std::function<bool()>& pred)
{
    // INFINITE is a number like any other to wait_for, which would give up after about 49.7 days,
    // so it gets a wait without a limit.
    if (ms == INFINITE) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

// --- fake clock ---

CFakeClock::CFakeClock(std::uint64_t tickMs, std::int64_t wallMs) : m_tick(tickMs), m_wall(wallMs) {}

std::uint64_t CFakeClock::TickMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tick;
}

std::int64_t CFakeClock::WallMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wall;
}

void CFakeClock::Sleep(DWORD ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms == 0)
        return;
    // With the tick at 1000, Sleep(50) ends at 1050: Advance(30) wakes the thread but it waits on,
    // and Advance(20) lets it go.
    const std::uint64_t deadline = m_tick + ms;
    ++m_sleepers;
    // Wakes AwaitWaiters, which counts sleepers. The mutex is held until the wait below begins, so
    // a test that sees this thread counted can advance without being missed.
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return ms != INFINITE && m_tick >= deadline; });
    --m_sleepers;
}

// The caller's mutex is held when m_mutex is taken, in TickMs, Register and Unregister. Code that
// holds m_mutex must therefore never take a caller's mutex, or the two could deadlock.
bool CFakeClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms,
                         const std::function<bool()>& pred)
{
    // A condition that already holds, or a zero wait, returns without registering, so AwaitWaiters
    // does not count it.
    if (pred())
        return true;
    if (ms == 0)
        return false;
    const std::uint64_t deadline = TickMs() + ms;
    Register(&cv);
    bool result = false;
    for (;;) {
        // The condition is tested before the deadline, so a result that arrives together with the
        // timeout counts as success.
        if (pred()) {
            result = true;
            break;
        }
        if (ms != INFINITE && TickMs() >= deadline)
            break;
        cv.wait_for(lock, kFakeRecheck);
    }
    Unregister(&cv);
    return result;
}

void CFakeClock::Advance(std::uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both times move by the same amount, unlike SetTickMs and SetWallMs, which each change one
    // and leave the other.
    m_tick += ms;
    m_wall += std::int64_t(ms);
    // Notified under m_mutex: a waiter unregisters (and may destroy its cv) only after this.
    for (std::condition_variable* cv : m_waiters)
        cv->notify_all();
    m_changed.notify_all();
}

void CFakeClock::SetTickMs(std::uint64_t tickMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tick = tickMs;
    for (std::condition_variable* cv : m_waiters)
        cv->notify_all();
    m_changed.notify_all();
}

void CFakeClock::SetWallMs(std::int64_t wallMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // No one is woken, because sleeps and waits are measured by the tick and not by the wall time.
    m_wall = wallMs;
}

std::size_t CFakeClock::Waiters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleepers + m_waiters.size();
}

bool CFakeClock::AwaitWaiters(std::size_t n, int realTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                              [&] { return m_sleepers + m_waiters.size() >= n; });
}

void CFakeClock::Register(std::condition_variable* cv)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiters.push_back(cv);
    m_changed.notify_all();
}

void CFakeClock::Unregister(std::condition_variable* cv)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only one entry is removed. Two threads waiting on the same condition variable are listed
    // twice, and the other must stay listed.
    auto it = std::find(m_waiters.begin(), m_waiters.end(), cv);
    if (it != m_waiters.end())
        m_waiters.erase(it);
}

// --- free functions ---

IClock& GetClock() { return *g_clock.load(); }

// Only the pointer is kept, so an installed clock must outlive its use; restore the real one
// before destroying it.
void SetClock(IClock* clock) { g_clock.store(clock ? clock : &g_realClock); }

// Keeps the low 32 bits: a tick of 4294967301 reads as 5. Differences taken as DWORD stay right
// across the wrap.
DWORD GetTickCount() { return DWORD(GetClock().TickMs() & 0xFFFFFFFFu); }

std::uint64_t GetTickCount64() { return GetClock().TickMs(); }

void Sleep(DWORD ms) { GetClock().Sleep(ms); }

void GetLocalTime(SYSTEMTIME* st) { FillSystemTime(st, GetClock().WallMs(), true); }

void GetSystemTime(SYSTEMTIME* st) { FillSystemTime(st, GetClock().WallMs(), false); }

// --- CTimeSpan ---

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(std::int64_t(days) * 86400 + std::int64_t(hours) * 3600 + std::int64_t(minutes) * 60 + seconds)
{
}

// A span of 93784 seconds with "%D %H:%M:%S" gives "1 02:03:04". An unknown code is copied with
// its percent sign, and a lone percent sign at the end stays as it is.
QString CTimeSpan::Format(const QString& format) const
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out.append(c);
            continue;
        }
        const QChar k = format[++i];
        if (k == QLatin1Char('D'))
            out += QString::number(GetDays());
        else if (k == QLatin1Char('H'))
            out += QStringLiteral("%1").arg(GetHours(), 2, 10, QLatin1Char('0'));
        else if (k == QLatin1Char('M'))
            out += QStringLiteral("%1").arg(GetMinutes(), 2, 10, QLatin1Char('0'));
        else if (k == QLatin1Char('S'))
            out += QStringLiteral("%1").arg(GetSeconds(), 2, 10, QLatin1Char('0'));
        else if (k == QLatin1Char('%'))
            out.append(QLatin1Char('%'));
        else {
            out.append(c);
            out.append(k);
        }
    }
    return out;
}

// --- CTime ---

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst;
    // mktime reads the fields as local time and carries those out of range, so 31 April becomes 1
    // May. A time it cannot represent is stored as -1.
    const std::time_t t = std::mktime(&tm);
    m_time = t == std::time_t(-1) ? -1 : std::int64_t(t);
}

CTime::CTime(const SYSTEMTIME& st, int dst)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst)
{
}

CTime CTime::GetCurrentTime()
{
    std::int64_t ms = GetClock().WallMs();
    std::int64_t secs = ms / 1000;
    // Rounds down for times before 1970: -1500 ms gives -1 with a remainder of -500, and so -2
    // seconds.
    if (ms % 1000 < 0)
        --secs;
    return CTime(secs);
}

std::tm CTime::LocalTm() const { return BrokenDown(m_time, true); }

std::tm CTime::GetGmtTm() const { return BrokenDown(m_time, false); }

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    // CTime holds whole seconds, so wMilliseconds comes out as 0.
    FillSystemTime(&st, m_time * 1000, true);
    return true;
}

QString CTime::Format(const QString& format) const { return FormatTm(format, LocalTm()); }

QString CTime::FormatGmt(const QString& format) const { return FormatTm(format, GetGmtTm()); }
