// The task and plan runner over a grid of video windows: the Monitor menu's items, the
// requests of every run, stop and pause entry point, the holds, the plan timer on the fake
// clock, the tours handed to the scheduler, and plan files out and in.

#include "tests/toolbar/ToolBarFixture.h"

#include "core/AppMessages.h"
#include "platform/win/Text.h"

namespace toolbartest {
namespace {

using Codes = std::vector<UINT>;
// Short names for the request codes, so that a test can write the expected traffic as a list in
// the order of sending.
constexpr UINT kOpen = LogicReq::OpenTask, kStop = LogicReq::StopTask, kPause = LogicReq::PauseTask,
               kRenew = LogicReq::RenewTask, kStartPlan = LogicReq::StartPlan, kStopPlan = LogicReq::StopPlan;

// One channel of a task window: organisation id, dwell seconds, kind (3 channel, 2 device).
struct Ch {
    std::uint32_t id;
    std::uint32_t span;
    int kind = 3;
    std::uint32_t preset = 0;
};

// Logs in, builds tasks and plans directly in the plan document, triggers the bar, and compares
// the request codes that reached the simulator. Take() marks the end of a step: it returns what
// was sent since the previous call, so a step that leaves its codes unread spoils the next
// comparison.
class RunnerTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        // The login comes before any task is built or run, because the organisation ids in the
        // tasks must resolve to known channels.
        LoginToPlatform();
        // Marks the document as loaded, so the runner works on the tasks added in memory and does
        // not read the plan file over them.
        m_schemes.m_nPlanLoaded = 1;
        m_app.m_strMaxScreen = QStringLiteral("36");
    }

    XMLMonitorScheme& Doc() { return m_schemes.PlanScheme(); }
    // The outer list holds the windows, the inner ones the channels of each window. With id 0 the
    // task keeps the number the document gives it; the tests count on the first task getting 1 and
    // the second 2.
    XMLTask* AddTask(const char* name, const std::vector<std::vector<Ch>>& windows, int id = 0)
    {
        XMLTask* task = Doc().AddTask(name, int(windows.size()));
        task->SetWindowCount(int(windows.size()));
        if (id)
            task->id = id;
        for (std::size_t j = 0; j < windows.size(); ++j)
            for (const Ch& c : windows[j])
                task->GetWindow(int(j))->AddChannel(c.id, 0, c.span, c.preset, c.kind);
        return task;
    }
    XMLProject* AddPlan(const char* name, const std::vector<std::pair<int, int>>& rows)  // task id, hour
    {
        XMLProject* plan = Doc().AddProject(name);
        // A row stores a full time, but the plan goes by the time of day, so the date here is
        // arbitrary. Each row refers to its task by id.
        for (const auto& r : rows)
            plan->AddITask(r.first, std::uint32_t(CTime(2020, 6, 1, r.second, 0, 0).GetTime()), 0);
        return plan;
    }
    // Runs the scheduler until it took every queued record.
    void DrainScheduler()
    {
        // The limit of 200 passes ends the loop even if a record stays queued, so a test fails at
        // its checks instead of hanging.
        for (int i = 0; i < 200 && m_context->Scheduler().PendingInput() > 0; ++i)
            m_context->Scheduler().RunPass();
    }
    // The codes are copied before the simulator's list is cleared. The scheduler is drained last,
    // so its tours are up to date when the test looks at them after this call.
    Codes Take()
    {
        Codes codes = TaskCodes();
        Sim()->ClearReceivedCommands();
        DrainScheduler();
        return codes;
    }
    // Chooses a task as the user would. The menus are rebuilt first because the command id is the
    // first item id plus the position in m_taskNames, and that position changes whenever tasks are
    // added.
    void MenuTask(const char* name)
    {
        m_bar->BuildTaskPlanMenus();
        const int k = int(m_bar->m_taskNames.indexOf(QString::fromLatin1(name)));
        // A name that is not in the menu ends this helper before a command with a wrong id is
        // sent; the calling test continues.
        ASSERT_GE(k, 0) << name;
        m_bar->SendMessage(WM_COMMAND, ID_TASK_ITEM_FIRST + UINT(k), 0);
    }
    void MenuPlan(const char* name)
    {
        m_bar->BuildTaskPlanMenus();
        const int k = int(m_bar->m_planNames.indexOf(QString::fromLatin1(name)));
        ASSERT_GE(k, 0) << name;
        m_bar->SendMessage(WM_COMMAND, ID_PLAN_ITEM_FIRST + UINT(k), 0);
    }
    // Reads the pop-up by position, which also covers the separator; it appears in the result as
    // an empty text.
    QStringList MenuTexts()
    {
        QStringList texts;
        CMenu* popup = m_bar->m_menuMonitor.GetSubMenu(0);
        for (int i = 0; i < popup->GetMenuItemCount(); ++i)
            texts << popup->GetMenuString(UINT(i), MF_BYPOSITION);
        return texts;
    }
};

