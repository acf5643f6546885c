// Fuzz target of the alarm centre's payload readers: the input's first 816 bytes are a
// notification record, the rest the payload buffer it names. Read as the replay of the last
// linkage alarm (its linked cameras, shown and opened as the centre does) and as a linked video
// (1536).
#include "alarm/AlarmPayloads.h"
#include "alarm/CentreLinkage.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/alarm/CentreFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Answers the linkage's callbacks without real windows or stored settings. Both lookups report
// nothing found, so no global option or rule is added to what the input gives.
class Host : public ILinkageHost {
public:
    bool FindGlobalOption(int, AlarmGlobal*) override { return false; }
    bool FindAlarmRule(const char*, int, int, int, AlarmRelate*) override { return false; }
    // The id comes from raw input and may fill its 32 bytes without a zero, so the length is
    // bounded before the text is made.
    bool SourceDescription(int, const char* deviceId, QString* text) override
    {
        *text = QString::fromLatin1(deviceId, int(strnlen(deviceId, 32)));
        return true;
    }
    QString CategoryText(int category, int) override { return QString::number(category); }
    QString TelvTypeText(int code) override { return QString::number(code); }
    void SetDetailText(const QString&) override {}
    void SendAlarmMessages(std::vector<int>&, const char*, int, int, int, std::int64_t) override {}
    void RunVmsLinkage(std::vector<VmsLinkageRecord>&, int, const char*, int, int, const char*) override {}
    void ShowPanels() override {}
    void QueueSwitch(const SwitchRecord&) override { ++switches; }
    // Indexes 0 to 35 give made-up non-null handles, 100 to 135; any other index gives null.
    HWND VideoWindow(int index) override { return index >= 0 && index < 36 ? HWND(100 + index) : HWND(0); }
    void StopTalk() override {}
    bool TalkOnCamera(const char*, int) override { return false; }
    int switches = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LogicNotify notify;
    // An input shorter than the record leaves the remaining fields zero.
    std::memset(&notify, 0, sizeof notify);
    std::memcpy(&notify, data, std::min(size, sizeof notify));
    // An input of exactly the record's size has no payload, and the handle stays 0.
    const std::size_t payloadSize = size > sizeof notify ? size - sizeof notify : 0;
    const DWORD payload = payloadSize ? NewMemoryCopy(data + sizeof notify, payloadSize) : 0;

    const int count = INT(notify.value2);
    const std::vector<AlarmRelateChannel> cameras = ReplayCamerasOf(payload, count);
    // The count is input too and may be negative, hence the clamp. The list may exceed neither
    // that count nor the bytes really present.
    if (cameras.size() > std::size_t(std::max(count, 0)) || cameras.size() * sizeof(AlarmRelateChannel) > payloadSize)
        std::abort();
    centretest::Centre centre;
    std::vector<LinkageVideoEntry> videos;
    BOOL talk = FALSE;
    Host host;
    CentreLinkage linkage(centre.state, videos, talk, host);
    linkage.ShowReplay(notify.deviceId, INT(notify.value1), notify.param1, notify.text2, notify.param2, cameras);
    // The replay may add no linkage, and back() on an empty list is undefined.
    if (!centre.state.m_Linkages.empty())
        linkage.OpenLinkageCameras(centre.state.m_Linkages.back());

    const LinkageVideoRequest video = LinkageVideoOf(notify);
    // -1 is the lowest window index accepted. A length of 32 would mean an id without its closing
    // zero.
    if (video.windowIndex < -1 || strnlen(video.entry.deviceId, 32) > 31 || strnlen(video.entry.linkedId, 32) > 31)
        std::abort();
    // The payload stays owned here through both readings and is released once.
    if (payload)
        DeleteMemory(payload);
    return 0;
}
