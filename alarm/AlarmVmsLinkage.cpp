// The VMS window linkage: an alarm's linked cameras on TV-wall screens (Tunnel 1500 over
// request 901), its stop, the clearing of a category and of the screens the device tree stopped.

#include "alarm/AlarmVmsLinkage.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"
#include "core/AlarmTypeNames.h"
#include "core/AppContext.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "model/TNLProtocol.h"
#include "model/VendorCode.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAlarmIdBytes = 255;

bool ScreenInRange(std::int32_t screen)
{
    return screen >= 0 && screen <= kVmsLastScreen;
}

// Hands the rule's TV-wall targets out in turn, one per alarm. The first usable target whose flag
// is 0 gets the alarm and its flag becomes 1; stopping an alarm does not reset the flag, so the
// turn moves on whether or not earlier alarms are still shown. With three usable targets, alarms
// one to three get targets 0, 1 and 2, the fourth gets 0 again and leaves the flags at 1, 0, 0,
// and the fifth gets 1.
void PlanRuleTarget(VmsLinkageTable& table, const AlarmRelate& rule, const AlarmGlobal* tvRecord,
                    std::int32_t category, const VmsScreenUsable& usable, std::vector<VmsStartOperation>& out)
{
    std::vector<std::int32_t>& inUse = table.targetsInUse[rule.id];
    // The flags follow the rule's target order by index, so the list is fitted to the current
    // number of targets: added ones start free, and the flags of targets cut from the end go.
    inUse.resize(rule.tvs.size(), 0);
    int idle = -1;
    int firstUsable = -1;
    for (std::size_t i = 0; i < rule.tvs.size(); ++i) {
        const AlarmRelateTv& target = rule.tvs[i];
        if (!ScreenInRange(target.chlindex) || !usable(target.devid, target.chlindex))
            continue;
        if (firstUsable < 0)
            firstUsable = int(i);
        if (inUse[i] == 0) {
            idle = int(i);
            break;
        }
    }
    // No usable target means no operation and no sequence number used; PlanVmsLinkage does not
    // fall back to the global screens then.
    if (firstUsable < 0)
        return;
    if (idle < 0) {
        // Every usable target was given: start the round again at the first one.
        for (std::size_t i = 0; i < inUse.size(); ++i)
            inUse[i] = int(i) <= firstUsable ? 1 : 0;
        idle = firstUsable;
    } else {
        inUse[std::size_t(idle)] = 1;
    }
    const AlarmRelateTv& target = rule.tvs[std::size_t(idle)];
    VmsStartOperation op;
    op.record = {++table.seq, target.devid, target.chlindex, kVmsRuleTarget};
    op.alarm = kVmsStartRuleTarget;
    // A single camera gets a one-window layout whatever window number the rule gives it; two or
    // more get a four-window layout.
    if (rule.cameras.size() == 1) {
        op.windowNum = 1;
        op.windows.push_back({0, 0});
    } else {
        op.windowNum = 4;
        // A camera goes into the window its number names, in the rule's order.
        std::size_t next = 0;
        // Only the next unplaced camera is compared with each window, so the rule's cameras have
        // to come in ascending window number. Numbers 1, 3 and 4 give windows 0, 2 and 3, with
        // window 1 left empty.
        for (int w = 0; w < 4 && next < rule.cameras.size(); ++w) {
            if (rule.cameras[next].id == w + 1)
                op.windows.push_back({w, int(next++)});
        }
    }
    // When the target is also one of the global record's screens, the alarm is noted there too, so
    // that PlanGlobalScreens sees the screen as busy and prefers an idle one. The used count is
    // left alone.
    if (tvRecord) {
        const VmsScreenKey key{target.devid, target.chlindex};
        const bool listed = std::any_of(tvRecord->tvs.begin(), tvRecord->tvs.end(), [&](const AlarmGlobalTv& s) {
            return s.devid == key.first && s.chlindex == key.second;
        });
        if (listed)
            table.screens[key].alarms[op.record.seq] = category;
    }
    out.push_back(std::move(op));
}

