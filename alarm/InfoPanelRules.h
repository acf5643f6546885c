#pragma once
// The device information panel's plain rules: the cells of its area and the walk that places
// buttons on them, the right-click context of a button and the menu it opens, the Telv alarm
// type of a tree menu command and the guard between two grid toggles.

#include "alarm/DeviceInfoList.h"
#include "platform/win/WinTypes.h"
#include "platform/win/Geometry.h"

#include <vector>

class CFLAlarmHost;

// Menus of the device panel besides 145 (its ids and the order and "Defend" items are in
// AlarmDlg.h).
constexpr UINT IDR_TELV_CHANNEL_MENU = 247;  // a Telv channel button
constexpr UINT IDR_HOST_BUTTON_MENU = 248;   // "HostBtnMenu", an alarm host's device button

constexpr UINT ID_DEV_RELATE_PRE = 32801;        // "DeviceInfo"
constexpr UINT ID_DEV_CONFIG_RELATE = 32824;     // "DeviceInfo"
constexpr UINT ID_HOST_RELATE_PRE = 32840;       // "HostInfo"
constexpr UINT ID_HOST_CLEAR = 32818;            // "HostInfo"
constexpr UINT ID_HOST_CONFIG_RELATE = 32826;    // "HostInfo"
constexpr UINT ID_DEVDIS_RELATE_PRE = 32841;     // "DeviceDis"
constexpr UINT ID_DEVDIS_CONFIG_RELATE = 32825;  // "DeviceDis"
constexpr UINT ID_ZONE_RELATE_PRE = 32830;       // "HostChl"
constexpr UINT ID_ZONE_CONFIG_RELATE = 32839;    // "HostChl"
constexpr UINT ID_HOSTBTN_RELATE_PRE = 32852;    // 248
constexpr UINT ID_HOSTBTN_DEFEND = 32854;
constexpr UINT ID_HOSTBTN_CLEAR = 32853;
constexpr UINT ID_HOSTBTN_CONFIG_RELATE = 32855;
constexpr UINT ID_TELV_DIS_RELATE_PRE = 32848;   // 247
constexpr UINT ID_TELV_RELATE_PRE = 32859;
constexpr UINT ID_TELV_DEFEND = 32849;
constexpr UINT ID_TELV_DIS_RELATE_CONFIG = 32850;
constexpr UINT ID_TELV_ALARM_RELATE_CONFIG = 32851;
constexpr UINT ID_TELV_SHOW_ALARM_INFO = 32858;

// The panel's paging and view buttons.
constexpr UINT ID_INFO_FIRST_PAGE = 5065;
constexpr UINT ID_INFO_PREV_PAGE = 5066;
constexpr UINT ID_INFO_NEXT_PAGE = 5067;
constexpr UINT ID_INFO_LAST_PAGE = 5068;
constexpr UINT ID_INFO_VIEW_ON = 5069;
constexpr UINT ID_INFO_VIEW_OFF = 5070;

// The Telv alarm types of the device tree's alarm menu.
constexpr UINT ID_TELV_TYPE_FIRST = 5072;
constexpr UINT ID_TELV_TYPE_LAST = 5096;

// Registers menus 145, 247 and 248 (once).
void RegisterDevicePanelMenus();

// ---- cells ----

// The panel's area cut into cells of at least 90 x 85 pixels that fill it exactly.
struct InfoPanelCells {
    int columns = 1;
    int rows = 1;
    int width = 90;
    int height = 85;
};
InfoPanelCells InfoPanelCellsOf(int width, int height);

// Walks the cells of an area row by row and page by page.
class InfoCellCursor {
public:
    explicit InfoCellCursor(const CRect& area);
    CRect Cell() const;
    int Page() const { return m_page; }
    bool AtFirstCell() const { return m_column == 0 && m_row == 0; }
    void Advance();

private:
    CRect m_area;
    InfoPanelCells m_cells;
    int m_column = 0;
    int m_row = 0;
    int m_page = 1;
};

// ---- which buttons a layout places ----

// Whether a button that is not a device button shows on a left page other than 0: the source
// entries (kinds 2, 3, 4, 5, 7) that are armed or in alarm.
bool PlacedOnArmedPage(int entryKind, const AlarmSlot& slot);

// ---- the right-click context of a button ----

// The context a right click on a button sets: the right-click context fields and the Telv
// channel's open-alarm count.
struct InfoButtonContext {
    DevPanelSelection selection;
    int openAlarms = 0;
};
// The grid row offset of an alarm type in a device group (loss 1, external 3, motion 0, cover 2,
// any other type 0).
int InfoTypeRow(int alarmType);
InfoButtonContext ContextOfInfoButton(const tagDeviceInfoList& entry, const AlarmSlot& slot, int openAlarms);

// The menu a right-clicked button opens.
enum class InfoMenu : int {
    TelvChannel,  // 247
    DeviceDis,    // 145 "DeviceDis"
    HostButton,   // 248
    DeviceInfo,   // 145 "DeviceInfo"
    HostChl,      // 145 "HostChl"
};
InfoMenu InfoMenuOf(int entryKind, bool deviceButton);

// ---- rights ----

// The function right (its index in UserRights) that enables an item of menus 145, 247 and 248:
// 13 the linkage settings, 15 "SaveToConfig", 18 the "Defend" items; -1 for an item no right
// controls.
int DevicePanelMenuRight(UINT command);
// Every command of those menus that a right controls, in menu order.
const std::vector<UINT>& DevicePanelMenuRightCommands();

// ---- arming ----

// The Telv alarm type of a command of the tree's alarm menu (5072..5096); -1 for another id.
int TelvTypeOfMenuCommand(UINT command);
// The alarm type of a device group's row offset: 0 motion, 1 loss, 2 cover, 3 external; -1
// for another offset (no type: nothing to toggle).
int ToggleTypeOfOffset(int offset);

// Whether the user may arm (disarm) the host as a whole: at least one of its zones carries
// the arm (disarm) right. Zones numbered outside 0..255 count for nothing.
bool HostArmingPermitted(const CFLAlarmHost& host, int arming);
// Whether the user may bypass or restore the zone: its bypass right, and the zone free
// (neither in alarm nor armed).
bool ZoneBypassPermitted(const CFLAlarmHost& host, int zone, bool zoneFree);
