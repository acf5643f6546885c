// What the simulated platform carries out reaches the log store through its log callback, and
// the viewer finds it under its category: playback, downloads, snapshots, PTZ and presets, and
// a login the platform refused.
#include "core/AppContext.h"
#include "core/AppSettings.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimRecorder.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "playback/DownloadSliceRequests.h"
#include "playback/PlaybackRecords.h"
#include "playback/PlaybackRequests.h"
#include "tests/support/FakeClock.h"
#include "tests/users/LogFixture.h"
#include "users/LogDlg.h"
#include "users/LogQueue.h"

#include <algorithm>
#include <functional>

namespace {

// Runs the whole chain: a command sent through the context is carried out by the simulated module,
// whose callback queues a log text; the flush formats and stores it, and the dialog queries the
// database and lists it by category.
class LoggedOperations : public LogFixture {
protected:
    void SetUp() override
    {
        // The base class installs the simulated module and logs in, so the context has a module to
        // cast only after this call.
        LogFixture::SetUp();
        sim = dynamic_cast<CSimLogicMdl*>(PeekAppContext()->LogicMdl());
        ASSERT_NE(sim, nullptr);
        ASSERT_TRUE(Dlg().CreateLogWindow(nullptr));
        Dlg().InitLogView();
        // As the application object does when it is created.
        SetLogCallbackFunc(LogicLogCallback, nullptr);
    }
    void TearDown() override
    {
        // Detached before the base class shuts the context down, so that nothing logged during the
        // shutdown is handed to the callback.
        SetLogCallbackFunc(nullptr, nullptr);
        LogFixture::TearDown();
    }
    CLogDlg& Dlg() { return *m_app.m_pLogDlg; }
    void Send(const LogicCommand& command) { PeekAppContext()->SendLogicCommand(&command); }
    int ChannelNumber(int channelId)
    {
        // Commands address a channel by its number on the device, while the tests name it by its
        // ID in the organisation, such as 1001. A missing channel fails the test without ending it
        // and gives -1.
        CFLChannel* channel = Store().FindChannelById(channelId);
        EXPECT_NE(channel, nullptr) << channelId;
        return channel ? channel->m_nNumber : -1;
    }
    // The operation and result texts the list shows under a category, top to bottom.
    std::vector<std::pair<std::string, std::string>> Shown(int category)
    {
        CTreeCtrl& tree = Dlg().CategoryTree();
        // Searches depth first: each item, then its children, then its next sibling. It is a
        // std::function because the lambda has to call itself. The category number is kept in the
        // item data.
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM h) -> HTREEITEM {
            for (; h; h = tree.GetNextSiblingItem(h)) {
                if (int(tree.GetItemData(h)) == category)
                    return h;
                if (HTREEITEM inner = find(tree.GetChildItem(h)))
                    return inner;
            }
            return nullptr;
        };
        HTREEITEM item = find(tree.GetRootItem());
        EXPECT_NE(item, nullptr) << category;
        // The selection decides which rows the list holds, so it must come before they are read.
        // Column 2 is the operation and column 3 the result.
        tree.SelectItem(item);
        std::vector<std::pair<std::string, std::string>> rows;
        CListCtrl& list = Dlg().List();
        for (int r = 0; r < list.GetItemCount(); ++r)
            rows.emplace_back(list.GetItemText(r, 2).toStdString(), list.GetItemText(r, 3).toStdString());
        return rows;
    }
    static std::vector<std::string> Operations(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.first);
        return out;
    }

    // As a member it exists before SetUp runs, so the login and all later steps already see the
    // fake day.
    testsupport::FakeClock m_clock;  // today is 2024-01-15
    // Borrowed from the context, so it must not be used once TearDown has deleted that.
    CSimLogicMdl* sim = nullptr;
};

