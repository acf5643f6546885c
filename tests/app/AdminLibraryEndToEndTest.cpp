// The administration library's window in the whole program: a device record it asks about goes
// to the platform once per key and comes back with the platform's answers; its reloads become
// requests 304 and 908; changed rights stop the alarms and hand the entries to the logic module.

#include "tests/app/AlarmAppFixture.h"

#include "core/AdminBridge.h"
#include "core/BottomToolDlg.h"
#include "live/ManageDlg.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <atomic>
#include <cstring>

namespace apptest {
namespace {

// Runs the whole program on a simulated platform and raises the administration library's messages
// by hand. Requests are read from the commands the simulation received, answers are posted to the
// message window and show up in the library once messages are pumped. Rights entries are recorded
// by a subclass of the simulation in a global list, and a fake sound output tells whether an alarm
// is sounding.
struct RightsCall {
    QByteArray entry;   // the rights block's device id; empty for a null entry
    int index, last, flag;
};

// The module is created by a plain function that has no fixture to write to, so its calls are kept
// in globals under this mutex.
std::mutex g_rightsMutex;
std::vector<RightsCall> g_rightsCalls;

// The simulated platform, remembering every rights entry it is handed.
class TRightsSim : public CSimLogicMdl {
public:
    using CSimLogicMdl::CSimLogicMdl;
    void AddRightsEntry(const char* entry, int index, int last, int flag, int reserved) override
    {
        std::lock_guard<std::mutex> lock(g_rightsMutex);
        // A null entry is stored as an empty array. The lock is still held during the base call
        // that follows.
        g_rightsCalls.push_back({entry ? QByteArray(entry) : QByteArray(), index, last, flag});
        CSimLogicMdl::AddRightsEntry(entry, index, last, flag, reserved);
    }
};

ILogicMdl* CreateRightsModule()
{
    PlatformDescription description;
    QString error;
    if (!LoadPlatformDescription(DefaultPlatformDescriptionPath(), description, error))
        return nullptr;
    return new TRightsSim(std::move(description), SimOptions {false});
}

const LogicModuleProvider kRightsProvider {[] { return 0; }, &CreateRightsModule, &DestroyModule, [] {}};

// Whether the alarm sound plays (the engine's worker starts and stops it).
class TrackedSound : public ISoundOutput {
public:
    bool Play(const QString&, bool) override
    {
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    // Atomic because the engine's worker writes it while the test thread reads it.
    std::atomic<bool> playing {false};
};

class AdminLibraryEndToEnd : public AlarmAppFixture {
protected:
    void SetUp() override
    {
        AlarmAppFixture::SetUp();
        SetLogicModuleProvider(&kRightsProvider);
        SetSoundOutput(&m_tracked);
        std::lock_guard<std::mutex> lock(g_rightsMutex);
        // The list is global and would otherwise carry entries over from the test before.
        g_rightsCalls.clear();
    }
    static int Handle() { return GetAppContext()->m_nAdminHandle; }
    static CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    static RemoteDeviceRecord Record(int key, const char* text1)
    {
        RemoteDeviceRecord r;
        // Clears the whole record first, so the fields not set below are zero.
        std::memset(&r, 0, sizeof r);
        r.key = key;
        qstrncpy(r.text1, text1, sizeof r.text1);
        r.value1 = 37777;
        r.value2 = 2;
        qstrncpy(r.text2, "10.0.0.9", sizeof r.text2);
        qstrncpy(r.text3, "guest", sizeof r.text3);
        r.reserved1[0] = 'x';   // the rest of the record comes back as it went
        return r;
    }
    // The record is only posted, so the program sees the answer once the test pumps messages.
    static void Answer(int key, int result, int a, int b)
    {
        LogicNotify rec = MakeLogicCommand(LogicNtf::AdminDeviceDetails);
        rec.source = key;
        rec.param1 = result;
        rec.param2 = a;
        rec.value1 = b;
        GetAppContext()->MsgWnd()->PostLogicMsg(&rec);
    }
    static std::vector<RightsCall> ChangedRights()
    {
        std::lock_guard<std::mutex> lock(g_rightsMutex);
        std::vector<RightsCall> out;
        // Keeps the entries handed over with flag 1, so calls with another flag do not disturb the
        // index checks.
        for (const RightsCall& c : g_rightsCalls)
            if (c.flag == 1)
                out.push_back(c);
        return out;
    }
    TrackedSound m_tracked;
};

TEST_F(AdminLibraryEndToEnd, ADeviceRecordIsAskedOncePerKeyAndGoesBackWithTheAnswers)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    Sim()->ClearReceivedCommands();

