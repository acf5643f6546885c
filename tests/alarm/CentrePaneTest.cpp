// The workspace's alarm video pane (created, registered, laid out, skinned by its background)
// and the pacing of videos sent to the live grid, from the pane and from the centre's strip.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmVideoWndDlg.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "tests/support/ClientFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A grid of `free` windows (handles 500, 501, ...) recording every open with its clock time.
class RecordingGrid : public ILinkageGrid {
public:
    explicit RecordingGrid(int free) : m_free(free) {}
    // Asking does not reserve a window: m_next moves on only in Open, so two calls in a row give
    // the same handle. With three free windows the answers are 500, 501 and 502, and then -1 for a
    // full grid.
    int NextFreeWindow() override { return m_next < m_free ? 500 + m_next : -1; }
    void Open(const LinkageVideoEntry& video, int window) override
    {
        // The id is copied into a string, so a record stays valid after the sender drops its
        // entry. The tick comes from the fixture's clock, which makes the distances between opens
        // exact.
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

// The channel runs one ahead of the index in the id, cam0 with channel 1 and cam1 with channel 2,
// so a sender that mixed up index and channel would be noticed.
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
        // The clock moves before the message is sent, so the handler already reads the later time.
        // No real timer has to expire, and the steps add up: 99 and then 1 reach exactly 100 ms.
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
    // The expected places are in the pane's client coordinates, while GetWindowRect answers in
    // screen coordinates, so each rectangle is converted before it is compared.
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
        // The pane goes out of scope without a DestroyWindow call, so its destruction alone has to
        // clear the pointer in the context. Otherwise the context would keep the address of a dead
        // object.
        CAlarmVideoWndDlg pane;
        ASSERT_TRUE(pane.CreatePane());
    }
    EXPECT_EQ(GetAppContext()->m_windows.pAlarmVideoWndDlg, nullptr);
}

TEST_F(CentrePaneTest, SendMarksTalkAndOpensTheVideos100MsApartUntilTheGridIsFull)
{
    CAlarmVideoWndDlg pane;
    ASSERT_TRUE(pane.CreatePane());
    // Three free windows for four videos, so the last one meets a full grid.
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
    // This completes the first 100 ms and opens cam1; the next step opens cam2 at 200 ms. The last
    // step, at 300 ms, is told -1 for cam3, and the sender gives up the rest of its queue instead
    // of waiting for a window.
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

// Category and type are numbered differently, for example category 2 is type 4 and category 5 is
// type 7. The device class changes only the word: category 4 is type 2 for both classes, but
// "OuterAlarm" for class 1 and "HostAlarm" for class 2. The categories 0 and 6 give type 0 and an
// empty key.
TEST(AlarmPaneRules, ACategoryGivesBackItsTypeAndItsWord)
{
    const struct {
        int category, deviceClass, type;
        const char* key;
    } cases[] = {{1, 1, 1, "Video Lose"}, {2, 1, 4, "VideoCover"}, {3, 1, 3, "Moving Detect"},
                 {4, 1, 2, "OuterAlarm"}, {4, 2, 2, "HostAlarm"},  {5, 1, 7, "Discon"},
                 {6, 1, 0, ""},           {0, 1, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(AlarmPaneTypeOfCategory(c.category), c.type) << c.category;
        EXPECT_EQ(AlarmPaneCategoryKey(c.category, c.deviceClass), QLatin1String(c.key)) << c.category;
    }
}

namespace {

// Builds a row's alarm with device class 1. The camera list may be empty, which gives a row that
// shows no videos; snprintf cuts texts that are too long and still terminates them.
LinkageEntry PaneAlarm(const char* id, int category, const char* time, std::vector<std::pair<const char*, int>> cams)
{
    LinkageEntry e;
    std::snprintf(e.deviceId, sizeof e.deviceId, "%s", id);
    std::snprintf(e.timeText, sizeof e.timeText, "%s", time);
    e.category = category;
    e.deviceClass = 1;
    for (const auto& [cam, channel] : cams) {
        AlarmRelateChannel c;
        std::snprintf(c.devid, sizeof c.devid, "%s", cam);
        c.chlindex = channel;
        std::snprintf(c.point, sizeof c.point, "3");
        e.cameras.push_back(c);
    }
    return e;
}

std::vector<std::string> ShownIds(CAlarmVideoWndDlg& pane)
{
    std::vector<std::string> ids;
    for (const LinkageVideoEntry& v : pane.ShownVideos())
        ids.emplace_back(v.linkedId);
    return ids;
}

}  // namespace

TEST_F(CentrePaneTest, RowsShowTheirCamerasAndTextAndUpAndDownStopAtTheEnds)
{
    CAlarmVideoWndDlg pane;
    ASSERT_TRUE(pane.CreatePane());
    pane.AppendAlarmRow(PaneAlarm("dvr1", 3, "2024-01-15 08:00:00", {{"camA", 0}, {"camB", 2}}));
    pane.AppendAlarmRow(PaneAlarm("dvr2", 1, "2024-01-15 08:00:05", {{"camC", 1}}));
    ASSERT_EQ(pane.AlarmList().GetItemCount(), 2);

    pane.OnRowClick(0);
    EXPECT_EQ(pane.CurrentRow(), 0);
    EXPECT_EQ(ShownIds(pane), (std::vector<std::string> {"camA", "camB"}));
    // Each shown video carries the handle of the video control's window with the same index, so
    // the second camera sits in window 1.
    EXPECT_EQ(pane.ShownVideos()[1].window, HWND(std::intptr_t(pane.VideoControl().GetWindowHwnd(1))));
    EXPECT_EQ(pane.ShownVideos()[1].linkedChannel, 2);
    // Carriage returns are removed first, so the comparison holds for either line ending: one line
    // with the device id, one with the translated word of category 3.
    EXPECT_EQ(pane.TextBox().GetWindowText().remove(QLatin1Char('\r')).split(QLatin1Char('\n')),
              (QStringList {QStringLiteral("dvr1"), TranslateText(QStringLiteral("Moving Detect"))}));

    // The arrow keys step as the buttons do; the last row and the first stay where they are.
    MSG down {};
    down.hwnd = pane.AlarmList().GetSafeHwnd();
    down.message = WM_KEYDOWN;
    down.wParam = VK_DOWN;
    // The key message is handed over directly because the test runs no message loop. A true result
    // means that the pane has consumed the key, so the list does not handle it a second time.
    EXPECT_TRUE(static_cast<CWnd&>(pane).PreTranslateMessage(&down));
    EXPECT_EQ(pane.CurrentRow(), 1);
    EXPECT_EQ(ShownIds(pane), std::vector<std::string> {"camC"}) << "the row before closed its videos";
    // The step also moves the list's own selection, which has to agree with CurrentRow.
    EXPECT_EQ(pane.AlarmList().GetNextItem(-1, LVNI_SELECTED), 1);
    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_DOWN, 0);
    EXPECT_EQ(pane.CurrentRow(), 1);
    // From row 1 the first "up" reaches row 0 and the second changes nothing; the selection does
    // not wrap round to the last row.
    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_UP, 0);
    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_UP, 0);
    EXPECT_EQ(pane.CurrentRow(), 0);
    EXPECT_EQ(ShownIds(pane), (std::vector<std::string> {"camA", "camB"}));

    // A double click in the video control toggles one window; the close box hides the pane.
    pane.DblClick();
    EXPECT_TRUE(pane.SingleView());
    pane.DblClick();
    EXPECT_FALSE(pane.SingleView());
    pane.ShowWindow(SW_SHOW);
    pane.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(pane.IsWindowVisible());
    EXPECT_TRUE(pane.GetSafeHwnd()) << "hidden, not destroyed";
    pane.DestroyWindow();
}

