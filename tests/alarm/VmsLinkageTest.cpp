// The VMS window linkage: which screens and windows an alarm's cameras take, and on the
// simulated platform the operations a VMS server applies to its screens and their stop.

#include "LinkageSimFixture.h"

#include "model/TNLProtocol.h"

#include <gtest/gtest.h>

using linkagetest::Camera;
using linkagetest::LinkageSim;
using linkagetest::Option;
using linkagetest::Rule;

namespace {

using Windows = std::vector<std::pair<int, int>>;
using AlarmMap = std::map<std::int32_t, std::int32_t>;

// Builds a rule that has the TV-wall flag set. Leaving the targets out sends the planner to the
// global screens instead.
AlarmRelate TvRule(std::vector<AlarmRelateChannel> cameras, std::vector<AlarmRelateTv> targets = {})
{
    // The 7 is also the key under which the linkage table remembers which of this rule's targets
    // are in use.
    AlarmRelate rule = Rule(7, "101", 0, 3, 3);
    rule.nparam2 = RELATE_TV_WALL;
    rule.cameras = std::move(cameras);
    rule.tvs = std::move(targets);
    return rule;
}

// Each number serves as both the window the camera names, counted from 1, and its channel on
// device 101. Its id is 1000 plus the number, so camera 3 has id 1003.
std::vector<AlarmRelateChannel> Cameras(std::initializer_list<int> windows)
{
    std::vector<AlarmRelateChannel> out;
    for (int w : windows)
        out.push_back(Camera(w, "101", w, 1000 + w));
    return out;
}

// The option record that holds the global screens; their order here is the order in which the
// planner tries them.
AlarmGlobal TvRecord(std::initializer_list<AlarmGlobalTv> screens)
{
    AlarmGlobal record = Option(ALARM_GLOBAL_TV_RECORD, 0);
    record.tvs = screens;
    return record;
}

AlarmGlobalTv Screen(int server, int screen, int windows)
{
    AlarmGlobalTv s;
    s.devid = server;
    s.chlindex = screen;
    s.wndnum = windows;
    return s;
}

// Returns a reference into the table, so a test can plant an alarm through it as well as read the
// state.
VmsLinkageTable::Screen& ScreenOf(VmsLinkageTable& table, std::int32_t server, std::int32_t screen)
{
    return table.screens[VmsScreenKey{server, screen}];
}

// Stands in for the platform's answer about a screen: whatever names another server, such as 9,
// must be passed over.
const VmsScreenUsable kServer2 = [](std::int32_t server, std::int32_t) { return server == 2; };

}  // namespace

// A rule's targets are shared out one per alarm. The table carries the marks from one plan to the
// next, so the three alarms have to use the same table.
TEST(VmsLinkagePlan, RuleTargetsAreTakenInTurn)
{
    VmsLinkageTable table;
    // The first target is on server 9 and is skipped. Alarm 1 takes screen 0, alarm 2 takes screen
    // 1, and alarm 3 finds every target marked and starts over at screen 0.
    const AlarmRelate rule = TvRule(Cameras({1, 3}), {{9, 5, 0}, {2, 0, 0}, {2, 1, 0}});
    const AlarmGlobal record = TvRecord({Screen(2, 1, 4)});
    std::vector<int> screens;
    for (int alarm = 0; alarm < 3; ++alarm) {
        const std::vector<VmsStartOperation> ops = PlanVmsLinkage(table, rule, &record, true, 3, kServer2);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].record.kind, kVmsRuleTarget);
        EXPECT_EQ(ops[0].record.seq, alarm + 1);
        EXPECT_EQ(ops[0].alarm, kVmsStartRuleTarget);
        screens.push_back(ops[0].record.screen);
    }
    EXPECT_EQ(screens, (std::vector<int>{0, 1, 0}));
    // The round began again: every target up to the first usable one is in use, the rest free.
    EXPECT_EQ(table.targetsInUse[7], (std::vector<std::int32_t>{1, 1, 0}));
    // A rule target that is also a global screen holds the alarm there.
    EXPECT_EQ(ScreenOf(table, 2, 1).alarms, (AlarmMap{{2, 3}}));
    // A rule target adds the alarm to the global screen but counts no windows there, so the
    // windows handed out by the global allocation do not move.
    EXPECT_EQ(ScreenOf(table, 2, 1).used, 0);
}

