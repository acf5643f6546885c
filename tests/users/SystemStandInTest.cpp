/*
 * Checks three services that rest on Linux files: the crash handler's dump and marker, the
 * processor load computed from /proc/stat text, and the desktop entry that starts the program at
 * login. Crashes happen in a forked child, and files are written to temporary directories. The
 * load is a difference between two samples, so a single one gives no figure.
 */
#include "platform/system/CpuUsage.h"
#include "platform/system/CrashHandler.h"
#include "platform/system/StartupService.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(CrashHandler, FatalSignalLeavesAPrivateBacktraceAndAMarker)
{
    testsupport::TempProgramDir dir;
    EXPECT_FALSE(TakeLastRunCrashed(dir.path(), "client"));
    // The crash has to happen in a child, as the signal ends the process that raises it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child's normal exit is reached only if the signal did not end it; the parent then sees
    // no signal and fails.
    if (child == 0) {
        InstallCrashHandler(dir.path(), "client");
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const QString dump = CrashDumpPath(dir.path(), "client");
    EXPECT_EQ(dump, dir.file("client.dmp"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dump).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray text = dir.readFile("client.dmp");
    // SIGSEGV is signal 11 on Linux.
    EXPECT_TRUE(text.startsWith("fatal signal 11\nbacktrace:\n"));
    EXPECT_LT(text.size(), 64 * 1024) << "a backtrace, not a memory image";

    // The first call takes the marker away, so one crash is reported once.
    EXPECT_TRUE(TakeLastRunCrashed(dir.path(), "client"));
    EXPECT_FALSE(TakeLastRunCrashed(dir.path(), "client"));
}

TEST(CpuUsage, FromProcStatSamples)
{
    CpuTimes a, b;
    ASSERT_TRUE(ParseProcStat("cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 1 2 3 4\n", a));
    EXPECT_EQ(a.total, 1000u);
    EXPECT_EQ(a.idle, 800u);
    ASSERT_TRUE(ParseProcStat("intr 5\ncpu  200 0 150 1050 100 0 0 0\n", b));
    // From a to b the total grows from 1000 to 1500. Idle time counts the fourth and fifth
    // columns, 1150 against 800, so 350 of the 500 were idle and 150 busy.
    EXPECT_EQ(CpuUsagePercent(a, b), 30);  // 150 busy of 500
    // Equal samples have no time between them, and a percentage would divide by zero.
    EXPECT_EQ(CpuUsagePercent(b, b), -1);
    // The line of a single core does not stand in for the "cpu" total, and a column that is no
    // number fails the parse.
    EXPECT_FALSE(ParseProcStat("cpu0 1 2 3 4\n", a));
    EXPECT_FALSE(ParseProcStat("cpu 1 x 3 4\n", a));

    testsupport::TempProgramDir dir;
    dir.writeFile("stat", "cpu  100 0 100 800 0 0 0 0\n");
    CCpuUsageSampler sampler(dir.file("stat"));
    EXPECT_EQ(sampler.Sample(), -1);
    dir.writeFile("stat", "cpu  190 0 110 900 0 0 0 0\n");
    // The total grows by 200 and idle time by 100, hence 50.
    EXPECT_EQ(sampler.Sample(), 50);
    EXPECT_GE(CCpuUsageSampler().Sample(), -1);  // the real file reads
}

TEST(StartupService, InstallAndRemoveTheAutostartEntry)
{
    testsupport::TempProgramDir dir;
    const QString folder = dir.file("autostart");
    ASSERT_TRUE(RunStartupService("-i", "/opt/my client/orva$1\"x", folder));
    const QByteArray entry = dir.readFile("autostart/OrvaZevirEvarada.desktop");
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // In the file the dollar sign and the quote each follow two backslashes: one level of escaping
    // for the quoted argument and one for the desktop entry's string value.
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/my client/orva\\\\$1\\\\\"x\"\n")) << entry.constData();
    EXPECT_FALSE(RunStartupService("-x", "/bin/true", folder));
    // A line break in the path would add a key of its own to the entry, so the path is refused.
    EXPECT_FALSE(RunStartupService("-i", "/bin/a\nHidden=true", folder));
    ASSERT_TRUE(RunStartupService("-u", QString(), folder));
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryPath(folder)));
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(RunStartupService("-u", QString(), folder));
}
