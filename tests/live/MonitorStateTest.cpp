// The monitor state: what is written at quit, what a restore reopens, the division it ends
// with, and that it reopens only once.

#include "core/BottomToolDlg.h"
#include "core/VideoRequestScheduler.h"
#include "live/MonitorState.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "platform/win/Text.h"
#include "tests/live/WorkspaceFixture.h"
#include "tree/UserHistoryDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace livetest {
namespace {

// Covers saving the grid's channels to a file and reopening them later. The first test checks the
// two plain rules, the choice of configuration name and the command for a saved division. The
// others go through files: SaveMonitorState writes the per-user file and the server's,
// LoadSavedMonitorState reads the first for choice 1 and the second for choice 2 into SavedState,
// and RestoreMonitorState opens channels from there. A load has to come before the restore, and a
// restore stays pending until the history pane has loaded.
TEST(MonitorStateRules, ConfigurationNameAndRestoreDivision)
{
    // Names are looked up in this document, so the expected ids are taken from what it returned
    // and not written as constants.
    XMLMonitorScheme plans;
    const int taskId = plans.AddTask("Tour A", 4)->id;
    const int planId = plans.AddProject("Night")->id;
    const struct {
        const char* task;
        const char* plan;
        const char* name;
        int kind;
        int id;
    } cases[] = {
        {"Tour A", "", "Tour A", 1, taskId},
        {"Missing", "Night", "MonitorState", 0, 0},   // a task name that is not a task: no plan either
        {"", "Night", "Night", 2, planId},
        {"", "Missing", "MonitorState", 0, 0},
        {"", "", "MonitorState", 0, 0},
    };
    for (const auto& c : cases) {
        // Kind 1 is a task, 2 a plan and 0 the default name with id 0. A task name is looked at
        // first, and the plan counts only when no task is named.
        const MonitorConfigChoice choice =
            ChooseMonitorConfig(plans, QString::fromUtf8(c.task), QString::fromUtf8(c.plan));
        EXPECT_EQ(choice.name, QString::fromUtf8(c.name)) << c.task << "/" << c.plan;
        EXPECT_EQ(choice.kind, c.kind) << c.task << "/" << c.plan;
        EXPECT_EQ(choice.id, c.id) << c.task << "/" << c.plan;
    }
    // Divisions on offer map to their picker command, such as 16 to 4724. Values that are no
    // division, 60 and 0, fall back to 4717, the command for one window.
    const std::pair<int, UINT> divisions[] = {{16, 4724}, {4, 4718}, {36, 4727}, {1, 4717}, {60, 4717}, {0, 4717}};
    for (const auto& [division, command] : divisions)
        EXPECT_EQ(RestoreDivisionCommand(division), command) << division;
}

// Stands in for the history pane and records the nodes a restore hands over instead of adding them
// to a tree. It keeps the pointers as given and deletes none of them.
class THistoryDlg : public CUserHistoryDlg {
public:
    int AddChannelEntry(CFLXmlNode* node) override
    {
        entries.push_back(node);
        return 0;
    }
    std::vector<CFLXmlNode*> entries;
};

class MonitorState : public WorkspaceTest {
protected:
    XMLMonitorScheme& Document() { return app.m_schemeStore.MonitorState(); }
    // A saved state: window 0 with two channels, window 4 with one.
    void WriteState(int division, int firstWindow)
    {
        XMLMonitorScheme doc;
        XMLConfig* config = doc.AddConfig("MonitorState", 36, 0, 0, firstWindow, division);
        // Sized before add() picks windows 0 and 4 out of it.
        config->SetWindowCount(36);
        const auto add = [&](int window, std::uint32_t id, const char* device, int no) {
            // 0xFFFFFFFF is -1 as an unsigned number, the value a save writes for "no preset".
            XMLChannel* c = config->GetWindow(window)->AddChannel(id, 0, 10, 0xFFFFFFFFu, 0);
            std::strcpy(c->deviceId, device);
            c->no = no;
        };
        // The recorder's channels carry their organisation ids, 1002 and 1003, while the camera
        // carries its device id as a number. A save writes the same two kinds of id.
        add(0, 1002, "101", 1);
        add(0, 1003, "101", 2);
        add(4, 103, "103", 0);
        const QString path = app.m_schemeStore.MonitorStatePath(true);
        // The folder may not exist yet in the fresh program directory, and Save needs it.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_EQ(doc.Save(WideToAnsi(path).constData()), 0);
    }
    bool Shows(int index, const char* device, int channel)
    {
        // Only entries with nActive 1 count as shown; one with the right device and channel but
        // another state does not.
        for (const tagWindowChannelInfo& e : WindowStreams(index))
            if (e.nActive == 1 && std::strcmp(e.szDeviceId, device) == 0 && e.nChannel == channel)
                return true;
        return false;
    }
    // Asks the context afresh at each call, so that Shows() can be polled while channels open.
    std::vector<tagWindowChannelInfo> WindowStreams(int index)
    {
        std::vector<tagWindowChannelInfo> out;
        context->GetWindowChannels(out, Window(index));
        return out;
    }
};

TEST_F(MonitorState, QuittingWithWindowsOneAndFiveWritesThirtySixWindowsTwoOfThemFilled)
{
    Open(0, "101", 1);
    Open(4, "103", 0);
    workspace->SaveMonitorState();
    // One save writes both files with the same content.
    for (bool perUser : {true, false}) {
        const QString path = app.m_schemeStore.MonitorStatePath(perUser);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("presetPos=\"4294967295\"")) << "no preset (-1)";
        XMLMonitorScheme doc;
        ASSERT_EQ(doc.Load(WideToAnsi(path).constData()), 0);
        ASSERT_EQ(doc.GetConfigCount(), 1);
        XMLConfig* config = doc.FirstConfig();
        EXPECT_STREQ(config->name, "MonitorState");
        EXPECT_EQ(config->type, 0);
        // The saved division is 4, yet window 4, the fifth, is kept too: the file covers 36
        // windows whatever the grid shows.
        EXPECT_EQ(config->num, 4);
        EXPECT_EQ(config->wndNO, 0);
        ASSERT_EQ(config->windows, 36);
        std::vector<int> filled;
        for (int i = 0; i < 36; ++i)
            if (config->GetWindow(i)->GetChannelCount() > 0)
                filled.push_back(i);
        EXPECT_EQ(filled, (std::vector<int> {0, 4}));
        const XMLChannel* recorder = config->GetWindow(0)->GetChannelAt(0);
        EXPECT_EQ(recorder->id, 1002u) << "the channel's organisation id";
        EXPECT_EQ(recorder->no, 1);
        EXPECT_EQ(recorder->timeSpan, 10u);
        EXPECT_STREQ(recorder->deviceId, "101");
        EXPECT_EQ(config->GetWindow(4)->GetChannelAt(0)->id, 103u) << "a network camera's device id as a number";
    }
}