// For a rule target the camera's number picks the window. Each expected pair is the window,
// counted from 0, and the camera's place in the rule's list: camera 3 in second place gives {2,
// 1}.
TEST(VmsLinkagePlan, CamerasGoToTheWindowTheirNumberNames)
{
    const struct {
        std::initializer_list<int> cameras;
        int windowNum;
        Windows windows;
    } cases[] = {
        {{1, 3}, 4, {{0, 0}, {2, 1}}},
        {{2, 1}, 4, {{1, 0}}},  // the pointer waits on camera 2, so camera 1 finds no window
        {{5}, 1, {{0, 0}}},     // one camera fills the one window, whatever its number
    };
    // A fresh table for each case keeps the marks and sequence numbers of one case out of the
    // next.
    for (const auto& c : cases) {
        VmsLinkageTable table;
        const std::vector<VmsStartOperation> ops =
            PlanVmsLinkage(table, TvRule(Cameras(c.cameras), {{2, 0, 0}}), nullptr, true, 3, kServer2);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].windowNum, c.windowNum);
        EXPECT_EQ(ops[0].windows, c.windows);
    }
}

TEST(VmsLinkagePlan, NothingStartsWithoutTheFlagCamerasOrAUsableScreen)
{
    // This global screen is usable on server 2, so an empty plan for a rule with targets also
    // shows that the planner did not fall back to it.
    const AlarmGlobal record = TvRecord({Screen(2, 0, 4)});
    AlarmRelate noFlag = TvRule(Cameras({1}), {{2, 0, 0}});
    noFlag.nparam2 = RELATE_SOUND_PROMPT;
    const struct {
        const char* what;
        AlarmRelate rule;
        bool relateOut;
        VmsScreenUsable usable;
    } cases[] = {
        {"no TvWall flag", noFlag, true, kServer2},
        {"no camera", TvRule({}, {{2, 0, 0}}), true, kServer2},
        {"no usable target, and no fall back to the global screens", TvRule(Cameras({1}), {{9, 0, 0}}), true,
         kServer2},
        {"a screen beyond 62", TvRule(Cameras({1}), {{2, 63, 0}}), true, kServer2},
        {"no usable global screen", TvRule(Cameras({1})), false, [](std::int32_t, std::int32_t) { return false; }},
    };
    for (const auto& c : cases) {
        VmsLinkageTable table;
        EXPECT_TRUE(PlanVmsLinkage(table, c.rule, &record, c.relateOut, 3, c.usable).empty()) << c.what;
        // A plan that starts nothing must not use up a sequence number, since the number becomes
        // part of the alarm id.
        EXPECT_EQ(table.seq, 0) << c.what;
    }
    // Without "RelateAlarmOut" the rule's targets give way to the global screens.
    VmsLinkageTable table;
    const auto ops = PlanVmsLinkage(table, TvRule(Cameras({1}), {{2, 5, 0}}), &record, false, 3, kServer2);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].record.kind, kVmsGlobalScreen);
}

