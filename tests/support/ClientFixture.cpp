/*
 * Assembles the parts of the client that one test asks for, and takes them down from last to
 * first. The language table, skin store, logic module provider and application context are reached
 * through global functions, so two fixtures alive at once would share and overwrite them. Failed
 * checks during set-up are non-fatal gtest failures: construction goes on, and the destructor
 * looks at the database handle and the provider flag to see what there is to undo.
 */
#include "tests/support/ClientFixture.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicMdl.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "tests/support/Traced.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

// The double CreateLogicMdl hands out while a fixture with `logic` lives.
ILogicMdl* g_double = nullptr;

// create reads g_double when it is called, so this constant provider serves whichever double is
// current; destroy does nothing because the test owns the double.
const LogicModuleProvider kDoubleProvider = [] {
    LogicModuleProvider p;
    p.create = [] { return g_double; };
    p.destroy = [](ILogicMdl*) {};
    return p;
}();

// Rebuilds the tree below `from` under `to`. The part that mid returns keeps its leading slash:
// with from "/b/Language", the file "/b/Language/x/a.ini" goes to `to` + "/x/a.ini", so `from`
// must have no trailing slash. QFile::copy does not replace a file that already exists.
void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(target.left(target.lastIndexOf(QLatin1Char('/'))));
        QFile::copy(file, target);
    }
}

}  // namespace

ClientFixture::ClientFixture(const ClientOptions& options) : m_options(options)
{
    TraceLog().clear();
    if (options.clock)
        m_clock.emplace();
    if (options.script)
        m_script.emplace();
    if (!options.language.isEmpty())
        SetUpLanguage(options.language);
    if (options.skin)
        SetUpSkin();
    // With both set, the simulated platform wins and `logic` is not used.
    if (options.simulated)
        SetUpSimulated(options);
    else if (options.logic)
        SetUpLogicDouble(options.logic);
    if (options.database)
        SetUpDatabase();
    if (options.context)
        SetUpContext(options.notificationWindow);
}

ClientFixture::~ClientFixture()
{
    if (m_options.context) {
        // The test may have deleted the context, or made a new one.
        if (CAppContext* context = PeekAppContext()) {
            context->m_windows = CWindowTable();  // the test's windows are gone already
            DeleteAppContext();
        }
        ResetSessionFlagsForTest();
    }
    // The handle is null when the connection failed, and SetUpDatabase has then already undone the
    // initialization.
    if (m_database) {
        orva_SQLite_DisConnect(m_database);
        orva_SQLite_UnInitialize();
    }
    if (m_provider) {
        SetLogicModuleProvider(nullptr);
        g_double = nullptr;
    }
    if (m_options.skin)
        GetSkinBitmapStore().Clear();
    if (!m_options.language.isEmpty())
        DeleteLanguageInstance();
    m_script.reset();
    m_clock.reset();
}

std::vector<LogRecord> ReadAllLogRecords(ORVA_SQLITE_HANDLE db)
{
    if (!db)
        return {};
    LogRecord query;
    std::memset(&query, 0, sizeof query);
    // The first call passes no buffer and only asks for the number of records; the second fills a
    // vector of that size.
    const int count = orva_SQLite_SelectLogData(db, &query, nullptr, 0);
    std::vector<LogRecord> records(static_cast<std::size_t>(std::max(count, 0)));
    const int filled = count > 0 ? orva_SQLite_SelectLogData(db, &query, records.data(), count) : 0;
    // Keeps only the records really delivered: 5 counted and 3 filled gives 3, and a negative
    // result of either call gives an empty vector.
    records.resize(static_cast<std::size_t>(std::clamp(filled, 0, std::max(count, 0))));
    return records;
}

CAppContext* ClientFixture::context() const { return m_options.context ? PeekAppContext() : nullptr; }

CSimLogicMdl* ClientFixture::sim() const
{
    // The result is null without the context option, after the test has deleted the context, or
    // when its module is of another type.
    CAppContext* current = context();
    return current ? dynamic_cast<CSimLogicMdl*>(current->LogicMdl()) : nullptr;
}

QString ClientFixture::descriptionPath() const { return m_dir.file(QStringLiteral("platform/platform.xml")); }

void ClientFixture::SetUpLanguage(const QString& name)
{
    CopyFolder(BuildPath(QStringLiteral("Language")), m_dir.file(QStringLiteral("Language")));
    const QString file = QStringLiteral("Language/") + name + QStringLiteral(".ini");
    EXPECT_TRUE(QFile::exists(m_dir.file(file))) << file.toStdString();
    GetLanguageInstance()->Initialize(m_dir.path());
    GetLanguageInstance()->SetLanguageName(name);
}

void ClientFixture::SetUpSkin()
{
    CopyFolder(BuildPath(QStringLiteral("Interface")), m_dir.file(QStringLiteral("Interface")));
    LoadSkinBitmaps(BuildPath(QString()), GetSkinBitmapStore());
}

void ClientFixture::SetUpSimulated(const ClientOptions& options)
{
    QFile shipped(BuildPath(QStringLiteral("platform/platform.xml")));
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << "no shipped platform description";
    QByteArray xml = shipped.readAll();
    if (options.description)
        options.description(xml);
    // The hook has edited the bytes in memory only, so the shipped file stays as it is; the copy
    // must be on disk before the module gets its path.
    m_dir.writeFile(QStringLiteral("platform/platform.xml"), xml);
    // The fixture serves its own copy of the description, which may take the platform's changes.
    InstallSimulatedLogicModule(descriptionPath(), SimOptions {.frameThread = options.simulatedFrames, .saveDescription = true});
    m_provider = true;
}

void ClientFixture::SetUpLogicDouble(ILogicMdl* logic)
{
    g_double = logic;
    SetLogicModuleProvider(&kDoubleProvider);
    m_provider = true;
}

void ClientFixture::SetUpDatabase()
{
    orva_SQLite_Initialize();
    EXPECT_GE(orva_SQLite_Connect("OrvaSoft_Sqlite.db", &m_database), 0);
    if (m_database)
        orva_SQLite_CreateTab(m_database);
    else
        orva_SQLite_UnInitialize();
}

void ClientFixture::SetUpContext(bool notificationWindow)
{
    // Flags left by an earlier test would otherwise still be set when the context is made; the
    // destructor resets them again after deleting it.
    ResetSessionFlagsForTest();
    CAppContext* context = GetAppContext();
    if (m_options.simulated) {
        EXPECT_NE(context->LogicMdl(), nullptr) << SimulatedLogicModuleError().toStdString();
    }
    if (notificationWindow) {
        EXPECT_TRUE(context->CreateMsgWnd(nullptr));
    }
}

}  // namespace testsupport
