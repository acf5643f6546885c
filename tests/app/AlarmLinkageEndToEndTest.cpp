// An alarm's linkage in the whole program on the fake clock: the lobby's scheduled motion
// alarm, whose demo rule links the front dome and the yard dome, switches the centre to its
// linkage tab with the detail text, paints both domes' pictures in the centre's windows,
// offers them to a matrix, and confirming closes both videos.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "core/VideoRequestScheduler.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "tests/support/Screenshot.h"

#include <QCursor>

namespace apptest {
namespace {

class AlarmLinkageEndToEnd : public AlarmAppFixture {
protected:
    static CVideowindowctrl1& Video() { return Centre()->VideoControl(); }
    // The detail text, its line break as the edit control keeps it.
    static QString DetailText()
    {
        return Centre()->m_DetailEdit.GetWindowText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The centre's windows that show a linked camera.
    static std::vector<int> LinkedWindows()
    {
        std::vector<int> shown;
        for (long i = 0; i < 4; ++i)
            if (!Video().GetWindowTitleText(i).isEmpty())
                shown.push_back(int(i));
        return shown;
    }
    // Starts the program, logs in and waits for the lobby's alarm at 08:00:30 and both videos.
    void RunToLinkage(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
        m_clock.Advance(30000 - 5);
        CAlarmDlg* centre = Centre();
        ASSERT_TRUE(PumpWithClock(
            [&] { return centre->IsWindowVisible() && centre->m_state.m_Linkages.size() == 1; }, 1));
        ASSERT_TRUE(PumpWithClock([] { return LinkedWindows().size() == 2; }, 1)) << "both domes are shown";
    }
    // Paints a frame into every window and checks the centre shows each window's picture.
    void ExpectPicturesPainted()
    {
        CAlarmDlg* centre = Centre();
        std::vector<std::uint64_t> before;
        for (int w : LinkedWindows())
            before.push_back(Video().GetWindowStats(w).framesPainted);
        Sim()->RenderFrames();
        const std::vector<int> windows = LinkedWindows();
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            for (std::size_t k = 0; k < windows.size(); ++k)
                if (Video().GetWindowStats(windows[k]).framesPainted <= before[k])
                    return false;
            return true;
        }));
        const QImage shot = testsupport::RenderWindow(centre);
        for (int w : windows) {
            SCOPED_TRACE(w);
            const auto frame = Video().GetWindowFrame(w);
            ASSERT_TRUE(frame);
            CRect rc;
            ::GetWindowRect(HWND(Video().GetWindowHwnd(w)), &rc);
            centre->ScreenToClient(&rc);
            const QColor shown = shot.pixelColor(rc.CenterPoint().x, rc.CenterPoint().y);
            const QColor expected = frame->pixelColor(frame->width() / 2, frame->height() / 2);
            EXPECT_LE(std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
                          std::abs(shown.blue() - expected.blue()),
                      48)
                << "the dome's picture is painted in the centre";
        }
    }
};

