// The remote keypad, the right tool strip and the pop-up video window against the simulated
// platform.
#include "tests/ptz/PtzFixture.h"

#include "core/OrvaZevirEvaradaApp.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/VideoDlg.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "tests/support/Input.h"

#include <gtest/gtest.h>

#include <QMenu>

namespace ptztest {
namespace {

// ---- the keypad

class Keypad : public PtzTest {
protected:
    // The base SetUp goes first because it makes the workspace that becomes the keypad's parent.
    void SetUp() override
    {
        PtzTest::SetUp();
        keypad.SetWorkspace(workspace.get());
        ASSERT_TRUE(keypad.CreateKeypad(workspace.get()));
    }
    void TearDown() override
    {
        // The keypad window goes before the base TearDown, which deletes the workspace it belongs
        // to.
        keypad.DestroyWindow();
        PtzTest::TearDown();
    }
    CRemoteDlg keypad;
};

// Clicks every key in table order and compares the commands by position, so the two loops must
// walk the table the same way.
TEST_F(Keypad, KeysSendTheirCodesForTheSelectedStream)
{
    Open(0, kDome, kDomeChannel);
    workspace->Select(0);
    Sim()->ClearReceivedCommands();
    for (const RemoteKeyDef& key : RemoteKeyTable())
        keypad.SendMessage(WM_COMMAND, MAKEWPARAM(key.id, BN_CLICKED), 0);
    const auto sent = Sent(LogicReq::PtzPreset);
    ASSERT_EQ(sent.size(), 29u);  // every key but Exit
    std::size_t i = 0;
    for (const RemoteKeyDef& key : RemoteKeyTable()) {
        // A key with code 0 sends nothing, so it is skipped without moving i. Otherwise every
        // later key would be compared with its neighbour's command.
        if (key.code == 0)
            continue;
        // Names the key in a failure message, since the expectations below are the same for all of
        // them.
        SCOPED_TRACE(key.key);
        EXPECT_EQ(sent[i].param1, 1);
        EXPECT_EQ(sent[i].param2, kDomeChannel);
        EXPECT_EQ(sent[i].value1, key.code);
        EXPECT_STREQ(sent[i].text2, "111");
        EXPECT_STREQ(sent[i].deviceId, kDome);
        ++i;
    }
    // The dome answers keys without touching its presets.
    Settle();
    EXPECT_TRUE(Sim()->GetPresets(kDome, kDomeChannel).empty());
}

// Without a stream the keys are off; a key that still arrives goes for channel 0 of no device.
TEST_F(Keypad, WithoutAStreamTheKeysAreOffAndAKeyNamesNoDevice)
{
    workspace->Select(1);
    keypad.ShowKeypad();
    EXPECT_FALSE(keypad.Skin().Key(1066)->IsWindowEnabled());
    EXPECT_TRUE(keypad.Skin().Key(IDC_REMOTE_EXIT)->IsWindowEnabled());
    Sim()->ClearReceivedCommands();
    // Calls the send routine directly, because the key's button is disabled here and the test
    // wants the path behind it.
    keypad.SendRemoteKey(1066);
    const auto sent = Sent(LogicReq::PtzPreset);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param2, 0);
    EXPECT_EQ(sent[0].value1, 1);
    EXPECT_STREQ(sent[0].deviceId, "");
    Open(1, kDome, kDomeChannel);
    // The keys are refreshed by hand once the stream is open, and only then is the enabled state
    // read.
    keypad.UpdateKeys();
    EXPECT_TRUE(keypad.Skin().Key(1066)->IsWindowEnabled());
}

// The tool bar records the messages it gets as hex text. Message 0x614 stands for the hold and
// 0x613 for the release, and the counts add up over the whole test.
TEST_F(Keypad, ShowingHoldsTheToolBarAndEveryHidingReleasesIt)
{
    workspace->Select(0);
    keypad.ShowKeypad();
    keypad.ShowKeypad();  // already shown: only focused
    EXPECT_TRUE(keypad.IsWindowVisible());
    EXPECT_EQ(workspace->bar.messages.count(QStringLiteral("0x614")), 1);
    CRect at;
    keypad.GetWindowRect(&at);
    // The place is measured from the lower right corner of the 1024 by 768 workspace: left 679,
    // top 468, right 949, bottom 698.
    EXPECT_EQ(at, CRect(1024 - 345, 768 - 300, 1024 - 345 + 270, 768 - 300 + 230));
    context->HideRegisteredPopups();
    EXPECT_FALSE(keypad.IsWindowVisible());
    // The release can be a posted message, so events are pumped before it is counted.
    testsupport::PumpEvents();
    EXPECT_EQ(workspace->bar.messages.count(QStringLiteral("0x613")), 1);
    keypad.ShowKeypad();
    keypad.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REMOTE_EXIT, BN_CLICKED), 0);
    testsupport::PumpEvents();
    EXPECT_FALSE(keypad.IsWindowVisible());
    // One release came from the first hiding. Exit adds two, its own post and the one of the
    // hiding it causes, which makes three.
    EXPECT_EQ(workspace->bar.messages.count(QStringLiteral("0x613")), 3);  // Exit posts, the hiding again
}

