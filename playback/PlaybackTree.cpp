#include "playback/PlaybackTree.h"

#include "skin/DeviceTreeFill.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/MyTreeCtrl.h"

namespace {

// The profile of the playback trees: channels the operator may play back, any stream, every
// alarm source.
void SetPlaybackProfile(CMyTreeCtrl& tree)
{
    SetDeviceTreeFillProfile(&tree, TreePurposePlayback, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
}

}  // namespace

void FillPlaybackTree(CMyTreeCtrl& tree)
{
    SetPlaybackProfile(tree);
    RefreshDeviceTree();
}

void UpdatePlaybackTreeNode(CMyTreeCtrl& tree, const char* deviceId)
{
    UpdateDeviceTreeNode(TreePurposePlayback, TreeContentChannels, kTreeAnyStream, &tree, deviceId);
}

void AddPlaybackTreeSubitems(CMyTreeCtrl& tree)
{
    SetPlaybackProfile(tree);
    tree.AddDeviceSubtree(TreePurposePlayback, kTreeAnyStream);
}
