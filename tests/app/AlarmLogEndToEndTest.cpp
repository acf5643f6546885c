// The alarm log in the whole program on the fake clock: the armed lobby's motion alarm begins,
// ends and is confirmed in the alarm centre, and the day's file holds its line with the linked
// domes; the playback window's alarm search lists it with its three times and its linkage
// dialog plays the linked dome back up to the alarm's time (the recorder's clock read in the
// picture) and finds its local recordings of that moment. The plate server's Telv alarm is counted
// and kept in the user's ".telv" file over a restart.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/SearchAlarmDlg.h"
#include "alarm/TelvAlarmInfoDlg.h"
#include "core/BottomToolDlg.h"
#include "model/FLNodes.h"
#include "platform/audio/PlaySound.h"
#include "platform/logic/FrameGenerator.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/win/Screens.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/VideoImplementation.h"
#include "skin/SkinMessages.h"
#include "tests/playback/LocalFileFixture.h"
#include "tests/support/FakeClock.h"

#include <QFile>
#include <QFileInfo>

namespace apptest {
namespace {

class AlarmLogEndToEnd : public AlarmAppFixture {
protected:
    QByteArray DayFile() const
    {
        const QString path = AlarmLogFilePath(QStringLiteral("127.0.0.1"), QStringLiteral("admin"),
                                              CTime(2024, 1, 15, 8, 0, 0).GetTime());
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The picture is the synthetic recording's frame at `time`: its clock shows that time.
bool ShowsRecordedTime(const QImage& frame, const QByteArray& title, std::int64_t time)
{
    FrameSpec spec;
    spec.title = title;
    spec.width = frame.width();
    spec.height = frame.height();
    spec.wallMs = time * 1000;
    const auto expected = RenderChannelFrame(spec);
    // The clock stands in the top right quarter of the picture.
    for (int y = 8; y < frame.height() / 8; ++y)
        for (int x = frame.width() / 2; x < frame.width() - 10; ++x)
            if (frame.pixel(x, y) != expected->pixel(x, y))
                return false;
    return true;
}

HTREEITEM FindDevice(CMyTreeCtrl& tree, const char* id)
{
    std::vector<HTREEITEM> open {tree.GetRootItem()};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = tree.GetNextSiblingItem(item)) {
            auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_DEVICE && qstrcmp(static_cast<CFLDevice*>(node)->m_szId, id) == 0)
                return item;
            if (HTREEITEM child = tree.GetChildItem(item))
                open.push_back(child);
        }
    }
    return nullptr;
}

TEST_F(AlarmLogEndToEnd, AConfirmedAlarmIsLoggedFoundAndItsLinkedDomePlayedBack)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);

    // 08:00:30 the lobby's motion begins, 08:01:30 it ends; then it is confirmed.
    m_clock.Advance(30000 - 5);
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_AlarmList.GetItemCount() == 1; }, 1));
    ASSERT_TRUE(PumpWithClock([&] { return centre->GetPendingAlarmLogRecords("101", 0, 3).size() == 1 &&
                                           centre->GetPendingAlarmLogRecords("101", 0, 3)[0].disappear != 0; },
                              100));
    EXPECT_TRUE(DayFile().isEmpty());
    centre->ConfirmAlarmByIdentity("101", 0, 3, "2024-01-15 08:00:30", kAlarmClassDevice);
    const QByteArray line = DayFile();
    ASSERT_EQ(line.count("\r\n"), 1) << line.constData();
    EXPECT_TRUE(line.contains("/tMotion Detect/t2024-01-15 08:00:30/t2024-01-15 08:01:3")) << line.constData();
    EXPECT_TRUE(line.contains("(102)&")) << "the front dome is linked: " << line.constData();
    EXPECT_TRUE(line.contains("(204)&")) << "and the yard dome";

    // The playback window's alarm search finds it with its three times.
    CBottomToolDlg* bar = GetAppContext()->m_windows.pBottomToolDlg;
    bar->OnPlayback();
    CSearchAlarmDlg* search = GetAppContext()->m_windows.pSearchAlarmDlg;
    ASSERT_NE(search, nullptr);
    search->ShowWindow(SW_SHOW);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return FindDevice(search->m_Tree, "101") != nullptr; }));
    search->m_Tree.SelectItem(FindDevice(search->m_Tree, "101"));
    search->m_skin.m_cbxAlarmStatus.SetCurSel(1);  // confirmed
    search->StartAlarmSearch();
    ASSERT_TRUE(PumpWithClock([&] { return !search->IsSearching(); }, 1));
    ASSERT_EQ(search->m_List.GetItemCount(), 1) << search->ResultText().toStdString();
    EXPECT_EQ(search->m_List.GetItemText(0, 4), QStringLiteral("2024-01-15 08:00:30"));
    EXPECT_TRUE(search->m_List.GetItemText(0, 5).startsWith(QStringLiteral("2024-01-15 08:01:3")));
    EXPECT_FALSE(search->m_List.GetItemText(0, 6).isEmpty());
    EXPECT_EQ(search->m_List.GetItemText(0, 2), QStringLiteral("AlarmConfirm"));

    // Its linkage dialog lists the domes; all of them go to the playback page at the alarm's time.
    search->SendMessage(WM_LISTROW_CLICK, MAKELONG(0, 3));
    ASSERT_TRUE(search->m_LinkDlg.IsWindowVisible());
    EXPECT_FALSE(search->m_LinkDlg.m_List.GetItemText(0, 1).isEmpty());
    EXPECT_EQ(search->m_LinkDlg.AlarmTime(), CTime(2024, 1, 15, 8, 0, 30).GetTime());
    search->m_LinkDlg.SendMessage(WM_COMMAND, IDC_SA_ALL_PLAYBACK, 0);
    CPlaybackDlg* playback = GetAppContext()->m_windows.pPlaybackDlg;
    ASSERT_NE(playback, nullptr);
    // The front dome plays the minutes up to the alarm: the recorder's clock in its picture says so.
    CSimLogicMdl* sim = apptest::Sim();
    ASSERT_TRUE(PumpWithClock([&] { return sim->PlaybackInfo(playback->PlayHandle(0)).playing; }, 1));
    const std::uint64_t painted = playback->m_VideoCtrl.GetWindowStats(0).framesPainted;
    const std::int64_t before = sim->PlaybackInfo(playback->PlayHandle(0)).positionMs / 1000;
    sim->RenderFrames();
    const std::int64_t after = sim->PlaybackInfo(playback->PlayHandle(0)).positionMs / 1000;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return playback->m_VideoCtrl.GetWindowStats(0).framesPainted > painted; }));
    const auto frame = playback->m_VideoCtrl.GetWindowFrame(0);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(ShowsRecordedTime(*frame, "Front square", before) || ShowsRecordedTime(*frame, "Front square", after))
        << "the picture shows the recorded time";
    EXPECT_FALSE(ShowsRecordedTime(*frame, "Front square", after + 60)) << "and no other";
    // The query looks back two minutes from the alarm and plays from there.
    EXPECT_LE(std::abs(before - (CTime(2024, 1, 15, 8, 0, 30).GetTime() - 120)), 2) << "played up to the alarm";

    // LocalFile: the local file page finds this machine's recording of the first linked dome
    // that was being written when the alarm appeared.
    const QString recording =
        m_dir.file(QStringLiteral("Record/admin/20240115/Headquarters(1)_Front dome(102)_Dome(0)_080000.dav"));
    localfiles::WriteSized(recording, 4096, QDateTime(QDate(2024, 1, 15), QTime(8, 5, 0)));
    localfiles::WriteSized(m_dir.file(QStringLiteral("Record/admin/20240115/Headquarters(1)_Front dome(102)_Dome(0)_081000.dav")),
                           4096, QDateTime(QDate(2024, 1, 15), QTime(8, 15, 0)));
    search->m_LinkDlg.SendMessage(WM_LISTROW_CLICK, MAKELONG(0, 4));
    CVideoImplementation* window = bar->PlaybackWindow();
    ASSERT_NE(window, nullptr);
    CLocalFileSearchDlg& local = window->m_LocalFilePage;
    EXPECT_EQ(window->VisiblePage(), kPageLocalFile);
    EXPECT_EQ(local.Skin().m_cbxFileType.GetCurSel(), kFileLocalRecord);
    ASSERT_TRUE(PumpWithClock([&] { return !local.IsSearching(); }, 10));
    ASSERT_EQ(local.RowCount(), 1) << local.StatusText().toStdString();
    EXPECT_EQ(local.RowPath(0), recording);
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_F(AlarmLogEndToEnd, ATelvAlarmIsCountedAndKeptOverARestart)
{
    {
        COrvaZevirEvaradaApp app;
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
        // The plate server's first lane raises analysis type 205.
        Sim()->InjectTelvAlarm("305", 205, 0);
        ASSERT_TRUE(PumpWithClock([] { return Centre()->CountOpenAlarms("305", 0, 205) == 1; }, 1));
        app.ExitInstance();
    }
    ASSERT_TRUE(QFile::exists(TelvRecordFilePath(QStringLiteral("127.0.0.1"), QStringLiteral("admin"))));
    EXPECT_EQ(QFileInfo(TelvRecordFilePath(QStringLiteral("127.0.0.1"), QStringLiteral("admin"))).size(),
              qint64(4 + kTelvAlarmRecordSize));
    g_bSessionReady = 0;  // a new process starts with its session not yet ready
    COrvaZevirEvaradaApp again;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, again));
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    ASSERT_TRUE(PumpWithClock([] { return Centre() && Centre()->m_TelvRecords.Loaded(); }, 1));
    EXPECT_EQ(Centre()->CountOpenAlarms("305", 0, 205), 1);
    CTelvAlarmInfoDlg* list = Centre()->TelvAlarmInfoDlg();
    list->Reset(QStringLiteral("305"), 0, 205);
    Centre()->FillTelvAlarmList("305", 0, 205);
    EXPECT_EQ(list->m_List.GetItemCount(), 1);
    again.ExitInstance();
}

}  // namespace
}  // namespace apptest
