#pragma once
// The workspace's template (130) and its two menus, 137 "VW_RightMenu" and 138
// "ScreenDivision", registered with the layer once.

void RegisterManageResources();
