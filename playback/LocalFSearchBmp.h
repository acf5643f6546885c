#pragma once
// The skin of the local file page ("lfSearch_config.ini"): its fourteen buttons, the labels,
// the play information line and the play area, the file type, user and tree-search combo
// boxes and the position slider.

#include "platform/win/GdiObject.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCbx.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

// Control ids of the skinned controls (dialog 213).
constexpr UINT IDC_LF_OPENFILE = 1243;
constexpr UINT IDC_LF_MUTE = 1242;
constexpr UINT IDC_LF_SNAPSHOT = 1082;
constexpr UINT IDC_LF_SEARCHTREE = 1241;
constexpr UINT IDC_LF_PAUSE = 1237;
constexpr UINT IDC_LF_PLAY = 145;
constexpr UINT IDC_LF_PLAYALL = 1245;
constexpr UINT IDC_LF_FAST = 1226;
constexpr UINT IDC_LF_SLOW = 1106;
constexpr UINT IDC_LF_FIRSTFRAME = 1036;
constexpr UINT IDC_LF_LASTFRAME = 1227;
constexpr UINT IDC_LF_STOP = 1225;
constexpr UINT IDC_LF_DELETE = 1232;
constexpr UINT IDC_LF_SEARCH = 1229;
constexpr UINT IDC_LF_FILETYPE = 1228;
constexpr UINT IDC_LF_USER = 1230;
constexpr UINT IDC_LF_TREESEARCH = 1240;
constexpr UINT IDC_LF_SLIDER = 1231;

class CLocalFSearchBmp : public CLoadBmp {
public:
    CLocalFSearchBmp();
    ~CLocalFSearchBmp() override;

    void CreateControls() override;

    CxSkinButton m_btnOpenFile, m_btnMute, m_btnSnapshot, m_btnSearchTree, m_btnPause, m_btnPlay, m_btnRecyclePlay;
    CxSkinButton m_btnFast, m_btnSlow, m_btnFirstFrame, m_btnLastFrame, m_btnStop, m_btnDelete, m_btnSearch;
    CSkinCbx m_cbxFileType, m_cbxUser, m_cbxSearch;
    CStaticEx m_stStartTime, m_stEndTime, m_stFileType, m_stUser, m_stPlayInfo, m_stPlayBackground;
    CSkinSlider m_sldPlay;
    COLORREF m_crBack;

private:
    CFont m_comboFonts[3];
};
