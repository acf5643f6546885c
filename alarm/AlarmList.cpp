// The alarm centre's list: arrival of alarms, the rows, tabs, sorting and clicks.

#include "alarm/AlarmDlg.h"

#include "alarm/AlarmEngine.h"
#include "alarm/PlatformAlarmState.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/PlaybackRecords.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"

#include <QDateTime>

#include <cstring>

namespace {

std::int64_t NowSeconds()
{
    return GetClock().WallMs() / 1000;
}

COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

QString Text32(const char* field)
{
    return AnsiToWide(FieldBytes(field, 32));
}

// The department text of a node's parent, empty when it has none.
QString DepartmentOf(COrganizationStore* store, CFLXmlNode* node, bool* found)
{
    auto* department = dynamic_cast<CFLDepartment*>(store->GetParent(node));
    if (!department) {
        *found = false;
        return {};
    }
    return Text32(department->m_szTitle);
}

}  // namespace

// ---- the host's lookups ----

QString CAlarmDlg::Translate(const QString& key)
{
    return TranslateText(key);
}

QString CAlarmDlg::TelvTypeName(int type)
{
    QString out;
    return TelvAlarmTypeName(out, type);
}

AlarmSourceNames CAlarmDlg::LookupNames(const tagAlarmInfo& alarm)
{
    // A source the store lacks (or lost after a reload) is named by its id and number, so
    // the alarm keeps its row and its count.
    AlarmSourceNames names;
    names.device = Text32(alarm.deviceId);
    names.channel = QString::number(alarm.channel);
    names.hasChannel = alarm.type != kAlarmTypeDisconnect;
    names.found = false;
    COrganizationStore* store = Store();
    if (!store)
        return names;
    bool found = true;
    if (alarm.deviceClass == kAlarmClassTelv) {
        CFLTelv* telv = store->FindTelvById(alarm.deviceId);
        if (!telv)
            return names;
        names.device = Text32(telv->m_szName);
        if (alarm.channel != -1) {
            if (CFLTelvChannel* c = store->FindTelvChannel(telv, alarm.channel)) {
                names.channel = Text32(c->m_szName);
                names.hasChannel = true;
            } else {
                found = false;
            }
        }
        names.department = DepartmentOf(store, telv, &found);
    } else if (alarm.deviceClass == kAlarmClassHost) {
        CFLAlarmHost* host = store->FindAlarmHostById(alarm.deviceId);
        if (!host)
            return names;
        names.device = Text32(host->m_szTitle);
        if (alarm.type != kAlarmTypeDisconnect) {
            if (CFLHostChannel* zone = store->FindHostChannel(host, alarm.channel))
                names.channel = Text32(zone->m_szName);
            else
                found = false;
        }
        names.department = DepartmentOf(store, host, &found);
    } else {
        CFLDevice* device = store->FindDeviceById(alarm.deviceId);
        if (!device)
            return names;
        names.device = Text32(device->m_szTitle);
        const bool ipc = FieldBytes(device->m_szType, 32) == "IPC";
        if (alarm.type == kAlarmTypeExternal) {
            if (CFLAlarm* input = store->FindDeviceAlarm(device, alarm.channel))
                names.channel = Text32(input->m_szName);
            else
                found = false;
        } else if (ipc) {
            names.channel = names.device;
            names.hasChannel = true;
        } else if (alarm.type != kAlarmTypeDisconnect) {
            if (CFLChannel* channel = store->FindDeviceChannel(device, alarm.channel))
                names.channel = Text32(channel->m_szName);
            else
                found = false;
        }
        names.department = DepartmentOf(store, device, &found);
    }
    names.found = found;
    return names;
}

QString CAlarmDlg::DeviceTypeText(const char* deviceId, bool* found)
{
    COrganizationStore* store = Store();
    CFLDevice* device = store ? store->FindDeviceById(deviceId) : nullptr;
    *found = device != nullptr;
    return device ? Text32(device->m_szType) : QString();
}

void CAlarmDlg::SetBlinkTimer(bool running)
{
    if (!GetSafeHwnd())
        return;
    if (running)
        SetTimer(kAlarmBlinkTimer, 500);
    else
        KillTimer(kAlarmBlinkTimer);
}

void CAlarmDlg::ClearDetailText()
{
    if (m_DetailEdit.GetSafeHwnd())
        m_DetailEdit.SetWindowText(QString());
}

// ---- arrival ----

