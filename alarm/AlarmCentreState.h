#pragma once
// What the alarm centre knows, without a window: the alarms by serial, the blinking icons, the
// list's rows, the filter tab, the linkage entries, the preview, the last linkage alarm, the
// Telv records and the pending log records. Its rules (arrival, listing, refill, sort and
// confirmation) reach the outside world only through IAlarmCentreHost, so they run in tests
// with a recording host and in the window with the real one.

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmInfo.h"
#include "alarm/AlarmRowModel.h"
#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"
#include "users/UserRights.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <vector>

// The names a row shows; found is false when a lookup failed (the row then shows the ids).
struct AlarmSourceNames {
    QString department;
    QString device;
    QString channel;
    bool hasChannel = false;
    bool found = true;
};

// A row's texts and colour, built from an alarm and its names.
struct AlarmRowText {
    QColor colour;
    QString status;
    QString description;
};

// One linkage of an alarm the engine asked to show.
struct LinkageEntry {
    char deviceId[32] = {};
    int channel = 0;
    int category = 0;
    int deviceClass = 0;
    int state = 0;  // 1 once ended
    char timeText[32] = {};
    int serial = -1;
    std::vector<AlarmRelateChannel> cameras;
};

// The last alarm whose linkage ran, replayed for the live workspace.
struct LastLinkageAlarm {
    int serial = -1;
    char deviceId[32] = {};
    int channel = 0;
    int type = 0;
    int deviceClass = 0;
    std::vector<AlarmRelateChannel> cameras;  // at most 4
};

// The manual linkage preview; marker -1 while none runs.
struct LinkagePreviewState {
    char deviceId[32] = {};
    char timeText[32] = {};
    int channel = 0;
    int deviceClass = 0;
    int type = 0;
    std::int64_t time = 0;
    std::vector<int> cdsIds;                   // the CDS servers the preview was sent to
    std::vector<VmsLinkageRecord> vmsRecords;  // its VMS operations
    int marker = -1;
};

// One pending alarm-log entry (an alarm that began and has not yet ended).
struct PendingAlarmLog {
    QByteArray deviceId;
    int channel = 0;
    int type = 0;
    std::int64_t began = 0;
    int deviceClass = 0;
};

class IAlarmCentreHost {
public:
    virtual ~IAlarmCentreHost() = default;
    virtual QString Translate(const QString& key) = 0;
    virtual QString TelvTypeName(int type) = 0;
    // The names of the alarm's source through the organisation store.
    virtual AlarmSourceNames LookupNames(const tagAlarmInfo& alarm) = 0;
    // The device's type text ("IPC" ...); found false when the store lacks the device.
    virtual QString DeviceTypeText(const char* deviceId, bool* found) = 0;
    virtual void WriteAlarmLog(int mode, const char* deviceId, int channel, int type, std::int64_t time,
                               int deviceClass, std::int64_t began) = 0;
    virtual void ConfirmAlarm(const char* deviceId, int channel, int type) = 0;
    virtual void QueueEngineEvent(const AlarmCommand& command) = 0;
    virtual void PostEngineCommand(int code, int p1, int p2) = 0;
    virtual void StopVmsLinkage(const tagAlarmInfo& alarm) = 0;
    virtual void SendAlarmConfirmToVms(const tagAlarmInfo& alarm) = 0;
    virtual void SendAlarmConfirmToCds(const tagAlarmInfo& alarm) = 0;
    virtual void ClearCategoryOnServers(int category) = 0;
    virtual void SetBlinkTimer(bool running) = 0;
    virtual void ClearDetailText() = 0;
};

// Row texts: the colour by type, the status text and the description (at most 255 characters).
AlarmRowText BuildAlarmRowText(const tagAlarmInfo& alarm, const AlarmSourceNames& names, IAlarmCentreHost& host);

class AlarmCentreState {
public:
    explicit AlarmCentreState(IAlarmCentreHost& host) : m_host(host) {}

    // ---- arrival (notification 801) ----
    // type, state, channel, device class and id of the record; now the handling time.
    void OnAlarm(int type, int state, std::int64_t channel, std::int64_t deviceClass, const char* deviceId,
                 std::int64_t now);
    // A Telv alarm: stored with the same counter, category 7, not counted, not listed here.
    int InsertTelvAlarm(const char* serverId, int channel, int type, std::int64_t now);

    // ---- the list ----
    bool InsertAlarmRow(const tagAlarmInfo& alarm);
    void RefreshAlarmList(int tab);
    // A filter-tab command; true when the list was rebuilt.
    bool OnAlarmFilterTab(int commandId);
    // Header click on column 2 (time), 3 (status) or 4 (description); others change nothing.
    bool SortByColumn(int column);
    void RefillAlarmList(int tab);

