#pragma once
// The task and plan editors' tests: the client with the simulated platform logged in, the
// application object, the user's scheme store and a main tool bar on a window of its own
// (which creates the editors and the picker hidden).

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/SchemeStore.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"
#include "tvwall/PlanDlg.h"
#include "tvwall/SelectTaskDlg.h"
#include "tvwall/TaskDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tvwalltest {

class EditorsTest : public testsupport::ClientTest {
protected:
    // `admin` logs in the administrator, who sees every department (the operator sees two).
    explicit EditorsTest(const QString& language = QStringLiteral("English"), bool admin = false)
        : ClientTest({.clock = true, .language = language, .skin = true, .simulated = true, .context = true}),
          m_user(admin ? QStringLiteral("admin") : QStringLiteral("operator"))
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        m_app.AdoptApplication();
        m_app.m_bAdminMode = 1;
        m_app.m_rcScreen = CRect(0, 0, 1280, 1024);
        context()->m_windows.pApp = &m_app;
        m_schemes.SetLogin(QStringLiteral("127.0.0.1"), m_user);
        m_schemes.m_nPlanLoaded = 1;  // the tests fill the document themselves
        const LogicCommand login = BuildLoginCommand(9000, 0, m_user, QStringLiteral("127.0.0.1"), m_user + QStringLiteral("123"));
        context()->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
        m_bar = std::make_unique<CBottomToolDlg>();
        m_bar->SetSchemeStore(&m_schemes);
        ASSERT_TRUE(m_bar->CreateBar(nullptr));
        Sim()->ClearReceivedCommands();
    }
    void TearDown() override
    {
        m_bar.reset();
        context()->m_windows = CWindowTable();
        ClientTest::TearDown();
    }

    CAppContext* context() { return client().context(); }
    CSimLogicMdl* Sim() { return dynamic_cast<CSimLogicMdl*>(context()->LogicMdl()); }
    XMLMonitorScheme& Doc() { return m_schemes.PlanScheme(); }
    CTaskDlg& Tasks() { return *m_bar->m_pTaskDlg; }
    CPlanDlg& Plans() { return *m_bar->m_pPlanDlg; }
    // The scheme changes (1007..1012) the platform received, in order.
    std::vector<LogicCommand> SchemeRequests()
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code >= LogicReq::NewPlan && c.code <= LogicReq::DeleteTask)
                out.push_back(c);
        return out;
    }
    static QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }
    // The texts of the message boxes shown so far.
    QStringList Prompts()
    {
        QStringList texts;
        for (const auto& r : client().script().Shown())
            texts << r.text;
        return texts;
    }
    XMLTask* AddTask(const char* name, int windows, std::vector<std::uint32_t> channels = {})
    {
        XMLTask* t = Doc().AddTask(name, windows);
        t->SetWindowCount(windows);
        for (std::size_t i = 0; i < channels.size() && int(i) < windows; ++i)
            t->GetWindow(int(i))->AddChannel(channels[i], 0, 20, 0xFFFFFFFFu, 3);
        return t;
    }
    // The tree item whose node has the type and, for a channel, the id.
    HTREEITEM FindTreeItem(CMyTreeCtrl& tree, int type, int channelId = -1, HTREEITEM from = nullptr)
    {
        for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == type &&
                (channelId < 0 || static_cast<const CFLChannel*>(node)->m_nId == channelId))
                return item;
            if (HTREEITEM inner = FindTreeItem(tree, type, channelId, item))
                return inner;
        }
        return nullptr;
    }

    QString m_user;
    COrvaZevirEvaradaApp m_app;
    CSchemeStore m_schemes;
    std::unique_ptr<CBottomToolDlg> m_bar;
};

}  // namespace tvwalltest