TEST_F(MonitorState, ARestoreReopensTheFirstChannelOfEachWindowOnce)
{
    WriteState(16, 4);
    // The tree pane's history has loaded, as after a login: the restore runs at once.
    if (CUserHistoryDlg* history = context->m_windows.pUserHistoryDlg)
        history->m_bHistoryLoaded = TRUE;
    // Loading keeps both channels of window 0; the cut to the first one happens in the restore.
    workspace->LoadSavedMonitorState(1);
    ASSERT_EQ(workspace->SavedState().windows.at(0).size(), 2u);
    workspace->RestoreMonitorState();
    // Channels open asynchronously, so the test pumps events until both windows show theirs.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Shows(0, "101", 1) && Shows(4, "103", 0); }));
    EXPECT_FALSE(Shows(0, "101", 2)) << "only the first channel of a window";
    EXPECT_EQ(WindowStreams(0).size(), 1u);
    // The selection goes to the saved first window.
    EXPECT_EQ(workspace->m_nSelWindow, 4);
    EXPECT_EQ(Grid().GetDivision(), 16) << "the picker took the saved division's command";
    EXPECT_EQ(workspace->m_nDivisionCmd, 4724);
    EXPECT_EQ(workspace->FirstFreeVideoWindow(), 4) << "the saved page, from the saved first window";

    // The history pane's later call (or any other) reopens nothing a second time.
    workspace->SetDivision(4);
    // The baseline for the second restore, taken after the first one's opens.
    const int opens = Count(LogicReq::OpenVideo);
    workspace->RestoreMonitorState();
    ASSERT_TRUE(Sim()->WaitIdle());
    // Gives a late open time to arrive, or the unchanged count would prove nothing.
    testsupport::PumpEvents(50);
    EXPECT_EQ(Count(LogicReq::OpenVideo), opens);
    // The saved 16 is not applied again either, so a division chosen since the restore survives.
    EXPECT_EQ(Grid().GetDivision(), 4);
}

