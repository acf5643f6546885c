/*
 * Builds and tears down the client the log tests run in: language files in a temporary program
 * directory, a local database, a simulated logic module and a session logged in as admin. SetUp
 * works in order of dependence and ends with an empty log queue, so a test starts from its own
 * texts. A test queues texts as the module's callback would or writes a record directly, flushes
 * tick by tick, and reads the stored records back. The database handle, the queue and the session
 * flags these steps share live in the one application object.
 */
#include "tests/users/LogFixture.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "model/OrganizationStore.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"
#include "tests/support/ClientFixture.h"
#include "users/LogDlg.h"
#include "users/LogQueue.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

// Of the messages the database sends, -1 alone sets the flag; the quitting test reads it to see
// that the flush let go of the database.
void ReleasedCallback(OrvaSqliteDb*, int message, int, const char*, void*)
{
    if (COrvaZevirEvaradaApp* app = GetOrvaApp(); app && message == -1)
        app->m_bDatabaseReleased = 1;
}

}  // namespace

QString FieldOf(const char* field, std::size_t width)
{
    return FieldText(field, width);
}

void LogFixture::SetUp()
{
    ResetSessionFlagsForTest();
    // QFile::copy does not create directories, so Language must exist before the two files are
    // copied.
    QDir().mkpath(m_dir.file(QStringLiteral("Language")));
    for (const char* file : {"Language/English.ini", "Language/Chinese.ini"})
        QFile::copy(testsupport::BuildPath(QString::fromLatin1(file)), m_dir.file(QString::fromLatin1(file)));
    GetLanguageInstance()->Initialize(m_dir.path());
    // Language 2 selects the English texts the tests compare with; the closing record is stored
    // with the same number.
    GetLanguageInstance()->SelectLanguage(2);
    InstallSimulatedLogicModule(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")), SimOptions {false});
    orva_SQLite_Initialize();
    ASSERT_GE(orva_SQLite_Connect("OrvaSoft_Sqlite.db", &m_app.m_hDatabase), 0);
    orva_SQLite_CreateTab(m_app.m_hDatabase);
    orva_SQLite_SetMsgCallback(m_app.m_hDatabase, ReleasedCallback, nullptr);
    CAppContext* context = GetAppContext();
    ASSERT_NE(context->LogicMdl(), nullptr) << SimulatedLogicModuleError().toStdString();
    ASSERT_TRUE(context->CreateMsgWnd(nullptr));
    const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("admin123"));
    context->SendLogicCommand(&login);
    // The login is answered through the message loop, so messages are pumped until the session
    // flag is set.
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
    // No login dialog here: the log store's copies of the login name the records.
    m_app.m_strLogServer = QStringLiteral("127.0.0.1");
    m_app.m_strLogUser = QStringLiteral("admin");
    m_app.m_bLoginDone = 1;
    // What the module logged while logging in is not part of the tests.
    CSingleLock lock(&m_app.m_queueLock, TRUE);
    m_app.m_logTexts = LogTextQueue();
}

void LogFixture::TearDown()
{
    // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so the dialog, the context and
    // the database may each be absent here.
    if (m_app.m_pLogDlg && m_app.m_pLogDlg->GetSafeHwnd())
        m_app.m_pLogDlg->DestroyWindow();
    CAppContext* context = PeekAppContext();
    if (context)
        context->m_windows = CWindowTable();
    DeleteAppContext();
    SetLogicModuleProvider(nullptr);
    // A flush while quitting has already disconnected and set the handle to null; disconnecting is
    // left for the other cases.
    if (m_app.m_hDatabase)
        orva_SQLite_DisConnect(m_app.m_hDatabase);
    m_app.m_hDatabase = nullptr;
    orva_SQLite_UnInitialize();
    ResetSessionFlagsForTest();
}

void LogFixture::FlushWithinBudget(CLogDlg* dlg)
{
    // Each flush is one tick; a slow disk may spend a tick's time budget before the queue is empty.
    for (int tick = 0; tick < 1000; ++tick) {
        FlushLogQueue(dlg);
        // The lock ends with each pass of the loop, so it is not held while the next flush drains
        // the queue.
        CSingleLock lock(&GetOrvaApp()->m_queueLock, TRUE);
        if (GetOrvaApp()->m_logTexts.size() == 0)
            return;
    }
}

COrganizationStore& LogFixture::Store()
{
    return *PeekAppContext()->OrganizationStore();
}

std::vector<LogRecord> LogFixture::StoredRecords()
{
    // After a quitting flush the handle is null, so a connection of its own is opened for the read
    // and closed again; m_hDatabase stays null. A failed connect gives an empty list, which the
    // callers' size checks catch.
    OrvaSqliteDb* db = m_app.m_hDatabase;
    const bool reopened = !db;
    if (reopened && orva_SQLite_Connect("OrvaSoft_Sqlite.db", &db) < 0)
        return {};
    std::vector<LogRecord> records = testsupport::ReadAllLogRecords(db);
    if (reopened)
        orva_SQLite_DisConnect(db);
    return records;
}

void LogFixture::Queue(const QByteArray& text)
{
    LogicLogCallback(nullptr, text.constData(), nullptr);
}

void LogFixture::StoreRecord(const char* time, const char* operation, int category, int subType, const char* event)
{
    // StoreLogRecord takes the event before the operation, the reverse of this helper's order.
    // "Par" is the key of the success text.
    StoreLogRecord(QString::fromLatin1(time), QString::fromUtf8(event), QString::fromUtf8(operation),
                   QStringLiteral("Par"), category, subType, QString(), 1, false);
}
