// The device-state lamp panel: its skin tables and background, the rows it shows, the lamps
// of a state record, and the minute of polling after a window is clicked.

#include "live/DevStateShowDlg.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/live/WorkspaceFixture.h"
#include "tests/support/Input.h"

#include <cstring>

namespace livetest {
namespace {

TEST(DevStateSkin, TheLampTableAndTheBackgroundFiller)
{
    // Entries 0 to 2 are the device lamps, followed by five rows of sixteen channel cells.
    const StateControlEntry diskError = StateControlAt(0);
    EXPECT_EQ(diskError.id, 5291);
    EXPECT_EQ(diskError.position, CRect(20, 80, 64, 124));
    const int images[4] = {2, 3, 2, 4};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(diskError.images[s][0], images[s]);
        EXPECT_EQ(diskError.images[s][1], 0);
    }
    EXPECT_EQ(StateControlAt(2).position, CRect(111, 80, 156, 124));
    // Channel 12 of the video-loss row.
    const StateControlEntry loss12 = StateControlAt(3 + 16 * 3 + 12);
    // Index 3 + 48 + 12 = 63, and ids run on from 5291, so 5291 + 63 = 5354. A row breaks after
    // eight cells, which puts channel 12 fifth on its second line, at left 91.
    EXPECT_EQ(loss12.id, 5354);
    EXPECT_EQ(loss12.position, CRect(91, 370, 108, 392));
    EXPECT_EQ(loss12.images[0][0], 18);
    EXPECT_EQ(loss12.images[3][0], 11) << "every cell has the one disabled image";
    // Index 82 is the last entry, 3 + 5 * 16 - 1. Past the end the id is 0.
    EXPECT_EQ(StateControlAt(82).id, 5373);
    EXPECT_EQ(StateControlAt(83).id, 0);
    // The first line of a row: 14, 31, 48, 65, then 91 after the gap.
    const int lefts[8] = {14, 31, 48, 65, 91, 108, 125, 142};
    // Cells are 17 wide and touch, apart from the gap of 9 after the fourth: 65 + 17 + 9 = 91.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(StateCellRect(0, c).left, lefts[c]) << c;

    // The filler starts below the shown rows, at 135 + 65 per row, and reaches the panel's bottom:
    // 460 for five rows, 265 for two. A panel of 450 ends above 460, so nothing is left to fill.
    EXPECT_EQ(StateFillerRect(600, 5), CRect(0, 460, 174, 600));
    EXPECT_TRUE(StateFillerRect(450, 5).IsRectEmpty());
    EXPECT_EQ(StateFillerRect(496, 2), CRect(0, 265, 174, 496));
}

TEST(DevStateSkin, StatesVendorsAndRows)
{
    // State 0 disables a lamp, 1 lights it, and the other values tried, a negative one included,
    // leave it enabled but unlit.
    EXPECT_FALSE(LampLookForState(0).enabled);
    EXPECT_FALSE(LampLookForState(0).lit);
    EXPECT_TRUE(LampLookForState(1).lit);
    for (INT other : {2, -1, 7}) {
        EXPECT_TRUE(LampLookForState(other).enabled) << other;
        EXPECT_FALSE(LampLookForState(other).lit) << other;
    }
    EXPECT_EQ(VendorLabel("hik"), QStringLiteral("hik"));
    EXPECT_EQ(VendorLabel("qv"), QStringLiteral("qv"));
    // The whole name has to match; one that merely begins with a known vendor gets the default
    // label.
    EXPECT_EQ(VendorLabel("hikvision"), QStringLiteral("orva"));
    EXPECT_EQ(VendorLabel(""), QStringLiteral("orva"));

    // Shown rows take slots from 0 in row order and hidden ones get -1, so the panel has no holes
    // between rows.
    const bool detectAndLoss[kStateRows] = {false, true, false, true, false};
    const StateRowSlots rows = LayoutStateRows(detectAndLoss);
    EXPECT_EQ(rows.shown, 2);
    EXPECT_EQ(rows.slot[1], 0);
    EXPECT_EQ(rows.slot[3], 1);
    EXPECT_EQ(rows.slot[0], -1);
}

class LampPanel : public WorkspaceTest {
protected:
    CDevStateShowDlg& Panel() { return *workspace->m_devStateDlg; }
    QString Label(int i) { return Panel().m_skin.m_labels[i].GetStaticText(); }
    // GetWindowRect answers in screen coordinates; converting to the panel's own keeps the
    // expected numbers independent of where the workspace stands.
    CRect ClientRect(CWnd& w)
    {
        CRect rc;
        w.GetWindowRect(&rc);
        Panel().ScreenToClient(&rc);
        return rc;
    }
};

TEST_F(LampPanel, TheRowsTheSettingsAskForStandFromTheTop)
{
    EXPECT_EQ(context->m_windows.pDevStateShowDlg, &Panel());
    CRect rc;
    Panel().GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(174, 496));
    EXPECT_EQ(Label(3), QStringLiteral("DevShowRecord"));
    // The panel is shown first because, by the Win32 rule, a child counts as visible only while
    // its parent is.
    workspace->SendMessage(WM_COMMAND, IDC_TAB_DEV_RUNNING, 0);
    ASSERT_TRUE(Panel().IsWindowVisible());