    const RemoteDeviceRecord dvr = Record(7, "DVR-7");
    // The repeat below also returns 0, so the return value does not show that it was swallowed;
    // the command count of two for three raises does.
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRemoteInfo, &dvr, sizeof dvr), 0);
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRemoteInfo, &dvr, sizeof dvr), 0);  // pending: nothing
    const RemoteDeviceRecord nvr = Record(8, "NVR-8");
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRemoteInfo, &nvr, sizeof nvr), 0);
    ASSERT_TRUE(Sim()->WaitIdle());
    std::vector<LogicCommand> asked;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        if (c.code == LogicReq::AdminDeviceDetails)
            asked.push_back(c);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].source, 7);
    EXPECT_EQ(asked[0].param1, 37777);
    EXPECT_EQ(asked[0].param2, 2);
    EXPECT_STREQ(asked[0].deviceId, "DVR-7");
    EXPECT_STREQ(asked[0].text2, "10.0.0.9");
    EXPECT_STREQ(asked[0].text2 + 9, "guest");
    EXPECT_EQ(asked[1].source, 8);
    EXPECT_EQ(Workspace()->m_pendingRemoteInfo.size(), 2u);

    // The answers: accepted with its two values, refused with 0 and 0, unknown keys ignored.
    Answer(9, 0, 1, 1);
    // The answer for key 9, which was never asked, is posted ahead of this one, so a record made
    // from it would upset the checks on order and count.
    Answer(7, 0, 16, 4);
    Answer(8, -3, 16, 4);
    ASSERT_TRUE(testsupport::PumpUntil([] { return Orva_Config_GetInfoForTest(Handle()).size() == 2; }));
    const auto infos = Orva_Config_GetInfoForTest(Handle());
    struct Want {
        int key, a, b;
    } want[] = {{7, 16, 4}, {8, 0, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(infos[i].first, 1);
        // The size must be right before the memcpy below, which reads a full record.
        ASSERT_EQ(infos[i].second.size(), int(sizeof(RemoteDeviceRecord)));
        RemoteDeviceRecord back;
        std::memcpy(&back, infos[i].second.constData(), sizeof back);
        EXPECT_EQ(back.key, want[i].key);
        // Key 8 was answered with 16 and 4 but result -3, so both values come back as 0.
        EXPECT_EQ(back.answerA, want[i].a);
        EXPECT_EQ(back.answerB, want[i].b);
        EXPECT_EQ(back.reserved1[0], 'x');
        EXPECT_STREQ(back.text3, "guest");
    }
    EXPECT_TRUE(Workspace()->m_pendingRemoteInfo.empty());

    // Answered, the key may be asked again.
    Sim()->ClearReceivedCommands();
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRemoteInfo, &dvr, sizeof dvr), 0);
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(CountCode(Sim()->ReceivedCommands(), LogicReq::AdminDeviceDetails), 1);
    app.ExitInstance();
}

TEST_F(AdminLibraryEndToEnd, ReloadsBecomeRequestsAndChangedRightsStopTheAlarmsFirst)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    Sim()->ClearReceivedCommands();
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRequest4, nullptr, 0), 0);
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRequest5, nullptr, 0), 0);
    ASSERT_TRUE(Sim()->WaitIdle());
    std::vector<UINT> codes;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<UINT> {LogicReq::AdminRequest4, LogicReq::AdminRequest5}));

    // 08:00:30: the lobby's motion sounds for 20 seconds; changed rights end it at once.
    m_clock.Advance(30000 - 5);
    ASSERT_TRUE(PumpWithClock([&] { return m_tracked.playing.load(); }, 1));
    ASSERT_EQ(Orva_Config_RaiseRightsChanged(Handle()), 0);
    // Pumps without moving the clock, so the sound cannot end by its 20 seconds running out.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !m_tracked.playing.load(); })) << "the alarms stopped";
    const std::vector<RightsCall> entries = ChangedRights();
    ASSERT_FALSE(entries.empty());
    // The list was found non-empty above, so this is at least 0. Three entries would have to carry
    // index and last as 0/2, 1/2 and 2/2.
    const int last = int(entries.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[std::size_t(i)].index, i);
        EXPECT_EQ(entries[std::size_t(i)].last, last);
        EXPECT_FALSE(entries[std::size_t(i)].entry.isEmpty()) << "the rights block names its device";
    }

    // No entries at all: one null entry.
    {
        // The scope frees the mutex before the raise below, because AddRightsEntry locks it again.
        std::lock_guard<std::mutex> lock(g_rightsMutex);
        g_rightsCalls.clear();
    }
    ASSERT_EQ(Orva_Config_RaiseMessage(Handle(), kAdminMsgRightsChanged, nullptr, 0), 0);
    // Read without pumping, so the entry must have been handed over by the time the raise returns.
    const std::vector<RightsCall> none = ChangedRights();
    ASSERT_EQ(none.size(), 1u);
    // Index 0 and last 0 would also fit a list of one device; the empty entry is what tells the
    // two apart.
    EXPECT_TRUE(none[0].entry.isEmpty());
    EXPECT_EQ(none[0].index, 0);
    EXPECT_EQ(none[0].last, 0);
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