    // ---- confirmation ----
    void ConfirmSelected(std::int64_t now);
    void ConfirmAll(std::int64_t now);
    void ConfirmAlarmByIdentity(const char* deviceId, int channel, int type, const char* timeText, int deviceClass,
                                std::int64_t now);
    // The linkage entries of an alarm whose records ended (1537/1551): videoFound when a
    // linkage video belonged to it, onlyThis when the videos showed no other alarm's cameras,
    // ended (1551) to stop its VMS windows and send its CDS confirmation. The alarm stays stored
    // and counted; its linkage-ran flag is cleared, its row leaves the linkage tab.
    void EndLinkagesOf(const char* deviceId, int channel, int category, int deviceClass, const char* timeText,
                       bool videoFound, bool onlyThis, bool ended);
    // Stops the alarm's VMS window operations and confirms it to the CDS servers it reached.
    void StopAlarmLinkage(const tagAlarmInfo& alarm);
    // The first linkage entry not ended, or null.
    const LinkageEntry* NextUnendedLinkage() const;

    // ---- linkage ----
    // Marks the stored alarm linked and current; switches the list to tab 7.
    int RunAlarmLinkage(const char* deviceId, int channel, int type, int deviceClass, const char* timeText);
    // The strip's Up and Down: the relate tab, then the selection one row up or down from the
    // current linkage alarm; the serial it moved to, or -1 when nothing moved.
    int StepLinkageAlarm(bool up);
    // The strip's Confirm: the current linkage alarm, or the running preview. A Telv alarm is
    // only released: the engine ends its records, the alarm stays.
    void ConfirmLinkageAlarm(std::int64_t now);
    // The replay event of the last linkage alarm (code 300), when there is one to replay.
    bool BuildReplayEvent(AlarmCommand* out, std::int64_t now) const;

    // ---- members, named as the window uses them ----
    std::map<int, tagAlarmInfo> m_Alarms;
    std::vector<tagAlarmBmp> m_AlarmBmps;
    AlarmRowModel m_Rows;
    std::list<tagAlarmInfo> m_SortedAlarms;
    int m_SortAsc[3] = {1, 1, 1};
    int m_FilterTab = 0;
    bool m_bShown = false;
    int m_nUnconfirmed = 0;
    int m_DetailSerial = -1;
    int m_CurrentLinkage = -1;
    LastLinkageAlarm m_LastAlarm;
    std::vector<LinkageEntry> m_Linkages;
    LinkagePreviewState m_Preview;
    std::map<QString, QByteArray> m_TelvRecords;
    std::vector<PendingAlarmLog> m_PendingLog;
    bool m_bBlinking = false;

    int m_SerialCounter = 0;  // the last serial given; the first alarm gets 1

private:
    void EraseAlarm(std::map<int, tagAlarmInfo>::iterator it);
    void ConfirmOne(tagAlarmInfo& alarm, std::int64_t now);
    AlarmCommand ConfirmCommand(const tagAlarmInfo& alarm) const;
    void ReleaseTelvLinkage(const tagAlarmInfo& alarm);

    IAlarmCentreHost& m_host;
};

// The engine event that ends a Telv alarm (code 100, state ended) from the platform's 808:
// the Telv type as decimal text, the server's id and the channel; none for anything else.
std::optional<AlarmCommand> TelvAlarmEndCommand(const char* type, const char* serverId, int channel);

// Whether a Telv alarm of the server's channel enters the alarm map: the first option record
// of key 7 has its video or its forwarding bit, and some rule of that server, channel and
// alarm index (the dense index of the type) has device type 8.
bool TelvAlarmEntersCentre(const AlarmGlobalVector& globals, const AlarmRelateVector& rules, const char* serverId,
                           int channel, int type);

// The device-tree node a double click on an alarm selects.
enum class AlarmLocateNode { None, Device, Input, Channel, Host, Zone };
// Only on the device pages (left section 0 or 1): with ordinary devices shown (kind page 0) an
// alarm of an ordinary device selects its device for a disconnection or when it is an "IPC",
// its alarm input for an external alarm and else its channel; with alarm hosts shown (kind
// page 1) an alarm of a host selects the host for a disconnection and its zone for an
// external alarm. Nothing in any other combination.
AlarmLocateNode AlarmLocateNodeOf(int leftSection, int devKindPage, int deviceClass, int type, bool ipc);

// Whether the check boxes of a task row may be used: not while a running plan's row for the
// task spans now ([start + 1 s, end)), and only in administrator mode or with right 19.
bool TaskChecksEnabled(const AlarmTask& task, const AlarmPlanMap& plans, std::int64_t now, bool adminMode,
                       bool taskRight);

// The rights that enable the centre's buttons: (right index in UserRights, command id).
struct AlarmButtonRight {
    int right;
    int command;
};
const std::vector<AlarmButtonRight>& AlarmButtonRights();
// Whether a control of that command may act (administrator mode passes; ids without a right pass).
bool AlarmCommandAllowed(int command, bool adminMode, const UserRights& rights);
