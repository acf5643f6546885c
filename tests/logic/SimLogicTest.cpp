/*
 * Drives the simulated platform as a client does: a command record is posted, the module works on
 * it in its own thread, and the answers come back through a callback into a collector. Because of
 * the two threads, a test waits for a number of answers or for the module to be idle before it
 * looks at state. Buffers named in a notification belong to the receiver, so the fixture frees
 * them after shutdown and compares the count of live tokens with the one at its start. Frames take
 * another way, through the shared frame router to a sink registered for a window, and a test that
 * registers a sink takes it out again.
 */
#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "model/FLNodes.h"
#include "model/TNLProtocol.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Keeps a copy of the record together with the thread the callback ran on, so that a test can tell
// the module's thread from its own.
struct Received {
    LogicNotify rec;
    std::thread::id thread;
};

// Collects the module's notifications; frees payload buffers as the dispatcher would.
class Collector {
public:
    static void Callback(const LogicNotify* n, void* user) { static_cast<Collector*>(user)->Add(*n); }

    // Runs on the module's thread. The lock is given up before the waiters are woken, so a woken
    // test does not run straight into a held mutex.
    void Add(const LogicNotify& n)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_list.push_back(Received{n, std::this_thread::get_id()});
        }
        m_cv.notify_all();
    }

    // The count runs over the whole list, not from the time of the call: after one answer of a
    // code has been waited for, the next needs count 2. Returns false when ten seconds pass, so a
    // missing answer fails the test instead of hanging it.
    bool WaitFor(UINT code, std::size_t count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return CountLocked(code) >= count; });
    }

    // Returns a copy, so callers can walk it without the lock while the module's thread goes on
    // adding.
    std::vector<Received> All()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_list;
    }

    std::vector<LogicNotify> Of(UINT code)
    {
        std::vector<LogicNotify> out;
        for (const Received& r : All())
            if (r.rec.code == code)
                out.push_back(r.rec);
        return out;
    }

    // A payload below LOGIC_FIRST_TOKEN is a plain number, such as the 1 of an advance open, and
    // must not be freed. Call it after the module has shut down: a notification that came between
    // the copy and the clear would leave the list with its token still live.
    void FreePayloads()
    {
        for (const Received& r : All())
            if (r.rec.payload >= LOGIC_FIRST_TOKEN)
                DeleteMemory(r.rec.payload);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_list.clear();
    }

private:
    // The caller holds m_mutex. It runs inside the wait condition, where the lock is already
    // taken, and locking the same mutex again would deadlock.
    std::size_t CountLocked(UINT code) const
    {
        std::size_t n = 0;
        for (const Received& r : m_list)
            n += r.rec.code == code;
        return n;
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Received> m_list;
};

// Counts what the frame router delivers to a window. Frames can come from the module's frame
// thread while the test reads, so the counters and the last image are touched under the mutex
// only.
class CountingSink : public IFrameSink {
public:
    void OnFrame(HWND, const VideoFrame& frame) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++frames;
            // Just the shared pointer is kept, not the pixels, which lets a test compare it with
            // the image the router holds.
            last = frame.image;
        }
        m_cv.notify_all();
    }
    bool WaitFrames(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return frames >= n; });
    }
    // Wakes nobody, as there is no wait for stream ends; the tests read the count after the close
    // has been answered or after Shutdown.
    void OnStreamEnd(HWND) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++ends;
    }
    int Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return frames;
    }
    int Ends()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ends;
    }
    std::shared_ptr<const QImage> Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return last;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int frames = 0;
    int ends = 0;
    std::shared_ptr<const QImage> last;
};

// Loads the shipped description. With fastPasswords a user's password becomes the name plus "-pw",
// hashed with 1000 iterations to keep logins quick, so admin logs in with "admin-pw". Pass false
// to keep the shipped hashes.
PlatformDescription DemoDescription(bool fastPasswords = true)
{
    PlatformDescription desc;
    QString error;
    EXPECT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error))
        << error.toStdString();
    if (fastPasswords) {
        for (SimUser& u : desc.users)
            u.password = MakePasswordHash(u.name + "-pw", 1000);
    }
    return desc;
}

class SimLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the module exists, so that whatever it allocates from here on must be gone
        // again in TearDown.
        m_baseline = GetLogicMemoryStats().live;
        // With the first option false no frames are drawn by themselves; a test calls RenderFrames
        // and knows exactly how many to expect. SimFrameThread passes true instead.
        sim = std::make_unique<CSimLogicMdl>(DemoDescription(), SimOptions{false, true});
        sim->SetMsgCallback(&Collector::Callback, &collector);
    }

    void TearDown() override
    {
        // The order matters: Shutdown stops further notifications, the reset lets go of what the
        // module itself holds, and the collector then frees the payloads handed to it. The token
        // count means something only after these three steps.
        sim->Shutdown();
        sim.reset();
        collector.FreePayloads();
        EXPECT_EQ(GetLogicMemoryStats().live, m_baseline) << "allocator tokens leaked";
    }

    void Post(const LogicCommand& cmd) { sim->PostCommand(&cmd); }

    // Works for the accounts of DemoDescription with their "-pw" passwords. It waits for the
    // organization and then for idle, so answers that follow the login are out as well. A failed
    // ASSERT leaves this helper only, and the calling test goes on.
    void Login(const char* user = "admin")
    {
        Post(BuildLoginCommand(9000, 0, QString::fromUtf8(user), QStringLiteral("127.0.0.1"),
                               QString::fromUtf8(user) + "-pw"));
        ASSERT_TRUE(collector.WaitFor(LogicNtf::OrganizationLoaded));
        ASSERT_TRUE(sim->WaitIdle());
    }

    std::vector<tagWindowChannelInfo> WindowChannels(HWND hWnd)
    {
        // Frees the buffer at the end of the scope, so the entries are copied into a vector before
        // the function returns.
        ScopedLogicMemory buffer;
        int count = -1;
        EXPECT_EQ(sim->GetWindowChannels(hWnd, buffer.out(), &count), 0);
        const auto* list = buffer.as<tagWindowChannelInfo>();
        // Without a buffer the range is null to null and gives an empty vector, whatever the count
        // says; this is the result for a window with no streams.
        return std::vector<tagWindowChannelInfo>(list, list + (list ? count : 0));
    }

    std::size_t m_baseline = 0;
    Collector collector;
    std::unique_ptr<CSimLogicMdl> sim;
};

}  // namespace

