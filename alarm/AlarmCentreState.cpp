/*
 * Holds the alarm centre's working state and turns arriving, confirmed and linked alarms into list
 * rows, counters and calls on the host interface. An arrival takes the next serial, which keys the
 * store and ties list rows, linkage entries and the current selection to the alarm. Confirming
 * logs and reports the alarm first, then removes its row, and erases it from the store last,
 * because the iterator and references die there. Telv alarms go another way: the operator's
 * confirmation only releases their linkage. The free functions keep no alarm state.
 */
#include "alarm/AlarmCentreState.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmTypes.h"
#include "core/AlarmTypeNames.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

const QColor kWhite(255, 255, 255);

bool SameId(const char* a, const char* b)
{
    return std::strncmp(a, b, 32) == 0;
}

QColor RowColourOf(int type, int deviceClass)
{
    switch (type) {
    case kAlarmTypeVideoLoss: return QColor(231, 130, 24);
    case kAlarmTypeExternal: return deviceClass == kAlarmClassHost ? QColor(0, 232, 0) : QColor(231, 0, 0);
    case kAlarmTypeMotion: return QColor(232, 232, 0);
    case kAlarmTypeCover: return QColor(0, 232, 232);
    case kAlarmTypeDisconnect: return QColor(21, 167, 252);
    default: return type >= kAlarmTypeTelvFirst ? QColor(0, 232, 0) : kWhite;
    }
}

QString TypeKeyOf(int type, int deviceClass)
{
    switch (type) {
    case kAlarmTypeVideoLoss: return QStringLiteral("VideoLose");
    case kAlarmTypeExternal: return deviceClass == kAlarmClassHost ? QStringLiteral("HostAlarm") : QStringLiteral("OuterAlarm");
    case kAlarmTypeMotion: return QStringLiteral("Motion Detect");
    case kAlarmTypeCover: return QStringLiteral("Video Cover");
    case kAlarmTypeDisconnect: return QStringLiteral("Discon");
    default: return {};
    }
}

}  // namespace

// Builds the colour, status and detail text of a list row. With the keys left untranslated, a
// motion alarm reads "Alarm(Motion Detect)! Histology: A, Device: B, Channel: C".
AlarmRowText BuildAlarmRowText(const tagAlarmInfo& alarm, const AlarmSourceNames& names, IAlarmCentreHost& host)
{
    AlarmRowText row;
    row.colour = RowColourOf(alarm.type, alarm.deviceClass);
    row.status = host.Translate(alarm.state == 1 ? QStringLiteral("Alarm") : QStringLiteral("AlarmDis"));
    QString typeText;
    if (alarm.type >= kAlarmTypeTelvFirst)
        typeText = host.TelvTypeName(alarm.type);
    else if (const QString key = TypeKeyOf(alarm.type, alarm.deviceClass); !key.isEmpty())
        typeText = host.Translate(key);
    if (typeText.isEmpty()) {
        row.description = row.status;
        return row;
    }
    QString text = row.status + QStringLiteral("(") + typeText + QStringLiteral(")! ") +
                   host.Translate(QStringLiteral("Histology")) + QStringLiteral(": ") + names.department +
                   QStringLiteral(", ") + host.Translate(QStringLiteral("Device")) + QStringLiteral(": ") + names.device;
    if (!(alarm.type == kAlarmTypeDisconnect && !names.hasChannel))
        text += QStringLiteral(", ") + host.Translate(QStringLiteral("Channel")) + QStringLiteral(": ") + names.channel;
    row.description = text.left(255);
    return row;
}