// Follows one table through five alarms. Each screen keeps its alarms and its count of used
// windows separately; a screen is idle when it has no alarm, even if windows are counted. Every
// step builds on the state left by the one before, so their order matters.
TEST(VmsLinkagePlan, GlobalScreensGiveEachAlarmTheNextIdleScreen)
{
    VmsLinkageTable table;
    const AlarmGlobal record = TvRecord({Screen(2, 0, 4), Screen(2, 1, 4)});
    auto plan = [&](std::initializer_list<int> cameras, std::int32_t category = 3) {
        return PlanVmsLinkage(table, TvRule(Cameras(cameras)), &record, false, category, kServer2);
    };
    const auto first = plan({1, 2, 3});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].record, (VmsLinkageRecord{1, 2, 0, kVmsGlobalScreen}));
    EXPECT_EQ(first[0].windowNum, 4);
    // Global screens fill their windows in order from the first free one. The window number a
    // camera names plays no part here.
    EXPECT_EQ(first[0].windows, (Windows{{0, 0}, {1, 1}, {2, 2}}));

    const auto second = plan({1, 2}, 6);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].record, (VmsLinkageRecord{2, 2, 1, kVmsGlobalScreen}));
    // Screen 0 still has a free window but is busy with alarm 1, so the idle screen 1 comes first.
    EXPECT_EQ(second[0].windows, (Windows{{0, 0}, {1, 1}}));

    // Stopping leaves the used windows counted: the first screen gives only its last window,
    // the second camera goes on beside the second alarm.
    table.ForgetAlarm(1);
    EXPECT_EQ(ScreenOf(table, 2, 0).used, 3);
    const auto third = plan({1, 2});
    // One alarm may spread over two screens. Screen 0 has 3 of its 4 windows counted and gives
    // window 3 to the first camera; screen 1 has 2 counted and gives window 2 to the second.
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].record.screen, 0);
    EXPECT_EQ(third[0].windows, (Windows{{3, 0}}));
    EXPECT_EQ(third[1].record.screen, 1);
    EXPECT_EQ(third[1].windows, (Windows{{2, 1}}));

    // No idle screen: the busy one with a free window gives it.
    const auto fourth = plan({1});
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_EQ(fourth[0].record.screen, 1);
    EXPECT_EQ(fourth[0].windows, (Windows{{3, 0}}));
    // Every screen full and busy: the round starts again on the first one.
    const auto fifth = plan({1});
    ASSERT_EQ(fifth.size(), 1u);
    EXPECT_EQ(fifth[0].record.screen, 0);
    EXPECT_EQ(fifth[0].windows, (Windows{{0, 0}}));
    // The restart sets the counts of both screens back to 0 before the camera is placed, so screen
    // 0 ends at 1 and screen 1 at 0.
    EXPECT_EQ(ScreenOf(table, 2, 0).used, 1);
    EXPECT_EQ(ScreenOf(table, 2, 1).used, 0);

    // Clearing the device alarms keeps a Telv alarm on its screen.
    ScreenOf(table, 2, 1).alarms[99] = 31;
    // Category 0 covers the device alarms as a group and is not compared literally: the fifth
    // alarm was planned with category 3 and still goes.
    table.ForgetCategory(0);
    EXPECT_EQ(ScreenOf(table, 2, 0).alarms.size(), 0u);
    EXPECT_EQ(ScreenOf(table, 2, 1).alarms, (AlarmMap{{99, 31}}));
}

// Starting a new round cannot produce a window on a screen that has none, so the planner has to
// give up here instead of starting rounds for ever.
TEST(VmsLinkagePlan, ScreensWithoutWindowsEndTheAllocation)
{
    VmsLinkageTable table;
    const AlarmGlobal record = TvRecord({Screen(2, 0, 0)});
    EXPECT_TRUE(PlanVmsLinkage(table, TvRule(Cameras({1})), &record, false, 3, kServer2).empty());
}

TEST(VmsLinkagePlan, AlarmIdNamesServerCategorySequenceAndTime)
{
    EXPECT_EQ(VmsAlarmId("127.0.0.1", 3, 5, "2024-01-15 08:00:00"), QByteArray("127.0.0.1|3|5|2024-01-15 08:00:00"));
    // Each of these characters takes two bytes in UTF-8, so the server name alone is 400 bytes and
    // exceeds the limit.
    const QByteArray wide = QString(200, QChar(0x00E9)).toUtf8();
    const QByteArray cut = VmsAlarmId(wide, 3, 5, "t");
    // 127 whole characters make 254 bytes. The category, sequence and time behind the long name
    // are cut off entirely.
    EXPECT_EQ(cut.size(), 254);  // 255 would split a character
    EXPECT_EQ(QString::fromUtf8(cut), QString(127, QChar(0x00E9)));
    // The category depends on the alarm class as well as the type, so a type number means nothing
    // without its class.
    EXPECT_EQ(VmsAlarmCategory(2, kAlarmClassHost), 6);
    EXPECT_EQ(VmsAlarmCategory(401, kAlarmClassTelv), 31);
    EXPECT_EQ(VmsAlarmCategory(7, kAlarmClassDevice), 5);
}

// ---- on the simulated platform ----