TEST(SimDescription, DemoPlatformHasItsParts)
{
    PlatformDescription desc = DemoDescription(false);
    ASSERT_EQ(desc.departments.size(), 3u);
    int devices = 0, hosts = 0, telvs = 0, servers = 0, zones = 0;
    ForEachDepartment(desc.departments, [&](const SimDepartment& d) {
        devices += int(d.devices.size());
        hosts += int(d.alarmHosts.size());
        telvs += int(d.telvs.size());
        servers += int(d.servers.size());
        for (const SimAlarmHost& h : d.alarmHosts)
            zones += int(h.zones.size());
    });
    EXPECT_EQ(devices, 12);
    EXPECT_EQ(hosts, 1);
    EXPECT_EQ(zones, 8);
    EXPECT_EQ(telvs, 1);
    EXPECT_EQ(servers, 3);
    EXPECT_EQ(desc.tvWalls.size(), 2u);
    // The demo accounts' passwords are the ones the documentation states.
    ASSERT_GE(desc.users.size(), 2u);
    // These run against the shipped hashes, which is why the description was loaded with false;
    // the fast passwords would have replaced "admin123" with "admin-pw".
    EXPECT_TRUE(VerifyPassword(desc.users[0].password, "admin123"));
    EXPECT_FALSE(VerifyPassword(desc.users[0].password, "admin124"));
    EXPECT_TRUE(VerifyPassword(desc.users[1].password, "operator123"));
}

TEST(SimDescription, BadDescriptionsAreRefused)
{
    struct Case { const char* xml; const char* error; };
    // The preset cases cover the numbers 0 and 129, the number 4 given twice on one channel, and a
    // preset on a channel without ptz='1'. The second text is cut from the error, so a refusal for
    // another reason fails the test.
    const Case cases[] = {
        {"<Platform><Department id='1'><Device id='A'/><Device id='A'/></Department></Platform>", "Duplicate"},
        {"<Platform><Users><User name='u' salt='00' hash='11' iterations='1'/></Users></Platform>", "hash"},
        {"<Other/>", "Platform root"},
        {"<Platform><Department", "Invalid"},
        {"<Platform><Department id='1'><Device id='A'><Channel ptz='1'><Preset number='0'/></Channel></Device>"
         "</Department></Platform>", "preset"},
        {"<Platform><Department id='1'><Device id='A'><Channel ptz='1'><Preset number='129'/></Channel></Device>"
         "</Department></Platform>", "preset"},
        {"<Platform><Department id='1'><Device id='A'><Channel ptz='1'><Preset number='4'/><Preset number='4'/>"
         "</Channel></Device></Department></Platform>", "preset"},
        {"<Platform><Department id='1'><Device id='A'><Channel><Preset number='4'/></Channel></Device></Department>"
         "</Platform>", "preset"},
    };
    for (const Case& c : cases) {
        PlatformDescription desc;
        // Set beforehand to show that a refused text leaves the caller's description as it was,
        // not half filled.
        desc.name = "kept";
        QString error;
        EXPECT_FALSE(ParsePlatformDescription(c.xml, desc, error)) << c.xml;
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_EQ(desc.name, QByteArray("kept"));
    }
}

TEST_F(SimLogic, LoginAnswers101Then402OnTheModulesThread)
{
    Login();
    const std::vector<Received> all = collector.All();
    ASSERT_GE(all.size(), 2u);
    // The test goes by position: the login result has to come before the organization, since a
    // client learns from it whether the login succeeded at all.
    EXPECT_EQ(all[0].rec.code, LogicNtf::LoginResult);
    EXPECT_EQ(all[0].rec.param1, 0);
    EXPECT_STREQ(all[0].rec.text2, "127.0.0.1");
    EXPECT_EQ(all[1].rec.code, LogicNtf::OrganizationLoaded);
    // The callback ran on another thread than the test's, so a receiver has to guard whatever it
    // shares with its own code.
    EXPECT_NE(all[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(sim->IsStateReady());
    // The TV-wall configuration follows, as a text the client frees.
    const auto walls = collector.Of(LogicNtf::TvWallConfig);
    ASSERT_EQ(walls.size(), 1u);
    const char* xml = ResolveMemoryAs<const char>(walls[0].payload);
    ASSERT_NE(xml, nullptr);
    // param2 is the length of the text without its terminating zero, which is present in the
    // buffer too, as strlen depends on it.
    EXPECT_EQ(int(std::strlen(xml)), walls[0].param2);
    EXPECT_NE(std::strstr(xml, "<VmsChannel sid=\"2\" num=\"1\""), nullptr);
}

TEST_F(SimLogic, RefusedLogins)
{
    struct Case { const char* user; const char* password; int expected; };
    const Case cases[] = {
        {"nobody", "x", LogicResult::UserNotExist},
        {"admin", "wrong", LogicResult::PasswordError},
        {"admin", "", LogicResult::PasswordError},
    };
    for (const Case& c : cases) {
        // The three are posted without waiting in between; the answers come in the order of the
        // commands, so answers[i] belongs to cases[i].
        Post(BuildLoginCommand(9000, 0, QString::fromUtf8(c.user), QStringLiteral("10.1.1.1"),
                               QString::fromUtf8(c.password)));
    }
    // The first three logins must be through before RefuseLogins changes the outcome, or they
    // might be answered with UserLoggedIn as well.
    ASSERT_TRUE(sim->WaitIdle());
    sim->RefuseLogins(LogicResult::UserLoggedIn);
    // User and password are right this time, so the refusal can come only from the setting above.
    Post(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("10.1.1.1"), QStringLiteral("admin-pw")));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LoginResult, 4));
    const auto answers = collector.Of(LogicNtf::LoginResult);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(answers[i].param1, cases[i].expected) << i;
    EXPECT_EQ(answers[3].param1, LogicResult::UserLoggedIn);
    EXPECT_TRUE(collector.Of(LogicNtf::OrganizationLoaded).empty());
    EXPECT_FALSE(sim->IsStateReady());
}

