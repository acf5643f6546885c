// The download page over the simulated platform: the queue's states and their order, the
// replies 509 to 511, the save paths, the pending size, merging query replies and the time bar.

#include "tests/playback/PageFixture.h"
#include "core/InitLanguage.h"

#include "playback/DownloadSliceRequests.h"
#include "playback/DownloadTaskList.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/players/MediaSource.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

using State = std::vector<int>;

// Runs the download page against the simulated platform, from a query to the finished file. Tests
// usually list recordings, mark rows as queued and let StartNextDownload pick one, then compare
// the task rows' states, the list's texts and the requests sent. Some hold the simulator's answers
// and hand the page replies of their own, which moves the states one step at a time; others let
// the simulator write real files. Tests speak of rows by index, but replies and requests carry row
// ids, so Row translates.
class DownloadQueueTest : public PlaybackPageTest {
protected:
    void SetUp() override
    {
        PlaybackPageTest::SetUp();
        window->ShowDownloadPage();
        ASSERT_TRUE(dl().IsActive());
        // The name contains "default", so each row gets a generated file name. With a plain name
        // such as mine.dav, two rows of the same day would get the same path.
        templ = client().dir().file(QStringLiteral("Download/admin/default.dad"));
        QDir().mkpath(QFileInfo(templ).absolutePath());
    }

    CVideoDownloadDlg& dl() { return window->m_DownloadPage; }

    // The motion recordings of 2024-01-14 of "Reception" (90 s each), listed on the page.
    void QueryMotionRecords()
    {
        // The date, type and camera must be set before QueryRecords, which takes its search from
        // the page's controls.
        const CTime day(At(14, 0, 0));
        dl().m_Calendar.SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
        dl().m_cbxType.SetCurSel(2);
        dl().m_Tree.SelectItem(dl().m_Tree.FindItemInMap1(QStringLiteral("1002")));
        // 1 means the query was accepted; a busy queue gives -1. The rows are counted only after
        // Settle has let the answers in.
        ASSERT_EQ(dl().QueryRecords(FALSE), 1);
        Settle();
        // Tests use indexes 0 to 2, so fewer than three rows would make Row read past the end.
        ASSERT_GE(dl().Tasks().rows.size(), 3u);
        ASSERT_EQ(dl().m_RecordList.GetItemCount(), int(dl().Tasks().rows.size()));
    }
    // Row ids, unlike indexes, are what requests, replies and ItemOfRow use.
    int Row(int index) { return dl().Tasks().rows[std::size_t(index)].rowId; }
    // Queues rows as the start command does once it has its template.
    void Queue(std::initializer_list<int> indexes)
    {
        for (int i : indexes) {
            // The task's state and the text in the list are separate, so both are set. Passing the
            // template gives the row its save path.
            dl().Tasks().SetRowState(Row(i), DownloadTaskState::Queued, &templ);
            dl().SetRowStateText(Row(i), DownloadTaskState::Queued);
        }
        // Called once, after all rows are marked, so the earliest one is picked and the others
        // wait. If a download is already running, nothing new starts.
        dl().StartNextDownload(0);
        Settle();
    }
    // The first rows' states as numbers: 2 is queued, 3 downloading and 4 finished; 1 is a row
    // outside the queue, whether never queued, refused or stopped. The caller must not ask for
    // more rows than the query gave.
    State States(int count)
    {
        State out;
        for (int i = 0; i < count; ++i)
            out.push_back(dl().Tasks().rows[std::size_t(i)].state);
        return out;
    }
    // Column 6 is the status text. It is empty for a row in state 1.
    QString StatusText(int index) { return dl().m_RecordList.GetItemText(dl().ItemOfRow(Row(index)), 6); }
    void Select(std::initializer_list<int> indexes)
    {
        // Clears the selection first, so that the given rows replace it and are not added to what
        // an earlier step selected.
        for (int i = 0; i < dl().m_RecordList.GetItemCount(); ++i)
            dl().m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
        for (int i : indexes)
            dl().m_RecordList.SetItemState(dl().ItemOfRow(Row(i)), LVIS_SELECTED, LVIS_SELECTED);
    }
    // Builds a reply that carries the row's id, with the result in param1 and the amount in
    // param2. For a start, 0 is accepted; for progress, 0 is under way and 1 is the end.
    LogicNotify Reply(UINT code, int index, int result, int amount = 0)
    {
        LogicNotify n = MakeLogicCommand(code);
        SetRecordWords(n, WORD(Row(index)), 0);
        n.param1 = result;
        n.param2 = amount;
        return n;
    }
    // Moves the clock on until `done` holds; the platform's writer encodes in real time.
    bool RunUntil(const std::function<bool()>& done)
    {
        // Each pass tests the condition, moves the clock on by half a second and tests again. The
        // condition may run twice in a pass, so it should only read state.
        return testsupport::PumpUntil([&] {
            if (done())
                return true;
            Run(500);
            return done();
        });
    }
    // Covers the requests since the start of the test, so expected lists grow from step to step,
    // and a row started twice would appear twice.
    std::vector<int> SentRows(UINT code)
    {
        std::vector<int> rows;
        for (const LogicCommand& c : Sent(code))
            rows.push_back(DownloadRowOf(c));
        return rows;
    }

