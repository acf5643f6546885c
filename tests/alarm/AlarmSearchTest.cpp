// The alarm record search: which files it reads, a stop half-way keeping what was found, the
// pending records merged, and the page: its span check, a search listed in appear-time order,
// leaving during a search, and the linkage dialog of a found alarm.
#include "alarm/AlarmSearchWorker.h"
#include "alarm/SAResLinkDlg.h"
#include "alarm/SearchAlarmDlg.h"
#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinMessages.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <mutex>
#include <thread>

using testsupport::ClientFixture;
using testsupport::ClientOptions;

namespace {

// Builds one log line with a confirm time and a first link that may stay empty. The separator is
// the two characters "/t", a slash and a letter, not a tab, and empty fields keep their separators
// so that later fields hold their position. The line ends in CR LF, so results can be joined with
// + into a file.
QByteArray Line(const char* device, const char* id, int channel, const char* appear, const char* confirm = "",
                const char* link1 = "")
{
    // The arg calls fill the lowest markers still left: first %1 and %2, then %3, then %4 to %6. A
    // device name or id that itself held a marker such as %3 would be filled by a later call, so
    // keep percent signs out of them.
    return QStringLiteral("%1(%2)/tCam(%3)/t/tMotion Detect/t%4/t/t%5/t%6/t/t/t\r\n")
        .arg(QLatin1String(device), QLatin1String(id))
        .arg(channel)
        .arg(QLatin1String(appear), QLatin1String(confirm), QLatin1String(link1))
        .toUtf8();
}

// Replaces the whole file, since WriteOnly truncates: a second call for the same path does not
// append. A failed ASSERT here returns from this helper but not from the calling test, which then
// goes on without its file.
void Write(const QString& path, const QByteArray& bytes)
{
    // Opening a QFile does not create folders, so the parents must exist first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are flushed and the file is closed when the QFile goes out of scope, so a search
    // started after this call reads the complete content.
    file.write(bytes);
}

// Spans one day from 00:00:00 to 23:59:59 for device A1. The folder and the prefix must match the
// paths that the tests write, "srv_op_" in the folder of "op". The client is a parameter although
// its value is not used, so a caller needs a fixture before it can ask for a query.
AlarmSearchQuery DayQuery(const ClientFixture& client, int y, int m, int d)
{
    AlarmSearchQuery q;
    q.subjectKind = kSearchDevice;
    q.subjectId = "A1";
    q.stateFilter = 1;
    q.begin = CTime(y, m, d, 0, 0, 0).GetTime();
    q.end = CTime(y, m, d, 23, 59, 59).GetTime();
    q.alarmFolder = AlarmLogFolder(QStringLiteral("op"));
    q.filePrefix = AlarmLogFilePrefix(QStringLiteral("srv"), QStringLiteral("op"));
    (void)client;
    return q;
}

// The translator hands back its key, so the words to recognise are the untranslated keys
// themselves; "Motion Detect" in a line is then read as type 3.
AlarmTypeWords Words()
{
    AlarmTypeWords words;
    AddAlarmTypeWords(words, [](const QString& k) { return k; });
    return words;
}

}  // namespace

TEST(AlarmSearchFiles, OnlyTheDayFilesOfTheUserAndServerAreRead)
{
    ClientFixture client;
    const QString folder = AlarmLogFolder(QStringLiteral("op"));
    const QByteArray found = Line("Gate", "A1", 1, "2011-05-03 10:00:05", "2011-05-03 10:01:00");
    // Four files hold the same line, so just the file name can decide. The .txt and .bak of 3 May
    // fit prefix and day; the third file has the wrong day, and in the fourth the prefix does not
    // stand at the start of the name.
    Write(folder + QStringLiteral("/srv_op_2011-05-03.txt"), found);
    Write(folder + QStringLiteral("/srv_op_2011-05-03.bak"), found);  // any extension
    Write(folder + QStringLiteral("/srv_op_2011-05-04.txt"), found);
    Write(folder + QStringLiteral("/other_srv_op_2011-05-03.txt"), found);
    std::atomic<bool> stop {false};
    AlarmResultMap results;
    EXPECT_TRUE(CollectAlarmRecords(DayQuery(client, 2011, 5, 3), Words(), {}, stop, results));
    // The same record in two files counts twice: equal lines must not fall together under one key.
    ASSERT_EQ(results.size(), 2u);
    // The tail of the key carries device A1, channel 1 and type 3, as parsed from the line.
    EXPECT_TRUE(results.begin()->first.endsWith(QStringLiteral("_A1_1_3_0")));
}