// Handles one report from a source. An end takes away the matching icon, is logged and returns
// there; the stored alarm stays until it is confirmed. Another state adds an icon where one
// applies, logs, then stores the alarm under a new serial.
void AlarmCentreState::OnAlarm(int type, int state, std::int64_t channel, std::int64_t deviceClass64,
                               const char* deviceId, std::int64_t now)
{
    const AlarmArrival arrival = AlarmArrivalOf(state);
    const int deviceClass = static_cast<int>(deviceClass64 & 0xffffffff);
    const int channel32 = static_cast<int>(channel & 0xffffffff);
    const AlarmLogIdentity log = AlarmLogIdentityOf(channel32, type, deviceClass);

    if (arrival == AlarmArrival::Ended) {
        // Searched from the newest icon back, so of several icons for one source the latest goes
        // first. Kind 5 marks host icons, which keeps a host and a device with the same id,
        // channel and type apart.
        for (auto it = m_AlarmBmps.rbegin(); it != m_AlarmBmps.rend(); ++it) {
            const bool kindMatches = deviceClass == kAlarmClassHost ? it->kind == 5 : it->kind != 5;
            if (SameId(it->deviceId, deviceId) && static_cast<std::int64_t>(it->channel) == channel &&
                it->type == type && kindMatches) {
                // A reverse iterator's base lies one element further on, so the next one's base is
                // the element itself. The erase invalidates the loop's iterator, hence the break.
                m_AlarmBmps.erase(std::next(it).base());
                break;
            }
        }
        if (m_AlarmBmps.empty() && m_bBlinking) {
            m_bBlinking = false;
            m_host.SetBlinkTimer(false);
        }
        m_host.WriteAlarmLog(1, deviceId, log.channel, log.type, now, 0, 0);
        return;
    }

    tagAlarmBmp icon;
    CopyTextToField(icon.deviceId, sizeof icon.deviceId, QByteArray(deviceId, static_cast<int>(strnlen(deviceId, 32))));
    icon.channel = channel32;
    icon.type = type;
    // Host alarms get an icon for the external type only. A device gets one unless the alarm is a
    // disconnect or the host interface cannot find the device.
    if (deviceClass == kAlarmClassHost) {
        if (type == kAlarmTypeExternal) {
            icon.kind = 5;
            m_AlarmBmps.push_back(icon);
        }
    } else if (type != kAlarmTypeDisconnect) {
        bool found = false;
        const QString typeText = m_host.DeviceTypeText(deviceId, &found);
        if (found) {
            icon.kind = typeText == QLatin1String("IPC") ? 2 : (type == kAlarmTypeExternal ? 4 : 3);
            m_AlarmBmps.push_back(icon);
        }
    }
    // The whole list is tested, not this alarm's icon, so an alarm without one still sets the
    // timer again while older icons remain.
    if (!m_AlarmBmps.empty()) {
        m_bBlinking = true;
        m_host.SetBlinkTimer(true);
    }
    m_host.WriteAlarmLog(0, deviceId, log.channel, log.type, now, deviceClass, 0);

    tagAlarmInfo alarm;
    std::memcpy(alarm.deviceId, icon.deviceId, sizeof alarm.deviceId);
    alarm.channel = channel32;
    alarm.type = type;
    alarm.state = state;
    alarm.serial = ++m_SerialCounter;
    alarm.deviceClass = deviceClass;
    alarm.time = now;
    alarm.timeText = AlarmTimeText(now);
    CopyTextToField(alarm.timeTextA, sizeof alarm.timeTextA, alarm.timeText);
    alarm.category = AlarmCategoryOf(type, deviceClass);
    // The row is built from placeholder names when the source is missing: the alarm is stored
    // and counted whatever the list shows.
    if (m_bShown && AlarmPassesTab(alarm, m_FilterTab))
        InsertAlarmRow(alarm);
    if (alarm.Counts())
        ++m_nUnconfirmed;
    m_Alarms[alarm.serial] = alarm;
}

// Stores a Telv alarm without row, icon or log entry and hands back its serial, by which the
// caller can find it again.
int AlarmCentreState::InsertTelvAlarm(const char* serverId, int channel, int type, std::int64_t now)
{
    tagAlarmInfo alarm;
    CopyTextToField(alarm.deviceId, sizeof alarm.deviceId, QByteArray(serverId, static_cast<int>(strnlen(serverId, 32))));
    alarm.serial = ++m_SerialCounter;
    alarm.channel = channel;
    alarm.type = type;
    alarm.state = 1;
    alarm.category = kAlarmCategoryTelv;
    alarm.deviceClass = kAlarmClassTelv;
    alarm.time = now;
    alarm.timeText = AlarmTimeText(now);
    CopyTextToField(alarm.timeTextA, sizeof alarm.timeTextA, alarm.timeText);
    if (alarm.Counts())
        ++m_nUnconfirmed;
    m_Alarms[alarm.serial] = alarm;
    return alarm.serial;
}

// Refuses a confirmed alarm, which is how RefreshAlarmList learns that it can be dropped from the
// store. A true result means that a row was added.
bool AlarmCentreState::InsertAlarmRow(const tagAlarmInfo& alarm)
{
    if (alarm.confirmed == 1)
        return false;
    const AlarmRowText text = BuildAlarmRowText(alarm, m_host.LookupNames(alarm), m_host);
    const int n = m_Rows.Count();
    m_Rows.InsertRow(n, QString::number(n + 1), text.colour, 0xffffff, true, alarm.marked != 0);
    m_Rows.SetItemData(0, alarm.serial);
    m_Rows.SetRowCell(n, 3, m_host.Translate(QStringLiteral("NoAlarmConfirm")), text.colour, 0xffffff);
    m_Rows.SetRowCell(n, 2, alarm.timeText, text.colour, 0xffffff);
    m_Rows.SetRowCell(n, 4, text.description, text.colour, 0xffffff);
    return true;
}

