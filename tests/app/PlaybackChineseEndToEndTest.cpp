// The remote playback and download pages in Chinese, with yesterday's recordings listed and a
// download running, for the screenshots that show the captions fit.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "playback/DownloadSliceResources.h"
#include "playback/PlaybackIds.h"
#include "playback/VideoImplementation.h"
#include "platform/win/Clock.h"

namespace {

using apptest::AppStartFixture;

// Takes the playback window through its two pages and saves a picture of each once it has content.
// Both pages need the same order: wait until the tree holds channel 1002, select it, double-click
// yesterday, then wait for the query to deliver recordings. The download page goes on to start two
// downloads and waits for progress on the first.
class PlaybackChineseEndToEnd : public AppStartFixture {
protected:
    static void DoubleClickDay(CYMTimeSectionDlg& calendar, const CTime& day)
    {
        // Brings the day's month into view before the click, since on the 1st yesterday lies in
        // the previous month.
        calendar.SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
        const CPoint cell = CalendarDayRect(day.GetYear(), day.GetMonth(), day.GetDay()).CenterPoint();
        calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    }
};

TEST_F(PlaybackChineseEndToEnd, ThePlaybackAndDownloadPagesInChinese)
{
    SetLanguage("Chinese");
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_NE(sim, nullptr);
    bar->OnPlayback();
    CVideoImplementation* window = bar->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    const CTime yesterday = CTime::GetCurrentTime() - CTimeSpan(1, 0, 0, 0);

    CPlaybackDlg& page = window->m_PlaybackPage;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.m_Tree.FindItemInMap1("1002") != nullptr; }));
    page.m_Tree.SelectItem(page.m_Tree.FindItemInMap1("1002"));
    DoubleClickDay(page.m_Calendar, yesterday);
    // Idle alone could also be true before the query starts, so records are required too.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return page.IsQueryIdle() && !page.WindowState(0).m_Records.empty(); }));
    EXPECT_FALSE(testsupport::SaveScreenshot(window, QStringLiteral("playback_page_zh")).isEmpty());

    window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_DOWNLOAD, BN_CLICKED), 0);
    CVideoDownloadDlg& dl = window->m_DownloadPage;
    ASSERT_TRUE(dl.IsWindowVisible());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.m_Tree.FindItemInMap1("1002") != nullptr; }));
    dl.m_Tree.SelectItem(dl.m_Tree.FindItemInMap1("1002"));
    dl.m_cbxType.SetCurSel(2);
    DoubleClickDay(dl.m_Calendar, yesterday);
    // More than two rows means rows 0 and 1 exist and at least one stays unselected.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.IsQueryIdle() && dl.m_RecordList.GetItemCount() > 2; }));
    sim->SetDownloadRate(20);
    for (int i = 0; i < dl.m_RecordList.GetItemCount(); ++i)
        dl.m_RecordList.SetItemState(i, i < 2 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    dl.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DL_START, BN_CLICKED), 0);
    // The row id is kept, and each poll turns it into the current list position.
    const int first = dl.Tasks().rows[0].rowId;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        sim->RenderFrames();
        const ListProgressRecord* p = dl.m_RecordList.FindProgress(dl.ItemOfRow(first));
        return p && p->done > 0;
    }));
    EXPECT_FALSE(testsupport::SaveScreenshot(window, QStringLiteral("download_page_zh")).isEmpty());
    app.ExitInstance();
}

}  // namespace