void CAlarmDlg::OnAlarm(const LogicNotify* pNotify, const QString& /*time*/)
{
    if (!pNotify)
        return;
    m_state.OnAlarm(pNotify->param1, pNotify->param2, pNotify->value1, pNotify->value2, pNotify->deviceId,
                    NowSeconds());
    // Arrivals come in storms: their rows may wait a moment to join the list together.
    m_AlarmList.SyncFromModelSoon();
}

void CAlarmDlg::InsertTelvAlarm(const LogicNotify* pNotify, const QString& text, const QString& time)
{
    // The key of the record OnTelvAlarm stored: without it the alarm was not kept.
    if (!pNotify || text.isEmpty() || !m_TelvRecords.Contains(text))
        return;
    CAppContext* context = PeekAppContext();
    CAlarmEngine* engine = context ? context->AlarmEngine() : nullptr;
    if (!engine)
        return;
    AlarmGlobalVector globals;
    engine->GetAlarmGlobals(globals);
    AlarmRelateVector rules;
    engine->GetAlarmRelations(rules);
    const QByteArray serverId = FieldBytes(pNotify->deviceId, 32);
    const int channel = INT(pNotify->value1);
    if (!TelvAlarmEntersCentre(globals, rules, serverId.constData(), channel, pNotify->param1))
        return;
    // The alarm keeps the time text the engine got, so that its linkage finds it.
    std::int64_t at = 0;
    if (!ParseAlarmTimeText(time.toLatin1().constData(), &at))
        at = NowSeconds();
    // Stored, not counted and not listed: its row comes with the next refill or its linkage.
    m_state.InsertTelvAlarm(serverId.constData(), channel, pNotify->param1, at);
}

void CAlarmDlg::RefreshAlarmList(int nKeep)
{
    m_state.RefreshAlarmList(nKeep);
    ReselectLinkageAlarm();
    UpdateTabButtons();
}

void CAlarmDlg::SyncList()
{
    m_AlarmList.SyncFromModel();
}

void CAlarmDlg::UpdateTabButtons()
{
    for (int tab = 0; tab < 8; ++tab) {
        const int command = AlarmCommandOfTab(tab);
        for (int row = 18; row <= 25; ++row) {
            CxSkinButton& button = m_Btn[std::size_t(row)];
            if (AlarmSkinTable().rows[std::size_t(row)].id == command && button.GetSafeHwnd())
                button.SetPressedLook(tab == m_state.m_FilterTab);
        }
    }
}

void CAlarmDlg::OnAlarmListClick()
{
    ShowSelectedAlarmLinkage(FALSE, TRUE);
}

void CAlarmDlg::OnAlarmRowDoubleClick()
{
    // The first row whose alarm is marked loses the mark; the selected alarm's linkage shows.
    for (int item = 0; item < m_state.m_Rows.Count(); ++item) {
        auto alarm = m_state.m_Alarms.find(m_state.m_Rows.ItemData(item));
        if (alarm != m_state.m_Alarms.end() && alarm->second.marked == 1) {
            alarm->second.marked = 0;
            break;
        }
    }
    ShowSelectedAlarmLinkage(TRUE, TRUE);
}

void CAlarmDlg::LocateAlarmDevice(int item)
{
    if (item < 0 || item >= m_state.m_Rows.Count())
        return;
    auto it = m_state.m_Alarms.find(m_state.m_Rows.ItemData(item));
    COrganizationStore* store = Store();
    if (it == m_state.m_Alarms.end() || !store)
        return;
    const tagAlarmInfo& alarm = it->second;
    HTREEITEM node = nullptr;
    {
        CSingleLock lock(&store->Lock(), TRUE);
        CFLDevice* device = nullptr;
        CFLAlarmHost* host = nullptr;
        if (alarm.deviceClass == kAlarmClassHost)
            host = store->FindAlarmHostById(alarm.deviceId);
        else if (alarm.deviceClass == kAlarmClassDevice)
            device = store->FindDeviceById(alarm.deviceId);
        if (!device && !host)
            return;
        switch (AlarmLocateNodeOf(m_LeftSection, m_DevKindPage, alarm.deviceClass, alarm.type,
                                  device && device->IsIpc())) {
        case AlarmLocateNode::Device: node = m_DevTree.FindItemByName(FL_NODE_DEVICE, alarm.deviceId); break;
        case AlarmLocateNode::Input: node = m_DevTree.FindItemById(device, alarm.channel, FL_NODE_ALARM); break;
        case AlarmLocateNode::Channel: node = m_DevTree.FindItemById(device, alarm.channel, FL_NODE_CHANNEL); break;
        case AlarmLocateNode::Host: node = m_DevTree.FindItemByName(FL_NODE_ALARMHOST, alarm.deviceId); break;
        case AlarmLocateNode::Zone: node = m_DevTree.FindItemInMap3(host, alarm.channel); break;
        case AlarmLocateNode::None: return;
        }
    }
    if (!node)
        return;
    m_DevTree.SelectItem(node);
    m_DevTree.EnsureVisible(node);
    // The device list shows the owner's group from its top row; a source it does not list
    // leaves it where it is.
    const bool ofHost = alarm.deviceClass == kAlarmClassHost;
    for (const tagDeviceInfoList& r : m_DevInfos) {
        const bool owner = ofHost ? r.kind == kEntryHost : r.kind == kEntryDevice || r.kind == kEntryIpc;
        if (!owner || !r.HasId(alarm.deviceId) || r.baseRow < 0)
            continue;
        CRect rc;
        if (m_DevInfoList.GetSafeHwnd() && m_DevInfoList.GetItemCount() > 0 &&
            m_DevInfoList.GetItemRect(0, &rc, LVIR_BOUNDS) && rc.Height() > 0)
            m_DevInfoList.Scroll(CSize(0, (r.baseRow - m_DevInfoList.GetTopIndex()) * rc.Height()));
        break;
    }
}