// Forgetting the serial while keeping the remaining fields of m_LastAlarm is what lets
// BuildReplayEvent offer that alarm again. The counter is kept from going below zero, and the
// iterator is unusable after the call.
void AlarmCentreState::EraseAlarm(std::map<int, tagAlarmInfo>::iterator it)
{
    if (it->first == m_LastAlarm.serial)
        m_LastAlarm.serial = -1;
    if (it->second.Counts() && m_nUnconfirmed > 0)
        --m_nUnconfirmed;
    m_Alarms.erase(it);
}

// Rebuilds the rows from the store in serial order, so a sorting by column is lost and the next
// click on a column starts again with direction 1.
void AlarmCentreState::RefreshAlarmList(int tab)
{
    m_SortAsc[0] = m_SortAsc[1] = m_SortAsc[2] = 1;
    m_FilterTab = tab;
    m_Rows.Clear();
    for (auto it = m_Alarms.begin(); it != m_Alarms.end();) {
        auto next = std::next(it);
        // Only an alarm confirmed elsewhere is refused a row; it leaves the store here.
        if (AlarmPassesTab(it->second, tab) && !InsertAlarmRow(it->second))
            EraseAlarm(it);
        it = next;
    }
    // Keep the linkage alarm of the detail text marked and selected.
    auto shown = m_Alarms.find(m_DetailSerial);
    for (auto& [serial, alarm] : m_Alarms)
        if (serial != m_DetailSerial)
            alarm.marked = 0;
    // The mark goes to the detail alarm only while it is linked. The alarm may belong to another
    // tab, in which case there is no row to select and the selection just ends empty.
    if (shown != m_Alarms.end() && shown->second.linked == 1) {
        shown->second.marked = 1;
        const int item = m_Rows.ItemOfSerial(m_DetailSerial);
        m_Rows.ClearSelection();
        if (item >= 0) {
            m_Rows.SetSelected(item, true);
            m_Rows.SetMarkedRow(item, false);
        }
    }
}

bool AlarmCentreState::OnAlarmFilterTab(int commandId)
{
    // Choosing the tab already shown does nothing, which keeps its sorting and selection; the
    // false result covers this and an unknown command alike.
    const int tab = AlarmTabOfCommand(commandId);
    if (tab < 0 || tab == m_FilterTab)
        return false;
    RefreshAlarmList(tab);
    return true;
}

// Sorts copies of the stored alarms into m_SortedAlarms, refills the list from them and flips the
// column's direction for the next call. Columns 2 to 4 map to the three entries of m_SortAsc.
bool AlarmCentreState::SortByColumn(int column)
{
    if (column < 2 || column > 4)
        return false;
    int& asc = m_SortAsc[column - 2];
    m_SortedAlarms.clear();
    auto keyOf = [column](const tagAlarmInfo& a) -> std::int64_t {
        return column == 2 ? a.time : AlarmEventRank(a.type, a.deviceClass);
    };
    std::int64_t minKey = 0, maxKey = 0;
    bool first = true;
    for (const auto& [serial, alarm] : m_Alarms) {
        // The confirmation column has just two values, so no keys are compared: with asc 1
        // unconfirmed alarms go to the front, with asc 0 to the back. A group built at the front
        // ends up in reverse serial order.
        if (column == 3) {
            const bool unconfirmed = alarm.confirmed == 0;
            if ((asc == 1) == unconfirmed)
                m_SortedAlarms.push_front(alarm);
            else
                m_SortedAlarms.push_back(alarm);
            continue;
        }
        const std::int64_t key = keyOf(alarm);
        if (first) {
            minKey = maxKey = key;
            first = false;
            m_SortedAlarms.push_back(alarm);
            continue;
        }
        // Insertion sort with the bounds known: with asc 1 the container runs from the largest key
        // to the smallest. Keys 5, 9, 7 give 5, then 9 5, then 7 goes before the first key not
        // above it: 9 7 5.
        if (asc == 1) {
            if (key >= maxKey) {
                m_SortedAlarms.push_front(alarm);
                maxKey = key;
            } else if (key < minKey) {
                m_SortedAlarms.push_back(alarm);
                minKey = key;
            } else {
                auto at = std::find_if(m_SortedAlarms.begin(), m_SortedAlarms.end(),
                                       [&](const tagAlarmInfo& b) { return keyOf(b) <= key; });
                m_SortedAlarms.insert(at, alarm);
            }
        } else {
            if (key < minKey) {
                m_SortedAlarms.push_front(alarm);
                minKey = key;
            } else if (key >= maxKey) {
                m_SortedAlarms.push_back(alarm);
                maxKey = key;
            } else {
                auto at = std::find_if(m_SortedAlarms.begin(), m_SortedAlarms.end(),
                                       [&](const tagAlarmInfo& b) { return keyOf(b) > key; });
                m_SortedAlarms.insert(at, alarm);
            }
        }
    }
    asc = asc ? 0 : 1;
    RefillAlarmList(m_FilterTab);
    return true;
}

