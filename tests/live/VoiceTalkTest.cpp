// Voice talk: the one-talk rule of the talk record, the answers of the module, the marks of the
// talking windows, the talk recording and the requests that end it.

#include "live/MenuDlg.h"
#include "live/VideoDlg.h"
#include "live/VoiceTalk.h"
#include "platform/win/Paths.h"
#include "tests/live/WorkspaceFixture.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/PictureDlg.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace livetest {
namespace {

// The record is zeroed first and the copy stops one byte short of the array, so deviceId ends in a
// null even when the given name is too long.
TalkRecord Record(int state, const char* device, int channel, int deviceLevel)
{
    TalkRecord r {};
    r.state = state;
    std::strncpy(r.deviceId, device, sizeof r.deviceId - 1);
    r.channel = channel;
    r.deviceLevel = deviceLevel;
    return r;
}

// Each row gives the record before the command, the window's device and channel, and the plan
// expected. State 0 is no talk, 1 connecting and 2 talking; request 701 starts a talk and 702
// stops one. Source 1 is a talk at device level, 0 one at channel level. In the fifth row the
// command is for channel 5 while the talk runs on channel 3, so the stop carries source 0 and
// channel 3.
TEST(VoiceTalkPlan, OneTalkAtATime)
{
    const struct {
        const char* what;
        TalkRecord record;
        const char* device;
        int channel;
        bool stopPrevious;
        UINT request;
        int source;
        int sentChannel;
        int stateAfter;
    } cases[] = {
        {"no talk: start", Record(0, "", 0, 0), "101", 2, false, 701, 1, 2, 1},
        {"talking with another device: stop it, start this", Record(2, "103", 0, 1), "101", 2, true, 701, 1, 2, 1},
        {"connecting: another start, nothing stopped", Record(1, "", 0, 0), "102", 1, false, 701, 1, 1, 1},
        {"device-level talk with this device: stop", Record(2, "101", 0, 1), "101", 2, false, 702, 1, 2, 0},
        {"channel-level talk with this device: stop that channel", Record(2, "101", 3, 0), "101", 5, false, 702, 0, 3,
         0},
        {"no device: nothing", Record(2, "101", 0, 1), "", 0, false, 0, 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TalkCommandPlan plan = PlanTalkCommand(c.record, c.device, c.channel);
        EXPECT_EQ(plan.stopPrevious, c.stopPrevious);
        EXPECT_EQ(plan.request, c.request);
        // Without a request there is nothing to send, so the other fields of the plan mean nothing
        // and that row's remaining values are not compared.
        if (c.request) {
            EXPECT_EQ(plan.source, c.source);
            EXPECT_EQ(plan.channel, c.sentChannel);
            EXPECT_EQ(plan.record.state, c.stateAfter);
            EXPECT_EQ(plan.record.deviceId[0], 0) << "the record names no device until the answer";
        }
    }
}

// A query for channel -1 asks about a talk at device level, any other number about a talk on that
// channel. A device-level talk with 101 thus answers 2 for -1 but 0 for channel 3, and a talk on
// channel 3 answers the other way round. While connecting the record names no device, so the
// answer is 1 whatever is asked.
TEST(VoiceTalkPlan, StateQueriesAndMenuItem)
{
    const TalkRecord connecting = Record(1, "", 0, 0);
    const TalkRecord device = Record(2, "101", 0, 1);
    const TalkRecord channel = Record(2, "101", 3, 0);
    const struct {
        const TalkRecord& record;
        const char* id;
        int channel;
        int state;
    } queries[] = {
        {connecting, "999", 7, 1}, {connecting, "101", -1, 1}, {device, "101", -1, 2}, {device, "101", 3, 0},
        {channel, "101", 3, 2},    {channel, "101", 4, 0},     {channel, "101", -1, 0}, {device, "102", -1, 0},
    };
    for (const auto& q : queries)
        EXPECT_EQ(VoiceTalkState(q.record, q.id, q.channel), q.state) << q.id << "/" << q.channel;

    EXPECT_STREQ(PlanTalkMenuItem(false, true, device, true, true).text, "StartVoiceTalk");
    EXPECT_FALSE(PlanTalkMenuItem(true, false, device, true, true).enabled) << "no talk right";
    // While connecting the item is shown but cannot be chosen, so the menu offers neither a second
    // start nor a stop before the answer is in.
    const TalkMenuItem waiting = PlanTalkMenuItem(true, true, connecting, false, true);
    EXPECT_STREQ(waiting.text, "VoiceTalkConning");
    EXPECT_FALSE(waiting.enabled);
    const TalkMenuItem stop = PlanTalkMenuItem(true, true, device, true, true);
    EXPECT_STREQ(stop.text, "StopVoiceTalk");
    EXPECT_TRUE(stop.showStop);
    // The record is the same as for the stop item above; only the fourth argument differs. It
    // decides whether this window is the one offered the stop or gets a start item.
    EXPECT_STREQ(PlanTalkMenuItem(true, true, device, false, true).text, "StartVoiceTalk");
    EXPECT_FALSE(PlanTalkMenuItem(true, true, Record(0, "", 0, 0), false, false).enabled) << "no video";

    EXPECT_EQ(TalkWindowMark(false), 7);
    EXPECT_EQ(TalkWindowMark(true), 8);
}

// Runs talks the way a user does: select a window, give the command, let the module's answer come
// in. The same command both starts and stops, depending on the talk record.
class Talk : public WorkspaceTest {
protected:
    std::vector<LogicCommand> Received(UINT code) { return ReceivedOf(code); }
    // The talk command on a grid window, then the module's answer.
    void TalkOn(int index)
    {
        workspace->SelectWindow(index);
        workspace->OnStartVoiceTalk();
        // The command alone takes the record only to 1; state 2 comes with the answer, which needs
        // pumping. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_talk.state == 2; }));
    }
    bool TalkMarked(int index) { return Grid().GetWindowMarks(index).test(std::size_t(WindowMark::Talk)); }
    // The skinned window menu as a right click on the window opens it.
    bool MenuShows(int index, UINT id)
    {
        Grid().SelectWindow(index);
        workspace->OnVideoContextMenu();
        // Read before the menu is closed, since a window whose parent is hidden counts as not
        // visible.
        const bool shown = workspace->m_menuDlg->Item(id)->IsWindowVisible() != FALSE;
        workspace->m_menuDlg->Close();
        return shown;
    }
};

TEST_F(Talk, ASecondDeviceStopsTheFirstThenStartsAndTheWindowsAreMarked)
{
    // Two vendors are used so that the start requests can be told apart by their vendor code, 2
    // for the first and 1 for the second.
    Open(0, "103", 0);   // "hik"
    Open(1, "202", 0);   // "dahua"
    TalkOn(0);
    EXPECT_TRUE(TalkMarked(0));
    EXPECT_EQ(workspace->m_hTalkWindow, Window(0));
    ASSERT_EQ(Received(701).size(), 1u);
    EXPECT_EQ(Received(701)[0].source, 1);
    EXPECT_EQ(Received(701)[0].value1, 2) << "the vendor code of a hik device";
    // The first talk's start must be gone from the list, or index 0 of the 701 requests below
    // would still be device 103.
    Sim()->ClearReceivedCommands();

    workspace->SelectWindow(1);
    workspace->OnStartVoiceTalk();
    // No message has been pumped since the command, so it went straight to connecting without
    // waiting for the answer to the first talk's stop.
    EXPECT_EQ(workspace->m_talk.state, 1);
    EXPECT_EQ(workspace->GetVoiceTalkState("999", 5), 1) << "connecting answers 1 for every query";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_talk.state == 2; }));
    // The codes are taken from the full list because their order matters: two lists filtered by
    // code could not show that the stop went out before the start.
    const std::vector<LogicCommand> sent = Sim()->ReceivedCommands();
    std::vector<UINT> codes;
    for (const LogicCommand& c : sent)
        if (c.code == 701 || c.code == 702)
            codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<UINT> {702, 701}));
    EXPECT_STREQ(Received(702)[0].deviceId, "103");
    EXPECT_STREQ(Received(701)[0].deviceId, "202");
    EXPECT_EQ(Received(701)[0].value1, 1);
    EXPECT_EQ(workspace->GetVoiceTalkState("202", -1), 2);
    EXPECT_TRUE(TalkMarked(1));
    // The menus offer to stop the talk on its device's window and to start one elsewhere.
    EXPECT_TRUE(MenuShows(1, ID_WMENU_TALK_ALT));
    // The start and stop entries are separate items of which the window shows one; the _ALT item
    // is the stop.
    EXPECT_FALSE(MenuShows(1, ID_WMENU_TALK));
    EXPECT_TRUE(MenuShows(0, ID_WMENU_TALK));
    CMenu* menu = workspace->m_windowMenu.GetSubMenu(0);
    // MenuShows left window 0 selected, and the talk now belongs to window 1.
    workspace->SelectWindow(1);
    workspace->UpdateTalkMenuItem(TRUE);
    EXPECT_EQ(menu->GetMenuString(ID_VW_VOICE_TALK, MF_BYCOMMAND), QStringLiteral("StopVoiceTalk"));
}

