// The simulated platform's alarms: the description's schedule raises 801 only for armed
// sources, 803 follows host arming and zone bypass, Telv channels raise 807 and 808.
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// One source of each kind, with begins 10 seconds apart and a length of 5, so no two alarms
// overlap. The recorder's runs from 08:00:10 to 08:00:15 and again from 08:01:10; the times passed
// to At follow from these entries.
const char* const kDescription = R"(<Platform name="Alarms" port="9000">
  <Department id="1" code="D1" title="Site">
    <Device id="101" type="DVR" title="Recorder"><Channel number="1" id="1001" name="Lobby"/></Device>
    <AlarmHost id="205" title="Panel"><Zone number="3" id="5003" name="Office"/></AlarmHost>
    <Telv id="305" name="Plates"><Channel number="1" id="3051" name="Gate"/></Telv>
  </Department>
  <Alarms>
    <Alarm source="101" channel="1" type="3" first="08:00:10" every="60" length="5"/>
    <Alarm source="205" zone="3" type="2" first="08:00:20" every="60" length="5"/>
    <Alarm source="305" channel="1" type="205" first="08:00:30" every="60" length="5"/>
  </Alarms>
</Platform>)";

// Gathers the simulator's notifications, which may arrive on another thread, and lets the test
// wait for them. Records are kept in order of arrival and are not removed, so counts and indexes
// run from the start of the test.
class Collector {
public:
    static void Callback(const LogicNotify* n, void* user) { static_cast<Collector*>(user)->Add(*n); }
    void Add(const LogicNotify& n)
    {
        LogicNotify copy = n;
        if (n.code == LogicNtf::TelvAlarm && n.payload) {
            // The receiver has to free a Telv payload, so its size is read first and kept in the
            // copy's reserved field. The payload pointer in the stored record must not be followed
            // after this.
            copy.reserved = DWORD(MemorySize(n.payload));
            DeleteMemory(n.payload);
        }
        {
            // The inner block ends the lock before the notification, so a woken waiter doesn't run
            // straight into a held mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_list.push_back(copy);
        }
        m_cv.notify_all();
    }
    // Waits (bounded, real time) until `count` records of the code have come.
    bool WaitFor(UINT code, std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping too, so records that came before the call count.
        // The number is a total: after one device alarm, waiting for two more means passing 3.
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return OfLocked(code).size() >= count; });
    }
    std::vector<LogicNotify> Of(UINT code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return OfLocked(code);
    }

private:
    // The caller must hold the mutex. Locking here again would block, as std::mutex is not
    // recursive and WaitFor runs this while it holds the lock.
    std::vector<LogicNotify> OfLocked(UINT code) const
    {
        std::vector<LogicNotify> out;
        for (const LogicNotify& n : m_list)
            if (n.code == code)
                out.push_back(n);
        return out;
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<LogicNotify> m_list;
};

// In these tests number -1 means the whole host, and type -1 sent through SubscribeDeviceAlarms
// means a zone's bypass. The cleared record and the shortened copy keep the id terminated.
AlarmSubscription Sub(const char* id, int number, int type, int category, bool on)
{
    AlarmSubscription s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.id, id, sizeof s.id - 1);
    s.number = number;
    s.alarmType = type;
    s.category = category;
    s.on = on ? 1 : 0;
    return s;
}

class SimAlarmTest : public ::testing::Test {
protected:
    SimAlarmTest()
    {
        PlatformDescription desc;
        QString error;
        // A constructor can't use the ASSERT macros, which return from the function, so a failed
        // parse is only recorded here.
        EXPECT_TRUE(ParsePlatformDescription(kDescription, desc, error)) << error.toStdString();
        sim = std::make_unique<CSimLogicMdl>(desc, SimOptions{false, true});
        sim->SetMsgCallback(Collector::Callback, &collector);
    }
    ~SimAlarmTest() override { sim->Shutdown(); }

    // Moves the program clock to 08:MM:SS once the schedule's thread waits on it.
    void At(int minute, int second)
    {
        const std::int64_t target = CTime(2024, 1, 15, 8, minute, second).GetTime() * 1000;
        ASSERT_TRUE(clock->AwaitWaiters(1));
        // The difference is cast to an unsigned value, so calls must go forward in time; a target
        // before the current time would become a huge step.
        clock.Advance(std::uint64_t(target - clock->WallMs()));
    }

    // Members are destroyed in reverse order, so the simulator goes before the collector it calls
    // and the clock it waits on.
    testsupport::FakeClock clock;
    Collector collector;
    std::unique_ptr<CSimLogicMdl> sim;
};

}  // namespace

