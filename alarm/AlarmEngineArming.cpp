// The alarm engine's arming (commands 3, 4, 8, the device tree's changes) and its plans
// (command 32, the schedule, the pruning of plan rows).
#include "alarm/AlarmEngine.h"

#include "alarm/AlarmRules.h"
#include "alarmcfg/AlarmTypes.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// Sets or clears one bit of the channel's alarm mask for types 1 to 4; another number leaves the
// mask unchanged. Clearing touches just that bit: with motion and video loss both set, switching
// type 3 off keeps video loss.
void SetAlarmTypeFlag(tagAlarmParam& channel, int alarmType, bool on)
{
    std::uint32_t bit = 0;
    switch (alarmType) {
    case 1: bit = ALARM_BIT_VIDEO_LOSS; break;
    case 2: bit = ALARM_BIT_EXTERNAL; break;
    case 3: bit = ALARM_BIT_MOTION; break;
    case 4: bit = ALARM_BIT_VIDEO_COVER; break;
    default: return;
    }
    channel.alarmtype = on ? (channel.alarmtype | bit) : (channel.alarmtype & ~bit);
}

// On a Telv source the external bit carries the Telv flags: a Telv type switched on sets it
// with its own flag; switched off it clears only its own flag, so the channel's other Telv
// types stay armed.
void ApplyTreeChange(tagAlarmParam& channel, int kind, int alarmType, bool on)
{
    if (kind == kAlarmKindTelv) {
        const int index = TelvAlarmIndex(alarmType);
        if (index >= 0)
            channel.telvalarm[index] = on ? 1 : 0;
        // A Telv type without a flag of its own (index below 0) has nothing else to record it, so
        // it moves the external bit in both directions.
        if (on || index < 0)
            channel.alarmtype = on ? (channel.alarmtype | ALARM_BIT_EXTERNAL) : (channel.alarmtype & ~ALARM_BIT_EXTERNAL);
        return;
    }
    SetAlarmTypeFlag(channel, alarmType, on);
}

// Compares kinds by their alarm class, so two channels of different kinds still match when their
// class is the same. The compare is bounded by the field size and needs no terminator in a full
// devid.
bool SameSource(const tagAlarmParam& a, const tagAlarmParam& b)
{
    return std::strncmp(a.devid, b.devid, sizeof a.devid) == 0 && AlarmClassOfKind(a.devtype) == AlarmClassOfKind(b.devtype);
}

}  // namespace

// Turns one stored channel into one subscription per arm item and sends them one at a time.
// Without a logic module nothing is sent, and the caller is not told.
void CAlarmEngine::SubscribeChannel(const tagAlarmParam& channel, bool enable)
{
    ILogicMdl* logic = Logic();
    if (!logic)
        return;
    for (const AlarmArmItem& item : ChannelArmItems(channel)) {
        // Another running task may want the same item. Switching it off here would silence that
        // task, so the item is left subscribed.
        if (!enable && IsArmedByRunningTask(channel, item))
            continue;
        AlarmSubscription sub;
        std::memset(&sub, 0, sizeof sub);
        std::memcpy(sub.id, channel.devid, sizeof sub.id);
        // The whole fixed field was copied, so a devid that fills it would otherwise arrive
        // without a terminator.
        sub.id[sizeof sub.id - 1] = 0;
        sub.number = item.channel;
        sub.alarmType = item.type;
        sub.category = item.deviceClass;
        sub.on = enable ? 1 : 0;
        logic->SubscribeAlarm(&sub, 1);
    }
}

// Looks for a running task that wants exactly this item: same source, type, channel number and
// device class. The task being stopped must already have used set to something other than 1, or it
// would find itself here and nothing would be unsubscribed.
bool CAlarmEngine::IsArmedByRunningTask(const tagAlarmParam& channel, const AlarmArmItem& item) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    for (const auto& [id, task] : m_tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& other : task.channels) {
            if (!SameSource(other, channel))
                continue;
            for (const AlarmArmItem& wanted : ChannelArmItems(other)) {
                if (wanted.type == item.type && wanted.channel == item.channel && wanted.deviceClass == item.deviceClass)
                    return true;
            }
        }
    }
    return false;
}

void CAlarmEngine::ArmChannel(const tagAlarmParam& channel) { SubscribeChannel(channel, true); }

