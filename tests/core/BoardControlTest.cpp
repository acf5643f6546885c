/*
 * Runs the board reader against a pseudo-terminal: a test writes bytes to the master side, while
 * OpenBoardPort opens the slave side through a port number mapped to its name. The reader thread
 * finds the frames and passes them to CollectFrame, which stores copies in a shared log under a
 * mutex. The tests wait on that log before they compare. A frame starts with 0xA8, carries a count
 * n in its fourth byte and is n + 5 bytes long.
 */
#include "core/BoardControl.h"
#include "platform/serial/Comm.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct FrameLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<BYTE>> frames;  // an empty entry is a silence notice
};
// Global because the callback is a plain function without a context argument. SetUp empties it for
// each test.
FrameLog g_log;

void CollectFrame(BYTE* frame, int length)
{
    std::lock_guard<std::mutex> guard(g_log.mutex);
    // Copies the bytes, so the entry does not depend on the reader's buffer afterwards. A silence
    // notice has length 0 and becomes an empty entry.
    g_log.frames.emplace_back(frame, frame + length);
    g_log.changed.notify_all();
}

// Returns true once at least n entries exist, counting silence notices too, and false after ten
// real seconds.
bool WaitForFrames(std::size_t n)
{
    std::unique_lock<std::mutex> lock(g_log.mutex);
    return g_log.changed.wait_for(lock, std::chrono::seconds(10), [n] { return g_log.frames.size() >= n; });
}

// Advances the fake clock in idle steps of the reader until n entries were logged (at most
// maxSteps steps, so the clock never moves further than that).
bool AdvanceUntilFrames(testsupport::FakeClock& clock, std::size_t n, int maxSteps = 100)
{
    for (int i = 0; i < maxSteps; ++i) {
        clock.AdvanceWhenWaiting(1, 10);
        std::unique_lock<std::mutex> lock(g_log.mutex);
        // The short real-time wait lets the reader act on the step before the clock moves again.
        // The wait releases the mutex, which CollectFrame needs to add its entry.
        if (g_log.changed.wait_for(lock, std::chrono::milliseconds(20), [n] { return g_log.frames.size() >= n; }))
            return true;
    }
    return false;
}

// Returns a copy, so a test can look through it without holding the lock.
std::vector<std::vector<BYTE>> Frames()
{
    std::lock_guard<std::mutex> guard(g_log.mutex);
    return g_log.frames;
}

// Owns both descriptors and closes them in the destructor, so an instance must not be copied. The
// slave stays open here as well, which lets the tests query the terminal that the reader uses.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string name;
    Pty()
    {
        char path[256] = {};
        // On failure the name stays empty, and SetUp stops the test on that.
        if (::openpty(&master, &slave, path, nullptr, nullptr) == 0)
            name = path;
    }
    ~Pty()
    {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    void Write(std::initializer_list<int> bytes) const
    {
        std::vector<BYTE> data;
        for (int b : bytes) data.push_back(BYTE(b));
        ASSERT_EQ(::write(master, data.data(), data.size()), ssize_t(data.size()));
    }
    // Waits until the reader has taken every byte written so far.
    bool Drained() const
    {
        // FIONREAD on the slave gives the bytes waiting in the terminal's input queue, which the
        // reader's own descriptor shares, so zero means it has fetched them.
        return testsupport::SpinUntil([this] {
            int pending = 0;
            ::ioctl(slave, FIONREAD, &pending);
            return pending == 0;
        });
    }
};

// These numbers refer to a device only while SetPortDevice maps them to one.
constexpr int kPort = 41;
constexpr int kOtherPort = 42;

class BoardControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.name.empty());
        CComm::SetPortDevice(kPort, pty.name);
        std::lock_guard<std::mutex> guard(g_log.mutex);
        g_log.frames.clear();
    }
    void TearDown() override { CComm::SetPortDevice(kPort, ""); }

    Pty pty;
};