TEST(SimLogicDisabled, DisabledUserIsLocked)
{
    PlatformDescription desc = DemoDescription();
    desc.users[1].enabled = false;
    // Declared before the module, so it is destroyed after it; the module holds its address as the
    // callback's user pointer.
    Collector collector;
    CSimLogicMdl sim(std::move(desc), SimOptions{false});
    sim.SetMsgCallback(&Collector::Callback, &collector);
    // The password is the right one, so UserLocked shows that the disabled account decides and not
    // a failed check.
    LogicCommand cmd = BuildLoginCommand(9000, 0, QStringLiteral("operator"), QStringLiteral("h"),
                                         QStringLiteral("operator-pw"));
    sim.PostCommand(&cmd);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LoginResult));
    EXPECT_EQ(collector.Of(LogicNtf::LoginResult)[0].param1, LogicResult::UserLocked);
    // This test has no fixture behind it, so it shuts the module down itself before it frees the
    // payloads.
    sim.Shutdown();
    collector.FreePayloads();
}

TEST_F(SimLogic, OrganizationFollowsTheUsersDepartments)
{
    Login("operator");
    CFLOrganization org;
    ASSERT_EQ(sim->FillOrganization(&org), 0);
    EXPECT_EQ(org.GetDepartmentCount(), 2);
    int devices = 0;
    for (const auto& [key, node] : org.Departments())
        devices += node->GetDeviceCount();
    // The operator gets 8 of the platform's 12 devices; the rest lie in departments this account
    // does not see.
    EXPECT_EQ(devices, 8);
    // A device of a department the operator does not see cannot be opened.
    Post(BuildOpenVideoCommand(1, HWND(0x500), 0, 0, 0, "301"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened));
    EXPECT_EQ(collector.Of(LogicNtf::VideoOpened)[0].param1, LogicResult::NoRight);
    EXPECT_TRUE(WindowChannels(HWND(0x500)).empty());
}

TEST_F(SimLogic, StreamsPerWindowWithTheirLevel)
{
    Login();
    const HWND window = 0x2001;
    // The arguments are level 4, the window, channel 3, not in advance, main stream, device 101.
    // The answer returns the level in source, the channel in param2, the advance flag in payload
    // and the window in value2.
    Post(BuildOpenVideoCommand(4, window, 3, 0, 0, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened));
    const LogicNotify opened = collector.Of(LogicNtf::VideoOpened)[0];
    EXPECT_EQ(opened.param1, 0);
    EXPECT_EQ(opened.source, 4);
    EXPECT_EQ(opened.param2, 3);
    EXPECT_EQ(opened.payload, 0u);
    EXPECT_EQ(DWORD(opened.value2), window);

    auto list = WindowChannels(window);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].szDeviceId, "101");
    EXPECT_EQ(list[0].nChannel, 3);
    EXPECT_EQ(list[0].nLevel, 4);
    EXPECT_EQ(list[0].nActive, 1);
    EXPECT_EQ(list[0].hWnd, window);
    EXPECT_NE(list[0].nValue, 0) << "a main-stream open is reported as one";

    // An advance open waits inactive beside the shown stream; the ordinary open makes it active.
    Post(BuildOpenVideoCommand(4, window, 4, 1, 0, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened, 2));
    EXPECT_EQ(collector.Of(LogicNtf::VideoOpened)[1].payload, 1u);
    list = WindowChannels(window);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].nActive, 0);
    // Channel 4 is open already from the advance, so this open adds no second stream but makes it
    // the active one. The close then takes channel 3 away, and one active entry is left.
    Post(BuildOpenVideoCommand(4, window, 4, 0, 0, "101"));
    Post(BuildCloseVideoCommand(4, window, 3, 0, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed));
    // The window list is read from the module directly, so the work posted above has to be
    // finished first.
    ASSERT_TRUE(sim->WaitIdle());
    list = WindowChannels(window);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nChannel, 4);
    EXPECT_EQ(list[0].nActive, 1);

    ScopedLogicMemory streams;
    int count = -1;
    ASSERT_EQ(sim->GetChannelStreams("101", 4, 1, streams.out(), &count), 0);
    // One stream, although channel 4 was opened twice: the ordinary open took over the one waiting
    // in advance.
    EXPECT_EQ(count, 1);
    int rate = 0;
    EXPECT_EQ(sim->GetChannelByteRate("101", 4, 1, &rate), 0);
    EXPECT_GT(rate, 0);
    // Nothing is open on channel 9, so the call fails and also overwrites rate with -1; a value
    // from the call before does not linger.
    EXPECT_EQ(sim->GetChannelByteRate("101", 9, 1, &rate), -1);
    EXPECT_EQ(rate, -1);

    Post(BuildCloseVideoCommand(4, window, 4, 0, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed, 2));
    EXPECT_TRUE(WindowChannels(window).empty());
    ScopedLogicMemory all;
    ASSERT_EQ(sim->GetAllStreams(all.out(), &count), 0);
    EXPECT_EQ(count, 0);

    // A sub-stream open is reported with the main-stream flag cleared.
    Post(BuildOpenVideoCommand(1, window, 3, 0, 1, "101"));
    // The fourth open answer of this test: channel 3, channel 4 in advance, channel 4 again and
    // now the sub-stream. The collector counts from the login on.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened, 4));
    list = WindowChannels(window);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nValue, 0);
    // The close names stream 1, the same one the open asked for; it is the third close answered
    // here.
    Post(BuildCloseVideoCommand(1, window, 3, 1, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed, 3));
}

