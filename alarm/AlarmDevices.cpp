// The device panel of the alarm centre: its records in tree order and the other orders, the
// grid fill, the clicks on the grid and the tree, "SaveToConfig", the CDS button and the
// hover switch over the grid's Type column.
#include "alarm/AlarmDlg.h"

#include "alarm/AlarmShowBtn.h"
#include "alarm/PlatformAlarmState.h"
#include "alarmcfg/SaveToConfig.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "skin/DeviceTreeFillProfile.h"
#include "core/AppMessages.h"
#include "skin/SkinMessages.h"
#include "tvwall/SendCDSDlg.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Builds m_DevInfos from the store's departments and turns it into grid rows, context menus,
// tooltips and the hover switch. A rebuild deletes the old buttons, walks the departments under
// the store's lock and gives each group a base row; an order then sorts and renumbers the records,
// and FillDevInfoList appends the rows in that sequence. Each row carries its group's base row as
// item data, from which clicks, tooltips and the switch find the record again. The page, section
// and order members have to be set before a refill or rebuild, because those steps read them.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// The field is read through FieldBytes with a limit of 32 bytes.
QString Text32(const char* field)
{
    return AnsiToWide(FieldBytes(field, 32));
}

QByteArray Bytes32(const char* field)
{
    return FieldBytes(field, 32);
}

// Whether an alarm type is armed anywhere on the owner: the whole host, or any channel (any
// alarm input for the external alarm) of a device.
bool AnyArmed(const DeviceInfoList& records, const char* id, int type, int category)
{
    if (category == 2)
        return PlatformArmed(id, -1, kTypeExternal, 2);
    for (const tagDeviceInfoList& r : records) {
        if (!r.HasId(id))
            continue;
        // An IPC record is its own source and is asked as channel 0, because its number only tells
        // whether it has an alarm input. Only listed records are looked at, so a source hidden by
        // the filter does not count.
        const bool source = r.kind == kEntryIpc || (type == kTypeExternal ? r.kind == kEntryInput : r.kind == kEntryChannel);
        if (source && PlatformArmed(id, r.kind == kEntryIpc ? 0 : r.number, type, 1))
            return true;
    }
    return false;
}

// Collects the nodes of type T and sorts them by the bytes of their names. dynamic_cast drops null
// entries and nodes of another type; the stable sort leaves equal names in the order of the map,
// so repeated rebuilds give the same list.
template <typename T>
std::vector<T*> SortedByName(const FLNodeMap& nodes, const char* (*name)(const T*))
{
    std::vector<T*> out;
    for (const auto& [key, node] : nodes)
        if (auto* t = dynamic_cast<T*>(node))
            out.push_back(t);
    std::stable_sort(out.begin(), out.end(), [&](const T* a, const T* b) {
        return NameBytesBefore(FieldBytes(name(a), 32), FieldBytes(name(b), 32));
    });
    return out;
}

const char* DeviceTitle(const CFLDevice* d) { return d->m_szTitle; }
const char* HostTitle(const CFLAlarmHost* h) { return h->m_szTitle; }
const char* TelvName(const CFLTelv* t) { return t->m_szName; }

bool IsIpc(const CFLDevice* device)
{
    // The comparison is bounded by the size of the field, so a type that fills it without a
    // terminator is not read past its end.
    return std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) == 0;
}

constexpr COLORREF kPanelBack = RGB(52, 52, 52);

}  // namespace

// ---- creation ----

void CAlarmDlg::CreateDevicePanel()
{
    m_DevTree.Create(WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
                     CRect(10, 120, 266, 430), this, IDC_ALARM_DEV_TREE);
    // Has to be set before the fill at the end of this method.
    m_DevTree.SetFillWhenShown(true);  // the centre is hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext())
        m_DevTree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    m_DevInfoList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(290, 91, 1010, 604), this,
                         IDC_ALARM_DEV_GRID);
    m_DevInfoList.InsertColumn(0, TranslateText(QStringLiteral("Devicelist")), LVCFMT_LEFT, 130);
    m_DevInfoList.InsertColumn(1, TranslateText(QStringLiteral("Type")), LVCFMT_LEFT, 85);
    // The header shows n from 1, while sources are numbered from 0: number 0 falls in column 2
    // under "1", number 15 in column 17 under "16". The grid thus has 18 columns, the limit
    // SetCellIcon checks.
    for (int n = 1; n <= 16; ++n)
        m_DevInfoList.InsertColumn(n + 1, QString::number(n), LVCFMT_CENTER, 30);
    m_DevIcons.Create(16, 16, ILC_COLOR32 | ILC_MASK, kDevGridIcons, 1);
    // The images are added in index order, so that an icon's position in the list equals the
    // number the cells refer to it by.
    for (int i = 0; i < kDevGridIcons; ++i)
        m_DevIcons.Add(DevGridIconImage(i));
    m_DevInfoList.SetImageList(&m_DevIcons, LVSIL_SMALL);
    m_DevInfoList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
    // Both panels in the centre's dark: white text on RGB(52, 52, 52).
    m_DevInfoList.SetBkColor(kPanelBack);
    m_DevInfoList.SetTextBkColor(kPanelBack);
    m_DevInfoList.SetTextColor(RGB(255, 255, 255));
    m_DevTree.SetBkColor(kPanelBack);
    m_DevTree.SetTextColor(RGB(255, 255, 255));
    m_DevInfoList.m_cellText = [this](int row, int column) {
        QString text;
        return GetDeviceCellText(text, row, column);
    };
    m_DevPanelMenu.LoadMenu(IDR_DEV_PANEL_MENU);  // menu 145, when its resource is registered
    // The tree belongs to the left sections 0 and 1 only.
    if (m_DevTree.GetSafeHwnd())
        m_DevTree.ShowWindow(m_LeftSection <= 1 ? SW_SHOW : SW_HIDE);
    RefillDevTree();
}

// Empties the tree and fills it anew for the current kind page and left section. The items are
// reset even when there is no window yet; the fill itself needs one.
void CAlarmDlg::RefillDevTree()
{
    m_DevTree.ResetItems();
    if (!m_DevTree.GetSafeHwnd())
        return;
    // The source class is the kind page; the alarm filter is the left section, so the device
    // list with "Show Switch" pressed (section 1) holds only sources in alarm.
    SetDeviceTreeFillProfile(&m_DevTree, TreePurposeAlarm, TreeContentAlarm, kTreeAnyStream, m_DevKindPage,
                             m_LeftSection);
    RefreshDeviceTree();
}