TEST(AlarmSearchFiles, AStopHalfWayKeepsWhatWasFoundAndPendingRecordsJoinTheFiles)
{
    ClientFixture client;
    QByteArray file;
    // Gives confirmed alarms at 10:00, 10:01 and so on to 10:04; the minute is padded to two
    // digits, so 3 becomes "03". The temporary behind constData() lives until the end of the
    // statement, by which time Line has copied the text.
    for (int minute = 0; minute < 5; ++minute)
        file += Line("Gate", "A1", 1, QStringLiteral("2011-05-03 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'))
                                          .toLatin1().constData(), "2011-05-03 11:00:00");
    Write(AlarmLogFolder(QStringLiteral("op")) + QStringLiteral("/srv_op_2011-05-03.txt"), file);
    AlarmLogRecord pending;
    std::strcpy(pending.devid, "A1");
    pending.type = 3;
    pending.appear = CTime(2011, 5, 3, 9, 0, 0).GetTime();
    pending.confirm = pending.appear + 5;
    // Differs from the pending record just in having no confirm time. Under the query's
    // stateFilter of 1 it must be left out, so the count below is five from the file plus one
    // pending, six and not seven.
    AlarmLogRecord unconfirmed = pending;
    unconfirmed.confirm = 0;

    std::atomic<bool> stop {false};
    AlarmResultMap all;
    EXPECT_TRUE(CollectAlarmRecords(DayQuery(client, 2011, 5, 3), Words(), {pending, unconfirmed}, stop, all));
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.begin()->second.appear, pending.appear);  // the pending one sorts first by time

    // This run comes after the full one because stop stays true once it is set. The callback
    // raises it on its third call, and the collector then returns false.
    int steps = 0;
    AlarmResultMap partial;
    EXPECT_FALSE(CollectAlarmRecords(DayQuery(client, 2011, 5, 3), Words(), {pending}, stop, partial, [&] {
        if (++steps == 3)
            stop = true;
    }));
    // Two steps were completed before the stop. What the third step was about to add is missing,
    // and the pending record does not come on top of the two.
    EXPECT_EQ(partial.size(), 2u);
}

TEST(AlarmSearchFiles, LinesAreCutAtEveryLineEnd)
{
    // CR LF, a lone LF and a lone CR each end a line, the empty line between b and c is dropped,
    // and the last line counts without an ending.
    EXPECT_EQ(SplitAlarmLogLines("a\r\nb\n\nc\rd"), (std::vector<QByteArray>{"a", "b", "c", "d"}));
    EXPECT_TRUE(SplitAlarmLogLines("\r\n\r\n").empty());
}

TEST(AlarmSearchForm, TheSpanAndTheTypeOfTheCombo)
{
    ClientFixture client;
    // The date comes from this value and the clock times from the other two, whose own date of
    // 2000-01-01 is ignored. The noon set here must not shift the result: 08:00 gives 2011-05-03
    // 08:00:00.
    const std::int64_t day = CTime(2011, 5, 3, 12, 0, 0).GetTime();
    std::int64_t begin = 0, end = 0;
    EXPECT_FALSE(AlarmSearchSpan(day, CTime(2000, 1, 1, 8, 0, 0).GetTime(), CTime(2000, 1, 1, 8, 0, 0).GetTime(),
                                 begin, end));
    EXPECT_FALSE(AlarmSearchSpan(day, CTime(2000, 1, 1, 9, 0, 0).GetTime(), CTime(2000, 1, 1, 8, 0, 0).GetTime(),
                                 begin, end));
    // One second is the shortest span accepted; equal or reversed times are refused above.
    EXPECT_TRUE(AlarmSearchSpan(day, CTime(2000, 1, 1, 8, 0, 0).GetTime(), CTime(2000, 1, 1, 8, 0, 1).GetTime(),
                                begin, end));
    EXPECT_EQ(begin, CTime(2011, 5, 3, 8, 0, 0).GetTime());
    EXPECT_EQ(end, begin + 1);
    // The combo index equals the type up to 4, then the types jump: index 5 is type 7 and index 6
    // is type 8.
    const int types[] = {0, 1, 2, 3, 4, 7, 8};
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(AlarmTypeOfComboIndex(index), types[index]);
}

