// Fuzz target of a record query reply as the remote pages take it: the first 80 bytes are the
// reply record (its words, range and count, then the device id), the rest its item array. The
// batch is stored twice (a repeat and a merge), then every decision over the list runs: the
// minute map, record choice, percent, slicing and the download list's merge and sizes.
#include "playback/DownloadTaskList.h"
#include "playback/PlaybackRecords.h"
#include "playback/PlaybackRequests.h"
#include "playback/SliceAnalysis.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHead = 80;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LogicNotify n {};
    std::memcpy(&n, data, std::min(size, kHead));
    const RecordQueryReply r = ReadRecordQueryReply(n);
    const std::size_t available = size > kHead ? (size - kHead) / sizeof(RemoteRecordItem) : 0;
    std::vector<RemoteRecordItem> items(available);
    if (available)
        std::memcpy(items.data(), data + kHead, available * sizeof(RemoteRecordItem));
    // As the page does: the count is bounded by what the buffer holds.
    const int count = r.count > 0 ? int(std::min<std::size_t>(std::size_t(r.count), available)) : 0;
    char deviceId[32] = {};
    std::memcpy(deviceId, n.deviceId, sizeof deviceId - 1);

    PlaybackWindowState w;
    ResetWindowState(w);
    StoreRecordBatch(w, items.data(), count, r.channel, deviceId, std::int64_t(r.start), r.dayIndex);
    const std::size_t once = w.m_Records.size();
    StoreRecordBatch(w, items.data(), count / 2, r.channel, deviceId, 0, r.dayIndex);
    Check(w.m_Records.size() <= once + std::size_t(count / 2));
    for (std::size_t i = 1; i < w.m_Records.size(); ++i)
        Check(w.m_Records[i - 1].record.startTime <= w.m_Records[i].record.startTime);

    const MinuteMap map = BuildMinuteMap(w);
    for (BYTE kind : map)
        Check(kind <= TimeSectionKind::Alarm);
    for (bool adjusted : {false, true}) {
        std::int64_t t = std::int64_t(r.end);
        const int found = FindRecordContainingOrNext(w, t, adjusted);
        Check(found < int(w.m_Records.size()));
        Check(FindRecordContaining(w, t, adjusted) < int(w.m_Records.size()));
        Check(FindRecordAtOrAfter(w, t, adjusted) < int(w.m_Records.size()));
    }
    std::int64_t earliest = 0;
    Check(EarliestRecordStart(w, earliest) == !w.m_Records.empty());
    for (const PlaybackRecordItem& item : w.m_Records) {
        const int percent = PositionPercent(w, item.itemId, std::int64_t(r.end));
        Check(percent >= 0 && percent <= 100);
        std::int64_t t = 0;
        Check(TimeFromPercent(w, item.itemId, percent, t));
    }
    const int interval = int(std::uint8_t(n.param3)) % 61;
    const SlicePlan plan = PlanSlices(w, std::int64_t(r.start), 30, 30, interval);
    Check(plan.count >= 0 && plan.count <= kMaxSlices);
    for (int i = 0; i < plan.count; ++i)
        Check(plan.slices[std::size_t(i)].begin <= plan.slices[std::size_t(i)].end);

    DownloadTaskList list;
    list.dayIndex = r.dayIndex;
    int id = 0;
    const auto nextId = [&id] { return ++id; };
    MergeDownloadRecords(list, items.data(), count, r.channel, deviceId, std::int64_t(r.start), nextId);
    MergeDownloadRecords(list, items.data(), count / 2, r.channel, deviceId, 0, nextId);
    MinuteMap rows {};
    list.BuildMinuteMap(rows);
    for (DownloadTaskRow& row : list.rows)
        row.state = DownloadTaskState::Queued;
    PendingSizeFigure(PendingKilobytes(list));
    return 0;
}
