/*
 * Posted commands are appended to a list under a mutex, and queries are answered from public
 * fields that a test sets beforehand. The window and channel queries share one path through Hand,
 * which passes the records out as a copied block with a count. The alarm, host, sound and
 * department fields are used without the lock, so a test has to set them before other threads call
 * in.
 */
#pragma once
// A logic module for the core's tests: records every request and answers the queries the
// core asks from tables the test fills.

#include "model/FLNodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/support/NullLogic.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeLogic : public testsupport::NullLogicMdl {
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

    // Returns a copy taken under the lock, so a test can compare the codes while other threads go
    // on posting.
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
    int PostCommand(const LogicCommand* c) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        commands.push_back(*c);
        return 0;
    }
    int FillOrganization(CFLOrganization* organization) override
    {
        // Ids run from 1: departments = 2 adds ids 1 and 2, while 0 skips the loop and still
        // returns 0.
        for (int i = 1; i <= departments; ++i) {
            auto* department = new CFLDepartment();
            department->m_nId = i;
            organization->AddDepartment(0, department);
        }
        return 0;
    }
    int GetWindowChannels(HWND hWnd, DWORD* pBuffer, int* pCount) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // operator[] adds an empty entry for an unknown window, so even this query changes the map
        // and needs the lock. Hand then reports that entry as -1 with a count of 0.
        return Hand(windowStreams[hWnd], pBuffer, pCount);
    }
    int GetChannelStreams(const char* id, int ch, int, DWORD* pBuffer, int* pCount) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        return Hand(channelStreams[{id, ch}], pBuffer, pCount);
    }
    int GetAllStreams(DWORD* pBuffer, int* pCount) override { NoStreams(pBuffer, pCount); return 0; }
    int OpenSound(HWND) override { ++openSoundCalls; return openSoundResult; }
    void CloseSound() override { ++closeSoundCalls; }
    int QueryAlarmState(const char*, int, int type, BYTE* out, int) override
    {
        auto it = alarmStates.find(type);
        // A type without an entry returns -1 and leaves *out as the caller had it.
        if (it == alarmStates.end())
            return -1;
        *out = it->second;
        return 0;
    }
    int QueryHostState(const char*, int, int, BYTE* out) override
    {
        if (hostState < 0)
            return -1;
        *out = BYTE(hostState);
        return 0;
    }

    static tagWindowChannelInfo Stream(const char* device, int channel, HWND window, int active, int level)
    {
        tagWindowChannelInfo e;
        // Zeroing first, then copying at most size - 1 characters, leaves the id terminated even
        // when a long one is cut.
        std::memset(&e, 0, sizeof e);
        std::strncpy(e.szDeviceId, device, sizeof(e.szDeviceId) - 1);
        e.nChannel = channel;
        e.hWnd = window;
        e.nActive = active;
        e.nLevel = level;
        return e;
    }

private:
    // The count is in records while the copied block is sized in bytes. An empty list gives a null
    // buffer, count 0 and -1. Both callers hold the mutex while the list is copied.
    static int Hand(const std::vector<tagWindowChannelInfo>& list, DWORD* pBuffer, int* pCount)
    {
        *pCount = int(list.size());
        *pBuffer = list.empty() ? 0 : NewMemoryCopy(list.data(), list.size() * sizeof(tagWindowChannelInfo));
        return list.empty() ? -1 : 0;
    }
};
