// The alarm centre in the whole program on the fake clock: after the login the centre exists
// but is hidden; the platform's scheduled motion alarm of the armed lobby brings it up with its
// row, the tool bar counts one pending alarm and the front dome's picture fills a window of the
// centre; confirming tells the platform, closes the video and leaves nothing pending.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "core/BottomToolDlg.h"
#include "platform/audio/PlaySound.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"

namespace apptest {
namespace {

class AlarmCentreEndToEnd : public AlarmAppFixture {
protected:
    // The window of the centre's video control that shows a linked camera, -1 for none.
    static int LinkedWindow()
    {
        CVideowindowctrl1& video = Centre()->VideoControl();
        for (long i = 0; i < 4; ++i)
            if (!video.GetWindowTitleText(i).isEmpty())
                return int(i);
        return -1;
    }
};

TEST_F(AlarmCentreEndToEnd, AnArmedAlarmBringsUpTheCentreWithItsVideoAndIsConfirmed)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(centre->GetSafeHwnd());
    EXPECT_FALSE(centre->IsWindowVisible());
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->PendingAlarmCount(), 0);

    // 08:00:30: the lobby's motion; its linkage shows the front dome.
    m_clock.Advance(30000 - 5);
    ASSERT_TRUE(PumpWithClock([&] { return centre->IsWindowVisible() && centre->m_AlarmList.GetItemCount() == 1; }, 1));
    EXPECT_EQ(bar->PendingAlarmCount(), 1);
    EXPECT_TRUE(centre->m_AlarmList.GetItemText(0, 4).contains(QStringLiteral("Motion Detect")));
    ASSERT_TRUE(PumpWithClock([] { return LinkedWindow() >= 0; }, 1)) << "a window shows the linked dome";
    const int window = LinkedWindow();
    CVideowindowctrl1& video = centre->VideoControl();
    const std::uint64_t before = video.GetWindowStats(window).framesPainted;
    Sim()->RenderFrames();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return video.GetWindowStats(window).framesPainted > before; }));
    const auto frame = video.GetWindowFrame(window);
    ASSERT_TRUE(frame);
    const QImage shot = testsupport::RenderWindow(centre);
    CRect rc;
    ::GetWindowRect(HWND(video.GetWindowHwnd(window)), &rc);
    centre->ScreenToClient(&rc);
    const QColor shown = shot.pixelColor(rc.CenterPoint().x, rc.CenterPoint().y);
    const QColor expected = frame->pixelColor(frame->width() / 2, frame->height() / 2);
    EXPECT_LE(std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
                  std::abs(shown.blue() - expected.blue()),
              48)
        << "the dome's picture is painted in the centre";
    testsupport::SaveScreenshot(centre, QStringLiteral("alarm_centre_with_alarm"));

    // Confirm the row.
    const std::size_t confirmedBefore = Sim()->ConfirmedAlarms().size();
    centre->m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    centre->SendMessage(WM_COMMAND, ID_ALARM_OK, 0);
    ASSERT_TRUE(Sim()->WaitIdle());
    const auto confirmed = Sim()->ConfirmedAlarms();
    ASSERT_EQ(confirmed.size(), confirmedBefore + 1);
    EXPECT_EQ(confirmed.back().id, QByteArray("101"));
    EXPECT_EQ(confirmed.back().type, 3);
    EXPECT_EQ(centre->m_AlarmList.GetItemCount(), 0);
    EXPECT_EQ(bar->PendingAlarmCount(), 0);
    EXPECT_TRUE(PumpWithClock([] { return LinkedWindow() < 0; }, 1)) << "the video closes";
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
