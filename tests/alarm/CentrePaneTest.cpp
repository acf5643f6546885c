// The workspace's alarm video pane (created, registered, laid out, skinned by its background)
// and the pacing of videos sent to the live grid, from the pane and from the centre's strip.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmVideoWndDlg.h"
#include "core/AppContext.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A grid of `free` windows (handles 500, 501, ...) recording every open with its clock time.
class RecordingGrid : public ILinkageGrid {
public:
    explicit RecordingGrid(int free) : m_free(free) {}
    int NextFreeWindow() override { return m_next < m_free ? 500 + m_next : -1; }
    void Open(const LinkageVideoEntry& video, int window) override
    {
        opens.push_back({std::string(video.linkedId), video.linkedChannel, window, GetClock().TickMs()});
        ++m_next;
    }
    struct Open_ {
        std::string id;
        int channel, window;
        std::uint64_t tick;
    };
    std::vector<Open_> opens;

private:
    int m_free;
    int m_next = 0;
};

std::vector<LinkageVideoEntry> Videos(int n)
{
    std::vector<LinkageVideoEntry> videos(n);
    for (int i = 0; i < n; ++i) {
        std::snprintf(videos[i].linkedId, sizeof videos[i].linkedId, "cam%d", i);
        videos[i].linkedChannel = i + 1;
    }
    return videos;
}

class CentrePaneTest : public testsupport::ClientTest {
protected:
    CentrePaneTest() : ClientTest({.clock = true, .language = "English", .skin = true, .context = true}) {}
    // Fires the window's timer as the event loop would, after `ms` of the clock.
    void Tick(CWnd& wnd, UINT_PTR id, std::uint64_t ms)
    {
        client().clock().Advance(ms);
        wnd.SendMessage(WM_TIMER, id, 0);
    }
};

TEST_F(CentrePaneTest, CreatedItRegistersItselfAndLaysOutItsControls)
{
    CAlarmVideoWndDlg pane;
    ASSERT_TRUE(pane.CreatePane());
    EXPECT_EQ(GetAppContext()->m_windows.pAlarmVideoWndDlg, &pane);
    EXPECT_FALSE(pane.GetStyle() & WS_CHILD);
    EXPECT_EQ(pane.Division(), 4);

    // The background gives the pane its size.
    CBitmap* back = pane.Skin().BackImageUp();
    ASSERT_TRUE(back && back->GetSafeHandle());
    CRect client;
    pane.GetClientRect(&client);
    BITMAP info {};
    back->GetBitmap(&info);
    EXPECT_EQ(client.Width(), info.bmWidth);
    EXPECT_EQ(client.Height(), info.bmHeight);

    const struct {
        UINT id;
        CRect rect;
    } places[] = {{IDC_ALARM_PANE_VIDEO, CRect(6, 6, 679, 555)},
                  {IDC_ALARM_PANE_LIST, CRect(8, 563, 542, 684)},
                  {IDC_ALARM_PANE_TEXT, CRect(553, 565, 759, 681)}};
    for (const auto& place : places) {
        CWnd* child = pane.GetDlgItem(place.id);
        ASSERT_NE(child, nullptr) << place.id;
        CRect r;
        child->GetWindowRect(&r);
        pane.ScreenToClient(&r);
        EXPECT_EQ(r, place.rect) << place.id;
    }
    CHeaderCtrl* header = pane.AlarmList().GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 5);
    EXPECT_EQ(pane.AlarmList().GetColumnWidth(4), 165);

    pane.DestroyWindow();
}

TEST_F(CentrePaneTest, DestroyedItLeavesTheContext)
{
    {
        CAlarmVideoWndDlg pane;
        ASSERT_TRUE(pane.CreatePane());
    }
    EXPECT_EQ(GetAppContext()->m_windows.pAlarmVideoWndDlg, nullptr);
}

TEST_F(CentrePaneTest, SendMarksTalkAndOpensTheVideos100MsApartUntilTheGridIsFull)
{
    CAlarmVideoWndDlg pane;
    ASSERT_TRUE(pane.CreatePane());
    RecordingGrid grid(3);
    pane.GridSender().SetGrid(&grid);
    pane.ShownVideos() = Videos(4);
    const std::uint64_t start = GetClock().TickMs();

    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_SEND, 0);
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(pane.TalkMarked(w)) << w;
    ASSERT_EQ(grid.opens.size(), 1u) << "the first video goes at once";
    Tick(pane, kAlarmPaneSendTimer, 99);
    EXPECT_EQ(grid.opens.size(), 1u) << "not before 100 ms";
    Tick(pane, kAlarmPaneSendTimer, 1);
    Tick(pane, kAlarmPaneSendTimer, 100);
    Tick(pane, kAlarmPaneSendTimer, 100);
    ASSERT_EQ(grid.opens.size(), 3u) << "the fourth finds no free window";
    EXPECT_FALSE(pane.GridSender().Pending());
    for (std::size_t i = 0; i < grid.opens.size(); ++i) {
        EXPECT_EQ(grid.opens[i].id, "cam" + std::to_string(i));
        EXPECT_EQ(grid.opens[i].channel, int(i) + 1);
        EXPECT_EQ(grid.opens[i].window, 500 + int(i));
        EXPECT_EQ(grid.opens[i].tick - start, 100 * i);
    }
    pane.DestroyWindow();
}

TEST_F(CentrePaneTest, SendWithNothingShownOpensNothing)
{
    CLinkageGridSender sender;
    RecordingGrid grid(4);
    sender.SetGrid(&grid);
    EXPECT_FALSE(sender.Start({}));
    EXPECT_FALSE(sender.Step());
    EXPECT_TRUE(grid.opens.empty());
}

TEST_F(CentrePaneTest, StripMainSendsTheCentresVideos100MsApartAndARestartReplacesTheQueue)
{
    CAlarmDlg centre;
    ASSERT_TRUE(centre.CreateCentre(nullptr));
    RecordingGrid grid(8);
    centre.m_GridSender.SetGrid(&grid);
    centre.m_LinkageVideos = Videos(3);

    centre.SendMessage(WM_COMMAND, ID_ALARM_VIDEO_MAIN, 0);
    ASSERT_EQ(grid.opens.size(), 1u);
    Tick(centre, kAlarmGridSendTimer, 60);
    EXPECT_EQ(grid.opens.size(), 1u);
    Tick(centre, kAlarmGridSendTimer, 40);
    ASSERT_EQ(grid.opens.size(), 2u);
    EXPECT_EQ(grid.opens[1].tick - grid.opens[0].tick, 100u);

    // "Main" again starts over with the videos shown now.
    centre.m_LinkageVideos = Videos(1);
    centre.SendMessage(WM_COMMAND, ID_ALARM_VIDEO_MAIN, 0);
    ASSERT_EQ(grid.opens.size(), 3u);
    EXPECT_EQ(grid.opens[2].id, "cam0");
    Tick(centre, kAlarmGridSendTimer, 500);
    EXPECT_EQ(grid.opens.size(), 3u);
    EXPECT_FALSE(centre.m_GridSender.Pending());
    centre.DestroyWindow();
}

}  // namespace