namespace {

// Runs the real page inside a bare host window against a simulated client, logged in as admin.
// Tests write a log file for today, select a tree item and start a search; the end of the search
// reaches the page through the event loop, so a test has to pump events to see it.
class SearchAlarmPage : public testsupport::ClientTest {
protected:
    SearchAlarmPage(const QString& language = QStringLiteral("English"))
        : ClientTest({.language = language, .skin = true, .simulated = true, .context = true})
    {
    }

    // The order matters: the base brings up the client context, the host must exist before its
    // child page, and the login goes out through that context. The device tree fills some time
    // after the command is sent, hence the wait. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        ClientTest::SetUp();
        host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 734), nullptr, 0);
        page = std::make_unique<CSearchAlarmDlg>();
        ASSERT_TRUE(page->CreatePage(&host));
        page->ShowWindow(SW_SHOW);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        client().context()->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([this] { return page->m_Tree.GetCount() > 0; }));
        CSkinCbx& users = page->m_skin.m_cbxUserList;
        // Leaves "admin" as the one entry, the same user whose log file WriteToday writes.
        users.ResetContent();
        users.AddString(QStringLiteral("admin"));
        users.SetCurSel(0);
    }

    // Undoes SetUp in reverse: the page goes before the window that is its parent, and messages
    // still queued are handled while the client is up.
    void TearDown() override
    {
        page.reset();
        host.DestroyWindow();
        testsupport::PumpEvents(3);
        ClientTest::TearDown();
    }

    // Walks the tree with an explicit stack. An entry on the stack is the first item of a sibling
    // chain, and the inner loop follows that chain while pushing the children it meets. Returns
    // null when no device has the id, or when the tree is empty.
    HTREEITEM FindDevice(const char* id)
    {
        std::vector<HTREEITEM> open {page->m_Tree.GetRootItem()};
        while (!open.empty()) {
            HTREEITEM item = open.back();
            open.pop_back();
            for (; item; item = page->m_Tree.GetNextSiblingItem(item)) {
                auto* node = reinterpret_cast<CFLXmlNode*>(page->m_Tree.GetItemData(item));
                // The node type is checked before the cast, because items of other kinds carry
                // nodes that are not a CFLDevice.
                if (node && node->GetType() == FL_NODE_DEVICE && qstrcmp(static_cast<CFLDevice*>(node)->m_szId, id) == 0)
                    return item;
                if (HTREEITEM child = page->m_Tree.GetChildItem(item))
                    open.push_back(child);
            }
        }
        return nullptr;
    }

    // Today's file of the page's user: the login's server is not known to the bare page.
    void WriteToday(const QByteArray& lines)
    {
        const std::int64_t now = CTime::GetCurrentTime().GetTime();
        Write(AlarmLogFilePath(QString(), QStringLiteral("admin"), now), lines);
    }

    // Gives today's date with the given time in the form the log lines use, for example
    // "2011-05-03 09:00:00". It returns a temporary, so use its constData() within the same
    // statement.
    QByteArray TodayAt(int h, int m)
    {
        const CTime now = CTime::GetCurrentTime();
        return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), h, m, 0).Format(QStringLiteral("%Y-%m-%d %H:%M:%S"))
            .toLatin1();
    }

    // A search that is refused at the start also passes this wait, since the page is not searching
    // then either. Callers therefore check the result text or the rows afterwards.
    void SearchAndWait()
    {
        page->StartAlarmSearch();
        ASSERT_TRUE(testsupport::PumpUntil([this] { return !page->IsSearching(); }));
    }

    CWnd host;
    std::unique_ptr<CSearchAlarmDlg> page;
};

}  // namespace

TEST_F(SearchAlarmPage, WithoutATreeItemOrWithEqualTimesNothingStarts)
{
    page->m_Tree.SelectItem(nullptr);
    page->StartAlarmSearch();
    EXPECT_EQ(page->ResultText(), QStringLiteral("Please select tree item first!"));
    // No tree item is selected at this point either, yet the message is now about the times: the
    // span is checked before the selection.
    page->m_StartTime.SetTime(CTime(2024, 1, 1, 8, 0, 0));
    page->m_EndTime.SetTime(CTime(2024, 1, 1, 8, 0, 0));
    page->StartAlarmSearch();
    EXPECT_EQ(page->ResultText(), QStringLiteral("Begin Date greater than End Date!"));
    EXPECT_FALSE(page->IsSearching());
    // An item that carries no node stops the search without a word.
    page->m_EndTime.SetTime(CTime(2024, 1, 1, 9, 0, 0));
    // The new item has no data attached. The expected text below is the one left from the previous
    // attempt, which shows that no new message was written.
    const HTREEITEM bare = page->m_Tree.InsertItem(QStringLiteral("bare"));
    page->m_Tree.SelectItem(bare);
    page->StartAlarmSearch();
    EXPECT_EQ(page->ResultText(), QStringLiteral("Begin Date greater than End Date!"));
    EXPECT_FALSE(page->IsSearching());
    page->m_Tree.DeleteItem(bare);
}

