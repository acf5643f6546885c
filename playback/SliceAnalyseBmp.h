#pragma once
// The slice analysis page's skin layout holder ("\SliceAnalyse.ini"): its buttons, the three
// combo boxes of the stretch and the slice length, the main play window, the twenty slice
// windows, the three zoom windows, the labels under the visible slices and the position slider.

#include "playback/SliceVideoWnd.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCbx.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <array>

// Command ids of the page's skinned controls.
constexpr UINT IDC_SLICE_ANALYSE = 146;
constexpr UINT IDC_SLICE_MUTE = 1279;
constexpr UINT IDC_SLICE_SNAPSHOT = 1036;
constexpr UINT IDC_SLICE_PAUSE = 1106;
constexpr UINT IDC_SLICE_PLAY = 1270;
constexpr UINT IDC_SLICE_FAST = 1271;
constexpr UINT IDC_SLICE_SLOW = 1082;
constexpr UINT IDC_SLICE_NEXT_FRAME = 1272;
constexpr UINT IDC_SLICE_STOP = 1273;
constexpr UINT IDC_SLICE_EXIT = 2;
constexpr UINT IDC_SLICE_BEFORE = 1275;
constexpr UINT IDC_SLICE_AFTER = 1277;
constexpr UINT IDC_SLICE_INTERVAL = 1276;
constexpr UINT IDC_SLICE_POSITION = 1278;
constexpr UINT IDC_SLICE_PREV = 5377;
constexpr UINT IDC_SLICE_NEXT = 5378;
constexpr UINT IDC_SLICE_TIME = 1084;

class CSliceAnalyseBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnSnapshot, m_btnPause, m_btnPlay, m_btnSlow, m_btnFast, m_btnNextFrame, m_btnStop, m_btnAnalyse,
        m_btnExit, m_btnMute;
    CSkinCbx m_cbxBefore, m_cbxAfter, m_cbxInterval;
    std::array<CSliceVideoWnd, 3> m_ZoomWnd;
    CSliceVideoWnd m_PlayWnd;
    std::array<CSliceVideoWnd, 20> m_NormalWnd;
    std::array<CStaticEx, 8> m_FlagTime;
    CSkinSlider m_sldPlay;
    CxSkinButton m_btnLeft, m_btnRight;
    std::array<CStaticEx, 8> m_FlagNum;

private:
    std::array<CStaticEx, 4> m_Labels;   // "Before", "After", "Interval", "Time"
    CFont m_comboFont;
};