// ---- the strip

class Strip : public PtzTest {
protected:
    void SetUp() override
    {
        // The keypad is created before the strip gets its address, so the strip is never given a
        // keypad without a window.
        PtzTest::SetUp();
        strip.SetWorkspace(workspace.get());
        keypad.SetWorkspace(workspace.get());
        ASSERT_TRUE(keypad.CreateKeypad(workspace.get()));
        strip.SetKeypad(&keypad);
        ASSERT_TRUE(strip.CreateStrip(workspace.get()));
        // Puts the strip against the right edge: with a width of 34 its left side is at 990.
        strip.MoveWindow(1024 - strip.m_nWidth, 300, strip.m_nWidth, strip.m_nHeight, TRUE);
        strip.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the strip holds a pointer to the keypad, and both windows belong
        // to the workspace that the base TearDown deletes.
        strip.DestroyWindow();
        keypad.DestroyWindow();
        PtzTest::TearDown();
    }
    // Declared before the two windows, so it is built first and destroyed last. The tests change
    // the keypad setting on this object.
    COrvaZevirEvaradaApp app;
    CRemoteDlg keypad;
    CRightToolDlg strip;
};

TEST_F(Strip, ButtonsShowInFullScreenOnlyAndAskTheWorkspaceForTheirPanels)
{
    EXPECT_EQ(strip.m_nWidth, 34);
    EXPECT_EQ(strip.m_nHeight, 156);
    strip.UpdateWindow();
    testsupport::PumpEvents();
    EXPECT_FALSE(strip.Skin().m_btnPtz.IsWindowVisible());
    strip.m_bFullScreen = TRUE;
    // Full screen is set as a plain member, which tells the window nothing, so the test forces a
    // repaint and pumps events before it looks at the button again.
    strip.Invalidate();
    strip.UpdateWindow();
    testsupport::PumpEvents();
    EXPECT_TRUE(strip.Skin().m_btnPtz.IsWindowVisible());
    // The workspace lists the commands in the order they arrive, so the order of the presses
    // matters for the comparison.
    for (UINT id : {IDC_RIGHT_TREE, IDC_RIGHT_PTZ, IDC_RIGHT_TASK, IDC_RIGHT_SETTING})
        ASSERT_TRUE(testsupport::PressDlgButton(&strip, int(id)));
    EXPECT_EQ(workspace->stripCommands,
              (std::vector<UINT> {IDC_RIGHT_TREE, IDC_RIGHT_PTZ, IDC_RIGHT_TASK, IDC_RIGHT_SETTING}));
}

