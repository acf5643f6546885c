/*
 * Gives test doubles a stateless base whose answers are constants. Requests return nothing or 0,
 * and failed lookups return -1. Of the outputs, only those of the stream lists are written,
 * through NoStreams; other output pointers are left as the caller passed them, so their contents
 * mean nothing after a -1.
 */
#pragma once
// A logic module that does nothing: every request is accepted and dropped, every query
// answers "not known" with empty outputs. Test doubles derive from it and override only what
// they record or answer.

#include "platform/logicapi/LogicMdl.h"

namespace testsupport {

// A pure virtual added to ILogicMdl needs an answer here too, or doubles that do not override it
// can no longer be instantiated.
class NullLogicMdl : public ILogicMdl {
public:
    // The callback is not kept, so this class sends no messages; a double that has to send some
    // must override this and store both arguments.
    void SetMsgCallback(LogicMsgCallback_t, void*) override {}
    void Shutdown() override {}
    int PostCommand(const LogicCommand*) override { return 0; }
    // The one yes among the bool answers: code that waits for the state goes on at once.
    bool IsStateReady() override { return true; }
    int IsTaskBusy() override { return 0; }
    // Reports 0 but does not touch the structure, so the caller sees whatever it held before the
    // call.
    int FillOrganization(CFLOrganization*) override { return 0; }
    int GetDeviceState(const char*, int*) override { return -1; }
    int FindByName(const char*, int*) override { return -1; }
    int GetAlarmHostState(const char*, int*) override { return -1; }
    int GetHostChannelState(const char*, int, int*) override { return -1; }
    int GetWindowChannels(HWND, DWORD* pBuffer, int* pCount) override { return NoStreams(pBuffer, pCount); }
    int GetChannelStreams(const char*, int, int, DWORD* pBuffer, int* pCount) override
    {
        return NoStreams(pBuffer, pCount);
    }
    int GetAllStreams(DWORD* pBuffer, int* pCount) override { return NoStreams(pBuffer, pCount); }
    int GetChannelByteRate(const char*, int, int, int*) override { return -1; }
    bool IsChannelRecording(const char*, int, int) override { return false; }
    void SetMode(int) override {}
    // Stays 0 whatever SetMode was given; a double that tests mode changes must override both.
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
    int QueryAlarmState(const char*, int, int, BYTE*, int) override { return -1; }
    int QueryAlarmFlag(const char*, int, int, BYTE*, int) override { return -1; }
    int SubscribeDeviceAlarms(const AlarmSubscription*, int) override { return 0; }
    int QueryHostState(const char*, int, int, BYTE*) override { return -1; }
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
    // LoginDevice is dropped, so a device still counts as not logged in after it.
    bool IsDeviceLoggedIn(const char*) override { return false; }
    void LoginDevice(const char*, int) override {}

protected:
    // An empty stream list: no buffer to give back.
    static int NoStreams(DWORD* pBuffer, int* pCount)
    {
        *pBuffer = 0;
        *pCount = 0;
        // Both outputs are zeroed without a null check, so callers must pass valid pointers;
        // whether they test the result or the count, they find no streams.
        return -1;
    }
};

}  // namespace testsupport
