#pragma once
// The remote playback page's organisation tree through the one device-tree fill: channels
// the operator may play back, with their online state.

class CMyTreeCtrl;

// Fills the (emptied) tree from the organisation store.
void FillPlaybackTree(CMyTreeCtrl& tree);
// Redoes one device's node after its online state changed.
void UpdatePlaybackTreeNode(CMyTreeCtrl& tree, const char* deviceId);
// Adds the device sub-items again after channel nodes changed.
void AddPlaybackTreeSubitems(CMyTreeCtrl& tree);
