// The alarm centre's device panel in the whole program on the fake clock: after the login the
// demo recorder shows its armed lobby, the warehouse panel's zones their armed host and the
// plate server its armed analysis type; the platform taking the recorder offline crosses out
// its row, and a zone bypassed on the platform shows the bypass icon after 803.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "model/OrganizationStore.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicRecords.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"

#include <QTreeWidget>

#include <cstring>

namespace apptest {
namespace {

class AlarmDevicePanelEndToEnd : public AlarmAppFixture {
protected:
    static const tagDeviceInfoList* Record(const char* id, int kind, int number = 0)
    {
        for (const tagDeviceInfoList& r : Centre()->m_DevInfos)
            if (r.HasId(id) && r.kind == kind && r.number == number)
                return &r;
        return nullptr;
    }
    static int Icon(int row, int column) { return Centre()->m_DevInfoList.CellImage(row, column); }
    // Whether the grid's cell shows some pixels of a colour close to the given one.
    static bool CellShows(const QImage& shot, int row, int column, QColor colour)
    {
        CAlarmDevInfoListCtrl& grid = Centre()->m_DevInfoList;
        CRect cell;
        if (!grid.GetSubItemRect(row, column, LVIR_BOUNDS, cell))
            return false;
        CRect onScreen = cell;
        grid.ClientToScreen(&onScreen);
        Centre()->ScreenToClient(&onScreen);
        int hits = 0;
        for (int y = onScreen.top; y < onScreen.bottom; ++y)
            for (int x = onScreen.left; x < std::min(int(onScreen.right), onScreen.left + 20); ++x) {
                const QColor c = shot.pixelColor(x, y);
                hits += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                            std::abs(c.blue() - colour.blue()) <
                        60;
            }
        return hits >= 4;
    }
};

TEST_F(AlarmDevicePanelEndToEnd, DemoSourcesShowTheirStatesAndFollowThePlatform)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);
    centre->ShowAlarmCentre();

    // The recorder with its lobby's motion armed by the running task.
    const tagDeviceInfoList* recorder = Record("101", kEntryDevice);
    ASSERT_NE(recorder, nullptr);
    const int base = recorder->baseRow;
    ASSERT_TRUE(PumpWithClock([&] { return Icon(base, 2) == kIconMotionArmed; }));
    EXPECT_EQ(Icon(base, 0), kIconDeviceOnline);
    EXPECT_EQ(Icon(base + 1, 2), kIconLossIdle);
    EXPECT_EQ(centre->m_DevInfoList.GetItemText(base, 0), QStringLiteral("HQ recorder"));

    // With "Defend" set, the mouse over the recorder's Type cell brings up the arming switch.
    app.m_nDefend = 1;
    CAlarmDevInfoListCtrl& grid = centre->m_DevInfoList;
    CRect type;
    grid.GetSubItemRect(base + 1, 1, LVIR_LABEL, type);
    CPoint global = type.CenterPoint();
    grid.ClientToScreen(&global);
    QWidget* viewport = grid.GetTreeWidget()->viewport();
    testsupport::MouseMove(viewport, viewport->mapFromGlobal(QPoint(global.x, global.y)));
    CxSkinButton& sw = centre->m_Btn[CAlarmDlg::kSwitchRow];
    ASSERT_TRUE(PumpWithClock([&] { return sw.IsWindowVisible() != FALSE; }));
    EXPECT_EQ(sw.GetButtonText(), QStringLiteral("Video Lose"));
    app.m_nDefend = 0;

    // The platform takes the recorder offline: its row is crossed out.
    Sim()->SetDeviceOnline("101", false);
    ASSERT_TRUE(PumpWithClock([&] { return Icon(base, 0) == kIconDeviceOffline; }));
    const QImage devices = testsupport::RenderWindow(centre);
    EXPECT_TRUE(CellShows(devices, base, 0, QColor(220, 40, 40))) << "the red cross is painted";
    EXPECT_TRUE(CellShows(devices, base, 2, QColor(40, 180, 70))) << "the armed motion cell is green";
    testsupport::SaveScreenshot(centre, QStringLiteral("alarm_device_grid"));

    // The alarm hosts: the warehouse panel is armed as a whole.
    centre->SendMessage(WM_COMMAND, 1198, 0);
    EXPECT_EQ(centre->m_DevKindPage, 1);
    const tagDeviceInfoList* panel = Record("205", kEntryHost);
    ASSERT_NE(panel, nullptr);
    const int hostRow = panel->baseRow;
    EXPECT_EQ(centre->m_DevInfoList.GetItemText(hostRow, 0), QStringLiteral("Warehouse alarm panel"));
    for (int zone = 0; zone < 8; ++zone)
        EXPECT_EQ(Icon(hostRow, zone + 2), kIconExternalArmed) << zone;
    EXPECT_EQ(Icon(hostRow + 1, 3), kIconNotBypassed);

    // Zone 2 bypassed on the platform: 803 brings the bypass icon.
    AlarmSubscription bypass {};
    std::strcpy(bypass.id, "205");
    bypass.number = 1;
    bypass.alarmType = -1;
    bypass.category = 2;
    bypass.on = 1;
    Sim()->SubscribeDeviceAlarms(&bypass, 1);
    ASSERT_TRUE(PumpWithClock([&] { return Icon(hostRow + 1, 3) == kIconBypassed; }));
    EXPECT_EQ(Icon(hostRow + 1, 2), kIconNotBypassed);
    testsupport::SaveScreenshot(centre, QStringLiteral("alarm_device_grid_hosts"));

    // The Telv servers: records and slots, no grid rows.
    centre->SendMessage(WM_COMMAND, 5071, 0);
    const tagDeviceInfoList* lane = Record("305", kEntryTelvChannel, 0);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->alarmSlots.at(205 + kTelvSlotOffset).armed, 1);
    EXPECT_EQ(lane->alarmSlots.at(100 + kTelvSlotOffset).armed, 0);
    EXPECT_NE(Record("305", kEntryTelv), nullptr);
    EXPECT_EQ(centre->m_DevInfoList.GetItemCount(), 0);
    COrganizationStore* store = GetAppContext()->OrganizationStore();
    EXPECT_EQ(store->GetHostChannelState("305", -1), 1);
    Sim()->SetTelvOnline("305", -1, false);
    ASSERT_TRUE(PumpWithClock([&] { return store->GetHostChannelState("305", -1) == 0; }));
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
