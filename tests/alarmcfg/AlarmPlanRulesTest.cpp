/*
 * Checks the rules behind the plan editor on maps and plans built in memory, with no window and no
 * engine. The steps follow an edit: pick a free id and a name, check the name, check the row
 * times, write them into the plan, then commit the map and choose the request to log. Checking and
 * writing times are separate calls: CheckPlanRows sees text alone and reports the first bad row,
 * so a caller can refuse an edit before ApplyPlanRowTimes changes the plan.
 */
#include "alarmcfg/AlarmPlanRules.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <gtest/gtest.h>

namespace {

TEST(AlarmPlanRules, IdsNamesAndRequests)
{
    AlarmPlanMap plans;
    EXPECT_EQ(NextFreePlanId(plans), 0);
    EXPECT_EQ(NewPlanName(plans, 0, QStringLiteral("Project")), QStringLiteral("Project1"));
    // Taken by plan 1, the name is skipped when plan 0 asks for one.
    plans[1].SetName(QStringLiteral("Project1"));
    EXPECT_EQ(NewPlanName(plans, 0, QStringLiteral("Project")), QStringLiteral("Project2"));
    // 31 characters is the longest name accepted.
    EXPECT_EQ(CheckPlanName(plans, 0, QString(31, 'p')), PlanNameError::None);
    EXPECT_EQ(CheckPlanName(plans, 0, QString(32, 'p')), PlanNameError::TooLong);
    EXPECT_EQ(CheckPlanName(plans, 0, QStringLiteral("Project1")), PlanNameError::Exists);
    // A plan does not clash with itself, so it can be saved under its present name.
    EXPECT_EQ(CheckPlanName(plans, 1, QStringLiteral("Project1")), PlanNameError::None);

    for (auto [mode, code, key] : {std::tuple{1, 1018u, "New project:"}, std::tuple{2, 1019u, "Modify project:"},
                                   std::tuple{3, 1020u, "Delete project:"}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(PlanSaveRequest(mode), code);
        const LogicCommand rec = BuildAlarmPlanCommand(code, QStringLiteral("Night"));
        // The plan's name goes into both fields, and the log text is the key followed directly by
        // the name, as in "New project:Night".
        EXPECT_STREQ(rec.deviceId, "Night");
        EXPECT_STREQ(rec.text2, "Night");
        EXPECT_EQ(QByteArray(rec.logText), QByteArray(key) + "Night");
    }
    // Mode 0 has no edit to log, so the code is 0.
    EXPECT_EQ(PlanSaveRequest(0), 0u);
}

TEST(AlarmPlanRules, RowTimesAreCheckedBeforeAnyIsTaken)
{
    // Row is the zero-based index of the first bad row, or -1 when all pass. 23:00 to 01:00 is
    // refused because a row cannot run past midnight. 24:00 and 08:60 are not times of day, while
    // "7:5" passes without leading zeros.
    const struct {
        std::vector<PlanRowTimes> rows;
        PlanRowError error;
        int row;
    } cases[] = {
        {{{"08:00", "08:00"}}, PlanRowError::EndNotAfterStart, 0},
        {{{"08:00", "08:01"}}, PlanRowError::None, -1},
        {{{"23:00", "01:00"}}, PlanRowError::EndNotAfterStart, 0},
        {{{"08:00", "09:00"}, {"24:00", "24:30"}}, PlanRowError::BadTime, 1},
        {{{"08:00", "08:60"}}, PlanRowError::BadTime, 0},
        {{{"", "08:00"}}, PlanRowError::BadTime, 0},
        {{{"7:5", "23:59"}}, PlanRowError::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.back().start.toStdString() + "-" + c.rows.back().end.toStdString());
        const PlanRowsCheck check = CheckPlanRows(c.rows);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.row, c.row);
    }
    AlarmPlan plan;
    plan.rows.resize(2);
    const QDate day(2026, 12, 27);
    // Times are stored as seconds since the epoch on the given day, so the date is passed in and
    // checked below along with the clock time.
    ApplyPlanRowTimes(plan, {{"08:00", "09:30"}, {"18:00", "23:59"}}, day);
    EXPECT_EQ(PlanTimeText(plan.rows[0].start), QStringLiteral("08:00"));
    EXPECT_EQ(PlanTimeText(plan.rows[1].end), QStringLiteral("23:59"));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(plan.rows[0].end).date(), day);
}

TEST(AlarmPlanRules, CommitDropsDeletedPlans)
{
    AlarmPlanMap plans;
    plans[0].SetName(QStringLiteral("A"));
    plans[0].change = ALARM_CHANGE_EDITED;
    plans[1].SetName(QStringLiteral("B"));
    plans[1].change = ALARM_CHANGE_DELETED;
    // Plan 0 takes the new name and becomes stored. Plan 1, marked deleted, leaves the map, and
    // its name is returned since it can no longer be looked up there.
    EXPECT_EQ(CommitPlanEdits(plans, 0, QStringLiteral("A1")), QStringList{QStringLiteral("B")});
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].Name(), QStringLiteral("A1"));
    EXPECT_EQ(plans[0].change, ALARM_CHANGE_STORED);
}

}  // namespace
