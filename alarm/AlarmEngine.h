#pragma once
// The alarm engine: the background half of the alarm centre. It holds the logged-in user's
// alarm settings, arms what the running tasks ask for, runs the plans' schedule, turns the
// platform's alarms into active alarm records with sound, presets and outputs, keeps the
// settings file, and tells the user interface through numbered notifications (1525-1552).
// Everything runs on its one worker thread, in the order requests reach its two queues.
// docs/alarm.md describes the threads, locks and commands.

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmRecord.h"
#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmGlobalFileInOut.h"
#include "alarmcfg/AlarmIdTable.h"
#include "alarmcfg/AlarmPlanFileInOut.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmRelateFileInOut.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/AlarmXmlInOut.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class ILogicMdl;
struct AlarmArmItem;

// The engine's notification callback: (code, engine record or small integer, argument).
using AlarmUiNotifyFn = void (*)(UINT code, const void* record, int arg);

// Commands of the engine.
namespace AlarmCmd {
constexpr INT LoadTasks = 1;
constexpr INT SaveTasks = 2;
constexpr INT RearmTasks = 3;
constexpr INT SwitchTask = 4;
constexpr INT TreeTaskChanged = 5;
constexpr INT ShowTask = 6;
constexpr INT SaveTasksAndPlans = 7;
constexpr INT StartTaskShown = 8;
constexpr INT LoadGlobals = 10;
constexpr INT SaveGlobals = 11;
constexpr INT LoadRelations = 20;
constexpr INT SaveRelations = 21;
constexpr INT LoadPlans = 30;
constexpr INT SavePlans = 31;
constexpr INT SwitchPlan = 32;
constexpr INT SavePlans33 = 33;
constexpr INT RebuildChannelIds = 34;
constexpr INT RebuildRelationIds = 35;
constexpr INT StopByCategory = 101;
constexpr INT StopSound = 104;
constexpr INT SaveSettings = 200;
constexpr INT LoadSettings = 201;
constexpr INT ImportDone = 202;
constexpr INT AlarmEvent = 300;
}  // namespace AlarmCmd

// Origins of command 200.
constexpr int kSaveByEngine = 0;
constexpr int kSaveByTaskEditor = 1;
constexpr int kSaveByPlanEditor = 2;
constexpr int kSaveByGlobalEditor = 3;
constexpr int kSaveByRelateEditor = 4;

// The engine waits this long after the last change before it saves.
constexpr std::uint64_t kAlarmSaveDelayMs = 5000;

class CAlarmEngine {
public:
    CAlarmEngine();
    ~CAlarmEngine();
    CAlarmEngine(const CAlarmEngine&) = delete;
    CAlarmEngine& operator=(const CAlarmEngine&) = delete;

    // ---- thread ----
    // Wakes the worker (the engine's event).
    void SetEvent();
    // Clears the running flag, wakes the worker and waits for it to end (it saves on its way out).
    void Stop();
    bool HasThread() const { return m_thread.joinable(); }

    // ---- requests ----
    // Command queue (PostAlarmCommand). Commands 34 and 35 rebuild their id tables at once,
    // in the caller's thread, under the data lock.
    void PostCommand(const AlarmCommand& command);
    // Event queue (CAppContext::QueueAlarmEngineCommand): alarm events 100 and 300.
    void QueueEvent(const AlarmCommand& command);
    std::size_t PendingCommands() const;
    std::size_t PendingEvents() const;

    // One pass of the worker loop: one command of each queue, the delayed save, the plan
    // schedule and every record's check. True when a queue had a record. Worker thread only
    // (tests without a thread call it themselves).
    bool RunPass();
    // Milliseconds until the next due moment of an idle worker (INFINITE when none).
    DWORD IdleWaitMs();
    // The save of the ending worker: the settings file, when a load has run.
    void RunExitSave();