BOOL CAlarmDlg::AnyListedSourceUnarmed()
{
    for (const tagDeviceInfoList& r : m_DevInfos) {
        bool armed = true;
        switch (r.kind) {
        case kEntryIpc: armed = IsChannelInAlarm(0, r.id, 0); break;
        case kEntryChannel: armed = IsChannelInAlarm(0, r.id, r.number); break;
        case kEntryInput: armed = PlatformArmed(r.id, r.number, kAlarmTypeExternal, 1); break;
        // A host is armed as a whole: its query passes number -1.
        case kEntryZone: armed = PlatformArmed(r.id, -1, kAlarmTypeExternal, 2); break;
        case kEntryTelvChannel: armed = IsChannelInAlarm(3, r.id, r.number); break;
        default: break;
        }
        if (!armed)
            return TRUE;
    }
    return FALSE;
}

void CAlarmDlg::OnAlarmListRClick()
{
    const int item = m_AlarmList.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    if (CMenu* popup = m_ListMenuBar.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
}

void CAlarmDlg::OnAlarmHeaderClick(int column)
{
    m_AlarmList.SyncSelectionToModel();
    if (m_state.SortByColumn(column))
        ReselectLinkageAlarm();
}

BOOL CAlarmDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (OnDevicePanelNotify(header, pResult))
        return TRUE;
    if (header && header->idFrom == IDC_ALARM_LIST) {
        switch (header->code) {
        case NM_CLICK: OnAlarmListClick(); *pResult = 0; return TRUE;
        case NM_DBLCLK: {
            int item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
            // The row the operator saw, found again once the rows waiting to join the list did.
            if (m_AlarmList.SyncPending() && item >= 0 && item < m_AlarmList.GetItemCount()) {
                const int serial = int(m_AlarmList.GetItemData(item));
                SyncList();
                item = m_state.m_Rows.ItemOfSerial(serial);
            }
            LocateAlarmDevice(item);
            *pResult = 0;
            return TRUE;
        }
        case NM_RCLICK: OnAlarmListRClick(); *pResult = 0; return TRUE;
        case LVN_COLUMNCLICK:
            OnAlarmHeaderClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            *pResult = 0;
            return TRUE;
        default: break;
        }
    }
    if (header && header->idFrom == IDC_ALARM_DEV_TREE && header->code == NM_RCLICK) {
        OnDevTreeRClick(pResult);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- routes that belong to the device panel and the Telv records ----

void CAlarmDlg::OnTelvPicture(const LogicNotify* pNotify)
{
    // A reply no playback page asked for (page code 0) is the Telv pictures': until they are
    // kept, its buffer goes back to the allocator here.
    if (pNotify && RecordPageOf(*pNotify) == 0 && pNotify->payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(pNotify->payload))
        DeleteMemory(pNotify->payload);
}
// 808: the platform ended a Telv alarm (text2 its type, logText its server, source its channel).
// The centre keeps no entry of its own for it; the engine ends the records that last until the
// alarm ends, and their 1551 closes the alarm's linkage videos.
void CAlarmDlg::ErasePendingEntry(const char* pszText2, const char* pszLogText, int nSource)
{
    if (const std::optional<AlarmCommand> ended = TelvAlarmEndCommand(pszText2, pszLogText, nSource))
        QueueEngineEvent(*ended);
}
