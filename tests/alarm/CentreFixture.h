/*
 * Records what the alarm centre's state tells the outside world, so that tests can compare it
 * afterwards. A test begins alarms through Centre, calls the state's methods, and then reads the
 * host's lists or the rows. Each kind of call with arguments worth checking has a list of its own,
 * while plain notifications share one list of words in the order they came. The host answers
 * lookups at once and never calls back into the state.
 */
#pragma once
// A recording host for the alarm centre's state: every call the rules make to the outside
// world is kept in order; names and device types come from small tables.

#include "alarm/AlarmCentreState.h"

#include <QStringList>

#include <map>
#include <string>

namespace centretest {

// Shared by log lines and platform confirmations; the latter fill only the channel, type and
// device id with what they were told.
struct LogCall {
    int mode, channel, type;
    std::string deviceId;
    std::int64_t time, began;
    int deviceClass;
};

class RecordingHost : public IAlarmCentreHost {
public:
    QString Translate(const QString& key) override { return key; }
    QString TelvTypeName(int type) override { return QStringLiteral("Telv%1").arg(type); }
    AlarmSourceNames LookupNames(const tagAlarmInfo& alarm) override
    {
        AlarmSourceNames names;
        names.department = QStringLiteral("Dept");
        names.device = QString::fromLatin1(alarm.deviceId);
        names.channel = QStringLiteral("Ch%1").arg(alarm.channel);
        names.hasChannel = alarm.type != kAlarmTypeDisconnect;
        return names;
    }
    // An id outside the table, such as "host", gives found = false and an empty text. The id must
    // not be null, as the lookup builds a string from it.
    QString DeviceTypeText(const char* deviceId, bool* found) override
    {
        auto it = types.find(deviceId);
        *found = it != types.end();
        return *found ? QString::fromStdString(it->second) : QString();
    }
    void WriteAlarmLog(int mode, const char* deviceId, int channel, int type, std::int64_t time, int deviceClass,
                       std::int64_t began) override
    {
        // The values go in by position and must follow LogCall's member order, where began comes
        // before deviceClass, unlike in the parameters above.
        logs.push_back({mode, channel, type, deviceId, time, began, deviceClass});
    }
    void ConfirmAlarm(const char* deviceId, int channel, int type) override
    {
        // The 2 and the zeros are filled in here and were not passed by the state, so tests should
        // not read them.
        confirms.push_back({2, channel, type, deviceId, 0, 0, 0});
    }
    void QueueEngineEvent(const AlarmCommand& command) override { events.push_back(command); }
    void PostEngineCommand(int code, int p1, int p2) override { posted.push_back({code, p1, p2}); }
    void StopVmsLinkage(const tagAlarmInfo& alarm) override
    {
        calls << QStringLiteral("StopVms");
        // A copy is kept, since a confirmed alarm may be erased from the state right after this
        // call.
        stopped.push_back(alarm);
    }
    void SendAlarmConfirmToVms(const tagAlarmInfo&) override { calls << QStringLiteral("ConfirmVms"); }
    void SendAlarmConfirmToCds(const tagAlarmInfo&) override { calls << QStringLiteral("ConfirmCds"); }
    void ClearCategoryOnServers(int category) override { calls << QStringLiteral("Clear%1").arg(category); }
    void SetBlinkTimer(bool running) override { calls << (running ? QStringLiteral("Blink") : QStringLiteral("NoBlink")); }
    void ClearDetailText() override { calls << QStringLiteral("ClearDetail"); }

    std::map<std::string, std::string> types{{"ipc1", "IPC"}, {"dvr1", "DVR"}};
    std::vector<LogCall> logs;
    std::vector<LogCall> confirms;
    std::vector<AlarmCommand> events;
    std::vector<tagAlarmInfo> stopped;  // the alarms whose VMS linkage was stopped
    std::vector<std::array<int, 3>> posted;
    QStringList calls;
};

// The host and the state, shown on tab 0 unless a test says otherwise.
struct Centre {
    // Must stay declared before state, which is constructed with a reference to it.
    RecordingHost host;
    AlarmCentreState state{host};
    Centre() { state.m_bShown = true; }
    // A beginning alarm at time t.
    void Begin(const char* id, int type, int channel = 0, int deviceClass = kAlarmClassDevice, std::int64_t t = 1000)
    {
        // The id moves from first to fifth place, and the 1 marks a beginning. The state gives the
        // serial: 1 for the first alarm of a fresh centre, then 2 and so on.
        state.OnAlarm(type, 1, channel, deviceClass, id, t);
    }
    QStringList Column(int column) const
    {
        QStringList out;
        for (int i = 0; i < state.m_Rows.Count(); ++i)
            out << state.m_Rows.DrawnText(i, column);
        return out;
    }
    // Serials of the listed rows from top to bottom, newest first; {4, 3} means that alarm 4 is on
    // top.
    std::vector<int> Serials() const
    {
        std::vector<int> out;
        for (int i = 0; i < state.m_Rows.Count(); ++i)
            out.push_back(state.m_Rows.ItemData(i));
        return out;
    }
};

}  // namespace centretest
