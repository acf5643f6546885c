#pragma once
// The password, update and settings dialogs as their tests need them: the client with the
// default skin, the English language, a database and the simulated platform behind the
// context, the application object, and a main window that counts the quit it is posted.

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace userstest {

// What the language table shows for a key.
inline QString Tr(const char* key)
{
    return TranslateText(QString::fromUtf8(key));
}

inline testsupport::ClientOptions DialogOptions()
{
    testsupport::ClientOptions o;
    o.clock = true;
    o.language = QStringLiteral("English");
    o.skin = true;
    o.simulated = true;
    o.database = true;
    o.context = true;
    return o;
}

class UserDialogsTest : public testsupport::ClientTest {
protected:
    UserDialogsTest() : ClientTest(DialogOptions()) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        m_app.AdoptApplication();
        m_app.m_hDatabase = client().database();
        client().context()->m_windows.pApp = &m_app;
        m_main.CreateEx(0, QString(), QStringLiteral("main"), WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0);
        m_main.SetMessageHandler(WM_APP_QUIT, [this](WPARAM, LPARAM) {
            ++m_quits;
            return LRESULT(0);
        });
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        m_app.m_hDatabase = nullptr;
        if (m_adminHandle)
            Orva_Config_Close(m_adminHandle);
        SetAdminConfigDescriptionPath(QString());
        ClientTest::TearDown();
    }

    CSimLogicMdl* Sim() { return client().sim(); }
    // The platform and the administration library with `user` logged in, as after a login.
    void LogIn(const char* user, const char* password)
    {
        SetAdminConfigDescriptionPath(client().descriptionPath());
        ASSERT_EQ(Orva_Config_Open(&m_adminHandle), 0);
        client().context()->m_nAdminHandle = m_adminHandle;
        ASSERT_EQ(Orva_Config_IsCheckUser(m_adminHandle, user, password), 0);
        AdminLoginEntry* entries = nullptr;
        int count = 0;
        int level = 1;
        ASSERT_GE(Orva_Config_SetLoginUser(m_adminHandle, user, &entries, &count, &level), 0);
        Orva_Config_FreeBuffer(m_adminHandle, entries, count);
        m_app.m_nLoginLevel = level;
        const LogicCommand login = BuildLoginCommand(9000, 0, QString::fromLatin1(user), QStringLiteral("127.0.0.1"),
                                                     QString::fromLatin1(password));
        client().context()->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
        m_app.m_strLoginPassword = QString::fromLatin1(password);
        m_app.m_strLogUser = QString::fromLatin1(user);
        m_app.m_strLogServer = QStringLiteral("127.0.0.1");
        Sim()->WaitIdle();
        Sim()->ClearReceivedCommands();
    }
    // The requests of one code the platform received.
    std::vector<LogicCommand> Received(UINT code)
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code == code)
                out.push_back(c);
        return out;
    }
    // The texts of the message boxes shown so far.
    QStringList Boxes()
    {
        QStringList out;
        for (const auto& r : client().script().Shown())
            if (r.kind == ModalKind::MessageBox)
                out << r.text;
        return out;
    }

    COrvaZevirEvaradaApp m_app;
    CWnd m_main;
    int m_quits = 0;
    int m_adminHandle = 0;
};

}  // namespace userstest