// The page is stored first, since the tree's fill profile, IsEntryShown and the layout calls below
// work from it. Choosing the page already shown does nothing, which spares a full rebuild.
void CAlarmDlg::OnDevKindTab(int page)
{
    if (page == m_DevKindPage)
        return;
    m_DevKindPage = page;
    m_nInfoSize = kInfoSizeNormal;
    RefillDevTree();
    ReorderDeviceList();
    LayoutInfoPanel();
    ShowPanels();
}

// ---- records in tree order ----

void CAlarmDlg::RebuildDeviceInfos()
{
    // The slots hold plain pointers to their buttons, so clearing the records would not free them.
    // Each is deleted here and set to null before the records go.
    for (tagDeviceInfoList& record : m_DevInfos)
        for (auto& [key, slot] : record.alarmSlots) {
            delete slot.button;
            slot.button = nullptr;
        }
    m_DevInfos.clear();
    m_NextBaseRow = 0;
    if (m_DevInfoList.GetSafeHwnd())
        m_DevInfoList.DeleteAllItems();
    // Computed once per rebuild and before the walk, because IsEntryShown looks up each source in
    // it while section 2 is open.
    m_ShownTaskChannels = m_LeftSection == 2 ? ShownTaskChannelKeys(m_Tasks) : std::set<QString>();
    COrganizationStore* store = Store();
    if (!store)
        return;
    // Held for the whole walk, as the Add methods read the store's nodes directly.
    CSingleLock lock(&store->Lock(), TRUE);
    for (const auto& [key, node] : store->GetOrganization()->Departments())
        if (auto* department = dynamic_cast<CFLDepartment*>(node))
            AddDepartmentInfos(department);
}

// Gives the tree order: sub-departments first, to any depth, then the department's own devices,
// alarm hosts and telvs, each kind sorted by name. Owners the user has no right to are left out
// with all their sources.
void CAlarmDlg::AddDepartmentInfos(CFLDepartment* department)
{
    for (const auto& [key, node] : department->Departments())
        if (auto* sub = dynamic_cast<CFLDepartment*>(node))
            AddDepartmentInfos(sub);
    for (CFLDevice* device : SortedByName<CFLDevice>(department->Devices(), DeviceTitle))
        if (device->m_rights.IsListed())
            AddDeviceInfos(device, department);
    for (CFLAlarmHost* host : SortedByName<CFLAlarmHost>(department->AlarmHosts(), HostTitle))
        if (host->m_rights.IsListed())
            AddAlarmHostInfos(host, department);
    for (CFLTelv* telv : SortedByName<CFLTelv>(department->Telvs(), TelvName))
        if (telv->m_rights.CanUseChannels())
            AddTelvInfos(telv, department);
}

void CAlarmDlg::AddDeviceInfos(CFLDevice* device, CFLDepartment* department)
{
    tagDeviceInfoList header;
    // The group's rows start here, but m_NextBaseRow moves on only when the group is kept, so a
    // hidden device leaves no gap in the grid.
    header.baseRow = m_NextBaseRow;
    header.SetId(device->m_szId);
    header.name = Text32(device->m_szTitle);
    header.ownerName = header.name;
    header.department = Text32(department->m_szTitle);
    header.AddSlot(kSlotDevice, kTypeDevice);
    const CFLRights& rights = device->m_rights;
    if (IsIpc(device)) {
        header.kind = kEntryIpc;
        // For an IPC the number is a flag and not a channel: 1 when it has an alarm input and the
        // user may use input 0. Later code reads it to decide whether the fourth row gets a cell.
        header.number = !device->Alarms().empty() && rights.CanAlarmInput(0) ? 1 : 0;
        header.AddSlot(kSlotMotion, kTypeMotion);
        header.AddSlot(kSlotCover, kTypeCover);
        header.AddSlot(kSlotLoss, kTypeLoss);
        if (header.number == 1)
            header.AddSlot(kSlotExternal, kTypeExternal);
        if (IsEntryShown(header.id, 0, kEntryIpc) >= 0) {
            m_DevInfos.push_back(header);
            // Four rows per device: motion, video loss, cover and external alarm.
            m_NextBaseRow += 4;
        }
        return;
    }
    header.kind = kEntryDevice;
    // The header goes in before its sources, because the orders and the online updates expect it
    // at the front of its group. It is taken out again below if no source is shown.
    m_DevInfos.push_back(header);
    bool any = false;
    for (const auto& [number, channel] : device->Channels()) {
        if (!channel || !(rights.CanLiveViewChannel(number) || rights.CanPlaybackChannel(number) ||
                          rights.CanPtzChannel(number)))
            continue;
        if (IsEntryShown(header.id, number, kEntryChannel) < 0)
            continue;
        tagDeviceInfoList r;
        r.kind = kEntryChannel;
        // The sources take no rows of their own; they share the base row of the header and differ
        // by column.
        r.baseRow = header.baseRow;
        r.SetId(device->m_szId);
        r.number = number;
        r.name = Text32(channel->m_szName);
        r.ownerName = header.name;
        r.department = header.department;
        r.AddSlot(kSlotMotion, kTypeMotion);
        r.AddSlot(kSlotCover, kTypeCover);
        r.AddSlot(kSlotLoss, kTypeLoss);
        m_DevInfos.push_back(r);
        any = true;
    }
    for (const auto& [number, input] : device->Alarms()) {
        if (!input || !rights.CanAlarmInput(number) || IsEntryShown(header.id, number, kEntryInput) < 0)
            continue;
        tagDeviceInfoList r;
        r.kind = kEntryInput;
        r.baseRow = header.baseRow;
        r.SetId(device->m_szId);
        r.number = number;
        r.name = Text32(input->m_szName);
        r.ownerName = header.name;
        r.department = header.department;
        r.AddSlot(kSlotExternal, kTypeExternal);
        m_DevInfos.push_back(r);
        any = true;
    }
    if (any) {
        m_NextBaseRow += 4;
        return;
    }
    // No source was added, so back() is still the header. Its buttons are deleted by hand, since
    // removing the record would not free them.
    for (auto& [key, slot] : m_DevInfos.back().alarmSlots)
        delete slot.button;
    m_DevInfos.pop_back();
}