void AlarmCentreState::RefillAlarmList(int tab)
{
    m_Rows.Clear();
    for (const tagAlarmInfo& alarm : m_SortedAlarms)
        if (AlarmPassesTab(alarm, tab))
            InsertAlarmRow(alarm);
    const int item = m_Rows.ItemOfSerial(m_CurrentLinkage);
    if (m_CurrentLinkage >= 0 && item >= 0) {
        m_Rows.SetSelected(item, true);
        m_Rows.SetMarkedRow(item, false);
    }
}

// Device, channel, type, class and the arrival's time text together identify the alarm to the
// receiver; the time text tells two alarms of one source apart.
AlarmCommand AlarmCentreState::ConfirmCommand(const tagAlarmInfo& alarm) const
{
    AlarmCommand cmd = MakeAlarmCommand(AlarmCmd::PlatformAlarm, alarm.type, 3);
    std::memcpy(cmd.deviceId, alarm.deviceId, sizeof cmd.deviceId);
    std::memcpy(cmd.text1, alarm.timeTextA, sizeof cmd.text1);
    cmd.channel = alarm.channel;
    cmd.state = 1;
    cmd.deviceClass = alarm.deviceClass;
    return cmd;
}

// A Telv alarm stays stored, unconfirmed and uncounted; the operator's confirmation only has
// the engine end its records, so that its linkage video leaves the centre's windows (1551).
void AlarmCentreState::ReleaseTelvLinkage(const tagAlarmInfo& alarm)
{
    m_host.QueueEngineEvent(ConfirmCommand(alarm));
}

// Turns a Telv end report into an engine command. A null type or server, an empty server id, text
// that is not wholly a number, or a code below the Telv range gives no command.
std::optional<AlarmCommand> TelvAlarmEndCommand(const char* type, const char* serverId, int channel)
{
    if (!type || !serverId || !*serverId)
        return std::nullopt;
    bool ok = false;
    const int code = QByteArray(type, int(strnlen(type, LOGIC_TEXT_FIELD))).toInt(&ok);
    if (!ok || code < kAlarmTypeTelvFirst)
        return std::nullopt;
    AlarmCommand cmd = MakeAlarmCommand(AlarmCmd::PlatformAlarm, code, 2);
    std::strncpy(cmd.deviceId, serverId, sizeof cmd.deviceId - 1);
    cmd.channel = channel;
    cmd.state = 1;
    cmd.deviceClass = kAlarmClassTelv;
    return cmd;
}

// Marks, logs and reports only; the row, the store entry and the linkage are the caller's
// business. The alarm's own time is logged next to the time of confirmation.
void AlarmCentreState::ConfirmOne(tagAlarmInfo& alarm, std::int64_t now)
{
    alarm.confirmed = 1;
    const AlarmLogIdentity log = AlarmLogIdentityOf(alarm.channel, alarm.type, alarm.deviceClass);
    m_host.WriteAlarmLog(2, alarm.deviceId, log.channel, log.type, now, 0, alarm.time);
    m_host.ConfirmAlarm(alarm.deviceId, log.channel, log.type);
}