TEST_F(SimAlarmTest, ScheduledAlarmsReachTheClientOnlyFromArmedSources)
{
    const AlarmSubscription host = Sub("205", -1, 2, 2, true);
    sim->SubscribeAlarm(&host, 1);
    const AlarmSubscription bypass = Sub("205", 3, -1, 2, true);
    sim->SubscribeDeviceAlarms(&bypass, 1);
    const AlarmSubscription telv = Sub("305", 1, 205, 3, true);
    sim->SubscribeAlarm(&telv, 1);
    // Arming the host and bypassing its zone each report once, in the order of the calls. Arming
    // the Telv channel adds no such record.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::HostArmState, 2));
    const std::vector<LogicNotify> states = collector.Of(LogicNtf::HostArmState);
    EXPECT_STREQ(states[0].deviceId, "205");
    EXPECT_EQ(states[0].param2, 1);
    EXPECT_EQ(states[0].value1, -1) << "the host's arm state";
    EXPECT_EQ(states[1].value1, 3) << "the zone's bypass";
    EXPECT_EQ(states[1].value2, 1);

    At(0, 10);  // the recorder's motion: not armed
    At(0, 20);  // the zone: bypassed
    At(0, 30);  // the Telv channel: armed
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TelvAlarm, 1));
    // The Telv alarm is the last of the three in time, so having received it shows that the two
    // earlier moments passed without a device alarm.
    EXPECT_TRUE(collector.Of(LogicNtf::DeviceAlarm).empty());
    const LogicNotify analysis = collector.Of(LogicNtf::TelvAlarm)[0];
    EXPECT_EQ(analysis.param1, 205);
    EXPECT_EQ(analysis.value1, 1);
    EXPECT_EQ(analysis.value2, 3);
    EXPECT_STREQ(analysis.deviceId, "305");
    EXPECT_EQ(analysis.reserved, 52268u) << "the payload's size";
    At(0, 35);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::AlarmEntryEnd, 1));
    // The end names the alarm in the fields the client's handler reads: source the channel,
    // text2 the type, logText the server.
    const LogicNotify end = collector.Of(LogicNtf::AlarmEntryEnd)[0];
    EXPECT_EQ(end.source, 1);
    EXPECT_STREQ(end.text2, "205");
    EXPECT_STREQ(end.logText, "305");
    EXPECT_STREQ(end.deviceId, "");

    const AlarmSubscription motion = Sub("101", 1, 3, 1, true);
    sim->SubscribeAlarm(&motion, 1);
    const AlarmSubscription restore = Sub("205", 3, -1, 2, false);
    sim->SubscribeDeviceAlarms(&restore, 1);
    // The recorder's second begin: 08:00:10 plus 60 seconds. It is armed by now, so this one is
    // reported.
    At(1, 10);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::DeviceAlarm, 1));
    BYTE active = 0;
    sim->QueryAlarmFlag("101", 1, 3, &active, 1);
    EXPECT_EQ(active, 1);
    At(1, 15);
    At(1, 20);
    // The three are the recorder's begin at 08:01:10, its end at 08:01:15 and the zone's begin at
    // 08:01:20, now that the bypass is lifted.
    ASSERT_TRUE(collector.WaitFor(LogicNtf::DeviceAlarm, 3));
    const std::vector<LogicNotify> alarms = collector.Of(LogicNtf::DeviceAlarm);
    EXPECT_EQ(alarms[0].param1, 3);
    EXPECT_EQ(alarms[0].param2, 1);
    EXPECT_EQ(alarms[0].value1, 1);
    EXPECT_EQ(alarms[0].value2, 1);
    EXPECT_EQ(alarms[1].param2, 2) << "ended after its length";
    EXPECT_STREQ(alarms[2].deviceId, "205");
    EXPECT_EQ(alarms[2].param1, 2);
    EXPECT_EQ(alarms[2].value1, 3);
    EXPECT_EQ(alarms[2].value2, 2);
    sim->QueryAlarmFlag("101", 1, 3, &active, 1);
    EXPECT_EQ(active, 0);

    sim->ConfirmAlarm("205", 3, 8);
    // By the schedule the zone's alarm would last until 08:01:25. The flag queried next is already
    // 0 because clearing the host ends it early.
    sim->ClearHostAlarm("205");
    sim->QueryAlarmFlag("205", 3, 2, &active, 2);
    EXPECT_EQ(active, 0);
    ASSERT_EQ(sim->ConfirmedAlarms().size(), 1u);
    EXPECT_EQ(sim->ConfirmedAlarms()[0].type, 8);
    EXPECT_EQ(sim->ClearedHosts(), (std::vector<QByteArray> {"205"}));

    sim->InjectTelvAlarm("305", 401, 1);  // tests raise it whatever is armed
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TelvAlarm, 2));
    EXPECT_EQ(collector.Of(LogicNtf::TelvAlarm)[1].param1, 401);
}

