#pragma once
// A workspace on a plain parent window against the simulated platform, logged in as the demo
// administrator: the context with its notification window and scheduler, the skin from the
// build tree, and helpers to open channels through the scheduler.

#include "core/AppContext.h"
#include "core/AppSettings.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace livetest {

inline CSimLogicMdl* Sim()
{
    CAppContext* context = PeekAppContext();
    return context ? dynamic_cast<CSimLogicMdl*>(context->LogicMdl()) : nullptr;
}

inline int Count(UINT code)
{
    int n = 0;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        n += c.code == code ? 1 : 0;
    return n;
}

// The requests of one code the platform received, once it has answered all it was sent.
inline std::vector<LogicCommand> ReceivedOf(UINT code)
{
    EXPECT_TRUE(Sim()->WaitIdle());
    std::vector<LogicCommand> out;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        if (c.code == code)
            out.push_back(c);
    return out;
}

// A PTZ panel that takes every window as a PTZ window and records what it is asked to send.
class TPtzPanel : public CPTZControlDlg {
public:
    BOOL IsPtzWindow(HWND) override { return TRUE; }
    BOOL IsSelectedWindowPtz() override { return TRUE; }
    int CurrentSpeed() override { return 5; }
    void SendLensCommand(int code, int subOperation, int speed) override { lens.push_back({code, subOperation, speed}); }
    void SendPtz3DPosition(int x, int y, int ratio) override { positions.push_back({x, y, ratio}); }
    std::vector<std::array<int, 3>> lens;
    std::vector<std::array<int, 3>> positions;
};

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSessionFlagsForTest();
        // The skin's layout files, as beside the program.
        QFile::link(testsupport::BuildPath(QStringLiteral("Interface")), dir.file(QStringLiteral("Interface")));
        LoadSkinBitmaps(testsupport::BuildPath(QString()), GetSkinBitmapStore());
        InstallSimulatedLogicModule(DescriptionPath(), SimOptions {false});
        context = GetAppContext();
        ASSERT_NE(context->LogicMdl(), nullptr);
        ASSERT_TRUE(context->CreateMsgWnd(nullptr));
        ASSERT_TRUE(parent.Create(QString(), QString(), WS_POPUP, CRect(0, 0, 1024, 768), nullptr, 0));
        parent.ShowWindow(SW_SHOW);
        BeforeCreate();
        workspace = MakeWorkspace();
        ASSERT_TRUE(workspace->Create(IDD_MANAGE_DLG, &parent));
        workspace->ShowWindow(SW_SHOW);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        context->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
    }
    void TearDown() override
    {
        workspace.reset();
        parent.DestroyWindow();
        if (PeekAppContext())
            PeekAppContext()->m_windows = CWindowTable();
        DeleteAppContext();
        SetLogicModuleProvider(nullptr);
        ResetSessionFlagsForTest();
    }
    // Settings a test changes before the workspace is created.
    virtual void BeforeCreate() {}
    // The description served: the source tree's; the build tree's copy has the wall pictures
    // beside it.
    virtual QString DescriptionPath() { return testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")); }
    // A test double of the workspace, where a test needs one.
    virtual std::unique_ptr<CManageDlg> MakeWorkspace() { return std::make_unique<CManageDlg>(&parent); }

    HWND Window(int index) { return HWND(workspace->m_videoWnd.GetWindowHwnd(index)); }
    // Opens a channel in a grid window through the scheduler, as the tree pane does, and
    // waits until its answer reached the workspace.
    void Open(int index, const char* device, int channel)
    {
        const int before = int(Sim()->OperationLog().size());
        QueueSwitchRecord(context, MakeSwitchRecord(1, 1, 1, Window(index), device, channel));
        // This window's own open log (its text ends with the owner and the window number):
        // another window's open may be logged meanwhile.
        const QByteArray window =
            (TranslateText(QStringLiteral("Main window")) + QString::number(index + 1)).toUtf8();
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            const std::vector<SimOperationLogEntry> log = Sim()->OperationLog();
            for (std::size_t i = std::size_t(before); i < log.size(); ++i)
                if (log[i].code == LogicReq::LogStartRealPlay && log[i].text.endsWith(window))
                    return true;
            return false;
        }));
    }
    CVideowindowctrl1& Grid() { return workspace->m_videoWnd; }
    // Takes a window over as a running task does.
    void Reserve(int index) { Grid().SetWindowState(long(Window(index)), 1, 6, 2); }

    testsupport::TempProgramDir dir;
    testsupport::ScopedInteractionScript boxes;
    COrvaZevirEvaradaApp app;
    CAppContext* context = nullptr;
    CWnd parent;
    std::unique_ptr<CManageDlg> workspace;
};

}  // namespace livetest
