/*
 * Feeds hand-built notifications to CMsgWnd::Dispatch and to the queue in front of it, then checks
 * the results: trace lines left by window doubles, commands captured by the fake logic module,
 * alarms taken by the engine and the number of live payload buffers. A target takes part once its
 * pointer is in the context's window table, and for some records it also needs a created window.
 * The trace is shared by the doubles, so Run empties it before each dispatch. The queue tests read
 * it directly, because there the records are handled across several calls or from a message pump.
 */
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "model/TNLProtocol.h"
#include "tests/core/DispatchDoubles.h"
#include "tests/core/FakeLogic.h"
#include "tests/support/ClientFixture.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// Fields not set here keep what MakeLogicCommand gives them. A test that needs value1, value2 or a
// payload sets it on the returned record.
LogicNotify Rec(UINT code, int p1 = 0, int p2 = 0, const char* device = "dev-1")
{
    LogicNotify n = MakeLogicCommand(code);
    n.param1 = p1;
    n.param2 = p2;
    SetDeviceIdField(n, device);
    return n;
}

class DispatcherDetailTest : public testsupport::ClientTest {
protected:
    // The base class gets the address of logic before that member is constructed, so its
    // constructor can do no more than keep the pointer. The fixture makes no notification window,
    // so a queued record waits until a test calls OnLogicMsg or creates the window itself.
    DispatcherDetailTest()
        : ClientTest({.clock = true, .logic = &logic, .context = true, .notificationWindow = false})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        context = client().context();
    }
    // Returns a copy of the trace, so an earlier result stays intact when the next call clears the
    // shared log.
    Lines Run(const LogicNotify& n)
    {
        TraceLog().clear();
        CMsgWnd::Dispatch(n);
        return TraceLog();
    }
    // Copies the commands under the module's mutex, so callers can index and compare them without
    // holding the lock.
    std::vector<LogicCommand> Sent()
    {
        std::lock_guard<std::mutex> guard(logic.mutex);
        return logic.commands;
    }
    // WS_POPUP comes without WS_VISIBLE, so the double gets a window that stays hidden.
    static void Create(CWnd& wnd) { wnd.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0); }

    FakeLogic logic;
    CAppContext* context = nullptr;
};

TEST_F(DispatcherDetailTest, FailedReloadOn103ReachesOnlyTheMapPage)
{
    TPictureDlg picture;
    TDeviceTreeDlg tree;
    context->m_windows.pPictureDlg = &picture;
    context->m_windows.pDeviceTreeDlg = &tree;
    // With no departments to load the reload counts as failed, so the registered tree must stay
    // silent while the map page still gets the record.
    logic.departments = 0;
    EXPECT_EQ(Run(Rec(103, 2, 0)), Lines{"CPictureDlg::OnMapServerData(rec103)"});
}

TEST_F(DispatcherDetailTest, WhenOpenTargetsNeedTheirWindow)
{
    TDeviceState list;
    TAlarmDlg alarm;
    TUserFavoriteDlg favourites;
    TUserHistoryDlg history;
    TPTZControlDlg ptz;
    context->m_windows.pDeviceState = &list;
    context->m_windows.pAlarmDlg = &alarm;
    context->m_windows.pUserFavoriteDlg = &favourites;
    context->m_windows.pUserHistoryDlg = &history;
    context->m_windows.pPTZControlDlg = &ptz;
    // No window yet: only the target that is reached whenever its object exists.
    EXPECT_EQ(Run(Rec(403, 1)), Lines{"CPTZControlDlg::UpdateSelectedChannel()"});
    // Only these two gain a window. The favourites and history doubles stay registered without one
    // and so must be missing from the next expected trace as well.
    Create(list);
    Create(alarm);
    EXPECT_EQ(Run(Rec(403, 1)), (Lines{"CPTZControlDlg::UpdateSelectedChannel()", "CDeviceState::OnDeviceStatus('dev-1')",
                                      "CAlarmDlg::UpdateDeviceOnline('dev-1')"}));
    // 801 reaches the alarm centre's list entry whenever the object exists.
    alarm.DestroyWindow();
    // The 7 in param1 matters: the device list still has its window and would trace a motion alarm
    // too, while 7 leaves the alarm entry as the single line.
    const Lines lines = Run(Rec(801, 7));
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a starts-with test, so the arguments of the call are left
    // unchecked.
    EXPECT_EQ(lines[0].rfind("CAlarmDlg::OnAlarm(", 0), 0u);
}

