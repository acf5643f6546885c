/*
 * Decides how the device information panel lays out its buttons and what a right click on one
 * means. An area size becomes a cell grid, which InfoCellCursor walks to hand out button
 * rectangles and page numbers. For a right click, ContextOfInfoButton turns a record and its slot
 * into the selection that menu commands read, and InfoMenuOf picks the menu, one of those
 * RegisterDevicePanelMenus registers. The remaining functions map commands and row offsets to
 * rights and alarm types, or check a host's zone rights. Apart from the one-time registration and
 * the cursor's position, nothing here keeps state.
 */
#include "alarm/InfoPanelRules.h"

#include "alarm/AlarmDlg.h"

#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "platform/win/Resource.h"

#include <algorithm>
#include <cstring>

namespace {

MenuTemplateItem Item(UINT id, const char* key)
{
    return {MF_STRING, id, QLatin1String(key), {}};
}

MenuTemplateItem Popup(const char* name, std::vector<MenuTemplateItem> items)
{
    MenuTemplateItem popup{MF_POPUP, 0, QLatin1String(name), {}};
    popup.popup = std::move(items);
    return popup;
}

}  // namespace

void RegisterDevicePanelMenus()
{
    // The initialiser of a function-local static runs once, so later calls register nothing again.
    static const bool registered = [] {
        MenuTemplate panel;
        panel.id = IDR_DEV_PANEL_MENU;
        // The order of these popups must match DevPanelPopup, whose values are positions in this
        // menu: "AlarmInfo" is 0 and "HostChl" is 5. Inserting one in the middle would make those
        // positions open the wrong popup.
        panel.items = {
            Popup("AlarmInfo", {Item(ID_DEV_SAVE_TO_CONFIG, LANG_KEY("SaveToConfig")),
                                Popup(LANG_KEY("Order"), {Item(ID_DEV_ORDER_BY_TREE, LANG_KEY("ByTree")),
                                                          Item(ID_DEV_ORDER_BY_NAME, LANG_KEY("ByName")),
                                                          Item(ID_DEV_ORDER_BY_STATE, LANG_KEY("ByState"))})}),
            Popup("DeviceInfo", {Item(ID_DEV_RELATE_PRE, LANG_KEY("RelatePre")), Item(ID_DEV_DEFEND, LANG_KEY("Defend")),
                                 Item(ID_DEV_CONFIG_RELATE, LANG_KEY("ConfigRelate"))}),
            Popup("HostInfo", {Item(ID_HOST_RELATE_PRE, LANG_KEY("RelatePre")), Item(ID_HOST_CLEAR, LANG_KEY("ClearHost")),
                               Item(ID_HOST_CONFIG_RELATE, LANG_KEY("ConfigRelate"))}),
            Popup("DeviceDis", {Item(ID_DEVDIS_RELATE_PRE, LANG_KEY("RelatePre")),
                                Item(ID_DEVDIS_CONFIG_RELATE, LANG_KEY("ConfigRelate"))}),
            Popup("Defend", {Item(ID_DEV_DEFEND_RELABELLED, LANG_KEY("Defend"))}),
            Popup("HostChl", {Item(ID_ZONE_RELATE_PRE, LANG_KEY("RelatePre")),
                              Item(ID_ZONE_CONFIG_RELATE, LANG_KEY("ConfigRelate"))}),
        };
        RegisterMenuTemplate(panel);

        MenuTemplate host;
        host.id = IDR_HOST_BUTTON_MENU;
        host.items = {Popup("HostBtnMenu", {Item(ID_HOSTBTN_RELATE_PRE, LANG_KEY("RelatePre")),
                                            Item(ID_HOSTBTN_DEFEND, LANG_KEY("Defend")),
                                            Item(ID_HOSTBTN_CLEAR, LANG_KEY("ClearHost")),
                                            Item(ID_HOSTBTN_CONFIG_RELATE, LANG_KEY("ConfigRelate"))})};
        RegisterMenuTemplate(host);

        MenuTemplate telv;
        telv.id = IDR_TELV_CHANNEL_MENU;
        telv.items = {Popup("TelvChl", {Item(ID_TELV_DIS_RELATE_PRE, LANG_KEY("DisRelatePre")),
                                        Item(ID_TELV_RELATE_PRE, LANG_KEY("TelvRelatePre")),
                                        Item(ID_TELV_DEFEND, LANG_KEY("Defend")),
                                        Item(ID_TELV_DIS_RELATE_CONFIG, LANG_KEY("DisRelateConfig")),
                                        Item(ID_TELV_ALARM_RELATE_CONFIG, LANG_KEY("AlarmRelateConfig")),
                                        Item(ID_TELV_SHOW_ALARM_INFO, LANG_KEY("ShowAlarmInfo"))})};
        RegisterMenuTemplate(telv);
        return true;
    }();
    (void)registered;
}