namespace {

// The fixture renames a camera to a text with XML special characters, so that its title only
// survives if the request writer escapes it and the reader undoes that.
class VmsLinkageSim : public LinkageSim {
protected:
    VmsLinkageSim()
        : LinkageSim([](QByteArray& xml) { xml.replace("name=\"Lobby\"", "name=\"A&amp;B&lt;C&gt;\""); })
    {
    }
    void SetUp() override
    {
        // The base set-up runs first; the screens are then listed on the simulator. Server 9, used
        // in a rule below, is left unlisted.
        LinkageSim::SetUp();
        ListScreen(2, 0);
        ListScreen(2, 1);
        ListScreen(2, 2);
    }
    // The texts of the 901 requests sent since `from`.
    std::vector<QByteArray> VmsTexts(std::size_t from = 0)
    {
        // Requests may still be on their way, so the simulator must be idle before its texts are
        // counted.
        EXPECT_TRUE(Sim().WaitIdle());
        std::vector<QByteArray> out;
        for (const QByteArray& t : Sim().TunnelTexts())
            if (CTNLProtocolBase::PeekCmdType(t.constData()) == TNL_CMD_VMS_OPERATE)
                out.push_back(t);
        // `from` counts VMS requests only, as other texts were filtered out first. Limiting it to
        // the size keeps the start iterator valid when fewer requests than expected were sent.
        return std::vector<QByteArray>(out.begin() + std::ptrdiff_t(std::min(from, out.size())), out.end());
    }
    static QByteArray ChannelIndexOf(const QByteArray& text)
    {
        // The 14 is the length of the opening tag, so `open` points at the first character of the
        // value.
        const int open = text.indexOf("<ChannelIndex>") + 14;
        return text.mid(open, text.indexOf("</ChannelIndex>") - open);
    }
};

// The expected screen mask: 63 places for screens 0 to 62, each the character '0' except the
// chosen one, which is the byte value 1 and not the character '1'.
QByteArray Marked(int position)
{
    QByteArray expected(63, '0');
    expected[position] = '\x01';
    return expected;
}

}  // namespace

TEST_F(VmsLinkageSim, TheRuleTargetShowsTheCamerasUntilTheAlarmStops)
{
    // The cameras name windows 1 and 3, so they belong in windows 0 and 2 of a four-window layout,
    // and windows 1 and 3 stay empty.
    AlarmRelate rule = TvRule({Camera(1, "101", 0, 1001), Camera(3, "103", 0, 103)}, {{2, 2, 0}});
    SetRules({rule});
    SetOptions({Option(3, ALARM_SWITCH_OUTPUTS)});
    std::vector<VmsLinkageRecord> records;
    RunVmsLinkage(records, 3, centre.get(), "101", 0, kAlarmClassDevice, "2024-01-15 08:00:00");
    ASSERT_EQ(records, (std::vector<VmsLinkageRecord>{{1, 2, 2, kVmsRuleTarget}}));
    // The target given is the centre's to remember; the engine's rule is left as it was.
    EXPECT_EQ(centre->m_VmsLinkage.targetsInUse[7], std::vector<std::int32_t>{1});
    AlarmRelateVector rules;
    // The relations are read afresh after the run, so a mark written into the engine's own rule
    // would show up here.
    Engine().GetAlarmRelations(rules);
    EXPECT_EQ(rules[0].tvs[0].nextwnd, 0);

    const std::vector<QByteArray> texts = VmsTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(ChannelIndexOf(texts[0]), Marked(2));
    CTNLVMSOperate start;
    ASSERT_TRUE(start.Parse(texts[0].constData()));
    EXPECT_EQ(start.Alarm, 1);
    EXPECT_EQ(start.WindowNum, 4);
    EXPECT_STREQ(start.AlarmId, "127.0.0.1|3|1|2024-01-15 08:00:00");
    const SimVmsScreen screen = Sim().VmsScreen(2, 2);
    ASSERT_EQ(screen.windowNum, 4);
    ASSERT_EQ(screen.windows[0].cameras.size(), 1u);
    const SimVmsCamera& lobby = screen.windows[0].cameras[0];
    EXPECT_EQ(lobby.id, 1001u);
    EXPECT_EQ(lobby.title, "A&B<C>");  // through the escaping writer and back
    EXPECT_EQ(lobby.no, 0);
    ASSERT_EQ(screen.windows[2].cameras.size(), 1u);
    EXPECT_EQ(screen.windows[2].cameras[0].id, 103u);  // a network camera by its device id
    EXPECT_EQ(screen.windows[2].cameras[0].title, "Main gate");
    EXPECT_TRUE(screen.windows[1].cameras.empty());
    EXPECT_TRUE(screen.windows[3].cameras.empty());

    // The stop rebuilds the alarm id from the category, the time text and the sequence number in
    // the record. They must be the ones used at the start, or the id would name another alarm.
    StopVmsLinkage(3, kAlarmClassDevice, "2024-01-15 08:00:00", records);
    // Skips the start request, leaving only what the stop sent.
    const std::vector<QByteArray> stop = VmsTexts(1);
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(ChannelIndexOf(stop[0]), Marked(2));
    CTNLVMSOperate op;
    ASSERT_TRUE(op.Parse(stop[0].constData()));
    EXPECT_EQ(op.Alarm, 3);
    EXPECT_EQ(op.WindowNum, 0);
    EXPECT_STREQ(op.AlarmId, "127.0.0.1|3|1|2024-01-15 08:00:00");
    EXPECT_TRUE(Sim().VmsScreen(2, 2).Shown().empty());
}