// In OnTalkNotify the second argument is 1 for the answer to a start and 0 for a stop, the third 1
// for success. When one device takes over from another, the old talk's stop is answered while the
// new one is already connecting; clearing the record then would lose the new talk.
TEST_F(Talk, AStopAnswerWhileConnectingKeepsTheConnectingRecord)
{
    workspace->m_talk.state = 1;
    workspace->OnTalkNotify(1, 0, 1, "103", 0);
    EXPECT_EQ(workspace->m_talk.state, 1);
    workspace->OnTalkNotify(1, 1, 0, "103", 0);
    EXPECT_EQ(workspace->m_talk.state, 0) << "a failed start clears the talk";
    // The failed start has just emptied the record, so this answer has to bring the talk back from
    // the device and channel it carries.
    workspace->OnTalkNotify(1, 0, 0, "103", 0);
    EXPECT_EQ(workspace->m_talk.state, 2) << "a failed stop keeps it running";
    EXPECT_EQ(workspace->m_talk.channel, 0);
}

TEST_F(Talk, ATalkCommandOnADeviceTalkingAtChannelLevelStopsThatTalk)
{
    Open(0, "101", 2);
    // The window plays channel 2 and the talk is on channel 3, so the stop below can only have its
    // channel from the talk record.
    workspace->OnTalkNotify(0, 1, 1, "101", 3);   // a channel-level talk started elsewhere
    Sim()->ClearReceivedCommands();
    workspace->SelectWindow(0);
    workspace->OnStartVoiceTalk();
    // Waiting until the simulator is idle gives a wrongly sent 701 time to show up before the list
    // is checked for none.
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_EQ(Received(702).size(), 1u);
    EXPECT_EQ(Received(702)[0].source, 0);
    EXPECT_EQ(Received(702)[0].param2, 3) << "the running talk's channel";
    EXPECT_EQ(Received(701).size(), 0u);
    EXPECT_EQ(workspace->m_talk.state, 0);
}

