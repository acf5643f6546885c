// The device panel's states: online (403, 405, 413), zone arm, alarm and bypass (803), alarms
// beginning and ending, the refresh after arming changed (1538), the orange pending marks, the
// entry filter and the device buttons' counters.
#include "alarm/AlarmDlg.h"

#include "alarm/AlarmShowBtn.h"
#include "alarm/PlatformAlarmState.h"
#include "core/AppContext.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "core/AppMessages.h"
#include "skin/DeviceTreeFill.h"
#include "skin/SkinMessages.h"

#include <cstring>

namespace {

// Keeps the device records, their buttons and the grid icons in step with the store's online
// states and the platform's arm, alarm and bypass states. The handlers walk m_DevInfos, pick the
// records of an owner by id and kind, and write the icon through SetCellIcon and the slot through
// the small helpers below. Several walks rely on the records of one owner standing next to each
// other. Handlers that end in ReorderDeviceList finish their own walk first, since that call may
// rebuild m_DevInfos. IsEntryShown is the filter of that rebuild, while CountDeviceSummary counts
// from the store and so ignores the filter.
COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

// Writes a button's offline mark, repainting it only on a change.
void SetOffline(AlarmSlot& slot, int offline)
{
    if (slot.button && slot.button->m_offline != offline) {
        slot.button->m_offline = offline;
        // The mark is stored even while the button has no window; only the repaint needs one.
        if (slot.button->GetSafeHwnd())
            slot.button->Invalidate(FALSE);
    }
}

// Takes a null slot, so callers can pass the result of Slot() unchecked. The slot keeps the state
// by itself, because a record can have a slot without a button.
void SetSlotAlarm(AlarmSlot* slot, int alarm)
{
    if (!slot)
        return;
    slot->alarm = alarm;
    if (slot->button)
        slot->button->SetAlarm(alarm);
}

// Besides 0 and 1 the value 2 is used: MarkHostZonesPending sets it while an arm or disarm request
// is under way.
void SetSlotArmed(AlarmSlot* slot, int armed)
{
    if (!slot)
        return;
    slot->armed = armed;
    if (slot->button)
        slot->button->SetArmed(armed);
}

}  // namespace

// ---- online states ----

void CAlarmDlg::ApplyOnline(tagDeviceInfoList& r, int state)
{
    for (auto& [key, slot] : r.alarmSlots)
        SetOffline(slot, state == 0 ? 1 : 0);
    // The comparison depends on the order of the kind values: a record whose kind lies above
    // kEntryIpc gets only its buttons marked here. Channels and inputs share the base row of their
    // device, so the icon in column 0 must not be written for them.
    if (r.kind <= kEntryIpc) {
        const bool ipc = r.kind == kEntryIpc;
        SetCellIcon(r.baseRow, 0,
                    state == 0 ? (ipc ? kIconIpcOffline : kIconDeviceOffline) : (ipc ? kIconIpcOnline : kIconDeviceOnline));
    }
}

void CAlarmDlg::UpdateDeviceOnline(const char* pszDeviceId)
{
    COrganizationStore* store = Store();
    if (!store || !pszDeviceId)
        return;
    const int state = store->GetDeviceState(pszDeviceId);
    // Only 0 (offline) and 1 (online) are shown; with another answer the icons and marks stay as
    // they were.
    if (state != 0 && state != 1)
        return;
    bool matched = false;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (!r.HasId(pszDeviceId)) {
            // The records of one device form one run, so the first foreign record after a match
            // ends the walk.
            if (matched)
                break;
            continue;
        }
        matched = true;
        ApplyOnline(r, state);
    }
}

void CAlarmDlg::UpdateAllDevicesOnline()
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    // -1 means no known state and changes nothing. A device or IPC record fetches the state once,
    // and the channel and input records after it reuse that value, which spares a store query for
    // each of them.
    int state = -1;
    for (tagDeviceInfoList& r : m_DevInfos) {
        // The zones behind a host header must not inherit the state of the device listed before
        // it.
        if (r.kind == kEntryHost)
            state = -1;
        else if (r.kind == kEntryDevice || r.kind == kEntryIpc)
            state = store->GetDeviceState(r.id);
        if (state == 0 || state == 1)
            ApplyOnline(r, state);
    }
}