TEST_F(DispatcherDetailTest, FirstOrganizationLoadRunsTheFirstLoginStepsOnce)
{
    TManageDlg manage;
    TAlarmDlg alarm;
    TDevStateShowDlg state;
    TOrvaZevirEvaradaApp app;
    app.m_strStartFullScreen = QStringLiteral("0");
    // Switches 0 and 2 become the first and third arguments of LayoutStatePanel(1,0,1,0,0); the
    // switches left alone give the zeros.
    app.m_nStateSwitches[0] = 1;
    app.m_nStateSwitches[2] = 5;  // any non-zero switch is passed as 1
    manage.m_nActivePanel = 3;
    context->m_windows.pManageDlg = &manage;
    context->m_windows.pAlarmDlg = &alarm;
    context->m_windows.pDevStateShowDlg = &state;
    context->m_windows.pApp = &app;

    Lines first = Run(Rec(402));
    // Drops the traces of the application's getters, so the order check does not depend on how
    // often or when a setting is read.
    first.erase(std::remove_if(first.begin(), first.end(),
                               [](const std::string& l) { return l.rfind("COrvaZevirEvaradaApp::Get", 0) == 0; }),
                first.end());
    const Lines steps = {"CAlarmDlg::AppendTelvRecord()", "CManageDlg::LoadSavedLayout()",
                         "CManageDlg::RestoreMonitorState()", "CManageDlg::LayoutPanels()",
                         "CDevStateShowDlg::LayoutStatePanel(1,0,1,0,0)", "CDevStateShowDlg::SetDevice(null)"};
    // Stepping back six entries from the end is valid only if the trace has that many, hence the
    // assertion first. The refresh lines before those six are not compared here.
    ASSERT_GE(first.size(), steps.size());
    EXPECT_EQ(Lines(first.end() - long(steps.size()), first.end()), steps);
    EXPECT_EQ(g_bSessionReady.load(), 1);
    EXPECT_EQ(g_bOrganizationLoaded.load(), 1);
    EXPECT_EQ(manage.m_nActivePanel, 0);

    // The first load put the panel back to 0. Setting 3 again lets the last check tell an
    // untouched value from a reset one, while the two flags keep the 1 that the first load gave
    // them.
    manage.m_nActivePanel = 3;
    const Lines second = Run(Rec(402));
    for (const char* step : {"CAlarmDlg::AppendTelvRecord()", "CManageDlg::LoadSavedLayout()",
                                    "CManageDlg::LayoutPanels()"})
        EXPECT_EQ(std::count(second.begin(), second.end(), step), 0) << step;
    EXPECT_EQ(second.back(), "CDevStateShowDlg::SetDevice(null)");
    EXPECT_EQ(manage.m_nActivePanel, 3);
}

TEST_F(DispatcherDetailTest, OperationLogsAndTvWallRequests)
{
    TManageDlg manage;
    context->m_windows.pManageDlg = &manage;

    LogicNotify recorded = Rec(206, 0, 3);
    SetText2Field(recorded, "/rec/a.dat");
    Run(recorded);
    LogicNotify talk = Rec(701, 0, 2);
    Run(talk);
    // Traced through the log text: param1 3 gives "Motion Detect", param2 1 gives "AlarmArm" and
    // value1 2 gives "Channel:Ch2". The next record has param1 8 and param2 0, which gives
    // "HostAlarm" and "AlarmDisArm" with no channel part.
    LogicNotify armed = Rec(806, 3, 1);
    armed.value1 = 2;
    Run(armed);
    LogicNotify hostArmed = Rec(806, 8, 0);
    Run(hostArmed);
    Run(Rec(103, 1, 2));
    Run(Rec(905));

    // Each of the six dispatches sends one command, so the indices follow the order of the Run
    // calls: 206, 701, the two 806 records, 103 and 905.
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].code, LogicReq::LogStartRecord);
    EXPECT_EQ(sent[0].param2, 1);
    EXPECT_EQ(sent[0].value1, 3);
    EXPECT_EQ(FieldBytes(sent[0].logText, 256), QByteArray("Start RecordSuccess Path:/rec/a.dat"));
    EXPECT_EQ(sent[1].code, LogicReq::LogStartTalk);
    EXPECT_EQ(FieldBytes(sent[1].logText, 256), QByteArray("StartTalkSuccess Device:Cam-dev-1"));
    EXPECT_EQ(sent[2].code, LogicReq::LogAlarmArm);
    EXPECT_EQ(sent[2].param1, 3);
    EXPECT_EQ(sent[2].value1, 2);
    EXPECT_EQ(FieldBytes(sent[2].logText, 256), QByteArray("Motion DetectAlarmArm Device:Cam-dev-1 Channel:Ch2"));
    EXPECT_EQ(FieldBytes(sent[3].logText, 256), QByteArray("HostAlarmAlarmDisArm Device:Cam-dev-1"));
    EXPECT_EQ(sent[4].code, LogicReq::SendTvWallConfig);
    EXPECT_EQ(sent[5].code, LogicReq::SendTvWallConfig);

    // Without the workspace the names are "Nothing".
    context->m_windows.pManageDlg = nullptr;
    // Drops the six earlier commands, so that the size check below counts the 702 record alone.
    logic.Clear();
    Run(Rec(702, 9));
    ASSERT_EQ(Sent().size(), 1u);
    // The reply's result 9 is logged as 1 rather than passed through, and the text says "Fail".
    EXPECT_EQ(Sent()[0].param1, 1);
    EXPECT_EQ(FieldBytes(Sent()[0].logText, 256), QByteArray("StopTalkFail Device:Nothing"));
}

