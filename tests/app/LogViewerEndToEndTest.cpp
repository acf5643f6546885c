// Logs end to end: the operator logs in, opens and closes a channel, and finds both operations
// in the log window, under his name and with the device's name; the export reads back as CSV.

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/logic/SimModule.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tests/support/CsvReader.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "users/LogDlg.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

std::vector<LogRecord> ReadRecords(const QString& databasePath)
{
    OrvaSqliteDb* db = nullptr;
    if (orva_SQLite_Connect(WideToAnsi(databasePath).constData(), &db) < 0)
        return {};
    LogRecord query;
    std::memset(&query, 0, sizeof query);
    const int count = orva_SQLite_SelectLogData(db, &query, nullptr, 0);
    std::vector<LogRecord> records(static_cast<std::size_t>(std::max(count, 0)));
    const int filled = count > 0 ? orva_SQLite_SelectLogData(db, &query, records.data(), count) : 0;
    records.resize(static_cast<std::size_t>(std::max(filled, 0)));
    orva_SQLite_DisConnect(db);
    return records;
}

QString Field(const char* field, std::size_t width)
{
    return FieldText(field, width);
}

class LogViewerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"Interface", "Language", "platform", "ocx"})
            CopyTree(testsupport::BuildPath(QString::fromLatin1(folder)), m_dir.file(QString::fromLatin1(folder) + '/'));
        for (const char* file : {"LoginWait.ini", "Bmp.ini"})
            QFile::copy(testsupport::BuildPath(QString::fromLatin1(file)), m_dir.file(QString::fromLatin1(file)));
        WritePrivateProfileString(QStringLiteral("Interface"), QStringLiteral("Solution"), QStringLiteral("English"),
                                  m_dir.file(QStringLiteral("OrvaSoft_Config.ini")));
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
        InstallSimulatedLogicModule(m_dir.file(QStringLiteral("platform/platform.xml")), SimOptions {false});
        ResetSessionFlagsForTest();
    }
    void TearDown() override
    {
        SetLogicModuleProvider(nullptr);
        SetHostAddressResolver({});
        SetSecretKeyPathForTest(QString());
        ResetSessionFlagsForTest();
    }

    testsupport::TempProgramDir m_dir;
};

TEST_F(LogViewerEndToEnd, OpenAndCloseOfAChannelAreListedUnderTheUserAndExported)
{
    testsupport::ScopedInteractionScript script;
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
        r.window->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(QStringLiteral("operator"));
        r.window->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(QStringLiteral("operator123"));
        testsupport::PressDlgButton(r.window, IDC_LOGIN_OK);
    });
    COrvaZevirEvaradaApp app;
    ASSERT_TRUE(app.AdoptApplication());
    ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));

    // Open channel 1 of the recorder through the scheduler, then close it.
    CAppContext* context = GetAppContext();
    CWnd video;
    ASSERT_TRUE(video.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 64, 48), nullptr, 0));
    std::vector<tagWindowChannelInfo> streams;
    QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, video.GetSafeHwnd(), "101", 1));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return context->GetWindowChannels(streams, video.GetSafeHwnd()) == 0; }));
    QueueSwitchRecord(context, MakeSwitchRecord(1, 0, 1, video.GetSafeHwnd(), "101", 1));
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        streams.clear();
        return context->GetWindowChannels(streams, video.GetSafeHwnd()) != 0;
    }));

    // The log window's one-second flush stores the module's texts.
    const auto stored = [&app](const char* operation) {
        LogRecord query;
        std::memset(&query, 0, sizeof query);
        std::vector<LogRecord> records(100);
        const int n = orva_SQLite_SelectLogData(app.m_hDatabase, &query, records.data(), 100);
        for (int i = 0; i < n; ++i)
            if (Field(records[std::size_t(i)].operation, 32) == QString::fromLatin1(operation))
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return stored("Open video") && stored("Stop video"); }, 40000));

    OpenLogWindow();
    CLogDlg* log = GetLogDlg();
    ASSERT_TRUE(log && log->IsWindowVisible());
    EXPECT_EQ(log->GetWindowText().toStdString(), "Log-operator");
    EXPECT_EQ(static_cast<CComboBox*>(log->GetDlgItem(IDC_LOG_USER))->GetLBText(0).toStdString(), "operator");
    ASSERT_TRUE(testsupport::PressDlgButton(log, IDC_LOG_CHECK));
    std::vector<std::string> shown;
    for (int r = 0; r < log->List().GetItemCount(); ++r)
        shown.push_back((log->List().GetItemText(r, 2) + '|' + log->List().GetItemText(r, 4)).toStdString());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Open video|Device：HQ recorder Channel：Lobby"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Stop video|Device：HQ recorder Channel：Lobby"), shown.end());
    EXPECT_FALSE(testsupport::SaveScreenshot(log, QStringLiteral("log_viewer_end_to_end")).isEmpty());

    const QString path = m_dir.file(QStringLiteral("operator-log.csv"));
    CInteractionScript::Step choose;
    choose.kind = ModalKind::FileDialog;
    choose.fill = [path](ModalRequest& r) { r.paths = QStringList {path}; };
    script->Add(choose);
    script->AnswerMessageBox(QStringLiteral("Log Export Success!"), IDOK);
    ASSERT_TRUE(testsupport::PressDlgButton(log, IDC_LOG_EXPORT));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QStringList> csv = testsupport::ReadCsv(QString::fromUtf8(file.readAll()));
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv[0].join('|').toStdString(), "Time|Operation|Result|Event");
    int videoRows = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        ASSERT_EQ(csv[i].size(), 4) << csv[i].join('|').toStdString();
        if (csv[i][1] == QStringLiteral("Open video") || csv[i][1] == QStringLiteral("Stop video")) {
            EXPECT_EQ(csv[i][3].toStdString(), "Device：HQ recorder Channel：Lobby");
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
    EXPECT_EQ(Field(records.back().operation, 32).toStdString(), "Close CMS");
    for (const LogRecord& r : records)
        EXPECT_EQ(Field(r.user, 64).toStdString(), "operator");
}

}  // namespace
