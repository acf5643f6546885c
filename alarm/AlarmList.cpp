// The alarm centre's list: arrival of alarms, the rows, tabs, sorting and clicks.

#include "alarm/AlarmDlg.h"

#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/PlaybackRecords.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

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
    SyncList();
}

void CAlarmDlg::InsertTelvAlarm(const LogicNotify* pNotify, const QString& /*text*/, const QString& /*time*/)
{
    // The Telv records and their options belong to the Telv alarm code; until it stores
    // them there is nothing to add.
    (void)pNotify;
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
    if (header && header->idFrom == IDC_ALARM_LIST) {
        switch (header->code) {
        case NM_CLICK: OnAlarmListClick(); *pResult = 0; return TRUE;
        case NM_DBLCLK: *pResult = 0; return TRUE;
        case NM_RCLICK: OnAlarmListRClick(); *pResult = 0; return TRUE;
        case LVN_COLUMNCLICK:
            OnAlarmHeaderClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            *pResult = 0;
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- routes that belong to the device panel and the Telv records ----

void CAlarmDlg::ReorderDeviceList() {}
void CAlarmDlg::UpdateDeviceOnline(const char*) {}
void CAlarmDlg::UpdateAllDevicesOnline() {}
void CAlarmDlg::UpdateHostOnline(const char*) {}
void CAlarmDlg::UpdateAllHostsOnline() {}
void CAlarmDlg::UpdateTelvOnline(const char*, int) {}
void CAlarmDlg::UpdateAllTelvOnline() {}
void CAlarmDlg::OnTelvPicture(const LogicNotify* pNotify)
{
    // A reply no playback page asked for (page code 0) is the Telv pictures': until they are
    // kept, its buffer goes back to the allocator here.
    if (pNotify && RecordPageOf(*pNotify) == 0 && pNotify->payload >= LOGIC_FIRST_TOKEN && IsMemoryToken(pNotify->payload))
        DeleteMemory(pNotify->payload);
}
void CAlarmDlg::ResetHostArmStates() {}
void CAlarmDlg::OnHostArmState(const char*, int, int) {}
void CAlarmDlg::UpdateDeviceAlarmState(int, int, int, int, const char*) {}
void CAlarmDlg::ErasePendingEntry(const char*, const char*, int) {}
void CAlarmDlg::OnAlarmStatesChanged()
{
    ReloadAlarmConfig();
}
void CAlarmDlg::DeleteAlarmConfigFiles() {}