TEST_F(SimLogic, OpenFailures)
{
    const HWND window = 0x2100;
    Post(BuildOpenVideoCommand(1, window, 1, 0, 0, "101"));      // before login
    // Waiting here makes sure this open is answered while nobody is logged in, which gives
    // ConnectDiscon and stands first in the list of answers.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened));
    Login();
    Post(BuildOpenVideoCommand(1, window, 17, 0, 0, "101"));     // no such channel
    Post(BuildOpenVideoCommand(1, window, 1, 0, 0, "NOPE"));           // no such device
    Post(BuildOpenVideoCommand(1, window, 1, 0, 0, "103"));      // an IPC is channel 0
    // This is a direct call and not a posted command, so it may overtake the opens above; they
    // name other devices, so their answers stay the same.
    sim->SetDeviceOnline("202", false);
    Post(BuildOpenVideoCommand(1, window, 0, 0, 0, "202"));      // offline
    // Five counts the answer from before the login too, which is why the expected list starts with
    // ConnectDiscon.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened, 5));
    const auto answers = collector.Of(LogicNtf::VideoOpened);
    const int expected[] = {LogicResult::ConnectDiscon, LogicResult::DeviceNotExist, LogicResult::DeviceNotExist,
                            LogicResult::DeviceNotExist, LogicResult::ConnectError};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(answers[size_t(i)].param1, expected[i]) << i;
    EXPECT_TRUE(WindowChannels(window).empty());
}

TEST_F(SimLogic, FramesReachARegisteredWindowAndStopAfterClose)
{
    Login();
    const HWND window = 0x3001;
    auto sink = std::make_shared<CountingSink>();
    FrameRouter::Instance().RegisterSink(window, sink);
    Post(BuildOpenVideoCommand(1, window, 0, 0, 0, "102"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened));
    ASSERT_TRUE(sim->WaitIdle());
    // RenderFrames returns the number of streams it drew, here the one open stream, and delivers
    // to the sink before it returns; two calls therefore make two frames.
    EXPECT_EQ(sim->RenderFrames(), 1);
    EXPECT_EQ(sim->RenderFrames(), 1);
    EXPECT_EQ(sink->Frames(), 2);
    const auto image = sink->Last();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(704, 576));
    // The router hands the producer's image through, not a copy.
    EXPECT_EQ(FrameRouter::Instance().LatestFrame(window).image.get(), image.get());

    Post(BuildCloseVideoCommand(1, window, 0, 0, "102"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed));
    // The close tells the sink once that its stream ended. After it nothing is drawn, and the
    // router has dropped the last image, so a closed window cannot go on showing an old picture.
    EXPECT_EQ(sink->Ends(), 1);
    EXPECT_EQ(sim->RenderFrames(), 0);
    EXPECT_EQ(sink->Frames(), 2);
    EXPECT_FALSE(FrameRouter::Instance().LatestFrame(window).image);
    FrameRouter::Instance().UnregisterSink(window);
}

TEST_F(SimLogic, DeviceOfflinePausesItsStreams)
{
    Login();
    const HWND window = 0x3101;
    Post(BuildOpenVideoCommand(1, window, 0, 0, 0, "104"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened));
    sim->SetDeviceOnline("104", false);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoPaused));
    // VideoPaused can arrive before the module has finished with the outage; only when it is idle
    // are the state and the next drawing certain.
    ASSERT_TRUE(sim->WaitIdle());
    int state = -1;
    EXPECT_EQ(sim->GetDeviceState("104", &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(sim->RenderFrames(), 0);
    const auto changes = collector.Of(LogicNtf::DeviceOnline);
    ASSERT_FALSE(changes.empty());
    // The last entry is taken, so earlier notices about the device state do not matter. For a
    // device that went away param1 is 1.
    EXPECT_EQ(changes.back().param1, 1);
    EXPECT_STREQ(changes.back().deviceId, "104");
    EXPECT_EQ(collector.Of(LogicNtf::VideoPaused)[0].param1, 1);

    sim->SetDeviceOnline("104", true);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoPaused, 2));
    ASSERT_TRUE(sim->WaitIdle());
    // In VideoPaused a param1 of 1 means paused and 2 means running again. The stream outlived the
    // outage: the next call draws it without a new open.
    EXPECT_EQ(collector.Of(LogicNtf::VideoPaused)[1].param1, 2);
    EXPECT_EQ(sim->RenderFrames(), 1);
}

TEST_F(SimLogic, LostConnectionEndsEveryStream)
{
    Login();
    // Two channels of one device in two windows, so that the loss has more than one stream to end
    // and both closes must be told.
    Post(BuildOpenVideoCommand(1, 0x3201, 1, 0, 0, "201"));
    Post(BuildOpenVideoCommand(1, 0x3202, 2, 0, 0, "201"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoOpened, 2));
    // The sound is tied to the window of an open stream, so it has to be opened after both opens
    // were answered.
    ASSERT_EQ(sim->OpenSound(HWND(0x3201)), 0);
    sim->LoseConnection();
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed, 2));
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_EQ(sim->SoundReport().window, HWND(0)) << "the audible window went with its stream";
    for (const LogicNotify& n : collector.Of(LogicNtf::VideoClosed))
        EXPECT_EQ(n.param1, LogicResult::ConnectDiscon);
    // Server 2 is still found during the loss, so the call returns 0; only its state falls to 0
    // and comes back as 1 with the connection.
    int state = -1;
    EXPECT_EQ(sim->FindByName("2", &state), 0);
    EXPECT_EQ(state, 0);
    sim->RestoreConnection();
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_EQ(sim->FindByName("2", &state), 0);
    EXPECT_EQ(state, 1);
}

TEST_F(SimLogic, HeldAnswersComeInOrderWhenReleased)
{
    // Set before the login, so that even its first answer is held back.
    sim->HoldAnswers(true);
    Post(BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("h"), QStringLiteral("admin-pw")));
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_TRUE(collector.All().empty());
    // The login result and the organization at least are waiting; the number is a lower bound
    // because a login brings further notifications, such as the TV-wall configuration.
    EXPECT_GE(sim->HeldAnswerCount(), 2u);
    sim->ReleaseHeldAnswers();
    ASSERT_TRUE(collector.WaitFor(LogicNtf::OrganizationLoaded));
    const auto all = collector.All();
    EXPECT_EQ(all[0].rec.code, LogicNtf::LoginResult);
    EXPECT_EQ(all[1].rec.code, LogicNtf::OrganizationLoaded);
}

