#pragma once
// The client's private window messages.

#include "platform/win/WinTypes.h"
// The shared controls' messages to their owners (0x534, 0x535, 0x537, 0x53B, 0x540 to 0x542,
// 0x619) are declared once, with the controls.
#include "skin/SkinMessages.h"

constexpr UINT WM_LOGIC_NOTIFY = 0x52F;
constexpr UINT WM_LOGIN_RESULT = 0x530;
constexpr UINT WM_REFRESH_DEVICE_LISTS = 0x531;
constexpr UINT WM_DEVICE_STATUS = 0x539;
// A page of the linkage rule editor was confirmed (no parameters).
constexpr UINT WM_RELATE_PART_DONE = 0x536;
// The linked-camera page's channel tree picked a device or channel; wParam the target row.
constexpr UINT WM_RELATE_CHANNEL_DROP = 0x61B;
constexpr UINT WM_DEVICE_NODE_CHECK = 0x53A;
constexpr UINT WM_DEVICE_TREE_UPDATE = 0x53C;
constexpr UINT WM_DEVICE_TREE_UPDATE2 = 0x53D;
constexpr UINT WM_BOARD_DATA = 0x53E;
constexpr UINT WM_BOARD_SILENT = 0x53F;
constexpr UINT WM_CALENDAR_DAY = 0x60F;
constexpr UINT WM_TIMESECTION_SEEK = 0x610;
constexpr UINT WM_BAR_RESUME_CYCLE = 0x611;
constexpr UINT WM_SHOW_PTZ_PAGE = 0x612;
constexpr UINT WM_REMOTE_KEY = 0x613;
constexpr UINT WM_BAR_PAUSE_CYCLE = 0x614;
constexpr UINT WM_TALK_STOPPED = 0x615;
constexpr UINT WM_TALK_STARTED = 0x616;
constexpr UINT WM_LEAVE_FULLSCREEN = 0x617;
constexpr UINT WM_VIEW_ESCAPE = 0x62A;
constexpr UINT WM_APP_QUIT = 0x62C;

// ---- the remote keypad
// Posted to the main tool bar whenever the keypad is hidden (the same number as WM_REMOTE_KEY).
constexpr UINT WM_REMOTE_CLOSED = 0x613;