// Each click changes one condition: the right place with the setting off, the wrong place with it
// on, then both right. Only the last may show the keypad.
TEST_F(Strip, TheKeypadAreaOpensTheKeypadOnlyWhenTheSettingAllowsIt)
{
    app.m_strRemote = QStringLiteral("0");
    testsupport::MouseClick(strip.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(keypad.IsWindowVisible());
    app.m_strRemote = QStringLiteral("1");
    testsupport::MouseClick(strip.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 40));  // outside
    EXPECT_FALSE(keypad.IsWindowVisible());
    testsupport::MouseClick(strip.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(keypad.IsWindowVisible());
}

// ---- the pop-up video window

class Popup : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        popup.SetWorkspace(workspace.get());
        ASSERT_TRUE(popup.CreatePopup(workspace.get()));
        popup.SetChannel(kDomeChannel, 0, kDome);
        // The open request carries source 2 and the pop-up's own window handle. The tests look for
        // the same source in the requests the pop-up sends itself.
        const LogicCommand open = BuildOpenVideoCommand(2, popup.GetWindowHwnd(), kDomeChannel, 0, 0, kDome);
        context->SendLogicCommand(&open);
        // The stream must have arrived before the tests start. The command list is then cleared,
        // so that a test counts only what it causes.
        Settle();
        popup.ShowWindow(SW_SHOW);
        Sim()->ClearReceivedCommands();
    }
    void TearDown() override
    {
        popup.DestroyWindow();
        PtzTest::TearDown();
    }
    CVideoDlg popup;
};

TEST_F(Popup, ClosingSendsTheCloseRequestForItsWindowAndEmptiesIt)
{
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetChannelKey(), QByteArray("10201"));
    ASSERT_TRUE(testsupport::PressDlgButton(&popup, ID_POPUP_CLOSE));
    const auto close = Sent(LogicReq::CloseVideo);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].source, 2);
    // The window handle travels as a number in param1 and is cast back for the comparison.
    EXPECT_EQ(HWND(close[0].param1), popup.GetWindowHwnd());
    EXPECT_EQ(close[0].param2, kDomeChannel);
    EXPECT_STREQ(close[0].deviceId, kDome);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_FALSE(popup.Skin().m_btnSend.IsWindowEnabled());
    // The menu state is a set of flags, so the grayed bit is masked out before it is compared.
    EXPECT_EQ(popup.Menu().GetSubMenu(0)->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
}

TEST_F(Popup, TheSendButtonOpensTheChannelInTheNextFreeGridWindow)
{
    // Fills grid window 0 with another device. The search for a free window starts at 0, so it has
    // to pass this one and select window 1.
    Open(0, "101", 1);
    Sim()->ClearReceivedCommands();
    ASSERT_TRUE(testsupport::PressDlgButton(&popup, IDC_POPUP_SEND));
    const auto open = Sent(LogicReq::OpenVideo);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].source, 2);
    EXPECT_EQ(HWND(open[0].param1), workspace->Window(1));
    EXPECT_EQ(workspace->selected, 1);
    EXPECT_STREQ(open[0].deviceId, kDome);
    EXPECT_TRUE(popup.IsOpen());  // the pop-up keeps its own stream
}

// The talk button starts the workspace's talk on the pop-up's window, then has the alarm
// centre's video menu follow it.
TEST_F(Popup, TalkRunsOnItsWindowAndTheAlarmCentresMenuFollows)
{
    popup.SendMessage(WM_COMMAND, MAKEWPARAM(ID_POPUP_TALK, BN_CLICKED), 0);
    EXPECT_EQ(workspace->talkWindows, std::vector<HWND> {popup.GetWindowHwnd()});
    EXPECT_EQ(workspace->alarmMenuUpdates, std::vector<std::size_t> {1});
}

// One wheel notch is 120 units. Two turns of 60 therefore make one lens command, and the first of
// them alone makes none.
TEST_F(Popup, TheWheelZoomsInSimulatedPtzByWholeNotches)
{
    Panel();  // the PTZ panel tells which channels accept PTZ
    popup.Video().SetSimulateMode(0, 0);
    // The turn is in the high word of wParam. These two notches come while simulated PTZ is off
    // and must neither send a command nor be saved up: the first 60 after switching on still sends
    // nothing.
    popup.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_TRUE(Sent(LogicReq::PtzLens).empty());
    ASSERT_TRUE(testsupport::PressDlgButton(&popup, IDC_POPUP_PTZ));
    EXPECT_EQ(popup.Video().GetSimulateMode(0), 1);
    EXPECT_TRUE(popup.Skin().m_btnPtz.m_bPressedLook);
    popup.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_TRUE(Sent(LogicReq::PtzLens).empty());
    popup.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    ASSERT_EQ(Sent(LogicReq::PtzLens).size(), 1u);
    const LogicCommand lens = Sent(LogicReq::PtzLens)[0];
    EXPECT_EQ(lens.param1, 1);
    EXPECT_EQ(lens.value1, 1);
    EXPECT_EQ(lens.value2, 1);
    // Steering in the window moves the dome.
    popup.PtzDirection(0, 4, 3);
    ASSERT_EQ(Sent(LogicReq::PtzMove).size(), 1u);
    EXPECT_EQ(Sent(LogicReq::PtzMove)[0].param1, 4);
    EXPECT_EQ(Sent(LogicReq::PtzMove)[0].value1, 3);
}