TEST_F(AlarmLinkageEndToEnd, TheLobbyAlarmShowsItsLinkageAndBothDomesUntilItIsConfirmed)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(RunToLinkage(app));
    CAlarmDlg* centre = Centre();
    EXPECT_EQ(centre->m_state.m_FilterTab, kAlarmTabRelate);
    ASSERT_EQ(centre->m_AlarmList.GetItemCount(), 1);
    EXPECT_EQ(centre->m_state.m_CurrentLinkage, int(centre->m_AlarmList.GetItemData(0)));
    EXPECT_EQ(DetailText(), QStringLiteral("Motion\nRecorder of the headquarters lobby, rack 2"));
    EXPECT_TRUE(centre->m_DetailEdit.IsWindowVisible());
    EXPECT_EQ(centre->m_LinkageVideos.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ExpectPicturesPainted());
    testsupport::SaveScreenshot(centre, QStringLiteral("alarm_linkage_tab_en"));

    // Both windows go to a matrix: the domes' channels by their organisation ids.
    XMLMonitorScheme scheme;
    COrganizationStore* store = GetAppContext()->OrganizationStore();
    ASSERT_EQ(centre->SendToMatrix(&scheme, 2, store, 0), 1);
    XMLTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 4);
    std::vector<std::pair<std::uint32_t, int>> ids;  // channel id, vendor code
    for (int i = 0; i < task->windows; ++i)
        for (int c = 0; c < task->GetWindow(i)->GetChannelCount(); ++c)
            ids.emplace_back(task->GetWindow(i)->GetChannelAt(c)->id, task->GetWindow(i)->GetChannelAt(c)->devType);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::pair<std::uint32_t, int>>{{1101, 1}, {2101, 2}})) << "dahua 1, hik 2";
    // "ShowWnd": the windows with video in order; an "IPC" goes by its device id.
    const HWND third = HWND(Video().GetWindowHwnd(2));
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 8, third, "103", 0));
    tagWindowChannelInfo playing {};
    ASSERT_TRUE(PumpWithClock([&] { return store->GetActiveWindowChannel(third, &playing) == 0; }, 1));
    XMLMonitorScheme shownScheme;
    ASSERT_EQ(centre->SendToMatrix(&shownScheme, 1, store, 0), 1);
    XMLTask* shownTask = shownScheme.FindTask("sendtomatrix");
    ASSERT_NE(shownTask, nullptr);
    ASSERT_EQ(shownTask->windows, 3);
    ASSERT_EQ(shownTask->GetWindow(2)->GetChannelCount(), 1);
    EXPECT_EQ(shownTask->GetWindow(2)->GetChannelAt(0)->id, 103u);
    EXPECT_STREQ(shownTask->GetWindow(2)->GetChannelAt(0)->deviceId, "103");
    QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 0, 8, third, "103", 0));
    ASSERT_TRUE(PumpWithClock([&] { return store->GetActiveWindowChannel(third, &playing) != 0; }, 1));

    // "CurWnd" with "Accede round": the selected second window's channel in the task's
    // second window, the first left empty; with another method a one-window task.
    ASSERT_TRUE(Video().SelectWindow(1));
    const std::uint32_t second = Video().GetWindowTitleText(1).contains(QStringLiteral("Yard")) ? 2101 : 1101;
    for (const int method : {1, 0}) {
        SCOPED_TRACE(method);
        XMLMonitorScheme current;
        ASSERT_EQ(centre->SendToMatrix(&current, 0, store, method), 1);
        XMLTask* one = current.FindTask("sendtomatrix");
        ASSERT_NE(one, nullptr);
        ASSERT_EQ(one->windows, method == 1 ? 2 : 1);
        XMLProtocalWindow* last = one->GetWindow(one->windows - 1);
        ASSERT_EQ(last->GetChannelCount(), 1);
        EXPECT_EQ(last->GetChannelAt(0)->id, second);
        EXPECT_EQ(last->GetChannelAt(0)->no, 0);
        if (method == 1) {
            EXPECT_EQ(one->GetWindow(0)->GetChannelCount(), 0);
        }
    }

    // The strip shows over the bottom of the videos while the pointer is there.
    CRect video;
    Video().GetWindowRect(&video);
    QCursor::setPos(QPoint(video.CenterPoint().x, video.bottom - 10));
    MSG move {};
    move.hwnd = HWND(Video().GetWindowHwnd(0));
    move.message = WM_MOUSEMOVE;
    static_cast<CWnd*>(centre)->PreTranslateMessage(&move);
    ASSERT_TRUE(centre->m_pVideoToolBar && centre->m_pVideoToolBar->GetSafeHwnd());
    EXPECT_TRUE(centre->m_pVideoToolBar->IsWindowVisible());
    {
        // Painted above the videos: the centre's picture there is the strip's own.
        const QImage shot = testsupport::RenderWindow(centre);
        const QImage own = testsupport::RenderWindow(centre->m_pVideoToolBar.get());
        CRect strip;
        centre->m_pVideoToolBar->GetWindowRect(&strip);
        centre->ScreenToClient(&strip);
        int differing = 0;
        for (int x = 4; x < strip.Width() - 4; x += 7)
            for (int y = 4; y < strip.Height() - 4; y += 5)
                differing += shot.pixel(strip.left + x, strip.top + y) != own.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "the strip shows over the videos";
    }
    testsupport::SaveScreenshot(centre, QStringLiteral("alarm_linkage_videos_strip"));

    centre->m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    centre->SendMessage(WM_COMMAND, ID_ALARM_OK, 0);
    EXPECT_TRUE(PumpWithClock([] { return LinkedWindows().empty(); }, 1)) << "both videos close";
    EXPECT_TRUE(centre->m_LinkageVideos.empty());
    // The engine ends the alarm's records; with no linkage left the linkage closes.
    EXPECT_TRUE(PumpWithClock([&] { return centre->m_Linkage.m_bLinkageShown == 0; }, 1));
    EXPECT_TRUE(centre->m_state.m_Linkages.empty());
    EXPECT_EQ(centre->m_state.m_CurrentLinkage, -1);
    EXPECT_TRUE(DetailText().isEmpty());
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_F(AlarmLinkageEndToEnd, TheLinkageTabInChinese)
{
    SetLanguage("Chinese");
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(RunToLinkage(app));
    EXPECT_EQ(DetailText(), QStringLiteral("移动侦测\nRecorder of the headquarters lobby, rack 2"));
    ASSERT_NO_FATAL_FAILURE(ExpectPicturesPainted());
    testsupport::SaveScreenshot(Centre(), QStringLiteral("alarm_linkage_tab_zh"));
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
