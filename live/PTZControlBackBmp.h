#pragma once
// The PTZ panel's skin layout holder: the two mode buttons, the fourteen press-and-hold
// buttons, the labels, the speed slider, the three page buttons, the close button and the
// title, read from "\Manage_Ptz_config.ini" (workspace layout) or "\Ptz_config.ini" (full
// screen). And the table the panel builds its page buttons and combo boxes from.

#include "live/PtzButton.h"
#include "skin/LoadBmp.h"
#include "skin/SkinLayoutRow.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <vector>

constexpr UINT IDC_PTZ_SIMULATE = 1414;
constexpr UINT IDC_PTZ_SIT = 1415;
constexpr UINT IDC_PTZ_STEP = 1424;
constexpr UINT IDC_PTZ_SWITCH = 1435;
constexpr UINT IDC_PTZ_PAGE_POINT = 5008;
constexpr UINT IDC_PTZ_PAGE_LOOP = 5009;
constexpr UINT IDC_PTZ_PAGE_OTHER = 5010;
constexpr UINT IDC_PTZ_SIZE_TOGGLE = 1423;
constexpr UINT IDC_PTZ_GOTO = 1425;
constexpr UINT IDC_PTZ_PRESET_SET = 1426;
constexpr UINT IDC_PTZ_CRUISE_RUN = 1427;
constexpr UINT IDC_PTZ_CRUISE_SET = 1428;
constexpr UINT IDC_PTZ_LIGHT_ON = 1429;
constexpr UINT IDC_PTZ_LIGHT_OFF = 1430;
constexpr UINT IDC_PTZ_AUX1_ON = 1431;
constexpr UINT IDC_PTZ_AUX1_OFF = 1432;
constexpr UINT IDC_PTZ_AUX2_ON = 1433;
constexpr UINT IDC_PTZ_AUX2_OFF = 1434;
constexpr UINT IDC_PTZ_PRESET_COMBO = 1455;
constexpr UINT IDC_PTZ_CRUISE_COMBO = 1477;

class CPTZControlBackBmp : public CLoadBmp {
public:
    void CreateControls() override;
    // Shows (SW_SHOW) or hides (SW_HIDE) the 26 controls.
    void ShowControls(int nCmdShow);
    std::vector<CWnd*> Controls();
    // The button of a press-and-hold id, null for another id.
    CPtzButton* PtzButton(UINT id);

    CxSkinButton m_btnSimulate;
    CxSkinButton m_btnSit;
    CPtzButton m_btnDirections[8];  // Up, Left, Down, Right, Leftup, Leftdown, Rightdown, Rightup
    CPtzButton m_btnLens[6];        // Addzoom, Reducezoom, Addfocus, Reducefocus, Addaperture, Reduceaperture
    CStaticEx m_stStep;
    CStaticEx m_stZoom;
    CStaticEx m_stFocus;
    CStaticEx m_stAperture;
    CSkinSlider m_slider;
    CxSkinButton m_btnPages[3];     // Point, Loop, Other
    CxSkinButton m_btnSwitch;
    CStaticEx m_stTitle;
};

// The built-in table of the twelve page controls: rows 0..9 the buttons 1425..1434, rows 10
// and 11 the preset and cruise combo boxes, at their workspace-layout rectangles.
SkinRowTable MakePtzSkinTable();
// Where a table row stands in a layout mode: the full-screen layout moves it by (7, 14).
CRect PtzTableRect(const SkinLayoutRow& row, int layoutMode);
