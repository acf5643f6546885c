#pragma once
// A logic module for the core's tests: records every request and answers the queries the
// core asks from tables the test fills.

#include "model/FLNodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeLogic : public ILogicMdl {
public:
    std::mutex mutex;
    std::vector<LogicCommand> commands;
    std::map<HWND, std::vector<tagWindowChannelInfo>> windowStreams;
    std::map<std::pair<std::string, int>, std::vector<tagWindowChannelInfo>> channelStreams;
    std::map<int, BYTE> alarmStates;  // by alarm type; types missing are not answered
    int hostState = -1;               // -1: not answered
    int openSoundResult = 7;
    int openSoundCalls = 0;
    int closeSoundCalls = 0;
    int departments = 1;  // departments FillOrganization adds (0: an empty organisation)
    LogicMsgCallback_t callback = nullptr;

    std::vector<UINT> Codes()
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<UINT> codes;
        for (const LogicCommand& c : commands)
            codes.push_back(c.code);
        return codes;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(mutex);
        commands.clear();
    }

    void SetMsgCallback(LogicMsgCallback_t pfn, void*) override { callback = pfn; }
    void Shutdown() override {}
    int PostCommand(const LogicCommand* c) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        commands.push_back(*c);
        return 0;
    }
    bool IsStateReady() override { return true; }
    int IsTaskBusy() override { return 0; }
    int FillOrganization(CFLOrganization* organization) override
    {
        if (departments <= 0)
            return 0;
        for (int i = 1; i <= departments; ++i) {
            auto* department = new CFLDepartment();
            department->m_nId = i;
            organization->AddDepartment(0, department);
        }
        return 0;
    }
    int GetDeviceState(const char*, int*) override { return -1; }
    int FindByName(const char*, int*) override { return -1; }
    int GetAlarmHostState(const char*, int*) override { return -1; }
    int GetHostChannelState(const char*, int, int*) override { return -1; }
    int GetWindowChannels(HWND hWnd, DWORD* pBuffer, int* pCount) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        return Hand(windowStreams[hWnd], pBuffer, pCount);
    }
    int GetChannelStreams(const char* id, int ch, int, DWORD* pBuffer, int* pCount) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        return Hand(channelStreams[{id, ch}], pBuffer, pCount);
    }
    int GetAllStreams(DWORD* pBuffer, int* pCount) override { *pBuffer = 0; *pCount = 0; return 0; }
    int GetChannelByteRate(const char*, int, int, int*) override { return -1; }
    bool IsChannelRecording(const char*, int, int) override { return false; }
    void SetMode(int) override {}
    int GetMode() override { return 0; }
    double GetNetworkLoad() override { return 0; }
    int OpenSound(HWND) override { ++openSoundCalls; return openSoundResult; }
    void CloseSound() override { ++closeSoundCalls; }
    void SeekPlayback(HWND, int) override {}
    void SetPlayVolume(HWND, int) override {}
    void PlayFaster(HWND) override {}
    void PlaySlower(HWND) override {}
    void PlayNormalSpeed(HWND) override {}
    void PlayOneFrame(HWND, int) override {}
    int CapturePicture(HWND, const char*) override { return -1; }
    void ResetAlarmSubscriptions() override {}
    int SubscribeAlarm(const AlarmSubscription*, int) override { return 0; }
    int QueryAlarmState(const char*, int, int type, BYTE* out, int) override
    {
        auto it = alarmStates.find(type);
        if (it == alarmStates.end())
            return -1;
        *out = it->second;
        return 0;
    }
    int QueryAlarmFlag(const char*, int, int, BYTE*, int) override { return -1; }
    int SubscribeDeviceAlarms(const AlarmSubscription*, int) override { return 0; }
    int QueryHostState(const char*, int, int, BYTE* out) override
    {
        if (hostState < 0)
            return -1;
        *out = BYTE(hostState);
        return 0;
    }
    void SetVideoColour(const char*, int, int, int, int, int) override {}
    int GetVideoColour(const char*, int, int*, int*, int*, int*) override { return -1; }
    void ClearHostAlarm(const char*) override {}
    void ConfirmAlarm(const char*, int, int) override {}
    bool IsTalkOpen(const char*, int, int) override { return false; }
    bool IsDeviceRebooting(const char*) override { return false; }
    void SetAdminFolder(const char*) override {}
    void AddRightsEntry(const char*, int, int, int, int) override {}
    void SetSystemParam(const char*, int, int, int, int, int) override {}
    bool PollDeviceStates(const char*) override { return false; }
    bool IsDeviceLoggedIn(const char*) override { return false; }
    void LoginDevice(const char*, int) override {}

    static tagWindowChannelInfo Stream(const char* device, int channel, HWND window, int active, int level)
    {
        tagWindowChannelInfo e;
        std::memset(&e, 0, sizeof e);
        std::strncpy(e.szDeviceId, device, sizeof(e.szDeviceId) - 1);
        e.nChannel = channel;
        e.hWnd = window;
        e.nActive = active;
        e.nLevel = level;
        return e;
    }

private:
    static int Hand(const std::vector<tagWindowChannelInfo>& list, DWORD* pBuffer, int* pCount)
    {
        *pCount = int(list.size());
        *pBuffer = list.empty() ? 0 : NewMemoryCopy(list.data(), list.size() * sizeof(tagWindowChannelInfo));
        return list.empty() ? -1 : 0;
    }
};

// Installs a FakeLogic as the module CreateLogicMdl hands out, for one test.
class FakeLogicModule {
public:
    FakeLogicModule()
    {
        s_next = &logic;
        provider.create = [] { return static_cast<ILogicMdl*>(s_next); };
        provider.destroy = [](ILogicMdl*) {};
        SetLogicModuleProvider(&provider);
    }
    ~FakeLogicModule() { SetLogicModuleProvider(nullptr); }
    FakeLogic logic;

private:
    LogicModuleProvider provider;
    static inline FakeLogic* s_next = nullptr;
};