void CAlarmEngine::DisarmChannel(const tagAlarmParam& channel) { SubscribeChannel(channel, false); }

// Besides returning the merged channels, this logs a start line for each plan and task in use, so
// calling it just to read the channels would add log entries. The device tree's task gets no line,
// though it still goes into the merge.
std::vector<tagAlarmParam> CAlarmEngine::CollectRunningChannels()
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    for (const auto& [id, plan] : m_plans) {
        if (plan.used == 1)
            SendConfigLog(LogicReq::LogStartProject, plan.Name(), "Start project");
    }
    for (const auto& [id, task] : m_tasks) {
        if (task.used == 1 && id != ALARM_TREE_TASK_ID)
            SendConfigLog(LogicReq::LogStartConfig, task.Name(), "Start config");
    }
    return MergeRunningChannels(m_tasks);
}

void CAlarmEngine::RearmRunningTasks()
{
    // The lock is recursive because CollectRunningChannels and the disarm check take it again on
    // the same thread.
    std::lock_guard<std::recursive_mutex> data(m_csData);
    // The old subscriptions are dropped before the running channels are armed; the other way
    // round, the reset would wipe the new ones.
    if (ILogicMdl* logic = Logic())
        logic->ResetAlarmSubscriptions();
    for (const tagAlarmParam& channel : CollectRunningChannels())
        ArmChannel(channel);
    NotifyValue(LogicNtf::NoAction1527, 0, 0);
    Notify(LogicNtf::AlarmStatesChanged, nullptr, 0);
}

// Switches one task, arms or disarms its channels and reports it. With startShown the caller
// dictates the show value and no log line is written; otherwise a start sets show to 1 and a stop
// leaves it as it was. An unknown id does nothing.
void CAlarmEngine::SwitchTask(int taskId, int on, bool startShown, int showValue)
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    const auto it = m_tasks.find(taskId);
    if (it == m_tasks.end())
        return;
    AlarmTask& task = it->second;
    // This must come before the channels are disarmed: IsArmedByRunningTask skips tasks whose used
    // is not 1, and so no longer counts this one.
    task.used = on;
    if (startShown)
        task.show = showValue;
    else if (on == 1)
        task.show = 1;
    if (!startShown) {
        if (on == 1)
            SendConfigLog(LogicReq::LogStartConfig, task.Name(), "Start config");
        else
            SendConfigLog(LogicReq::LogStopConfig, task.Name(), "Stop config");
    }
    for (const tagAlarmParam& channel : task.channels)
        on == 1 ? ArmChannel(channel) : DisarmChannel(channel);
    MarkDirty();
    // A task holding nothing but host channels, or no channels at all, is switched without
    // notifications, since any_of is false on an empty list.
    const bool notHostOnly = std::any_of(task.channels.begin(), task.channels.end(),
                                         [](const tagAlarmParam& c) { return c.devtype != kAlarmKindHost; });
    if (notHostOnly) {
        NotifyValue(LogicNtf::AlarmTaskSwitched, taskId, startShown ? 1 : on);
        Notify(LogicNtf::AlarmStatesChanged, nullptr, 0);
    }
}

void CAlarmEngine::SetTaskShow(int taskId, int value)
{
    {
        // The lock covers just the lookup and the write; marking dirty and notifying happen after
        // it is released.
        std::lock_guard<std::recursive_mutex> data(m_csData);
        const auto it = m_tasks.find(taskId);
        if (it == m_tasks.end())
            return;
        it->second.show = value;
    }
    MarkDirty();
    NotifyValue(LogicNtf::AlarmTaskShowChanged, taskId, value);
}