TEST_F(LoggedOperations, PlaybackDownloadSnapshotPtzAndARefusedLoginReachTheViewer)
{
    // A recording of the lobby as the platform's record query finds it.
    PlatformDescription demo;
    QString error;
    ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")), demo, error))
        << error.toStdString();
    const int lobby = ChannelNumber(1001);
    // The clock gives milliseconds, the recordings use seconds. The search covers the last six
    // hours up to now.
    const std::int64_t now = GetClock().WallMs() / 1000;
    const std::vector<SimRecording> found =
        FindSimRecordings(demo.recordings, "101", lobby, now - 6 * 3600, now, RecordSource::All, RecordType::All, now);
    // Ends the test here if nothing was found, since back() on an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    const RemoteRecordItem item = MakeRemoteRecordItem(found.back(), "101", lobby);
    // A handle value chosen by the test. Start, pause, record, capture and stop all pass it, which
    // ties them to the same playback.
    const HWND play = HWND(0x5101);

    RecordQuery query;
    query.sequence = 1;
    query.dayIndex = DayIndexOf(now - 6 * 3600);
    query.channel = lobby;
    query.start = now - 6 * 3600;
    query.end = now;
    query.deviceId = "101";
    Send(*BuildRecordQuery(query));
    Send(BuildStartPlayback(2, 7, play, lobby, item.startTime, "101", item));
    Send(BuildPausePlayback(7, play));
    Send(*BuildStartPlaybackRecord(play, 30, m_dir.file(QStringLiteral("played.mkv"))));
    Send(BuildStopPlaybackRecord(play));
    // CapturePicture is called on the module directly and not sent as a command. Without this wait
    // it could overtake the commands before it, and its log would come out of order.
    ASSERT_TRUE(sim->WaitIdle());
    sim->CapturePicture(play, WideToAnsi(m_dir.file(QStringLiteral("played.bmp"))).constData());
    Send(BuildStopPlayback(7, play));
    Send(*BuildStartDownload(3, 0, lobby, NewMemoryCopy(&item, sizeof item), "101", m_dir.file(QStringLiteral("down.mkv"))));
    Send(BuildStopDownload(3, 0, lobby, "101", item));

    // The front dome: one press of a direction repeats its request; a preset is set.
    const int dome = ChannelNumber(1101);
    for (int repeat = 0; repeat < 3; ++repeat) {
        LogicCommand move = MakeLogicCommand(LogicReq::PtzMove);
        // All three requests are identical in direction, channel, value and device, which is what
        // lets them count as one press.
        move.param1 = 1;
        move.param2 = dome;
        move.value1 = 5;
        SetDeviceIdField(move, "102");
        Send(move);
    }
    LogicCommand preset = MakeLogicCommand(LogicReq::PtzPreset);
    preset.param1 = 2;
    preset.param2 = dome;
    preset.value1 = 5;
    SetDeviceIdField(preset, "102");
    Send(preset);

    // The same login as in SetUp except for the password, so the refusal comes from the password
    // alone.
    const LogicCommand refused =
        BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("wrong"));
    Send(refused);
    // The order of these steps matters: the module must finish so that its texts are queued, the
    // flush must store them, and only then can the query find them.
    ASSERT_TRUE(sim->WaitIdle());
    FlushWithinBudget(&Dlg());
    Dlg().QueryLogs();

    // The number may be a sub-type or a category: in the formatter's tests 12 is a sub-type within
    // category 2, while 3 is a category.
    const auto playback = Shown(15);
    const std::vector<std::string> expected = {"Query playback", "Start playback", "Pause playback",
                                               "Start playback record", "Stop playback record", "Capture picture",
                                               "Stop playback", "Download playback", "Stop download playback"};
    // The comparison includes the order, so the rows must stand in the order in which the
    // operations were sent, from the record query to the stopped download.
    EXPECT_EQ(Operations(playback), expected);
    for (const auto& [operation, result] : playback) {
        // No picture has been drawn in the paused window yet: its snapshot fails, and says so.
        EXPECT_EQ(result, operation == "Capture picture" ? "Error" : "Success") << operation;
    }

    // Counted instead of compared as a whole list, so other operations filed under the same node
    // do not disturb the test.
    const std::vector<std::string> live = Operations(Shown(12));
    EXPECT_EQ(std::count(live.begin(), live.end(), "PTZ Control"), 1) << "one log for one press";
    EXPECT_EQ(std::count(live.begin(), live.end(), "PresetPoint"), 1);

    const auto server = Shown(11);
    // Exactly one row: the successful login of SetUp is not here because the queue was emptied
    // after it. The ASSERT also guards the index below.
    ASSERT_EQ(server.size(), 1u);
    EXPECT_EQ(server[0].first, "Start CMS");
    EXPECT_EQ(server[0].second, "Error") << "the refused login shows its error";
}

TEST_F(LoggedOperations, TasksPlansAndAlarmConfigurationsReachTheViewer)
{
    const struct {
        UINT code;
        const char* name;
    } requests[] = {{LogicReq::NewTask, "Front office"},     {LogicReq::OpenTask, "Front office"},
                    {LogicReq::PauseTask, "Front office"},   {LogicReq::StopTask, "Front office"},
                    {LogicReq::StartPlan, "Nights"},         {LogicReq::DeletePlan, "Nights"},
                    {LogicReq::ModifyConfig, "Door alarms"}};
    for (const auto& r : requests) {
        LogicCommand command = MakeLogicCommand(r.code);
        // These requests carry the name of the task, plan or configuration in the device ID field.
        SetDeviceIdField(command, r.name);
        Send(command);
    }
    ASSERT_TRUE(sim->WaitIdle());
    FlushWithinBudget(&Dlg());
    Dlg().QueryLogs();
    // Tasks and plans share one node and keep the order of sending; the alarm configuration is
    // filed apart from them, under 3.
    EXPECT_EQ(Operations(Shown(12)),
              (std::vector<std::string>{"New task", "Open task", "Pause task", "Stop task", "Start plan", "Delete plan"}));
    EXPECT_EQ(Operations(Shown(3)), std::vector<std::string>{"Modify config"});
}

}  // namespace