TEST_F(VmsLinkageSim, GlobalScreensStopAndClearByCategory)
{
    SetRules({TvRule(Cameras({1, 2, 3}))});
    // Two of the three global screens can be used; the one on server 9 is not listed.
    SetOptions({Option(3, 0), TvRecord({Screen(2, 0, 4), Screen(2, 1, 4), Screen(9, 0, 4)})});
    std::vector<VmsLinkageRecord> first, second;
    RunVmsLinkage(first, 3, centre.get(), "101", 0, kAlarmClassDevice, "t1");
    // The second alarm comes from the same device and channel but still gets its own sequence
    // number, and so its own screen.
    RunVmsLinkage(second, 3, centre.get(), "101", 0, kAlarmClassDevice, "t2");
    ASSERT_EQ(first, (std::vector<VmsLinkageRecord>{{1, 2, 0, kVmsGlobalScreen}}));
    ASSERT_EQ(second, (std::vector<VmsLinkageRecord>{{2, 2, 1, kVmsGlobalScreen}}));
    ASSERT_TRUE(Sim().WaitIdle());
    EXPECT_EQ(Sim().VmsScreen(2, 0).Shown(), (std::vector<QByteArray>{"101/1", "101/2", "101/3"}));
    EXPECT_EQ(Sim().VmsScreen(2, 1).Shown(), (std::vector<QByteArray>{"101/1", "101/2", "101/3"}));

    StopVmsLinkage(3, kAlarmClassDevice, "t1", first);
    ASSERT_TRUE(Sim().WaitIdle());
    EXPECT_TRUE(Sim().VmsScreen(2, 0).Shown().empty());
    EXPECT_EQ(ScreenOf(centre->m_VmsLinkage, 2, 0).used, 3);  // a stop gives no window back

    // Confirm-all on the motion tab clears motion alarms on every VMS server.
    const std::size_t before = VmsTexts().size();
    centre->m_state.m_FilterTab = 3;
    centre->m_state.ConfirmAll(1000);
    const std::vector<QByteArray> clears = VmsTexts(before);
    ASSERT_EQ(clears.size(), 3u);  // servers 2, 3 and 4
    for (const QByteArray& text : clears) {
        // A clear by category marks no single screen: all 63 places stay '0'.
        EXPECT_EQ(ChannelIndexOf(text), QByteArray(63, '0'));
        CTNLVMSOperate op;
        ASSERT_TRUE(op.Parse(text.constData()));
        EXPECT_EQ(op.SendType, 5);
        EXPECT_EQ(op.Alarm, 3);
        EXPECT_STREQ(op.AlarmId, "127.0.0.1|0|0|0");
    }
    // The second alarm was never stopped on its own, so only the clear by category can have
    // emptied this screen.
    EXPECT_TRUE(Sim().VmsScreen(2, 1).Shown().empty());
    // The centre's table has to forget the alarm too, or the screen would count as busy for the
    // next one.
    EXPECT_TRUE(ScreenOf(centre->m_VmsLinkage, 2, 1).alarms.empty());
    // The same confirm-all tells every CDS server.
    ASSERT_EQ(Sim().CdsConfirmations(3).size(), 1u);
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Parse(Sim().CdsConfirmations(3)[0].constData()));
    EXPECT_EQ(verify.AlarmType, 3);
    EXPECT_EQ(verify.DevClass, 1);
}