    // One flag per row: rows 1 and 3 are wanted and take slots 0 and 1.
    Panel().LayoutStatePanel(0, 1, 0, 1, 0);
    EXPECT_EQ(Panel().m_nShownRows, 2);
    DevStateSkin& skin = Panel().m_skin;
    EXPECT_EQ(ClientRect(skin.m_labels[4]), CRect(63, 140, 115, 153)) << "motion at the top";
    EXPECT_EQ(ClientRect(skin.m_labels[6]), CRect(63, 205, 115, 218)) << "loss 65 pixels lower";
    EXPECT_FALSE(skin.m_labels[3].IsWindowVisible());
    // Channel 9 is second on the row's second line: left 31, and top 153 + 22 = 175, a cell being
    // 22 high.
    EXPECT_EQ(ClientRect(skin.m_cells[1][9]), CRect(31, 175, 48, 197));
    // Row 3 stands in slot 1, so its first line is at 153 + 65 = 218.
    EXPECT_EQ(ClientRect(skin.m_cells[3][0]), CRect(14, 218, 31, 240));
    for (int c = 0; c < kStateChannels; ++c) {
        EXPECT_FALSE(skin.m_cells[0][c].IsWindowVisible()) << c;
        EXPECT_TRUE(skin.m_cells[3][c].IsWindowVisible()) << c;
    }
    EXPECT_TRUE(skin.m_devices[0].IsWindowVisible()) << "the device lamps stay";
}