TEST_F(SearchAlarmPage, ADeviceSearchListsItsAlarmsInTimeOrderWithTheirStateAndLinks)
{
    const QByteArray link = "Front dome(102)&Dome(0)&HQ&hik";
    // The lines are out of time order, 10:05 before 9:00, so the list has to sort them. The 9:30
    // line belongs to device 999 and must not be counted, which leaves two results.
    WriteToday(Line("HQ recorder", "101", 0, TodayAt(10, 5).constData(), "", link.constData()) +
               Line("HQ recorder", "101", 0, TodayAt(9, 0).constData(), "", "") +
               Line("Other", "999", 0, TodayAt(9, 30).constData(), "", ""));
    HTREEITEM device = FindDevice("101");
    ASSERT_NE(device, nullptr);
    page->m_Tree.SelectItem(device);
    SearchAndWait();
    EXPECT_EQ(page->ResultText(), QStringLiteral("Search is finished!Total num 2 result"));
    ASSERT_EQ(page->m_List.GetItemCount(), 2);
    EXPECT_EQ(page->m_List.GetItemText(0, 4), QString::fromLatin1(TodayAt(9, 0)));
    // Row 1 is the 10:05 alarm. Its confirm field is empty, so it shows as not confirmed.
    EXPECT_EQ(page->m_List.GetItemText(1, 2), QStringLiteral("NoConfirm(Exit)"));
    EXPECT_EQ(page->m_List.GetItemText(1, 1),
              QStringLiteral("Alarm(Motion Detect)! Device: HQ recorder, Channel: Cam"));
    EXPECT_EQ(page->m_skin.m_btnSearch.GetButtonText(), QStringLiteral("Search"));

    // A Link cell without links opens nothing; one with links shows the linkage dialog.
    page->SendMessage(WM_LISTROW_CLICK, MAKELONG(0, 3));
    EXPECT_FALSE(page->m_LinkDlg.IsWindowVisible());
    // The message packs the row in the low word and the column in the high word: row 1, column 3.
    page->SendMessage(WM_LISTROW_CLICK, MAKELONG(1, 3));
    ASSERT_TRUE(page->m_LinkDlg.IsWindowVisible());
    CProcessListCtrl& rows = page->m_LinkDlg.m_List;
    // The record has one link, but the dialog keeps four numbered rows; those without a link have
    // an empty device text.
    ASSERT_EQ(rows.GetItemCount(), 4);
    EXPECT_EQ(rows.GetItemText(0, 1), QStringLiteral("Front dome"));
    EXPECT_EQ(rows.GetItemText(1, 1), QString());
    EXPECT_EQ(rows.GetItemText(3, 0), QStringLiteral("4"));
    // The results are ordered by time, so the last entry is the record behind the clicked row 1.
    EXPECT_EQ(page->m_LinkDlg.AlarmTime(), page->Results().rbegin()->second.appear);
    // Serial numbers, states and times are read whole (the columns in view).
    const QImage shot(testsupport::SaveScreenshot(page.get(), QStringLiteral("alarm_search_en")));
    // Column 3, the links, is not in the list of columns checked for cut text.
    const QStringList cut = skintest::CellTextsThatAreCut(shot, page.get(), &page->m_List, {0, 1, 2, 4});
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    testsupport::SaveScreenshot(&page->m_LinkDlg, QStringLiteral("alarm_search_linkage"));
}

