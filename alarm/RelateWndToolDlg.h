#pragma once
// The tool strip laid over the bottom of the alarm centre's video windows (dialog 197, its
// layout "\AlarmVideo_config.ini"): previous and next linkage alarm, talk, the videos to the
// live grid, VMS sending (always disabled) and confirm. Every button calls the centre.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

constexpr UINT IDD_RELATE_WND_TOOL = 197;
constexpr UINT IDC_RELATE_UP = 1190;
constexpr UINT IDC_RELATE_DOWN = 1191;
constexpr UINT IDC_RELATE_TALK = 1192;
constexpr UINT IDC_RELATE_MAIN = 1193;
constexpr UINT IDC_RELATE_VMS = 1194;
constexpr UINT IDC_RELATE_CONFIRM = 1195;

class CRelateWndToolBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnTalk;
    CxSkinButton m_btnMain;
    CxSkinButton m_btnVms;
    CxSkinButton m_btnUp;
    CxSkinButton m_btnDown;
    CxSkinButton m_btnConfirm;
};

class CRelateWndToolDlg : public CDialog {
public:
    CRelateWndToolDlg() = default;
    // Creates the strip as a child of the centre, hidden.
    BOOL CreateStrip(CWnd* parent);
    CRelateWndToolBmp& Skin() { return m_skin; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    CRelateWndToolBmp m_skin;
    CRgn m_region;
};
