#pragma once
// The text of every node of a page's organisation tree, depth first from the first root
// (children before the next sibling): a department's and a device's title, a channel's name.

#include "playback/PlaybackRules.h"

#include <vector>

class CMyTreeCtrl;

std::vector<TreeSearchEntry> BuildTreeSearchIndex(CMyTreeCtrl& tree);