// Negative sizes count as 0, and there is at least one column and one row, so the divisions below
// never divide by zero.
InfoPanelCells InfoPanelCellsOf(int width, int height)
{
    InfoPanelCells cells;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // A width of 200 gives 2 columns, and the 20 pixels over add 10 to each, so cells are 100
    // wide. Integer division can leave a few pixels unused: 185 gives two cells of 92.
    cells.columns = std::max(w / 90, 1);
    cells.rows = std::max(h / 85, 1);
    // The remainder is shared out so the cells fill the area; a narrow area keeps 90 x 85.
    cells.width = w >= 90 ? 90 + (w % 90) / cells.columns : 90;
    cells.height = h >= 85 ? 85 + (h % 85) / cells.rows : 85;
    return cells;
}

InfoCellCursor::InfoCellCursor(const CRect& area)
    : m_area(area), m_cells(InfoPanelCellsOf(area.Width(), area.Height()))
{
}

// Rows and columns restart at 0 on each page, so cells at the same position on different pages
// share one rectangle. Callers need Page() to tell them apart.
CRect InfoCellCursor::Cell() const
{
    const int left = m_area.left + m_column * m_cells.width;
    const int top = m_area.top + m_row * m_cells.height;
    return CRect(left, top, left + m_cells.width, top + m_cells.height);
}

// Moves right first, then down, then to the next page. With 3 columns and 2 rows, the sixth call
// returns to the first cell and raises the page from 1 to 2.
void InfoCellCursor::Advance()
{
    if (++m_column < m_cells.columns)
        return;
    m_column = 0;
    if (++m_row < m_cells.rows)
        return;
    m_row = 0;
    ++m_page;
}

int DevicePanelMenuRight(UINT command)
{
    switch (command) {
    case ID_DEV_CONFIG_RELATE:
    case ID_HOST_CONFIG_RELATE:
    case ID_DEVDIS_CONFIG_RELATE:
    case ID_ZONE_CONFIG_RELATE:
    case ID_HOSTBTN_CONFIG_RELATE:
    case ID_TELV_DIS_RELATE_CONFIG:
    case ID_TELV_ALARM_RELATE_CONFIG: return 13;
    case ID_DEV_SAVE_TO_CONFIG: return 15;
    case ID_DEV_DEFEND:
    case ID_DEV_DEFEND_RELABELLED:
    case ID_HOSTBTN_DEFEND:
    case ID_TELV_DEFEND: return 18;
    default: return -1;
    }
}

// Must stay in step with DevicePanelMenuRight: a command given a right there belongs in this list
// too.
const std::vector<UINT>& DevicePanelMenuRightCommands()
{
    static const std::vector<UINT> commands = {
        ID_DEV_SAVE_TO_CONFIG,   ID_DEV_DEFEND,           ID_DEV_CONFIG_RELATE,      ID_HOST_CONFIG_RELATE,
        ID_DEVDIS_CONFIG_RELATE, ID_DEV_DEFEND_RELABELLED, ID_ZONE_CONFIG_RELATE,    ID_HOSTBTN_DEFEND,
        ID_HOSTBTN_CONFIG_RELATE, ID_TELV_DEFEND,         ID_TELV_DIS_RELATE_CONFIG, ID_TELV_ALARM_RELATE_CONFIG,
    };
    return commands;
}

// A pending operation (armed == 2) does not count as armed, so such a slot qualifies only while
// its alarm is active.
bool PlacedOnArmedPage(int entryKind, const AlarmSlot& slot)
{
    const bool source = entryKind == kEntryIpc || entryKind == kEntryChannel || entryKind == kEntryInput ||
                        entryKind == kEntryZone || entryKind == kEntryTelvChannel;
    return source && slot.alarmType != kTypeDevice && (slot.armed == 1 || slot.alarm != 0);
}

int InfoTypeRow(int alarmType)
{
    switch (alarmType) {
    case kTypeLoss: return 1;
    case kTypeExternal: return 3;
    case kTypeCover: return 2;
    default: return 0;
    }
}