// The counterpart of UpdateDeviceOnline for alarm hosts, with the state taken from
// GetAlarmHostState. The header and the zone buttons get the mark, but only the header has an
// icon, in column 0 of the group's first row.
void CAlarmDlg::UpdateHostOnline(const char* pszDeviceId)
{
    COrganizationStore* store = Store();
    if (!store || !pszDeviceId)
        return;
    const int state = store->GetAlarmHostState(pszDeviceId);
    if (state != 0 && state != 1)
        return;
    bool matched = false;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (!r.HasId(pszDeviceId)) {
            if (matched)
                break;
            continue;
        }
        matched = true;
        for (auto& [key, slot] : r.alarmSlots)
            SetOffline(slot, state == 0 ? 1 : 0);
        if (r.kind == kEntryHost)
            SetCellIcon(r.baseRow, 0, state == 0 ? kIconDeviceOffline : kIconDeviceOnline);
    }
}

// Mirrors UpdateAllDevicesOnline: here the host header fetches the state its zones reuse, and a
// device or IPC record resets it to -1 so that its sources are left alone.
void CAlarmDlg::UpdateAllHostsOnline()
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    int state = -1;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (r.kind == kEntryHost)
            state = store->GetAlarmHostState(r.id);
        else if (r.kind == kEntryDevice || r.kind == kEntryIpc)
            state = -1;
        if (state == 0 || state == 1)
            ApplyOnline(r, state);
    }
}

void CAlarmDlg::UpdateTelvOnline(const char* pszDeviceId, int nNumber)
{
    COrganizationStore* store = Store();
    if (!store || !pszDeviceId)
        return;
    const int state = store->GetHostChannelState(pszDeviceId, nNumber);
    if (state != 0 && state != 1)
        return;
    bool processed = false;
    for (tagDeviceInfoList& r : m_DevInfos) {
        // Number -1 stands for the header record, another number for the one channel record that
        // carries it. With nNumber 3 the header is passed over and only channel 3 is marked.
        const bool match = r.HasId(pszDeviceId) && (nNumber == -1 ? r.kind == kEntryTelv
                                                                   : r.kind == kEntryTelvChannel && r.number == nNumber);
        if (!match) {
            if (processed)
                break;
            continue;
        }
        processed = true;
        for (auto& [key, slot] : r.alarmSlots)
            SetOffline(slot, state == 0 ? 1 : 0);
    }
}

void CAlarmDlg::UpdateAllTelvOnline()
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (r.kind != kEntryTelv && r.kind != kEntryTelvChannel)
            continue;
        // Each record asks for its own state, since a channel may differ from its header; nothing
        // is carried over from the record before. There is no grid icon to set, as these records
        // have no rows.
        const int state = store->GetHostChannelState(r.id, r.kind == kEntryTelv ? -1 : r.number);
        if (state == 0 || state == 1)
            for (auto& [key, slot] : r.alarmSlots)
                SetOffline(slot, state == 0 ? 1 : 0);
    }
}

// ---- alarm-host zones (803) ----

void CAlarmDlg::RefreshZone(tagDeviceInfoList& r, bool armCell, bool bypassCell)
{
    if (!IsValidZone(r.number))
        return;
    const GridCell cell = ZoneArmCell(r.baseRow, r.number);
    AlarmSlot* slot = r.Slot(kSlotZone);
    if (armCell) {
        // A running alarm takes precedence over the armed state. The alarm is asked for this zone,
        // but the armed state for number -1, because a host is armed as a whole; all its idle
        // zones therefore show the same armed icon.
        if (PlatformActive(r.id, r.number, kTypeExternal, 2)) {
            SetCellIcon(cell.row, cell.column, kIconExternalAlarm);
            SetSlotAlarm(slot, 1);
        } else {
            const bool armed = PlatformArmed(r.id, -1, kTypeExternal, 2);
            SetCellIcon(cell.row, cell.column, armed ? kIconExternalArmed : kIconExternalIdle);
            SetSlotArmed(slot, armed ? 1 : 0);
        }
    }
    // The ByPass row lies directly below the Arm row of the same 16 zones, in the same column.
    if (bypassCell)
        SetCellIcon(cell.row + 1, cell.column, PlatformBypassed(r.id, r.number) ? kIconBypassed : kIconNotBypassed);
}

