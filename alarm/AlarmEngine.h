#pragma once
// The alarm engine as far as the core needs it: the engine object with its two queues, its
// worker thread and the online counter. The alarm centre's issue gives the worker its work.

#include "alarm/AlarmCommand.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The engine's notification callback: (code, engine record or small integer, argument).
using AlarmUiNotifyFn = void (*)(UINT code, const void* record, int arg);

class CAlarmEngine {
public:
    CAlarmEngine() = default;
    ~CAlarmEngine();
    CAlarmEngine(const CAlarmEngine&) = delete;
    CAlarmEngine& operator=(const CAlarmEngine&) = delete;

    // Wakes the worker (the engine's event).
    void SetEvent();
    // Clears the running flag, wakes the worker and waits for it to end.
    void Stop();
    bool HasThread() const { return m_thread.joinable(); }

    // First queue: commands of the alarm editors (PostAlarmCommand).
    void PostCommand(const AlarmCommand& command);
    // Second queue: alarm events (CAppContext::QueueAlarmEngineCommand).
    void QueueEvent(const AlarmCommand& command);

    std::size_t PendingCommands() const;
    std::size_t PendingEvents() const;

    std::atomic<int> m_bRunning {0};
    AlarmUiNotifyFn m_pfnNotify = nullptr;
    QString m_strAlarmFolder;
    int m_nOnline = 0;  // under m_csData
    // Receives each command the worker takes, in queue order (commands, then events).
    std::function<void(const AlarmCommand&)> m_onCommand;
    mutable std::recursive_mutex m_csData;

private:
    friend void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder);
    void WorkerLoop();
    bool TakeAll(std::deque<AlarmCommand>& commands, std::deque<AlarmCommand>& events);

    std::deque<AlarmCommand> m_commands;
    std::deque<AlarmCommand> m_events;
    std::mutex m_eventMutex;
    std::condition_variable m_event;
    bool m_signalled = false;
    std::thread m_thread;
};

// Sets the notification callback (NotifyAlarmUi), keeps the alarm folder, starts the worker.
void StartAlarmEngine(CAlarmEngine* engine, const QString& alarmFolder);
// Queues one command for the worker and returns.
void PostAlarmCommand(CAlarmEngine* engine, int code, int p1, int p2);
// The online counter of the context's engine: set to 1 when 0; lowered when positive.
void SetAlarmEngineOnline();
void SetAlarmEngineOffline();
