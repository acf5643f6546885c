#pragma once
// The whole start against the simulated platform in a temporary program directory: the
// fixture the start-up tests share (program folder, recording logic module, typing into the
// shown login).

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/db/DbRecords.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/splash/Splash.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tools/demosettings/DemoSettings.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace apptest {

// The commands the module had received when the program deleted it.
inline std::mutex g_commandsMutex;
inline std::vector<LogicCommand> g_lastCommands;

inline ILogicMdl* CreateModule()
{
    PlatformDescription description;
    QString error;
    if (!LoadPlatformDescription(DefaultPlatformDescriptionPath(), description, error))
        return nullptr;
    return new CSimLogicMdl(std::move(description), SimOptions {false});
}

inline void DestroyModule(ILogicMdl* logic)
{
    if (auto* sim = dynamic_cast<CSimLogicMdl*>(logic)) {
        sim->WaitIdle();
        std::lock_guard<std::mutex> lock(g_commandsMutex);
        g_lastCommands = sim->ReceivedCommands();
    }
    if (logic)
        logic->Shutdown();
    delete logic;
}

inline const LogicModuleProvider kRecordingProvider {[] { return 0; }, &CreateModule, &DestroyModule, [] {}};

inline CSimLogicMdl* Sim()
{
    CAppContext* context = PeekAppContext();
    return context ? dynamic_cast<CSimLogicMdl*>(context->LogicMdl()) : nullptr;
}

inline int CountCode(const std::vector<LogicCommand>& commands, UINT code)
{
    int n = 0;
    for (const LogicCommand& c : commands)
        n += c.code == code ? 1 : 0;
    return n;
}

class AppStartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"Interface", "Language", "platform", "ocx"})
            testsupport::CopyTree(testsupport::BuildPath(QString::fromLatin1(folder)),
                                  m_dir.file(QString::fromLatin1(folder) + '/'));
        for (const char* file : {"LoginWait.ini", "Bmp.ini"})
            QFile::copy(testsupport::BuildPath(QString::fromLatin1(file)), m_dir.file(QString::fromLatin1(file)));
        // A user the administration library refuses: the admin account, disabled.
        QByteArray xml = m_dir.readFile(QStringLiteral("platform/platform.xml"));
        xml.replace("</Users>", "<User name=\"locked\" level=\"1\" enabled=\"0\" iterations=\"100000\" "
                                "salt=\"0c682563dfb34d5c3bb8ec062c75dd96\" "
                                "hash=\"53c73c24649680e22a8a92d6e480bcda1ec86fcc714b9932624a6240a97313df\"/></Users>");
        m_dir.writeFile(QStringLiteral("platform/platform.xml"), xml);
        SetSecretKeyPathForTest(m_dir.file(QStringLiteral("secret.key")));
        SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
        SetLogicModuleProvider(&kRecordingProvider);
        ResetSessionFlagsForTest();
        g_lastCommands.clear();
        m_ini = m_dir.file(QStringLiteral("OrvaSoft_Config.ini"));
    }
    void TearDown() override
    {
        SetLogicModuleProvider(nullptr);
        SetHostAddressResolver({});
        SetSecretKeyPathForTest(QString());
        ResetSessionFlagsForTest();
    }

    void SetLanguage(const char* name)
    {
        WritePrivateProfileString(QStringLiteral("Interface"), QStringLiteral("Solution"), QString::fromLatin1(name),
                                  m_ini);
    }

    // The demo's alarm folder as the build installs it: the shipped files, and the demo user's
    // settings under the name the login builds from the address it finds, in the test's zone.
    void InstallDemoSettings()
    {
        testsupport::CopyTree(testsupport::SourcePath(QStringLiteral("data/Alarm")), m_dir.file(QStringLiteral("Alarm/")));
        QString error;
        const DemoInstall result = InstallDemoAlarmSettings(
            m_dir.path(), testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(kDemoAlarmSettingsFile)),
            QString::fromLatin1(kDemoAlarmUser), LoginServerAddress(), &error);
        ASSERT_EQ(result, DemoInstall::Installed) << error.toStdString();
        const DemoInstall presets = InstallDemoPresets(
            m_dir.path(), testsupport::SourcePath(QStringLiteral("data/") + QLatin1String(kDemoPlatformFile)),
            LoginServerAddress(), &error);
        ASSERT_NE(presets, DemoInstall::Failed) << error.toStdString();
    }

    // A step that types into the shown login dialog and presses OK.
    static void TypeAndPress(ModalRequest& r, const QString& user, const QString& password)
    {
        auto* dlg = dynamic_cast<CLoginDlg*>(r.window);
        ASSERT_NE(dlg, nullptr);
        dlg->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(user);
        dlg->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(password);
        testsupport::PressDlgButton(dlg, IDC_LOGIN_OK);
    }

    // Starts the program and logs in through the shown login dialog; the session gets ready
    // later, as the caller pumps. Call it inside ASSERT_NO_FATAL_FAILURE.
    static void StartWithLogin(CInteractionScript& script, COrvaZevirEvaradaApp& app,
                               const QString& user = QStringLiteral("admin"),
                               const QString& password = QStringLiteral("admin123"))
    {
        script.RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"),
                       [user, password](ModalRequest& r) { TypeAndPress(r, user, password); });
        ASSERT_TRUE(app.AdoptApplication());
        ASSERT_TRUE(app.InitInstance()) << app.StartFailure().toStdString();
    }

    // StartWithLogin, then waits until the session is ready.
    static void StartLoggedIn(CInteractionScript& script, COrvaZevirEvaradaApp& app,
                              const QString& user = QStringLiteral("admin"),
                              const QString& password = QStringLiteral("admin123"))
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(script, app, user, password));
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; }));
    }

    // The user the login offers at start: a login record of the database and the remembered
    // user names, as an earlier login leaves them.
    void RememberUser(const QString& user)
    {
        WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("UserNum"), QStringLiteral("1"), m_ini);
        WritePrivateProfileString(QStringLiteral("Login_Info"), QStringLiteral("UserName1"), user, m_ini);
        ASSERT_GE(orva_SQLite_Initialize(), 0);
        OrvaSqliteDb* db = nullptr;
        const QByteArray path = m_dir.file(QStringLiteral("OrvaSoft_Sqlite.db")).toLocal8Bit();
        ASSERT_GE(orva_SQLite_Connect(path.constData(), &db), 0);
        orva_SQLite_CreateTab(db);
        LoginRecord record;
        std::memset(&record, 0, sizeof record);
        CopyTextToField(record.userName, sizeof record.userName, user);
        EXPECT_GE(orva_SQLite_AddLoginData(db, &record), 0);
        orva_SQLite_DisConnect(db);
        orva_SQLite_UnInitialize();
    }

    // What a user must see of the shown login: the remembered user in the user field, its
    // text standing out from the field, and every label's text within its rectangle.
    static void ExpectLegibleLogin(CWnd* dlg, const QString& user)
    {
        EXPECT_EQ(dlg->GetDlgItem(IDC_LOGIN_USER)->GetWindowText(), user);
        const QImage image = testsupport::RenderWindow(dlg);
        CRect r;
        dlg->GetDlgItem(IDC_LOGIN_USER)->GetWindowRect(&r);
        dlg->ScreenToClient(&r);
        const QRect field(r.left + 2, r.top + 2, r.Width() - 18, r.Height() - 4);
        const skintest::TextContrast contrast = skintest::MeasureTextContrast(image, field);
        EXPECT_GE(contrast.legiblePixels, 12) << "best " << contrast.best;
        const QStringList cut = skintest::LabelsThatDoNotFit(dlg);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    }

    testsupport::TempProgramDir m_dir;
    QString m_ini;
};

}  // namespace apptest