TEST_F(SimLogic, PresetsAreKeptPerChannel)
{
    Login();
    const char* dome = "102";
    Post(BuildPtzCommand(LogicReq::PtzMove, 4, 0, 5, 0, dome));                       // right by 5
    Post(BuildPtzCommand(LogicReq::PtzPreset, 2, 0, 7, 0, dome, QStringLiteral("Gate")));  // set 7
    Post(BuildPtzCommand(LogicReq::PtzMove, 1, 0, 9, 0, dome));                       // up by 9
    Post(BuildPtzCommand(LogicReq::PtzLens, 1, 0, 1, 3, dome));                       // zoom in by 3
    Post(BuildPtzCommand(LogicReq::PtzLens, 2, 0, 2, 5, dome));                       // focus: no zoom
    ASSERT_TRUE(sim->WaitIdle());
    // Preset 7 was stored between the two moves, at pan 5 and tilt 0, while the dome now stands at
    // tilt 9. That difference is what shows further down that the preset really moved it.
    PtzPosition moved = sim->GetPtzPosition(dome, 0);
    EXPECT_EQ(moved.pan, 5);
    EXPECT_EQ(moved.tilt, 9);
    // The zoom starts at 10, so zooming in by 3 gives 13; had the focus command counted too, it
    // would be 18.
    EXPECT_EQ(moved.zoom, 13);

    Post(BuildGotoPresetCommand(0, 7, dome));
    Post(BuildGotoPresetCommand(0, 8, dome));                                         // not set
    Post(BuildPtzCommand(LogicReq::PtzPreset, 3, 0, 7, 0, dome));                     // delete 7
    // Four answers belong to the set, the two calls and the delete, in that order; moves and lens
    // commands send none of this code. value2 names the operation: 2 for set, 1 for go to, 3 for
    // delete.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::PresetResult, 4));
    const auto answers = collector.Of(LogicNtf::PresetResult);
    EXPECT_EQ(answers[0].param1, 0);
    EXPECT_EQ(answers[0].value2, 2);
    EXPECT_EQ(answers[1].param1, 0);
    EXPECT_EQ(answers[1].value2, 1);
    // Preset 8 was not set, so the call is refused and the dome stays at the position of preset 7.
    EXPECT_NE(answers[2].param1, 0);
    EXPECT_EQ(answers[3].param1, 0);
    EXPECT_EQ(answers[3].value2, 3);
    EXPECT_EQ(sim->GetPtzPosition(dome, 0).pan, 5);
    // Tilt is back from 9 to 0, as it was when preset 7 was stored; deleting the preset afterwards
    // does not move the dome.
    EXPECT_EQ(sim->GetPtzPosition(dome, 0).tilt, 0);
    // What is left are the presets the description gives the dome.
    std::vector<int> numbers;
    // Number 7 is gone after the delete, and the refused call of 8 must not have created an entry
    // for it.
    for (const PresetRecord& p : sim->GetPresets(dome, 0))
        numbers.push_back(int(p.number));
    EXPECT_EQ(numbers, (std::vector<int> {1, 2, 3}));
}

TEST_F(SimLogic, ADescribedPresetTurnsTheDomeAndLeavesItsLight)
{
    Login();
    const char* dome = "102";
    Post(BuildPtzCommand(LogicReq::PtzAux, 1, 0, 1, 0, dome));  // light on
    Post(BuildGotoPresetCommand(0, 3, dome));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::PresetResult, 1));
    EXPECT_EQ(collector.Of(LogicNtf::PresetResult)[0].param1, 0);
    const PtzPosition p = sim->GetPtzPosition(dome, 0);
    EXPECT_EQ(p.pan, 150);
    EXPECT_EQ(p.tilt, -15);
    EXPECT_EQ(p.zoom, 30);
    // A preset brings pan, tilt and zoom; the light is no part of it, so it stays on as the
    // command before left it.
    EXPECT_TRUE(p.light);
    const auto presets = sim->GetPresets(dome, 0);
    ASSERT_EQ(presets.size(), 3u);
    // The list follows the preset numbers, so index 2 is preset 3, the one called above.
    EXPECT_STREQ(presets[2].name, "Main gate");
}

TEST_F(SimLogic, PositioningWithAHugeZoomFactorStaysInRange)
{
    Login();
    const char* dome = "102";
    // A zoom of 10 times INT32_MAX does not fit in 32 bits; the result must be the upper bound 300
    // and not a wrapped, perhaps negative, number.
    Post(BuildPtzCommand(LogicReq::PtzPosition3D, INT32_MAX, 0, 0, 0, dome));
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_EQ(sim->GetPtzPosition(dome, 0).zoom, 300);
}

TEST_F(SimLogic, LocalRecordingAndCaptureWriteFiles)
{
    testsupport::TempProgramDir dir;
    Login();
    const HWND window = 0x4001;
    Post(BuildOpenVideoCommand(1, window, 2, 0, 0, "101"));
    const QString path = dir.file("rec/2024/101_2.dat");
    Post(BuildStartLocalRecordCommand(2, 30, "101", path));
    // The second start is refused with HavingBeenRecord and does not disturb the first, which goes
    // on writing to its file.
    Post(BuildStartLocalRecordCommand(2, 30, "101", path));   // already recording
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LocalRecordStarted, 2));
    const auto started = collector.Of(LogicNtf::LocalRecordStarted);
    EXPECT_EQ(started[0].param1, 0);
    EXPECT_EQ(started[0].param2, 2);
    EXPECT_EQ(QString::fromUtf8(started[0].text2), path);
    EXPECT_EQ(started[1].param1, LogicResult::HavingBeenRecord);
    EXPECT_TRUE(sim->IsChannelRecording("101", 2, 1));
    EXPECT_TRUE(QFile::exists(path));

    Post(BuildStopLocalRecordCommand(2, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LocalRecordStopped));
    EXPECT_EQ(collector.Of(LogicNtf::LocalRecordStopped)[0].param1, 0);
    EXPECT_FALSE(sim->IsChannelRecording("101", 2, 1));

    const QString picture = dir.file("pic/one.bmp");
    // The picture is taken from the stream open in the window, and the test needs no RenderFrames
    // call for it. A window without a stream gives -1.
    EXPECT_EQ(sim->CapturePicture(window, picture.toUtf8().constData()), 0);
    EXPECT_EQ(QImage(picture).size(), QSize(704, 576));
    EXPECT_EQ(sim->CapturePicture(HWND(0x9999), dir.file("pic/none.bmp").toUtf8().constData()), -1);
}

