// Logs end to end: the operator logs in, opens and closes a channel, and finds both operations
// in the log window, under his name and with the device's name; the export reads back as CSV.

#include "live/ManageDlg.h"
#include "tests/app/AppStartFixture.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/CsvReader.h"
#include "users/LogDlg.h"

namespace {

// Follows the video entries of one session through three views of the log: the database, the log
// window's list and the exported CSV. Switch records queued for the scheduler cause the entries,
// and the test polls the program's own database until both are stored. Only then does it query the
// window, because an earlier query could miss them. The closing entry is written at exit, so
// ReadRecords opens the database file on its own connection after ExitInstance; it returns an
// empty list if the connection fails.
std::vector<LogRecord> ReadRecords(const QString& databasePath)
{
    OrvaSqliteDb* db = nullptr;
    if (orva_SQLite_Connect(WideToAnsi(databasePath).constData(), &db) < 0)
        return {};
    std::vector<LogRecord> records = testsupport::ReadAllLogRecords(db);
    orva_SQLite_DisConnect(db);
    return records;
}

std::string Field(const char* field, std::size_t width)
{
    return FieldText(field, width).toStdString();
}

class LogViewerEndToEnd : public apptest::AppStartFixture {};

TEST_F(LogViewerEndToEnd, OpenAndCloseOfAChannelAreListedUnderTheUserAndExported)
{
    SetLanguage("English");
    testsupport::ScopedInteractionScript script;
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app, QStringLiteral("operator"), QStringLiteral("operator123")));

    // Open channel 1 of the recorder in the workspace's first window through the scheduler,
    // then close it.
    CAppContext* context = GetAppContext();
    ASSERT_NE(context->m_windows.pManageDlg, nullptr);
    const HWND window = HWND(context->m_windows.pManageDlg->m_videoWnd.GetWindowHwnd(0));
    std::vector<tagWindowChannelInfo> streams;
    QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, window, "101", 0));
    // A result of 0 means the window has the stream, so the close is queued only after the open
    // has taken effect. The second wait expects a nonzero result once the stream is gone.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return context->GetWindowChannels(streams, window) == 0; }));
    // The two records differ only in their second argument: 1 opens the channel, 0 closes it.
    QueueSwitchRecord(context, MakeSwitchRecord(1, 0, 1, window, "101", 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        streams.clear();
        return context->GetWindowChannels(streams, window) != 0;
    }));

    // The log window's one-second flush stores the module's texts.
    const auto stored = [&app](const char* operation) {
        LogRecord query;
        // Zeroed so that no field holds leftover stack bytes the select could take for a
        // condition.
        std::memset(&query, 0, sizeof query);
        std::vector<LogRecord> records(100);
        // The limit equals the size of the vector. A negative result skips the loop and counts as
        // not stored yet, so the next poll tries again.
        const int n = orva_SQLite_SelectLogData(app.m_hDatabase, &query, records.data(), 100);
        for (int i = 0; i < n; ++i)
            if (Field(records[std::size_t(i)].operation, 32) == operation)
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return stored("Open video") && stored("Stop video"); }));

    OpenLogWindow();
    CLogDlg* log = GetLogDlg();
    ASSERT_TRUE(log && log->IsWindowVisible());
    EXPECT_EQ(log->GetWindowText().toStdString(), "Log-operator");
    EXPECT_EQ(static_cast<CComboBox*>(log->GetDlgItem(IDC_LOG_USER))->GetLBText(0).toStdString(), "operator");
    // The list is read right after the press without pumping, so the query must have filled it by
    // the time the button returns.
    ASSERT_TRUE(testsupport::PressDlgButton(log, IDC_LOG_CHECK));
    std::vector<std::string> shown;
    // The list's columns sit one further right than the file's: operation and event are 2 and 4
    // here, 1 and 3 in the CSV.
    for (int r = 0; r < log->List().GetItemCount(); ++r)
        shown.push_back((log->List().GetItemText(r, 2) + '|' + log->List().GetItemText(r, 4)).toStdString());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Open video|Device：HQ recorder Channel：Lobby Main window number：1"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Stop video|Device：HQ recorder Channel：Lobby Main window number：1"), shown.end());
    EXPECT_FALSE(testsupport::SaveScreenshot(log, QStringLiteral("log_viewer_end_to_end")).isEmpty());

    const QString path = m_dir.file(QStringLiteral("operator-log.csv"));
    CInteractionScript::Step choose;
    choose.kind = ModalKind::FileDialog;
    choose.fill = [path](ModalRequest& r) { r.paths = QStringList {path}; };
    script->Add(choose);
    // Both answers are scripted before the press, because the export asks for the path and reports
    // success while the press is still running.
    script->AnswerMessageBox(QStringLiteral("Log Export Success!"), IDOK);
    ASSERT_TRUE(testsupport::PressDlgButton(log, IDC_LOG_EXPORT));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QStringList> csv = testsupport::ReadCsv(QString::fromUtf8(file.readAll()));
    // The header row plus one row each for the open and the stop.
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv[0].join('|').toStdString(), "Time|Operation|Result|Event");
    int videoRows = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        // Stops the test before columns 1 to 3 of a short row are indexed.
        ASSERT_EQ(csv[i].size(), 4) << csv[i].join('|').toStdString();
        if (csv[i][1] == QStringLiteral("Open video") || csv[i][1] == QStringLiteral("Stop video")) {
            EXPECT_EQ(csv[i][3].toStdString(), "Device：HQ recorder Channel：Lobby Main window number：1");
            EXPECT_EQ(csv[i][2].toStdString(), "Success");
            ++videoRows;
        }
    }
    EXPECT_EQ(videoRows, 2);

    // Quitting writes the closing record last, under the same user.
    app.GetMainFrame()->SendMessage(WM_APP_QUIT);
    app.ExitInstance();
    const std::vector<LogRecord> records = ReadRecords(m_dir.file(QStringLiteral("OrvaSoft_Sqlite.db")));
    ASSERT_FALSE(records.empty());
    // Relies on ReadAllLogRecords returning the records in the order they were written.
    EXPECT_EQ(Field(records.back().operation, 32), "Close CMS");
    for (const LogRecord& r : records) {
        EXPECT_EQ(Field(r.user, 64), "operator");
        EXPECT_EQ(Field(r.event, 256).find("operator123"), std::string::npos) << "no password is logged";
    }
}

}  // namespace
