/*
 * Runs the alarm linkage against a logged-in simulated platform and lets a test read back what the
 * platform was sent. The free functions fill single rule, camera and option records, which
 * SetRules and SetOptions hand to the context's engine. SetUp logs in, waits for the organization
 * data, then hangs the fixture's own centre and workspace into the context's window pointers.
 * ListScreen adds wall screens to that workspace, and Received filters the simulator's commands by
 * code. The base class must be set up first and torn down last, since both steps here go through
 * client().
 */
#pragma once
// The simulated platform after a login, the alarm engine's rules and options set by the test,
// an alarm centre registered in the context (user "admin" on "127.0.0.1") and a workspace
// whose TV-wall list holds the screens the test names.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "live/ManageDlg.h"
#include "model/OrganizationStore.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace linkagetest {

inline AlarmRelateChannel Camera(int window, const char* device, int channel, int channelId, const char* point = "")
{
    AlarmRelateChannel c;
    c.id = window;
    // The copy stops one byte short of the field: a longer id is cut, and the last byte keeps the
    // value the record was constructed with.
    std::strncpy(c.devid, device, sizeof c.devid - 1);
    c.chlindex = channel;
    c.chlid = channelId;
    std::strncpy(c.point, point, sizeof c.point - 1);
    return c;
}

inline AlarmRelate Rule(int id, const char* device, int channel, int alarmtype, int devtype)
{
    AlarmRelate r;
    r.id = id;
    std::strncpy(r.devid, device, sizeof r.devid - 1);
    r.chlindex = channel;
    r.alarmtype = alarmtype;
    r.devtype = devtype;
    return r;
}

inline AlarmGlobal Option(int key, int nswitch)
{
    AlarmGlobal g;
    g.alarmtype = key;
    g.nswitch = nswitch;
    return g;
}

class LinkageSim : public testsupport::ClientTest {
protected:
    explicit LinkageSim(std::function<void(QByteArray&)> description = {})
        : ClientTest({.clock = true, .simulated = true, .description = std::move(description), .context = true})
    {
    }
    void SetUp() override
    {
        ClientTest::SetUp();
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        client().context()->SendLogicCommand(&login);
        // The login's results come in later, so the set-up waits until device 101 and server 3 are
        // in the store and 101 reports state 1. A timeout leaves SetUp here, with centre and
        // workspace still null.
        ASSERT_TRUE(testsupport::PumpUntil([this] {
            return Store().FindDeviceById("101") && Store().FindServerByName("3") &&
                   Store().GetDeviceState("101") == 1;
        }));
        centre = std::make_unique<CAlarmDlg>();
        centre->m_LogNames.SetSource([](QString& user, QString& server) {
            user = QStringLiteral("admin");
            server = QStringLiteral("127.0.0.1");
            return true;
        });
        client().context()->m_windows.pAlarmDlg = centre.get();
        workspace = std::make_unique<CManageDlg>();
        client().context()->m_windows.pManageDlg = workspace.get();
    }
    void TearDown() override
    {
        // The context holds plain pointers to windows the fixture owns, so they are cleared before
        // the windows are destroyed.
        client().context()->m_windows.pAlarmDlg = nullptr;
        client().context()->m_windows.pManageDlg = nullptr;
        centre.reset();
        workspace.reset();
        ClientTest::TearDown();
    }

    COrganizationStore& Store() { return *client().context()->OrganizationStore(); }
    CAlarmEngine& Engine() { return *client().context()->AlarmEngine(); }
    CSimLogicMdl& Sim() { return *client().sim(); }
    void SetRules(const AlarmRelateVector& rules) { Engine().CopyAlarmRelations(rules); }
    void SetOptions(const AlarmGlobalVector& options) { Engine().SetAlarmGlobals(options); }
    // Makes (server, screen) a screen of a TV wall the workspace lists.
    void ListScreen(int server, int screen)
    {
        TvWallEntry& wall = workspace->m_tvWalls[1];
        TvWallChannelEntry entry;
        std::snprintf(entry.sid, sizeof entry.sid, "%d", server);
        entry.channelIndex = screen;
        // Screens are keyed 1, 2, 3 in the order of the calls: with two listed, the next gets key
        // 3. All of them go to wall 1, which the first call creates.
        wall.channels[int(wall.channels.size()) + 1] = entry;
    }
    std::vector<LogicCommand> Received(UINT code)
    {
        // Waiting for the simulator to fall idle first keeps commands still under way from being
        // missed.
        EXPECT_TRUE(Sim().WaitIdle());
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : Sim().ReceivedCommands())
            if (c.code == code)
                out.push_back(c);
        return out;
    }

    std::unique_ptr<CManageDlg> workspace;
    std::unique_ptr<CAlarmDlg> centre;
};

}  // namespace linkagetest