TEST_F(DispatcherDetailTest, AlarmsAreQueuedForTheEngine)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<AlarmCommand> taken;
    // Installed before the first dispatch, so that no command can be taken unseen. The list is
    // changed under the mutex because the waiting test reads it under the same one.
    context->AlarmEngine()->m_onCommand = [&](const AlarmCommand& c) {
        std::lock_guard<std::mutex> guard(mutex);
        taken.push_back(c);
        changed.notify_all();
    };
    // Set by hand here; in the first-load test a 402 record turns it to 1.
    g_bOrganizationLoaded = 1;

    // The fields move across as follows: param1 3 to p1, param2 2 to p2, value1 4 to channel and
    // value2 2 to deviceClass.
    LogicNotify alarm = Rec(801, 3, 2);
    alarm.value1 = 4;
    alarm.value2 = 2;
    Run(alarm);
    // For this record param2 is 0 yet p2 arrives as 1, and value2 is not set yet deviceClass
    // arrives as 3, so neither is a plain copy of its field.
    LogicNotify telv = Rec(807, 205, 0, "telv-9");
    telv.value1 = 6;
    Run(telv);

    // The predicate covers commands that were taken before the wait began, and the ten seconds
    // only bound a failing run. The lock is held again after the wait, which protects the reads of
    // taken below.
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return taken.size() == 2; }));
    EXPECT_EQ(taken[0].code, 100);
    EXPECT_EQ(taken[0].p1, 3);
    EXPECT_EQ(taken[0].p2, 2);
    EXPECT_STREQ(taken[0].deviceId, "dev-1");
    EXPECT_STREQ(taken[0].text1, "2024-01-15 08:00:00");
    EXPECT_EQ(taken[0].channel, 4);
    EXPECT_EQ(taken[0].state, 1);
    EXPECT_EQ(taken[0].deviceClass, 2);
    EXPECT_EQ(taken[1].p1, 205);
    EXPECT_EQ(taken[1].p2, 1);
    EXPECT_EQ(taken[1].channel, 6);
    EXPECT_EQ(taken[1].deviceClass, 3);
}