// The tree names a device instead of a grid window, yet goes by the same rule: the running talk
// with 103 is stopped and one with 202 started. Both requests are looked for right after the call,
// without pumping.
TEST_F(Talk, TheTreePanesTalkCommandKeepsTheOneTalkRule)
{
    Open(0, "103", 0);
    TalkOn(0);
    Sim()->ClearReceivedCommands();
    workspace->m_deviceTreeDlg->Links().StartVoiceTalk("202", 0);
    ASSERT_EQ(Received(702).size(), 1u);
    EXPECT_STREQ(Received(702)[0].deviceId, "103");
    ASSERT_EQ(Received(701).size(), 1u);
    EXPECT_STREQ(Received(701)[0].deviceId, "202");
    // Window 0 started the talk that was just stopped. Keeping its handle would tie the new talk
    // to a window it has nothing to do with.
    EXPECT_EQ(workspace->m_hTalkWindow, HWND(0)) << "no window started it";
}

// Turns talk recording on. The setting is made in BeforeCreate and not in the test body, so that
// it is there when the workspace is created.
class RecordedTalk : public Talk {
protected:
    void BeforeCreate() override { app.m_settings.TalkDownload = QStringLiteral("1"); }
};

TEST_F(RecordedTalk, ARecordedTalkWritesItsFilesAndEndsWith211)
{
    Open(0, "101", 1);
    TalkOn(0);
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_EQ(Received(210).size(), 1u) << "the talked channel is shown live";
    // The 210 request carries the path of the .dat file, from which the names of the other two
    // files are worked out at the end.
    const QString dat = QString::fromLocal8Bit(Received(210)[0].text2);
    const QString folder = dir.path() + QStringLiteral("Talk/") + SanitizeFileNamePart(QString()) + QLatin1Char('/');
    // Below the folder come eight digits, then area, device and channel, each with its id in
    // brackets, then six digits. The digits are checked for their number only. The folder is
    // escaped because a path may hold characters that mean something in a pattern.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(folder) +
                                   QStringLiteral("\\d{8}/Headquarters\\(1\\)_HQ recorder\\(101\\)_Reception\\(1\\)_\\d{6}\\.dat$"))
                    .match(dat)
                    .hasMatch())
        << dat.toStdString();
    EXPECT_TRUE(Sim()->IsTalkOpen("101", 1, 1));

    Sim()->ClearReceivedCommands();
    workspace->OnStartVoiceTalk();   // the same device: stop
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Received(211).empty(); }));
    EXPECT_EQ(Received(211)[0].param1, 1);
    EXPECT_EQ(Received(211)[0].value2, 0);
    // A recorded talk ends with 211 in place of 704, never with both; the next test checks the
    // opposite case.
    EXPECT_TRUE(Received(704).empty());
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_FALSE(Sim()->IsTalkOpen("101", 1, 1));
    // Cutting four characters, the length of ".dat", leaves the base name that the three files
    // share.
    for (const char* ext : {".dat", ".src", ".des"})
        EXPECT_TRUE(QFileInfo::exists(dat.left(dat.size() - 4) + QLatin1String(ext))) << ext;
    EXPECT_FALSE(TalkMarked(0));
}

