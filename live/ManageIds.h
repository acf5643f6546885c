#pragma once
// Resource and control identifiers of the monitoring workspace.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

// Templates and menus.
constexpr UINT IDD_MANAGE_DLG = 130;
constexpr UINT IDD_RIGHT_TOOL = 131;
constexpr UINT IDD_BOTTOM_TOOL = 132;
constexpr UINT IDR_VW_RIGHTMENU = 137;      // "VW_RightMenu"
constexpr UINT IDR_SCREEN_DIVISION = 138;   // "ScreenDivision"
constexpr UINT IDD_SCREEN_DLG = 142;

// The grid control.
constexpr int IDC_VIDEOWINDOW = 1001;

// Frame buttons.
constexpr int IDC_CLOSE_ALL_WINDOW = 4971;
constexpr int IDC_FRAME_MINIMIZE = 4981;
constexpr int IDC_FRAME_MAXIMIZE = 4982;
constexpr int IDC_FRAME_QUIT = 4983;
constexpr int IDC_LAST_RELATE = 4984;
constexpr int IDC_PAGE_ALARM_CONFIG = 4988;
constexpr int IDC_PAGE_PLAYBACK = 4989;
constexpr int IDC_PAGE_EMAP = 4990;
constexpr int IDC_PAGE_DEV_STATE = 4991;
constexpr int IDC_PAGE_TV_WALL = 4992;
constexpr int IDC_ALARM_LIGHT_ON = 4993;
constexpr int IDC_ALARM_LIGHT_OFF = 4994;
constexpr int IDC_FIRST_SCREEN = 4995;
constexpr int IDC_ONE_SCREEN = 4996;        // .. 5006 thirty-six windows, in table order
constexpr int IDC_THIRTYSIX_SCREEN = 5006;
constexpr int IDC_FULL_SCREEN = 5007;
constexpr int IDC_TAB_CHANNEL_LIST = 5273;  // .. 5278 DevRunning
constexpr int IDC_TAB_DEV_RUNNING = 5278;

// Commands of the window menu and the division menu.
constexpr UINT ID_VW_CLOSE_WINDOW = 32772;
constexpr UINT ID_VW_CLOSE_CHANNEL = 32773;
constexpr UINT ID_VW_CLOSE_ALL = 32774;
constexpr UINT ID_VW_3D_POSITION = 32775;
constexpr UINT ID_VW_SAVE_TO_TASK = 32776;
constexpr UINT ID_VW_AUDIO = 32779;
constexpr UINT ID_VW_MAP_TO_VMS = 32780;
constexpr UINT ID_VW_WINDOW = 32782;
constexpr UINT ID_SD_ONE = 32783;
constexpr UINT ID_SD_FOUR = 32784;
constexpr UINT ID_SD_SIX = 32785;
constexpr UINT ID_SD_NINE = 32786;
constexpr UINT ID_SD_THIRTEEN = 32787;
constexpr UINT ID_SD_SIXTEEN = 32788;
constexpr UINT ID_SD_TWENTY = 32789;
constexpr UINT ID_SD_TWENTYFIVE = 32790;
constexpr UINT ID_SD_EIGHT = 32791;
constexpr UINT ID_SD_FULL = 32792;
constexpr UINT ID_SD_THIRTYSIX = 32793;
constexpr UINT ID_VW_CATCH_PIC = 32806;
constexpr UINT ID_VW_RECORD = 32807;
constexpr UINT ID_VW_COLOR = 32808;
constexpr UINT ID_VW_VOICE_TALK = 32809;

// Commands the tool bar and the right tool strip route through the workspace.
constexpr UINT ID_BAR_MENU = 1047;
constexpr UINT ID_BAR_ALARM = 1048;
constexpr UINT ID_BAR_PLAYBACK = 1049;
constexpr UINT ID_BAR_EMAP = 1050;
constexpr UINT ID_BAR_OTHERS = 1051;
constexpr UINT ID_BAR_DEVICE_TREE = 1052;
constexpr UINT ID_STRIP_1053 = 1053;
constexpr UINT ID_STRIP_1054 = 1054;
constexpr UINT ID_BAR_TV_WALL = 1055;
constexpr UINT ID_BAR_DEV_STATE = 1056;
constexpr UINT ID_BAR_QUIT = 1057;
constexpr UINT ID_IGNORED_FIRST = 3000;     // .. 3032: accepted, nothing done
constexpr UINT ID_IGNORED_LAST = 3032;

// The workspace's one-second timer.
constexpr UINT_PTR kManageTimer = 1;