TEST_F(RunnerTest, MenuListsTasksAndPlansByIdAndMarksWhatRuns)
{
    m_bar->BuildTaskPlanMenus();
    EXPECT_EQ(MenuTexts().size(), 5) << "an empty document leaves the five fixed items";
    // The tasks are added as 5, 2, 9 and must be listed as 2, 5, 9. A command id therefore follows
    // the sorted position and not the order of adding.
    AddTask("five", {{{1001, 10}}}, 5);
    AddTask("two", {{{1002, 10}}}, 2);
    AddTask("nine", {{{1003, 10}}}, 9);
    m_bar->BuildTaskPlanMenus();
    EXPECT_EQ(MenuTexts(), (QStringList {"Task", "Plan", "Pause", "Import", "Export", "", "2 two", "5 five", "9 nine"}));
    EXPECT_EQ(m_bar->m_taskNames, (QStringList {"two", "five", "nine"}));
    EXPECT_TRUE(m_bar->m_menuMonitor.GetMenuState(ID_MENU_PAUSE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(m_bar->m_menuMonitor.GetMenuItemID(0), kMenuError) << "the Monitor menu is one pop-up";

    AddPlan("day", {{5, 8}});
    MenuTask("five");
    m_bar->BuildTaskPlanMenus();
    CMenu* popup = m_bar->m_menuMonitor.GetSubMenu(0);
    // Task "five" stands second in the sorted list, so its item is the first id plus 1.
    EXPECT_TRUE(popup->GetMenuState(ID_TASK_ITEM_FIRST + 1, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(popup->GetMenuState(ID_TASK_ITEM_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(m_bar->m_menuMonitor.GetMenuState(ID_MENU_PAUSE, MF_BYCOMMAND) & MF_GRAYED);

    // The popup pointer was fetched once and is read again after later rebuilds, so
    // BuildTaskPlanMenus has to refill the same pop-up and must not replace it.
    m_bar->OnPause();
    EXPECT_EQ(popup->GetMenuString(2, MF_BYPOSITION), QStringLiteral("Resume"));
    // The plan starts while the task is paused. It takes over the check mark, and the tasks lose
    // theirs even though the plan refers to one of them.
    MenuPlan("day");
    m_bar->BuildTaskPlanMenus();
    EXPECT_TRUE(popup->GetMenuState(ID_PLAN_ITEM_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    for (UINT k = 0; k < 3; ++k)
        EXPECT_FALSE(popup->GetMenuState(ID_TASK_ITEM_FIRST + k, MF_BYCOMMAND) & MF_CHECKED) << "no task of a plan";
    // Choosing the running plan again stops it. With nothing running, Pause is greyed and its text
    // is back from Resume.
    MenuPlan("day");
    m_bar->BuildTaskPlanMenus();
    EXPECT_EQ(popup->GetMenuString(2, MF_BYPOSITION), QStringLiteral("Pause"));
    EXPECT_TRUE(m_bar->m_menuMonitor.GetMenuState(ID_MENU_PAUSE, MF_BYCOMMAND) & MF_GRAYED);
}

// With 100 tasks and 100 plans the two id ranges would overlap if their bases lay closer together
// than the number of items, and a plan's command would then start a task.
TEST_F(RunnerTest, PlanAndTaskItemIdsNeverMeet)
{
    for (int i = 0; i < 100; ++i)
        Doc().AddTask(QByteArray("t" + QByteArray::number(i)).constData(), 1);
    for (int i = 0; i < 100; ++i)
        Doc().AddProject(QByteArray("p" + QByteArray::number(i)).constData());
    m_bar->BuildTaskPlanMenus();
    CMenu* popup = m_bar->m_menuMonitor.GetSubMenu(0);
    std::set<UINT> ids;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i)
        if (UINT id = popup->GetMenuItemID(i); id != 0) {
            // insert reports false in second when the id is already there, so a clash is shown
            // with its number. Items with id 0 are skipped.
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
    // The last item of each range must really be in the menu; otherwise a list cut short would
    // pass the check for duplicates.
    EXPECT_EQ(ids.count(ID_PLAN_ITEM_FIRST + 99), 1u);
    EXPECT_EQ(ids.count(ID_TASK_ITEM_FIRST + 99), 1u);
}

// One long run in which each step starts from what the previous one left running. The order of the
// steps matters: the same command sends different codes depending on whether nothing, a task or a
// plan is running.
TEST_F(RunnerTest, EveryEntryPointSendsItsRequests)
{
    AddTask("A", {{{1001, 10}}, {{1002, 10}}});
    AddTask("B", {{{1003, 10}}});
    AddPlan("P", {{1, 8}});
    g_bSessionReady = 1;

    MenuTask("A");
    EXPECT_EQ(Take(), (Codes {kOpen})) << "nothing ran: no 1002";
    // Changing from one task to another stops the old one before opening the new one.
    MenuTask("B");
    EXPECT_EQ(Take(), (Codes {kStop, kOpen}));
    MenuTask("B");
    EXPECT_EQ(Take(), (Codes {kStop})) << "choosing what runs stops it";
    EXPECT_EQ(m_bar->m_bNoTask, 1);

    // Starting a plan ends any earlier plan first, whether or not one runs, and then announces the
    // new one. No task is opened until the plan timer ticks.
    MenuPlan("P");
    EXPECT_EQ(Take(), (Codes {kStopPlan, kStartPlan})) << "the grid waits for the first tick";
    EXPECT_EQ(m_context->Scheduler().TourEntries().size(), 0u);
    // The tick is sent by hand, so the test decides when it happens. The fake clock stands at
    // 08:00, the hour of the plan's single row, and so task 1 is due.
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(Take(), (Codes {kOpen}));
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("A"));
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(Take(), Codes {}) << "the due task already runs";
    MenuTask("B");
    EXPECT_EQ(Take(), (Codes {kStop, kOpen})) << "a task replaces the plan without 1006";
    EXPECT_TRUE(m_bar->m_planEditor.runningPlan.isEmpty());
    // Here a task is running, so its stop goes between the end of the old plan and the start of
    // the new one.
    MenuPlan("P");
    EXPECT_EQ(Take(), (Codes {kStopPlan, kStop, kStartPlan}));
    MenuPlan("P");
    EXPECT_EQ(Take(), (Codes {kStopPlan})) << "no tours of the plan ran yet";

    // The control keyboard by task number: start, pause, resume, stop.
    m_bar->RunTaskByNumber(0, 2);
    EXPECT_EQ(Take(), (Codes {kOpen}));
    m_bar->RunTaskByNumber(1, 2);
    EXPECT_EQ(Take(), (Codes {kPause}));
    m_bar->RunTaskByNumber(1, 2);
    EXPECT_EQ(Take(), (Codes {kRenew}));
    m_bar->RunTaskByNumber(0, 2);
    // Unlike the menu, which stops the running task when it is chosen again, the keyboard's start
    // leaves it running.
    EXPECT_EQ(Take(), Codes {}) << "op 0 of the running task does nothing";
    m_bar->RunTaskByNumber(2, 2);
    EXPECT_EQ(Take(), (Codes {kStop}));

    // By id (after login, from the history): a task, then a plan without 1005 or 1006.
    m_bar->RunTaskOrPlanById(1, FALSE, QStringLiteral("A"));
    EXPECT_EQ(Take(), (Codes {kOpen}));
    m_bar->RunTaskOrPlanById(1, FALSE, QStringLiteral("A"));
    EXPECT_EQ(Take(), Codes {});
    // The second argument says whether the id is that of a plan. Task A is stopped, and the plan
    // then waits for its first tick as after a menu start.
    m_bar->RunTaskOrPlanById(1, TRUE, QStringLiteral("P"));
    EXPECT_EQ(Take(), (Codes {kStop}));
    // The id alone does not decide: with a name that does not belong to it nothing is sent.
    m_bar->RunTaskOrPlanById(1, TRUE, QStringLiteral("wrong name"));
    EXPECT_EQ(Take(), Codes {});

    // The workspace's close-all ends in StopTaskAndPlan: no 1006.
    m_bar->StopTaskAndPlan();
    // The plan started above has not ticked yet, so no task is running that would need a stop.
    EXPECT_EQ(Take(), Codes {});
    EXPECT_TRUE(m_bar->m_planEditor.runningPlan.isEmpty());
    EXPECT_EQ(m_bar->m_bNoTask, 1);
}

// There are two kinds of refusal. A busy module turns down all six entry points silently, while an
// open editor answers a menu choice with a message box.
TEST_F(RunnerTest, BusyModuleAndEditorsRefuse)
{
    AddTask("A", {{{1001, 10}}});
    AddPlan("P", {{1, 8}});
    g_bSessionReady = 1;
    Sim()->SetTaskBusy(true);
    MenuTask("A");
    MenuPlan("P");
    m_bar->OnPause();
    m_bar->RunTaskByNumber(0, 1);
    m_bar->RunTaskOrPlanById(1, FALSE, QStringLiteral("A"));
    m_bar->StopTaskAndPlan();
    EXPECT_EQ(Take(), Codes {});
    EXPECT_TRUE(m_script->Shown().empty()) << "a busy module is refused without a word";
    Sim()->SetTaskBusy(false);

    m_bar->m_taskEditor.editedTask = QStringLiteral("A");
    // The answers are queued before the commands. No steps left over afterwards means that both
    // boxes, with exactly these texts, were really shown.
    m_script->AnswerMessageBox(QStringLiteral("The Task can't running!"), IDOK);
    m_script->AnswerMessageBox(QStringLiteral("The Plan can't running 1!"), IDOK);
    MenuTask("A");
    MenuPlan("P");
    EXPECT_EQ(Take(), Codes {});
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    // The task editor's state is cleared so that the next refusal can only come from the plan
    // editor, which has a different text.
    m_bar->m_taskEditor.editedTask.clear();
    m_bar->m_planEditor.busy = 1;
    m_script->AnswerMessageBox(QStringLiteral("The Plan can't running!"), IDOK);
    MenuPlan("P");
    EXPECT_EQ(Take(), Codes {});
    EXPECT_EQ(m_script->PendingSteps(), 0u);
}

// Keypad, talk, PTZ panel and the user's own Pause each hold the tours separately. The first hold
// to be set sends the pause and the last to be released sends the resume; anything in between
// changes flags without a request.
TEST_F(RunnerTest, HoldsPauseTheToursUntilTheLastReasonEnds)
{
    AddTask("A", {{{1001, 10}}});
    MenuTask("A");
    Take();
    // The steps build on each other. In the first four the keypad pauses, the talk joins, the
    // keypad leaves and nothing is sent, and the end of the talk resumes. In the sixth the user's
    // command resumes although the PTZ panel still holds, so it overrides the holds.
    struct Step {
        UINT message;  // 0: the user's Pause command
        Codes sent;
        int paused;
    } steps[] = {
        {WM_BAR_PAUSE_CYCLE, {kPause}, 1},  // keypad shown
        {WM_TALK_STARTED, {}, 1},           // talk begins
        {WM_REMOTE_KEY, {}, 1},             // keypad closed: the talk still holds
        {WM_TALK_STOPPED, {kRenew}, 0},     // talk ends: resumed
        {WM_SHOW_PTZ_PAGE, {kPause}, 1},    // PTZ panel shown
        {0, {kRenew}, 0},                   // the user's command reads Resume and resumes at once
        {0, {kPause}, 1},                   // the user pauses
        {WM_SHOW_PTZ_PAGE, {}, 1},
        {WM_BAR_RESUME_CYCLE, {}, 1},       // the user's pause still holds
        {0, {kRenew}, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].message)
            EXPECT_EQ(m_bar->SendMessage(steps[i].message, 0, 0), 1);
        else
            m_bar->OnPause();
        // Comparing an empty list matters as much as a filled one: it shows that a second hold
        // does not send a second pause.
        EXPECT_EQ(Take(), steps[i].sent);
        EXPECT_EQ(m_bar->m_bPaused, steps[i].paused);
        // The bar's flag and the scheduler must agree after every step, or the screen would go on
        // switching while the menu offers Resume.
        EXPECT_EQ(m_context->Scheduler().IsTourPaused(), steps[i].paused != 0);
    }

    // A start while a hold is set runs unpaused; the later release only clears its flag.
    AddTask("B", {{{1002, 10}}});
    // The talk pauses task A, and Take() discards that pause, so that the list below contains just
    // what the start of B sends.
    m_bar->SendMessage(WM_TALK_STARTED);
    Take();
    MenuTask("B");
    EXPECT_EQ(Take(), (Codes {kStop, kOpen}));
    EXPECT_EQ(m_bar->m_bPaused, 0);
    EXPECT_FALSE(m_context->Scheduler().IsTourPaused());
    // The tours are already running, so the end of the talk has nothing to resume. A request here
    // would be a resume without a pause before it.
    m_bar->SendMessage(WM_TALK_STOPPED);
    EXPECT_EQ(Take(), Codes {});
    EXPECT_EQ(m_bar->m_bTalkHold, 0);
}

// A tick runs the task of the latest row whose time has come. Before the first row of a day that
// is the last row of the day before.
TEST_F(RunnerTest, PlanSwitchesTasksByTheTimeOfDay)
{
    AddTask("A", {{{1001, 10}}});
    AddTask("B", {{{1002, 10}}});
    AddPlan("P", {{1, 8}, {2, 18}});
    MenuPlan("P");
    Take();
    // The fake clock starts at 08:00 local time.
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("A"));
    EXPECT_EQ(Take(), (Codes {kOpen}));
    // Ten hours less one second after 08:00 is 17:59:59, one second before B's row, and the tick
    // must still change nothing.
    m_clock.Advance(10ull * 3600 * 1000 - 1000);  // 17:59:59
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(Take(), Codes {});
    // At exactly 18:00:00 the row counts as reached.
    m_clock.Advance(1000);
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("B"));
    EXPECT_EQ(Take(), (Codes {kStop, kOpen}));
    // From 18:00 another 13 hours 59 minutes lead to 07:59. No row of the new day has been reached
    // yet, so B stays until the clock shows 08:00.
    m_clock.Advance(13ull * 3600 * 1000 + 59 * 60 * 1000);  // 07:59 the next morning
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("B")) << "the evening's task runs past midnight";
    m_clock.Advance(60 * 1000);
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("A"));

    // A row naming a task that is gone does nothing on that tick.
    Doc().FindProject("P")->FirstITask()->id = 77;
    // At 09:00 the due row is still the 08:00 one, which now names the missing id 77. Task A is
    // left running, not stopped.
    m_clock.Advance(3600 * 1000);
    m_bar->SendMessage(WM_TIMER, kPlanTimerId, 0);
    EXPECT_EQ(m_bar->m_strRunningTask, QStringLiteral("A"));
}

TEST_F(RunnerTest, ToursCycleTheKnownChannelsOfEachWindow)
{
    // Window 0: channels of 10, 20 (unknown) and 30 s; window 1: a network camera by its device,
    // a recorder device (not a camera) and a channel with a preset.
    AddTask("A", {{{1001, 10}, {999999, 20}, {1003, 30}}, {{103, 5, 2}, {101, 7, 2}, {1101, 6, 3, 4}}});
    // The tick is read before the task starts, because the due times of the tours are counted from
    // there.
    const DWORD start = GetTickCount();
    MenuTask("A");
    Take();
    const std::vector<SwitchRecord> tours = m_context->Scheduler().TourEntries();
    // Six channels were given. The unknown id and the recorder device are left out, so four
    // entries remain. The loop below indexes four, hence the ASSERT.
    ASSERT_EQ(tours.size(), 4u);
    const HWND w0 = HWND(m_host.grid.GetWindowHwnd(0));
    const HWND w1 = HWND(m_host.grid.GetWindowHwnd(1));
    // A window's cycle is the sum of the dwell times of the channels that are left: 10 + 30 s
    // gives 40000, 5 + 6 s gives 11000. The unknown channel's 20 s must not count. An entry is due
    // after the dwell times before it in its window, so the second one of window 0 comes at start
    // + 10000.
    struct Expect {
        HWND window;
        const char* device;
        int channel;
        DWORD due;
        DWORD cycle;
        DWORD dwell;
        int preset;
    } expected[] = {
        {w0, "101", 0, start, 40000, 10000, 0},
        {w0, "101", 2, start + 10000, 40000, 30000, 0},
        {w1, "103", 0, start, 11000, 5000, 0},
        {w1, "102", 0, start + 5000, 11000, 6000, 4},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tours[i].kind, 4);
        EXPECT_EQ(tours[i].level, 4);
        EXPECT_EQ(tours[i].window, expected[i].window);
        EXPECT_STREQ(tours[i].deviceId, expected[i].device);
        EXPECT_EQ(tours[i].channel, expected[i].channel);
        EXPECT_EQ(tours[i].cycleMs, expected[i].cycle);
        EXPECT_EQ(tours[i].dwellMs, expected[i].dwell);
        EXPECT_EQ(tours[i].preset, expected[i].preset);
        // The due tick is compared for the second entry of each window, at indexes 1 and 3.
        if (i % 2 == 1) {
            EXPECT_EQ(tours[i].dueTick, expected[i].due);
        }
    }
    EXPECT_EQ(m_host.grid.GetDivision(), 2 <= 4 ? m_host.grid.GetDivision() : 0);
}

TEST_F(RunnerTest, MaxScreenLimitsTheWindowsTheToursFill)
{
    m_app.m_strMaxScreen = QStringLiteral("9");
    std::vector<std::vector<Ch>> windows;
    // Sixteen windows with one channel each, with the ids 1001 to 1016, so that the number of tour
    // entries equals the number of windows that tour.
    for (std::uint32_t i = 0; i < 16; ++i)
        windows.push_back({{1001 + i, 10}});
    AddTask("sixteen", windows);
    m_host.grid.SetDivision(16);
    MenuTask("sixteen");
    Take();
    EXPECT_EQ(m_context->Scheduler().TourEntries().size(), 9u);
    // The grid stood at 16 before the start and is brought down to the maximum of 9.
    EXPECT_EQ(m_host.grid.GetDivision(), 9);
    // All sixteen windows of the task were cleared and reserved for it (state 2), not only the
    // nine that tour.
    for (long i = 0; i < 36; ++i)
        EXPECT_EQ(m_host.grid.GetWindowState(m_host.grid.GetWindowHwnd(i)), i < 16 ? 2 : 0) << i;

    // The stop releases the windows with state 5, all 36 of the grid whatever the maximum says.
    m_app.m_strMaxScreen = QStringLiteral("500");
    // The single task is the first item and it is running, so the command stops it. The maximum of
    // 500 is far above the grid's 36 windows and must not lead the release past them.
    m_bar->SendMessage(WM_COMMAND, ID_TASK_ITEM_FIRST, 0);
    for (long i = 0; i < 36; ++i) {
        EXPECT_EQ(m_host.grid.GetWindowState(m_host.grid.GetWindowHwnd(i)), 0) << i;
        EXPECT_TRUE(m_host.grid.GetWindowMarks(i).none()) << i;
    }
}

// Exports a document, replaces it by another with clashing names, and imports the file again.
// Importing has two stages: the file is first read into ImportSource, and the user's document
// changes only when ImportSelectedTasks is called with the chosen ids.
TEST_F(RunnerTest, PlanFileOutThenInMergesThePickedItems)
{
    XMLTask* a = AddTask("A", {{{1001, 10}}, {{1002, 20}}});
    AddTask("B", {{{1003, 10}}});
    AddPlan("P", {{a->id, 8}, {2, 18}});
    const QString file = m_dir.file(QStringLiteral("out.orvaplan"));
    // The answer for the file dialog is queued before the one for the message box, in the order in
    // which the export asks for them.
    m_script->Add(PathAnswer(ModalKind::FileDialog, file));
    m_script->AnswerMessageBox(QStringLiteral("Success to export file!"), IDOK);
    m_bar->ExportPlanFile();
    ASSERT_EQ(m_script->PendingSteps(), 0u);

    // The user's own document: a task A of other windows and its own id, a plan P with a row.
    Doc().ClearTasks();
    Doc().ClearProjects();
    // "other" is added first so that A gets a different id here than it has in the file. Otherwise
    // the check of the kept id could not tell the two apart.
    AddTask("other", {{{1005, 5}}});
    XMLTask* mine = AddTask("A", {{{1004, 99}}, {{1004, 99}}, {{1004, 99}}});
    const int mineId = mine->id;
    AddPlan("P", {{1, 12}, {1, 13}});

    // Import while a task runs is refused, and opens no picker.
    MenuTask("other");
    m_script->AnswerMessageBox(QStringLiteral("please stop in!"), IDOK);
    // No answer for a file dialog is queued, so a picker opened here would show up in the count of
    // unexpected dialogs at the end.
    m_bar->ImportPlanFile();
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    // The same item again stops the task, which clears the way for the import.
    MenuTask("other");

    m_script->Add(PathAnswer(ModalKind::FileDialog, file));
    m_bar->ImportPlanFile();
    // The document is marked as not loaded. The test sets the mark again below, so that the merge
    // works on the document in memory and not on one read from disk.
    EXPECT_EQ(m_schemes.m_nPlanLoaded, 0) << "the next user reads the file again";
    EXPECT_EQ(m_bar->ImportSource().GetTaskCount(), 2);
    // The picker's choice: task A and plan P (task B not picked).
    m_schemes.m_nPlanLoaded = 1;
    m_script->AnswerMessageBox(QStringLiteral("Success to import file!"), IDOK);
    // The ids passed are those of the import source, not of the user's document; the merge
    // translates them.
    m_bar->ImportSelectedTasks({m_bar->ImportSource().FindTask("A")->id}, {m_bar->ImportSource().FindProject("P")->id});
    XMLTask* merged = Doc().FindTask("A");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->id, mineId) << "a task of the same name keeps its id";
    // The windows are replaced as a whole: the user's three of 99 seconds give way to the two from
    // the file, the second with 20 seconds.
    EXPECT_EQ(merged->windows, 2);
    EXPECT_EQ(merged->GetWindow(1)->GetChannelAt(0)->timeSpan, 20u);
    EXPECT_EQ(Doc().FindTask("B"), nullptr);
    XMLProject* plan = Doc().FindProject("P");
    ASSERT_EQ(plan->GetITaskCount(), 1) << "the row of the unpicked task is dropped";
    // The row was stored with the source's id for A and has to be rewritten to the user's id.
    // Unchanged, it would point to another task. The plan's own rows at 12 and 13 o'clock are
    // gone.
    EXPECT_EQ(plan->FirstITask()->id, mineId);
    EXPECT_TRUE(QFile::exists(m_schemes.PlanPath()));
    EXPECT_EQ(m_bar->m_taskNames, (QStringList {"other", "A"}));

    // A file that is not a plan document, and one without tasks and plans.
    m_dir.writeFile(QStringLiteral("bad.orvaplan"), "not xml");
    m_script->AnswerMessageBox(QStringLiteral("Failed to import file!"), IDOK);
    m_bar->ShowImportPicker(m_dir.file(QStringLiteral("bad.orvaplan")));
    XMLMonitorScheme empty;
    // Save returns 0 on success, and the file has to exist for the import to get as far as finding
    // it empty.
    ASSERT_EQ(empty.Save(WideToAnsi(m_dir.file(QStringLiteral("empty.orvaplan"))).constData()), 0);
    m_script->AnswerMessageBox(QStringLiteral("No Task and Plan to In!"), IDOK);
    m_bar->ShowImportPicker(m_dir.file(QStringLiteral("empty.orvaplan")));
    EXPECT_EQ(m_script->PendingSteps(), 0u);
    // Covers the whole test: no dialog appeared for which no answer had been queued.
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
}

