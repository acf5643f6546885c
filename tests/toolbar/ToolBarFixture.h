#pragma once
// The tool bar's tests: a program folder with the default skin and the language files, the
// application object, the simulated platform behind the context, a fake clock, the
// interaction script, and a bar on a window of its own over a grid of video windows.

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/SchemeStore.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace toolbartest {

// An input message to a window.
inline MSG InputMsg(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG msg {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

// A picker step that answers with a path.
inline CInteractionScript::Step PathAnswer(ModalKind kind, const QString& path)
{
    CInteractionScript::Step step;
    step.kind = kind;
    step.fill = [path](ModalRequest& r) { r.paths = {path}; };
    return step;
}

// The program folder, the application object and the context with the simulated platform.
class ToolBarEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"Interface", "Language"})
            testsupport::CopyTree(testsupport::BuildPath(QString::fromLatin1(folder)),
                                  m_dir.file(QString::fromLatin1(folder) + '/'));
        QFile::copy(testsupport::BuildPath(QStringLiteral("Bmp.ini")), m_dir.file(QStringLiteral("Bmp.ini")));
        LoadSkinBitmaps(m_dir.path(), GetSkinBitmapStore());
        ResetSessionFlagsForTest();
        m_app.AdoptApplication();
        m_app.m_strConfigPath = m_dir.file(QStringLiteral("OrvaSoft_Config.ini"));
        m_app.m_rcScreen = CRect(0, 0, 1280, 1024);
        SelectLanguage("English");
        InstallSimulatedLogicModule(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")));
        m_context = GetAppContext();
        m_context->m_windows.pApp = &m_app;
        m_schemes.SetLogin(QStringLiteral("127.0.0.1"), QStringLiteral("operator"));
    }
    void TearDown() override
    {
        m_context->m_windows = CWindowTable();
        DeleteAppContext();
        SetLogicModuleProvider(nullptr);
        ResetSessionFlagsForTest();
        DeleteLanguageInstance();
    }

    void SelectLanguage(const char* name)
    {
        CInitLanguage* language = GetLanguageInstance();
        language->Initialize(m_dir.path());
        language->SetLanguageName(QString::fromLatin1(name));
    }
    CSimLogicMdl* Sim() const { return dynamic_cast<CSimLogicMdl*>(m_context->LogicMdl()); }
    // The task and plan requests (1001..1006) the platform received, in order.
    std::vector<UINT> TaskCodes() const
    {
        std::vector<UINT> codes;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code >= LogicReq::OpenTask && c.code <= LogicReq::StopPlan)
                codes.push_back(c.code);
        return codes;
    }
    // Logs the platform in as the operator; its organisation fills the store.
    void LoginToPlatform()
    {
        ASSERT_TRUE(m_context->CreateMsgWnd(nullptr));
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("operator"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("operator123"));
        m_context->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
        Sim()->ClearReceivedCommands();
    }

    testsupport::TempProgramDir m_dir;
    testsupport::FakeClock m_clock;
    testsupport::ScopedInteractionScript m_script;
    COrvaZevirEvaradaApp m_app;
    CSchemeStore m_schemes;
    CAppContext* m_context = nullptr;
};

// A host window with a grid of video windows and the bar on a window of its own.
class BarHost : public CWnd {
public:
    BarHost()
    {
        CreateEx(0, QString(), QStringLiteral("workspace"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0);
        grid.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 640), this, 1001);
    }
    CVideowindowctrl1 grid;
};

class ToolBarTest : public ToolBarEnv {
protected:
    void SetUp() override
    {
        ToolBarEnv::SetUp();
        m_bar = std::make_unique<CBottomToolDlg>();
        m_bar->SetSchemeStore(&m_schemes);
        ASSERT_TRUE(m_bar->CreateBar(nullptr));
        m_bar->SetTaskGrid(&m_host.grid);
        m_bar->SetWorkspace(&m_host);
    }
    void TearDown() override
    {
        m_bar.reset();
        ToolBarEnv::TearDown();
    }

    BarHost m_host;
    std::unique_ptr<CBottomToolDlg> m_bar;
};

}  // namespace toolbartest