// Spreads the cameras over the global screens in as many operations as needed. Each pass serves
// one screen, and the first choice is a usable one with no alarm and a free window. Six cameras on
// two idle screens of four windows put cameras 0 to 3 on the first and cameras 4 and 5 into
// windows 0 and 1 of the second. A following alarm with one camera finds no idle screen and goes
// into window 2 of the second.
void PlanGlobalScreens(VmsLinkageTable& table, const AlarmRelate& rule, const AlarmGlobal& tvRecord,
                       std::int32_t category, const VmsScreenUsable& usable, std::vector<VmsStartOperation>& out)
{
    const std::vector<AlarmGlobalTv>& screens = tvRecord.tvs;
    // Looking a screen up creates its entry with no windows used and no alarms, so a screen not
    // served before counts as empty. References into the map stay valid while further entries are
    // added.
    auto stateOf = [&](std::size_t i) -> VmsLinkageTable::Screen& {
        return table.screens[{screens[i].devid, screens[i].chlindex}];
    };
    int remaining = int(rule.cameras.size());
    int camera = 0;
    // Without an idle screen that has room, the fallback is ranked: the first full screen without
    // an alarm, then the first busy one with room, then the first full and busy one. A better kind
    // found later replaces the noted one; among equals the earliest stays.
    enum Note { None, BusyWithRoom, FullIdle, FullBusy };
    while (remaining > 0) {
        int taken = -1;
        int start = 0;
        int n = 0;
        int noted = -1;
        Note note = None;
        bool roomNoted = false;
        bool anyUsable = false;
        bool anyRoom = false;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const AlarmGlobalTv& s = screens[i];
            if (!ScreenInRange(s.chlindex) || !usable(s.devid, s.chlindex))
                continue;
            anyUsable = true;
            VmsLinkageTable::Screen& st = stateOf(i);
            const bool room = st.used < s.wndnum;
            const bool idle = st.alarms.empty();
            anyRoom = anyRoom || room;
            if (room && idle) {
                taken = int(i);
                start = st.used;
                n = std::min(remaining, s.wndnum - st.used);
                st.used += n;
                break;
            }
            if (room) {
                if (note != FullIdle && !roomNoted) {
                    noted = int(i);
                    note = BusyWithRoom;
                    roomNoted = true;
                }
            } else if (idle) {
                if (note != FullIdle) {
                    noted = int(i);
                    note = FullIdle;
                }
            } else if (noted < 0) {
                noted = int(i);
                note = FullBusy;
            }
        }
        if (!anyUsable)
            break;
        if (taken < 0) {
            if (noted < 0)
                break;
            // Rotate around the noted screen: those before it count as full, those after as empty.
            for (std::size_t i = 0; i < screens.size(); ++i) {
                if (int(i) < noted)
                    stateOf(i).used = screens[i].wndnum;
                else if (int(i) > noted)
                    stateOf(i).used = 0;
            }
            const AlarmGlobalTv& s = screens[std::size_t(noted)];
            VmsLinkageTable::Screen& st = stateOf(std::size_t(noted));
            // A full screen without an alarm, or the noted one when no usable screen has room, is
            // filled afresh from window 0. Otherwise the cameras go after the windows already
            // given: with 2 of 4 used and three cameras left, windows 2 and 3 are filled now and
            // the third camera waits for the next pass.
            if (note == FullIdle || !anyRoom) {
                start = 0;
                n = std::min(remaining, s.wndnum);
                st.used = n;
            } else {
                if (st.used >= s.wndnum)
                    st.used = 0;
                start = st.used;
                n = std::min(remaining, s.wndnum - st.used);
                st.used += n;
            }
            taken = noted;
        }
        if (n <= 0)
            break;  // a screen without windows ends the allocation
        remaining -= n;
        const AlarmGlobalTv& s = screens[std::size_t(taken)];
        VmsStartOperation op;
        op.record = {++table.seq, s.devid, s.chlindex, kVmsGlobalScreen};
        op.alarm = kVmsStartGlobalScreen;
        op.windowNum = std::min(s.wndnum, TNL_MAX_WINDOWS);
        for (int w = start; w < start + n; ++w, ++camera) {
            if (w < TNL_MAX_WINDOWS)
                op.windows.push_back({w, camera});
        }
        // The screen holds this alarm until it is stopped, so the next alarm looks for an idle one.
        stateOf(std::size_t(taken)).alarms[op.record.seq] = category;
        out.push_back(std::move(op));
    }
}

