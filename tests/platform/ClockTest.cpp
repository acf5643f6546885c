/*
 * Checks time conversions between local fields, epoch seconds and text, and the replaceable clock
 * behind tick counts, current time, Sleep and timed waits. A FakeClock stands in for real time
 * during its scope and moves when a test advances it. Where a thread waits, the test first makes
 * sure it is waiting, then advances or notifies, and joins it before reading its final result. The
 * local-time figures need a process running at UTC+8, except in the test that switches zone.
 */
#include "platform/win/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(Clock, TickCountIsA32BitCounterThatWraps)
{
    // The tick count starts 16 ms short of 2^32, so advancing by 32 ms leaves it 16 past the wrap.
    testsupport::FakeClock fake(0, 0xFFFFFFF0ull);
    const DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    fake.Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Elapsed time by unsigned subtraction survives the wrap.
    EXPECT_EQ(DWORD(GetTickCount() - before), 0x20u);
    // The 64-bit count keeps the carry that GetTickCount drops.
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST(Clock, LocalTimeRulesInShanghai)
{
    // Asia/Shanghai: UTC+8 all year, no daylight saving.
    struct Row { int y, mo, d, h, mi, s; std::int64_t epoch; int dayOfWeek; };
    // Days of the week count from 1 for Sunday, so Thursday, 1 January 1970, is 5. Its epoch is 0
    // because 08:00 at UTC+8 is midnight UTC.
    const Row rows[] = {
        {1970, 1, 1, 8, 0, 0, 0, 5},
        {2024, 2, 29, 23, 59, 59, 1709222399, 5},
        {2024, 7, 1, 0, 0, 0, 1719763200, 2},    // mid-summer: still +8
        {2038, 1, 19, 11, 14, 8, 2147483648LL, 3},  // past 32-bit time_t
    };
    for (const Row& r : rows) {
        const CTime t(r.y, r.mo, r.d, r.h, r.mi, r.s);
        EXPECT_EQ(t.GetTime(), r.epoch) << r.y;
        EXPECT_EQ(t.GetYear(), r.y);
        EXPECT_EQ(t.GetMonth(), r.mo);
        EXPECT_EQ(t.GetDay(), r.d);
        EXPECT_EQ(t.GetHour(), r.h);
        EXPECT_EQ(t.GetMinute(), r.mi);
        EXPECT_EQ(t.GetSecond(), r.s);
        EXPECT_EQ(t.GetDayOfWeek(), r.dayOfWeek) << r.y;
    }
    // mktime normalises out-of-range fields.
    EXPECT_EQ(CTime(2024, 1, 32, 0, 0, 0), CTime(2024, 2, 1, 0, 0, 0));
    EXPECT_EQ(CTime(2024, 3, 1, 0, 0, -1), CTime(2024, 2, 29, 23, 59, 59));
}

using TimeZoneGuard = testsupport::ScopedTimeZone;

TEST(Clock, DaylightSavingIsLeftToMktime)
{
    // Berlin is at UTC+2 in July and UTC+1 in January, so local noon is 10:00 and 11:00 UTC.
    TimeZoneGuard zone("Europe/Berlin");
    // Summer and winter local times each get their own offset without the caller saying so.
    EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0).GetGmtTm().tm_hour, 10);
    EXPECT_EQ(CTime(2024, 1, 1, 12, 0, 0).GetGmtTm().tm_hour, 11);
    // A day across the spring change is 23 hours long.
    EXPECT_EQ((CTime(2024, 4, 1, 0, 0, 0) - CTime(2024, 3, 31, 0, 0, 0)).GetTotalHours(), 23);
    EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0).GetHour(), 12);
}