TEST_F(DispatcherDetailTest, PayloadsAreGivenBackWhereNoHandlerKeepsThem)
{
    auto buffer = [] { return NewMemory(64); };
    auto live = [] { return GetLogicMemoryStats().live; };
    // Later checks compare with this baseline, so buffers that were live before the test do not
    // disturb them.
    const std::size_t before = live();

    struct Case {
        const char* name;
        UINT code;
        int p1;
        const char* logText;
    };
    const Case freed[] = {
        {"421 states", 421, 0, ""},         {"903 configuration", 903, 0, ""}, {"903 failed", 903, 1, ""},
        {"807 Telv data", 807, 201, ""},     {"1545 last", 1545, 0, "Last"},    {"1545 entries", 1545, 0, ""},
        {"1552 entries", 1552, 0, "yuyan"}, {"604 no panel", 604, 0, ""},     {"501 no page", 501, 0, ""},
        {"unknown code", 999, 0, ""},
    };
    // No window is registered yet, so a payload has nobody to go to and the dispatcher has to
    // release it. Checking after each record ties a leak to its case name.
    for (const Case& c : freed) {
        LogicNotify n = Rec(c.code, c.p1);
        SetLogText(n, QString::fromLatin1(c.logText));
        n.payload = buffer();
        Run(n);
        EXPECT_EQ(live(), before) << c.name;
    }

    // Pages that are there but not named by the reply, or that take no buffer of its code.
    TPlaybackDlg playback;
    TVideoDownloadDlg download;
    context->m_windows.pPlaybackDlg = &playback;
    context->m_windows.pVideoDownloadDlg = &download;
    const Case notTheirs[] = {
        {"501 for the Telv pictures, no centre", 501, 0, ""},
        {"510 download stopped", 510, 0, ""},
        {"511 download progress", 511, 0, ""},
    };
    for (const Case& c : notTheirs) {
        LogicNotify n = Rec(c.code, c.p1);
        n.payload = buffer();
        Run(n);
        EXPECT_EQ(live(), before) << c.name;
    }
    // Takes the playback and download pages out of the table again, so the next part sees the PTZ
    // panel alone.
    context->m_windows = CWindowTable();

    // A handler that takes the buffer keeps it.
    TPTZControlDlg ptz;
    context->m_windows.pPTZControlDlg = &ptz;
    // The double takes the buffer without freeing it. That leaves one more live buffer after the
    // dispatch, and the test has to free it to get back to the baseline.
    LogicNotify presets = Rec(604, 0, 2);
    presets.payload = buffer();
    Run(presets);
    EXPECT_EQ(live(), before + 1);
    DeleteMemory(presets.payload);

    // Records still queued when the queue goes are given back with their buffers.
    LogicNotify queued = Rec(604);
    queued.payload = buffer();
    context->MsgWnd()->PostLogicMsg(&queued);
    EXPECT_EQ(live(), before + 1);
    context->m_windows = CWindowTable();
    // Nothing has taken the queued record, so deleting the context is what must release its
    // buffer. The old pointer is invalid from here on, which is why the member is fetched again at
    // the end.
    DeleteAppContext();
    EXPECT_EQ(live(), before);
    context = GetAppContext();
}

TEST_F(DispatcherDetailTest, TunnelTextReachesTheTvWallPageOnlyForVmsOperate)
{
    TConfigTvWallDlg page;
    context->m_windows.pConfigTvWallDlg = &page;
    const std::size_t before = GetLogicMemoryStats().live;

    CTNLVMSOperate message;
    message.SetWindowCount(1);
    ASSERT_TRUE(message.Build());
    const QByteArray vms(message.GetBuffer());
    LogicNotify n = Rec(906, 0, 7);
    // The extra byte copies the terminating zero that QByteArray keeps behind its data, so the
    // payload ends as a C string.
    n.payload = NewMemoryCopy(vms.constData(), std::size_t(vms.size()) + 1);
    EXPECT_EQ(Run(n), Lines{"CConfigTvWallDlg::OnVmsOperate(ptr,7)"});

    const QByteArray other("<?xml version=\"1.0\"?><Tunnel><CmdType>1001</CmdType></Tunnel>");
    // The previous buffer was released during its dispatch, so the old token is simply
    // overwritten. This text must leave no trace, yet its buffer has to be released too, which the
    // final count checks.
    n.payload = NewMemoryCopy(other.constData(), std::size_t(other.size()) + 1);
    EXPECT_EQ(Run(n), Lines{});
    n.payload = 0;
    EXPECT_EQ(Run(n), Lines{});
    EXPECT_EQ(GetLogicMemoryStats().live, before);
}

TEST_F(DispatcherDetailTest, CruiseKeysOfDifferentChannelsNeverCollide)
{
    TPTZControlDlg ptz;
    context->m_windows.pPTZControlDlg = &ptz;
    // param2 counts from 0 and the key from 1, so 12 becomes 13. Written without a separator, "1"
    // with 13 and "11" with 3 would both read 113, so the two parts must be compared separately.
    EXPECT_EQ(Run(Rec(605, 0, 12, "1")), Lines{"CPTZControlDlg::SetChannelCruises(0,1/13)"});
    EXPECT_EQ(Run(Rec(605, 0, 2, "11")), Lines{"CPTZControlDlg::SetChannelCruises(0,11/3)"});
    EXPECT_NE((MyChannelDeviceIDIndex{QStringLiteral("1"), 13}), (MyChannelDeviceIDIndex{QStringLiteral("11"), 3}));
    // A 255-character id must reach the key whole, without being cut.
    const std::string longId(255, '7');
    const Lines lines = Run(Rec(605, 0, 1, longId.c_str()));
    EXPECT_EQ(lines, Lines{"CPTZControlDlg::SetChannelCruises(0," + longId + "/2)"});
}