TEST_F(SearchAlarmPage, LeavingDuringASearchAsksNoKeepsItYesStopsIt)
{
    // The worker halts at its first line until the page asks it to stop, so the search is
    // still running when each answer is given.
    std::atomic<bool> entered {false};
    // The callback runs on the worker's thread, hence the atomic flag. It holds references to
    // locals of this test, so the worker must have stopped before the test ends; the Yes answer
    // below sees to that.
    page->Worker().SetStep([&] {
        entered = true;
        while (!page->Worker().StopRequested())
            std::this_thread::yield();
    });
    WriteToday(Line("HQ recorder", "101", 0, TodayAt(10, 5).constData()));
    page->m_Tree.SelectItem(FindDevice("101"));
    page->StartAlarmSearch();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return entered.load(); }));
    EXPECT_TRUE(page->IsSearching());
    EXPECT_EQ(page->m_skin.m_btnSearch.GetButtonText(), QStringLiteral("Stop"));
    // The answer is scripted beforehand because StopSearch puts its question and takes the answer
    // before it returns.
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit while Recode is searching?"), IDNO);
    // A return of 1 means that the user stays and the search goes on, 0 that the search was ended.
    EXPECT_EQ(page->StopSearch(), 1);
    EXPECT_TRUE(page->IsSearching());
    EXPECT_TRUE(page->Worker().IsRunning()) << "No leaves the search going";
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit while Recode is searching?"), IDYES);
    EXPECT_EQ(page->StopSearch(), 0);
    EXPECT_FALSE(page->IsSearching());
    EXPECT_EQ(page->m_skin.m_btnSearch.GetButtonText(), QStringLiteral("Search"));
    testsupport::PumpEvents(3);  // the worker's late message lists nothing
    EXPECT_EQ(page->m_List.GetItemCount(), 0);
}

TEST_F(SearchAlarmPage, AStopPressListsWhatWasFoundSoFar)
{
    // The worker halts at the second line until the page asks it to stop.
    std::atomic<int> lines {0};
    std::atomic<bool> halted {false};
    page->Worker().SetStep([&] {
        // The first line passes and is stored. The second is held inside its step, before it is
        // stored, and the count of 2 also lets later lines through.
        if (++lines != 2)
            return;
        halted = true;
        while (!page->Worker().StopRequested())
            std::this_thread::yield();
    });
    WriteToday(Line("HQ recorder", "101", 0, TodayAt(8, 0).constData()) +
               Line("HQ recorder", "101", 0, TodayAt(9, 0).constData()) +
               Line("HQ recorder", "101", 0, TodayAt(10, 0).constData()));
    page->m_Tree.SelectItem(FindDevice("101"));
    // Goes through the button's command, as a click would; the same id starts or stops a search
    // depending on whether one is running. Unlike leaving the page, the stop press has no question
    // scripted for it.
    page->SendMessage(WM_COMMAND, IDC_SA_SEARCH, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return halted.load(); }));
    EXPECT_EQ(page->m_skin.m_btnSearch.GetButtonText(), QStringLiteral("Stop"));
    page->SendMessage(WM_COMMAND, IDC_SA_SEARCH, 0);  // the same button, now Stop
    EXPECT_FALSE(page->IsSearching());
    EXPECT_EQ(page->ResultText(), QStringLiteral("Searching had been stopped!"));
    EXPECT_EQ(page->m_skin.m_btnSearch.GetButtonText(), QStringLiteral("Search"));
    // Just the 8:00 alarm is listed: the 9:00 line was held in its step when the stop came, and
    // the 10:00 line was not reached.
    ASSERT_EQ(page->m_List.GetItemCount(), 1);
    EXPECT_EQ(page->m_List.GetItemText(0, 4), QString::fromLatin1(TodayAt(8, 0)));
    testsupport::PumpEvents(3);  // the worker's late message changes nothing
    EXPECT_EQ(page->m_List.GetItemCount(), 1);

    // The next press is a new search of the whole day.
    page->Worker().SetStep({});
    SearchAndWait();
    EXPECT_EQ(page->m_List.GetItemCount(), 3);
}

TEST_F(SearchAlarmPage, AUserFolderThatNeededEscapingIsListedByItsUserAndSearchedAsItIs)
{
    COrvaZevirEvaradaApp app;
    app.m_bAdminMode = 1;
    // A slash cannot be part of a folder name, so the folder on disk has a different, escaped
    // name.
    const QString user = QStringLiteral("night/shift_2");
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    Write(AlarmLogFilePath(QString(), user, now), Line("HQ recorder", "101", 0, TodayAt(10, 5).constData()));
    // The admin mode and the user's folder are both in place before the user list is loaded.
    page->LoadLogFolders();
    CSkinCbx& users = page->m_skin.m_cbxUserList;
    const int entry = users.FindStringExact(-1, user);
    ASSERT_GE(entry, 0) << "the folder is listed by the name it was made from";
    users.SetCurSel(entry);
    page->m_Tree.SelectItem(FindDevice("101"));
    SearchAndWait();
    // The folder made again from the listed name must be the one that was written, so unescaping
    // and escaping have to cancel out.
    EXPECT_EQ(page->Query().alarmFolder, AlarmLogFolder(user));
    EXPECT_EQ(page->m_List.GetItemCount(), 1);
}

