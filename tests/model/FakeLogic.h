/*
 * Lets a test stand in for the logic module: the test sets the public fields, hands the object to
 * a store, and reads the recorded calls afterwards. State queries go through Answer and stream
 * queries through Streams, so one table of each kind serves several entry points. Streams takes
 * its buffers from the logic memory functions, and whoever made the query has to give them back.
 */
#pragma once
// A scripted logic module for the store's tests and benchmarks: FillOrganization runs a
// script, the state and stream queries answer from tables and count their calls.

#include "model/FLNodes.h"

#include "platform/logicapi/LogicMemory.h"
#include "tests/support/NullLogic.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeLogic : public testsupport::NullLogicMdl {
public:
    std::function<void(CFLOrganization*)> fill;
    bool ready = true;
    std::map<std::string, int> states;
    std::vector<tagWindowChannelInfo> streams;  // answered to every stream query
    int streamResult = 0;
    int reportedCount = -2;                     // -2: report streams.size()
    bool recording = false;
    int stateCalls = 0;
    // Written by both GetChannelStreams and IsChannelRecording, so it holds the flag of whichever
    // ran last, and -1 until one of them runs.
    int lastFlag = -1;

    bool IsStateReady() override { return ready; }
    int FillOrganization(CFLOrganization* organization) override
    {
        // Calling an empty std::function throws, so without a script the organization stays as it
        // came and the call still reports 0.
        if (fill)
            fill(organization);
        return 0;
    }
    int GetDeviceState(const char* id, int* state) override { return Answer(id, state); }
    int FindByName(const char* name, int* state) override { return Answer(name, state); }
    int GetAlarmHostState(const char* id, int* state) override { return Answer(id, state); }
    int GetHostChannelState(const char* id, int zone, int* state) override
    {
        // Zones share the table with plain identifiers: zone 3 of host "h1" is looked up as
        // "h1#3".
        return Answer((std::string(id) + "#" + std::to_string(zone)).c_str(), state);
    }
    int GetWindowChannels(HWND, DWORD* buffer, int* count) override { return Streams(buffer, count); }
    int GetChannelStreams(const char*, int, int flag, DWORD* buffer, int* count) override
    {
        lastFlag = flag;
        return Streams(buffer, count);
    }
    int GetAllStreams(DWORD* buffer, int* count) override { return Streams(buffer, count); }
    bool IsChannelRecording(const char*, int, int flag) override
    {
        lastFlag = flag;
        return recording;
    }

    static tagWindowChannelInfo Stream(const char* device, int channel, int active, int level, HWND window = 0)
    {
        tagWindowChannelInfo r {};
        // Copies at most one byte less than the field holds; the zeroed record supplies the
        // terminator when the text is longer.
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
    // The buffer is sized by the real records even when reportedCount says otherwise, so a test
    // can announce 1000 records and deliver three. With no records it still hands out one byte, so
    // the caller has a buffer to return in that case too.
    int Streams(DWORD* buffer, int* count)
    {
        *count = reportedCount == -2 ? int(streams.size()) : reportedCount;
        *buffer = streams.empty() ? NewMemory(1)
                                  : NewMemoryCopy(streams.data(), streams.size() * sizeof(tagWindowChannelInfo));
        return streamResult;
    }
};
