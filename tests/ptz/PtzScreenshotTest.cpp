// Screenshots of the PTZ windows with the default skin, as an operator sees them.
#include "tests/ptz/PtzFixture.h"

#include "live/CuriseDlg.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/SetPreset.h"
#include "live/VideoDlg.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/EventWait.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QImage>

namespace ptztest {
namespace {

// Each test starts with the dome selected in the first window and a fixed set of presets and
// cruises already in the panel, so the combos and lists have entries to draw.
class PtzLook : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        SelectDomeInFirstWindow();
        // The cruise document below names points by code 1 and 12, and both are numbers in this
        // list. The jump from 2 to 12 keeps a preset's number different from its position in the
        // list.
        const PresetRecord presets[3] = {MakePresetRecord(1, QStringLiteral("North gate")),
                                         MakePresetRecord(2, QStringLiteral("Car park")),
                                         MakePresetRecord(12, QStringLiteral("Loading bay"))};
        Panel().ApplyPresetList(presets, 3);
        // The document is filed under the channel key of the selected dome. It holds one cruise
        // with two points and one with none, so both kinds are present.
        Panel().SetChannelCruisesText("<CruiseConfig><Cruise id=\"1\" name=\"Morning round\" pointId=\"2\">"
                                      "<PrePoint id=\"1\" code=\"1\" stay=\"10\"/><PrePoint id=\"2\" code=\"12\" stay=\"30\"/>"
                                      "</Cruise><Cruise id=\"2\" name=\"Gates\" pointId=\"0\"/></CruiseConfig>",
                                      MakePtzChannelKey(kDome, kDomeChannel));
    }
    // The screenshot, and whether it is a real picture (not one flat colour).
    QImage Shot(CWnd* window, const QString& name)
    {
        // Pending events run first so that the picture shows the window after its last layout and
        // paint. The window is then rendered a second time for the caller, and a failed save is
        // only an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value.
        testsupport::PumpEvents();
        EXPECT_FALSE(testsupport::SaveScreenshot(window, name).isEmpty());
        return testsupport::RenderWindow(window);
    }
};

TEST_F(PtzLook, PanelInBothLayouts)
{
    Panel().ShowPage(1);
    Panel().CruiseCombo().SetCurSel(0);
    const QImage work = Shot(&Panel(), QStringLiteral("ptz_panel_workspace"));
    // This stops the test on a mismatch, since the checks further down read pixels at positions
    // that only make sense in a picture of this size.
    ASSERT_EQ(work.size(), QSize(kPtzPanelWidth, kPtzPanelHeight));
    Panel().ShowPage(0);
    Panel().SetLayoutMode(1);
    // The window is sized by hand after the switch to layout 1, and the 182 by 509 given here is
    // the size the picture must have below.
    Panel().MoveWindow(830, 10, 182, 509, TRUE);
    const QImage full = Shot(&Panel(), QStringLiteral("ptz_panel_fullscreen"));
    ASSERT_EQ(full.size(), QSize(182, 509));
    // The full-screen layout file places the same controls 7 right and 14 down.
    const auto rectOf = [this](int layout) {
        // Both holders are measured while the panel stands in one place, so the panel's own
        // position cancels out and only the difference between the layouts remains.
        CRect r;
        Panel().Holder(layout).PtzButton(1306)->GetWindowRect(&r);
        return r;
    };
    CRect moved = rectOf(0);
    moved.OffsetRect(7, 14);
    EXPECT_EQ(rectOf(1), moved);
    // The page tabs' captions stand clear of both edges of their tabs, in either layout.
    for (int layout : {0, 1}) {
        // The workspace picture was taken before the panel moved. It can still be measured now
        // because the tab rectangles are converted to client coordinates, which do not depend on
        // where the panel stands.
        const QImage image = layout == 0 ? work : full;
        for (CxSkinButton& tab : Panel().Holder(layout).m_btnPages) {
            CRect r;
            tab.GetWindowRect(&r);
            Panel().ScreenToClient(&r);
            const skintest::TextMargins margins =
                skintest::MeasureTextMargins(image, QRect(r.left, r.top, r.Width(), r.Height()));
            const std::string caption = tab.GetButtonText().toStdString();
            EXPECT_GE(margins.left, 4) << caption << " in layout " << layout;
            EXPECT_GE(margins.right, 4) << caption << " in layout " << layout;
            EXPECT_GE(skintest::MeasureTextContrast(image, QRect(r.left, r.top, r.Width(), r.Height())).best, 4.5)
                << caption;
        }
    }
}

