/*
 * Tests the log viewer from stored records to the screen and to a CSV file. A query reads records
 * of a time range from the database into the dialog's result; the category tree then narrows what
 * the list shows without a new query, and the export writes the result out. Most tests store
 * records or queue log texts, call the dialog's methods directly and read the list back as text.
 * Modal dialogs are answered by a script, whose steps must be queued before the call that opens
 * them. Smaller tests cover the query record, CSV quoting, the user list and the layout
 * arithmetic.
 */
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/MsgWnd.h"
#include "model/FLXmlNode.h"
#include "model/OrganizationStore.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/win/ResizableLayout.h"
#include "tests/support/CsvReader.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"
#include "tests/users/LogFixture.h"
#include "users/LogDlg.h"
#include "users/LogTreeDlg.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

// Comparing as std::string lets a failed check print readable UTF-8 text.
std::string S(const QString& text)
{
    return text.toStdString();
}

// Gives each test a created and initialised log window on top of the base fixture's database and
// message script. Tests that depend on visibility call ShowWindow themselves.
class LogViewer : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        ASSERT_TRUE(Dlg().CreateLogWindow(nullptr));
        Dlg().InitLogView();
    }
    CLogDlg& Dlg() { return *m_app.m_pLogDlg; }
    // The rows of the list: "NO.", time, operation, result, event.
    std::vector<QStringList> Rows()
    {
        // Reads the texts on display and not QueryResult(), so the row order, the numbering and
        // the category filter are all part of what is compared.
        std::vector<QStringList> rows;
        CListCtrl& list = Dlg().List();
        for (int r = 0; r < list.GetItemCount(); ++r) {
            QStringList row;
            for (int c = 0; c < 5; ++c)
                row << list.GetItemText(r, c);
            rows.push_back(row);
        }
        return rows;
    }
    // Selects the tree item that carries the given number, as a click would, so the dialog
    // refilters its list through its own selection handling.
    void SelectCategory(int data)
    {
        CTreeCtrl& tree = Dlg().CategoryTree();
        // The search calls itself for the children, which a plain lambda held in auto cannot do by
        // name, hence std::function. The loop walks the siblings and the recursion goes down, so
        // an item at any depth is found.
        std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM h) -> HTREEITEM {
            for (; h; h = tree.GetNextSiblingItem(h)) {
                if (int(tree.GetItemData(h)) == data)
                    return h;
                if (HTREEITEM inner = find(tree.GetChildItem(h)))
                    return inner;
            }
            return nullptr;
        };
        HTREEITEM item = find(tree.GetRootItem());
        ASSERT_NE(item, nullptr) << data;
        tree.SelectItem(item);
    }
    // Begin and end each have a separate date and time control. All four are given the full value,
    // so no part of the range keeps an earlier setting.
    void SetRange(const CTime& begin, const CTime& end)
    {
        static_cast<CDateTimeCtrl*>(Dlg().GetDlgItem(IDC_LOG_BEGIN_DATE))->SetTime(begin);
        static_cast<CDateTimeCtrl*>(Dlg().GetDlgItem(IDC_LOG_BEGIN_TIME))->SetTime(begin);
        static_cast<CDateTimeCtrl*>(Dlg().GetDlgItem(IDC_LOG_END_DATE))->SetTime(end);
        static_cast<CDateTimeCtrl*>(Dlg().GetDlgItem(IDC_LOG_END_TIME))->SetTime(end);
    }
    testsupport::FakeClock m_clock;  // today is 2024-01-15
};

TEST_F(LogViewer, QueryShowsTheDatabaseOrderNumberedFromTheBottomUpToLogNum)
{
    StoreRecord("2024-01-15 08:00:01", "Open video", 2, 12);
    StoreRecord("2024-01-15 08:00:02", "Stop video", 2, 12);
    StoreRecord("2024-01-15 08:00:03", "Open talk", 2, 16);
    StoreRecord("2024-01-15 08:00:04", "Close CMS", 1, 11);
    StoreRecord("2024-01-16 00:00:00", "Open video", 2, 12);  // tomorrow: outside today's range
    // Four of the five records lie in today's range and the limit is 3, so "Close CMS", the latest
    // of the four, is the one left out.
    m_app.m_settings.LogNum = 3;
    Dlg().QueryLogs();
    ASSERT_EQ(Dlg().QueryResult().size(), 3u) << "no more than LogNum records are read";
    const std::vector<QStringList> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    // The numbers run against the row order: with three rows the top one is 3 and the bottom one
    // is 1. The record has no event text, so the joined row ends with a bare separator.
    EXPECT_EQ(S(rows[0].join('|')), "3|2024-01-15 08:00:01|Open video|Par|");
    EXPECT_EQ(S(rows[2].join('|')), "1|2024-01-15 08:00:03|Open talk|Par|");
    EXPECT_TRUE(Dlg().GetDlgItem(IDC_LOG_CLEAN)->IsWindowEnabled());
    // Cleaning empties the list and disables its own button, as nothing is left to clean.
    Dlg().OnClean();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Dlg().GetDlgItem(IDC_LOG_CLEAN)->IsWindowEnabled());
}

