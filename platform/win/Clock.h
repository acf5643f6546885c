#pragma once
// One injectable clock behind the tick counter, the wall clock, Sleep and the timed waits of
// worker loops. Tests install a CFakeClock and advance it instead of sleeping.

#include "platform/win/WinTypes.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

constexpr DWORD INFINITE = 0xFFFFFFFF;

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic milliseconds (the tick counter is its low 32 bits).
    virtual std::uint64_t TickMs() = 0;
    // Wall clock: milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t WallMs() = 0;
    virtual void Sleep(DWORD ms) = 0;
    // With `lock` held on cv's mutex: waits until pred() holds or `ms` milliseconds of this
    // clock have passed (INFINITE: no limit). Returns pred().
    virtual bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms,
                         const std::function<bool()>& pred) = 0;
};

class CRealClock : public IClock {
public:
    std::uint64_t TickMs() override;
    std::int64_t WallMs() override;
    void Sleep(DWORD ms) override;
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms,
                 const std::function<bool()>& pred) override;
};

// A clock that moves only when told. Advance wakes every thread sleeping or waiting on it.
class CFakeClock : public IClock {
public:
    explicit CFakeClock(std::uint64_t tickMs = 1000, std::int64_t wallMs = 1700000000000LL);

    std::uint64_t TickMs() override;
    std::int64_t WallMs() override;
    void Sleep(DWORD ms) override;
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms,
                 const std::function<bool()>& pred) override;

    void Advance(std::uint64_t ms);
    void SetTickMs(std::uint64_t tickMs);
    void SetWallMs(std::int64_t wallMs);
    void SetWallTime(std::time_t seconds) { SetWallMs(std::int64_t(seconds) * 1000); }

    // Threads currently in Sleep or WaitFor on this clock.
    std::size_t Waiters();
    // Blocks (in real time, at most realTimeoutMs: by default as long as the tests' other
    // waits, generous for the sanitized builds) until at least n threads wait on this clock, so
    // a test advances only once its worker is parked. Returns whether they did.
    bool AwaitWaiters(std::size_t n, int realTimeoutMs = 120000);

private:
    void Register(std::condition_variable* cv);
    void Unregister(std::condition_variable* cv);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_tick;
    std::int64_t m_wall;
    std::size_t m_sleepers = 0;
    std::vector<std::condition_variable*> m_waiters;
};

// The clock in use; the real one unless a test installed another.
IClock& GetClock();
// Installs a clock (not owned; null restores the real clock).
void SetClock(IClock* clock);

// Milliseconds since an arbitrary start, as a 32-bit counter that wraps.
DWORD GetTickCount();
std::uint64_t GetTickCount64();
void Sleep(DWORD ms);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// Local and UTC time of the clock, broken down.
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::int64_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds);

    std::int64_t GetDays() const { return m_span / 86400; }
    std::int64_t GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
    std::int64_t GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
    std::int64_t GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return LONG(m_span - GetTotalMinutes() * 60); }
    std::int64_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
    QString Format(const QString& format) const;

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    CTimeSpan& operator+=(CTimeSpan other) { m_span += other.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan other) { m_span -= other.m_span; return *this; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    std::int64_t m_span = 0;
};

// Seconds since 1970 UTC, read and built in local time.
class CTime {
public:
    CTime() = default;
    CTime(std::int64_t time) : m_time(time) {}
    // Local date and time, through mktime with tm_isdst = -1 unless dst says otherwise.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    explicit CTime(const SYSTEMTIME& st, int dst = -1);

    static CTime GetCurrentTime();

    std::int64_t GetTime() const { return m_time; }
    int GetYear() const { return LocalTm().tm_year + 1900; }
    int GetMonth() const { return LocalTm().tm_mon + 1; }
    int GetDay() const { return LocalTm().tm_mday; }
    int GetHour() const { return LocalTm().tm_hour; }
    int GetMinute() const { return LocalTm().tm_min; }
    int GetSecond() const { return LocalTm().tm_sec; }
    // 1 = Sunday … 7 = Saturday.
    int GetDayOfWeek() const { return LocalTm().tm_wday + 1; }

    std::tm GetLocalTm() const { return LocalTm(); }
    std::tm GetGmtTm() const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime conversions (%Y-%m-%d %H:%M:%S …) in local time.
    QString Format(const QString& format) const;
    QString FormatGmt(const QString& format) const;

    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    std::tm LocalTm() const;

    std::int64_t m_time = 0;
};