void CAlarmDlg::AddAlarmHostInfos(CFLAlarmHost* host, CFLDepartment* department)
{
    // Number -2 asks for the host as a whole, and IsEntryShown then treats it as a zone. The zones
    // are not filtered one by one: a host is listed with all its valid zones or not at all.
    if (IsEntryShown(host->m_szId, -2, -1) < 0)
        return;
    tagDeviceInfoList header;
    header.kind = kEntryHost;
    header.baseRow = m_NextBaseRow;
    header.SetId(host->m_szId);
    header.name = Text32(host->m_szTitle);
    header.ownerName = header.name;
    header.department = Text32(department->m_szTitle);
    header.AddSlot(kSlotDevice, kTypeDevice);
    m_DevInfos.push_back(header);
    // Zones come by number from the map; numbers outside 0..255 index neither rights nor rows.
    int collected = 0;
    // The map runs in ascending order, so the last zone taken has the highest number. Numbers may
    // have gaps, which is why the count of zones cannot give the height of the group.
    int highest = -1;
    for (const auto& [number, zone] : host->Zones()) {
        if (!zone || !IsValidZone(number))
            continue;
        if (collected == 256)
            break;
        tagDeviceInfoList r;
        r.kind = kEntryZone;
        r.baseRow = header.baseRow;
        r.SetId(host->m_szId);
        r.number = number;
        r.name = Text32(zone->m_szName);
        r.ownerName = header.name;
        r.department = header.department;
        r.AddSlot(kSlotZone, kTypeZone);
        m_DevInfos.push_back(r);
        ++collected;
        highest = number;
    }
    // Must reserve as many rows as FillDevInfoList inserts for the host, or the groups after it
    // would be written to wrong rows. With zones 0 and 40 the fill inserts the pairs at offsets 0,
    // 2 and 4, six rows in all.
    m_NextBaseRow += HostGroupRows(highest + 1);
}

// Telv records get no base row and leave m_NextBaseRow alone, because they appear as buttons and
// not as grid rows.
void CAlarmDlg::AddTelvInfos(CFLTelv* telv, CFLDepartment* department)
{
    tagDeviceInfoList header;
    header.kind = kEntryTelv;
    header.SetId(telv->m_szId);
    header.name = Text32(telv->m_szName);
    header.ownerName = header.name;
    header.department = Text32(department->m_szTitle);
    header.AddSlot(kSlotDevice, kTypeDevice);
    m_DevInfos.push_back(header);
    bool any = false;
    int collected = 0;
    for (const auto& [number, channel] : telv->Channels()) {
        if (!channel || collected == 256)
            continue;
        // Counted before the filter, so hidden channels use up the limit of 256 as well.
        ++collected;
        if (IsEntryShown(telv->m_szId, number, kEntryTelvChannel) < 0)
            continue;
        tagDeviceInfoList r;
        r.kind = kEntryTelvChannel;
        r.SetId(telv->m_szId);
        r.number = number;
        r.name = Text32(channel->m_szName);
        r.ownerName = header.name;
        r.department = header.department;
        // One slot per alarm type, with the key shifted by kTelvSlotOffset. Code that looks up or
        // reads these slots has to apply the same offset.
        for (int type : TelvAlarmTypes())
            r.AddSlot(type + kTelvSlotOffset, type);
        m_DevInfos.push_back(r);
        any = true;
    }
    if (any)
        return;
    for (auto& [key, slot] : m_DevInfos.back().alarmSlots)
        delete slot.button;
    m_DevInfos.pop_back();
}

// ---- orders ----

void CAlarmDlg::ReorderDeviceList()
{
    // A hidden centre that lists nothing yet builds its grid when it is shown.
    if (m_DevInfos.empty()) {
        m_DevListFill.RunOrKeep(*this, [this] {
            // The fill may run later than it was asked for, so the list is tested again: it could
            // have been built in the meantime.
            if (m_DevInfos.empty())
                ReorderDeviceListNow();
        });
        return;
    }
    m_DevListFill.Drop();
    ReorderDeviceListNow();
}

void CAlarmDlg::ReorderDeviceListNow()
{
    // The rebuild brings back the tree order, on which the chosen order is then applied; owners
    // that compare equal therefore stay as in the tree. OnOrderByName and OnOrderByState do the
    // fill and the buttons themselves, so only the tree order does them here.
    RebuildDeviceInfos();
    if (m_OrderMode == 1) {
        OnOrderByName();
    } else if (m_OrderMode == 2) {
        OnOrderByState();
    } else {
        UpdateBlinkRows();
        FillDevInfoList();
        RefreshDeviceButtons();
    }
}

// A sort cannot be undone on the records, so going back to the tree order needs a rebuild. The
// mode is set first because the rebuild chooses its order by it.
void CAlarmDlg::OnOrderByTree()
{
    m_OrderMode = 0;
    ReorderDeviceList();
}

void CAlarmDlg::OnOrderByName()
{
    COrganizationStore* store = Store();
    // Each record is compared by the title of its owner and not by its own name, so channels,
    // inputs and zones stay with their header. An owner missing from the store compares as an
    // empty name.
    auto owner = [store](const tagDeviceInfoList& r) -> QByteArray {
        if (!store)
            return {};
        if (r.kind == kEntryTelv || r.kind == kEntryTelvChannel) {
            CFLTelv* telv = store->FindTelvById(r.id);
            return telv ? Bytes32(telv->m_szName) : QByteArray();
        }
        if (r.kind == kEntryHost || r.kind == kEntryZone) {
            CFLAlarmHost* host = store->FindAlarmHostById(r.id);
            return host ? Bytes32(host->m_szTitle) : QByteArray();
        }
        CFLDevice* device = store->FindDeviceById(r.id);
        return device ? Bytes32(device->m_szTitle) : QByteArray();
    };
    // The order has to be stable: the records of one owner have equal keys, and only stability
    // keeps the header in front of its sources.
    StableInsertOrder(m_DevInfos, [&](const tagDeviceInfoList& a, const tagDeviceInfoList& b) {
        return NameBytesBefore(owner(a), owner(b));
    });
    // The base rows still belong to the old order. They are renumbered before the fill, because
    // FillDevInfoList uses them as row positions in the grid.
    RenumberDeviceInfos(m_DevInfos);
    // Remembered so that a later rebuild applies this order again.
    m_OrderMode = 1;
    UpdateBlinkRows();
    FillDevInfoList();
    RefreshDeviceButtons();
}