void AlarmCentreState::ConfirmSelected(std::int64_t now)
{
    // From the bottom up, because deleting a row shifts the ones below it.
    for (int item = m_Rows.Count() - 1; item >= 0; --item) {
        if (!m_Rows.IsSelected(item))
            continue;
        const int serial = m_Rows.ItemData(item);
        auto it = m_Alarms.find(serial);
        if (it != m_Alarms.end()) {
            tagAlarmInfo& alarm = it->second;
            if (alarm.IsTelv()) {
                ReleaseTelvLinkage(alarm);
                continue;
            }
            if (!alarm.vmsWindows.empty())
                m_host.StopVmsLinkage(alarm);
            if (!alarm.vmsServers.empty())
                m_host.SendAlarmConfirmToVms(alarm);
            m_host.QueueEngineEvent(ConfirmCommand(alarm));
            ConfirmOne(alarm, now);
            m_Rows.DeleteRow(item);
            EraseAlarm(it);
        }
        if (serial == m_DetailSerial) {
            m_host.ClearDetailText();
            m_DetailSerial = -1;
        }
    }
}

// Works in two passes: rows whose alarm has left the store go first, then the alarms of the tab
// are confirmed from the store. On the linkage tab the engine hears of the unconfirmed alarms one
// by one; on another tab a single command by category goes out at the end.
void AlarmCentreState::ConfirmAll(std::int64_t now)
{
    const bool relateTab = m_FilterTab == kAlarmTabRelate;
    for (int item = m_Rows.Count() - 1; item >= 0; --item) {
        const int serial = m_Rows.ItemData(item);
        if (m_Alarms.count(serial))
            continue;
        m_Rows.DeleteRow(item);
        if (serial == m_CurrentLinkage) {
            m_host.ClearDetailText();
            m_CurrentLinkage = -1;
        }
    }
    // Every alarm of the tab, listed or not (it may have come while the centre was hidden).
    for (auto it = m_Alarms.begin(); it != m_Alarms.end();) {
        auto next = std::next(it);
        tagAlarmInfo& alarm = it->second;
        if (alarm.IsTelv() || !AlarmPassesTab(alarm, m_FilterTab)) {
            if (alarm.IsTelv() && AlarmPassesTab(alarm, m_FilterTab))
                ReleaseTelvLinkage(alarm);
            it = next;
            continue;
        }
        // An alarm confirmed earlier is not logged or reported a second time, but still loses its
        // row and its entry.
        if (alarm.confirmed == 0) {
            if (relateTab) {
                if (!alarm.vmsWindows.empty())
                    m_host.StopVmsLinkage(alarm);
                if (!alarm.vmsServers.empty())
                    m_host.SendAlarmConfirmToCds(alarm);
                m_host.QueueEngineEvent(ConfirmCommand(alarm));
            }
            ConfirmOne(alarm, now);
        }
        const int serial = it->first;
        if (const int item = m_Rows.ItemOfSerial(serial); item >= 0)
            m_Rows.DeleteRow(item);
        EraseAlarm(it);
        if (serial == m_CurrentLinkage) {
            m_host.ClearDetailText();
            m_CurrentLinkage = -1;
        }
        it = next;
    }
    if (!relateTab) {
        m_host.PostEngineCommand(AlarmCmd::StopByCategory, m_FilterTab, 0);
        m_host.ClearCategoryOnServers(m_FilterTab);
    } else if (m_Preview.marker != -1) {
        // The preview is kept apart from the store, so an alarm is put together from its fields to
        // carry it through the same calls. Marker -1 means no preview; setting it afterwards keeps
        // the next confirmation from sending this one again.
        tagAlarmInfo preview;
        std::memcpy(preview.deviceId, m_Preview.deviceId, sizeof preview.deviceId);
        std::memcpy(preview.timeTextA, m_Preview.timeText, sizeof preview.timeTextA);
        preview.channel = m_Preview.channel;
        preview.deviceClass = m_Preview.deviceClass;
        preview.type = m_Preview.type;
        preview.time = m_Preview.time;
        preview.vmsServers = m_Preview.cdsIds;
        preview.vmsWindows = m_Preview.vmsRecords;
        m_host.StopVmsLinkage(preview);
        m_host.SendAlarmConfirmToCds(preview);
        m_host.QueueEngineEvent(ConfirmCommand(preview));
        m_Preview.marker = -1;
    }
}

// Confirms the first alarm matching in all five fields. It queues nothing for the engine and
// leaves linkage windows alone, unlike ConfirmSelected.
void AlarmCentreState::ConfirmAlarmByIdentity(const char* deviceId, int channel, int type, const char* timeText,
                                              int deviceClass, std::int64_t now)
{
    for (auto it = m_Alarms.begin(); it != m_Alarms.end(); ++it) {
        tagAlarmInfo& alarm = it->second;
        if (!SameId(alarm.deviceId, deviceId) || alarm.channel != channel || alarm.type != type ||
            std::strncmp(alarm.timeTextA, timeText, 32) != 0 || alarm.deviceClass != deviceClass)
            continue;
        // Logged and reported whether or not the current tab lists it.
        if (alarm.confirmed == 0)
            ConfirmOne(alarm, now);
        if (const int item = m_Rows.ItemOfSerial(alarm.serial); item >= 0)
            m_Rows.DeleteRow(item);
        EraseAlarm(it);
        return;
    }
}