// Runs after the zone loop of its callers and never inside it, because ReorderDeviceList can clear
// and rebuild m_DevInfos. Only the armed-only section on the zone page depends on host arming, so
// elsewhere the reload of the lists is enough.
void CAlarmDlg::AfterHostArmState()
{
    const BOOL changed = ReloadAlarmLists();
    if (m_LeftSection != 1 || m_DevKindPage != 1)
        return;
    if (!changed) {
        // SendMessage returns only when the tree has been refilled, so the grid is reordered after
        // the tree.
        SendMessage(WM_REFRESH_DEVICE_LISTS);
        ReorderDeviceList();
    }
    ShowLeftPage();
}

void CAlarmDlg::OnHostArmState(const char* pszDeviceId, int nZone, int nKind)
{
    if (!Store() || !pszDeviceId)
        return;
    // p1 -1 refreshes the Arm cells (and with p2 1 the ByPass cells too); any other p1 the
    // ByPass cells only.
    const bool armCells = nZone == -1;
    // nZone does not narrow the refresh to one zone. With (-1, 0) the host's Arm cells are
    // renewed, with (-1, 1) both rows, and with (5, 0) the ByPass cells of all its zones.
    const bool bypassCells = !armCells || nKind == 1;
    for (tagDeviceInfoList& r : m_DevInfos)
        if (r.kind == kEntryZone && r.HasId(pszDeviceId))
            RefreshZone(r, armCells, bypassCells);
    AfterHostArmState();
}

void CAlarmDlg::ResetHostArmStates()
{
    if (!Store())
        return;
    for (tagDeviceInfoList& r : m_DevInfos)
        if (r.kind == kEntryZone)
            RefreshZone(r, true, true);
    AfterHostArmState();
}

// ---- alarms beginning and ending ----

void CAlarmDlg::UpdateDeviceAlarmState(int nChannel, int nState, int nAlarmType, int nDeviceClass,
                                       const char* pszDeviceId)
{
    if (!pszDeviceId)
        return;
    // A state other than 1 counts as the end of the alarm.
    const bool begins = nState == 1;
    // Sets one cell and its slot together; without a slot for the type neither is touched. When
    // the alarm ends, the armed state is asked again instead of being taken from the slot, so the
    // cell falls back to the state that holds now.
    auto mark = [&](tagDeviceInfoList& r, int row, int column, int slotKey, int type, int channel, int category) {
        AlarmSlot* slot = r.Slot(slotKey);
        if (!slot)
            return;
        if (begins) {
            SetCellIcon(row, column, DevCellIcon(type, kCellAlarm));
            SetSlotAlarm(slot, 1);
            return;
        }
        const bool armed = PlatformArmed(r.id, channel, type, category);
        SetCellIcon(row, column, DevCellIcon(type, armed ? kCellArmed : kCellIdle));
        SetSlotAlarm(slot, 0);
    };
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (!r.HasId(pszDeviceId))
            continue;
        switch (r.kind) {
        case kEntryIpc:
            // Device class 2 is the alarm hosts' class; the device cases reject it and only the
            // zone case accepts it.
            if (nDeviceClass == 2)
                break;
            // On an IPC record the number is not a channel: 1 says that it has an alarm input the
            // user may use, and only then does it have an external slot.
            if (nAlarmType == kTypeExternal && r.number != 1)
                break;
            // A negative offset means that the type has no row in the device's group.
            if (AlarmTypeRowOffset(nAlarmType) >= 0)
                mark(r, r.baseRow + AlarmTypeRowOffset(nAlarmType), 2, AlarmTypeSlotKey(nAlarmType), nAlarmType,
                     nChannel, 1);
            break;
        case kEntryChannel:
            // Channel n stands in column 2 + n, so channel 0 is in column 2. From number 16 on
            // SetCellIcon drops the column, while the slot and button are still updated.
            if (nDeviceClass != 2 && r.number == nChannel &&
                (nAlarmType == kTypeMotion || nAlarmType == kTypeLoss || nAlarmType == kTypeCover))
                mark(r, r.baseRow + AlarmTypeRowOffset(nAlarmType), 2 + r.number, AlarmTypeSlotKey(nAlarmType),
                     nAlarmType, nChannel, 1);
            break;
        case kEntryInput:
            if (nDeviceClass != 2 && r.number == nChannel && nAlarmType == kTypeExternal)
                mark(r, r.baseRow + 3, 2 + r.number, kSlotExternal, kTypeExternal, nChannel, 1);
            break;
        case kEntryZone:
            if (nDeviceClass == 2 && nAlarmType == kTypeExternal && r.number == nChannel && IsValidZone(nChannel)) {
                const GridCell cell = ZoneArmCell(r.baseRow, r.number);
                AlarmSlot* slot = r.Slot(kSlotZone);
                if (!slot)
                    break;
                if (begins) {
                    SetCellIcon(cell.row, cell.column, kIconExternalAlarm);
                    SetSlotAlarm(slot, 1);
                } else {
                    // The host's armed state is asked with -1, as in RefreshZone; the zone's
                    // number would not give it.
                    const bool armed = PlatformArmed(r.id, -1, kTypeExternal, 2);
                    SetCellIcon(cell.row, cell.column, armed ? kIconExternalArmed : kIconExternalIdle);
                    SetSlotAlarm(slot, 0);
                }
            }
            break;
        default: break;
        }
    }
}

