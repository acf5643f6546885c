// The alarm centre's information panel in the whole program on the fake clock: with the demo
// task stopped, the operator arms the lobby's motion from its button's menu; the platform holds
// the subscription, and its scheduled alarm makes the grid cell and the button blink. A zone
// bypassed from its ByPass cell shows the bypass icon once the platform reports it (803).

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmShowBtn.h"
#include "alarm/InfoPanelRules.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "tests/support/Screenshot.h"

#include <QMenu>

namespace apptest {
namespace {

class AlarmPanelEndToEnd : public AlarmAppFixture {
protected:
    static tagDeviceInfoList* Record(const char* id, int kind, int number)
    {
        for (tagDeviceInfoList& r : Centre()->m_DevInfos)
            if (r.HasId(id) && r.kind == kind && (kind == kEntryDevice || kind == kEntryHost || r.number == number))
                return &r;
        return nullptr;
    }
    static bool SimArmed(const char* id, int number, int type, int category)
    {
        BYTE out = 0;
        Sim()->QueryAlarmState(id, number, type, &out, category);
        return out != 0;
    }
    // Stops the running demo task through the centre's task switch.
    void StopDemoTask()
    {
        CAlarmDlg* centre = Centre();
        for (int row = 0; row < centre->m_TaskList.GetItemCount(); ++row) {
            auto it = centre->m_Tasks.find(int(centre->m_TaskList.GetItemData(row)));
            if (it != centre->m_Tasks.end() && it->second.used == 1)
                centre->SwitchAlarmTaskByIndex(1, row + 1);
        }
        ASSERT_TRUE(PumpWithClock([] { return !SimArmed("101", 0, kTypeMotion, 1) && !SimArmed("205", -1, 2, 2); }));
    }
    // Saves a picture of the next menu as it comes up and closes it.
    void ShootNextMenu(const QString& name)
    {
        m_script->RunReal(ModalKind::PopupMenu, QString(), [name](ModalRequest& r) {
            if (auto* menu = qobject_cast<QMenu*>(r.widget)) {
                menu->grab().save(testsupport::ScreenshotPath(name));
                menu->close();
            }
        });
    }
};

TEST_F(AlarmPanelEndToEnd, ArmingTheLobbyFromItsButtonMakesItsScheduledAlarmBlinkAndABypassShowsAfter803)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    app.m_nDefend = 1;
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);
    centre->ShowAlarmCentre();
    ASSERT_TRUE(PumpWithClock([&] { return Record("101", kEntryChannel, 0) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(StopDemoTask());

    // The button view: the HQ recorder's device button, expanded by a double click.
    centre->SendMessage(WM_COMMAND, ID_INFO_VIEW_ON, 0);
    ASSERT_EQ(centre->m_bButtonView, 1);
    AlarmSlot* device = Record("101", kEntryDevice, 0)->Slot(kSlotDevice);
    ASSERT_NE(device->button, nullptr);
    EXPECT_FALSE(centre->m_DevInfoList.GetStyle() & WS_VISIBLE) << "the buttons replace the grid";
    int elapsed = 0;
    ASSERT_TRUE(PumpWithClock([&] { return (elapsed += 50) >= 1100; }, 50)) << "the device buttons' recount runs";
    EXPECT_FALSE(testsupport::SaveScreenshot(centre, QStringLiteral("alarm_info_panel")).isEmpty());
    device->button->OnLButtonDblClk(0, CPoint(5, 5));
    tagDeviceInfoList* lobby = Record("101", kEntryChannel, 0);
    AlarmSlot* motion = lobby->Slot(kSlotMotion);
    ASSERT_NE(motion->button, nullptr) << "the lobby's buttons follow the expanded recorder";
    EXPECT_FALSE(testsupport::SaveScreenshot(centre, QStringLiteral("alarm_info_panel_expanded")).isEmpty());

    // Its menu's "Defend" arms the lobby's motion: the platform holds it.
    ShootNextMenu(QStringLiteral("alarm_menu_145_deviceinfo"));
    motion->button->OnRButtonDown(0, CPoint(10, 10));
    EXPECT_FALSE(SimArmed("101", 0, kTypeMotion, 1)) << "a closed menu does nothing";
    m_script->Answer(ModalKind::PopupMenu, QString(), ID_DEV_DEFEND);
    motion->button->OnRButtonDown(0, CPoint(10, 10));
    ASSERT_TRUE(PumpWithClock([] { return SimArmed("101", 0, kTypeMotion, 1); }));
    ASSERT_TRUE(PumpWithClock([&] { return motion->button && motion->button->m_armState == 1; }, 100))
        << "the button shows it armed";

    // 08:00:30: the platform's scheduled motion of the lobby; the cell and the button blink.
    const int row = lobby->baseRow;  // the motion row
    std::set<int> cellIcons;
    std::set<int> buttonStates;
    ASSERT_TRUE(PumpWithClock(
        [&] {
            cellIcons.insert(centre->m_DevInfoList.CellImage(row, 2));
            if (motion->button)
                buttonStates.insert(motion->button->m_alarmState);
            return cellIcons.count(kIconMotionAlarm) && cellIcons.count(kIconMotionBlink) && buttonStates.count(1) &&
                   buttonStates.count(2);
        },
        50))
        << [&] {
               std::string out = "cell icons:";
               for (int i : cellIcons)
                   out += " " + std::to_string(i);
               out += "; button states:";
               for (int i : buttonStates)
                   out += " " + std::to_string(i);
               return out;
           }();

    // The alarm hosts' page: the zone "office" bypassed from its ByPass cell; the icon follows
    // the platform's 803.
    centre->CloseLinkageVideo();  // the lobby's linkage videos give way
    centre->SendMessage(WM_COMMAND, 1198, 0);
    tagDeviceInfoList* office = Record("205", kEntryZone, 2);
    ASSERT_NE(office, nullptr);
    const GridCell arm = ZoneArmCell(office->baseRow, 2);
    m_clock.Advance(100);
    centre->ToggleCellArming(arm.row + 1, arm.column);
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_DevInfoList.CellImage(arm.row + 1, arm.column) == kIconBypassed; }));
    BYTE bypassed = 0;
    Sim()->QueryHostState("205", 2, -1, &bypassed);
    EXPECT_EQ(bypassed, 1);