TEST_F(Talk, AnUnrecordedTalkStartsNoRecordingAndEndsWith704)
{
    Open(0, "101", 2);
    TalkOn(0);
    EXPECT_TRUE(TalkMarked(0));
    // That no 210 or 703 was sent can only be judged once the simulator has worked off what it was
    // given.
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_TRUE(Received(210).empty());
    EXPECT_TRUE(Received(703).empty());
    Sim()->ClearReceivedCommands();
    workspace->OnStartVoiceTalk();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Received(704).empty(); }));
    // The end request names the channel the window plays, 2, although the talk itself is at device
    // level.
    EXPECT_EQ(Received(704)[0].param1, 2);
    EXPECT_TRUE(Received(211).empty());
    // The answers also told the platform, as a Tunnel message of operations 6 and 7.
    ASSERT_TRUE(Sim()->WaitIdle());
    int talkMessages = 0;
    // contains() gives a bool that adds as 0 or 1, so a text counts once at most. The expected 2
    // is one message for the start and one for the stop.
    for (const QByteArray& text : Sim()->TunnelTexts())
        talkMessages += text.contains("<SendType>6</SendType>") || text.contains("<SendType>7</SendType>");
    EXPECT_EQ(talkMessages, 2);
}

// FALSE with a window handle reports that this window stopped. The talk ends only if it was
// started from that window, so the call for window 1 must send nothing.
TEST_F(Talk, ARecheckStopsATalkWhoseWindowStopped)
{
    Open(0, "103", 0);
    TalkOn(0);
    Sim()->ClearReceivedCommands();
    workspace->RecheckVoiceTalk(FALSE, Window(1));
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_TRUE(Received(702).empty()) << "another window stopped";
    workspace->RecheckVoiceTalk(FALSE, Window(0));
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_EQ(Received(702).size(), 1u);
    // The stop does not carry the same value1 as the start: for device 103 the 701 request has 2
    // and this one 1.
    EXPECT_EQ(Received(702)[0].value1, 1) << "1 for a hik device";
    EXPECT_EQ(workspace->m_talk.state, 0);
}