TEST_F(SimLogic, RecordingEndsAfterItsRecordTime)
{
    testsupport::TempProgramDir dir;
    CFakeClock clock;
    // The platform's workers wait on this clock: they stop before it goes.
    struct ClockGuard {
        ClockGuard(IClock* c, CSimLogicMdl* s) : sim(s) { SetClock(c); }
        // Runs on an early return from a failed ASSERT as well, and before the clock is destroyed,
        // because the guard was declared after it. TearDown calls Shutdown once more, so a second
        // call has to be harmless.
        ~ClockGuard()
        {
            sim->Shutdown();
            SetClock(nullptr);
        }
        CSimLogicMdl* sim;
    } guard(&clock, sim.get());
    Login();
    // The record time 2 is in minutes, as the clock steps below show. No video is open on these
    // channels: a recording does not need a window.
    Post(BuildStartLocalRecordCommand(0, 2, "103", dir.file("r.dat")));
    Post(BuildStartLocalRecordCommand(0, 0, "202", dir.file("s.dat")));   // no limit
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LocalRecordStarted, 2));
    // The starts must be finished before the clock moves, or a recording could take a later time
    // as its beginning.
    ASSERT_TRUE(sim->WaitIdle());
    // One millisecond short of two minutes nothing ends; the next millisecond reaches the limit
    // exactly and ends it. The recording without a limit keeps running.
    clock.Advance(2 * 60000 - 1);
    EXPECT_EQ(sim->ExpireRecordings(), 0);
    clock.Advance(1);
    EXPECT_EQ(sim->ExpireRecordings(), 1);
    // A recording that has ended is not counted or reported again.
    EXPECT_EQ(sim->ExpireRecordings(), 0);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::LocalRecordStopped));
    const LogicNotify stopped = collector.Of(LogicNtf::LocalRecordStopped)[0];
    EXPECT_EQ(stopped.param1, 0);
    EXPECT_STREQ(stopped.deviceId, "103");
    EXPECT_FALSE(sim->IsChannelRecording("103", 0, 1));
    EXPECT_TRUE(sim->IsChannelRecording("202", 0, 1));
}

TEST_F(SimLogic, AlarmsSubscriptionsAndDeviceStates)
{
    Login();
    AlarmSubscription sub;
    // The whole structure is cleared first, so fields not set below go in as zeros and not as
    // leftovers from the stack.
    std::memset(&sub, 0, sizeof sub);
    std::strcpy(sub.id, "101");
    sub.number = 1;
    sub.alarmType = 3;
    sub.category = 1;
    sub.on = 1;
    sim->SubscribeAlarm(&sub, 1);
    BYTE armed = 0;
    // The query names the same device, number and alarm type as the subscription; only a matching
    // entry sets the flag.
    sim->QueryAlarmState("101", 1, 3, &armed, 1);
    EXPECT_EQ(armed, 1);
    sim->ResetAlarmSubscriptions();
    // armed still holds 1 from the query before, so the 0 shows that the call writes the flag even
    // when nothing is subscribed.
    sim->QueryAlarmState("101", 1, 3, &armed, 1);
    EXPECT_EQ(armed, 0);

    // The subscriptions were just reset, and the notification still comes: injecting an alarm does
    // not depend on one.
    sim->InjectAlarm("101", 3, 1, 1);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::DeviceAlarm));
    const LogicNotify alarm = collector.Of(LogicNtf::DeviceAlarm)[0];
    EXPECT_EQ(alarm.param1, 3);
    EXPECT_EQ(alarm.param2, 1);
    EXPECT_EQ(alarm.value1, 1);
    EXPECT_EQ(alarm.value2, 1);
    BYTE active = 0;
    sim->QueryAlarmFlag("101", 1, 3, &active, 1);
    EXPECT_EQ(active, 1);

    EXPECT_FALSE(sim->PollDeviceStates(nullptr));
    EXPECT_TRUE(sim->PollDeviceStates("101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::DeviceStates));
    // The pointer leads into the notification's own buffer, which stays alive until TearDown frees
    // the payloads, so the record can be read without a copy.
    const auto* record = ResolveMemoryAs<DeviceStateRecord>(collector.Of(LogicNtf::DeviceStates)[0].payload);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->vendor, "hik");
    // motion[1] is 1 because of the alarm injected on number 1 above, while the quiet motion[0]
    // reads 2 and not 0.
    EXPECT_EQ(record->motion[0], 2);
    EXPECT_EQ(record->motion[1], 1);
}

TEST_F(SimLogic, CommandsAndOperationLogAreKeptForTests)
{
    Login();
    Post(BuildTaskCommand(LogicReq::OpenTask, QStringLiteral("Tour A")));
    Post(BuildOperationLog(LogicReq::LogLogout, QStringLiteral("Login out the system")));
    Post(BuildTunnelCommand(LogicReq::VmsTunnel, 2, QByteArray("<Tunnel CmdType=\"1500\"/>")));
    ASSERT_TRUE(sim->WaitIdle());
    const auto received = sim->ReceivedCommands();
    // The login sent by the helper counts too, so the three commands of this test stand at 1 to 3.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].code, LogicReq::Login);
    EXPECT_EQ(received[3].code, LogicReq::VmsTunnel);
    const auto log = sim->OperationLog();
    // Opening a task leaves an entry through its log text, and so does the operation log itself;
    // the login and the tunnel text leave none.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, QByteArray("Open task:Tour A"));
    EXPECT_EQ(log[1].code, LogicReq::LogLogout);
    ASSERT_EQ(sim->TunnelTexts().size(), 1u);
    EXPECT_EQ(sim->TunnelTexts()[0], QByteArray("<Tunnel CmdType=\"1500\"/>"));
}