TEST_F(SimAlarmTest, TelvOnlineStatesChangeWith413AndAClearedHostReportsBy803)
{
    int state = -1;
    EXPECT_EQ(sim->GetHostChannelState("305", -1, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(sim->GetHostChannelState("305", 9, &state), -1);  // no such channel
    sim->SetTelvOnline("305", 1, false);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TelvOnline, 1));
    const LogicNotify channel = collector.Of(LogicNtf::TelvOnline)[0];
    EXPECT_STREQ(channel.deviceId, "305");
    EXPECT_EQ(channel.param1, 1);
    EXPECT_EQ(channel.param2, 1);
    sim->GetHostChannelState("305", 1, &state);
    EXPECT_EQ(state, 0);
    sim->GetHostChannelState("305", -1, &state);
    EXPECT_EQ(state, 1) << "the server itself stays online";
    sim->SetTelvOnline("305", -1, false);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TelvOnline, 2));
    // The channel is switched on while its server is still off. The change is reported, but the
    // state read back remains 0, since the server's state takes precedence.
    sim->SetTelvOnline("305", 1, true);
    ASSERT_TRUE(collector.WaitFor(LogicNtf::TelvOnline, 3));
    sim->GetHostChannelState("305", 1, &state);
    EXPECT_EQ(state, 0) << "a channel of an offline server is offline";
    // The zone state of a host comes back after its alarm memory is cleared.
    sim->GetHostChannelState("205", 3, &state);
    EXPECT_EQ(state, 1);
    // Counted beforehand, so the wait below is met only by a report that the clearing itself
    // causes.
    const std::size_t before = collector.Of(LogicNtf::HostArmState).size();
    sim->ClearHostAlarm("205");
    ASSERT_TRUE(collector.WaitFor(LogicNtf::HostArmState, before + 1));
    const LogicNotify report = collector.Of(LogicNtf::HostArmState).back();
    EXPECT_STREQ(report.deviceId, "205");
    EXPECT_EQ(report.value1, -1);
}

TEST(SimAlarmSchedule, EdgesRepeatDailyAndBadEntriesAreRefused)
{
    PlatformDescription desc;
    QString error;
    ASSERT_TRUE(ParsePlatformDescription(kDescription, desc, error));
    ASSERT_EQ(desc.alarms.size(), 3u);
    // The entries don't name a class. It follows from the kind of device the source id belongs to:
    // 2 for the alarm host, 3 for the Telv server.
    EXPECT_EQ(desc.alarms[1].deviceClass, 2);
    EXPECT_EQ(desc.alarms[2].deviceClass, 3);
    const std::int64_t eight = CTime(2024, 1, 15, 8, 0, 0).GetTime();
    // The window runs from 08:00:10 to 08:01:14. The end at +15 and the next begin at +70 fall
    // inside it, while that alarm's end at +75 lies one second beyond.
    const std::vector<SimAlarmEdge> edges = SimAlarmEdgesBetween({desc.alarms[0]}, eight + 10, eight + 74);
    ASSERT_EQ(edges.size(), 2u) << "the begin at the window's start is not in it";
    EXPECT_EQ(edges[0].at, eight + 15);
    EXPECT_FALSE(edges[0].begins);
    EXPECT_EQ(edges[1].at, eight + 70);
    // The last begin of the day is 23:59:10. Another 60 seconds would cross midnight, so the
    // series starts over at its first time instead of going on at 00:00:10.
    EXPECT_EQ(NextSimAlarmEdge({desc.alarms[0]}, CTime(2024, 1, 15, 23, 59, 50).GetTime()),
              CTime(2024, 1, 16, 8, 0, 10).GetTime()) << "the next day's first";

    // In turn: an unknown source, a host addressed by channel instead of zone, an hour past 23,
    // and a length equal to the interval, where each end would fall on the next begin.
    for (const char* bad : {R"(<Alarm source="999" channel="1" type="3" first="08:00"/>)",
                            R"(<Alarm source="205" channel="3" type="2" first="08:00"/>)",
                            R"(<Alarm source="101" channel="1" type="3" first="25:00"/>)",
                            R"(<Alarm source="101" channel="1" type="3" first="08:00" every="10" length="10"/>)"}) {
        QByteArray xml(kDescription);
        // The bad entry joins the three good ones in a fresh copy, so it alone can be the reason
        // for the refusal.
        xml.replace("</Alarms>", QByteArray(bad) + "</Alarms>");
        EXPECT_FALSE(ParsePlatformDescription(xml, desc, error)) << bad;
    }
}
