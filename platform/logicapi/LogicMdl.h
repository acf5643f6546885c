#pragma once
// The logic module as the client sees it: its exported functions and the ILogicMdl interface.
// Buffers that operations hand back (stream lists) are allocator tokens (LogicMemory.h) that
// the caller gives back with DeleteMemory, also when the count is 0.

#include "platform/logicapi/LogicRecords.h"
#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/win/WinTypes.h"

class CFLOrganization;

// Called on the module's threads with a notification the callee copies before returning.
using LogicMsgCallback_t = void (*)(const LogicNotify* pNotify, void* pUser);
// The module's log output: (module, 8-bit text in the ANSI code page, user).
using LogicLogCallback_t = void (*)(void* pModule, const char* pszText, void* pUser);

class ILogicMdl {
public:
    virtual ~ILogicMdl() = default;

    virtual void SetMsgCallback(LogicMsgCallback_t pfnCallback, void* pUser) = 0;
    virtual void Shutdown() = 0;
    // Copies the record and queues it; the answer comes later as a notification.
    virtual int PostCommand(const LogicCommand* pCommand) = 0;

    virtual bool IsStateReady() = 0;
    // 0 when task and plan commands may run.
    virtual int IsTaskBusy() = 0;
    // Fills the organisation tree; returns when done (0 on success).
    virtual int FillOrganization(CFLOrganization* pOrganization) = 0;

    // State queries: 0 when answered; the state is 1 online, 0 offline.
    virtual int GetDeviceState(const char* pszDeviceId, int* pState) = 0;
    // 0 when a device or server of that identifier or name is known.
    virtual int FindByName(const char* pszName, int* pState) = 0;
    virtual int GetAlarmHostState(const char* pszHostId, int* pState) = 0;
    virtual int GetHostChannelState(const char* pszHostId, int nZone, int* pState) = 0;

    // Stream lists: tagWindowChannelInfo arrays; 0 on success.
    virtual int GetWindowChannels(HWND hWnd, DWORD* pBuffer, int* pCount) = 0;
    virtual int GetChannelStreams(const char* pszDeviceId, int nChannel, int nFlag, DWORD* pBuffer,
                                  int* pCount) = 0;
    virtual int GetAllStreams(DWORD* pBuffer, int* pCount) = 0;
    // Bytes per second of the channel's stream, -1 when none is known.
    virtual int GetChannelByteRate(const char* pszDeviceId, int nChannel, int nFlag, int* pBytesPerSecond) = 0;
    // True between notifications 206 and 207 of the channel.
    virtual bool IsChannelRecording(const char* pszDeviceId, int nChannel, int nFlag) = 0;

    // Media transport: 0 automatic, 1 UDP, 2 TCP.
    virtual void SetMode(int nMode) = 0;
    virtual int GetMode() = 0;
    virtual double GetNetworkLoad() = 0;

    // Sound of the stream shown in a window; -1 on failure.
    virtual int OpenSound(HWND hSound) = 0;
    virtual void CloseSound() = 0;

    // Player control, by the play handle of a video window.
    virtual void SeekPlayback(HWND hPlay, int nPosition) = 0;  // 0..65535 of the record
    virtual void SetPlayVolume(HWND hPlay, int nLevel) = 0;    // 0..65535
    virtual void PlayFaster(HWND hPlay) = 0;
    virtual void PlaySlower(HWND hPlay) = 0;
    virtual void PlayNormalSpeed(HWND hPlay) = 0;
    virtual void PlayOneFrame(HWND hPlay, int nReserved) = 0;
    // Writes the picture shown in the window (live or playback) to a file; 0 on success.
    virtual int CapturePicture(HWND hWnd, const char* pszPath) = 0;

    // Alarm subscriptions and queries. Categories: 1 device, 2 alarm host, 3 Telv server.
    virtual void ResetAlarmSubscriptions() = 0;
    virtual int SubscribeAlarm(const AlarmSubscription* pSubscription, int nFlag) = 0;
    // *pOut non-zero while that alarm type is armed at the source.
    virtual int QueryAlarmState(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut,
                                int nCategory) = 0;
    // *pOut non-zero while an alarm of that type is active at the source.
    virtual int QueryAlarmFlag(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut,
                               int nCategory) = 0;
    // Bypass (on) or restore (off) one alarm-host zone: {host id, zone, -1, 2, on}.
    virtual int SubscribeDeviceAlarms(const AlarmSubscription* pSubscription, int nFlag) = 0;
    // *pOut non-zero while the alarm-host zone is bypassed.
    virtual int QueryHostState(const char* pszHostId, int nZone, int nReserved, BYTE* pOut) = 0;

    virtual void SetVideoColour(const char* pszDeviceId, int nChannel, int nBrightness, int nContrast,
                                int nSaturation, int nHue) = 0;
    virtual int GetVideoColour(const char* pszDeviceId, int nChannel, int* pBrightness, int* pContrast,
                               int* pSaturation, int* pHue) = 0;

    virtual void ClearHostAlarm(const char* pszHostId) = 0;
    virtual void ConfirmAlarm(const char* pszDeviceId, int nChannel, int nAlarmType) = 0;
    // True while the talk of that device and channel is being recorded (asked before 211/704).
    virtual bool IsTalkOpen(const char* pszDeviceId, int nChannel, int nFlag) = 0;
    virtual bool IsDeviceRebooting(const char* pszDeviceId) = 0;

    virtual void SetAdminFolder(const char* pszPath) = 0;
    // One 256-byte rights entry of the administration library; nFlag 1 update, 0 login.
    virtual void AddRightsEntry(const char* pEntry, int nIndex, int nLastIndex, int nFlag, int nReserved) = 0;
    virtual void SetSystemParam(const char* pszEntry, int nValue1, int nValue2, int nIndex, int nLastIndex,
                                int bOn) = 0;

    // Asks for the state record of a device (or of the one the module picks, for null),
    // delivered as notification 421; false when there is no device to report.
    virtual bool PollDeviceStates(const char* pszDeviceId) = 0;
    virtual bool IsDeviceLoggedIn(const char* pszDeviceId) = 0;
    virtual void LoginDevice(const char* pszDeviceId, int bLogin) = 0;
};

// The module's exported functions. Which module answers is chosen by a provider installed at
// start-up (the simulated platform installs itself); without one CreateLogicMdl returns null,
// as when the module cannot be loaded.
struct LogicModuleProvider {
    int (*init)() = nullptr;
    ILogicMdl* (*create)() = nullptr;
    void (*destroy)(ILogicMdl*) = nullptr;
    void (*uninit)() = nullptr;
};
void SetLogicModuleProvider(const LogicModuleProvider* pProvider);

int InitLogicMdl();
ILogicMdl* CreateLogicMdl();
void DeleteLogicMdl(ILogicMdl* pLogic);
void UnInitLogicMdl();

// Set at static start-up, before the module exists; the module logs through it.
void SetLogCallbackFunc(LogicLogCallback_t pfnCallback, void* pUser);
// For the module: writes one line through the installed log callback, if any.
void LogicModuleLog(const char* pszText);