TEST_F(LogViewer, BeginAfterEndIsRefusedAndEqualIsAccepted)
{
    StoreRecord("2024-01-15 08:00:01", "Open video", 2, 12);
    const CTime at(2024, 1, 15, 8, 0, 1);
    m_script->AnswerMessageBox(QStringLiteral("Begin Date greater than End Date!"), IDOK);
    // The end is one second before the beginning, the smallest step that must be refused.
    SetRange(at, at - CTimeSpan(0, 0, 0, 1));
    Dlg().QueryLogs();
    EXPECT_FALSE(Dlg().IsResultShown());
    ASSERT_EQ(m_script->Shown().size(), 1u);
    EXPECT_EQ(m_script->Shown()[0].caption, QStringLiteral("System Prompt"));
    // The type also carries the button flags, so only the icon bits are compared.
    EXPECT_EQ(m_script->Shown()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Both limits belong to the range: with begin and end at 08:00:01, the record of that very
    // second is found.
    SetRange(at, at);
    Dlg().QueryLogs();
    EXPECT_TRUE(Dlg().IsResultShown());
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(LogViewer, CategoryTreeFiltersByCategoryOrSubType)
{
    StoreRecord("2024-01-15 08:00:01", "Start up CMS", 1, 11);
    StoreRecord("2024-01-15 08:00:02", "Download map xml file", 1, 13);
    StoreRecord("2024-01-15 08:00:03", "Open video", 2, 12);
    StoreRecord("2024-01-15 08:00:04", "Alarm appear", 3, 17);
    // One query serves all the cases. Each selection below filters the records already read.
    Dlg().QueryLogs();
    // The number is either a category, such as 1, or a sub-type, such as 11. Category 1 therefore
    // shows both the sub-type 11 and the sub-type 13 record, and 0 shows everything.
    const struct {
        int category;
        std::vector<std::string> operations;  // top to bottom
    } cases[] = {
        {11, {"Start up CMS"}},
        {1, {"Start up CMS", "Download map xml file"}},
        {12, {"Open video"}},
        {3, {"Alarm appear"}},
        {0, {"Start up CMS", "Download map xml file", "Open video", "Alarm appear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        SelectCategory(c.category);
        EXPECT_EQ(Dlg().GetCategory(), c.category);
        std::vector<std::string> shown;
        for (const QStringList& row : Rows())
            shown.push_back(S(row[2]));
        EXPECT_EQ(shown, c.operations);
        // The bottom row is number 1 again after each selection, so the numbers belong to the rows
        // shown and not to the records.
        EXPECT_EQ(S(Rows().back()[0]), "1") << "numbers restart with the filter";
    }
}

TEST_F(LogViewer, OnlyTheRecordsTheDatabaseFilledAreRead)
{
    StoreRecord("2024-01-15 08:00:01", "Open video", 2, 12);
    StoreRecord("2024-01-15 08:00:03", "Stop video", 2, 12);
    // A row the client did not write: counted by the query, skipped when records are filled.
    sqlite3* db = nullptr;
    // A second connection to the same database file lets the test add a row without going through
    // the client's own writing code.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(m_dir.file(QStringLiteral("OrvaSoft_Sqlite.db"))).constData(), &db), SQLITE_OK);
    // The time lies between the two good records and the record field is a single zero byte, so
    // the row matches the query but cannot be filled.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO log_data (time, user, source_id, source_kind, language, record) "
                               "VALUES ('2024-01-15 08:00:02', 'admin', '', 1, 2, x'00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogRecord query = BuildLogQuery(CTime(2024, 1, 15, 0, 0, 0), CTime(2024, 1, 15, 23, 59, 59), 2, QString(), QString(), 0);
    // Without a buffer the call only counts, and the count includes the foreign row. The number of
    // filled records can therefore be smaller than the count, and a reader must not rely on the
    // count alone.
    ASSERT_EQ(orva_SQLite_SelectLogData(m_app.m_hDatabase, &query, nullptr, 0), 3);
    const std::vector<LogEntry> entries = ReadLogEntries(m_app.m_hDatabase, query, 3000);
    // The limit of 3000 is far above the three rows, so the missing entry was skipped and not cut
    // off.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(S(entries[0].operation), "Stop video") << "the last record returned comes first";
    EXPECT_EQ(S(entries[1].operation), "Open video");
}

TEST(LogQuery, RecordCarriesRangeLanguageUserAndSource)
{
    // Arguments in order: begin, end, language, user, source id, source kind.
    const LogRecord q = BuildLogQuery(CTime(2024, 1, 15, 0, 0, 0), CTime(2024, 1, 15, 23, 59, 59), 2,
                                      QStringLiteral("operator"), QStringLiteral("205"), LogSourceKind(FL_NODE_ALARMHOST));
    EXPECT_EQ(S(LOG_FIELD(q, queryBegin)), "2024-01-15 00:00:00");
    EXPECT_EQ(S(LOG_FIELD(q, queryEnd)), "2024-01-15 23:59:59");
    EXPECT_EQ(q.language, 2);
    EXPECT_EQ(S(LOG_FIELD(q, user)), "operator");
    EXPECT_EQ(S(LOG_FIELD(q, sourceId)), "205");
    EXPECT_EQ(q.sourceKind, 6);
    // The range travels in queryBegin and queryEnd. The time field belongs to a stored record and
    // stays empty in a query.
    EXPECT_TRUE(LOG_FIELD(q, time).isEmpty());
    // Servers and departments share kind 5, so the kind alone does not tell them apart.
    for (const auto& [type, kind] : {std::pair {FL_NODE_DEVICE, 2}, {FL_NODE_TELV, 8}, {FL_NODE_SERVER, 5}, {FL_NODE_DEPARTMENT, 5}})
        EXPECT_EQ(LogSourceKind(type), kind) << type;
}

TEST_F(LogViewer, FlushWaitsForTheSessionThenRunsOnTheTimer)
{
    // A queued text is one event, written as key=value lines. Flushing turns it into a stored
    // record.
    Queue("Time=20240115_080000\nOp=RealPlay_Start\nRet=0\nDevId=101\nChl=1");
    g_bSessionReady = 0;
    // The handler is called directly, so the test does not wait for a real timer. While the
    // session is not ready, the text must stay queued and not be lost.
    Dlg().OnTimer(kLogFlushTimer);
    EXPECT_EQ(m_app.m_logTexts.size(), 1) << "texts wait until the session is ready";
    g_bSessionReady = 1;
    Dlg().OnTimer(kLogFlushTimer);
    EXPECT_EQ(m_app.m_logTexts.size(), 0);
    EXPECT_EQ(StoredRecords().size(), 1u);
    // The application context also holds the window pointer, through which other code can reach
    // the viewer.
    EXPECT_EQ(PeekAppContext()->m_windows.pLogDlg, &Dlg());
}

TEST_F(LogViewer, DevicePickerSetsAndRefreshClearsTheSourceFilter)
{
    Dlg().ShowWindow(SW_SHOW);
    Dlg().ShowDevicePicker();
    CLogTreeDlg* picker = Dlg().DevicePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_EQ(PeekAppContext()->m_windows.pLogTreeDlg, picker);
    CRect field;
    Dlg().GetDlgItem(IDC_LOG_SOURCE)->GetWindowRect(&field);
    CRect rc;
    picker->GetWindowRect(&rc);
    // The picker opens like a drop-down list: its left edge lines up with the source field and its
    // top touches the field's bottom.
    EXPECT_EQ(rc.left, field.left);
    EXPECT_EQ(rc.top, field.bottom);
    EXPECT_EQ(rc.Width(), kLogPickerWidth);
    EXPECT_EQ(rc.Height(), kLogPickerHeight);
    EXPECT_FALSE(testsupport::SaveScreenshot(picker, QStringLiteral("log_source_picker")).isEmpty());

    CMyTreeCtrl& tree = picker->Tree();
    HTREEITEM department = tree.GetRootItem();
    ASSERT_EQ(S(tree.GetItemText(department)), "Headquarters");
    // A refused item returns false and leaves the picker open.
    EXPECT_FALSE(picker->PickItem(department)) << "a department is no source";
    // Checked first because at() throws for an id that is not in the map.
    ASSERT_EQ(tree.Map(CMyTreeCtrl::MapDevice).count(QStringLiteral("101")), 1u);
    HTREEITEM device = tree.Map(CMyTreeCtrl::MapDevice).at(QStringLiteral("101"));
    ASSERT_EQ(S(tree.GetItemText(device)), "HQ recorder");
    EXPECT_EQ(tree.GetParentItem(device), department);
    // A successful pick does three things, checked below: it hides the picker, stores the id and
    // kind in the dialog, and shows the device's name in the source field.
    EXPECT_TRUE(picker->PickItem(device));
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(S(Dlg().SourceId()), "101");
    EXPECT_EQ(Dlg().SourceKind(), 2);
    EXPECT_EQ(S(Dlg().GetDlgItem(IDC_LOG_SOURCE)->GetWindowText()), "HQ recorder");

    EXPECT_EQ(tree.GetChildItem(device), nullptr) << "sources only, no channels";

    // The shared fill's items carry their nodes: the alarm host is a source of its own kind.
    const auto hosts = tree.Map(CMyTreeCtrl::MapAlarmHost);
    ASSERT_EQ(hosts.count(QStringLiteral("205")), 1u);
    // The item data is the address of the node in the store, which is how a pick learns the id and
    // the kind of the source.
    EXPECT_EQ(tree.GetItemData(device), DWORD_PTR(Store().FindDeviceById("101")));
    // The picker is hidden by now, but its tree is kept and can still be picked from. The new
    // source replaces the old one.
    EXPECT_TRUE(picker->PickItem(hosts.at(QStringLiteral("205"))));
    EXPECT_EQ(S(Dlg().SourceId()), "205");
    EXPECT_EQ(Dlg().SourceKind(), 6);
    EXPECT_EQ(S(Dlg().GetDlgItem(IDC_LOG_SOURCE)->GetWindowText()), "Warehouse alarm panel");

    // A refresh of the device lists drops the chosen source, both the stored id and the text in
    // the field, so no filter stays on a device that may be gone.
    picker->SendMessage(WM_REFRESH_DEVICE_LISTS);
    EXPECT_TRUE(Dlg().SourceId().isEmpty());
    EXPECT_TRUE(Dlg().GetDlgItem(IDC_LOG_SOURCE)->GetWindowText().isEmpty());
}

TEST(LogCsv, FieldsAreQuotedAndFormulasNeutralised)
{
    // Fields are quoted even when empty, and an inner quote is doubled. A text that begins with =,
    // +, - or @ gets an apostrophe in front, so a spreadsheet shows it as text and does not
    // calculate it. The same sign later in the text, as in "a=b", changes nothing.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"Open video", "\"Open video\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"+1", "\"'+1\""},
        {"-1", "\"'-1\""},
        {"@cmd", "\"'@cmd\""},
        {"a=b", "\"a=b\""},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(CsvField(QString::fromUtf8(c.text))), c.field) << c.text;
}

TEST_F(LogViewer, ExportWritesTheResultAsCsvThatReadsBack)
{
    // The event holds a comma and quotes, the characters that would split or end a field if the
    // quoting were wrong.
    StoreRecord("2024-01-15 08:00:01", "Open video", 2, 12, "Device：HQ recorder, rack \"A\"");
    StoreRecord("2024-01-15 08:00:02", "=HYPERLINK(\"x\")", 2, 12, "plain");
    const QString path = m_dir.file(QStringLiteral("export.csv"));
    // The step is added twice, once for each export, since each export opens its own file dialog.
    CInteractionScript::Step choose;
    choose.kind = ModalKind::FileDialog;
    choose.fill = [path](ModalRequest& r) { r.paths = QStringList {path}; };
    m_script->Add(choose);
    m_script->AnswerMessageBox(QStringLiteral("Log Export Success!"), IDOK);
    // Exporting before any query is allowed and still reports success.
    Dlg().ExportLogsCsv();
    EXPECT_EQ(S(QString::fromUtf8(m_dir.readFile(QStringLiteral("export.csv")))),
              "\"Time\",\"Operation\",\"Result\",\"Event\"\r\n") << "no result shown: the header only";

    Dlg().QueryLogs();
    // The same path is chosen again, and the three records expected below show that the second
    // export replaced the first file.
    m_script->Add(choose);
    m_script->AnswerMessageBox(QStringLiteral("Log Export Success!"), IDOK);
    Dlg().ExportLogsCsv();
    // Parsed by a separate CSV reader, so the check covers whether the file can be read and not
    // just how it is spelled.
    const std::vector<QStringList> csv = testsupport::ReadCsv(QString::fromUtf8(m_dir.readFile(QStringLiteral("export.csv"))));
    ASSERT_EQ(csv.size(), 3u);
    // Four fields everywhere: the "NO." column of the list is not exported.
    for (const QStringList& record : csv)
        EXPECT_EQ(record.size(), 4) << S(record.join('|'));
    // The last record returned by the database comes first.
    EXPECT_EQ(S(csv[1].join('|')), "[2024-01-15 08:00:02]|'=HYPERLINK(\"x\")|Par|plain");
    EXPECT_EQ(S(csv[2].join('|')), "[2024-01-15 08:00:01]|Open video|Par|Device：HQ recorder, rack \"A\"");
    // No dialog appeared without a scripted answer, and the next line makes sure that no prepared
    // answer was left unused.
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    EXPECT_EQ(m_script->PendingSteps(), 0u);
}

TEST(LogUsers, OwnNameFirstAndEveryFolderOnlyInAdministratorMode)
{
    testsupport::TempProgramDir dir;
    const QString log = dir.file(QStringLiteral("log"));
    // The folder names are encoded user names: "a%2Fb" stands for "a/b", which could not be a
    // folder name itself. The hidden folder must not appear as a user.
    for (const char* folder : {"zoe", "admin", "bob", ".hidden", "a%2Fb"})
        QDir().mkpath(log + '/' + QString::fromLatin1(folder));
    // Without administrator mode only the user's own name is listed, though other folders exist.
    EXPECT_EQ(ListLogUsers(log, QStringLiteral("admin"), false), QStringList {QStringLiteral("admin")});
    // The user's own name comes first, and the others follow in alphabetical order.
    EXPECT_EQ(ListLogUsers(log, QStringLiteral("admin"), true),
              (QStringList {QStringLiteral("admin"), QStringLiteral("a/b"), QStringLiteral("bob"), QStringLiteral("zoe")}));
    const QString fresh = dir.file(QStringLiteral("fresh/log"));
    // The own name is listed even though no folder for it exists yet.
    EXPECT_EQ(ListLogUsers(fresh, QStringLiteral("op"), true), QStringList {QStringLiteral("op")});
    EXPECT_TRUE(QDir(fresh).exists()) << "the log folder is made when missing";
}

TEST(ResizableLayout, AnchorsMoveAndStretchWithTheClientArea)
{
    // The rectangle belongs to a client area of 400 by 300, so at 600 by 500 both directions grow
    // by 200. An edge anchored right or bottom moves by the full 200: 110 becomes 310 and 70
    // becomes 270. A centre anchor moves by half, so left 10 becomes 110. NOANCHOR as the second
    // anchor keeps the size. At 50 by 40 the right edge would fall to 110 - 350 = -240 and is held
    // at the left edge, 10, giving an empty rectangle instead of an inverted one.
    const CRect from(10, 20, 110, 70);
    const CSize client(400, 300);
    const struct {
        ANCHOR topLeft;
        ANCHOR bottomRight;
        CSize size;
        CRect expected;
    } cases[] = {
        {TOP_LEFT, NOANCHOR, {600, 500}, CRect(10, 20, 110, 70)},
        {TOP_LEFT, BOTTOM_RIGHT, {600, 500}, CRect(10, 20, 310, 270)},
        {BOTTOM_LEFT, NOANCHOR, {600, 500}, CRect(10, 220, 110, 270)},
        {TOP_LEFT, BOTTOM_LEFT, {600, 500}, CRect(10, 20, 110, 270)},
        {MIDDLE_CENTER, NOANCHOR, {600, 500}, CRect(110, 120, 210, 170)},
        {TOP_LEFT, BOTTOM_RIGHT, {50, 40}, CRect(10, 20, 10, 20)},
    };
    for (const auto& c : cases) {
        const CRect rc = AnchoredRect(from, client, c.topLeft, c.bottomRight, c.size);
        EXPECT_EQ(rc, c.expected) << c.topLeft.cx << "," << c.topLeft.cy << " " << c.size.cx << "x" << c.size.cy;
    }
}

TEST_F(LogViewer, ResizingStretchesTheListAndKeepsTheButtonsAtTheBottomLeft)
{
    // Converts to client coordinates, so moving the window itself cannot change the result.
    const auto rectOf = [this](int id) {
        CRect rc;
        Dlg().GetDlgItem(id)->GetWindowRect(&rc);
        Dlg().ScreenToClient(&rc);
        return rc;
    };
    const CRect list = rectOf(IDC_LOG_LIST);
    const CRect tree = rectOf(IDC_LOG_TREE);
    const CRect check = rectOf(IDC_LOG_CHECK);
    const CRect user = rectOf(IDC_LOG_USER);
    CRect window;
    Dlg().GetWindowRect(&window);
    // The top left corner stays and the window grows by 100 in width and 60 in height, the amounts
    // expected below.
    Dlg().MoveWindow(window.left, window.top, window.Width() + 100, window.Height() + 60);
    EXPECT_EQ(rectOf(IDC_LOG_LIST), CRect(list.left, list.top, list.right + 100, list.bottom + 60));
    // The tree follows the bottom edge only, so its width stays and the extra width goes to the
    // list.
    EXPECT_EQ(rectOf(IDC_LOG_TREE), CRect(tree.left, tree.top, tree.right, tree.bottom + 60));
    EXPECT_EQ(rectOf(IDC_LOG_CHECK), CRect(check.left, check.top + 60, check.right, check.bottom + 60));
    EXPECT_EQ(rectOf(IDC_LOG_USER), user) << "controls without an anchor stay";
}

TEST_F(LogViewer, CloseOnlyHidesAndKeysDoNothing)
{
    StoreRecord("2024-01-15 08:00:01", "Open video", 2, 12);
    Dlg().ShowWindow(SW_SHOW);
    Dlg().QueryLogs();
    MSG key {};
    key.hwnd = Dlg().GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = VK_ESCAPE;
    // TRUE means the message is used up, so Escape and Enter never reach the usual dialog
    // handling, which would close the window.
    EXPECT_TRUE(Dlg().PreTranslateMessage(&key));
    key.wParam = VK_RETURN;
    EXPECT_TRUE(Dlg().PreTranslateMessage(&key));
    Dlg().SendMessage(WM_CLOSE);
    // The window handle must survive the close, as the same dialog object is shown again later.
    EXPECT_TRUE(::IsWindow(Dlg().GetSafeHwnd()));
    EXPECT_FALSE(Dlg().IsWindowVisible());
    EXPECT_FALSE(Dlg().IsResultShown());
    // Closing takes the result off the display but does not discard the records that were read.
    EXPECT_EQ(Dlg().QueryResult().size(), 1u) << "the result stays with the object";
}

TEST_F(LogViewer, ScreenshotWithRecords)
{
    Queue("Time=20240115_080001\nOp=CMS_Login\nRet=0\nIp=127.0.0.1\nPort=9000\nUser=admin");
    Queue("Time=20240115_080005\nOp=RealPlay_Start\nRet=0\nDevId=101\nChl=2\nWnd=1a");
    // A negative return code marks a failed operation. This one has to appear in the list as
    // "Request timeout".
    Queue("Time=20240115_080009\nOp=RealPlay_Start\nRet=-2130706429\nDevId=201\nChl=3");
    Queue("Time=20240115_080012\nOp=Alarm_Generate\nRet=0\nDevId=101\nAlarmType=2\nChl=1");
    Queue("Time=20240115_080020\nOp=RealPlay_Stop\nRet=0\nDevId=101\nChl=2");
    // The texts become database records only through this flush, so it must come before the query.
    FlushWithinBudget(&Dlg());
    Dlg().ShowWindow(SW_SHOW);
    Dlg().QueryLogs();
    ASSERT_EQ(Rows().size(), 5u);
    // The third row from the top is the third text queued, since the list keeps the order of the
    // database.
    EXPECT_EQ(S(Rows()[2][3]), "Request timeout");
    const QImage shot = testsupport::RenderWindow(&Dlg());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(testsupport::ScreenshotPath(QStringLiteral("log_viewer"))));
}

}  // namespace