TEST_F(LampPanel, ARecordLightsItsLampsAndNoRecordResetsThem)
{
    DeviceStateRecord record;
    // Zeroing sets every state to 0, which is a disabled lamp; just the fields set below can light
    // or enable one.
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.name, "Gate");
    std::strcpy(record.address, "10.0.0.9");
    std::strcpy(record.vendor, "sony");
    record.diskError = 1;
    record.diskFull = 2;
    record.record[0] = 1;
    record.record[1] = 2;
    record.loss[15] = 1;
    const DWORD token = NewMemoryCopy(&record, sizeof record);
    Panel().RefreshDeviceStates(token, 1);
    // The test owns the token and frees it straight after the call, so the checks that follow also
    // need the panel to have taken what it shows out of the record.
    DeleteMemory(token);
    EXPECT_EQ(Label(0), QStringLiteral("Gate"));
    EXPECT_EQ(Label(1), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(Label(2), QStringLiteral("orva"));
    DevStateSkin& skin = Panel().m_skin;
    // The three device lamps cover the three looks: diskError 1 is lit, diskFull 2 is enabled but
    // unlit, and the third, left at 0, is disabled.
    EXPECT_TRUE(skin.m_devices[0].m_bPressedLook);
    EXPECT_TRUE(skin.m_devices[1].IsWindowEnabled());
    EXPECT_FALSE(skin.m_devices[1].m_bPressedLook);
    EXPECT_FALSE(skin.m_devices[2].IsWindowEnabled());
    EXPECT_TRUE(skin.m_cells[0][0].m_bPressedLook);
    EXPECT_TRUE(skin.m_cells[0][1].IsWindowEnabled());
    EXPECT_FALSE(skin.m_cells[0][1].m_bPressedLook);
    EXPECT_FALSE(skin.m_cells[0][2].IsWindowEnabled());
    EXPECT_TRUE(skin.m_cells[3][15].m_bPressedLook);
    EXPECT_EQ(skin.m_cells[0][0].CurrentFace(ODS_DISABLED), CxSkinButton::Face::Pressed)
        << "a lit lamp draws lit also when disabled";

    // A click on a lamp does not change its image.
    QWidget* lamp = skin.m_cells[0][1].GetQWidget();
    testsupport::MousePress(lamp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Checked while the button is still held down, which is when an ordinary button would show its
    // pressed face.
    EXPECT_EQ(skin.m_cells[0][1].CurrentFace(ODS_SELECTED), CxSkinButton::Face::Normal);
    testsupport::MouseRelease(lamp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // A buffer too short for a record counts as none; no record resets every lamp.
    const DWORD shortToken = NewMemory(16);
    // The record shown before left lamps lit and texts filled in, so this call has something to
    // reset.
    Panel().RefreshDeviceStates(shortToken, 1);
    DeleteMemory(shortToken);
    EXPECT_EQ(Label(0), QStringLiteral("NotDevice"));
    EXPECT_EQ(Label(1), QStringLiteral("0.0.0.0"));
    for (int i = 0; i < kStateLampCount; ++i) {
        EXPECT_FALSE(skin.Lamp(i)->IsWindowEnabled()) << i;
        EXPECT_FALSE(skin.Lamp(i)->m_bPressedLook) << i;
    }
}

TEST_F(LampPanel, AClickedWindowsDeviceIsPolledForAMinute)
{
    // The timer is driven by hand here.
    Panel().KillTimer(kDevStatePollTimer);
    Open(0, "101", 1);
    workspace->SelectWindow(0);
    workspace->OnVideoClick();
    EXPECT_STREQ(Panel().m_szDeviceId, "101");
    // The click itself makes the first poll, so the count stands at 1 before a timer message.
    EXPECT_EQ(Panel().m_nPollCount, 1);
    // The device's record arrives through the message loop, so the label is waited for and not
    // read at once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Label(0) == QStringLiteral("HQ recorder"); }));
    EXPECT_EQ(Label(2), QStringLiteral("hik"));

    // 59 more polls of the device, then one with no device, which clears the panel.
    for (int tick = 1; tick < kDevStatePolls; ++tick) {
        // Each message stands for one tick of the stopped timer. The name must stay on the panel
        // between polls.
        Panel().SendMessage(WM_TIMER, kDevStatePollTimer, 0);
        ASSERT_EQ(Label(0), QStringLiteral("HQ recorder")) << tick;
    }
    // The first poll and these ticks add up to kDevStatePolls, at which point the count is back at
    // 0; the panel is cleared by the tick after that.
    EXPECT_EQ(Panel().m_nPollCount, 0);
    Panel().SendMessage(WM_TIMER, kDevStatePollTimer, 0);
    EXPECT_EQ(Label(0), QStringLiteral("NotDevice"));
    Panel().KillTimer(kDevStatePollTimer);

    // An empty id changes nothing.
    Panel().SetDevice("");
    EXPECT_EQ(Panel().m_nPollCount, 0);
}

}  // namespace
}  // namespace livetest