    // The host's button menu and a Telv channel's menu, as the operator sees them.
    AlarmSlot* host = Record("205", kEntryHost, 0)->Slot(kSlotDevice);
    ASSERT_NE(host->button, nullptr);
    ShootNextMenu(QStringLiteral("alarm_menu_248"));
    host->button->OnRButtonDown(0, CPoint(10, 10));
    host->button->OnLButtonDblClk(0, CPoint(5, 5));
    EXPECT_FALSE(testsupport::SaveScreenshot(centre, QStringLiteral("alarm_info_panel_hosts")).isEmpty());
    centre->SendMessage(WM_COMMAND, 5071, 0);  // the Telv servers: always the panel
    ASSERT_TRUE(PumpWithClock([&] {
        for (tagDeviceInfoList& r : centre->m_DevInfos)
            if (r.kind == kEntryTelv && r.Slot(kSlotDevice)->button)
                return true;
        return false;
    }));
    EXPECT_FALSE(testsupport::SaveScreenshot(centre, QStringLiteral("alarm_info_panel_telv")).isEmpty());
    for (tagDeviceInfoList& r : centre->m_DevInfos)
        if (r.kind == kEntryTelv && r.Slot(kSlotDevice)->button)
            r.Slot(kSlotDevice)->button->OnLButtonDblClk(0, CPoint(5, 5));
    for (tagDeviceInfoList& r : centre->m_DevInfos)
        if (r.kind == kEntryTelvChannel && !r.alarmSlots.empty() && r.alarmSlots.begin()->second.button) {
            ShootNextMenu(QStringLiteral("alarm_menu_247"));
            r.alarmSlots.begin()->second.button->OnRButtonDown(0, CPoint(10, 10));
            break;
        }

    // The maximised centre lays the panel out over its larger area.
    centre->OnMaximizeRestore();
    centre->LayoutInfoButtons();
    testsupport::PumpEvents();
    EXPECT_FALSE(testsupport::SaveScreenshot(centre, QStringLiteral("alarm_info_panel_large")).isEmpty());
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