// Subscribes or unsubscribes one alarm type at once and, when store is set, also records the
// change in the device tree's task. With store 0 the change reaches the logic module but leaves
// the settings untouched and not dirty.
int CAlarmEngine::SetDeviceAlarmType(const char* deviceId, int channel, int kind, int alarmType, int on, int store)
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    if (ILogicMdl* logic = Logic()) {
        AlarmSubscription sub;
        std::memset(&sub, 0, sizeof sub);
        if (deviceId)
            std::strncpy(sub.id, deviceId, sizeof sub.id - 1);
        sub.number = channel;
        sub.alarmType = alarmType;
        sub.category = AlarmClassOfKind(kind);
        sub.on = on == 1 ? 1 : 0;
        logic->SubscribeAlarm(&sub, 1);
    }
    if (!store)
        return 0;
    // The tree's task is made on the first stored change, so settings without one need no
    // preparation.
    auto it = m_tasks.find(ALARM_TREE_TASK_ID);
    if (it == m_tasks.end())
        it = m_tasks.emplace(ALARM_TREE_TASK_ID, MakeAlarmTreeTask()).first;
    std::vector<tagAlarmParam>& channels = it->second.channels;
    // The id is cut to 31 bytes before the search as well as before the copy, so a longer id finds
    // the row it created earlier.
    const QByteArray id = deviceId ? QByteArray(deviceId).left(31) : QByteArray();
    auto entry = std::find_if(channels.begin(), channels.end(), [&](const tagAlarmParam& c) {
        return FieldBytes(c.devid, sizeof c.devid) == id && c.chlindex == channel && c.devtype == kind;
    });
    if (entry != channels.end()) {
        ApplyTreeChange(*entry, kind, alarmType, on == 1);
    } else {
        // A source without a row gets one even when the change is an off. The flag is applied
        // first and the identity fields are filled in afterwards; ApplyTreeChange takes the kind
        // as an argument and does not read devtype.
        tagAlarmParam added;
        ApplyTreeChange(added, kind, alarmType, on == 1);
        added.id = AllocTaskChannelId();
        added.chlindex = channel;
        added.devtype = kind;
        std::memcpy(added.devid, id.constData(), std::size_t(id.size()));
        channels.push_back(added);
    }
    MarkDirty();
    return 0;
}

// ---- plans ----

void CAlarmEngine::SwitchPlan(int planId, int on)
{
    QString name;
    {
        std::lock_guard<std::recursive_mutex> data(m_csData);
        const auto it = m_plans.find(planId);
        if (it == m_plans.end())
            return;
        it->second.used = on;
        name = it->second.Name();
        MarkDirty();
        if (on == 1)
            SendConfigLog(LogicReq::LogStartProject, name, "Start project");
        else
            SendConfigLog(LogicReq::LogStopProject, name, "Stop project");
    }
    // Sent after the lock is released. Switching a plan changes no task here: its rows take effect
    // through RunPlanSchedule, which skips plans whose used is not 1.
    NotifyValue(LogicNtf::AlarmPlanSwitched, planId, on);
}

void CAlarmEngine::RunPlanSchedule()
{
    // Held over the whole pass; SwitchTask takes the same recursive lock again.
    std::lock_guard<std::recursive_mutex> data(m_csData);
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    // A first pass, or a clock set back: only the present second counts.
    const std::int64_t previous = m_lastScheduleSecond < 0 || m_lastScheduleSecond > now ? now - 1
                                                                                         : m_lastScheduleSecond;
    m_lastScheduleSecond = now;
    if (previous == now)
        return;  // this second has been checked
    for (const auto& [planId, plan] : m_plans) {
        if (plan.used != 1)
            continue;
        for (const AlarmTask& row : plan.rows) {
            const auto task = m_tasks.find(row.id);
            if (task == m_tasks.end())
                continue;
            // The task's present state is read afresh for each row, so a later row naming the same
            // task sees what an earlier row just did. A positive decision starts the task, a
            // negative one stops it and 0 leaves it alone.
            const int decision = PlanRowDecision(row, task->second.used == 1, previous, now);
            if (decision != 0)
                SwitchTask(row.id, decision > 0 ? 1 : 0, false, 0);
        }
    }
}

// Drops plan rows whose task no longer exists and refreshes the names of the rest, which are
// copies and go stale when a task is renamed.
void CAlarmEngine::PrunePlanRows()
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    for (auto& [planId, plan] : m_plans) {
        for (auto row = plan.rows.begin(); row != plan.rows.end();) {
            const auto task = m_tasks.find(row->id);
            if (task == m_tasks.end()) {
                // erase returns the row after the removed one, so the loop must not step forward
                // here.
                row = plan.rows.erase(row);
                continue;
            }
            std::memcpy(row->name, task->second.name, sizeof row->name);
            ++row;
        }
    }
}