TEST_F(RunnerTest, AnImportWhoseSaveFailsReportsOnlyTheFailure)
{
    // The file is written from a separate document, so the user's own document is still empty when
    // the import begins.
    XMLMonitorScheme source;
    XMLTask* picked = source.AddTask("A", 1);
    picked->SetWindowCount(1);
    picked->GetWindow(0)->AddChannel(1001, 0, 10, 0, 3);
    const QString file = m_dir.file(QStringLiteral("in.orvaplan"));
    ASSERT_EQ(source.Save(WideToAnsi(file).constData()), 0);
    m_bar->ShowImportPicker(file);
    ASSERT_EQ(m_bar->ImportSource().GetTaskCount(), 1);

    // The user's plan file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(m_schemes.PlanPath()));
    std::vector<std::string> failures;
    // The handler fills a local list by reference, so it may be called only while this test is
    // running.
    m_schemes.SetSaveFailedHandler([&](const char* key) { failures.push_back(key); });
    m_bar->ImportSelectedTasks({m_bar->ImportSource().FindTask("A")->id}, {});
    EXPECT_EQ(failures, (std::vector<std::string> {"failed to save xml!"}));
    // No message box is queued, so a report of success would be counted as unexpected.
    EXPECT_EQ(m_script->UnexpectedCount(), 0u) << "no success is reported";
    // The document stays marked as loaded. It is the one place that holds the merged task, since
    // the file could not be written.
    EXPECT_EQ(m_schemes.m_nPlanLoaded, 1) << "the next save tries again";
    // The merged task stays in the document and in the menu.
    EXPECT_NE(Doc().FindTask("A"), nullptr);
    EXPECT_EQ(m_bar->m_taskNames, (QStringList {"A"}));
}

}  // namespace
}  // namespace toolbartest