// ---- after arming changed (1538) ----

void CAlarmDlg::OnAlarmStatesChanged()
{
    if (!GetSafeHwnd())
        return;
    for (tagDeviceInfoList& r : m_DevInfos) {
        switch (r.kind) {
        case kEntryIpc:
            // The IPC has a single source, addressed as channel 0 in column 2.
            for (int type : {kTypeLoss, kTypeCover, kTypeMotion})
                ApplyCellRule(r, r.baseRow + AlarmTypeRowOffset(type), 2, type, 0);
            if (r.number == 1)
                ApplyCellRule(r, r.baseRow + 3, 2, kTypeExternal, 0);
            break;
        // A number from 16 on has no grid column: its slot and button change all the same.
        case kEntryChannel:
            if (r.number >= 0)
                for (int type : {kTypeLoss, kTypeCover, kTypeMotion})
                    ApplyCellRule(r, r.baseRow + AlarmTypeRowOffset(type), 2 + r.number, type, r.number);
            break;
        case kEntryInput:
            if (r.number >= 0)
                ApplyCellRule(r, r.baseRow + 3, 2 + r.number, kTypeExternal, r.number);
            break;
        case kEntryTelvChannel:
            for (int type : TelvAlarmTypes()) {
                AlarmSlot* slot = r.Slot(type + kTelvSlotOffset);
                if (!slot)
                    continue;
                const int armed = PlatformArmed(r.id, r.number, type, 3) ? 1 : 0;
                slot->armed = armed;
                // SetArmed is called only when the button shows another state, so an unchanged
                // button is left alone.
                if (slot->button && slot->button->m_armState != armed)
                    slot->button->SetArmed(armed);
            }
            break;
        default: break;
        }
    }
    const BOOL changed = ReloadAlarmLists();
    // Page 1, the zones, is served by AfterHostArmState; this handler covers the other pages of
    // the armed-only section.
    if (m_LeftSection != 1 || m_DevKindPage == 1)
        return;
    if (!changed) {
        // The armed-only page: the tree is refilled only when a listed source is no longer armed.
        if (NeedsListRefresh())
            SendMessage(WM_REFRESH_DEVICE_LISTS);
        ReorderDeviceList();
    }
    ShowLeftPage();
}

// The device panel's name for the same question: does the list hold a source no longer armed?
BOOL CAlarmDlg::NeedsListRefresh() { return AnyListedSourceUnarmed(); }

// ---- pending marks ----

