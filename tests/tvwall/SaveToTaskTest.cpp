// What a grid window's streams become in a task saved from the live grid.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "model/OrganizationStore.h"
#include "model/ProtocalWindow.h"
#include "platform/win/Sync.h"
#include "tvwall/SaveToTaskDlg.h"

#include <cstring>

using tvwalltest::EditorsTest;

namespace {

class SaveToTaskTest : public EditorsTest {
protected:
    // A stream record of a channel found by its organisation id (or of an "IPC" device).
    tagWindowChannelInfo Stream(const char* deviceId, int channelId, bool mainStream)
    {
        tagWindowChannelInfo info;
        std::memset(&info, 0, sizeof info);
        qstrncpy(info.szDeviceId, deviceId, sizeof info.szDeviceId);
        if (channelId >= 0) {
            COrganizationStore* store = context()->OrganizationStore();
            CSingleLock lock(&store->Lock(), TRUE);
            CFLChannel* channel = store->FindChannelById(channelId);
            EXPECT_NE(channel, nullptr) << channelId;
            info.nChannel = channel ? channel->m_nNumber : -1;
        }
        info.nValue = mainStream ? 1 : 0;
        info.nActive = 1;
        return info;
    }
};

}  // namespace

TEST_F(SaveToTaskTest, StreamsBecomeChannelsOnce)
{
    XMLProtocalWindow window(0);
    const std::vector<tagWindowChannelInfo> streams = {
        Stream("101", 1001, true),
        Stream("101", 1001, true),  // the same channel twice: held once
        Stream("101", 1002, false),  // a sub-stream open
        Stream("103", -1, true),     // a network camera
        Stream("999", -1, true),     // a device the organisation does not hold
    };
    AddStreamChannels(window, streams, *context()->OrganizationStore());
    ASSERT_EQ(window.GetChannelCount(), 3);
    const struct {
        std::uint32_t id;
        int subStream;
        int devType;
    } expected[] = {{1001, 0, 3}, {1002, 1, 3}, {103, 0, 2}};
    for (int c = 0; c < 3; ++c) {
        const XMLChannel* channel = window.GetChannelAt(c);
        EXPECT_EQ(channel->id, expected[c].id);
        EXPECT_EQ(channel->subStream, expected[c].subStream);
        EXPECT_EQ(channel->devType, expected[c].devType);
        EXPECT_EQ(channel->timeSpan, 20u);
        EXPECT_EQ(channel->presetPos, 0xFFFFFFFFu);
    }
    // From a running task's window the channels are copied unchanged, each once.
    XMLProtocalWindow running(0);
    running.AddChannel(1001, 1, 45, 7, 3);
    running.AddChannel(2001, 0, 15, 0xFFFFFFFFu, 3);
    XMLProtocalWindow copy(0);
    copy.AddChannel(1001, 0, 20, 0xFFFFFFFFu, 3);
    CopyTaskWindowChannels(copy, running);
    ASSERT_EQ(copy.GetChannelCount(), 2);
    EXPECT_EQ(copy.GetChannelAt(1)->id, 2001u);
    EXPECT_EQ(copy.GetChannelAt(1)->timeSpan, 15u);
}