void CAlarmDlg::OnOrderByState()
{
    // The armed count of every owner, in one pass over the records as they stand.
    std::map<QByteArray, int> counts;
    QByteArray current;
    int count = 0;
    bool counting = false;
    for (const tagDeviceInfoList& r : m_DevInfos) {
        const QByteArray id = Bytes32(r.id);
        // A header or an IPC starts a new owner, so the finished count of the one before is stored
        // first. An IPC has no records behind it and is counted on the spot.
        if (r.IsHeader() || r.kind == kEntryIpc) {
            if (counting)
                counts[current] = count;
            current = id;
            count = 0;
            counting = true;
            if (r.kind == kEntryIpc) {
                for (int type : {kTypeLoss, kTypeMotion, kTypeCover})
                    count += PlatformArmed(r.id, 0, type, 1) ? 1 : 0;
                if (r.number == 1 && PlatformArmed(r.id, 0, kTypeExternal, 1))
                    ++count;
            }
            continue;
        }
        // A record that does not belong to the current owner adds nothing to its count.
        if (!counting || id != current)
            continue;
        switch (r.kind) {
        case kEntryChannel:
            for (int type : {kTypeLoss, kTypeMotion, kTypeCover})
                count += PlatformArmed(r.id, r.number, type, 1) ? 1 : 0;
            break;
        case kEntryInput: count += PlatformArmed(r.id, r.number, kTypeExternal, 1) ? 1 : 0; break;
        // The host's state is added for each zone: an armed host with 8 zones counts 8 and comes
        // before a device with two channels armed for motion and loss, which counts 4.
        case kEntryZone: count += PlatformArmed(r.id, -1, kTypeExternal, 2) ? 1 : 0; break;
        case kEntryTelvChannel:
            for (int type : TelvAlarmTypes())
                count += PlatformArmed(r.id, r.number, type, 3) ? 1 : 0;
            break;
        default: break;
        }
    }
    // No header follows the last owner, so its count is stored after the loop.
    if (counting)
        counts[current] = count;
    StableInsertOrder(m_DevInfos, [&](const tagDeviceInfoList& a, const tagDeviceInfoList& b) {
        // The highest armed count comes first; owners with equal counts keep their present order,
        // and so do the records within each owner.
        return counts[Bytes32(a.id)] > counts[Bytes32(b.id)];
    });
    RenumberDeviceInfos(m_DevInfos);
    m_OrderMode = 2;
    UpdateBlinkRows();
    FillDevInfoList();
    RefreshDeviceButtons();
}

// Carries the new base rows over to the alarm marks and so has to run after each renumbering or
// rebuild. The first matching record is enough, as the sources of an owner share its base row. A
// mark whose owner is not listed keeps its old row. Page 2 has no grid rows and is skipped.
void CAlarmDlg::UpdateBlinkRows()
{
    if (m_DevKindPage == 2)
        return;
    for (tagAlarmBmp& bmp : m_state.m_AlarmBmps)
        for (const tagDeviceInfoList& r : m_DevInfos)
            if (r.kind > kEntryDevice && r.HasId(bmp.deviceId)) {
                bmp.baseRow = r.baseRow;
                break;
            }
}

// ---- the grid ----

void CAlarmDlg::SetCellIcon(int row, int column, int image)
{
    // Column 18 and above is dropped silently, so callers may pass 2 + number for a source
    // numbered 16 or higher and still update its slot.
    if (m_DevInfoList.GetSafeHwnd() && row >= 0 && column >= 0 && column < 18)
        m_DevInfoList.SetCellImage(row, column, image);
}

// Sets one device cell with its slot and button from the platform state. A running alarm wins over
// the armed state; while it lasts, slot->armed keeps its last value. Without a slot for the type
// the cell is not touched either.
void CAlarmDlg::ApplyCellRule(tagDeviceInfoList& record, int row, int column, int alarmType, int channel)
{
    AlarmSlot* slot = record.Slot(AlarmTypeSlotKey(alarmType));
    if (!slot)
        return;
    if (PlatformActive(record.id, channel, alarmType, 1)) {
        SetCellIcon(row, column, DevCellIcon(alarmType, kCellAlarm));
        slot->alarm = 1;
        if (slot->button)
            slot->button->SetAlarm(1);
        return;
    }
    const bool armed = PlatformArmed(record.id, channel, alarmType, 1);
    SetCellIcon(row, column, DevCellIcon(alarmType, armed ? kCellArmed : kCellIdle));
    slot->armed = armed ? 1 : 0;
    if (slot->button)
        slot->button->SetArmed(armed ? 1 : 0);
}

namespace {

void InsertGroupRow(CAlarmDevInfoListCtrl& list, int row, const QString& label, int data)
{
    // The row is appended at the end, whatever number is passed in. Callers therefore have to
    // insert in ascending order without gaps, or the item index would not equal the base row the
    // cells are written with.
    const int item = list.InsertItem(list.GetItemCount(), QString());
    list.SetItemText(item, 1, label);
    // The group's base row, read back by the clicks, the tooltip and the hover switch to find the
    // owner of a row.
    list.SetItemData(item, DWORD_PTR(data));
    (void)row;
}

}  // namespace