// The e-map page beside the workspace, with a camera playing in its window (camera 1001 is a
// channel of the recorder "101") and its full-map pop-up holding a channel of the same device.
class TalkOnMap : public Talk {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the page registers itself in the context that the
        // workspace tests use.
        Talk::SetUp();
        page = std::make_unique<CPictureDlg>();
        ASSERT_TRUE(page->CreatePage(nullptr));
        ASSERT_EQ(context->m_windows.pPictureDlg, page.get());
        // The page asks for the maps when the login announces them, which may have been
        // dispatched before the page existed: ask once more. Loading them closes its videos.
        const LogicCommand maps = MakeLogicCommand(LogicReq::MapData1);
        context->SendLogicCommand(&maps);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return page->MapTree().GetCount() > 0; }));
        ASSERT_TRUE(Sim()->WaitIdle());
        // Handles whatever the loading of the maps still has queued, so that a late close cannot
        // hit a video the test has just opened.
        testsupport::PumpEvents(20);
    }
    void TearDown() override
    {
        // The page goes before the fixture it is attached to, the reverse of the order in SetUp.
        page.reset();
        Talk::TearDown();
    }
    // Opens the camera in the page's window; `meanwhile` runs before the open answer arrives.
    void OpenOnMap(const std::function<void()>& meanwhile = [] {})
    {
        page->OpenCameraVideo(1001, "101");
        ASSERT_TRUE(page->CurrentVideo().open);
        // Runs between the request and the pumping that lets its answer in, so a talk changed here
        // is what the answer's handler finds.
        meanwhile();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Played(kOwnerMap); }));
    }
    void OpenInPopup(const std::function<void()>& meanwhile = [] {})
    {
        // The pop-up is opened by hand in two steps: SetChannel tells it what it shows, and the
        // command, built with the pop-up's own window handle, asks for the stream.
        CVideoDlg& popup = page->PopupVideo();
        popup.SetChannel(2, 0, "101");
        const LogicCommand open = BuildOpenVideoCommand(2, popup.GetWindowHwnd(), 2, 0, 0, "101");
        context->SendLogicCommand(&open);
        meanwhile();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Played(kOwnerFullMap); }));
    }
    // The workspace has handled the open answer of a window of that owner (it logged it).
    bool Played(int owner)
    {
        // The whole list is searched, so an earlier open by the same owner would satisfy this too.
        // The tests here open each view once.
        for (const LogicCommand& log : Sim()->ReceivedCommands())
            if (log.code == LogicReq::LogStartRealPlay && log.value2 == owner)
                return true;
        return false;
    }
    // The item is found by position and not by id: index 4 is the fifth entry, so an item inserted
    // above it in either menu breaks these checks.
    QString MapTalkItem() { return page->CameraWindowMenu().GetSubMenu(0)->GetMenuString(4, MF_BYPOSITION); }
    QString PopupTalkItem() { return page->PopupVideo().Menu().GetSubMenu(0)->GetMenuString(4, MF_BYPOSITION); }
    QString MapTalkButton() { return page->Skin().m_btnTalk.GetButtonText(); }

    std::unique_ptr<CPictureDlg> page;
};