// One record is reused with changed fields. With param1 at 1 the window stays and shows a text;
// with 3 it closes, but only when the channel in param2 is the pop-up's own.
TEST_F(Popup, NotificationsAboutItsStream)
{
    LogicNotify lost = MakeLogicCommand(LogicNtf::VideoPaused);
    lost.param1 = 1;
    lost.param2 = kDomeChannel;
    SetDeviceIdField(lost, kDome);
    popup.OnMsg(&lost);
    EXPECT_EQ(popup.Video().GetShownText(0), QStringLiteral("the stream stop as we not except"));
    // Channel 5 is not the one shown here, so the same kind of message must leave the pop-up open.
    lost.param2 = 5;
    lost.param1 = 3;
    popup.OnMsg(&lost);
    EXPECT_TRUE(popup.IsOpen());
    lost.param2 = kDomeChannel;
    popup.OnMsg(&lost);
    EXPECT_FALSE(popup.IsOpen());
    // Whatever text the call with 4 puts up, the call with -1 has to leave the window without any.
    popup.ShowVideoErrorText(4);
    popup.ShowVideoErrorText(-1);
    EXPECT_TRUE(popup.Video().GetShownText(0).isEmpty());
}

// The menu opens at the cursor, whatever values the control's event carries.
TEST_F(Popup, TheMenuOpensAtTheCursor)
{
    // A monitor of 1600 by 1200 leaves room below and to the right of the cursor, so the menu is
    // not shifted to fit the screen.
    SetMonitorsForTest({{CRect(0, 0, 1600, 1200), CRect(0, 0, 1600, 1200), true}});
    const QPoint at(120, 90);
    testsupport::MouseMove(popup.GetQWidget(), at);
    const QPoint cursor = popup.GetQWidget()->mapToGlobal(at);
    QRect shown;
    // Set up before the menu opens, because ContextMenu returns only when the menu has closed. The
    // handler notes where the real menu stands and then closes it.
    Boxes().RunReal(ModalKind::PopupMenu, QStringLiteral("CMenu"), [&](ModalRequest& r) {
        shown = r.widget->geometry();
        static_cast<QMenu*>(r.widget)->close();
    });
    popup.ContextMenu(0, -1, -1);
    // The monitors are put back before the assertions, since a failed ASSERT leaves the test at
    // once and later tests would keep this one.
    SetMonitorsForTest({});
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.topLeft(), cursor);
}

// PreTranslateMessage returning TRUE means that the key goes no further. Escape is swallowed in
// the normal size too, where it has nothing to restore.
TEST_F(Popup, EnterIsSwallowedAndEscapeRestoresTheMaximisedWindow)
{
    MSG esc {popup.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    MSG enter {popup.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(popup.PreTranslateMessage(&enter));
    EXPECT_TRUE(popup.PreTranslateMessage(&esc));
    EXPECT_FALSE(popup.IsMaximized());
    // A double click maximises the window, which gives the second Escape something to undo.
    popup.DblClick();
    EXPECT_TRUE(popup.IsMaximized());
    CRect over;
    popup.GetWindowRect(&over);
    EXPECT_EQ(over.Size(), CSize(1024, 768));
    EXPECT_TRUE(popup.PreTranslateMessage(&esc));
    EXPECT_FALSE(popup.IsMaximized());
    popup.GetWindowRect(&over);
    EXPECT_EQ(over.Size(), CSize(kPopupWidth, kPopupHeight));
}

}  // namespace
}  // namespace ptztest
