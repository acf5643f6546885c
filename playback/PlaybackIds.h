#pragma once
// Templates and control identifiers of the playback window, its remote playback page, the
// page's full-screen tool bar and the record calendar.

#include "platform/win/WinTypes.h"

// ---- templates
constexpr UINT IDD_VIDEO_IMPLEMENTATION = 110;
constexpr UINT IDD_PLAYBACK_PAGE = 103;
constexpr UINT IDD_PB_TOOL = 245;
constexpr UINT IDD_YMTIMESECTION = 106;
// The other pages of the window (their own issues build them).
constexpr UINT IDD_VIDEO_DOWNLOAD = 111;
constexpr UINT IDD_LOCAL_FILE_SEARCH = 213;
constexpr UINT IDD_SLICE_ANALYSE = 229;
constexpr UINT IDD_SEARCH_ALARM = 232;

// ---- the playback window
constexpr int IDC_TAB_PLAYBACK = 1119;
constexpr int IDC_TAB_DOWNLOAD = 1120;
constexpr int IDC_TAB_LOCAL_FILE = 1121;
constexpr int IDC_TAB_ALARM_SEARCH = 1122;
constexpr int IDC_WND_HIDE = 1051;
constexpr int IDC_WND_CLOSE = 1019;
constexpr int kPlaybackTabHeight = 34;

// ---- the remote playback page
constexpr int IDC_PB_VIDEO = 1002;
constexpr int IDC_PB_TREE = 1257;
constexpr int IDC_PB_RECORD_LIST = 1258;
constexpr int IDC_PB_SOURCE = 1013;
constexpr int IDC_PB_TYPE = 1014;
constexpr int IDC_PB_SOURCE_LABEL = 1289;
constexpr int IDC_PB_TYPE_LABEL = 1290;
constexpr int IDC_PB_ORGANIZE = 145;
constexpr int IDC_PB_RECORD_LIST_TAB = 1024;
constexpr int IDC_PB_PLAY = 2003;
constexpr int IDC_PB_PAUSE = 1018;
constexpr int IDC_PB_STOP = 1019;
constexpr int IDC_PB_ALL_STOP = 1040;
constexpr int IDC_PB_SYN_PLAY = 1041;
constexpr int IDC_PB_QUICK = 1016;
constexpr int IDC_PB_SLOW = 1017;
constexpr int IDC_PB_NEXT_FRAME = 1039;
constexpr int IDC_PB_RECORD = 1038;
constexpr int IDC_PB_CAPTURE = 1037;
constexpr int IDC_PB_VOLUME = 1042;
constexpr int IDC_PB_SLICE = 4948;
constexpr int IDC_PB_FULL_SCREEN = 5051;
constexpr int IDC_PB_TREE_SEARCH = 4707;
constexpr int IDC_PB_TREE_FIND = 4708;
constexpr int IDC_PB_POSITION = 5064;

// ---- the page's full-screen tool bar
constexpr int IDC_PBT_CAPTURE = 5052;
constexpr int IDC_PBT_RECORD = 5053;
constexpr int IDC_PBT_PAUSE = 5054;
constexpr int IDC_PBT_PLAY = 5055;
constexpr int IDC_PBT_QUICK = 5056;
constexpr int IDC_PBT_SLOW = 5057;
constexpr int IDC_PBT_NEXT_FRAME = 5058;
constexpr int IDC_PBT_STOP = 5059;
constexpr int IDC_PBT_VOLUME = 5062;
constexpr int IDC_PBT_FULL_SCREEN = 5063;

// ---- the record calendar
constexpr int IDC_CAL_PREV_MONTH = 1020;
constexpr int IDC_CAL_NEXT_MONTH = 1021;
