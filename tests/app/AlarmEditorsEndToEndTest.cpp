// The alarm editors in the whole program on the fake clock: the administrator makes an alarm
// task of two of the HQ recorder's channels (motion) from the bar, saves it (the settings file
// holds it, the platform heard 1013), then a plan runs it from now and the engine arms both.

#include "tests/app/AppStartFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "core/BottomToolDlg.h"
#include "model/FLNodes.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"

#include <QFile>

namespace apptest {
namespace {

class AlarmEditorsEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
    }
    void TearDown() override
    {
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }
    bool PumpWithClock(const std::function<bool()>& done, std::uint64_t step = 5)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(step);
            return done();
        });
    }
    static bool Armed(const char* id, int channel)
    {
        BYTE armed = 0;
        Sim()->QueryAlarmState(id, channel, 3, &armed, 1);
        return armed != 0;
    }
    static HTREEITEM FindChannel(CMyTreeCtrl& tree, int channelId, HTREEITEM from = nullptr)
    {
        for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_CHANNEL && static_cast<const CFLChannel*>(node)->m_nId == channelId)
                return item;
            if (HTREEITEM inner = FindChannel(tree, channelId, item))
                return inner;
        }
        return nullptr;
    }

    testsupport::FakeClock m_clock;  // local 2024-01-15 08:00:00
    testsupport::ScopedInteractionScript m_script;
};

TEST_F(AlarmEditorsEndToEnd, ATaskMadeFromTheBarIsSavedAndAPlanArmsIt)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    CAppContext* context = GetAppContext();
    CBottomToolDlg* bar = context->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    CConfigAlarmDlg* tasks = context->m_windows.pConfigAlarmDlg;
    ASSERT_NE(tasks, nullptr) << "created hidden with the bar";
    // The editor existed at the first tree refresh: hidden, its tree is filled when it opens.
    EXPECT_EQ(tasks->m_tree.GetCount(), 0u);

    bar->OnAlarmTask();
    ASSERT_TRUE(tasks->IsWindowVisible());
    ASSERT_NE(FindChannel(tasks->m_tree, 1002), nullptr);
    tasks->OnNew();
    for (int channel : {1001, 1002}) {
        tasks->m_tree.SelectItem(FindChannel(tasks->m_tree, channel));
        tasks->OnAddFromTree();
    }
    ASSERT_EQ(tasks->m_list.GetItemCount(), 2);
    testsupport::TypeIntoDlgItem(tasks, IDC_CFGALARM_NAME_EDIT, QStringLiteral("Lobby pair"));
    ASSERT_TRUE(tasks->OnSave());
    const QString settings = m_dir.file(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm"));
    ASSERT_TRUE(PumpWithClock([&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("Lobby pair");
    }));
    ASSERT_TRUE(Sim()->WaitIdle());
    const auto sent = Sim()->ReceivedCommands();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const LogicCommand& c) {
        return c.code == LogicReq::NewConfig && QByteArray(c.text2) == "Lobby pair";
    }));
    EXPECT_FALSE(Armed("101", 0)) << "a saved task is not started";
    tasks->OnExit();

    // A plan with the task from 08:00 to 09:00, started: the engine starts the task now.
    bar->OnAlarmPlan();
    CAlarmPlanDlg* plans = context->m_windows.pAlarmPlanDlg;
    ASSERT_TRUE(plans && plans->IsWindowVisible());
    plans->OnNew();
    const int row = plans->m_taskList.FindStringExact(-1, QStringLiteral("Lobby pair"));
    ASSERT_GE(row, 0);
    plans->m_taskList.SetCurSel(row);
    plans->OnAddRow();
    plans->m_planList.SetItemText(0, 1, QStringLiteral("08:00"));
    plans->m_planList.SetItemText(0, 2, QStringLiteral("09:00"));
    ASSERT_TRUE(plans->OnSave());
    const int planId = plans->m_nCurrentPlan;
    // Started as the operator does, from the alarm centre's plan list.
    CAlarmDlg* centre = context->m_windows.pAlarmDlg;
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_Plans.count(planId) == 1; }, 50));
    centre->SetPlanRunning(planId, TRUE);
    ASSERT_TRUE(PumpWithClock([] { return Armed("101", 0) && Armed("101", 1); }, 50));
    EXPECT_FALSE(Armed("101", 2));
    plans->OnExit();
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