int CAlarmDlg::MarkHostZonesPending(int nodeType, int arming, CFLAlarmHost* host, int zone)
{
    if (m_LeftSection == 1)
        return 1;
    if (!host)
        return -1;
    // A zone number outside 0..255 indexes no rights and no row.
    if (nodeType != 6 && !IsValidZone(zone))
        return -1;
    const CFLHostRights& rights = host->m_rights;
    int result = -1;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (r.kind != kEntryZone || !r.HasId(host->m_szId)) {
            // The result leaves -1 as soon as a zone of the host has been judged, so a foreign
            // record after that ends the walk.
            if (result != -1)
                break;
            continue;
        }
        const int z = r.number;
        if (!IsValidZone(z)) {
            if (result != 1)
                result = 0;
            continue;
        }
        const GridCell cell = ZoneArmCell(r.baseRow, z);
        if (nodeType == 6) {
            // Each zone is judged by its own right. With arming 1 and a right to arm zone 3 but
            // not zone 4, zone 3 turns orange and the result stays 1 after zone 4.
            if ((ZoneMayArm(rights, z) && arming == 1) || (ZoneMayDisarm(rights, z) && arming == 0)) {
                SetCellIcon(cell.row, cell.column, kIconArmPending);
                SetSlotArmed(r.Slot(kSlotZone), 2);
                result = 1;
            } else if (result != 1) {
                result = 0;
            }
            continue;
        }
        if (z != zone)
            continue;
        // A bypass is refused while the zone is in alarm or its host is armed.
        const bool busy = PlatformActive(r.id, z, kTypeExternal, 2) || PlatformArmed(r.id, -1, kTypeExternal, 2);
        if (ZoneMayBypass(rights, z) && !busy) {
            SetCellIcon(cell.row + 1, cell.column, kIconBypassPending);
            result = 1;
        } else if (result != 1) {
            result = 0;
        }
        break;
    }
    return result;
}

// ---- the entry filter ----

int CAlarmDlg::IsEntryShown(const char* deviceId, int number, int kind)
{
    // AddAlarmHostInfos asks for a whole host with number -2 and kind -1; the kind is replaced
    // here so that the tests below treat it as zones.
    if (number == -2)
        kind = kEntryZone;
    if (m_LeftSection == 2)
        return m_ShownTaskChannels.count(TaskChannelKey(deviceId, number, kind)) ? 1 : -1;
    if (!m_ArmedTasks.empty()) {
        for (const auto& [id, task] : m_ArmedTasks)
            for (const tagAlarmParam& c : task.channels)
                if (TaskChannelMatches(c, deviceId, number, kind))
                    return 1;
        return -1;
    }
    if (m_LeftSection == 0) {
        switch (m_DevKindPage) {
        case 0: return kind == kEntryZone || kind == kEntryTelvChannel ? -1 : 1;
        case 1: return kind == kEntryZone ? 1 : -1;
        case 2: return kind == kEntryTelvChannel ? 1 : -1;
        default: return 1;
        }
    }
    if (m_LeftSection == 1) {
        switch (m_DevKindPage) {
        case 0:
            if (kind == kEntryZone || kind == kEntryTelvChannel)
                return -1;
            // Number -1 means the owner itself, which has no armed state of its own on this page
            // and is therefore shown.
            if (number == -1)
                return 1;
            if (kind == kEntryIpc || kind == kEntryChannel) {
                // One armed type is enough to keep a channel in the armed-only list.
                for (int type : {kTypeMotion, kTypeCover, kTypeLoss})
                    if (PlatformArmed(deviceId, number, type, 1))
                        return 1;
                return -1;
            }
            if (kind == kEntryInput)
                return PlatformArmed(deviceId, number, kTypeExternal, 1) ? 1 : -1;
            return 1;
        case 1:
            // A host is armed as a whole: the module answers that for number -1 only.
            return kind == kEntryZone && PlatformArmed(deviceId, -1, kTypeExternal, 2) ? 1 : -1;
        case 2:
            if (kind != kEntryTelvChannel)
                return -1;
            for (int type : TelvAlarmTypes())
                if (PlatformArmed(deviceId, number, type, 3))
                    return 1;
            return -1;
        default: return 1;
        }
    }
    return -1;
}

// ---- the device buttons' counters, every second ----

