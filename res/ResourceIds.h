#pragma once
// Resource ids of the program's dialogs, menus, strings and icons.

#include "platform/win/WinTypes.h"

// ---- dialogs
constexpr UINT IDD_DEMO_DLG = 100;

// ---- menus
constexpr UINT IDR_DEMO_MENU = 200;

// ---- strings
constexpr UINT IDS_DEMO_TITLE = 300;

// ---- icons
constexpr UINT IDI_DEMO_ITEM = 400;

// ---- controls of the demo dialog
constexpr int IDC_DEMO_DRAWN = 1001;
constexpr int IDC_DEMO_LIST = 1002;
constexpr int IDC_DEMO_TREE = 1003;
constexpr int IDC_DEMO_COMBO = 1004;
constexpr int IDC_DEMO_CLOCK = 1005;
constexpr int IDC_DEMO_WORKER = 1006;

// ---- commands of the demo menu
constexpr UINT ID_DEMO_ADD_ROW = 32001;
constexpr UINT ID_DEMO_CLEAR = 32002;
