// Every thread the client starts has a signal stack of its own, so the crash handler also
// reports a worker's stack overflow.
#include "alarm/AlarmEngine.h"
#include "core/MsgWnd.h"
#include "core/ThreadBase.h"
#include "core/VideoRequestScheduler.h"
#include "platform/system/CrashHandler.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 1: the calling thread has an enabled alternate signal stack; 0: it has none.
int OwnSignalStack()
{
    stack_t current {};
    return ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= 16 * 1024;
}

class CProbeThread : public ThreadBase {
public:
    std::atomic<int> seen {-1};
    int Run() override
    {
        seen = OwnSignalStack();
        return -1;
    }
};

int Recurse(int n);
// Called through a volatile pointer, so the compiler cannot turn the recursion into a loop.
int (*volatile g_recurse)(int) = Recurse;

__attribute__((noinline)) int Recurse(int n)
{
    volatile char frame[512];
    frame[n % 512] = char(n);
    return g_recurse(n + 1) + frame[n % 512];
}

class COverflowThread : public ThreadBase {
public:
    int Run() override { return Recurse(0) > 0 ? -1 : -2; }
};

}  // namespace

TEST(ThreadCrashStack, EveryClientThreadHasItsOwnSignalStack)
{
    CProbeThread worker;
    worker.Start();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return worker.seen.load() >= 0; }));
    worker.Stop();
    EXPECT_EQ(worker.seen.load(), 1) << "ThreadBase";

    std::atomic<int> scheduler {-1};
    VideoRequestScheduler requests;
    requests.SetSender([&scheduler](const LogicCommand&) { scheduler = OwnSignalStack(); });
    requests.StartThread();
    requests.Queue(MakeSwitchRecord(1, 0, 1, 0x1234, "101", 1));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return scheduler.load() >= 0; }));
    requests.StopThread();
    EXPECT_EQ(scheduler.load(), 1) << "video-request scheduler";

    std::atomic<int> engine {-1};
    const BYTE loaded = g_bOrganizationLoaded.load();
    g_bOrganizationLoaded = 1;
    {
        CAlarmEngine alarms;
        alarms.m_onCommand = [&engine](const AlarmCommand&) { engine = OwnSignalStack(); };
        StartAlarmEngine(&alarms, QString());
        alarms.PostCommand(MakeAlarmCommand(1, 0, 0));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return engine.load() >= 0; }));
        alarms.Stop();
    }
    g_bOrganizationLoaded = loaded;
    EXPECT_EQ(engine.load(), 1) << "alarm engine";
}

TEST(ThreadCrashStack, AWorkersStackOverflowIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports stack overflows itself";
#endif
    testsupport::TempProgramDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallCrashHandler(dir.path(), "client");
        COverflowThread worker;
        worker.Start();
        ::alarm(30);  // the overflow ends the process long before; SIGALRM says it did not
        for (;;)
            ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(dir.readFile("client.dmp").startsWith("fatal signal 11\nbacktrace:\n"));
    EXPECT_TRUE(TakeLastRunCrashed(dir.path(), "client"));
}