TEST_F(PtzLook, PresetEditor)
{
    Panel().SetPresetDlg()->OpenEditor();
    // Number 5 is not among the presets from SetUp, so the editor is shown with a new entry. The
    // text is only typed in and nothing is saved.
    Panel().SetPresetDlg()->NumberBox().SetWindowText(QStringLiteral("5"));
    Panel().SetPresetDlg()->NameBox().SetWindowText(QStringLiteral("Front door"));
    const QImage shot = Shot(Panel().SetPresetDlg(), QStringLiteral("ptz_preset_editor"));
    EXPECT_EQ(shot.width(), 400);
}

TEST_F(PtzLook, CruiseEditor)
{
    Panel().OpenCruiseEditor();
    CCuriseDlg& editor = *Panel().GetCuriseDlg();
    editor.OnNew();
    // LVIS_SELECTED is passed both as the state and as the mask, so no other state bit of the row
    // changes. Both rows are marked before OnAddPoints is called.
    editor.PresetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    editor.PresetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    editor.OnAddPoints();
    const QImage shot = Shot(&editor, QStringLiteral("ptz_cruise_editor"));
    EXPECT_EQ(shot.width(), 460);
}

TEST_F(PtzLook, KeypadStripAndPopup)
{
    CRemoteDlg keypad;
    keypad.SetWorkspace(workspace.get());
    ASSERT_TRUE(keypad.CreateKeypad(workspace.get()));
    keypad.ShowKeypad();
    Shot(&keypad, QStringLiteral("ptz_keypad"));

    CRightToolDlg strip;
    strip.SetWorkspace(workspace.get());
    ASSERT_TRUE(strip.CreateStrip(workspace.get()));
    strip.m_bFullScreen = TRUE;
    // Subtracting the strip's own width puts its right edge at x = 1024 whatever that width is.
    strip.MoveWindow(1024 - strip.m_nWidth, 300, strip.m_nWidth, strip.m_nHeight, TRUE);
    strip.ShowWindow(SW_SHOW);
    Shot(&strip, QStringLiteral("ptz_right_strip"));

    CVideoDlg popup;
    popup.SetWorkspace(workspace.get());
    ASSERT_TRUE(popup.CreatePopup(workspace.get()));
    popup.SetChannel(kDomeChannel, 0, kDome);
    // The command carries the pop-up's window handle, which ties the opened stream to this window
    // and not to one of the workspace grid.
    const LogicCommand open = BuildOpenVideoCommand(2, popup.GetWindowHwnd(), kDomeChannel, 0, 0, kDome);
    context->SendLogicCommand(&open);
    Settle();
    popup.UpdateMenuStates();  // as the workspace does when the pop-up's stream opened
    popup.ShowWindow(SW_SHOW);
    Sim()->RenderFrames();
    // A frame may arrive some time after it was rendered. Without this wait the screenshot could
    // show the pop-up before any video reached it, and the colour check below would fail.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return popup.Video().GetWindowStats(0).framesReceived > 0; }));
    const QImage shot = Shot(&popup, QStringLiteral("ptz_popup_video"));
    ASSERT_EQ(shot.size(), QSize(kPopupWidth, kPopupHeight));
    // Video where the video goes: not the empty window's colour.
    EXPECT_NE(QColor(shot.pixel(120, 80)), QColor(0x13, 0x13, 0x13));
    // The three windows are locals created on the fixture's workspace, so they are destroyed here
    // while it still exists, the last created first.
    popup.DestroyWindow();
    strip.DestroyWindow();
    keypad.DestroyWindow();
}

}  // namespace
}  // namespace ptztest