void CAlarmDlg::RefreshDeviceSummaries()
{
    COrganizationStore* store = Store();
    if (!store)
        return;
    for (tagDeviceInfoList& r : m_DevInfos) {
        if (r.kind == kEntryTelvChannel) {
            // The slot key is the alarm type plus kTelvSlotOffset, so subtracting the offset gives
            // back the type to count.
            for (auto& [key, slot] : r.alarmSlots)
                if (slot.button)
                    slot.button->SetOpenAlarmCount(CountOpenAlarms(r.id, r.number, key - kTelvSlotOffset));
            continue;
        }
        if (!r.IsHeader() && r.kind != kEntryIpc)
            continue;
        CAlarmShowBtn* button = nullptr;
        // The button with the counters is found by its kind, since a record may hold buttons of
        // alarm types as well.
        for (auto& [key, slot] : r.alarmSlots)
            if (slot.button && slot.button->m_kind == kTypeDevice) {
                button = slot.button;
                break;
            }
        if (!button)
            continue;
        const DeviceSummary s = CountDeviceSummary(r);
        // An owner that is no longer in the store keeps its last counters.
        if (s.found)
            button->SetCounts(s.sources, s.alarms, s.armed);
    }
}

// Sources are counted once, the armed and alarm figures once per type. A device with two channels
// armed for motion and loss and one armed input gives sources 3 and armed 2 * 2 + 1 = 5.
DeviceSummary CAlarmDlg::CountDeviceSummary(const tagDeviceInfoList& r)
{
    DeviceSummary s;
    COrganizationStore* store = Store();
    if (!store)
        return s;
    auto count = [&](const char* id, int number, int type, int category) {
        s.armed += PlatformArmed(id, number, type, category) ? 1 : 0;
        s.alarms += PlatformActive(id, number, type, category) ? 1 : 0;
    };
    if (r.kind == kEntryDevice || r.kind == kEntryIpc) {
        CFLDevice* device = store->FindDeviceById(r.id);
        if (!device)
            return s;
        s.found = true;
        const CFLRights& rights = device->m_rights;
        if (r.kind == kEntryIpc) {
            // The IPC was found but the user has no right on it: found stays true, so its button
            // shows zeros.
            if (!(rights.CanLiveView() || rights.CanPlayback() || rights.CanAlarm()))
                return s;
            s.sources = 1;
            for (int type : {kTypeLoss, kTypeMotion, kTypeCover})
                count(r.id, 0, type, 1);
            return s;
        }
        // The device's own channels and inputs by number, so a numbering with gaps counts
        // every source the grid lists.
        for (const auto& [n, channel] : device->Channels()) {
            if (!channel || !(rights.CanLiveViewChannel(n) || rights.CanPlaybackChannel(n) || rights.CanPtzChannel(n)))
                continue;
            ++s.sources;
            for (int type : {kTypeLoss, kTypeMotion, kTypeCover})
                count(r.id, n, type, 1);
        }
        for (const auto& [n, input] : device->Alarms()) {
            if (!input || !rights.CanAlarmInput(n))
                continue;
            ++s.sources;
            count(r.id, n, kTypeExternal, 1);
        }
        return s;
    }
    if (r.kind == kEntryHost) {
        CFLAlarmHost* host = store->FindAlarmHostById(r.id);
        if (!host)
            return s;
        s.found = true;
        // One query answers for the whole host, and each valid zone then adds it: an armed host
        // with 8 zones gives sources 8 and armed 8.
        const bool hostArmed = PlatformArmed(r.id, -1, kTypeExternal, 2);
        for (const auto& [z, zone] : host->Zones()) {
            if (!zone || !IsValidZone(z))
                continue;
            ++s.sources;
            s.armed += hostArmed ? 1 : 0;
            s.alarms += PlatformActive(r.id, z, kTypeExternal, 2) ? 1 : 0;
        }
        return s;
    }
    if (r.kind == kEntryTelv) {
        CFLTelv* telv = store->FindTelvById(r.id);
        if (!telv)
            return s;
        s.found = true;
        s.sources = telv->GetChannelCount();
        for (const auto& [number, channel] : telv->Channels())
            for (int type : TelvAlarmTypes()) {
                s.armed += PlatformArmed(r.id, number, type, 3) ? 1 : 0;
                // Adds the number of open alarms, so one type can raise the figure by more than
                // one, unlike the yes-or-no counts above.
                s.alarms += CountOpenAlarms(r.id, number, type);
            }
    }
    return s;
}
