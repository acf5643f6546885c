#pragma once
// A scripted logic module for the store's tests and benchmarks: FillOrganization runs a
// script, the state and stream queries answer from tables and count their calls.

#include "model/FLNodes.h"

#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeLogic : public ILogicMdl {
public:
    std::function<void(CFLOrganization*)> fill;
    bool ready = true;
    std::map<std::string, int> states;
    std::vector<tagWindowChannelInfo> streams;  // answered to every stream query
    int streamResult = 0;
    int reportedCount = -2;                     // -2: report streams.size()
    bool recording = false;
    int stateCalls = 0;
    int lastFlag = -1;

    void SetMsgCallback(LogicMsgCallback_t, void*) override {}
    void Shutdown() override {}
    int PostCommand(const LogicCommand*) override { return 0; }
    bool IsStateReady() override { return ready; }
    int IsTaskBusy() override { return 0; }
    int FillOrganization(CFLOrganization* organization) override
    {
        if (fill)
            fill(organization);
        return 0;
    }
    int GetDeviceState(const char* id, int* state) override { return Answer(id, state); }
    int FindByName(const char* name, int* state) override { return Answer(name, state); }
    int GetAlarmHostState(const char* id, int* state) override { return Answer(id, state); }
    int GetHostChannelState(const char* id, int zone, int* state) override
    {
        return Answer((std::string(id) + "#" + std::to_string(zone)).c_str(), state);
    }
    int GetWindowChannels(HWND, DWORD* buffer, int* count) override { return Streams(buffer, count); }
    int GetChannelStreams(const char*, int, int flag, DWORD* buffer, int* count) override
    {
        lastFlag = flag;
        return Streams(buffer, count);
    }
    int GetAllStreams(DWORD* buffer, int* count) override { return Streams(buffer, count); }
    int GetChannelByteRate(const char*, int, int, int*) override { return -1; }
    bool IsChannelRecording(const char*, int, int flag) override
    {
        lastFlag = flag;
        return recording;
    }
    void SetMode(int) override {}
    int GetMode() override { return 0; }
    double GetNetworkLoad() override { return 0; }
    int OpenSound(HWND) override { return -1; }
    void CloseSound() override {}
    void SeekPlayback(HWND, int) override {}
    void SetPlayVolume(HWND, int) override {}
    void PlayFaster(HWND) override {}
    void PlaySlower(HWND) override {}
    void PlayNormalSpeed(HWND) override {}
    void PlayOneFrame(HWND, int) override {}
    int CapturePicture(HWND, const char*) override { return -1; }
    void ResetAlarmSubscriptions() override {}
    int SubscribeAlarm(const AlarmSubscription*, int) override { return 0; }
    int QueryAlarmState(const char*, int, int, BYTE*, int) override { return 0; }
    int QueryAlarmFlag(const char*, int, int, BYTE*, int) override { return 0; }
    int SubscribeDeviceAlarms(const AlarmSubscription*, int) override { return 0; }
    int QueryHostState(const char*, int, int, BYTE*) override { return 0; }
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

    static tagWindowChannelInfo Stream(const char* device, int channel, int active, int level, HWND window = 0)
    {
        tagWindowChannelInfo r {};
        std::strncpy(r.szDeviceId, device, sizeof(r.szDeviceId) - 1);
        r.nChannel = channel;
        r.nActive = active;
        r.nLevel = level;
        r.hWnd = window;
        return r;
    }

private:
    int Answer(const char* key, int* state)
    {
        ++stateCalls;
        auto it = states.find(key);
        *state = it == states.end() ? 0 : it->second;
        return 0;
    }
    int Streams(DWORD* buffer, int* count)
    {
        *count = reportedCount == -2 ? int(streams.size()) : reportedCount;
        *buffer = streams.empty() ? NewMemory(1)
                                  : NewMemoryCopy(streams.data(), streams.size() * sizeof(tagWindowChannelInfo));
        return streamResult;
    }
};
