// The alarm centre as the event owner of its video control: a click locates the selected
// window's camera in the device-state list and the workspace's tree, a double click toggles
// single view, a right click opens menu 141 with its items set for the window's stream, the
// workspace's talk and the device's talk right; and the window a linked camera opens in.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "model/OrganizationStore.h"
#include "tests/model/FakeLogic.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Input.h"
#include "tests/tree/TreeTestData.h"
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Streams answered per window: each stream names the window it plays in.
class VideoLogic : public FakeLogic {
public:
    // Filters the fixture's streams by window handle, so a test changes what a window plays just
    // by editing the list. A window without a stream is a successful answer with count 0, and its
    // buffer is still a block from NewMemory instead of being left unset.
    int GetWindowChannels(HWND window, DWORD* buffer, int* count) override
    {
        std::vector<tagWindowChannelInfo> mine;
        for (const tagWindowChannelInfo& s : streams)
            if (s.hWnd == window)
                mine.push_back(s);
        *count = int(mine.size());
        *buffer = mine.empty() ? NewMemory(1) : NewMemoryCopy(mine.data(), mine.size() * sizeof(tagWindowChannelInfo));
        return 0;
    }
};

// Builds a device whose id is also its title, with channels named like "dvr ch2", the text that
// the tree selection is compared with.
CFLDevice* Device(const char* id, const char* type, int channels, bool talk)
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    FLSetText(d->m_szType, type);
    FLSetText(d->m_szTitle, id);
    for (int n = 0; n < channels; ++n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        // The ids are built from the channel count: 100 for the one-channel camera and 400 to 403
        // for the recorder. Two devices with the same number of channels would get equal ids.
        c->m_nId = 100 * channels + n;
        FLSetText(c->m_szName, (std::string(id) + " ch" + std::to_string(n)).c_str());
        d->AddChannel(n, c);
    }
    GrantAll(d->m_rights);
    // Set after GrantAll, so that this entry has the last word and the recorder really goes
    // without the talk right.
    d->m_rights.SetValue(10, talk ? 1 : 0);  // the voice-talk entry
    return d;
}

// Puts the centre next to the panels it drives: the device-state list, the tree in a host window
// and the workspace that keeps the talk. A test edits the logic's streams or the workspace's talk
// record, sends input to a video pane and reads the result from those panels and the centre's
// menu.
class CentreVideoTest : public testsupport::ClientTest {
protected:
    // The base class is constructed before m_logic, so it may keep this pointer but must not call
    // through it yet.
    CentreVideoTest()
        : ClientTest({.clock = true, .language = "English", .skin = true, .logic = &m_logic, .context = true})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        m_logic.fill = [](CFLOrganization* org) {
            auto* hq = new CFLDepartment;
            hq->m_nId = 1;
            FLSetText(hq->m_szTitle, "HQ");
            hq->AddDevice(0, Device("cam", "IPC", 1, true));
            hq->AddDevice(0, Device("dvr", "DVR", 4, false));
            org->AddDepartment(0, hq);
        };
        m_logic.states = {{"cam", 1}, {"dvr", 1}};
        CAppContext* context = client().context();
        // The content and the online states are set before Reload brings the organisation in. The
        // state list and the tree are filled from the store after it.
        context->OrganizationStore()->Reload();
        context->m_windows.pManageDlg = &m_workspace;
        ASSERT_TRUE(m_states.CreatePanel(nullptr));
        m_states.FillDeviceStateList();
        ASSERT_TRUE(m_host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 600), nullptr, 0));
        ASSERT_TRUE(m_tree.CreatePane(&m_host));
        m_tree.SendMessage(WM_REFRESH_DEVICE_LISTS);
        // The video windows' handles come from the centre's control. The centre must therefore
        // exist before the streams below can name the windows they play in.
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
        m_centre.ShowWindow(SW_SHOW);
        m_centre.VideoControl().ShowWindow(SW_SHOW);
        // Window 0 plays the camera, window 1 channel 2 of the recorder, window 2 nothing.
        m_logic.streams = {FakeLogic::Stream("cam", 0, 1, 8, Window(0)), FakeLogic::Stream("dvr", 2, 1, 8, Window(1))};
    }
    void TearDown() override
    {
        // The context holds a bare pointer to a fixture member, so it is cleared before the
        // windows go. The tree pane is then destroyed before its parent, and the base class cleans
        // up last.
        client().context()->m_windows.pManageDlg = nullptr;
        m_centre.DestroyWindow();
        m_tree.DestroyWindow();
        m_host.DestroyWindow();
        m_states.DestroyWindow();
        ClientTest::TearDown();
    }
    HWND Window(int index) { return HWND(m_centre.VideoControl().GetWindowHwnd(index)); }
    QWidget* Pane(int index)
    {
        CWnd* wnd = CWnd::FromHandle(Window(index));
        return wnd ? wnd->GetQWidget() : nullptr;
    }
    // The event is delivered synchronously, so the answer for the menu has to be scripted before
    // this call. The index must name an existing window, since its pane is used at once.
    void RightClick(int index)
    {
        QWidget* pane = Pane(index);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), pane->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pane, &e);
    }
    // Reads the centre's own menu object and not the text shown to the script, so it also works
    // after a plain left click.
    UINT State(UINT id) { return m_centre.m_VideoMenu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND); }
    bool Greyed(UINT id) { return (State(id) & MF_GRAYED) != 0; }
    CxSkinButton& TalkButton() { return m_centre.m_pVideoToolBar->Skin().m_btnTalk; }
    QString SelectedTreeText()
    {
        HTREEITEM item = m_tree.m_deviceTree.GetSelectedItem();
        return item ? m_tree.m_deviceTree.GetItemText(item) : QString();
    }
    int SelectedStateRow()
    {
        CListCtrl& list = m_states.m_stateList;
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemState(row, LVIS_SELECTED))
                return row;
        return -1;
    }
    int FirstStateRow(const char* id)
    {
        for (const tagDeviceStateList& r : m_states.m_rows)
            if (std::strncmp(r.deviceId, id, 32) == 0)
                return r.firstRow;
        // The two row helpers report a miss with different values, -2 here and -1 for no
        // selection. A test that compares them cannot pass because both found nothing.
        return -2;
    }

    // Members are destroyed in reverse order, so the logic outlives the windows declared after it.
    VideoLogic m_logic;
    // No window is created for the workspace: the tests use its talk record and its talk
    // notification.
    CManageDlg m_workspace;
    CDeviceState m_states;
    CWnd m_host;  // the tree pane's parent
    CDeviceTreeDlg m_tree;
    CAlarmDlg m_centre;
};