TEST_F(SimLogic, NoTokenLeaksAfterADozenOpensAndCloses)
{
    Login();
    for (int i = 0; i < 12; ++i) {
        const HWND window = HWND(0x5000 + i);
        // 1 + i % 16 gives channels 1 to 12, one to a window. The window list between open and
        // close may be read before the open is done, so its result is ignored; it is there to
        // allocate and free a buffer.
        Post(BuildOpenVideoCommand(1, window, 1 + i % 16, 0, 0, "101"));
        (void)WindowChannels(window);
        Post(BuildCloseVideoCommand(1, window, 1 + i % 16, 0, "101"));
    }
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed, 12));
    // TearDown shuts down and checks that every token came back.
}

TEST(SimModule, ExportsCreateTheSimulatedPlatform)
{
    // Installing comes first, as it decides what CreateLogicMdl builds; init, create, delete and
    // uninit then follow in the order a client uses them.
    InstallSimulatedLogicModule(testsupport::SourcePath("data/platform/platform.xml"), SimOptions{false});
    EXPECT_EQ(InitLogicMdl(), 0);
    ILogicMdl* logic = CreateLogicMdl();
    ASSERT_NE(logic, nullptr);
    int state = -1;
    // The device is found and online without a login.
    EXPECT_EQ(logic->FindByName("101", &state), 0);
    EXPECT_EQ(state, 1);
    DeleteLogicMdl(logic);
    UnInitLogicMdl();

    // A missing description does not fail here but at the creation, which returns null and leaves
    // the reason in SimulatedLogicModuleError.
    InstallSimulatedLogicModule(QStringLiteral("/nonexistent/platform.xml"));
    EXPECT_EQ(CreateLogicMdl(), nullptr);
    EXPECT_FALSE(SimulatedLogicModuleError().isEmpty());
    // Takes the provider out again, so a later test does not get the one with the missing file;
    // without a provider there is no module to create.
    SetLogicModuleProvider(nullptr);
    EXPECT_EQ(CreateLogicMdl(), nullptr);
}

TEST_F(SimLogic, CallbacksMayCallBackIntoTheModule)
{
    Login();
    // A receiver that calls the module from inside its callback. If the module held its own lock
    // while calling out, the queries and the post below would deadlock and the wait would run into
    // its time limit.
    struct Reentrant {
        CSimLogicMdl* sim;
        Collector* collector;
        int streamsSeen = -1;
        static void Callback(const LogicNotify* n, void* user)
        {
            auto* self = static_cast<Reentrant*>(user);
            if (n->code == LogicNtf::VideoOpened) {
                ScopedLogicMemory list;
                self->sim->GetWindowChannels(HWND(n->value2), list.out(), &self->streamsSeen);
                (void)self->sim->IsStateReady();
                // The close is built from the answer itself: window from value2, channel from
                // param2. Posting merely queues it, so it is carried out after this callback has
                // returned.
                LogicCommand close = BuildCloseVideoCommand(1, HWND(n->value2), n->param2, 0, n->deviceId);
                self->sim->PostCommand(&close);
            }
            // Passed on last, so a test that has seen the notification also sees streamsSeen
            // written; the collector's mutex puts the two in order.
            self->collector->Add(*n);
        }
    } reentrant{sim.get(), &collector};
    sim->SetMsgCallback(&Reentrant::Callback, &reentrant);
    auto sink = std::make_shared<CountingSink>();
    FrameRouter::Instance().RegisterSink(0x6001, sink);
    Post(BuildOpenVideoCommand(1, 0x6001, 5, 0, 0, "101"));
    ASSERT_TRUE(collector.WaitFor(LogicNtf::VideoClosed));
    // The stream is already in the window list when its open is announced.
    EXPECT_EQ(reentrant.streamsSeen, 1);
    ASSERT_TRUE(sim->WaitIdle());
    // reentrant ends with this function, while TearDown still shuts the module down. The callback
    // goes back to the collector after the module is idle, so no call can reach the dead object.
    sim->SetMsgCallback(&Collector::Callback, &collector);
    FrameRouter::Instance().UnregisterSink(0x6001);
}

TEST_F(SimLogic, RequestsAfterShutdownLeaveNoTrace)
{
    sim->Shutdown();
    const std::size_t before = sim->ReceivedCommands().size();
    LogicCommand text = BuildTunnelCommand(LogicReq::VmsTunnel, 1, QByteArray("<Tunnel/>"));
    // The post is refused, yet the module still frees the text, as the check of the token shows;
    // the caller must not free it a second time.
    EXPECT_EQ(sim->PostCommand(&text), -1);
    EXPECT_EQ(sim->ReceivedCommands().size(), before);
    EXPECT_FALSE(IsMemoryToken(text.payload));
    EXPECT_TRUE(collector.All().empty());
}

TEST(SimFrameThread, DrawsOpenStreamsByItself)
{
    Collector collector;
    CSimLogicMdl sim(DemoDescription(), SimOptions{true});
    sim.SetMsgCallback(&Collector::Callback, &collector);
    auto sink = std::make_shared<CountingSink>();
    FrameRouter::Instance().RegisterSink(0x7001, sink);
    LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("h"),
                                           QStringLiteral("admin-pw"));
    sim.PostCommand(&login);
    LogicCommand open = BuildOpenVideoCommand(1, 0x7001, 0, 0, 0, "301");
    // Posted right behind the login without waiting: commands are worked off in order, so the user
    // is logged in when the open is handled.
    sim.PostCommand(&open);
    // No one calls RenderFrames here; the three frames come from the module's own thread.
    EXPECT_TRUE(sink->WaitFrames(3));
    // Shutdown ends the stream and tells the sink, so the sink has to stay registered until it
    // returns; taken out earlier, it would miss the end counted below.
    sim.Shutdown();
    FrameRouter::Instance().UnregisterSink(0x7001);
    EXPECT_EQ(sink->Ends(), 1);
    collector.FreePayloads();
}