    QString templ;
};

TEST_F(DownloadQueueTest, QueuedRowsDownloadOneAfterAnotherThroughTheirStates)
{
    QueryMotionRecords();
    // With answers held, the replies in the table below are the only ones the page gets.
    sim()->HoldAnswers(true);
    Queue({0, 1, 2});
    // Only the earliest downloads; the others wait in the list.
    EXPECT_EQ(SentRows(LogicReq::StartDownload), std::vector<int>{Row(0)});
    EXPECT_EQ(States(3), (State{3, 2, 2}));
    EXPECT_EQ(StatusText(0), QStringLiteral("In download"));
    EXPECT_EQ(StatusText(1), QStringLiteral("In list"));
    EXPECT_EQ(dl().Tasks().GetQueueStatus(), DownloadQueueStatus::Downloading);
    // Note the sign: a busy queue is reported as -1.
    EXPECT_EQ(dl().IsQueueBusy(), -1);
    // A query is refused while the queue is busy, and the rows stay.
    EXPECT_EQ(dl().QueryRecords(FALSE), -1);
    EXPECT_EQ(dl().LastNotice(), QStringLiteral("Platback video is downlaoding, cann't query"));

    // Steps run in order, and each builds on the states the one before left, so adding or moving
    // one changes what the later ones must expect. Row and started hold indexes, which become ids
    // in the loop.
    struct Step {
        UINT code;
        int row;
        int result;
        int amount;
        State states;
        std::vector<int> started;   // rows a 509 went out for, so far
    };
    const Step steps[] = {
        {LogicNtf::DownloadStarted, 0, 0, 0, {3, 2, 2}, {0}},
        {LogicNtf::DownloadProgress, 0, 0, 40, {3, 2, 2}, {0}},
        // The end: 510 for the row, "Finish", and the next queued row starts.
        {LogicNtf::DownloadProgress, 0, 1, 90, {4, 3, 2}, {0, 1}},
        // The stop that follows a finished download is answered; the row stays finished.
        {LogicNtf::DownloadStopped, 0, 0, 0, {4, 3, 2}, {0, 1}},
        // Late or stray news for rows not downloading changes nothing: a finished row does not
        // go back to downloading (the queue would wait for it for ever), and a row that never
        // started is not finished.
        {LogicNtf::DownloadProgress, 0, 0, 50, {4, 3, 2}, {0, 1}},
        {LogicNtf::DownloadProgress, 2, 1, 90, {4, 3, 2}, {0, 1}},
        {LogicNtf::DownloadStarted, 0, 0, 0, {4, 3, 2}, {0, 1}},
        // A refused start frees the queue for the next row.
        {LogicNtf::DownloadStarted, 1, -987, 0, {4, 1, 3}, {0, 1, 2}},
        // An accepted start that comes after the row was ended leaves it ended.
        {LogicNtf::DownloadStarted, 1, 0, 0, {4, 1, 3}, {0, 1, 2}},
        // Progress codes other than 0 and 1 change nothing.
        {LogicNtf::DownloadProgress, 2, 7, 0, {4, 1, 3}, {0, 1, 2}},
    };
    for (const Step& s : steps) {
        // The reply goes straight to the page's handler for its code, without passing through the
        // simulated platform.
        const LogicNotify n = Reply(s.code, s.row, s.result, s.amount);
        if (s.code == LogicNtf::DownloadStarted)
            dl().OnStartDownloadReply(&n);
        else if (s.code == LogicNtf::DownloadStopped)
            dl().OnStopDownloadReply(&n);
        else
            dl().OnDownloadProgress(&n);
        Settle();
        EXPECT_EQ(States(3), s.states) << "after " << s.code << " " << s.result;
        std::vector<int> started;
        for (int i : s.started)
            started.push_back(Row(i));
        EXPECT_EQ(SentRows(LogicReq::StartDownload), started) << "after " << s.code << " " << s.result;
    }
    // Row 0 got its stop request when its end was reported. Row 1 was refused at the start, so
    // there was nothing to stop and no request went out.
    EXPECT_EQ(SentRows(LogicReq::StopDownload), std::vector<int>{Row(0)});
    EXPECT_EQ(StatusText(0), QStringLiteral("Finish"));
    EXPECT_EQ(StatusText(1), QString());
    EXPECT_EQ(dl().LastNotice(), QStringLiteral("Download file error"));
    // A finished row keeps its progress record, filled to the total, while a refused row has none
    // left.
    const ListProgressRecord* progress = dl().m_RecordList.FindProgress(dl().ItemOfRow(Row(0)));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->done, progress->total);
    EXPECT_EQ(dl().m_RecordList.FindProgress(dl().ItemOfRow(Row(1))), nullptr);

    // Ending: the downloading row gets its 510 and the end command starts the next queued one;
    // a queued row is taken out without a request.
    Queue({1});
    // Row 2 is still downloading, so row 1 only joins the queue.
    EXPECT_EQ(States(3), (State{4, 2, 3}));
    Select({2});
    dl().OnEndDownload();
    Settle();
    EXPECT_EQ(SentRows(LogicReq::StopDownload), (std::vector<int>{Row(0), Row(2)}));
    EXPECT_EQ(States(3), (State{4, 3, 1}));
    Select({1});
    // Row 1 was downloading after the last step. Putting it back to queued by hand sets up the
    // other case: ending it takes it out, and the count of stop requests stays at two.
    dl().Tasks().SetRowState(Row(1), DownloadTaskState::Queued, nullptr);
    dl().OnEndDownload();
    Settle();
    EXPECT_EQ(Sent(LogicReq::StopDownload).size(), 2u);
    EXPECT_EQ(States(3), (State{4, 1, 1}));
    // A stop of a row no one has.
    EXPECT_EQ(dl().StopDownload(65533, 0), -1);
    EXPECT_EQ(dl().LastNotice(), QStringLiteral("Not find playback video"));
    EXPECT_EQ(dl().StopDownload(Row(0), 1), -1);

    // Re-queueing a finished row downloads it again.
    Queue({0});
    // Rows 1 and 2 are out of the queue, so row 0 goes from finished through queued to downloading
    // at once.
    EXPECT_EQ(States(1), (State{3}));
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