TEST_F(SearchAlarmPage, TheLinkageRowsPlaybackAndLocalFileCellsEachFindTheirChannel)
{
    // Builds a link from its window, device id and channel index; snprintf cuts an id that is too
    // long and still ends it with a zero.
    auto link = [](int window, const char* device, int channel) {
        AlarmLogLink l;
        l.window = window;
        std::snprintf(l.devid, sizeof l.devid, "%s", device);
        l.chlindex = channel;
        return l;
    };
    // The four rows cover a whole device, a single channel, a channel number that device 101
    // lacks, and an unknown device.
    const std::vector<AlarmLogLink> links = {link(1, "103", 0), link(2, "102", 0), link(3, "101", 99),
                                             link(4, "nowhere", 0)};
    // The main gate (an "IPC") is searched as a whole device, the front dome by its channel.
    const auto gate = LinkLocalFileTargetOf(links, 0, 4);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->deviceId, QByteArray("103"));
    // Channel -1 stands for the whole device; the dome below gets its real index 0, so 0 must not
    // be read as "none".
    EXPECT_EQ(gate->channel, -1);
    const auto dome = LinkLocalFileTargetOf(links, 1, 4);
    ASSERT_TRUE(dome.has_value());
    EXPECT_EQ(dome->deviceId, QByteArray("102"));
    EXPECT_EQ(dome->channel, 0);
    // Nothing for a channel or device the store lacks, a row without a link, or another column.
    EXPECT_FALSE(LinkLocalFileTargetOf(links, 2, 4).has_value());
    EXPECT_FALSE(LinkLocalFileTargetOf(links, 3, 4).has_value());
    // The list has one link and row 1 is asked for, so the row number must be checked against the
    // size.
    EXPECT_FALSE(LinkLocalFileTargetOf({links[0]}, 1, 4).has_value());
    EXPECT_FALSE(LinkLocalFileTargetOf(links, 0, 3).has_value());
    // The Playback column of the same rows.
    const auto play = LinkPlaybackTargetOf(links, 0, 3);
    ASSERT_TRUE(play.has_value());
    // For the main gate, playback is also addressed by the device and not by a channel.
    EXPECT_TRUE(play->deviceKey);
    EXPECT_FALSE(LinkPlaybackTargetOf(links, 0, 4).has_value());
}

TEST(AlarmSearchUsers, AFolderNameGivesBackTheUserItWasEscapedFrom)
{
    // The names cover a separator, the percent sign itself, which must be escaped as well or
    // decoding would be ambiguous, the parent folder "..", and a backslash among non-ASCII
    // letters. In the second list, "%2f" would turn into a slash if lower-case hex digits were
    // decoded too.
    for (const QString& user : {QStringLiteral("op"), QStringLiteral("a/b%c"), QStringLiteral(".."),
                                QString::fromUtf8("值班\\员")})
        EXPECT_EQ(AlarmUserOfFolder(SanitizeFileNamePart(user)), user) << user.toStdString();
    // A name that no escaping made stays as it is.
    for (const QString& folder : {QStringLiteral("100%"), QStringLiteral("%2f"), QStringLiteral("%zz")})
        EXPECT_EQ(AlarmUserOfFolder(folder), folder) << folder.toStdString();
}

namespace {

// Repeats the whole setup with the interface in Chinese.
class SearchAlarmPageChinese : public SearchAlarmPage {
protected:
    SearchAlarmPageChinese() : SearchAlarmPage(QStringLiteral("Chinese")) {}
};

}  // namespace

TEST_F(SearchAlarmPageChinese, ALineWrittenInEnglishIsListedUnderTheChineseInterface)
{
    // The line carries the English words "Motion Detect", so the search must know the English type
    // words besides those of the current language.
    WriteToday(Line("HQ recorder", "101", 0, TodayAt(10, 5).constData()));
    page->m_Tree.SelectItem(FindDevice("101"));
    page->m_skin.m_cbxAlarmType.SetCurSel(3);  // motion only
    SearchAndWait();
    ASSERT_EQ(page->m_List.GetItemCount(), 1);
    // Combo index 3 asks for type 3, and the English text must have been read as that same type to
    // pass the filter.
    EXPECT_EQ(page->Results().begin()->second.type, 3);
    const QImage shot(testsupport::SaveScreenshot(page.get(), QStringLiteral("alarm_search_zh")));
    const QStringList cut = skintest::CellTextsThatAreCut(shot, page.get(), &page->m_List, {0, 1, 2, 4});
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}