struct Services {
    CAppContext* context = nullptr;
    COrganizationStore* store = nullptr;
    ILogicMdl* logic = nullptr;
    CAlarmEngine* engine = nullptr;
    CManageDlg* workspace = nullptr;
};

// Gathered afresh for each call. Any of these may be null, and without a context all are, so
// callers test the ones they need.
Services GetServices()
{
    Services s;
    s.context = PeekAppContext();
    if (!s.context)
        return s;
    s.store = s.context->OrganizationStore();
    s.logic = s.context->LogicMdl();
    s.engine = s.context->AlarmEngine();
    s.workspace = s.context->m_windows.pManageDlg;
    return s;
}

// A screen the client may drive now: a known, reachable server with the alarm right and the
// screen's right, on a TV wall the workspace lists.
bool ScreenUsableNow(const Services& s, std::int32_t server, std::int32_t screen)
{
    if (!s.store || !s.logic || !ScreenInRange(screen))
        return false;
    const QByteArray id = QByteArray::number(server);
    CFLServer* node = s.store->FindServerByName(id.constData());
    int state = 0;
    if (!node || s.logic->FindByName(id.constData(), &state) != 0 || state == 0)
        return false;
    if (node->m_rights.Value(8) == 0 || !node->m_rights.CanSendChannel(screen))
        return false;
    return s.workspace && s.workspace->FindVmsChannel(id.constData(), screen) >= 0;
}

void PostOperation(const Services& s, std::int32_t server, CTNLVMSOperate& operation)
{
    operation.Build();
    if (!s.logic)
        return;
    const LogicCommand command = BuildTunnelCommand(LogicReq::VmsTunnel, server, QByteArray(operation.GetBuffer()));
    s.logic->PostCommand(&command);
}

QByteArray LoginServerText(CAlarmDlg* dlg)
{
    if (!dlg)
        return QByteArray();
    dlg->m_LogNames.Take();
    return WideToAnsi(dlg->m_LogNames.Server());
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged
// while it is used. Null when no record has the TV-wall type.
const AlarmGlobal* TvRecordOf(const AlarmGlobalVector& globals)
{
    for (const AlarmGlobal& g : globals)
        if (g.alarmtype == ALARM_GLOBAL_TV_RECORD)
            return &g;
    return nullptr;
}

}  // namespace

// ---- plain parts ----

void VmsLinkageTable::ForgetAlarm(std::int32_t seqOfAlarm)
{
    for (auto& [key, screen] : screens)
        screen.alarms.erase(seqOfAlarm);
}

// A screen emptied here counts as idle again for the next alarm, though its used count stays.
void VmsLinkageTable::ForgetCategory(std::int32_t category)
{
    for (auto& [key, screen] : screens)
        std::erase_if(screen.alarms, [category](const auto& entry) {
            return category == 0 ? entry.second < kCategoryFirstTelv : entry.second == category;
        });
}

std::vector<VmsStartOperation> PlanVmsLinkage(VmsLinkageTable& table, const AlarmRelate& rule,
                                              const AlarmGlobal* tvRecord, bool relateOut, std::int32_t category,
                                              const VmsScreenUsable& usable)
{
    std::vector<VmsStartOperation> out;
    if (!(rule.nparam2 & RELATE_TV_WALL) || rule.cameras.empty())
        return out;
    // A rule's own targets count only while the alarm's option has its output switch on; with the
    // switch off the same rule uses the global screens.
    if (!rule.tvs.empty() && relateOut)
        PlanRuleTarget(table, rule, tvRecord, category, usable, out);
    else if (tvRecord && !tvRecord->tvs.empty())
        PlanGlobalScreens(table, rule, *tvRecord, category, usable, out);
    return out;
}

// A stop has to name the same id as its start, so both compose it here from the same parts. Server
// S1, category 4, number 12 and time T give S1|4|12|T.
QByteArray VmsAlarmId(const QByteArray& loginServer, std::int32_t category, std::int32_t seq,
                      const QByteArray& timeText)
{
    const QByteArray id = loginServer + '|' + QByteArray::number(category) + '|' + QByteArray::number(seq) + '|' +
                          timeText;
    return CutOnCharBoundary(id, kAlarmIdBytes);
}

