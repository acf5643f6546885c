// The simulated platform's side of the tree's device operations.
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Tests the simulated platform directly, without any window: requests go in through PostCommand,
// and the notifications that come back are collected by a callback and compared. Login creates the
// module and throws away what the login itself produced; Post sends one request and waits until
// the module is idle; Take hands over what has arrived since the last call and empties the list. A
// test therefore logs in first and calls Take after each step it wants to judge alone. The clock
// is declared before the module and so outlives it.
class SimDevices : public ::testing::Test {
protected:
    static void Collect(const LogicNotify* n, void* user)
    {
        auto* self = static_cast<SimDevices*>(user);
        // The lock guards the list against Take, as the module may deliver from a thread other
        // than the test's.
        std::lock_guard<std::mutex> lock(self->mutex);
        self->received.push_back(*n);
        // Such a payload is a token for memory the receiver must release. The stored copy keeps
        // the number, but it must not be used after this.
        if (n->payload >= LOGIC_FIRST_TOKEN)
            DeleteMemory(n->payload);
    }

    void Login(const char* user, const char* password)
    {
        PlatformDescription desc;
        QString error;
        ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")), desc,
                                            error))
            << error.toStdString();
        sim = std::make_unique<CSimLogicMdl>(desc, SimOptions{false});
        // Set before the login is posted, so that no notification is missed.
        sim->SetMsgCallback(&SimDevices::Collect, this);
        const LogicCommand login = BuildLoginCommand(9000, 0, QString::fromLatin1(user), QStringLiteral("127.0.0.1"),
                                                     QString::fromLatin1(password));
        sim->PostCommand(&login);
        ASSERT_TRUE(sim->WaitIdle());
        // Drops the login's own notifications; otherwise the exact counts in the tests would
        // include them.
        Take();
    }

    void Post(UINT code, const char* id)
    {
        LogicCommand c = MakeLogicCommand(code);
        SetDeviceIdField(c, id);
        sim->PostCommand(&c);
        ASSERT_TRUE(sim->WaitIdle());
    }

    std::vector<LogicNotify> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<LogicNotify> out;
        // Swapping under the lock takes the whole batch at once, so a notification lands either in
        // this result or in the next.
        out.swap(received);
        return out;
    }

    testsupport::FakeClock clock;
    std::unique_ptr<CSimLogicMdl> sim;
    std::mutex mutex;
    std::vector<LogicNotify> received;
};

}  // namespace

TEST_F(SimDevices, RebootTakesTheDeviceOffUntilItIsBack)
{
    Login("admin", "admin123");
    Post(LogicReq::RebootDevice, "103");
    auto n = Take();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, LogicNtf::DeviceOnline);
    // The notification has the same code for going and coming back; param1 is 1 here for the
    // device going off.
    EXPECT_EQ(n[0].param1, 1);
    EXPECT_STREQ(n[0].deviceId, "103");
    EXPECT_TRUE(sim->IsDeviceRebooting("103"));
    int state = -1;
    sim->GetDeviceState("103", &state);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(sim->IsDeviceLoggedIn("103"));

    // Checks the limit from both sides: one millisecond short of kRebootMs nothing expires, and
    // exactly at kRebootMs the device is back.
    clock.Advance(CSimLogicMdl::kRebootMs - 1);
    EXPECT_EQ(sim->ExpireReboots(), 0);
    clock.Advance(1);
    EXPECT_EQ(sim->ExpireReboots(), 1);
    ASSERT_TRUE(sim->WaitIdle());
    EXPECT_FALSE(sim->IsDeviceRebooting("103"));
    sim->GetDeviceState("103", &state);
    EXPECT_EQ(state, 1);
    n = Take();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, LogicNtf::DeviceOnline);
}