using Bytes = std::vector<BYTE>;

// The bytes before a 0xA8 are dropped. With n = 3 four more bytes follow the count, AA to DD,
// which makes 8 in all; with n = 0 a single one follows, which makes 5.
TEST_F(BoardControlTest, SkipsJunkAndReadsWholeFrames)
{
    CBoardControl board;
    board.SetCallback(CollectFrame);
    ASSERT_EQ(OpenBoardPort(&board, kPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);

    pty.Write({0x00, 0x11, 0xA7, 0xA8, 0x01, 0x02, 0x03, 0xAA, 0xBB, 0xCC, 0xDD,  // n = 3
               0x55, 0xA8, 0x05, 0x06, 0x00, 0xEE});                             // n = 0
    ASSERT_TRUE(WaitForFrames(2));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{0xA8, 0x01, 0x02, 0x03, 0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(frames[1], (Bytes{0xA8, 0x05, 0x06, 0x00, 0xEE}));
}

TEST_F(BoardControlTest, CompletesHeaderSplitOverReads)
{
    CBoardControl board;
    board.SetCallback(CollectFrame);
    ASSERT_EQ(OpenBoardPort(&board, kPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);

    pty.Write({0xA8, 0x01});
    // Waiting until the bytes are taken forces separate reads, so the reader has to keep a partial
    // header, and later a partial body, between them.
    ASSERT_TRUE(pty.Drained());
    pty.Write({0x02});
    ASSERT_TRUE(pty.Drained());
    pty.Write({0x02});  // the length byte
    ASSERT_TRUE(pty.Drained());
    pty.Write({0x10, 0x20});
    ASSERT_TRUE(pty.Drained());
    pty.Write({0x30});
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_EQ(Frames()[0], (Bytes{0xA8, 0x01, 0x02, 0x02, 0x10, 0x20, 0x30}));
}

TEST_F(BoardControlTest, LengthByteAboveSeventyFIsUnsigned)
{
    CBoardControl board;
    board.SetCallback(CollectFrame);
    ASSERT_EQ(OpenBoardPort(&board, kPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);

    // 0xC8 is 200, so the frame has 205 bytes; as a signed char it would be -56. The short frame
    // right behind it is found only if exactly 205 bytes were consumed.
    std::vector<BYTE> frame = {0xA8, 0x01, 0x02, 0xC8};
    for (int i = 0; i < 0xC8 + 1; ++i) frame.push_back(BYTE(i));
    frame.insert(frame.end(), {0xA8, 0x03, 0x04, 0x00, 0x99});
    ASSERT_EQ(::write(pty.master, frame.data(), frame.size()), ssize_t(frame.size()));

    ASSERT_TRUE(WaitForFrames(2));
    const auto frames = Frames();
    EXPECT_EQ(frames[0].size(), 0xC8u + 5u);
    EXPECT_EQ(frames[0].back(), BYTE(0xC8));
    EXPECT_EQ(frames[1], (Bytes{0xA8, 0x03, 0x04, 0x00, 0x99}));
}

// Opening returns 0 on success, -2 for line settings that are refused and -1 for a device that
// cannot be opened. One board object is reopened for each case.
TEST_F(BoardControlTest, OpenResults)
{
    CBoardControl board;
    struct Case { int baud, parity, dataBits, stopBits, expected; };
    const Case cases[] = {
        {9600, NOPARITY, 8, ONESTOPBIT, 0},
        {115200, MARKPARITY, 7, TWOSTOPBITS, 0},
        {14400, NOPARITY, 8, ONESTOPBIT, -2},   // not a rate the line can take
        {9600, 7, 8, ONESTOPBIT, -2},           // no such parity
        {9600, NOPARITY, 9, ONESTOPBIT, -2},
        {9600, NOPARITY, 8, ONE5STOPBITS, -2},
        {4800, SPACEPARITY, 8, ONESTOPBIT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenBoardPort(&board, kPort, c.baud, c.parity, c.dataBits, c.stopBits), c.expected)
            << c.baud << " " << c.parity << " " << c.dataBits << " " << c.stopBits;

    // Line settings belong to the terminal, not to a descriptor, so the test's slave shows what
    // the last case set. That case must stay the one with space parity: CMSPAR set and PARODD
    // clear.
    termios tio {};
    ASSERT_EQ(::tcgetattr(pty.slave, &tio), 0);
    // Space parity (a pseudo-terminal drops the parity-enable bit itself).
    EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), tcflag_t(CMSPAR));

    CComm::SetPortDevice(kOtherPort, "/nonexistent/tty");
    EXPECT_EQ(OpenBoardPort(&board, kOtherPort, 9600, NOPARITY, 8, ONESTOPBIT), -1);
    CComm::SetPortDevice(kOtherPort, "");
}

TEST_F(BoardControlTest, ChangingThePortKeepsTheReader)
{
    // Declared before the board, so the board is destroyed first and the terminal is still open at
    // that point.
    Pty other;
    CComm::SetPortDevice(kOtherPort, other.name);
    CBoardControl board;
    board.SetCallback(CollectFrame);
    ASSERT_EQ(OpenBoardPort(&board, kPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);
    const DWORD reader = board.ThreadId();
    CComm* first = CComm::getComObject(kPort);
    ASSERT_EQ(OpenBoardPort(&board, kOtherPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);
    // The old port object may be gone by now. The pointer comparison comes first, so isOpen is
    // called only if the same object is still registered.
    EXPECT_FALSE(first == CComm::getComObject(kPort) && first->isOpen());
    EXPECT_EQ(board.ThreadId(), reader);
    EXPECT_TRUE(board.IsRunning());

    const BYTE frame[] = {0xA8, 0x07, 0x08, 0x00, 0x01};
    // Written to the second terminal, so its arrival shows that the unchanged thread now reads the
    // new port.
    ASSERT_EQ(::write(other.master, frame, sizeof(frame)), ssize_t(sizeof(frame)));
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_EQ(Frames()[0], Bytes(frame, frame + sizeof(frame)));
    CComm::removeComObject(kPort);
    CComm::SetPortDevice(kOtherPort, "");
}

TEST_F(BoardControlTest, SilenceNoticeAfterAnHourWithoutFrames)
{
    testsupport::FakeClock clock;
    CBoardControl board;
    board.SetCallback(CollectFrame);
    ASSERT_EQ(OpenBoardPort(&board, kPort, 9600, NOPARITY, 8, ONESTOPBIT), 0);

    // Before any frame: no notice however long the line stays silent.
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, CBoardControl::kSilenceMs + 1000));
    // The clock advances once the reader is waiting again, so this second step comes after it has
    // dealt with the big jump.
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, 10));
    EXPECT_TRUE(Frames().empty());

    // The first frame starts the silence count; the time that passed before it does not matter.
    pty.Write({0xA8, 0x01, 0x02, 0x00, 0x03});
    ASSERT_TRUE(AdvanceUntilFrames(clock, 1));
    ASSERT_EQ(Frames().size(), 1u);

    // The three steps add up to 80 ms less than the limit. The two small ones give the reader time
    // to report a notice that came too early.
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, CBoardControl::kSilenceMs - 100));
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, 10));
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, 10));
    EXPECT_EQ(Frames().size(), 1u);  // not yet an hour

    // Another 200 ms takes the silence about 120 ms past the limit.
    ASSERT_TRUE(clock.AdvanceWhenWaiting(1, 200));
    ASSERT_TRUE(AdvanceUntilFrames(clock, 2));
    ASSERT_TRUE(AdvanceUntilFrames(clock, 3));  // repeated on every idle step
    const auto frames = Frames();
    EXPECT_TRUE(frames[1].empty());
    EXPECT_TRUE(frames[2].empty());
}

}  // namespace