TEST(Clock, FormatsAndSpans)
{
    const CTime t(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(t.Format(QStringLiteral("%Y-%m-%d %H:%M:%S")), QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(t.Format(QStringLiteral("%Y%m%d_报警")), QStringLiteral("20240305_报警"));
    // 07:08 at UTC+8 is 23:08 UTC on the previous day.
    EXPECT_EQ(t.FormatGmt(QStringLiteral("%H")), QStringLiteral("23"));
    EXPECT_TRUE(t.Format(QString()).isEmpty());

    const CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 seconds. GetHours gives only the hours left over after whole days,
    // while the GetTotal calls count the entire span.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetTotalMinutes(), 1563);
    EXPECT_EQ(span.Format(QStringLiteral("%D %H:%M:%S %%")), QStringLiteral("1 02:03:04 %"));

    const CTime later = t + span;
    EXPECT_EQ(later.Format(QStringLiteral("%d %H:%M:%S")), QStringLiteral("06 09:11:13"));
    EXPECT_EQ((later - t).GetTotalSeconds(), 93784);
    EXPECT_LT(t, later);
    EXPECT_EQ(later - span, t);
}

TEST(Clock, WallClockFollowsTheFakeClock)
{
    testsupport::FakeClock fake(std::time_t(CTime(2024, 5, 1, 12, 0, 0).GetTime()));
    EXPECT_EQ(CTime::GetCurrentTime(), CTime(2024, 5, 1, 12, 0, 0));
    // 61.5 seconds: CTime drops the half second, and GetLocalTime reports it as 500 milliseconds.
    fake.Advance(61500);
    EXPECT_EQ(CTime::GetCurrentTime(), CTime(2024, 5, 1, 12, 1, 1));
    SYSTEMTIME st{};
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 500);
    // SYSTEMTIME counts days from 0 for Sunday, one less than CTime::GetDayOfWeek.
    EXPECT_EQ(st.wDayOfWeek, 3);  // Wednesday
    EXPECT_EQ(CTime(st), CTime(2024, 5, 1, 12, 1, 1));
    GetSystemTime(&st);
    EXPECT_EQ(st.wHour, 4);
}

TEST(Clock, FakeSleepReturnsOnlyWhenAdvancedFarEnough)
{
    testsupport::FakeClock fake;
    std::atomic<bool> woke{false};
    std::thread worker([&] {
        Sleep(1000);
        woke = true;
    });
    // Advancing before the worker sleeps would start its 1000 ms from the later time, and the last
    // step of 1 ms would not wake it.
    ASSERT_TRUE(fake.AdvanceWhenWaiting(1, 999));
    EXPECT_FALSE(woke.load());
    // The flag alone could still be false just because the worker had not run yet; the waiter
    // count shows that it is still asleep.
    EXPECT_EQ(fake->Waiters(), 1u);
    fake.Advance(1);
    worker.join();
    EXPECT_TRUE(woke.load());
}

TEST(Clock, FakeWaitTimesOutOnAdvanceAndStopsOnCondition)
{
    testsupport::FakeClock fake;
    std::mutex m;
    std::condition_variable cv;
    bool flag = false;

    // Timeout: released by advancing, not by real time.
    bool result = true;
    // The thread writes result without a lock, which is sound because the test reads it only after
    // join.
    std::thread timeoutWaiter([&] {
        std::unique_lock<std::mutex> lock(m);
        result = GetClock().WaitFor(cv, lock, 5000, [&] { return flag; });
    });
    ASSERT_TRUE(fake.AdvanceWhenWaiting(1, 5000));
    timeoutWaiter.join();
    EXPECT_FALSE(result);

    // Condition: an INFINITE wait ends on notify without any advance.
    std::thread conditionWaiter([&] {
        std::unique_lock<std::mutex> lock(m);
        result = GetClock().WaitFor(cv, lock, INFINITE, [&] { return flag; });
    });
    // Waiting for the thread first makes the notify end the wait; otherwise the condition could
    // already be true on entry.
    ASSERT_TRUE(fake->AwaitWaiters(1));
    {
        // The predicate reads flag under the same mutex, so the change cannot slip between its
        // check and its block, where the notify would be lost.
        std::lock_guard<std::mutex> lock(m);
        flag = true;
    }
    cv.notify_all();
    conditionWaiter.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(fake->Waiters(), 0u);
}

}  // namespace