void AlarmCentreState::StopAlarmLinkage(const tagAlarmInfo& alarm)
{
    if (!alarm.vmsWindows.empty())
        m_host.StopVmsLinkage(alarm);
    if (!alarm.vmsServers.empty())
        m_host.SendAlarmConfirmToCds(alarm);
}

// Ends the linkage entries with this identity that have not ended yet. Without video the alarm is
// unlinked and the entry removed. With video and onlyThis, the mark, selection and current linkage
// are cleared as well. With video alone the entry just gets state 1 and stays queued. Where an
// alarm is unlinked, ended decides whether its windows and servers are told to stop.
void AlarmCentreState::EndLinkagesOf(const char* deviceId, int channel, int category, int deviceClass,
                                     const char* timeText, bool videoFound, bool onlyThis, bool ended)
{
    auto same = [&](const LinkageEntry& e) {
        return SameId(e.deviceId, deviceId) && e.channel == channel && e.category == category &&
               e.deviceClass == deviceClass && std::strncmp(e.timeText, timeText, 32) == 0;
    };
    for (auto it = m_Linkages.begin(); it != m_Linkages.end();) {
        if (!same(*it) || it->state == 1) {
            ++it;
            continue;
        }
        auto alarm = m_Alarms.find(it->serial);
        const int item = m_Rows.ItemOfSerial(it->serial);
        if (!videoFound) {
            if (alarm != m_Alarms.end()) {
                if (ended)
                    StopAlarmLinkage(alarm->second);
                alarm->second.linked = 0;
                if (m_FilterTab == kAlarmTabRelate && item >= 0)
                    m_Rows.DeleteRow(item);
            }
        } else if (onlyThis) {
            if (alarm != m_Alarms.end()) {
                if (ended)
                    StopAlarmLinkage(alarm->second);
                alarm->second.linked = 0;
                alarm->second.marked = 0;
            }
            m_Rows.ClearSelection();
            if (alarm != m_Alarms.end() && item >= 0) {
                if (m_FilterTab == kAlarmTabRelate)
                    m_Rows.DeleteRow(item);
                else
                    m_Rows.SetMarkedRow(item, true);
            }
            m_CurrentLinkage = -1;
        }
        it->state = 1;
        if (!videoFound || onlyThis)
            it = m_Linkages.erase(it);
        else
            ++it;
    }
}

// Skips ended entries that EndLinkagesOf left queued. The pointer leads into m_Linkages, so it
// must not be kept across a call that erases entries; null means that nothing is pending.
const LinkageEntry* AlarmCentreState::NextUnendedLinkage() const
{
    for (const LinkageEntry& e : m_Linkages)
        if (e.state == 0)
            return &e;
    return nullptr;
}

// Makes the first not yet linked alarm with this identity the current linkage and returns its
// serial, or -1 when there is none. Alarms already linked are passed over.
int AlarmCentreState::RunAlarmLinkage(const char* deviceId, int channel, int type, int deviceClass,
                                      const char* timeText)
{
    for (auto& [serial, alarm] : m_Alarms) {
        if (alarm.linked || !SameId(alarm.deviceId, deviceId) || alarm.channel != channel || alarm.type != type ||
            alarm.deviceClass != deviceClass || std::strncmp(alarm.timeTextA, timeText, 32) != 0)
            continue;
        for (auto& [other, a] : m_Alarms)
            a.marked = 0;
        alarm.linked = 1;
        alarm.marked = 1;
        m_LastAlarm.serial = serial;
        std::memcpy(m_LastAlarm.deviceId, alarm.deviceId, sizeof m_LastAlarm.deviceId);
        m_LastAlarm.channel = alarm.channel;
        m_LastAlarm.type = alarm.type;
        m_LastAlarm.deviceClass = alarm.deviceClass;
        m_CurrentLinkage = serial;
        // Must be set, along with linked, before RefreshAlarmList runs: that call takes the mark
        // from alarms other than the detail one and selects it only when linked.
        m_DetailSerial = serial;
        if (m_FilterTab != kAlarmTabRelate) {
            RefreshAlarmList(kAlarmTabRelate);
        } else {
            if (m_Rows.ItemOfSerial(serial) < 0 && m_bShown)
                InsertAlarmRow(alarm);
            m_Rows.ClearSelection();
            const int item = m_Rows.ItemOfSerial(serial);
            m_Rows.SetSelected(item, true);
            m_Rows.SetMarkedRow(item, false);
        }
        return serial;
    }
    return -1;
}