TEST_F(VmsLinkageSim, TheTreeStopForgetsTheAlarmsOfFlaggedScreens)
{
    SetOptions({TvRecord({Screen(2, 0, 4), Screen(2, 1, 4), Screen(4, 0, 4)})});
    for (const VmsScreenKey& key : {VmsScreenKey{2, 0}, VmsScreenKey{2, 1}, VmsScreenKey{4, 0}})
        centre->m_VmsLinkage.screens[key].alarms[1] = 3;
    BYTE flags[32] = {};
    // The array is indexed by screen number: only screen 1 is flagged, and screen 0 must keep its
    // alarm.
    flags[1] = 1;
    centre->ClearGlobalAlarmTvChannels(2, flags);
    EXPECT_EQ(ScreenOf(centre->m_VmsLinkage, 2, 0).alarms.size(), 1u);
    EXPECT_TRUE(ScreenOf(centre->m_VmsLinkage, 2, 1).alarms.empty());
    EXPECT_EQ(ScreenOf(centre->m_VmsLinkage, 4, 0).alarms.size(), 1u);
    // The engine's options are only read, never written.
    AlarmGlobalVector options;
    Engine().GetAlarmGlobals(options);
    EXPECT_TRUE(options[0].tvs[1].alarms.empty());
    EXPECT_EQ(options[0].tvs[1].nextwnd, 0);
}

// The alarm's video record ends with the alarm (1551 to the centre, ended flag set): the centre
// stops the alarm's TV-wall operations and confirms it to the CDS server it reported to.
TEST_F(VmsLinkageSim, AnAlarmWhoseVideoRecordEndsStopsItsScreensAndIsConfirmedToItsCdsServer)
{
    AlarmRelate rule = TvRule({Camera(1, "102", 0, 1101)}, {{2, 2, 0}});
    rule.cds = {3};
    SetRules({rule});
    AlarmGlobal option = Option(3, ALARM_SWITCH_VIDEO | ALARM_SWITCH_OUTPUTS);
    option.video.flags = ALARM_OPTION_BY_MODE;
    // The video record lasts as long as the alarm does, which is why ending the alarm below also
    // ends the record and sets off the stop.
    option.video.modeOrSeconds = ALARM_MODE_ALARM_TIME;
    SetOptions({option});

    Sim().InjectAlarm("101", 3, 1, 0);
    // The alarm is handled while events are pumped. The test for an empty map comes first because
    // begin() may not be read on one, and the windows are waited for because they are recorded
    // after the alarm appears.
    ASSERT_TRUE(testsupport::PumpUntil([this] {
        return !centre->m_state.m_Alarms.empty() && !centre->m_state.m_Alarms.begin()->second.vmsWindows.empty();
    }));
    ASSERT_FALSE(Sim().VmsScreen(2, 2).Shown().empty());
    ASSERT_EQ(Sim().CdsReports(3).size(), 1u);
    EXPECT_TRUE(Sim().CdsConfirmations(3).empty());

    Sim().InjectAlarm("101", 3, 2, 0);  // the alarm ends, and with it the video record
    // The confirmation is the last thing awaited; waiting for the simulator on each pass lets
    // requests already sent arrive before they are counted.
    ASSERT_TRUE(testsupport::PumpUntil([this] {
        Sim().WaitIdle();
        return Sim().CdsConfirmations(3).size() == 1;
    }));
    EXPECT_TRUE(Sim().VmsScreen(2, 2).Shown().empty()) << "its screen is cleared";
    EXPECT_EQ(centre->m_state.m_Alarms.size(), 1u) << "ended, not confirmed";
    // The linkage entry goes when the record ends, while the alarm itself stays listed until
    // someone confirms it.
    EXPECT_TRUE(centre->m_state.m_Linkages.empty());
}