TEST_F(MonitorState, ARestoreWaitsForTheHistoryAndAnOddDivisionEndsInOneWindow)
{
    THistoryDlg history;
    ASSERT_TRUE(history.Create(QString(), QString(), WS_CHILD, CRect(), workspace.get(), 221));
    // The restore finds the pane through the context, and this one has not loaded yet.
    context->m_windows.pUserHistoryDlg = &history;
    WriteState(60, 0);
    workspace->LoadSavedMonitorState(1);
    workspace->RestoreMonitorState();
    // The early call only leaves a mark on the pane: the division stays 4 and the saved windows
    // are kept.
    EXPECT_TRUE(history.m_bRestorePending);
    EXPECT_EQ(Grid().GetDivision(), 4);
    EXPECT_FALSE(workspace->SavedState().windows.empty()) << "kept for the call after the history loads";

    history.m_bHistoryLoaded = TRUE;
    // The flag alone loads nothing, so the test makes the second call itself.
    workspace->RestoreMonitorState();
    EXPECT_EQ(workspace->m_nDivisionCmd, 4717) << "60 is no division: one window";
    EXPECT_EQ(Grid().GetDivision(), 1);
    // One entry for each window with channels. Window 0 has two channels saved but hands over only
    // its first.
    ASSERT_EQ(history.entries.size(), 2u);
    ASSERT_NE(history.entries[0], nullptr);
    EXPECT_EQ(history.entries[0]->GetType(), FL_NODE_CHANNEL) << "a recorder's channel";
    EXPECT_EQ(history.entries[1]->GetType(), FL_NODE_DEVICE) << "a network camera itself";
    // The pane is local to this test and the fixture's context outlives it, so the pointer must go
    // before the pane does.
    context->m_windows.pUserHistoryDlg = nullptr;
}

TEST_F(MonitorState, TheRunningTaskIsSavedAndHandedToThePostLoginStart)
{
    ASSERT_NE(workspace->m_pBottomToolDlg, nullptr);
    // The task has to exist in the plan document, or its name would not be taken and the default
    // name would be saved.
    const int id = app.m_schemeStore.PlanScheme().AddTask("Tour A", 4)->id;
    workspace->m_pBottomToolDlg->m_strRunningTask = QStringLiteral("Tour A");
    workspace->SaveMonitorState();
    // Cleared after the save, so the name checked below cannot come from the tool bar.
    workspace->m_pBottomToolDlg->m_strRunningTask.clear();
    workspace->LoadSavedMonitorState(2);
    EXPECT_EQ(app.m_strSavedTaskName, QStringLiteral("Tour A"));
    // The file brings back the name, and the id matches the task of that name. The plan id stays 0
    // because a task was running.
    EXPECT_EQ(app.m_nSavedTaskId, id);
    EXPECT_EQ(app.m_nSavedPlanId, 0);
}

TEST_F(MonitorState, NoChoiceOrNoFileRestoresNothing)
{
    // Writes only the per-user file, so choice 0 has something it could load and must ignore, and
    // choice 2 must not fall back to it.
    WriteState(16, 4);
    workspace->LoadSavedMonitorState(0);
    EXPECT_TRUE(workspace->SavedState().windows.empty());
    workspace->LoadSavedMonitorState(2);   // the server's file was never written
    workspace->RestoreMonitorState();
    // The per-user file says 16, so a division still at 4 shows that it was not used.
    EXPECT_EQ(Grid().GetDivision(), 4) << "nothing queued: the division stays";
}

}  // namespace
}  // namespace livetest