// Replays the last linkage alarm only after it has left the store, which EraseAlarm signals by
// serial -1; an empty id means there is none to replay. On false the output is untouched.
bool AlarmCentreState::BuildReplayEvent(AlarmCommand* out, std::int64_t now) const
{
    if (m_LastAlarm.serial != -1 || m_LastAlarm.deviceId[0] == 0)
        return false;
    AlarmCommand cmd = MakeAlarmCommand(AlarmCmd::AlarmEvent, m_LastAlarm.type,
                                        static_cast<int>(m_LastAlarm.cameras.size()));
    std::memcpy(cmd.deviceId, m_LastAlarm.deviceId, sizeof cmd.deviceId);
    CopyTextToField(cmd.text1, sizeof cmd.text1, AlarmTimeText(now));
    CopyTextToField(cmd.text2, sizeof cmd.text2, QByteArrayLiteral("Last"));
    cmd.channel = m_LastAlarm.channel;
    cmd.state = 2;
    cmd.deviceClass = m_LastAlarm.deviceClass;
    *out = cmd;
    return true;
}

// Two conditions must hold: the global Telv option has its video or its outputs switch on, and a
// rule exists for exactly this server, channel and type. The rules hold a type index, so the type
// is converted before the comparison.
bool TelvAlarmEntersCentre(const AlarmGlobalVector& globals, const AlarmRelateVector& rules, const char* serverId,
                           int channel, int type)
{
    if (!serverId)
        return false;
    const auto option = std::find_if(globals.begin(), globals.end(), [](const AlarmGlobal& g) {
        return g.alarmtype == int(AlarmOptionKey::Telv);
    });
    if (option == globals.end() || (option->nswitch & (ALARM_SWITCH_VIDEO | ALARM_SWITCH_OUTPUTS)) == 0)
        return false;
    const int index = AlarmTypeToIndex(type);
    return std::any_of(rules.begin(), rules.end(), [&](const AlarmRelate& rule) {
        return SameId(rule.devid, serverId) && rule.chlindex == channel && rule.alarmtype == index &&
               rule.devtype == 8;
    });
}

// The page must suit the alarm's class: page 0 for devices, page 1 for hosts; a mismatch locates
// nothing. External is tested before ipc, so a camera's external alarm leads to an input, while
// its other alarms lead to the camera itself.
AlarmLocateNode AlarmLocateNodeOf(int leftSection, int devKindPage, int deviceClass, int type, bool ipc)
{
    if (leftSection != 0 && leftSection != 1)
        return AlarmLocateNode::None;
    if (devKindPage == 0 && deviceClass == kAlarmClassDevice) {
        if (type == kAlarmTypeDisconnect)
            return AlarmLocateNode::Device;
        if (type == kAlarmTypeExternal)
            return AlarmLocateNode::Input;
        return ipc ? AlarmLocateNode::Device : AlarmLocateNode::Channel;
    }
    if (devKindPage == 1 && deviceClass == kAlarmClassHost) {
        if (type == kAlarmTypeDisconnect)
            return AlarmLocateNode::Host;
        if (type == kAlarmTypeExternal)
            return AlarmLocateNode::Zone;
    }
    return AlarmLocateNode::None;
}

// Without the right the checks are off regardless of plans. Otherwise they are off only while a
// plan in use is running this task.
bool TaskChecksEnabled(const AlarmTask& task, const AlarmPlanMap& plans, std::int64_t now, bool adminMode,
                       bool taskRight)
{
    if (!adminMode && !taskRight)
        return false;
    if (task.used != 1)
        return true;
    for (const auto& [id, plan] : plans) {
        if (plan.used != 1)
            continue;
        for (const AlarmTask& row : plan.rows) {
            if (row.id != task.id)
                continue;
            // The window is half open: for 100 to 200 the checks are off at 100 and on again at
            // 200. A row without a window now blocks nothing.
            if (const auto window = PlanRowWindow(row, now); window && window->start <= now && now < window->end)
                return false;
        }
    }
    return true;
}

