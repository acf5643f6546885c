#pragma once
// The main tool bar's skin layout holder ("\bottom_config.ini", section "MainButtons"): the
// page buttons, Quit and the thirteen division buttons from the layout file, and the three
// fixed buttons (lamp on, lamp off, close all) that the bar creates from its own table.

#include "core/BottomToolRules.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <array>

constexpr UINT ID_TB_ALARM = 5018;
constexpr UINT ID_TB_PLAYBACK = 5019;
constexpr UINT ID_TB_EMAP = 5020;
constexpr UINT ID_TB_STATE = 5021;
constexpr UINT ID_TB_TVWALL = 5022;
constexpr UINT ID_TB_QUIT = 146;
constexpr UINT ID_TB_FROMONE = 5023;  // the division buttons follow: 5023 + bar order
constexpr UINT ID_TB_FULL = 5035;
constexpr UINT ID_TB_LAMP_ON = 5016;
constexpr UINT ID_TB_LAMP_OFF = 5017;
constexpr UINT ID_TB_CLOSE_ALL = 5272;

class CBottomToolBmp : public CLoadBmp {
public:
    void CreateControls() override;
    void ShowAllButtons();
    void HideAllButtons();
    // The 22 buttons: Alarm, Playback, Emp, State, TvWall, Quit, the thirteen division buttons,
    // close all, lamp on, lamp off.
    std::array<CxSkinButton*, 22> AllButtons();
    CxSkinButton& DivisionButton(int button) { return m_btnDivision[std::size_t(button)]; }

    CxSkinButton m_btnAlarm;
    CxSkinButton m_btnPlayback;
    CxSkinButton m_btnEmp;
    CxSkinButton m_btnState;
    CxSkinButton m_btnTvWall;
    CxSkinButton m_btnQuit;
    std::array<CxSkinButton, kDivisionButtonCount> m_btnDivision;
    CxSkinButton m_btnCloseAll;
    CxSkinButton m_btnLampOn;
    CxSkinButton m_btnLampOff;
};