TEST_F(DownloadQueueTest, TheSimulatedPlatformWritesEachQueuedFileInTurn)
{
    QueryMotionRecords();
    sim()->SetDownloadRate(30);
    Queue({0, 1});
    ASSERT_EQ(sim()->RunningDownloads().size(), 1u);
    // The path is kept now, because the entry leaves RunningDownloads when the download ends and
    // the file is read back later.
    const QString first = sim()->RunningDownloads()[0].path;
    EXPECT_TRUE(first.startsWith(client().dir().file(QStringLiteral("Download/admin/20240114/"))));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".dad")));
    // Progress reaches the list a second at a time as the file is written, then the end starts
    // the second row.
    const int firstItem = dl().ItemOfRow(Row(0));
    Run(1000);
    // Moving the clock does not make the encoder faster, so the test waits in real time for a
    // first frame. Only then can the next second of clock time report progress above zero.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const auto running = sim()->RunningDownloads();
        return !running.empty() && running[0].framesWritten > 0;
    }));
    Run(1000);
    EXPECT_EQ(States(2), (State{3, 2}));
    const ListProgressRecord* progress = dl().m_RecordList.FindProgress(firstItem);
    ASSERT_NE(progress, nullptr);
    EXPECT_GT(progress->done, 0);
    // Less than the total shows that the download is still under way, not already finished.
    EXPECT_LT(progress->done, progress->total);
    EXPECT_TRUE(dl().m_RecordList.ProgressText(firstItem).endsWith(QStringLiteral("/s")))
        << dl().m_RecordList.ProgressText(firstItem).toStdString();
    ASSERT_TRUE(RunUntil([&] { return States(2) == State{4, 3}; }));
    EXPECT_EQ(StatusText(0), QStringLiteral("Finish"));
    EXPECT_EQ(dl().m_RecordList.ProgressText(firstItem), QStringLiteral("Finish"));
    ASSERT_TRUE(RunUntil([&] { return States(2) == State{4, 4}; }));
    EXPECT_EQ(dl().m_RecordList.ProgressText(firstItem), QStringLiteral("Finish"));
    // Two rows are finished, but the query listed at least three. AllFinished needs every row
    // finished, so the queue reports Idle.
    EXPECT_EQ(dl().Tasks().GetQueueStatus(), DownloadQueueStatus::Idle);
    int vendor = -1;
    EXPECT_EQ(ReadLocalFileTail(first, &vendor), 0);
    // The file is the record as video at five pictures a second from its first second to its last.
    const RemoteRecordItem& record = dl().Tasks().rows[0].record;
    // Both the first and the last second count: a record from second 0 to second 89 has 90
    // seconds, and at five pictures a second 450 frames.
    const int seconds = int(record.endTime - record.startTime) + 1;
    std::vector<std::int64_t> frames;
    ASSERT_TRUE(ReadMediaFrameTimes(first, &frames, nullptr));
    ASSERT_EQ(int(frames.size()), seconds * CSimLogicMdl::kSimDownloadFps);
    EXPECT_EQ(frames.front(), 0);
    // The last frame must fall in the last second or later: for 90 seconds, at 89000 ms or after.
    EXPECT_GE(frames.back(), std::int64_t(seconds - 1) * 1000);
    // The frame count alone would not show a hole in the middle, so the widest gap between
    // neighbours is checked too: at most 1000 / 5 = 200 ms.
    std::int64_t widest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        widest = std::max(widest, frames[i] - frames[i - 1]);
    EXPECT_LE(widest, 1000 / 5) << "at least five pictures a second throughout";
    EXPECT_TRUE(sim()->RunningDownloads().empty());
    ExpectNoTokensLeft();
}