const std::vector<AlarmButtonRight>& AlarmButtonRights()
{
    static const std::vector<AlarmButtonRight> table = {
        {12, 1104}, {13, 1103}, {15, 1101}, {15, 1186}, {16, 1102}, {17, 1106}, {17, 1107}, {18, 1181},
    };
    return table;
}

// Admin mode passes without a look at the table, and a command that the table does not list needs
// no right.
bool AlarmCommandAllowed(int command, bool adminMode, const UserRights& rights)
{
    if (adminMode)
        return true;
    for (const AlarmButtonRight& r : AlarmButtonRights())
        if (r.command == command)
            return rights.Has(r.right);
    return true;
}

// Moves the current linkage one row up or down and returns the new serial, or -1 when the current
// one is at the edge or not listed; it then stays as it was.
int AlarmCentreState::StepLinkageAlarm(bool up)
{
    if (m_FilterTab != kAlarmTabRelate)
        RefreshAlarmList(kAlarmTabRelate);
    const int n = m_Rows.Count();
    int moved = -1;
    auto clearMark = [this](int serial) {
        if (auto it = m_Alarms.find(serial); it != m_Alarms.end() && it->second.marked == 1)
            it->second.marked = 0;
    };
    if (up) {
        // The loop runs toward higher rows so that the target row is already deselected when it is
        // chosen. With the current alarm in row 2, row 1 is cleared first, then selected at r = 2,
        // and row 2 is cleared after that.
        for (int i = 0; i + 1 < n; ++i) {
            const int r = i + 1;
            const int key = m_Rows.ItemData(r);
            if (key == m_CurrentLinkage && moved < 0) {
                m_Rows.SetSelected(i, true);
                moved = m_Rows.ItemData(i);
            }
            m_Rows.SetSelected(r, false);
            clearMark(key);
        }
    } else {
        for (int r = n - 1; r >= 1; --r) {
            const int p = r - 1;
            const int key = m_Rows.ItemData(p);
            if (key == m_CurrentLinkage && moved < 0) {
                m_Rows.SetSelected(r, true);
                moved = m_Rows.ItemData(r);
            }
            m_Rows.SetSelected(p, false);
            clearMark(key);
        }
    }
    if (moved >= 0)
        m_CurrentLinkage = moved;
    return moved;
}

// Confirms the first queued linkage whose alarm is marked and stops there. An entry whose alarm
// has left the store leads to the preview instead, if there is one.
void AlarmCentreState::ConfirmLinkageAlarm(std::int64_t now)
{
    for (const LinkageEntry& entry : m_Linkages) {
        auto it = m_Alarms.find(entry.serial);
        if (it != m_Alarms.end() && it->second.marked == 1) {
            tagAlarmInfo& alarm = it->second;
            if (alarm.IsTelv()) {
                ReleaseTelvLinkage(alarm);
                return;
            }
            if (!alarm.vmsWindows.empty())
                m_host.StopVmsLinkage(alarm);
            if (!alarm.vmsServers.empty())
                m_host.SendAlarmConfirmToCds(alarm);
            m_host.QueueEngineEvent(ConfirmCommand(alarm));
            ConfirmOne(alarm, now);
            for (int item = m_Rows.Count() - 1; item >= 0; --item) {
                if (m_Rows.ItemData(item) != alarm.serial)
                    continue;
                m_Rows.DeleteRow(item);
                if (m_CurrentLinkage == alarm.serial) {
                    m_CurrentLinkage = -1;
                    m_host.ClearDetailText();
                }
            }
            // Last, because the row loop above still reads the serial through the alarm.
            EraseAlarm(it);
            return;
        }
        if (it == m_Alarms.end() && m_Preview.marker != -1) {
            tagAlarmInfo preview;
            std::memcpy(preview.deviceId, m_Preview.deviceId, sizeof preview.deviceId);
            std::memcpy(preview.timeTextA, m_Preview.timeText, sizeof preview.timeTextA);
            preview.channel = m_Preview.channel;
            preview.deviceClass = m_Preview.deviceClass;
            preview.type = m_Preview.type;
            preview.time = m_Preview.time;
            preview.vmsServers = m_Preview.cdsIds;
            preview.vmsWindows = m_Preview.vmsRecords;
            // As confirm-all does: the preview's VMS windows stop and its CDS servers hear of it.
            StopAlarmLinkage(preview);
            m_host.QueueEngineEvent(ConfirmCommand(preview));
            m_Preview.marker = -1;
            m_CurrentLinkage = -1;
            m_host.ClearDetailText();
            return;
        }
    }
}
