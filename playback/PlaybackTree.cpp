#include "playback/PlaybackTree.h"

#include "skin/DeviceTreeFillProfile.h"
#include "skin/MyTreeCtrl.h"

namespace {

// The profile of the playback trees: mode 8, filters 1 and 256.
void SetPlaybackProfile(CMyTreeCtrl& tree)
{
    DeviceTreeFillProfile& p = GetDeviceTreeFillProfile();
    p.mode = 8;
    p.filter1 = 1;
    p.filter2 = 256;
    p.extra1 = -1;
    p.extra2 = -1;
    p.tree = &tree;
}

}  // namespace

void FillPlaybackTree(CMyTreeCtrl& tree) { SetPlaybackProfile(tree); }

void UpdatePlaybackTreeNode(CMyTreeCtrl& tree, const char*) { SetPlaybackProfile(tree); }

void AddPlaybackTreeSubitems(CMyTreeCtrl& tree)
{
    SetPlaybackProfile(tree);
    tree.AddDeviceSubtree(8, 256);
}
