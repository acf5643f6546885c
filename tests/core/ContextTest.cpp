/*
 * Checks the application context and the free functions around it against a fake logic module that
 * counts calls, records the commands sent and returns the results a test sets. The fixture starts
 * the client with that fake and a test clock, then takes the context pointer. Tests compare the
 * context's state, the fake's counters and commands, and the trace written by the dialog doubles.
 * The task tests use a scheduler of their own, stepped by hand.
 */
#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/MsgWnd.h"
#include "core/TaskRequests.h"
#include "tests/core/DispatchDoubles.h"
#include "tests/core/FakeLogic.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/EventWait.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cstring>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class ContextTest : public testsupport::ClientTest {
protected:
    ContextTest() : ClientTest({.clock = true, .logic = &logic, .context = true, .notificationWindow = false}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        context = client().context();
    }
    testsupport::TempProgramDir& dir() { return client().dir(); }

    FakeLogic logic;
    // Set in SetUp and valid until the context is deleted; a test that rebuilds the context must
    // fetch the pointer again.
    CAppContext* context = nullptr;
};

TEST_F(ContextTest, PopupRegistryHasThirtyTwoSlots)
{
    std::vector<std::unique_ptr<CWnd>> windows;
    for (int i = 0; i < 33; ++i) {
        windows.push_back(std::make_unique<CWnd>());
        windows.back()->Create(QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    }
    // If the zero handle took a slot, windows[0] would not be found in slot 0 below.
    context->RegisterPopup(0);  // ignored
    for (const auto& wnd : windows)
        context->RegisterPopup(wnd->GetSafeHwnd());
    EXPECT_EQ(context->PopupMask(), 0xFFFFFFFFu);
    EXPECT_EQ(context->PopupSlot(0), windows[0]->GetSafeHwnd());

    context->HideRegisteredPopups();
    for (int i = 0; i < 32; ++i)
        EXPECT_FALSE(windows[std::size_t(i)]->IsWindowVisible()) << i;
    EXPECT_TRUE(windows[32]->IsWindowVisible());  // it found no slot
    EXPECT_EQ(context->PopupMask(), 0u);

    // Hiding also emptied the slots, so the window that was turned away before now gets slot 0 and
    // mask bit 0.
    context->RegisterPopup(windows[32]->GetSafeHwnd());
    EXPECT_EQ(context->PopupSlot(0), windows[32]->GetSafeHwnd());
    EXPECT_EQ(context->PopupMask(), 1u);
    // A window registered twice keeps its one slot.
    context->RegisterPopup(windows[32]->GetSafeHwnd());
    EXPECT_EQ(context->PopupMask(), 1u);
    EXPECT_EQ(context->PopupSlot(1), HWND(0));
}

TEST(ContextServices, SequenceNumbersWrapFrom65534To10)
{
    int value = NextSequenceNumber();
    // The numbers 10 to 65534 are 65525 values, so 70000 calls pass 65534 whatever value earlier
    // tests left in the counter.
    for (int i = 0; i < 70000 && value != 65534; ++i)
        value = NextSequenceNumber();
    ASSERT_EQ(value, 65534);
    EXPECT_EQ(NextSequenceNumber(), 10);
    EXPECT_EQ(NextSequenceNumber(), 11);
}

TEST(ContextServices, DaysFromNow)
{
    // Results count calendar days, not spans of 24 hours: 23:59:59 on the first day gives 0, and
    // one second later, midnight of the next day, gives 1. The start itself counts as past and
    // gives -1.
    const CTime start(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(DaysFromNow(start), -1);
    EXPECT_EQ(DaysFromNow(start + CTimeSpan(1)), 0);
    EXPECT_EQ(DaysFromNow(CTime(2000, 1, 1, 23, 59, 59)), 0);
    EXPECT_EQ(DaysFromNow(CTime(2000, 1, 2, 0, 0, 0)), 1);
    EXPECT_EQ(DaysFromNow(CTime(1999, 12, 31, 12, 0, 0)), -1);
    EXPECT_EQ(DaysFromNow(CTime(2001, 1, 1, 0, 0, 0)), 366);
}

TEST(ContextServices, SplashSteps)
{
    std::vector<std::pair<QByteArray, int>> shown;
    SetSplashSink([&](const QByteArray& text, int progress) { shown.emplace_back(text, progress); });
    SetSplashStep(0);
    SetSplashStep(9);
    SetSplashStep(10);
    SetSplashStep(-1);
    // The sink refers to the local vector, so it is taken out before the checks, which can leave
    // the test early. Steps 10 and -1 lie outside the range and show nothing.
    SetSplashSink({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<QByteArray, int>{"Load Config", 10}));
    EXPECT_EQ(shown[1].first, QByteArray("Create ZevirEvarada"));
}

TEST(ContextServices, HostTypeNames)
{
    // A separator ends a name, and text after the last one counts only if it is not empty: a|b|
    // gives two names, a||b keeps its empty middle one, a lone | gives one empty name and an empty
    // string none.
    const std::pair<const char*, std::vector<QString>> cases[] = {
        {"a|b|c", {"a", "b", "c"}}, {"a|b|", {"a", "b"}}, {"a||b", {"a", "", "b"}},
        {"|", {""}},                {"", {}},              {"one", {"one"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SplitHostTypeNames(QString::fromLatin1(text)), expected) << text;
}

TEST_F(ContextTest, ImageListAndHostIcons)
{
    CImageList& list = context->ImageList();
    ASSERT_EQ(list.GetImageCount(), 61);
    EXPECT_EQ(context->ImageSource(0), QStringLiteral("1005"));
    EXPECT_EQ(context->ImageSource(45), QStringLiteral("1028"));
    EXPECT_EQ(context->ImageSource(46), QStringLiteral("144"));  // no "Icon" folder: the resource icon

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    // Only the types b and x get a file. The others fall back to resource 1027. PNG data under an
    // .ico name is accepted.
    dir().writeFile(QStringLiteral("Icon/Host_b.ico"), png);
    dir().writeFile(QStringLiteral("Icon/Host_x.ico"), png);

    const QString folder = dir().file(QStringLiteral("Icon/"));
    LoadHostIcons(context, folder, QStringLiteral("a|b|c"));
    ASSERT_EQ(list.GetImageCount(), 64);
    EXPECT_EQ(context->ImageSource(61), QStringLiteral("1027"));
    EXPECT_EQ(context->ImageSource(62), folder + QStringLiteral("Host_b.ico"));
    EXPECT_EQ(context->ImageSource(63), QStringLiteral("1027"));

    // Two names now: x takes 61 and y takes 62, while 63 keeps the entry left by c. The count
    // stays at 64 because entries are replaced, not appended.
    LoadHostIcons(context, folder, QStringLiteral("x|y|"));
    ASSERT_EQ(list.GetImageCount(), 64);  // replaced in place, index 63 kept
    EXPECT_EQ(context->ImageSource(61), folder + QStringLiteral("Host_x.ico"));
    EXPECT_EQ(context->ImageSource(62), QStringLiteral("1027"));
    EXPECT_EQ(context->ImageSource(63), QStringLiteral("1027"));
    EXPECT_EQ(context->ImageSource(46), QStringLiteral("144"));

    LoadHostIcons(context, folder, QStringLiteral("../../x"));
    EXPECT_TRUE(context->ImageSource(61) == QStringLiteral("1027"));  // a name never leaves the folder
}

TEST_F(ContextTest, ShippedIconFilesLoad)
{
    // The order matters: entry i must land at image index 46 + i, so the 15 files fill 46 to 60,
    // just before the host type icons.
    const char* const files[] = {"EMap", "CameraConnected", "ReCameraConnected", "CamearDisconnected", "Alarm",
                                 "Host", "Spherical", "ReSpherical", "SphericalDis", "Sphere", "ReSphere",
                                 "SphereDis", "IPC", "ReIPC", "IPCDis"};
    for (const char* name : files) {
        QFile source(testsupport::SourcePath(QStringLiteral("data/Icon/%1.ico").arg(QLatin1String(name))));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
        dir().writeFile(QStringLiteral("Icon/%1.ico").arg(QLatin1String(name)), source.readAll());
    }
    // The context from SetUp chose its icons before these files existed, so it is deleted and
    // built again to pick them up.
    DeleteAppContext();
    context = GetAppContext();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(context->ImageSource(46 + i),
                  dir().file(QStringLiteral("Icon/%1.ico").arg(QLatin1String(files[i]))));
        EXPECT_FALSE(context->ImageList().GetIcon(46 + i).pixmap(16, 16).isNull());
    }
}

TEST_F(ContextTest, DeviceAlarmStates)
{
    DeviceAlarmStates record;
    // The pattern makes an unwritten field visible: a 32-bit field that was not set reads
    // 0x55555555.
    std::memset(&record, 0x55, sizeof record);
    const DeviceAlarmStates untouched = record;
    EXPECT_EQ(QueryDeviceAlarmStates(context, 1, "dev", 1, &record), -1);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);

    // Pairs of alarm type and state. Type 1 ends up in videoLoss and type 3 in motion; cover has
    // no pair and keeps the pattern, so the query writes only what the module reports.
    logic.alarmStates = {{1, 1}, {3, 0}, {201, 1}};
    EXPECT_EQ(QueryDeviceAlarmStates(context, 3, "dev", 1, &record), 1);
    EXPECT_EQ(record.videoLoss, 1);
    EXPECT_EQ(record.motion, 0);
    EXPECT_EQ(record.cover, 0x55555555);
    EXPECT_EQ(record.telv[10], 1);  // 201 is the eleventh Telv type
    EXPECT_EQ(record.telv[0], 0x55555555);

    logic.alarmStates.clear();
    logic.hostState = 1;
    EXPECT_EQ(QueryDeviceAlarmStates(context, 2, "host", -1, &record), 1);
    EXPECT_EQ(record.host, 1);
}

TEST_F(ContextTest, AudibleChannel)
{
    EXPECT_EQ(context->OpenSound(0, "dev", 1, 1), -1);
    EXPECT_EQ(context->OpenSound(0x100, nullptr, 1, 1), -1);
    EXPECT_EQ(logic.openSoundCalls, 0);

    context->CloseSound();  // nothing audible: the module is still told
    EXPECT_EQ(logic.closeSoundCalls, 1);

    EXPECT_EQ(context->OpenSound(0x100, "dev", 1, 1), 7);
    EXPECT_EQ(context->OpenSound(0x100, "dev", 1, 1), 0);  // already audible
    EXPECT_EQ(logic.openSoundCalls, 1);
    EXPECT_TRUE(context->IsCurrentSound("dev", 1, 1));

    TPlaybackDlg playback;
    context->m_windows.pPlaybackDlg = &playback;
    EXPECT_EQ(context->OpenSound(0x100, "dev", 1, 2), 7);  // another source closes and reopens
    EXPECT_EQ(logic.openSoundCalls, 2);
    EXPECT_EQ(logic.closeSoundCalls, 3);  // before each of the two opens and the first close
    // Emptied so that the comparison sees the notification of this close and none from the switch
    // above. The entry names device and channel 1, not source 2.
    TraceLog().clear();
    context->CloseSound();
    EXPECT_EQ(TraceLog(), std::vector<std::string>{"CPlaybackDlg::OnChannelStateNotify('dev',1)"});
    EXPECT_FALSE(context->IsCurrentSound("dev", 1, 2));

    logic.openSoundResult = -1;
    EXPECT_EQ(context->OpenSound(0x100, "dev", 2, 1), -1);
    EXPECT_EQ(context->Audible().active, 0);
    logic.openSoundResult = 7;

    // The stream stops: the check silences the channel; while it plays the sound stays.
    ASSERT_EQ(context->OpenSound(0x100, "dev", 3, 1), 7);
    // The two stream entries differ in their fourth argument alone: with 1 the check keeps the
    // sound, with 0 it closes it.
    logic.channelStreams[{"dev", 3}] = {FakeLogic::Stream("dev", 3, 0x100, 1, 1)};
    context->CheckSoundChannel();
    EXPECT_TRUE(context->IsCurrentSound("dev", 3, 1));
    logic.channelStreams[{"dev", 3}] = {FakeLogic::Stream("dev", 3, 0x100, 0, 1)};
    context->CheckSoundChannel();
    EXPECT_FALSE(context->IsCurrentSound("dev", 3, 1));

    ASSERT_EQ(context->OpenSound(0x100, "dev", 4, 1), 7);
    // Taken after the open, since opening itself makes the module close once first. The checks
    // below count from here.
    const int closes = logic.closeSoundCalls;
    context->CloseSoundIfCurrent("dev", 4, 2);  // another source: not current
    EXPECT_EQ(logic.closeSoundCalls, closes);
    context->CloseSoundIfCurrent("dev", 4, 1);
    EXPECT_EQ(logic.closeSoundCalls, closes + 1);
    EXPECT_FALSE(context->IsCurrentSound("dev", 4, 1));
}

TEST_F(ContextTest, SchedulerRunsOnTheContextsStoreAndModule)
{
    {
        // The worker thread may read the fake at the same time, so its map is changed under the
        // mutex.
        std::lock_guard<std::mutex> guard(logic.mutex);
        logic.windowStreams[0x300] = {FakeLogic::Stream("old", 2, 0x300, 1, 8)};  // alarm video
    }
    QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, 0x300, "cam", 6));  // refused
    // Window 0x301 has no stream, so this record goes through: the module gets the open and then a
    // preset command, while the refused record for 0x300 sends neither.
    QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, 0x301, "cam", 7, 5));
    auto sent = [&] { return logic.Codes().size() >= 2; };
    // Passes of the worker, each released by moving the clock on (bounded in real time).
    ASSERT_TRUE(testsupport::SpinUntil([&] {
        // The worker sleeps on the test clock; without this step it would not reach its next pass.
        client().clock().Advance(VideoRequestScheduler::kPassSleepMs);
        return sent();
    }));
    EXPECT_EQ(logic.Codes(), (std::vector<UINT>{LogicReq::OpenVideo, LogicReq::PtzPreset}));
    EXPECT_EQ(logic.commands[0].param1, 0x301);
    EXPECT_EQ(context->MsgWnd()->QueuedCount(), 1u);  // notification 1524 for the refused open
}