// ---- the VMS servers

namespace {

// Builds the text of an operation for one output: sendType 1 hands over a layout, 3 asks for the
// kept one and needs no windows. The first window gets a channel with recognisable values, so a
// returned layout can be told from an empty one.
QByteArray LayoutText(int sendType, int channel, int windows)
{
    CTNLVMSOperate m;
    m.SendType = sendType;
    m.MarkChannel(channel);
    m.SetWindowCount(windows);
    if (windows > 0) {
        XMLProtocalChannel* c = m.windows[0]->AddProtocalChannel(1001, 0, 20, 0xFFFFFFFFu, 1);
        std::strcpy(c->deviceId, "101");
        c->no = 1;
    }
    EXPECT_TRUE(m.Build());
    // Copies the text, since the message and its buffer end with this function.
    return QByteArray(m.GetBuffer());
}

// The size includes the terminating zero, because the receiver reads the buffer as a C string. The
// token goes to the module with the post, so the tests do not free it.
LogicCommand VmsCommand(int server, const QByteArray& text)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::VmsTunnel);
    cmd.param1 = server;
    cmd.payload = NewMemoryCopy(text.constData(), size_t(text.size()) + 1);
    return cmd;
}

}  // namespace

TEST_F(SimLogic, VmsServerKeepsALayoutAndAnswersAQueryWithIt)
{
    Login();
    // Server 2 keeps the layout of its output 3; a query of output 3 gets it back as 906 from
    // server 2, the mark still the raw byte 1; an output never told answers one empty window.
    Post(VmsCommand(2, LayoutText(1, 3, 4)));
    Post(VmsCommand(2, LayoutText(3, 3, 0)));
    Post(VmsCommand(2, LayoutText(3, 5, 0)));
    // Three commands but two answers: handing over a layout is not answered, the two queries are.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TunnelText, 2));
    const auto answers = collector.Of(LogicNtf::TunnelText);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].param2, 2);
    CTNLVMSOperate kept;
    ASSERT_TRUE(kept.Parse(ResolveMemoryAs<const char>(answers[0].payload)));
    EXPECT_EQ(kept.CmdType, TNL_CMD_VMS_OPERATE);
    EXPECT_TRUE(kept.IsChannelMarked(3));
    EXPECT_EQ(kept.WindowNum, 4);
    ASSERT_NE(kept.windows[0]->FirstChannel(), nullptr);
    // The largest unsigned value makes the round trip through the text; read back as a signed
    // number it would not compare equal.
    EXPECT_EQ(kept.windows[0]->FirstChannel()->presetPos, 0xFFFFFFFFu);
    CTNLVMSOperate empty;
    ASSERT_TRUE(empty.Parse(ResolveMemoryAs<const char>(answers[1].payload)));
    EXPECT_TRUE(empty.IsChannelMarked(5));
    EXPECT_EQ(empty.WindowNum, 1);
    EXPECT_FALSE(sim->VmsLayout(2, 3).isEmpty());

    // A CDS server, an unknown server and an offline one keep nothing and answer nothing.
    sim->SetServerOnline("4", false);
    Post(VmsCommand(3, LayoutText(1, 0, 1)));
    Post(VmsCommand(9, LayoutText(1, 0, 1)));
    Post(VmsCommand(4, LayoutText(1, 0, 1)));
    Post(VmsCommand(4, LayoutText(3, 0, 0)));
    // That something did not happen can be checked only once the module has worked off the queue,
    // hence idle first and then the count, which is still 2.
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_TRUE(sim->VmsLayout(3, 0).isEmpty());
    EXPECT_TRUE(sim->VmsLayout(4, 0).isEmpty());
    EXPECT_EQ(collector.Of(LogicNtf::TunnelText).size(), 2u);
}

TEST_F(SimLogic, VmsServerHandsOutWallPicturesAndTellsOfNewWalls)
{
    // The wall pictures lie beside the build tree's description (drawn by the build).
    sim->Shutdown();
    PlatformDescription desc = DemoDescription();
    desc.directory = testsupport::BuildPath("platform");
    // Replaces the fixture's module, which was shut down above, so TearDown ends and checks the
    // new one. The callback and the login belong to the old one and have to be set up again.
    sim = std::make_unique<CSimLogicMdl>(std::move(desc), SimOptions{false, true});
    sim->SetMsgCallback(&Collector::Callback, &collector);
    Login();
    QTemporaryDir temp;
    const QString dir = temp.path();
    auto ask = [&](int wall, const QString& path) {
        LogicCommand cmd = MakeLogicCommand(LogicReq::TvWallPicture);
        cmd.source = wall;
        cmd.param1 = 1;
        cmd.param2 = 10;
        // Below the first token, so this is a number and not a buffer; the answer gives it back
        // unchanged, which lets a client match the two.
        cmd.payload = 4;
        CopyTextToField(cmd.text2, LOGIC_TEXT_FIELD, path.toUtf8(), CP_ACP);
        Post(cmd);
    };
    ask(1, dir + "/wall1.png");
    ask(7, dir + "/none.png");   // no such wall
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TvWallPicture, 2));
    const auto answers = collector.Of(LogicNtf::TvWallPicture);
    EXPECT_EQ(answers[0].source, 1);
    EXPECT_EQ(answers[0].param1, 0);
    EXPECT_EQ(answers[0].payload, 4u);
    // The picture was written to the path given in the request, so the file itself is the result
    // and the answer carries no image.
    EXPECT_FALSE(QImage(dir + "/wall1.png").isNull());
    EXPECT_EQ(answers[1].source, 7);
    EXPECT_NE(answers[1].param1, 0);

    std::vector<SimTvWall> walls = sim->TvWalls();
    // The platform starts with two walls; dropping one makes a real change, and the module tells
    // its client to fetch the walls anew.
    walls.pop_back();
    sim->SetTvWalls(walls);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TvWallRefetch));
    EXPECT_EQ(sim->TvWalls().size(), 1u);
}