TEST_F(DispatcherDetailTest, QueueKeepsOrderAcrossItsBlocks)
{
    TPasswordDlg password;
    context->m_windows.pPasswordDlg = &password;
    CMsgWnd* queue = context->MsgWnd();
    Lines expected;
    int posted = 0;
    // Posts and takes interleaved so that the queue fills, drains and refills its blocks.
    for (int round = 0; round < 5; ++round) {
        // The rounds post 150, 300, 450, 600 and 750 records, 2250 in all. Each record is a local
        // that ends with its pass, so the expected trace holds only if the queue keeps its own
        // copy.
        for (int i = 0; i < 150 * (round + 1); ++i) {
            const LogicNotify n = Rec(408, posted);
            queue->PostLogicMsg(&n);
            // The increment comes here, after the number has gone into the record, so the record
            // and its expected line carry the same value.
            expected.push_back("CPasswordDlg::OnModifyPasswordResult(" + std::to_string(posted++) + ")");
        }
        for (int i = 0; i < 100; ++i)
            queue->OnLogicMsg(0, 0);
    }
    while (queue->QueuedCount() != 0)
        queue->OnLogicMsg(0, 0);
    queue->OnLogicMsg(0, 0);  // empty: nothing
    // An extreme message parameter on an empty queue must not add a trace line either.
    queue->OnLogicMsg(WPARAM(-1), 0);
    EXPECT_EQ(TraceLog(), expected);
}

// A password dialog whose handler shows a message box for the first result.
class TBoxingPasswordDlg : public TPasswordDlg {
public:
    // Atomic because the producer thread polls it while the handler's thread sets it.
    std::atomic<bool> boxUp {false};
    // The enter and leave lines make nesting visible: records handled while the box is open appear
    // between the two lines of result 1.
    void OnModifyPasswordResult(int nResult) override
    {
        Trace("enter", nResult);
        if (nResult == 1) {
            boxUp = true;
            AfxMessageBox(QStringLiteral("Modify Password Failed!"));
            boxUp = false;
        }
        Trace("leave", nResult);
    }
};

TEST_F(DispatcherDetailTest, QueueDrainsInOrderAlsoFromInsideAModalBox)
{
    testsupport::ScopedInteractionScript script;
    TBoxingPasswordDlg password;
    context->m_windows.pPasswordDlg = &password;

    // Records queued before the window exists wait and come in order at the first ticks.
    for (int i = 10; i < 13; ++i) {
        const LogicNotify n = Rec(408, i);
        context->MsgWnd()->PostLogicMsg(&n);
    }
    ASSERT_TRUE(context->CreateMsgWnd(nullptr));
    ASSERT_TRUE(testsupport::PumpUntil([] { return TraceLog().size() == 6; }));
    EXPECT_EQ(TraceLog(), (Lines{"enter(10)", "leave(10)", "enter(11)", "leave(11)", "enter(12)", "leave(12)"}));
    TraceLog().clear();

    // While the first handler's box is up, a module thread keeps posting; the box closes once
    // every record has been dispatched from inside it.
    script->AnswerWhen(ModalKind::MessageBox, QStringLiteral("Modify Password"), IDOK,
                       [] { return TraceLog().size() >= 9; });
    const LogicNotify first = Rec(408, 1);
    context->MsgWnd()->PostLogicMsg(&first);
    // Waits for the box before posting, so these four records must be dispatched from inside it.
    // They enter through LogicMsgCallback, not directly through PostLogicMsg.
    std::thread producer([&] {
        while (!password.boxUp)
            std::this_thread::yield();
        for (int i = 2; i <= 5; ++i) {
            const LogicNotify n = Rec(408, i);
            LogicMsgCallback(&n, nullptr);
        }
    });
    // enter(1) and four enter/leave pairs make nine lines, which lets the script answer the box;
    // leave(1) is the tenth.
    ASSERT_TRUE(testsupport::PumpUntil([] { return TraceLog().size() == 10; }));
    producer.join();
    EXPECT_EQ(TraceLog(), (Lines{"enter(1)", "enter(2)", "leave(2)", "enter(3)", "leave(3)", "enter(4)", "leave(4)",
                                 "enter(5)", "leave(5)", "leave(1)"}));
    EXPECT_EQ(context->MsgWnd()->QueuedCount(), 0u);
    // Fails if the scripted answer was not used, that is, if the expected box never came up.
    script.ExpectAllUsed();
}

}  // namespace