TEST_F(CentreVideoTest, AClickLocatesTheSelectedWindowsCameraAndAWindowWithoutAStreamNothing)
{
    testsupport::MouseClick(Pane(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m_centre.VideoControl().GetSelectedWindow(), 1);
    // Window 1 plays channel 2 of the recorder. The tree goes to that channel, while the state
    // list goes to the device's first row.
    EXPECT_EQ(SelectedTreeText(), QStringLiteral("dvr ch2"));
    EXPECT_EQ(SelectedStateRow(), FirstStateRow("dvr"));
    EXPECT_FALSE(Greyed(ID_ALARM_VIDEO_PLAYBACK)) << "the click refreshes the menu for the window";

    testsupport::MouseClick(Pane(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(SelectedTreeText(), QStringLiteral("dvr ch2")) << "no stream: nothing located";
    EXPECT_TRUE(Greyed(ID_ALARM_VIDEO_PLAYBACK));

    // Coming back to window 0 shows that the state list does move, and that the row matched
    // earlier was not merely a leftover selection.
    testsupport::MouseClick(Pane(0), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(SelectedStateRow(), FirstStateRow("cam"));
}

TEST_F(CentreVideoTest, TwoDoubleClicksGoToOneWindowAndBackToFour)
{
    // Window 3 plays nothing, so the toggle does not depend on a stream.
    testsupport::MouseDoubleClick(Pane(3), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m_centre.m_bSingleVideo, 1);
    EXPECT_TRUE(m_centre.VideoControl().IsSingleView());
    testsupport::MouseDoubleClick(Pane(3), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m_centre.m_bSingleVideo, 0);
    EXPECT_FALSE(m_centre.VideoControl().IsSingleView());
}

TEST_F(CentreVideoTest, ARightClickOpensTheVideoMenuSetForTheWindowsTalkStateAndRight)
{
    // The talk records start with the state, then the device and its channel. Connecting greys the
    // item whichever device is meant, but "Close Talk" needs a running talk with the window's own
    // device as a whole: {2, "cam", -1, 1} gives it and {2, "cam", 0, 0} does not. On the recorder
    // the missing right is decided first, so its item reads "Start Talk" even for state 1 or 2.
    const struct {
        const char* what;
        int window;
        TalkRecord talk;
        const char* talkText;
        bool talkItem, playback, pressed, button;
    } cases[] = {
        {"camera, no talk", 0, {}, "Start Talk", true, true, false, true},
        {"connecting, any device", 0, {1, "dvr", 0, 1}, "VoiceTalkConning", false, true, false, false},
        {"the camera talks as a device", 0, {2, "cam", -1, 1}, "Close Talk", true, true, true, true},
        {"a channel talk of the camera", 0, {2, "cam", 0, 0}, "Start Talk", true, true, false, true},
        {"the recorder grants no talk", 1, {2, "dvr", -1, 1}, "Start Talk", false, true, false, false},
        {"no right comes before connecting", 1, {1, "cam", 0, 1}, "Start Talk", false, true, false, false},
        {"no stream", 2, {}, "Start Talk", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_workspace.m_talk = c.talk;
        // The answer 0 chooses nothing, so the menu and the button can be checked without a
        // command changing the talk.
        client().script().Answer(ModalKind::PopupMenu, QString(), 0);
        // The script keeps what earlier cases showed. The count proves that this click opened a
        // menu before back() is read.
        const std::size_t before = client().script().Shown().size();
        RightClick(c.window);
        ASSERT_EQ(client().script().Shown().size(), before + 1) << "menu 141 opens";
        const QString shown = client().script().Shown().back().text;
        EXPECT_EQ(m_centre.VideoControl().GetSelectedWindow(), c.window);
        // The whole popup is compared, one line per item with its command id, so a changed order
        // or number fails as well as a changed text.
        EXPECT_EQ(shown, QStringLiteral("32821\t%1\n32811\t%2\n32797\t%3\n32847\t%4")
                             .arg(TranslateText(QLatin1String(c.talkText)), TranslateText(QStringLiteral("send_to_remote")),
                                  TranslateText(QStringLiteral("MapToVMS")),
                                  TranslateText(QStringLiteral("send_to_playback"))));
        EXPECT_EQ(!Greyed(ID_ALARM_VIDEO_TALK), c.talkItem);
        EXPECT_EQ(!Greyed(ID_ALARM_VIDEO_PLAYBACK), c.playback);
        EXPECT_TRUE(Greyed(ID_ALARM_VIDEO_MAP_TO_VMS)) << "always greyed";
        EXPECT_EQ(TalkButton().m_bPressedLook != FALSE, c.pressed);
        EXPECT_EQ(TalkButton().IsWindowEnabled() != FALSE, c.button);
    }
    // "Start Talk" chosen: the workspace talks with the window's camera, the menu follows.
    m_workspace.m_talk = {};
    client().script().Answer(ModalKind::PopupMenu, QString(), ID_ALARM_VIDEO_TALK);
    RightClick(0);
    // The choice takes effect only after events have been pumped. The talk is then merely
    // connecting, state 1, and the menu text has moved on with it.
    testsupport::PumpEvents(3);
    EXPECT_TRUE(m_centre.m_bTalkActive);
    EXPECT_EQ(m_workspace.m_talk.state, 1);
    EXPECT_EQ(m_centre.m_VideoMenu.GetSubMenu(0)->GetMenuString(ID_ALARM_VIDEO_TALK, MF_BYCOMMAND),
              TranslateText(QStringLiteral("VoiceTalkConning")));
    // The engine hears of the centre's talk: a linkage video of that camera outlasts its time
    // while the talk runs, and no longer once the centre's videos are closed.
    AlarmRelateChannel camera{};
    // Only the device id is filled in and the other fields stay zero, so the camera is meant by
    // its channel 0.
    std::strcpy(camera.devid, "cam");
    CAlarmEngine* engine = client().context()->AlarmEngine();
    ASSERT_NE(engine, nullptr);
    m_workspace.OnTalkNotify(0, TRUE, TRUE, "cam", 0);  // the platform: the talk runs
    EXPECT_TRUE(engine->IsInCentreTalk({camera}));
    // The workspace's talk record is reset by the test only after the next two checks, so the
    // engine's changed answer is the work of this call.
    m_centre.CloseLinkageVideo();
    EXPECT_FALSE(m_centre.m_bTalkActive);
    EXPECT_FALSE(engine->IsInCentreTalk({camera}));
    m_workspace.m_talk = {};
    // A script that picks the greyed "MapToVMS" gets nothing: the item is not a close either.
    m_centre.m_LinkageVideos.push_back(LinkageVideoEntry{});
    client().script().Answer(ModalKind::PopupMenu, QString(), ID_ALARM_VIDEO_MAP_TO_VMS);
    RightClick(0);
    testsupport::PumpEvents(3);
    // The placeholder entry acts as a detector: had the command been taken for closing the videos,
    // the list would be empty.
    EXPECT_EQ(m_centre.m_LinkageVideos.size(), 1u);
    m_centre.m_LinkageVideos.clear();
}

TEST_F(CentreVideoTest, ALinkedCameraOpensInItsWindowOnlyWhileTheWindowsShowItsAlarm)
{
    // Device, channel, category, class and time text together identify the alarm whose cameras the
    // windows show. The window is filled in later, when the entry joins the list.
    LinkageVideoEntry shown;
    std::strcpy(shown.deviceId, "dvr");
    shown.channel = 1;
    shown.category = 3;
    shown.deviceClass = 1;
    std::strcpy(shown.timeText, "2024-01-15 08:00:30");
    // Passes the five identity fields and a window number that counts from 1, so 3 stands for
    // Window(2).
    auto find = [&](const LinkageVideoEntry& a, int n) {
        return m_centre.FindLinkageWindow(a.deviceId, a.channel, a.category, a.deviceClass, a.timeText, n);
    };
    m_logic.streams.clear();
    EXPECT_EQ(find(shown, 3), Window(2)) << "no linkage video yet: window n - 1 without checks";
    m_logic.streams = {FakeLogic::Stream("cam", 0, 1, 8, Window(2))};
    EXPECT_EQ(find(shown, 3), Window(2)) << "still no check while no linkage video is listed";

    // From the first listed linkage video on, the checks apply. Window 0 is now held by this
    // entry, window 2 by the camera's stream, and window 1 is the free one that number 2 must
    // give.
    shown.window = Window(0);
    m_centre.m_LinkageVideos.push_back(shown);
    EXPECT_EQ(find(shown, 2), Window(1));
    EXPECT_EQ(find(shown, 3), HWND(0)) << "a stream plays in that window";
    EXPECT_EQ(find(shown, 1), HWND(0)) << "a linkage video holds that window";
    EXPECT_EQ(find(shown, 40), HWND(0)) << "no such window";
    // Any field of the identity that differs: the windows show another alarm's cameras.
    for (int field = 0; field < 5; ++field) {
        SCOPED_TRACE(field);
        // Each round starts from a fresh copy, so exactly one field differs. Number 2 has just
        // been accepted for the unchanged entry, which leaves that field as the only cause of the
        // refusal; even a time one second later counts as another alarm.
        LinkageVideoEntry other = shown;
        switch (field) {
        case 0: std::strcpy(other.deviceId, "cam"); break;
        case 1: other.channel = 2; break;
        case 2: other.category = 1; break;
        case 3: other.deviceClass = 2; break;
        case 4: std::strcpy(other.timeText, "2024-01-15 08:00:31"); break;
        }
        EXPECT_EQ(find(other, 2), HWND(0));
    }

    // Notification 1536 (kind 2) opens only what FindLinkageWindow gives.
    LogicNotify open {};
    // The notification repeats the identity of the listed alarm in deviceId, value1, param1,
    // param3 and logText. The camera to open is in text2 and value2, and param4 is the window
    // number, so 2 leads to Window(1).
    open.code = 1536;
    std::strcpy(open.deviceId, "dvr");
    open.value1 = 1;
    open.param1 = 3;
    open.param3 = 1;
    std::strcpy(open.logText, "2024-01-15 08:00:30");
    std::strcpy(open.text2, "cam");
    open.value2 = 0;
    open.param4 = 2;
    m_centre.OnLinkageVideo(&open);
    ASSERT_EQ(m_centre.m_LinkageVideos.size(), 2u);
    EXPECT_EQ(m_centre.m_LinkageVideos.back().window, Window(1));
    // Number 4 means window 3, which has neither a stream nor a linkage video. Only the changed
    // channel of the alarm can therefore keep the list at two entries.
    open.param4 = 4;
    open.value1 = 2;  // another alarm's camera waits
    m_centre.OnLinkageVideo(&open);
    EXPECT_EQ(m_centre.m_LinkageVideos.size(), 2u);
    m_centre.m_LinkageVideos.clear();
}

}  // namespace
