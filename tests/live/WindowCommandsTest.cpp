// The playback key of a window's channel and the limit of "save as task".

#include "live/WindowCommands.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "tests/live/WorkspaceFixture.h"

namespace livetest {
namespace {

class WindowCommands : public WorkspaceTest {};

// Walks the lookup through a network camera, recorder channels and two misses, then clears rights
// one at a time. The same target object is reused, so its fields count only after a call that
// returned true.
TEST_F(WindowCommands, PlaybackNeedsTheDevicesAndTheChannelsRight)
{
    COrganizationStore& store = *context->OrganizationStore();
    PlaybackTarget target;
    ASSERT_TRUE(FindPlaybackTarget(store, "103", 0, &target));
    EXPECT_EQ(target.key, QStringLiteral("103"));
    EXPECT_EQ(target.byDevice, 1) << "a network camera by its device id";
    ASSERT_TRUE(FindPlaybackTarget(store, "101", 1, &target));
    EXPECT_EQ(target.key, QStringLiteral("1002"));
    EXPECT_EQ(target.byDevice, 0) << "a channel by its organisation id";
    EXPECT_FALSE(FindPlaybackTarget(store, "101", 39, &target)) << "no such channel";
    EXPECT_FALSE(FindPlaybackTarget(store, "999", 0, &target));

    CFLDevice* recorder = store.FindDeviceById("101");
    // Clears the entry of channel 1 alone. Channel 2 of the same recorder is still found below, so
    // the right is looked up per channel and not for the recorder as a whole.
    recorder->m_rights.SetNumberByte(1, 1, 0);
    EXPECT_FALSE(FindPlaybackTarget(store, "101", 1, &target)) << "the channel's own right is clear";
    EXPECT_TRUE(FindPlaybackTarget(store, "101", 2, &target));
    store.FindDeviceById("103")->m_rights.SetValue(5, 0);
    EXPECT_FALSE(FindPlaybackTarget(store, "103", 0, &target)) << "the device's right is clear";
}

TEST_F(WindowCommands, AHundredTasksRefuseAnotherOne)
{
    XMLMonitorScheme& plans = app.m_schemeStore.PlanScheme();
    app.m_schemeStore.m_nPlanLoaded = 1;
    // Fills the plan scheme with "Task 0" to "Task 98", one short of the limit. The first save
    // must then show no box, and the save after "Task 99" is refused.
    for (int i = 0; i < 99; ++i)
        ASSERT_NE(plans.AddTask(QByteArray("Task " + QByteArray::number(i)).constData(), 4), nullptr);
    workspace->OnSaveToTask();
    EXPECT_TRUE(boxes->Shown().empty());
    plans.AddTask("Task 99", 4);
    workspace->OnSaveToTask();
    // Stops the test here if no box was shown, because the next lines read entry 0.
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, QStringLiteral("Task number can't more than 100!"));
    EXPECT_EQ(boxes->Shown()[0].caption, QStringLiteral("System Prompt"));
}

}  // namespace
}  // namespace livetest