TEST_F(CentrePaneTest, ConfirmConfirmsTheSelectedRowsAlarmInTheCentre)
{
    CAlarmDlg centre;
    ASSERT_TRUE(centre.CreateCentre(nullptr));
    // A motion alarm raised through the centre's own entry point, so that the pane has a pending
    // alarm to confirm.
    LogicNotify n {};
    n.code = 801;
    n.param1 = 3;  // motion
    n.param2 = 1;
    n.value2 = 1;
    std::strncpy(n.deviceId, "dvr1", sizeof n.deviceId - 1);
    centre.OnAlarm(&n, QString());
    ASSERT_EQ(centre.PendingAlarmCount(), 1);
    const tagAlarmInfo& alarm = centre.m_state.m_Alarms.begin()->second;

    CAlarmVideoWndDlg pane;
    ASSERT_TRUE(pane.CreatePane());
    // Both rows carry the device and the time text of the pending alarm. Only the category
    // differs, 3 as in the alarm and 1 in the second row, so device and time alone must not be
    // enough to confirm it.
    pane.AppendAlarmRow(PaneAlarm("dvr1", 3, alarm.timeTextA, {}));
    pane.AppendAlarmRow(PaneAlarm("dvr1", 1, alarm.timeTextA, {}));
    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_CONFIRM, 0);
    EXPECT_EQ(centre.PendingAlarmCount(), 1) << "no row selected, nothing confirmed";
    pane.AlarmList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    pane.SendMessage(WM_COMMAND, IDC_ALARM_PANE_CONFIRM, 0);
    EXPECT_EQ(centre.PendingAlarmCount(), 1) << "the loss row names another alarm";
    // Row 1 is deselected first, so that the matching row 0 is the only one selected. The command
    // is the pane's OK this time, and it confirms just as the confirm button does.
    pane.AlarmList().SetItemState(1, 0, LVIS_SELECTED);
    pane.AlarmList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    pane.SendMessage(WM_COMMAND, ID_ALARM_PANE_OK, 0);
    EXPECT_EQ(centre.PendingAlarmCount(), 0);
    pane.DestroyWindow();
    centre.DestroyWindow();
}

TEST_F(CentrePaneTest, SendWithNothingShownOpensNothing)
{
    CLinkageGridSender sender;
    RecordingGrid grid(4);
    sender.SetGrid(&grid);
    // Start reports whether there is anything to send. With an empty list it returns false, and a
    // Step after it finds no queue and does not touch the grid.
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
    // The pause is measured on the clock, not in timer messages: the tick at 60 ms opens nothing,
    // and the one 40 ms later completes the 100 ms.
    Tick(centre, kAlarmGridSendTimer, 60);
    EXPECT_EQ(grid.opens.size(), 1u);
    Tick(centre, kAlarmGridSendTimer, 40);
    ASSERT_EQ(grid.opens.size(), 2u);
    EXPECT_EQ(grid.opens[1].tick - grid.opens[0].tick, 100u);

    // "Main" again starts over with the videos shown now.
    centre.m_LinkageVideos = Videos(1);
    // The third video of the first list is still queued here. The restart drops it and opens the
    // new list's cam0 at once, without waiting for the rest of the pause.
    centre.SendMessage(WM_COMMAND, ID_ALARM_VIDEO_MAIN, 0);
    ASSERT_EQ(grid.opens.size(), 3u);
    EXPECT_EQ(grid.opens[2].id, "cam0");
    // Even 500 ms later no fourth open follows, which shows that nothing of the replaced queue was
    // left.
    Tick(centre, kAlarmGridSendTimer, 500);
    EXPECT_EQ(grid.opens.size(), 3u);
    EXPECT_FALSE(centre.m_GridSender.Pending());
    centre.DestroyWindow();
}

}  // namespace