TEST_F(DownloadQueueTest, AStoppedRefusedOrBrokenDownloadFreesItsRecordCopy)
{
    QueryMotionRecords();
    // Refused at its start.
    sim()->FailDownloads(LogicResult::ConnectError);
    Queue({0, 1});
    // Each refusal frees the queue for the next row, so both rows are tried and both fail, giving
    // two start requests from one call.
    EXPECT_EQ(States(2), (State{1, 1}));
    EXPECT_EQ(Sent(LogicReq::StartDownload).size(), 2u);
    // Zero turns the refusals off again; otherwise the downloads below would not start.
    sim()->FailDownloads(0);
    // Broken off under way: the row is freed and the next one starts.
    sim()->SetDownloadRate(10);
    Queue({0, 1});
    Run(1000);
    ASSERT_EQ(sim()->RunningDownloads().size(), 1u);
    const QString broken = sim()->RunningDownloads()[0].path;
    // Waits until something has been written, so that breaking off has an unfinished file to
    // remove.
    ASSERT_TRUE(RunUntil([&] { return sim()->RunningDownloads()[0].framesWritten > 0; }));
    sim()->BreakDownloads(LogicResult::ConnectError);
    Run(10);
    // Row 0 leaves the queue and row 1 takes its place, so entry 0 of RunningDownloads below is
    // now row 1's download.
    EXPECT_EQ(States(2), (State{1, 3}));
    // Stopped by the operator.
    ASSERT_EQ(sim()->RunningDownloads().size(), 1u);
    const QString stopped = sim()->RunningDownloads()[0].path;
    ASSERT_TRUE(RunUntil([&] { return sim()->RunningDownloads()[0].framesWritten > 0; }));
    Select({1});
    dl().OnEndButton();
    Settle();
    EXPECT_EQ(States(2), (State{1, 1}));
    EXPECT_TRUE(sim()->RunningDownloads().empty());
    // Neither left a shorter file that a search of downloads would take for the whole record.
    const QDir day = QFileInfo(broken).dir();
    // Both files belong to the same day folder, so an empty folder shows that the broken and the
    // stopped download are gone. The names found are printed if it is not.
    EXPECT_TRUE(day.entryList(QDir::Files).isEmpty()) << day.entryList(QDir::Files).join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(stopped));
    // A reply for an inactive page still gives its buffer back.
    LogicNotify late = Reply(LogicNtf::DownloadStarted, 0, 0);
    late.payload = NewMemory(sizeof(RemoteRecordItem));
    // No download runs now, so leaving asks no question and returns 0. The late reply is built
    // before this, because Row needs the task rows and leaving empties them.
    ASSERT_EQ(dl().ConfirmLeave(), 0);
    dl().OnStartDownloadReply(&late);
    Settle();
    ExpectNoTokensLeft();
}