void AddVmsWindowChannel(CTNLVMSOperate& operation, int window, const AlarmRelateChannel& camera,
                         COrganizationStore& store)
{
    if (window < 0 || window >= TNL_MAX_WINDOWS || !operation.windows[window])
        return;
    const QByteArray deviceId = FieldBytes(camera.devid, sizeof camera.devid);
    CFLDevice* device = store.FindDeviceById(deviceId.constData());
    if (!device)
        return;
    std::uint32_t id = 0;
    QByteArray title;
    // An IPC device is its own camera, so its numeric id and title are sent. For other devices the
    // channel with the camera's index gives both. An IPC id that is not a number becomes 0, as
    // toUInt returns.
    if (std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) == 0) {
        id = FieldBytes(device->m_szId, sizeof device->m_szId).toUInt();
        title = FieldBytes(device->m_szTitle, sizeof device->m_szTitle);
    } else {
        CFLChannel* channel = store.FindDeviceChannel(device, camera.chlindex);
        if (!channel)
            return;
        id = std::uint32_t(channel->m_nId);
        title = FieldBytes(channel->m_szName, sizeof channel->m_szName);
    }
    XMLProtocalChannel* c = operation.windows[window]->AddProtocalChannel(
        id, 0, 10, 0xFFFFFFFFu, DeviceVendorCode(FieldBytes(device->m_szManufacturer, sizeof device->m_szManufacturer).constData()));
    if (!c)
        return;
    CopyTextToField(c->deviceId, sizeof c->deviceId, FieldBytes(device->m_szId, sizeof device->m_szId));
    c->no = camera.chlindex;
    CopyTextToField(c->chlTitle, sizeof c->chlTitle, title);
}

std::int32_t VmsAlarmCategory(int alarmType, int deviceClass)
{
    if (alarmType >= kAlarmTypeTelvFirst)
        return AlarmTypeToIndex(alarmType);
    return AlarmCategoryOf(alarmType, deviceClass);
}

// ---- the operations ----

void RunVmsLinkage(std::vector<VmsLinkageRecord>& records, int alarmType, CAlarmDlg* dlg, const char* deviceId,
                   int channel, int deviceClass, const char* timeText)
{
    const Services s = GetServices();
    if (!dlg || !deviceId || !s.engine || !s.store)
        return;
    // The rule is found by this category and the option record by the key, which also depends on
    // the device class, while the table and the id use the separately derived written category.
    // The three come from different functions and are not interchangeable.
    const int category = AlarmTypeToCategory(alarmType);
    const int key = AlarmOptionKeyOf(category, deviceClass);
    AlarmGlobalVector globals;
    s.engine->GetAlarmGlobals(globals);
    const AlarmGlobal* tvRecord = TvRecordOf(globals);
    bool relateOut = false;
    for (const AlarmGlobal& g : globals) {
        if (g.alarmtype == key) {
            relateOut = (g.nswitch & ALARM_SWITCH_OUTPUTS) != 0;
            break;
        }
    }
    AlarmRelate rule;
    if (s.engine->FindAlarmRelate(deviceId, channel, category, deviceClass, rule) != 1)
        return;
    const std::int32_t written = VmsAlarmCategory(alarmType, deviceClass);
    // Planning already claims targets, windows and sequence numbers in the dialog's table, so each
    // planned operation is then sent without a further check. Without the logic module no screen
    // is usable and the plan is empty.
    const std::vector<VmsStartOperation> plan = PlanVmsLinkage(
        dlg->m_VmsLinkage, rule, tvRecord, relateOut, written,
        [&s](std::int32_t server, std::int32_t screen) { return ScreenUsableNow(s, server, screen); });
    const QByteArray server = LoginServerText(dlg);
    const QByteArray time = timeText ? QByteArray(timeText, int(strnlen(timeText, 32))) : QByteArray();
    for (const VmsStartOperation& op : plan) {
        CTNLVMSOperate operation;
        operation.SendType = 0;
        operation.Alarm = op.alarm;
        operation.SetWindowCount(op.windowNum);
        operation.MarkChannel(op.record.screen);
        CopyTextToField(operation.AlarmId, sizeof operation.AlarmId, VmsAlarmId(server, written, op.record.seq, time));
        for (const auto& [window, camera] : op.windows)
            AddVmsWindowChannel(operation, window, rule.cameras[std::size_t(camera)], *s.store);
        PostOperation(s, op.record.serverId, operation);
        records.push_back(op.record);
    }
}