// The map camera, the pop-up and grid window 0 all show channels of device 101, so one talk
// concerns all three. The test takes that talk through command, start answer, stop answer, failed
// stop and recheck, and reads both views after each.
TEST_F(TalkOnMap, EveryChangeOfTheTalkReachesTheMapPageAndItsPopup)
{
    OpenOnMap();
    OpenInPopup();
    Open(0, "101", 1);
    EXPECT_EQ(MapTalkItem(), QStringLiteral("Start Talk"));
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("Start Talk"));

    workspace->SelectWindow(0);
    workspace->OnStartVoiceTalk();
    // Nothing has been pumped yet, so the views must have been told from within the command and
    // not by an answer.
    EXPECT_EQ(MapTalkItem(), QStringLiteral("VoiceTalkConning")) << "the command itself";
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("VoiceTalkConning"));
    EXPECT_FALSE(page->Skin().m_btnTalk.IsWindowEnabled());

    ASSERT_TRUE(testsupport::PumpUntil([&] { return workspace->m_talk.state == 2; }));
    EXPECT_EQ(MapTalkItem(), QStringLiteral("Close Talk")) << "the start answer";
    EXPECT_EQ(MapTalkButton(), QStringLiteral("Close Talk"));
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("Close Talk"));

    workspace->OnStartVoiceTalk();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Received(702).empty() && workspace->m_talk.state == 0; }));
    // Sending the stop already sets the record to 0, so the wait above can end before the answer
    // is in. The views need a wait of their own.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PopupTalkItem() == QStringLiteral("Start Talk"); }))
        << "the stop answer";
    EXPECT_EQ(MapTalkItem(), QStringLiteral("Start Talk"));
    EXPECT_EQ(MapTalkButton(), QStringLiteral("Start Talk"));

    // A failed stop keeps the talk running: both views offer to close it again.
    workspace->OnTalkNotify(1, 0, 0, "101", 0);
    // The notification is a direct call, so the texts must have changed by the time it returns.
    EXPECT_EQ(MapTalkItem(), QStringLiteral("Close Talk"));
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("Close Talk"));
    // A recheck that drops the talk shows it at once.
    workspace->RecheckVoiceTalk(TRUE, 0);
    // Called with TRUE the recheck names no window and still drops the talk, unlike the FALSE
    // form, which goes by the window that stopped.
    EXPECT_EQ(MapTalkItem(), QStringLiteral("Start Talk"));
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("Start Talk"));

    // The page's own talk button: the pop-up follows too.
    ASSERT_TRUE(Sim()->WaitIdle());
    testsupport::PumpEvents(20);
    // With an empty record the page's button is sure to start a talk; with one running on 101 it
    // would stop it.
    workspace->m_talk = TalkRecord {};
    page->OnStartMapTalk();
    EXPECT_EQ(workspace->m_talk.state, 1);
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("VoiceTalkConning"));
}

TEST_F(TalkOnMap, TheOpenAnswersOfTheMapWindowsRefreshTheirTalkItems)
{
    // A talk starts connecting while the streams open: their answers show it.
    const auto connecting = [this] { workspace->m_talk.state = 1; };
    // Both lambdas write the record directly and tell no view, so a changed text can only come
    // from handling the open answer.
    const auto none = [this] { workspace->m_talk = TalkRecord {}; };
    OpenOnMap(connecting);
    EXPECT_EQ(MapTalkItem(), QStringLiteral("VoiceTalkConning"));
    // Takes the record back to no talk, so that the pop-up's request is made without one and the
    // state changes only while its answer is awaited.
    none();
    OpenInPopup(connecting);
    EXPECT_EQ(PopupTalkItem(), QStringLiteral("VoiceTalkConning"));
}

}  // namespace
}  // namespace livetest