void CAlarmDlg::FillDevInfoList()
{
    if (!m_DevInfoList.GetSafeHwnd())
        return;
    // The rows under the switch change: it must not keep a row's text it no longer stands on.
    HideSwitch();
    m_DevInfoList.DeleteAllItems();
    // The row offset of the last Arm and ByPass pair inserted for the current host; it starts
    // again at 0 with each host header.
    m_ZoneRowPair = 0;
    COrganizationStore* store = Store();
    if (!store)
        return;
    const QString deviceLabels[4] = {TranslateText(QStringLiteral("Moving Detect")),
                                     TranslateText(QStringLiteral("Video Lose")),
                                     TranslateText(QStringLiteral("Video Cover")),
                                     TranslateText(QStringLiteral("OuterAlarm"))};
    const QString ipcCover = TranslateText(QStringLiteral("VideoCover"));
    const QString arm = TranslateText(QStringLiteral("Arm"));
    const QString byPass = TranslateText(QStringLiteral("ByPass"));
    for (tagDeviceInfoList& r : m_DevInfos) {
        const bool hostOwner = r.kind == kEntryHost || r.kind == kEntryZone;
        const bool telvOwner = r.kind == kEntryTelv || r.kind == kEntryTelvChannel;
        const bool found = hostOwner ? store->FindAlarmHostById(r.id) != nullptr
                           : telvOwner ? store->FindTelvById(r.id) != nullptr
                                       : store->FindDeviceById(r.id) != nullptr;
        // Ends the whole fill when an owner is gone from the store. Passing over just its group
        // would move the appended rows of the groups behind it away from their base rows.
        if (!found)
            return;
        switch (r.kind) {
        case kEntryDevice:
        case kEntryIpc: {
            const bool ipc = r.kind == kEntryIpc;
            // The order of the labels has to agree with AlarmTypeRowOffset, which places the icons
            // in these rows. An IPC takes its third label from another translation key.
            for (int k = 0; k < 4; ++k)
                InsertGroupRow(m_DevInfoList, r.baseRow + k, ipc && k == 2 ? ipcCover : deviceLabels[k], r.baseRow);
            const bool offline = store->GetDeviceState(r.id) == 0;
            m_DevInfoList.SetItemText(r.baseRow, 0, r.name);
            SetCellIcon(r.baseRow, 0,
                        ipc ? (offline ? kIconIpcOffline : kIconIpcOnline)
                            : (offline ? kIconDeviceOffline : kIconDeviceOnline));
            if (ipc) {
                for (int type : {kTypeLoss, kTypeCover, kTypeMotion})
                    ApplyCellRule(r, r.baseRow + AlarmTypeRowOffset(type), 2, type, 0);
                if (r.number == 1)
                    ApplyCellRule(r, r.baseRow + 3, 2, kTypeExternal, 0);
            }
            break;
        }
        // From number 16 on only the slot and its button: there is no column.
        case kEntryChannel:
            if (r.number >= 0)
                for (int type : {kTypeLoss, kTypeCover, kTypeMotion})
                    ApplyCellRule(r, r.baseRow + AlarmTypeRowOffset(type), 2 + r.number, type, r.number);
            break;
        case kEntryInput:
            if (r.number >= 0)
                ApplyCellRule(r, r.baseRow + 3, 2 + r.number, kTypeExternal, r.number);
            break;
        case kEntryHost: {
            m_ZoneRowPair = 0;
            InsertGroupRow(m_DevInfoList, r.baseRow, arm, r.baseRow);
            // The first pair of rows is inserted with the header, even when the host has no zones;
            // further pairs wait for the first zone that needs them.
            InsertGroupRow(m_DevInfoList, r.baseRow + 1, byPass + QStringLiteral("(1)"), r.baseRow);
            m_DevInfoList.SetItemText(r.baseRow, 0, r.name);
            SetCellIcon(r.baseRow, 0, store->GetAlarmHostState(r.id) == 0 ? kIconDeviceOffline : kIconDeviceOnline);
            break;
        }
        case kEntryZone: {
            if (!IsValidZone(r.number))
                break;
            // Sixteen zones share one pair of rows: zone 15 gives offset 0, zone 16 gives 2 and
            // zone 40 gives 4.
            const int offset = (r.number / 16) * 2;
            if (offset != m_ZoneRowPair) {
                // Pairs of a sparse numbering are inserted in order, so rows stay without gaps.
                for (int pair = m_ZoneRowPair + 2; pair <= offset; pair += 2) {
                    InsertGroupRow(m_DevInfoList, r.baseRow + pair, arm, r.baseRow);
                    InsertGroupRow(m_DevInfoList, r.baseRow + pair + 1,
                                   byPass + QStringLiteral("(%1)").arg(pair / 2 * 16 + 1), r.baseRow);
                }
                m_ZoneRowPair = offset;
            }
            const GridCell cell = ZoneArmCell(r.baseRow, r.number);
            AlarmSlot* slot = r.Slot(kSlotZone);
            if (PlatformActive(r.id, r.number, kTypeExternal, 2)) {
                SetCellIcon(cell.row, cell.column, kIconExternalAlarm);
                if (slot) {
                    slot->alarm = 1;
                    if (slot->button)
                        slot->button->SetAlarm(1);
                }
            } else {
                // Asked with -1 for the whole host, so the idle zones of a host all show the same
                // armed state.
                const bool armed = PlatformArmed(r.id, -1, kTypeExternal, 2);
                SetCellIcon(cell.row, cell.column, armed ? kIconExternalArmed : kIconExternalIdle);
                if (slot) {
                    slot->armed = armed ? 1 : 0;
                    if (slot->button)
                        slot->button->SetArmed(armed ? 1 : 0);
                }
            }
            SetCellIcon(cell.row + 1, cell.column, PlatformBypassed(r.id, r.number) ? kIconBypassed : kIconNotBypassed);
            break;
        }
        case kEntryTelvChannel:
            // No rows are inserted for these records; only the slots and buttons take over the
            // armed state.
            for (int type : TelvAlarmTypes()) {
                AlarmSlot* slot = r.Slot(type + kTelvSlotOffset);
                if (!slot)
                    continue;
                const int armed = PlatformArmed(r.id, r.number, type, 3) ? 1 : 0;
                slot->armed = armed;
                if (slot->button && slot->button->m_armState != armed)
                    slot->button->SetArmed(armed);
            }
            break;
        default: break;
        }
    }
}

// ---- clicks ----

bool CAlarmDlg::ArmingSwitchActs() const
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && ArmingSwitchAllowed(app->m_nDefend, app->m_rights.Has(RightAlarmOnOff), app->m_bAdminMode != 0);
}

void CAlarmDlg::OnDevInfoListClick()
{
    if (!ArmingSwitchActs())
        return;
    CPoint point;
    GetCursorPos(&point);
    m_DevInfoList.ScreenToClient(&point);
    int row = -1;
    int column = -1;
    m_DevInfoList.HitCell(point, &row, &column);
    // Columns 0 and 1 hold the device and the type, not a source; arming a whole row goes through
    // the hover switch in column 1.
    if (row >= 0 && column >= 2)
        ToggleCellArming(row, column);
}