InfoButtonContext ContextOfInfoButton(const tagDeviceInfoList& entry, const AlarmSlot& slot, int openAlarms)
{
    InfoButtonContext out;
    DevPanelSelection& s = out.selection;
    // The record's id field is shorter than the selection's, so the whole array is copied and its
    // last byte forced to 0. The text is then terminated even if the record's id fills its array.
    std::memcpy(s.id, entry.id, sizeof entry.id);
    s.id[sizeof entry.id - 1] = 0;
    s.alarmType = slot.alarmType;
    const bool deviceButton = slot.alarmType == kTypeDevice;
    switch (entry.kind) {
    case kEntryHost:
        s.category = 2, s.kind = 6, s.number = -1, s.row = entry.baseRow, s.column = 0;
        break;
    case kEntryDevice:
        s.category = 1, s.kind = 1, s.number = -1, s.row = entry.baseRow, s.column = 0;
        break;
    // An IPC has two sorts of button: the device button selects the whole owner (number -1, title
    // column 0), the others select channel 0 in the first channel column, 2.
    case kEntryIpc:
        s.category = 1, s.kind = 2;
        if (deviceButton)
            s.number = -1, s.row = entry.baseRow, s.column = 0;
        else
            s.number = 0, s.row = entry.baseRow + InfoTypeRow(slot.alarmType), s.column = 2;
        break;
    case kEntryChannel:
    case kEntryInput:
        s.category = 1, s.kind = entry.kind, s.number = entry.number;
        // Columns 0 and 1 come before the channels, so channel 3 with a loss alarm lands on
        // baseRow + 1, column 5.
        s.row = entry.baseRow + InfoTypeRow(slot.alarmType), s.column = entry.number + 2;
        break;
    case kEntryZone:
        // The slot's own type is replaced by the external type for zones.
        s.category = 2, s.kind = 5, s.number = entry.number, s.alarmType = kTypeExternal;
        // Each block of 16 zones takes two rows, Arm above ByPass, and this picks the Arm row.
        // Zone 20 gives baseRow + 2, column 6.
        s.row = entry.baseRow + 2 * (entry.number / 16), s.column = entry.number % 16 + 2;
        break;
    // Telv entries have no grid cell, hence row and column -1. Server and channel share category
    // and kind, and only the number, -1 for the server, separates them.
    case kEntryTelv:
        s.category = 3, s.kind = 7, s.number = -1, s.row = -1, s.column = -1;
        break;
    case kEntryTelvChannel:
        s.category = 3, s.kind = 7, s.number = entry.number, s.row = -1, s.column = -1;
        out.openAlarms = openAlarms;
        break;
    default: break;
    }
    return out;
}

InfoMenu InfoMenuOf(int entryKind, bool deviceButton)
{
    switch (entryKind) {
    case kEntryTelvChannel: return InfoMenu::TelvChannel;
    case kEntryHost: return InfoMenu::HostButton;
    case kEntryZone: return InfoMenu::HostChl;
    case kEntryDevice:
    case kEntryTelv: return InfoMenu::DeviceDis;
    case kEntryIpc: return deviceButton ? InfoMenu::DeviceDis : InfoMenu::DeviceInfo;
    default: return InfoMenu::DeviceInfo;
    }
}

// The 25 consecutive ids fall into four runs with different bases: 5072 gives 100, 5081 gives 200,
// 5093 gives 300 and 5095 gives 400. The runs must follow the order of the menu's ids.
int TelvTypeOfMenuCommand(UINT command)
{
    const int c = int(command);
    if (c >= 5072 && c <= 5080)
        return c - 4972;
    if (c >= 5081 && c <= 5092)
        return c - 4881;
    if (c >= 5093 && c <= 5094)
        return c - 4793;
    if (c >= 5095 && c <= 5096)
        return c - 4695;
    return -1;
}

int ToggleTypeOfOffset(int offset)
{
    switch (offset) {
    case 0: return kTypeMotion;
    case 1: return kTypeLoss;
    case 2: return kTypeCover;
    case 3: return kTypeExternal;
    default: return -1;
    }
}

// Stops at the first zone with the right. Null zones are skipped, and a host without zones yields
// false.
bool HostArmingPermitted(const CFLAlarmHost& host, int arming)
{
    for (const auto& [key, zone] : host.Zones()) {
        (void)key;
        if (!zone || !IsValidZone(zone->m_nNumber))
            continue;
        if (arming ? ZoneMayArm(host.m_rights, zone->m_nNumber) : ZoneMayDisarm(host.m_rights, zone->m_nNumber))
            return true;
    }
    return false;
}

bool ZoneBypassPermitted(const CFLAlarmHost& host, int zone, bool zoneFree)
{
    // The range check must precede ZoneMayBypass, which indexes the rights block by zone number.
    return zoneFree && IsValidZone(zone) && ZoneMayBypass(host.m_rights, zone);
}