TEST_F(DownloadQueueTest, LeavingWhileADownloadRunsAsksFirst)
{
    QueryMotionRecords();
    // Keeps row 0 downloading while the question is asked twice.
    sim()->HoldAnswers(true);
    Queue({0});
    client().script().AnswerMessageBox(QStringLiteral("Recordings are downloading. Leave the page anyway?"), IDNO);
    // 1 means stay, and nothing is stopped. The answer is scripted before the call, since the box
    // is shown and answered inside ConfirmLeave.
    EXPECT_EQ(dl().ConfirmLeave(), 1);
    EXPECT_EQ(States(1), (State{3}));
    client().script().AnswerMessageBox(QStringLiteral("Recordings are downloading. Leave the page anyway?"), IDYES);
    EXPECT_EQ(dl().ConfirmLeave(), 0);
    Settle();
    // Leaving sends the stop for the running row, once, and then empties both the task rows and
    // the list.
    EXPECT_EQ(SentRows(LogicReq::StopDownload), std::vector<int>{Row(0)});
    EXPECT_TRUE(dl().Tasks().rows.empty());
    EXPECT_EQ(dl().m_RecordList.GetItemCount(), 0);
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

TEST_F(DownloadQueueTest, QueueStatusOfTheRowStates)
{
    // A downloading row decides the status wherever it stands, as in {2, 4, 3}; otherwise a queued
    // one does. AllFinished needs at least one row and no row in another state, so {4, 1} and the
    // empty list are Idle.
    const struct {
        State states;
        int status;
    } cases[] = {
        {{}, DownloadQueueStatus::Idle},
        {{1, 1}, DownloadQueueStatus::Idle},
        {{4, 1}, DownloadQueueStatus::Idle},
        {{4, 4}, DownloadQueueStatus::AllFinished},
        {{1, 2}, DownloadQueueStatus::Queued},
        {{2, 4, 3}, DownloadQueueStatus::Downloading},
    };
    for (const auto& c : cases) {
        DownloadTaskList list;
        for (int s : c.states) {
            DownloadTaskRow row;
            row.rowId = int(list.rows.size()) + 10;
            row.state = s;
            list.rows.push_back(row);
        }
        EXPECT_EQ(list.GetQueueStatus(0), c.status) << c.states.size();
        // An argument of 1 gives -1 whatever the rows' states are.
        EXPECT_EQ(list.GetQueueStatus(1), -1);
    }
}

TEST_F(DownloadQueueTest, PendingSizeIsAFloatingFigureInItsUnit)
{
    // Sizes come in KB and move up a unit at each factor of 1024, so 1536 / 1024 gives 1.500MB.
    // One below 1024 * 1024 * 1024 is 1023.999999 GB, which rounds to 1024.000GB. From that limit
    // on, as for zero and below, the text is empty.
    const struct {
        std::int64_t kb;
        const char* text;
    } cases[] = {{0, ""},
                 {-5, ""},
                 {1, "1.000KB"},
                 {1023, "1023.000KB"},
                 {1024, "1.000MB"},
                 {1536, "1.500MB"},
                 {1048576, "1.000GB"},
                 {1073741823, "1024.000GB"},
                 {1073741824, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PendingSizeFigure(c.kb), QLatin1String(c.text)) << c.kb;

    QueryMotionRecords();
    EXPECT_EQ(dl().PendingSizeText(), QString());
    sim()->HoldAnswers(true);
    Queue({0, 1});
    // The first length is widened before the addition, so the sum is made in 64 bits. Both rows
    // count in full: one is queued, and the other has only just started.
    const std::int64_t kb = std::int64_t(dl().Tasks().rows[0].record.fileLength) + dl().Tasks().rows[1].record.fileLength;
    EXPECT_EQ(dl().PendingSizeText(), QStringLiteral("Not finished:  ") + PendingSizeFigure(kb));
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

TEST_F(DownloadQueueTest, SavePathsAreNamedInADayFolderAndRefusedWhenTooLong)
{
    QueryMotionRecords();
    // A copy, so the templates tried below do not touch the row on the page.
    DownloadTaskRow row = dl().Tasks().rows[0];
    const QString folder = client().dir().file(QStringLiteral("Download/admin"));
    const QString span = CTime(std::int64_t(row.record.startTime)).Format(QStringLiteral("%Y%m%d%H%M%S")) +
                         QLatin1Char('-') + CTime(std::int64_t(row.record.endTime)).Format(QStringLiteral("%Y%m%d%H%M%S"));
    // A name containing "default" is replaced as a whole, so my_ goes too, and only the extension
    // stays. NoPath covers a template with no folder and one with no name before the extension. In
    // the last case the long folder with its slash (201), the day folder with its slashes (10) and
    // the generated name (79) make 290 characters, over the limit of 256 even before the front of
    // the path is added.
    const struct {
        QString templ;
        DownloadPathResult result;
        QString path;
    } cases[] = {
        {folder + QStringLiteral("/default.dad"), DownloadPathResult::Ok,
         folder + QStringLiteral("/20240114/Headquarters(1)_HQ recorder(101)_Reception(1)_") + span + ".dad"},
        {folder + QStringLiteral("\\my_default.dav"), DownloadPathResult::Ok,
         folder + QStringLiteral("/20240114/Headquarters(1)_HQ recorder(101)_Reception(1)_") + span + ".dav"},
        // Without "default" the template's own name and extension stay.
        {folder + QStringLiteral("/mine.dav"), DownloadPathResult::Ok, folder + QStringLiteral("/20240114/mine.dav")},
        {QStringLiteral("default.dad"), DownloadPathResult::NoPath, QString()},
        {QStringLiteral("/default.dad"), DownloadPathResult::NoPath, QString()},
        {folder + QStringLiteral("/.dad"), DownloadPathResult::NoPath, QString()},
        {folder + QLatin1Char('/') + QString(200, QLatin1Char('d')) + QStringLiteral("/default.dad"),
         DownloadPathResult::TooLong, QString()},
    };
    for (const auto& c : cases) {
        row.savePath = c.templ;
        const DownloadPath p = BuildDownloadPathFrom(row, client().context()->OrganizationStore(), 256);
        EXPECT_EQ(p.result, c.result) << c.templ.toStdString();
        if (c.result == DownloadPathResult::Ok) {
            EXPECT_EQ(p.path, c.path);
            // Building the path also creates the day folder; no other step here makes it.
            EXPECT_TRUE(QFileInfo(QFileInfo(p.path).absolutePath()).isDir());
        }
    }
    // Names from the organisation cannot leave the day folder.
    CFLDevice* device = client().context()->OrganizationStore()->FindDeviceById("101");
    ASSERT_NE(device, nullptr);
    std::strcpy(device->m_szTitle, "../up:*?|");
    row.savePath = folder + QStringLiteral("/default.dad");
    const DownloadPath p = BuildDownloadPathFrom(row, client().context()->OrganizationStore(), 256);
    // The odd title does not make the path fail. The file must still land directly in 20240114 and
    // not one folder up.
    ASSERT_EQ(p.result, DownloadPathResult::Ok);
    EXPECT_EQ(QFileInfo(p.path).absolutePath(), folder + QStringLiteral("/20240114"));
    EXPECT_FALSE(QFileInfo(p.path).fileName().contains(QLatin1Char('/')));

    // A row whose path is too long for the request is refused with a notice; the next goes on.
    sim()->HoldAnswers(true);
    const QString longTemplate = folder + QLatin1Char('/') + QString(200, QLatin1Char('d')) + QStringLiteral("/default.dad");
    // Row 0 is only marked here. The call inside Queue below then meets it first, refuses its path
    // and goes on to row 1 in the same pass.
    dl().Tasks().SetRowState(Row(0), DownloadTaskState::Queued, &longTemplate);
    Queue({1});
    EXPECT_EQ(States(2), (State{1, 3}));
    EXPECT_EQ(dl().LastNotice(), QStringLiteral("The path is wrong!"));
    sim()->HoldAnswers(false);
    sim()->ReleaseHeldAnswers();
    Settle();
}

TEST_F(DownloadQueueTest, WithoutAUserFolderNothingIsQueued)
{
    QueryMotionRecords();
    Select({0});
    // Uses the page's own start command and not Queue, because the test is about how the page
    // finds its template before it marks a row.
    dl().OnStartDownload();
    Settle();
    EXPECT_EQ(States(1), (State{1}));
    EXPECT_TRUE(Sent(LogicReq::StartDownload).empty());
    // An ASSERT, since back() on an empty list of message boxes is undefined.
    ASSERT_FALSE(client().script().Shown().empty());
    EXPECT_EQ(client().script().Shown().back().text, QStringLiteral("The path is wrong!"));
}

TEST_F(DownloadQueueTest, RepliesAreMergedInOrderWithoutRepeatsAndMarkTheBar)
{
    const auto item = [](std::int64_t start, std::int64_t end, int type) {
        RemoteRecordItem r {};
        r.source = RecordSource::Device;
        r.recordType = BYTE(type);
        r.startTime = DWORD(start);
        r.endTime = DWORD(end);
        r.fileLength = 100;
        return r;
    };
    DownloadTaskList list;
    int id = 100;
    // Supplies the ids for new rows, counting up from 101.
    const auto next = [&id] { return ++id; };
    // Six records go in and four rows come out: the repeat is dropped, and so is the one that
    // ended at 21:00, before the query's start at 23:00. The others are sorted by start time, not
    // by their place here.
    const RemoteRecordItem batch[] = {
        item(At(14, 10, 0), At(14, 10, 30), RecordType::Normal),
        item(At(13, 23, 50), At(14, 0, 5), RecordType::Motion),    // from the day before
        item(At(14, 10, 0), At(14, 10, 30), RecordType::Normal),   // the same again
        item(At(13, 20, 0), At(13, 21, 0), RecordType::Normal),    // ended before the query
        item(At(14, 23, 58), At(15, 0, 10), RecordType::External), // into the next day
        item(At(14, 12, 0), At(14, 12, 1), RecordType::Manual),    // never on the bar
    };
    MergeDownloadRecords(list, batch, 6, 2, "101", At(13, 23, 0), next);
    // Picks the day the time bar covers, so it must be set before the minute map is built.
    list.dayIndex = DayIndexOf(At(14, 12, 0));
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0].record.startTime, DWORD(At(13, 23, 50)));
    EXPECT_EQ(list.rows[1].record.startTime, DWORD(At(14, 10, 0)));
    // The manual record stays in the list as a row, but a kind of -1 keeps it off the bar.
    EXPECT_EQ(list.rows[2].kind, -1);
    EXPECT_EQ(list.rows[3].kind, TimeSectionKind::Alarm);
    MinuteMap map {};
    list.BuildMinuteMap(map);
    // The index is the minute of the day: 10:00 is 10 * 60 = 600, 12:00 is 720 and 23:59 is 1439.
    // Records that cross midnight are cut to the day, so the one from 23:50 to 00:05 marks minute
    // 0.
    EXPECT_EQ(map[0], TimeSectionKind::Motion);
    EXPECT_EQ(map[600], TimeSectionKind::Normal);
    EXPECT_EQ(map[1439], TimeSectionKind::Alarm);
    EXPECT_EQ(map[720], 0);
    std::int64_t first = 0;
    ASSERT_EQ(list.GetFirstRecordStart(&first), 1);
    // The earliest record began at 23:50 the day before, but the answer is cut to the start of the
    // shown day.
    EXPECT_EQ(first, At(14, 0, 0));
    DownloadTaskRow found;
    ASSERT_EQ(list.FindRecordAtTime(&found, At(14, 10, 15)), 1);
    EXPECT_EQ(found.record.startTime, DWORD(At(14, 10, 0)));
    // Only the manual record covers 12:00, and a record that is not on the bar is not found by
    // time.
    EXPECT_EQ(list.FindRecordAtTime(&found, At(14, 12, 0)), -1);
}

TEST_F(DownloadQueueTest, TheTypeColumnNamesAnExternalAlarmRecordAlarm)
{
    // 99 stands for a type the page does not know; such a record is shown as normal.
    const struct {
        int type;
        const char* shown;
    } cases[] = {{RecordType::External, "Alarm"}, {RecordType::Motion, "Motion"}, {RecordType::Normal, "normal"},
                 {RecordType::Cover, "Cover"},    {99, "normal"}};
    std::vector<RemoteRecordItem> batch;
    for (const auto& c : cases) {
        RemoteRecordItem r {};
        r.source = RecordSource::Device;
        r.recordType = BYTE(c.type);
        // Merging sorts by start time, so each record starts an hour after the one before. That
        // keeps the rows in the order of cases, and item i can be compared with case i.
        r.startTime = DWORD(At(14, 1 + int(batch.size()), 0));
        r.endTime = r.startTime + 30;
        batch.push_back(r);
    }
    // The records are handed in directly, without a query. The last argument is midnight, before
    // all of them, so none is dropped as too old.
    dl().MergeRecords(batch.data(), int(batch.size()), 2, "101", At(14, 0, 0));
    dl().FillRecordList();
    ASSERT_EQ(dl().m_RecordList.GetItemCount(), int(std::size(cases)));
    // Column 4 is the type. The expected word goes through the same translation as the page's
    // texts, so the comparison does not depend on the language.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dl().m_RecordList.GetItemText(int(i), 4), TranslateText(QLatin1String(cases[i].shown))) << cases[i].type;
}

}  // namespace
