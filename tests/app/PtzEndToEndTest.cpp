// The PTZ panel in the whole program on the fake clock: log in, open the demo's front dome in
// the workspace, select it, dock the panel, hold "up" for a second and see the dome's picture
// move; set preset 3, move away, call preset 3 and see the picture come back; make a cruise of
// two presets in the cruise editor and run it.

#include "tests/app/AppStartFixture.h"

#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/VideoRequestScheduler.h"
#include "live/CuriseDlg.h"
#include "live/ManageDlg.h"
#include "live/PTZControlBackBmp.h"
#include "live/PTZControlDlg.h"
#include "live/SetPreset.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "tests/support/PictureSamples.h"
#include "skin/SkinSlider.h"

#include <QImage>

#include <cstdlib>

namespace apptest {
namespace {

using testsupport::ViewSamples;

class PtzEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }
    void LogIn(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    }
    // Pumps with the fake clock moving a few milliseconds a round (the scheduler's passes).
    bool PumpWithClock(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(5);
            return done();
        });
    }
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CPTZControlDlg* Panel() { return Workspace()->m_ptzDlg.get(); }
    CVideowindowctrl1& Grid() { return Workspace()->m_videoWnd; }
    CWnd* Pane() { return CWnd::FromHandle(HWND(Grid().GetWindowHwnd(0))); }
    // The dome's picture as window 0 paints it, once the module has done what it was asked.
    QImage Picture()
    {
        EXPECT_TRUE(Sim()->WaitIdle());
        const std::uint64_t painted = Grid().GetWindowStats(0).framesPainted;
        Sim()->RenderFrames();
        EXPECT_TRUE(PumpWithClock([&] { return Grid().GetWindowStats(0).framesPainted > painted; }));
        return testsupport::RenderWindow(Pane());
    }
    // Holds a press-and-hold button for the time, the clock moving 60 ms a step.
    void Hold(UINT id, int ms)
    {
        CPtzButton* button = Panel()->Holder(0).PtzButton(id);
        testsupport::MousePress(button->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        for (int t = 60; t <= ms; t += 60) {
            m_clock.Advance(60);
            button->Timers().Poll();
        }
        testsupport::MouseRelease(button->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    void Click(UINT id) { Panel()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The front dome in window 0; the operator clicks its window and the PTZ tab docks the panel.
    void OpenTheDomeInThePanel()
    {
        QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(Grid().GetWindowHwnd(0)), "102", 0));
        ASSERT_TRUE(PumpWithClock([&] { return !Grid().GetWindowTitleText(0).isEmpty(); }));
        testsupport::MouseClick(Pane()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        Workspace()->SendMessage(WM_COMMAND, IDC_TAB_CHANNEL_LIST + 1, 0);
    }
    void SetPreset(const char* number, const char* name)
    {
        CSetPreset* editor = Panel()->SetPresetDlg();
        editor->NumberBox().SetWindowText(QString::fromLatin1(number));
        editor->NameBox().SetWindowText(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::PressDlgButton(editor, IDC_PRESET_SET));
        ASSERT_TRUE(Sim()->WaitIdle());
    }
    int ComboIndexOf(CComboBox& combo, int number)
    {
        for (int i = 0; i < combo.GetCount(); ++i)
            if (int(combo.GetItemData(i)) == number)
                return i;
        return -1;
    }

    testsupport::FakeClock m_clock;
    testsupport::ScopedInteractionScript m_script;
};

TEST_F(PtzEndToEnd, SteersTheDomeKeepsAPresetAndRunsACruise)
{
    COrvaZevirEvaradaApp app;
    LogIn(app);
    // The operator clicks the dome's window; the PTZ tab docks the panel beside the grid.
    ASSERT_NO_FATAL_FAILURE(OpenTheDomeInThePanel());
    ASSERT_TRUE(Panel()->IsWindowVisible());
    EXPECT_TRUE(Panel()->ControlsEnabled());
    CRect docked;
    Panel()->GetWindowRect(&docked);
    Workspace()->ScreenToClient(&docked);
    EXPECT_EQ(docked, CRect(1024 - 183, 110, 1024 - 13, 610));
    EXPECT_EQ(Panel()->CurrentChannelKey(), MakePtzChannelKey("102", 0));

    // Holding "up" for a second at speed 2 turns the dome by 17 requests of 2 degrees, and its
    // picture moves.
    Panel()->SendMessage(WM_SKINSLIDER_POS, 0, MAKELONG(2, 0));
    const QImage start = Picture();
    Hold(1306, 1000);
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Sim()->GetPtzPosition("102", 0).tilt, 2 * 17);
    const QImage raised = Picture();
    EXPECT_NE(ViewSamples(raised), ViewSamples(start));
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("ptz_workspace_docked")).isEmpty());

    // Preset 3 here, through the preset editor; the file is the user's and server's.
    Click(IDC_PTZ_PRESET_SET);
    ASSERT_TRUE(Panel()->SetPresetDlg()->IsWindowVisible());
    SetPreset("3", "Gate");
    EXPECT_TRUE(PathFileExists(GetAppDirectory() + QStringLiteral("Ptz/admin_127.0.0.1_102_0.Preset")));
    // Away from it and back: "Move to" with preset 3 brings the picture back.
    Hold(1309, 600);
    const QImage away = Picture();
    EXPECT_NE(ViewSamples(away), ViewSamples(raised));
    Panel()->PresetCombo().SetCurSel(ComboIndexOf(Panel()->PresetCombo(), 3));
    Click(IDC_PTZ_GOTO);
    EXPECT_EQ(ViewSamples(Picture()), ViewSamples(raised));

    // A second preset, then a cruise of the two made in the cruise editor, run on the clock.
    Hold(1411, 600);
    SetPreset("4", "Yard");
    ASSERT_TRUE(Sim()->WaitIdle());
    const PtzPosition yard = Sim()->GetPtzPosition("102", 0);
    Panel()->SetPresetDlg()->ShowWindow(SW_HIDE);
    Panel()->ShowPage(1);
    Click(IDC_PTZ_CRUISE_SET);
    CCuriseDlg* editor = Panel()->GetCuriseDlg();
    ASSERT_TRUE(editor->IsWindowVisible());
    editor->OnNew();
    // The dome's list holds the presets of the description too: the cruise takes 3 and 4.
    for (int row = 0; row < editor->PresetList().GetItemCount(); ++row) {
        const QString number = editor->PresetList().GetItemText(row, 0);
        if (number == QStringLiteral("3") || number == QStringLiteral("4"))
            editor->PresetList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    editor->OnAddPoints();
    editor->SaveCruise();
    ASSERT_EQ(editor->EditState(), 0);
    editor->OnExit();
    QByteArray block;
    ASSERT_TRUE(ReadWholeFile(GetAppDirectory() + QStringLiteral("Ptz/admin_127.0.0.1_102_0.Cruise"), block));
    EXPECT_EQ(block.size(), 7168);
    Panel()->CruiseCombo().SetCurSel(ComboIndexOf(Panel()->CruiseCombo(), 1));
    Click(IDC_PTZ_CRUISE_RUN);
    EXPECT_EQ(ViewSamples(Picture()), ViewSamples(raised));  // at preset 3
    m_clock.Advance(5000);
    Panel()->Timers().Poll();
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_TRUE(Sim()->WaitIdle());
    EXPECT_EQ(Sim()->GetPtzPosition("102", 0).tilt, yard.tilt);  // on to preset 4
    m_clock.Advance(5000);
    Panel()->Timers().Poll();
    EXPECT_EQ(ViewSamples(Picture()), ViewSamples(raised));  // and round again
    Click(IDC_PTZ_CRUISE_RUN);
    EXPECT_FALSE(Panel()->IsCruiseRunning(MakePtzChannelKey("102", 0)));
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();  // the context's threads wait on the fake clock, which goes with the fixture
}

TEST_F(PtzEndToEnd, ReleasingThePanelsHoldSwitchesTheModesOffInThePanelToo)
{
    COrvaZevirEvaradaApp app;
    LogIn(app);
    ASSERT_NO_FATAL_FAILURE(OpenTheDomeInThePanel());
    ASSERT_TRUE(Panel()->ControlsEnabled());
    Click(IDC_PTZ_SIMULATE);
    ASSERT_EQ(Grid().GetSimulateMode(0), 1);
    ASSERT_TRUE(Panel()->SimulateFlag());

    Workspace()->m_pBottomToolDlg->SendMessage(WM_BAR_RESUME_CYCLE);
    EXPECT_EQ(Grid().GetSimulateMode(0), 0);
    EXPECT_FALSE(Panel()->SimulateFlag()) << "the panel's button follows the window";
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
