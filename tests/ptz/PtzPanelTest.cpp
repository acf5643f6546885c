// The PTZ panel on a grid against the simulated platform: following the selection, the
// press-and-hold buttons, the speed, the pages and layouts, the modes and the switches.
#include "tests/ptz/PtzFixture.h"

#include "core/AppMessages.h"
#include "live/GridRules.h"
#include "live/PTZControlBackBmp.h"
#include "platform/logicapi/LogicCodes.h"
#include "skin/SkinSlider.h"
#include "tests/support/Input.h"

#include <gtest/gtest.h>

namespace ptztest {
namespace {

// Drives the panel through mouse events on its buttons, clicks sent as commands and slider
// reports, then checks what reached the simulated module, the grid and the host windows. Set-up
// leaves the dome open and selected in window 0 with the module's command record emptied, so
// counts start from zero. Sent reads that record without emptying it, so a test with several
// rounds clears it between them. Hold times are stepped with Advance, which is given the timers of
// the button being held.
class PtzPanel : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        SelectDomeInFirstWindow();
        // Opening the dome goes through the module as well; this comes last so that its requests
        // do not add to a test's counts.
        Sim()->ClearReceivedCommands();
    }
    CPtzButton& Button(UINT id, int layout = 0) { return *Panel().Holder(layout).PtzButton(id); }
    // Hands the panel the click notification directly, so the button's own mouse handling plays no
    // part. SendMessage returns once the handler has run, and the results can be checked on the
    // next line.
    void Click(UINT id) { Panel().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(PtzPanel, FollowsTheSelectedWindowAndKnowsWhichWindowsAcceptPtz)
{
    Open(1, "101", 1);   // a recorder channel that is no PTZ camera
    Open(2, "103", 0);   // a network camera with the PTZ right
    EXPECT_TRUE(Panel().IsPtzWindow(workspace->Window(0)));
    EXPECT_FALSE(Panel().IsPtzWindow(workspace->Window(1)));
    EXPECT_TRUE(Panel().IsPtzWindow(workspace->Window(2)));
    EXPECT_FALSE(Panel().IsPtzWindow(workspace->Window(3)));
    EXPECT_TRUE(Panel().ControlsEnabled());
    EXPECT_EQ(Panel().CurrentChannelKey(), MakePtzChannelKey(kDome, kDomeChannel));

    workspace->Select(1);
    Panel().OnWindowSelected(TRUE);
    EXPECT_FALSE(Panel().ControlsEnabled());
    EXPECT_FALSE(Panel().CurrentChannelKey().has_value());
    EXPECT_FALSE(Panel().TextButton(IDC_PTZ_GOTO).IsWindowEnabled());

    // Without an active stream nothing is sent.
    workspace->Select(3);
    Sim()->ClearReceivedCommands();
    // Both calls bypass the buttons, so the send path itself has to stop at a window with nothing
    // open; the disabled controls cannot be what holds the requests back.
    Panel().SendPtzMove(1, 5);
    Panel().SendLensCommand(15, 1, 5);
    EXPECT_TRUE(Sim()->ReceivedCommands().empty());
}

TEST_F(PtzPanel, PressAndReleaseSendsOneMoveAndHoldingRepeatsEvery60Ms)
{
    CPtzButton& up = Button(1306);
    testsupport::MousePress(up.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    testsupport::MouseRelease(up.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(Sent(LogicReq::PtzMove).size(), 1u);
    // Sent returns a fresh vector, so the command is copied out before that temporary is gone. The
    // size assertion above keeps the index in range.
    const LogicCommand move = Sent(LogicReq::PtzMove)[0];
    EXPECT_EQ(move.param1, 1);                  // up
    EXPECT_EQ(move.param2, kDomeChannel);
    EXPECT_EQ(move.value1, kPtzSpeedStart);
    EXPECT_STREQ(move.deviceId, kDome);
    Advance(200, &up.Timers());
    EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 1u);  // the release sends nothing and stops

    testsupport::MousePress(up.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 2u);
    // Counted over the whole test: the second press makes 2, 59 ms add nothing, the 60th makes 3,
    // and two further periods make 5.
    Advance(59, &up.Timers());
    EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 2u);
    Advance(1, &up.Timers());
    EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 3u);
    Advance(60, &up.Timers());
    Advance(60, &up.Timers());
    EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 5u);
    testsupport::MouseRelease(up.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

TEST_F(PtzPanel, HoldingStopsOnFocusLossCaptureLossAndHiding)
{
    // Ways a hold ends without a mouse release. The last one hides the panel and not the button,
    // so the hold has to stop along with its parent too.
    const std::function<void(CPtzButton&)> stops[] = {
        [](CPtzButton& b) { b.SendMessage(WM_KILLFOCUS, 0, 0); },
        [](CPtzButton& b) { b.SendMessage(WM_CAPTURECHANGED, 0, 0); },
        [](CPtzButton& b) { b.ShowWindow(SW_HIDE); },
        [this](CPtzButton&) { Panel().ShowWindow(SW_HIDE); },
    };
    int cause = 0;
    for (const auto& stop : stops) {
        SCOPED_TRACE(cause++);
        // An earlier round may have hidden the button or the panel; both are shown again so that
        // the press can start a repeat.
        Panel().ShowWindow(SW_SHOW);
        CPtzButton& left = Button(1308);
        left.ShowWindow(SW_SHOW);
        Sim()->ClearReceivedCommands();
        testsupport::MousePress(left.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(left.RepeatTimer(), kPtzMoveTimer);
        stop(left);
        EXPECT_EQ(left.RepeatTimer(), 0);
        // Four periods pass with the mouse still down, so the count stays at the one move from the
        // press only if the timer is gone.
        Advance(240, &left.Timers());
        EXPECT_EQ(Sent(LogicReq::PtzMove).size(), 1u);
        testsupport::MouseRelease(left.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
}

TEST_F(PtzPanel, LensButtonsSendTheirKindAndDirection)
{
    struct Row {
        UINT id;
        int subOperation;
        int kind;
    };
    // The ids do not follow the order of the kinds: 1416, 1417 and 1421 are kinds 1 to 3 of
    // sub-operation 1, while 1419, 1420 and 1422 are the same kinds of sub-operation 2.
    const Row rows[] = {{1416, 1, 1}, {1417, 1, 2}, {1421, 1, 3}, {1419, 2, 1}, {1420, 2, 2}, {1422, 2, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Sim()->ClearReceivedCommands();
        CPtzButton& b = Button(r.id);
        testsupport::MousePress(b.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        testsupport::MouseRelease(b.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(Sent(LogicReq::PtzLens).size(), 1u);
        const LogicCommand lens = Sent(LogicReq::PtzLens)[0];
        EXPECT_EQ(lens.param1, r.subOperation);
        EXPECT_EQ(lens.value1, r.kind);
        // A lens request carries the speed in value2 because value1 holds the kind; a move request
        // has it in value1.
        EXPECT_EQ(lens.value2, kPtzSpeedStart);
    }
}

TEST_F(PtzPanel, EitherSliderSetsTheSpeedOfBothLayouts)
{
    CSkinSlider& full = Panel().Holder(1).m_slider;
    EXPECT_EQ(full.m_nMin, 1);
    EXPECT_EQ(full.m_nMax, 8);
    EXPECT_EQ(Panel().CurrentSpeed(), 5);
    CSkinSlider& docked = Panel().Holder(0).m_slider;
    Panel().SendMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(&full), MAKELONG(7, 0));
    EXPECT_EQ(docked.GetPos(), 7);
    EXPECT_EQ(full.GetPos(), 7) << "the reporting slider takes the value too";
    EXPECT_EQ(Panel().CurrentSpeed(), 7);
    // A report from the docked slider that differs from its own position sets it as well.
    Panel().SendMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(&docked), MAKELONG(3, 0));
    EXPECT_EQ(docked.GetPos(), 3);
    EXPECT_EQ(full.GetPos(), 3);
    EXPECT_EQ(Panel().CurrentSpeed(), 3);
    // The slider being dragged keeps its thumb where the pointer holds it.
    full.SetCapture();
    // The speed still follows this report, as the next speed check finds 7 although the captured
    // slider stays at 3.
    Panel().SendMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(&docked), MAKELONG(7, 0));
    EXPECT_EQ(full.GetPos(), 3);
    EXPECT_EQ(docked.GetPos(), 7);
    // Without this the full slider would still count as dragged in the reports that follow.
    ReleaseCapture();
    // The pointer leaving (high word 1) is no choice; a value beyond the range is kept in it.
    Panel().SendMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(&full), MAKELONG(2, 1));
    EXPECT_EQ(Panel().CurrentSpeed(), 7);
    Panel().SendMessage(WM_SKINSLIDER_POS, reinterpret_cast<WPARAM>(&full), MAKELONG(12, 0));
    EXPECT_EQ(Panel().CurrentSpeed(), 8);
}

TEST_F(PtzPanel, PagesShowOnlyTheirControlsAndLayoutsMoveThem)
{
    for (int page : {1, 2, 0}) {
        SCOPED_TRACE(page);
        Panel().ShowPage(page);
        for (UINT id : PtzTableControls()) {
            const std::vector<UINT> shown = PtzPageControls(page);
            // Visibility is compared both ways, so a control left over from another page fails
            // just as a missing one does.
            const bool expected = std::find(shown.begin(), shown.end(), id) != shown.end();
            EXPECT_EQ(Panel().GetDlgItem(int(id))->IsWindowVisible() != FALSE, expected) << id;
        }
        EXPECT_TRUE(Panel().Holder(0).m_btnPages[page].m_bPressedLook);
        EXPECT_EQ(Panel().Holder(1).m_btnPages[page].m_crCaption, COLORREF(0xF99200));
    }
    const auto rectOf = [this](UINT id) {
        CRect r;
        Panel().GetDlgItem(int(id))->GetWindowRect(&r);
        Panel().ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(rectOf(IDC_PTZ_GOTO), CRect(14, 398, 74, 419));
    // Layout 1 moves the button from (14, 398) to (21, 412) and keeps its size of 60 by 21. Going
    // back has to give the first rectangle exactly, so no offset may add up over repeated
    // switches.
    Panel().SetLayoutMode(1);
    EXPECT_EQ(rectOf(IDC_PTZ_GOTO), CRect(21, 412, 81, 433));
    EXPECT_EQ(rectOf(IDC_PTZ_PRESET_COMBO).TopLeft(), CPoint(13, 379));
    Panel().SetLayoutMode(0);
    EXPECT_EQ(rectOf(IDC_PTZ_GOTO), CRect(14, 398, 74, 419));
    EXPECT_EQ(rectOf(IDC_PTZ_AUX2_OFF), CRect(96, 439, 156, 460));
    // Painting shows the active holder's controls only.
    Panel().UpdateWindow();
    testsupport::PumpEvents();
    EXPECT_TRUE(Panel().Holder(0).m_btnSimulate.IsWindowVisible());
    EXPECT_FALSE(Panel().Holder(1).m_btnSimulate.IsWindowVisible());
}

TEST_F(PtzPanel, SimulatedPtzAndPositioningExcludeEachOther)
{
    CVideowindowctrl1& grid = workspace->grid;
    Click(IDC_PTZ_SIMULATE);
    EXPECT_EQ(grid.GetSimulateMode(0), 1);
    EXPECT_EQ(grid.SpeedSteps(), kPtzSpeedMax);
    EXPECT_TRUE(Panel().SimulateFlag());
    EXPECT_TRUE(Panel().Holder(1).m_btnSimulate.m_bPressedLook);
    Click(IDC_PTZ_SIT);
    EXPECT_EQ(grid.GetSimulateMode(0), 0);
    EXPECT_EQ(grid.GetSitMode(0), 1);
    EXPECT_FALSE(Panel().SimulateFlag());
    EXPECT_TRUE(Panel().SitFlag());
    Click(IDC_PTZ_SIMULATE);
    EXPECT_EQ(grid.GetSitMode(0), 0);
    EXPECT_EQ(grid.GetSimulateMode(0), 1);
    // Resuming the tool bar's cycle switches both off everywhere.
    Panel().ResetWindowModes();
    EXPECT_EQ(grid.GetSimulateMode(0), 0);
    EXPECT_FALSE(Panel().SimulateFlag());
}

TEST_F(PtzPanel, EscapeIsSwallowedAndReachesTheViewInTheWorkspaceLayout)
{
    MSG esc {Panel().GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    MSG enter {Panel().GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // TRUE marks the key as used up, so the dialog's default handling, which would end it on
    // Escape or Enter, does not see it.
    EXPECT_TRUE(Panel().PreTranslateMessage(&esc));
    EXPECT_TRUE(Panel().PreTranslateMessage(&enter));
    // The two keys gave the view one message between them. In layout 1 a further Escape adds none,
    // so the size stays 1.
    EXPECT_EQ(workspace->view.messages, QStringList {QStringLiteral("0x62a")});
    Panel().SetLayoutMode(1);
    EXPECT_TRUE(Panel().PreTranslateMessage(&esc));
    EXPECT_EQ(workspace->view.messages.size(), 1);
    EXPECT_GE(workspace->stripHides, 3);
}

TEST_F(PtzPanel, AuxiliarySwitchesSendTheirRequestsAndTheDomeKeepsThem)
{
    struct Row {
        UINT id;
        int on;
        INT64 kind;
        INT64 number;
    };
    // Number 1 of kind 4 is switched on by 1431 and off again by 1432, so the dome ends with its
    // light and aux2 on and aux1 off.
    const Row rows[] = {{1429, 1, 1, 0}, {1431, 1, 4, 1}, {1433, 1, 4, 2}, {1432, 0, 4, 1}};
    for (const Row& r : rows)
        Click(r.id);
    const auto aux = Sent(LogicReq::PtzAux);
    ASSERT_EQ(aux.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(aux[i].param1, rows[i].on);
        EXPECT_EQ(aux[i].value1, rows[i].kind);
        EXPECT_EQ(aux[i].value2, rows[i].number);
    }
    Settle();
    const PtzPosition dome = Sim()->GetPtzPosition(kDome, kDomeChannel);
    EXPECT_TRUE(dome.light);
    EXPECT_FALSE(dome.aux1);
    EXPECT_TRUE(dome.aux2);
}

TEST_F(PtzPanel, PositioningFromABoxAndNothingForAWindowWithoutArea)
{
    struct Row {
        int x1, y1, x2, y2;
        bool zoomOut;
        int xOffset, yOffset, ratio;
    };
    // The offsets are the box centre's distance from the window centre, scaled so that half the
    // window is 8192, with fractions dropped. In the first row the centre (10, 30) against (200,
    // 150) gives -190 * 8192 / 200 = -7782.4 and -120 * 8192 / 150 = -6553.6. The ratio is window
    // area over box area, 120000 / 30000 = 4 for a quarter, and negative when zooming out.
    const Row rows[] = {
        {10, 10, 10, 50, false, -7782, -6553, 0},   // no width: no ratio
        {0, 0, 400, 300, false, 0, 0, 1},           // the whole window
        {0, 0, 200, 150, true, -4096, -4096, -4},   // a quarter, drawn to zoom out
        {200, 150, 0, 0, false, -4096, -4096, 4},   // drawn the other way round
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x2);
        const PtzBoxZoom zoom = ComputeBoxZoom(400, 300, r.x1, r.y1, r.x2, r.y2, r.zoomOut);
        EXPECT_EQ(zoom.xOffset, r.xOffset);
        EXPECT_EQ(zoom.yOffset, r.yOffset);
        EXPECT_EQ(zoom.ratio, r.ratio);
    }
    Panel().SendPtz3DPosition(-4096, -4096, -4);
    ASSERT_EQ(Sent(LogicReq::PtzPosition3D).size(), 1u);
    const LogicCommand box = Sent(LogicReq::PtzPosition3D)[0];
    EXPECT_EQ(box.param1, -4);
    EXPECT_EQ(box.value1, -4096);
    EXPECT_EQ(box.value2, -4096);
    // A window beyond the division has no area: nothing goes out.
    Open(5, kDome, kDomeChannel);
    workspace->Select(5);
    // Drops the request sent above and those from opening window 5, so the empty list below speaks
    // for the last call alone.
    Sim()->ClearReceivedCommands();
    Panel().SendPtz3DPosition(0, 0, 2);
    EXPECT_TRUE(Sent(LogicReq::PtzPosition3D).empty());
}

TEST_F(PtzPanel, HidingOrClosingResumesTheToolBarsCycle)
{
    Click(IDC_PTZ_SWITCH);
    EXPECT_FALSE(Panel().IsWindowVisible());
    EXPECT_TRUE(workspace->bar.messages.contains(QStringLiteral("0x611")));
}

}  // namespace
}  // namespace ptztest