    // ---- accessors (data lock, copies; the out container is cleared first) ----
    int GetAlarmTasks(AlarmTaskMap& out) const;  // all but task 1000
    int SetAlarmTasks(const AlarmTaskMap& tasks);  // task 1000 neither given nor taken
    int GetAlarmPlans(AlarmPlanMap& out) const;
    int SetAlarmPlans(const AlarmPlanMap& plans);
    int GetAlarmGlobals(AlarmGlobalVector& out) const;
    int SetAlarmGlobals(const AlarmGlobalVector& globals);
    int GetAlarmRelations(AlarmRelateVector& out) const;
    // The linkage-rule editor's and the VMS linkage's replacement of the rules.
    void CopyAlarmRelations(const AlarmRelateVector& relations);
    // The device-tree task (id 1000), when there is one.
    std::optional<AlarmTask> GetAlarmTreeTask() const;

    // ---- settings name ----
    void SetAlarmConfigName(const QString& name);  // at most 255 characters
    QString AlarmConfigName() const;
    void SetAlarmFolder(const QString& folder);
    QString AlarmFolder() const;
    // Whether the settings file has been read (or found missing) since the start.
    bool SettingsLoaded() const { return m_bSettingsLoaded.load(); }

    // ---- talk ----
    void NoteTalkStarted();
    void NoteTalkStopped();
    int TalkCount() const;
    // The alarm centre's voice talk from its video windows (active, device, channel).
    void SetCentreTalk(bool active, const char* deviceId, int channel);
    bool IsInCentreTalk(const std::vector<AlarmRelateChannel>& cameras) const;

    // ---- arming ----
    // The device tree's and device panel's change of one alarm type of one source; kind
    // 5 alarm host, 7 Telv source, other ordinary. Kept in task 1000 when store is set.
    int SetDeviceAlarmType(const char* deviceId, int channel, int kind, int alarmType, int on, int store);
    void ArmChannel(const tagAlarmParam& channel);
    void DisarmChannel(const tagAlarmParam& channel);
    // The channels of the running tasks, with the operation logs of running plans and tasks.
    std::vector<tagAlarmParam> CollectRunningChannels();
    // Drops plan rows whose task is gone and renames the others after their task.
    void PrunePlanRows();

    // ---- rule and option lookups (data lock, copies) ----
    int FindAlarmRelate(const char* deviceId, int channel, int category, int deviceClass, AlarmRelate& out) const;
    int FindGlobalSound(int key, AlarmSoundOption& out) const;
    int FindGlobalVideo(int key, AlarmVideoOption& out) const;
    int FindGlobalAssist(int key, AlarmVideoOption& out) const;
    int HasGlobalPopup(int key) const;
    int HasGlobalForward(int key) const;
    // The forwarding switch of the key's first option record: a later record of the same key
    // does not open what the first one keeps shut (the alarm reports and texts).
    bool FirstOptionForwards(int key) const;

    // ---- active records (worker thread) ----
    bool IsAlarmRecordActive(const char* deviceId, int channel, int category, int deviceClass) const;
    const std::vector<AlarmRecord>& ActiveAlarms() const { return m_alarms; }
    int SoundCount() const { return m_nSound; }
    void StartAlarmSound(const QString& file);
    void StopAlarmSound();
    // A sound record's check: plays the file while no talk runs, stops it while one does.
    void PlayOrPauseAlarmSound(const QString& file);
    // Requests 608 for each set output bit of each camera (light, switch 1, switch 2).
    void SwitchOutputs(const std::vector<AlarmRelateChannel>& cameras, bool on);
    void NotifyRecordEnded(const AlarmRecord& record, int summaryState);
    std::uint64_t TickNow() const;

    // The logic module the engine talks to; null means the context's.
    void SetLogicMdl(ILogicMdl* logic) { m_pLogicOverride = logic; }