void StopVmsLinkage(int alarmType, int deviceClass, const char* timeText, std::vector<VmsLinkageRecord> records)
{
    const Services s = GetServices();
    CAlarmDlg* centre = s.context ? s.context->m_windows.pAlarmDlg : nullptr;
    const std::int32_t category = VmsAlarmCategory(alarmType, deviceClass);
    const QByteArray server = LoginServerText(centre);
    const QByteArray time = timeText ? QByteArray(timeText, int(strnlen(timeText, 32))) : QByteArray();
    for (const VmsLinkageRecord& record : records) {
        // A screen that cannot be driven now gets no stop, yet its alarm is still forgotten below,
        // so that the table does not keep the screen busy for good.
        if (ScreenUsableNow(s, record.serverId, record.screen)) {
            CTNLVMSOperate operation;
            operation.SendType = 0;
            // The stop repeats the start's id and screen and carries no windows. The kind in the
            // record picks the value sent: 3 for a rule target, 4 for a global screen.
            operation.Alarm = record.kind == kVmsRuleTarget ? kVmsStopRuleTarget : kVmsStopGlobalScreen;
            operation.MarkChannel(record.screen);
            CopyTextToField(operation.AlarmId, sizeof operation.AlarmId, VmsAlarmId(server, category, record.seq, time));
            PostOperation(s, record.serverId, operation);
        }
        // The screen no longer holds the alarm; its used windows stay counted until the rotation.
        if (centre)
            centre->m_VmsLinkage.ForgetAlarm(record.seq);
    }
}

void StopVmsLinkageOfFilter(CAlarmDlg& dlg)
{
    const Services s = GetServices();
    const int tab = dlg.m_state.m_FilterTab;
    // Tabs 1 to 6 are categories themselves; any other tab, such as 0 or 9, clears with category
    // 0, which ForgetCategory takes as all device alarms.
    const std::int32_t category = tab >= 1 && tab <= 6 ? tab : 0;
    const QByteArray alarmId = CutOnCharBoundary(LoginServerText(&dlg) + "|0|0|0", kAlarmIdBytes);
    int count = 0;
    CFLServer** servers = s.store ? s.store->GetServerSlots(&count) : nullptr;
    for (int i = 0; servers && i < count; ++i) {
        CFLServer* server = servers[i];
        if (!server || server->m_rights.Value(8) == 0)
            continue;
        CTNLVMSOperate operation;
        operation.SendType = kVmsSendClearCategory;
        operation.Alarm = category;
        CopyTextToField(operation.AlarmId, sizeof operation.AlarmId, alarmId);
        PostOperation(s, FieldBytes(server->m_szName, sizeof server->m_szName).toInt(), operation);
    }
    dlg.m_VmsLinkage.ForgetCategory(category);
}

void CAlarmDlg::ClearGlobalAlarmTvChannels(int serverId, const BYTE flags[32])
{
    const Services s = GetServices();
    if (!s.engine || !flags)
        return;
    AlarmGlobalVector globals;
    s.engine->GetAlarmGlobals(globals);
    const AlarmGlobal* tvRecord = TvRecordOf(globals);
    if (!tvRecord)
        return;
    for (const AlarmGlobalTv& screen : tvRecord->tvs) {
        // The flags have 32 entries, so the index is checked before it is read, and a screen from
        // 32 on is left alone.
        if (screen.devid != serverId || screen.chlindex < 0 || screen.chlindex >= 32 || flags[screen.chlindex] != 1)
            continue;
        // The lookup uses find because operator[] would add an entry for a screen no alarm has
        // touched. Only the alarms go; the used count stays, so the next alarm continues after the
        // windows already given.
        auto it = m_VmsLinkage.screens.find({screen.devid, screen.chlindex});
        if (it != m_VmsLinkage.screens.end())
            it->second.alarms.clear();
    }
}

// ---- the confirmation path of the alarm list ----

void CAlarmDlg::StopVmsLinkage(const tagAlarmInfo& alarm)
{
    ::StopVmsLinkage(alarm.type, alarm.deviceClass, alarm.timeTextA, alarm.vmsWindows);
}

void CAlarmDlg::ClearCategoryOnServers(int)
{
    StopVmsLinkageOfFilter(*this);
    SendConfirmAllToCds(*this);
}
