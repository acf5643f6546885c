// The end of the program when the application object goes without its exit (an end-to-end
// test's failed assertion returns early): every thread it started is stopped and joined, the
// simulated platform's download writer among them, before its windows and images go.

#include "tests/app/AppStartFixture.h"

#include "core/BottomToolDlg.h"
#include "playback/DownloadSliceResources.h"
#include "playback/PlaybackIds.h"
#include "playback/VideoImplementation.h"
#include "platform/logic/SimLogicMdl.h"

#include <QFileInfo>

namespace {

using apptest::AppStartFixture;

class ShutdownEndToEnd : public AppStartFixture {};

TEST_F(ShutdownEndToEnd, AnApplicationGoneWithoutItsExitStopsThePlatformAndItsDownload)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    QString downloading;
    {
        COrvaZevirEvaradaApp app;
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
        CSimLogicMdl* sim = apptest::Sim();
        ASSERT_NE(sim, nullptr);
        CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
        bar->OnPlayback();
        CVideoImplementation* window = bar->PlaybackWindow();
        ASSERT_NE(window, nullptr);
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_DOWNLOAD, BN_CLICKED), 0);
        CVideoDownloadDlg& dl = window->m_DownloadPage;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.m_Tree.FindItemInMap1("1002") != nullptr; }));
        dl.m_Tree.SelectItem(dl.m_Tree.FindItemInMap1("1002"));
        const CTime yesterday = CTime::GetCurrentTime() - CTimeSpan(1, 0, 0, 0);
        dl.m_Calendar.SetDate(yesterday.GetDay(), yesterday.GetMonth(), yesterday.GetYear());
        const CPoint cell = CalendarDayRect(yesterday.GetYear(), yesterday.GetMonth(), yesterday.GetDay()).CenterPoint();
        dl.m_Calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return dl.IsQueryIdle() && dl.m_RecordList.GetItemCount() > 0; }));

        // A slow download, its writer running when the object goes.
        sim->SetDownloadRate(1);
        dl.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dl.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DL_START, BN_CLICKED), 0);
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            sim->RenderFrames();
            const auto running = sim->RunningDownloads();
            return !running.empty() && running[0].framesWritten > 0;
        }));
        downloading = sim->RunningDownloads()[0].path;
    }
    // The context and its logic module are gone: the platform's threads were joined, and the
    // writer closed the download it was writing, which did not finish, so it left no file.
    EXPECT_EQ(PeekAppContext(), nullptr);
    EXPECT_EQ(apptest::CountCode(apptest::g_lastCommands, LogicReq::StartDownload), 1);
    EXPECT_FALSE(downloading.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloading)) << downloading.toStdString();
    EXPECT_FALSE(QFileInfo::exists(downloading + QLatin1String(CSimLogicMdl::kPartialSuffix)));
}

}  // namespace
