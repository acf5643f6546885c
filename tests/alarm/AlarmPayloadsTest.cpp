// The alarm centre's payload readers: the cameras of a replay never run past their buffer, and a
// linked video's window number becomes an index without overflowing.
#include "alarm/AlarmPayloads.h"
#include "platform/logicapi/LogicMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

TEST(AlarmPayloads, ReplayCamerasAreAtMostWhatTheBufferHolds)
{
    AlarmRelateChannel held[2];
    held[0].id = 1;
    held[1].id = 2;
    // One and a half cameras in the buffer.
    const DWORD token = NewMemoryCopy(held, sizeof held[0] + sizeof held[1] / 2);
    EXPECT_EQ(ReplayCamerasOf(token, 5).size(), 1u);
    EXPECT_EQ(ReplayCamerasOf(token, 1).at(0).id, 1);
    EXPECT_TRUE(ReplayCamerasOf(token, 0).empty());
    EXPECT_TRUE(ReplayCamerasOf(token, -3).empty());
    EXPECT_TRUE(ReplayCamerasOf(0, 5).empty());
    DeleteMemory(token);
}

TEST(AlarmPayloads, ALinkedVideoTakesItsWindowFromTheRecord)
{
    LogicNotify n;
    std::memset(&n, 'A', sizeof n);  // no text field ends in a zero
    n.value1 = 4;
    n.value2 = 2;
    n.payload = 7;
    const struct {
        int number;
        int index;
    } cases[] = {{1, 0}, {36, 35}, {0, -1}, {-5, -1}, {INT_MIN, -1}, {INT_MAX, INT_MAX - 1}};
    for (const auto& c : cases) {
        n.param4 = c.number;
        const LinkageVideoRequest video = LinkageVideoOf(n);
        EXPECT_EQ(video.windowIndex, c.index) << c.number;
        EXPECT_EQ(video.preset, 7);
        EXPECT_EQ(video.entry.channel, 4);
        EXPECT_EQ(video.entry.linkedChannel, 2);
        EXPECT_EQ(std::strlen(video.entry.deviceId), 31u);
        EXPECT_EQ(std::strlen(video.entry.timeText), 31u);
    }
}

}  // namespace