TEST_F(SimDevices, DeviceClockIsReadAndSet)
{
    Login("admin", "admin123");
    sim->SetDeviceClockOffset("101", -90);
    Post(LogicReq::ReadDeviceTime, "101");
    auto n = Take();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, LogicNtf::DeviceTimeRead);
    EXPECT_EQ(n[0].param1, 0);
    // The device runs 90 seconds slow, so the time read is the current second minus 90. After the
    // set request below, the difference is gone.
    EXPECT_EQ(n[0].value1, INT64(GetClock().WallMs() / 1000) - 90);
    Post(LogicReq::SetDeviceTime, "101");
    n = Take();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, LogicNtf::DeviceTimeSet);
    EXPECT_EQ(n[0].param1, 0);
    Post(LogicReq::ReadDeviceTime, "101");
    EXPECT_EQ(Take().at(0).value1, INT64(GetClock().WallMs() / 1000));
    // An unknown device is still answered, with an error in param1 instead of silence.
    Post(LogicReq::ReadDeviceTime, "999");
    EXPECT_EQ(Take().at(0).param1, LogicResult::DeviceNotExist);
}

// The platform is the last judge: an operator's maintenance requests are refused whatever
// the client showed.
TEST_F(SimDevices, MaintenanceIsForAdministrators)
{
    Login("operator", "operator123");
    Post(LogicReq::RebootDevice, "103");
    // A refused reboot sends no notification at all, while the refused clock requests below are
    // answered with NoRight.
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(sim->IsDeviceRebooting("103"));
    Post(LogicReq::ReadDeviceTime, "103");
    EXPECT_EQ(Take().at(0).param1, LogicResult::NoRight);
    Post(LogicReq::SetDeviceTime, "103");
    EXPECT_EQ(Take().at(0).param1, LogicResult::NoRight);
    // This call gives no result to check, so the refusal shows in the device still being logged
    // in.
    sim->LoginDevice("103", FALSE);
    EXPECT_TRUE(sim->IsDeviceLoggedIn("103"));
}

TEST_F(SimDevices, ModuleLogsInAndOutOfADevice)
{
    Login("admin", "admin123");
    EXPECT_TRUE(sim->IsDeviceLoggedIn("101"));
    sim->LoginDevice("101", FALSE);
    EXPECT_FALSE(sim->IsDeviceLoggedIn("101"));
    sim->LoginDevice("101", TRUE);
    EXPECT_TRUE(sim->IsDeviceLoggedIn("101"));
}

TEST_F(SimDevices, StopServerAlarmsAndServerStates)
{
    Login("admin", "admin123");
    LogicCommand stop = MakeLogicCommand(LogicReq::DeviceTreeRequest);
    SetDeviceIdField(stop, "2");
    // The position in text2 is the channel index: setting byte 3 must come out as channels[3],
    // with its neighbour 2 still 0.
    stop.text2[3] = 1;
    sim->PostCommand(&stop);
    SetDeviceIdField(stop, "77");  // no such server
    sim->PostCommand(&stop);
    ASSERT_TRUE(sim->WaitIdle());
    const auto stops = sim->ServerAlarmStops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].server, "2");
    EXPECT_EQ(stops[0].channels[3], 1);
    EXPECT_EQ(stops[0].channels[2], 0);

    sim->SetServerOnline("2", false);
    ASSERT_TRUE(sim->WaitIdle());
    const auto n = Take();
    // Nothing was taken since the login, so a count of 1 also shows that neither stop request sent
    // a notification.
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, LogicNtf::ServerNodeCheck);
    EXPECT_EQ(n[0].param1, 1);
    EXPECT_STREQ(n[0].deviceId, "2");
    int state = -1;
    // The return value 0 means the server was found; its state comes back through the pointer, 0
    // for offline and 1 for online.
    EXPECT_EQ(sim->FindByName("2", &state), 0);
    EXPECT_EQ(state, 0);
    sim->SetServerOnline("2", true);
    ASSERT_TRUE(sim->WaitIdle());
    sim->FindByName("2", &state);
    EXPECT_EQ(state, 1);
}