// Stores the cell under the cursor in m_DevSel, picks the submenu for that kind of hit and sets
// its check marks and greyed items before showing it. The states are read anew on each opening,
// since the same menu is used again.
void CAlarmDlg::OnDevInfoListRClick()
{
    CPoint screen;
    GetCursorPos(&screen);
    CPoint point = screen;
    m_DevInfoList.ScreenToClient(&point);
    int row = -1;
    int column = -1;
    m_DevInfoList.HitCell(point, &row, &column);
    // Outside the rows there is no item data to read, so the base row is taken as 0 and the
    // negative row tells SelectDevCell that nothing was hit.
    const int base = row >= 0 ? int(m_DevInfoList.GetItemData(row)) : 0;
    m_DevSel = SelectDevCell(m_DevInfos, row, column, base);
    if (m_DevSel.hit == kHitBypass)
        m_DevSel.alarmType = 0;
    CMenu* popup = m_DevPanelMenu.GetSafeHmenu() ? m_DevPanelMenu.GetSubMenu(PopupOfHit(m_DevSel.hit)) : nullptr;
    if (!popup)
        return;
    // The "Defend" items toggle only with "Defend" set and the arming right (the toggle's own
    // test); a bypass also needs a zone that may be bypassed now: greyed, they say so.
    const bool mayArm = ArmingSwitchActs();
    switch (m_DevSel.hit) {
    case kHitBypass:
    case kHitLabel: {
        const bool bypass = m_DevSel.hit == kHitBypass;
        // The item is changed by position, because its id differs before and after the first
        // change. From here on it carries ID_DEV_DEFEND_RELABELLED, the id the check and enable
        // calls below refer to.
        popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_DEV_DEFEND_RELABELLED,
                          TranslateText(bypass ? QStringLiteral("Bypass") : QStringLiteral("Linkage")));
        const bool checked = bypass ? PlatformBypassed(m_DevSel.id, m_DevSel.number)
                                    : AnyArmed(m_DevInfos, m_DevSel.id, m_DevSel.alarmType, m_DevSel.category);
        popup->CheckMenuItem(ID_DEV_DEFEND_RELABELLED, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
        const bool acts = mayArm && (!bypass || ZoneBypassActs(m_DevSel.id, m_DevSel.number));
        popup->EnableMenuItem(ID_DEV_DEFEND_RELABELLED, MF_BYCOMMAND | (acts ? MF_ENABLED : MF_GRAYED));
        break;
    }
    case kHitCell:
        popup->CheckMenuItem(ID_DEV_DEFEND, MF_BYCOMMAND | (PlatformArmed(m_DevSel.id, m_DevSel.number, m_DevSel.alarmType, 1)
                                                                 ? MF_CHECKED
                                                                 : MF_UNCHECKED));
        popup->EnableMenuItem(ID_DEV_DEFEND, MF_BYCOMMAND | (mayArm ? MF_ENABLED : MF_GRAYED));
        break;
    case kHitNone:
        // Adding m_OrderMode to the first id works only while the three order commands are
        // numbered in the order tree, name, state: mode 2 has to give ID_DEV_ORDER_BY_STATE.
        popup->CheckMenuRadioItem(ID_DEV_ORDER_BY_TREE, ID_DEV_ORDER_BY_STATE, ID_DEV_ORDER_BY_TREE + UINT(m_OrderMode),
                                  MF_BYCOMMAND);
        break;
    default: break;
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CAlarmDlg::OnDevTreeClick()
{
    CPoint point;
    GetCursorPos(&point);
    m_DevTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_DevTree.HitTest(point, &flags);
    if (!item)
        return;
    // The tree keeps a pointer to the store's node as item data; the dynamic_casts below find out
    // which kind it is.
    auto* node = reinterpret_cast<CFLXmlNode*>(m_DevTree.GetItemData(item));
    if (!node)
        return;
    // HitTest also returns an item for a click on its button or beside its text; only a hit on the
    // item itself selects it.
    if (flags & TVHT_ONITEM)
        m_DevTree.SelectItem(item);
    HTREEITEM parentItem = m_DevTree.GetParentItem(item);
    auto* parent = parentItem ? reinterpret_cast<CFLXmlNode*>(m_DevTree.GetItemData(parentItem)) : nullptr;
    QByteArray owner;
    int kind = -1;
    if (auto* device = dynamic_cast<CFLDevice*>(node)) {
        owner = Bytes32(device->m_szId);
        kind = IsIpc(device) ? kEntryIpc : kEntryDevice;
    } else if (dynamic_cast<CFLChannel*>(node) || dynamic_cast<CFLAlarm*>(node)) {
        // A channel or an input has no group of its own, so the grid scrolls to the device above
        // it in the tree.
        if (auto* device = dynamic_cast<CFLDevice*>(parent)) {
            owner = Bytes32(device->m_szId);
            kind = kEntryDevice;
        }
    } else if (auto* host = dynamic_cast<CFLAlarmHost*>(node)) {
        owner = Bytes32(host->m_szId);
        kind = kEntryHost;
    } else if (dynamic_cast<CFLHostChannel*>(node)) {
        if (auto* h = dynamic_cast<CFLAlarmHost*>(parent)) {
            owner = Bytes32(h->m_szId);
            kind = kEntryHost;
        }
    }
    // Telv owners only highlight their buttons (the information panel's part); no scrolling.
    if (owner.isEmpty())
        return;
    for (const tagDeviceInfoList& r : m_DevInfos) {
        const bool match = kind == kEntryHost ? r.kind == kEntryHost
                                              : r.kind == kEntryDevice || r.kind == kEntryIpc;
        if (match && r.HasId(owner.constData())) {
            CRect rc;
            if (m_DevInfoList.GetItemCount() > 1 && m_DevInfoList.GetItemRect(1, &rc, LVIR_BOUNDS))
                m_DevInfoList.Scroll(CSize(0, (r.baseRow - m_DevInfoList.GetTopIndex()) * rc.Height()));
            break;
        }
    }
}

// ---- "SaveToConfig" ----

void CAlarmDlg::OnSaveToConfig()
{
    if (!MenuItemAllowed(ID_DEV_SAVE_TO_CONFIG))
        return;
    const int id = FindFreeConfigId(m_Tasks);
    // A negative id means that there is no free number left; the user is told and no dialog opens.
    if (id < 0) {
        MessageBox(TranslateText(QStringLiteral("Config Number can not more than 256!")),
                   TranslateText(QStringLiteral("System Prompt")), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CAppContext* context = PeekAppContext();
    if (context && context->AlarmEngine())
        context->AlarmEngine()->GetAlarmTasks(m_Tasks);
    AlarmTask task;
    task.id = id;
    task.SetName(FreeConfigName(m_Tasks, TranslateText(QStringLiteral("Subzone")), id));
    task.change = 1;
    task.used = 0;
    task.show = 0;
    m_LastConfigTask = task;
    // The dialog is made once and used again, so its task and sources have to be replaced on each
    // opening.
    if (!m_pSaveToConfigDlg)
        m_pSaveToConfigDlg = std::make_unique<CSaveToConfig>();
    CSaveToConfig* dialog = m_pSaveToConfigDlg.get();
    if (!dialog->GetSafeHwnd() && !dialog->CreateNameDialog(this))
        return;
    dialog->m_task = task;
    dialog->m_sources.clear();
    // Hands over kind, id and number as copies, so the dialog does not depend on m_DevInfos, which
    // a rebuild clears.
    for (const tagDeviceInfoList& r : m_DevInfos)
        dialog->m_sources.push_back({r.kind, Bytes32(r.id), r.number});
    dialog->ShowConfigName();
    // The other popups are hidden before this one is shown and registered; in the reverse order it
    // would be hidden along with them.
    if (context)
        context->HideRegisteredPopups();
    CRect own, mine;
    dialog->GetWindowRect(&own);
    GetWindowRect(&mine);
    // Centres the dialog over this window: with widths of 1000 and 400 its left edge lies 300 to
    // the right of ours.
    dialog->SetWindowPos(nullptr, mine.left + (mine.Width() - own.Width()) / 2,
                         mine.top + (mine.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dialog->SetFocus();
    if (context)
        context->RegisterPopup(dialog->GetSafeHwnd());
}

// ---- the CDS button ----

void CAlarmDlg::OnSendCds()
{
    if (!g_bSessionReady)
        return;
    if (!m_pSendCdsDlg)
        m_pSendCdsDlg = std::make_unique<CSendCDSDlg>();
    // The window is created only when the object has none, so a failed creation is tried again
    // with the next click.
    if (!m_pSendCdsDlg->GetSafeHwnd() && !m_pSendCdsDlg->CreatePicker(this))
        return;
    m_pSendCdsDlg->BuildServerButtons();
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(m_pSendCdsDlg->GetSafeHwnd());
}

// ---- the tooltip ----

QString CAlarmDlg::GetDeviceCellText(QString& text, int row, int column)
{
    text.clear();
    COrganizationStore* store = Store();
    if (!store || column < 2 || row < 0 || row >= m_DevInfoList.GetItemCount())
        return text;
    const int first = int(m_DevInfoList.GetItemData(row));
    const tagDeviceInfoList* r = CellTextRecord(m_DevInfos, row, column, first);
    if (!r)
        return text;
    // Held while the node is looked up and its name copied.
    CSingleLock lock(&store->Lock(), TRUE);
    switch (r->kind) {
    case kEntryIpc:
        if (CFLDevice* device = store->FindDeviceById(r->id))
            text = Text32(device->m_szTitle);
        break;
    case kEntryChannel:
        if (CFLDevice* device = store->FindDeviceById(r->id))
            if (CFLChannel* channel = store->FindDeviceChannel(device, r->number))
                text = Text32(channel->m_szName);
        break;
    case kEntryInput:
        if (CFLDevice* device = store->FindDeviceById(r->id))
            if (CFLAlarm* input = store->FindDeviceAlarm(device, r->number))
                text = Text32(input->m_szName);
        break;
    case kEntryZone:
        if (CFLAlarmHost* host = store->FindAlarmHostById(r->id))
            if (CFLHostChannel* zone = store->FindHostChannel(host, r->number))
                text = Text32(zone->m_szName);
        break;
    default: break;
    }
    return text;
}

// ---- the hover switch over the Type column ----

void CAlarmDlg::HideSwitch()
{
    CxSkinButton& sw = m_Btn[kSwitchRow];
    if (sw.GetSafeHwnd() && sw.IsWindowVisible())
        sw.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER);
}

// Keeps the switch on the Type cell under the mouse. A press on it toggles the row, the wheel
// hides it until scrolling has paused, and a mouse move shows, moves or hides it. The position
// comes from the message, not from the present cursor, which may have moved on.
void CAlarmDlg::OnSwitchMouse(MSG* pMsg)
{
    CxSkinButton& sw = m_Btn[kSwitchRow];
    if (!sw.GetSafeHwnd() || !m_DevInfoList.GetSafeHwnd())
        return;
    // The input message carries the cursor's screen position at its moment.
    if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd == sw.GetSafeHwnd()) {
        CPoint point = pMsg->pt;
        // The switch covers the cell, so the press never reaches the grid; the row is found by
        // testing the same point in the grid's coordinates. Column 1 is passed on, which stands
        // for the whole row.
        m_DevInfoList.ScreenToClient(&point);
        int row = -1;
        int column = -1;
        m_DevInfoList.HitCell(point, &row, &column);
        if (row >= 0)
            ToggleCellArming(row, 1);
        return;
    }
    if (pMsg->message == WM_MOUSEWHEEL) {
        HideSwitch();
        // Each turn of the wheel starts the 100 ms again, so OnWheelTimer runs once after the last
        // one and not during the scrolling.
        if (m_nWheelTimer != 0)
            KillTimer(m_nWheelTimer);
        m_nWheelTimer = SetTimer(kAlarmWheelTimer, 100);
        return;
    }
    if (pMsg->message != WM_MOUSEMOVE)
        return;
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (pMsg->hwnd != m_DevInfoList.GetSafeHwnd()) {
        // Over the switch itself nothing changes; hiding it there would make it flicker, as the
        // next move would hit the grid and show it again.
        if (pMsg->hwnd == sw.GetSafeHwnd())
            return;
        const CPoint cursor = pMsg->pt;
        CRect list;
        m_DevInfoList.GetWindowRect(&list);
        CRect header;
        if (CHeaderCtrl* h = m_DevInfoList.GetHeaderCtrl(); h && h->GetSafeHwnd())
            h->GetWindowRect(&header);
        CRect body = list;
        // The column header lies within the grid's window but is not part of its rows, so the body
        // begins below it.
        body.top = std::max(body.top, header.bottom);
        if (!body.PtInRect(cursor))
            HideSwitch();
        return;
    }
    if (!app || app->m_nDefend == 0)
        return;
    CPoint point = pMsg->pt;
    m_DevInfoList.ScreenToClient(&point);
    int row = -1;
    int column = -1;
    m_DevInfoList.HitCell(point, &row, &column);
    if (row < 0 || column != 1) {
        HideSwitch();
        return;
    }
    CRect first;
    m_DevInfoList.GetSubItemRect(0, 1, LVIR_LABEL, first);
    const int h = first.Height();
    // Derived from row 0, whose top is negative when the grid is scrolled: with top -34 and height
    // 17, row 5 starts at -34 + 85 = 51.
    const CRect cell(first.left, first.top + h * row, first.right, first.top + h * (row + 1));
    const int base = int(m_DevInfoList.GetItemData(row));
    const SwitchDecision d = DecideHoverSwitch(m_DevInfos, row, base);
    CRect current;
    sw.GetWindowRect(&current);
    m_DevInfoList.ScreenToClient(&current);
    // Most moves stay within one cell; leaving early spares setting the same text and position
    // again.
    if (sw.IsWindowVisible() && current == cell)
        return;
    if (!d.show) {
        HideSwitch();
        return;
    }
    sw.SetButtonText(TranslateText(d.armLabel ? QStringLiteral("Arm") : SwitchLabelKey(row - base)));
    sw.SetWindowPos(nullptr, cell.left, cell.top, cell.Width(), cell.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
    // Kept for OnWheelTimer, which shows the switch at the same place again.
    m_rcSwitch = cell;
}

void CAlarmDlg::OnWheelTimer()
{
    // A window timer repeats until it is killed, so it is stopped first and fires only once per
    // pause.
    KillTimer(kAlarmWheelTimer);
    m_nWheelTimer = 0;
    CxSkinButton& sw = m_Btn[kSwitchRow];
    if (!sw.GetSafeHwnd() || !m_DevInfoList.GetSafeHwnd())
        return;
    CPoint point;
    GetCursorPos(&point);
    m_DevInfoList.ScreenToClient(&point);
    int row = -1;
    int column = -1;
    m_DevInfoList.HitCell(point, &row, &column);
    // The switch was hidden when the wheel turned, so outside the Type column it simply stays
    // hidden.
    if (column != 1)
        return;
    if (row < 0 || row >= m_DevInfoList.GetItemCount()) {
        HideSwitch();
        return;
    }
    const int base = int(m_DevInfoList.GetItemData(row));
    const SwitchDecision d = DecideHoverSwitch(m_DevInfos, row, base);
    if (!d.show)
        return;
    // Scrolling has put another row under the cursor, so the label is worked out again, while the
    // rectangle of the last shown cell is used as it is.
    sw.SetButtonText(TranslateText(d.armLabel ? QStringLiteral("Arm") : SwitchLabelKey(row - base)));
    sw.SetWindowPos(nullptr, m_rcSwitch.left, m_rcSwitch.top, m_rcSwitch.Width(), m_rcSwitch.Height(),
                    SWP_SHOWWINDOW | SWP_NOZORDER);
}

LRESULT CAlarmDlg::OnRefreshDeviceLists()
{
    RefillDevTree();
    return 0;
}

// ---- commands and notifications of the panel ----

bool CAlarmDlg::OnDevicePanelCommand(UINT id)
{
    switch (id) {
    case ID_ALARM_SEND_CDS: OnSendCds(); return true;
    case ID_DEV_SAVE_TO_CONFIG: OnSaveToConfig(); return true;
    case ID_DEV_ORDER_BY_TREE:
    case 1187: OnOrderByTree(); return true;
    case ID_DEV_ORDER_BY_NAME:
    case 1188: OnOrderByName(); return true;
    case ID_DEV_ORDER_BY_STATE:
    case 1189: OnOrderByState(); return true;
    case 1197: OnDevKindTab(0); return true;
    case 1198: OnDevKindTab(1); return true;
    case 5071: OnDevKindTab(2); return true;
    case 1181: return true;  // the hover switch acts on its button-down
    default: return false;
    }
}

bool CAlarmDlg::OnDevicePanelNotify(const NMHDR* header, LRESULT* pResult)
{
    if (!header)
        return false;
    if (header->idFrom == IDC_ALARM_DEV_GRID && (header->code == NM_CLICK || header->code == NM_RCLICK)) {
        header->code == NM_CLICK ? OnDevInfoListClick() : OnDevInfoListRClick();
        *pResult = 0;
        return true;
    }
    // The cast is valid because NMHDR is the first member of NMTVGETINFOTIP; const has to go since
    // the tip's text is written into the structure.
    if (header->idFrom == IDC_ALARM_DEV_TREE && header->code == TVN_GETINFOTIP) {
        *pResult = OnDeviceTreeTip(reinterpret_cast<NMTVGETINFOTIP*>(const_cast<NMHDR*>(header)));
        return true;
    }
    if (header->idFrom == IDC_ALARM_DEV_TREE && header->code == NM_CLICK) {
        // The grid is scrolled first, then the buttons belonging to the clicked node are selected.
        OnDevTreeClick();
        SelectInfoButtonsOfTreeClick();
        *pResult = 0;
        return true;
    }
    return false;
}

LRESULT CAlarmDlg::OnDeviceTreeTip(NMTVGETINFOTIP* tip)
{
    if (tip)
        m_DevTree.FillInfoTip(tip);
    return 0;
}

LRESULT CAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Arrives through SendMessage from the handlers that follow arming changes, which count on the
    // tree being refilled when the call returns.
    if (message == WM_REFRESH_DEVICE_LISTS)
        return OnRefreshDeviceLists();
    if (message == WM_LISTCELL_CHECK)
        return OnConfigListCheck(wParam, lParam);
    if (message == WM_LISTCELL_BUTTON)
        return OnConfigListClick(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}