    std::atomic<int> m_bRunning {0};
    AlarmUiNotifyFn m_pfnNotify = nullptr;
    // Sees each command the worker takes, in the order run, before it runs (tests, probes).
    std::function<void(const AlarmCommand&)> m_onCommand;
    // The data lock: tasks, plans, global options and linkage rules.
    mutable std::recursive_mutex m_csData;

private:
    friend void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder);
    void WorkerLoop();
    bool TakeFirst(std::deque<AlarmCommand>& queue, AlarmCommand& out);
    void Dispatch(const AlarmCommand& command);
    void Notify(UINT code, const void* payload, int extra);
    void NotifyValue(UINT code, int value, int extra);
    void MarkDirty();
    void RunDelayedSave();
    void RunPlanSchedule();
    void CheckRecords();
    ILogicMdl* Logic() const;
    void SendLogic(const LogicCommand& command);
    void SendConfigLog(UINT code, const QString& name, const char* key);

    // Arming (commands 3, 4, 8).
    void RearmRunningTasks();
    void SwitchTask(int taskId, int on, bool startShown, int showValue);
    // Disarming skips the types some running task (task 1000 included) still arms.
    void SubscribeChannel(const tagAlarmParam& channel, bool enable);
    bool IsArmedByRunningTask(const tagAlarmParam& channel, const AlarmArmItem& item) const;
    void SwitchPlan(int planId, int on);
    void SetTaskShow(int taskId, int value);

    // Active records (commands 100, 101, 300).
    void OnAlarmStateChange(const AlarmCommand& command);
    void OnAlarmBegan(const AlarmCommand& command, AlarmCommand payload);
    void OnAlarmEvent(const AlarmCommand& command);
    void StopAlarmsByCategory(int category);
    void EndAlarmRecords(const AlarmCommand& payload);
    void ConfirmAlarmRecords(const AlarmCommand& payload);
    void PurgeRecords();
    void EndRecordAt(std::size_t index, int summaryState);
    void ShowLinkedChannels(const AlarmCommand& payload, const std::vector<AlarmRelateChannel>& cameras,
                            const char* timeText);
    AlarmRecord& AddRecord(const AlarmCommand& command, int category, int kind);

    // Settings storage (commands 1, 2, 7, 10, 11, 20, 21, 30, 31, 33, 200, 201).
    std::optional<QString> SettingsPath(AlarmSettingsFile file) const;
    void SaveSettingsFile(int origin);
    void LoadSettingsFile();
    void LoadBinary(INT code);
    void SaveBinary(INT code);

    std::thread m_thread;
    // Queue lock: both queues.
    mutable std::mutex m_csQueue;
    std::deque<AlarmCommand> m_commands;
    std::deque<AlarmCommand> m_events;
    // The engine's event.
    std::mutex m_eventMutex;
    std::condition_variable m_event;
    bool m_signalled = false;

    // Under the data lock.
    AlarmTaskMap m_tasks;
    AlarmPlanMap m_plans;
    AlarmGlobalVector m_globals;
    AlarmRelateVector m_relations;

    // Name lock: the alarm folder and the settings name.
    mutable std::mutex m_csName;
    QString m_strAlarmFolder;
    QString m_strConfigName;

    // Dirty lock.
    mutable std::mutex m_csDirty;
    bool m_bDirty = false;
    std::uint64_t m_lastChangeTick = 0;

    // Talk lock: the talk count and the alarm centre's talk.
    mutable std::mutex m_csTalk;
    int m_nTalk = 0;
    bool m_bCentreTalk = false;
    QByteArray m_centreTalkDevice;
    int m_nCentreTalkChannel = 0;

    // Worker thread only.
    std::vector<AlarmRecord> m_alarms;
    int m_nSound = 0;
    std::int64_t m_lastScheduleSecond = -1;
    std::atomic<bool> m_bSettingsLoaded {false};
    CAlarmFileInOut m_taskFile;
    CAlarmPlanFileInOut m_planFile;
    CAlarmGlobalFileInOut m_globalFile;
    CAlarmRelateFileInOut m_relateFile;
    CAlarmXmlInOut m_xml;

    std::atomic<ILogicMdl*> m_pLogicOverride {nullptr};
};

// Sets the notification callback (NotifyAlarmUi), keeps the alarm folder, starts the worker.
void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder);
// Queues one command for the worker and returns.
void PostAlarmCommand(CAlarmEngine* engine, int code, int p1, int p2);
// The talk count of the context's engine (notifications 701 and 702 with result 0).
void SetAlarmEngineOnline();
void SetAlarmEngineOffline();

// The editors' names of the id allocators.
inline int AllocAlarmChannelId() { return AllocTaskChannelId(); }
inline int AllocAlarmRelateId() { return AllocRelationId(); }
inline int AllocRelateChannelId() { return AllocLinkedCameraId(); }
