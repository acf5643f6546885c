// The alarm centre's left sections: where each bar, tab and list goes per page, and what a
// check cell of the task list asks of the engine.

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmTaskPages.h"

#include <gtest/gtest.h>

namespace {

CRect At(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

TEST(CentreSections, PlacesPerPage)
{
    const struct {
        int page, X;
        CRect taskBar, planBar, tab0, tree, lists;
    } cases[] = {
        // The device page at the base size: the bars below a 352-pixel tree.
        {0, 0, At(10, 489, 256, 25), At(10, 514, 256, 26), At(11, 113, 104, 23), At(12, 137, 250, 352),
         At(12, 114, 250, 375)},
        {1, 192, At(10, 681, 256, 25), At(10, 706, 256, 26), At(11, 113, 104, 23), At(12, 137, 250, 544),
         At(12, 114, 250, 567)},
        {2, 0, At(10, 112, 256, 26), At(10, 514, 256, 26), At(11, 139, 104, 23), At(12, 162, 250, 352),
         At(12, 139, 250, 375)},
        // The plan page: all three bars at the top, the list from 164 down to X + 539.
        {3, 0, At(10, 112, 256, 25), At(10, 137, 256, 26), At(11, 164, 104, 23), At(12, 187, 250, 352),
         At(12, 164, 250, 375)},
        {3, 65, At(10, 112, 256, 25), At(10, 137, 256, 26), At(11, 164, 104, 23), At(12, 187, 250, 417),
         At(12, 164, 250, 440)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " X " << c.X);
        const PanelSectionPlaces p = PanelSectionRects(c.page, c.X);
        EXPECT_EQ(p.deviceBar, At(10, 87, 256, 26));
        EXPECT_EQ(p.taskBar, c.taskBar);
        EXPECT_EQ(p.planBar, c.planBar);
        EXPECT_EQ(p.kindTabs[0], c.tab0);
        EXPECT_EQ(p.kindTabs[1], At(115, c.tab0.top, 80, 23));
        EXPECT_EQ(p.kindTabs[2], At(195, c.tab0.top, 70, 23));
        EXPECT_EQ(p.tree, c.tree);
        EXPECT_EQ(p.lists, c.lists);
    }
}

AlarmTaskMap Tasks(std::initializer_list<std::array<int, 3>> rows)  // id, used, show
{
    AlarmTaskMap tasks;
    for (const auto& r : rows) {
        AlarmTask t;
        t.id = r[0];
        t.used = r[1];
        t.show = r[2];
        tasks[t.id] = t;
    }
    return tasks;
}

using Step = std::array<int, 4>;  // kind, code, p1, p2
std::vector<Step> Steps(const std::vector<TaskCellStep>& steps)
{
    std::vector<Step> out;
    for (const TaskCellStep& s : steps)
        out.push_back({int(s.kind), s.code, s.p1, s.p2});
    return out;
}

constexpr int E = TaskCellStep::EngineCommand;
constexpr int L = TaskCellStep::StartLog;

TEST(CentreSections, TaskCheckCellsAskTheEngine)
{
    const std::vector<int> rows{0, 1, 2};
    // Clearing "running" of task 0 stops it and arms every other running task again.
    AlarmTaskMap tasks = Tasks({{0, 1, 0}, {1, 1, 1}, {2, 0, 0}});
    EXPECT_EQ(Steps(ApplyTaskCellCheck(tasks, rows, 0, 2, 0)),
              (std::vector<Step>{{E, AlarmCmd::SwitchTask, 0, 0}, {E, AlarmCmd::StartTaskShown, 1, 1}}));
    EXPECT_EQ(tasks.at(0).used, 0);

    // Setting it logs the start, shows the task and arms every running one, itself included;
    // no command 4 (the engine would log the start a second time).
    tasks = Tasks({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_EQ(Steps(ApplyTaskCellCheck(tasks, rows, 2, 2, 1)),
              (std::vector<Step>{{L, 0, 2, 0}, {E, AlarmCmd::StartTaskShown, 1, 0}, {E, AlarmCmd::StartTaskShown, 2, 1}}));
    EXPECT_EQ(tasks.at(2).used, 1);
    EXPECT_EQ(tasks.at(2).show, 1);

    // The show column sends command 6 alone; the name column and a vanished task nothing.
    EXPECT_EQ(Steps(ApplyTaskCellCheck(tasks, rows, 1, 1, 1)), (std::vector<Step>{{E, AlarmCmd::ShowTask, 1, 1}}));
    EXPECT_EQ(tasks.at(1).show, 1);
    EXPECT_TRUE(ApplyTaskCellCheck(tasks, rows, 1, 0, 1).empty());
    EXPECT_TRUE(ApplyTaskCellCheck(tasks, rows, 7, 2, 1).empty());
    // A row whose task left the copies is passed over.
    EXPECT_EQ(Steps(ApplyTaskCellCheck(tasks, {9, 2}, 2, 2, 0)), (std::vector<Step>{{E, AlarmCmd::SwitchTask, 2, 0}}));
}

}  // namespace