TEST_F(ContextTest, RefusedOpenComesBackAsNotification1524)
{
    SwitchRecord refused = MakeSwitchRecord(1, 1, 1, 0x300, "cam", 6);
    SchedulerNotifyCallback(refused, 0);
    ASSERT_EQ(context->MsgWnd()->QueuedCount(), 1u);
}

class TaskRequestTest : public ContextTest {
protected:
    std::vector<LogicCommand> Sent()
    {
        std::lock_guard<std::mutex> guard(logic.mutex);
        return logic.commands;
    }
    VideoRequestScheduler scheduler;
};

TEST_F(TaskRequestTest, PauseRenewAndStopFollowTheTours)
{
    PauseTask(&scheduler, QString());  // no name: paused, nothing sent
    EXPECT_TRUE(scheduler.IsTourPaused());
    EXPECT_TRUE(Sent().empty());
    PauseTask(&scheduler, QStringLiteral("T"));  // already paused
    EXPECT_TRUE(Sent().empty());
    RenewTask(&scheduler, QStringLiteral("T"));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].code, LogicReq::RenewTask);
    EXPECT_FALSE(scheduler.IsTourPaused());
    RenewTask(&scheduler, QStringLiteral("T"));  // running: nothing
    EXPECT_EQ(Sent().size(), 1u);

    // Up to here there was no bottom bar, and pausing and renewing worked without one. Now a pause
    // that sends its request also rebuilds the bar's menus.
    TBottomToolDlg bar;
    context->m_windows.pBottomToolDlg = &bar;
    TraceLog().clear();
    PauseTask(&scheduler, QStringLiteral("T"));
    EXPECT_EQ(Sent().back().code, LogicReq::PauseTask);
    EXPECT_EQ(TraceLog(), std::vector<std::string>{"CBottomToolDlg::BuildTaskPlanMenus()"});

    logic.Clear();
    StopTask(&scheduler, QStringLiteral("T"));  // no tour runs: no 1002, tours ended, not paused
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(scheduler.IsTourPaused());

    SwitchRecord entry = MakeSwitchRecord(4, 1, 4, 0x300, "cam", 1);
    entry.dwellMs = 10000;  // a tour entry stays for its dwell
    scheduler.Queue(entry);
    // The pass takes up the queued entry and its dwell of 10000 ms keeps it there, so StopTask now
    // finds a tour, sends its request and ends it.
    scheduler.RunPass();
    StopTask(&scheduler, QStringLiteral("T"));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].code, LogicReq::StopTask);
    EXPECT_FALSE(scheduler.HasTours());
}

TEST_F(TaskRequestTest, NamesAndLogTexts)
{
    // Under GBK the two encodings differ, three characters giving 6 bytes against 9 in UTF-8, so a
    // wrong choice shows. The code page goes back to UTF-8 before the checks because a failed
    // ASSERT leaves the test at once.
    SetAnsiCodePage(CP_GBK);
    const QString name = QStringLiteral("巡航一");
    OpenTask(name);
    StartPlan(name);
    SetAnsiCodePage(CP_UTF8);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const QByteArray gbk = EncodeCodePage(name, CP_GBK);
    EXPECT_EQ(FieldBytes(sent[0].deviceId, 256), gbk);
    EXPECT_EQ(FieldBytes(sent[0].text2, 256), name.toUtf8());  // tasks: UTF-8
    EXPECT_EQ(FieldBytes(sent[0].logText, 256), QStringLiteral("Open task:巡航一").toUtf8());
    EXPECT_EQ(FieldBytes(sent[1].deviceId, 256), gbk);
    EXPECT_EQ(FieldBytes(sent[1].text2, 256), gbk);  // plans: the ANSI code page
    EXPECT_EQ(sent[1].code, LogicReq::StartPlan);
}

}  // namespace
