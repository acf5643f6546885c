#pragma once
// The screen division picker (template 142): a button per division, a second row of "W"
// buttons that show the same division from window 0, and the full-screen button. Its two
// operations are the entry points for changing the division by command and for entering and
// leaving full screen of the monitoring area.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <array>

constexpr UINT ID_SCREEN_FULL = 4739;

// The layout keys of the division buttons in table order; the "W" buttons add "W".
extern const char* const kScreenButtonKeys[11];

// The picker's skin ("\Screen_config.ini"): 11 division buttons (4717..), their 11 "W" twins
// (4728..) and the full-screen button (4739).
class CScreenDlgBmp : public CLoadBmp {
public:
    void CreateControls() override;

    std::array<CxSkinButton, 11> m_btnDivisions;
    std::array<CxSkinButton, 11> m_btnFromFirst;
    CxSkinButton m_btnFull;
};

class CScreenDlg : public CDialog {
public:
    CScreenDlg();
    ~CScreenDlg() override;

    // Creates the hidden picker, owned by the workspace.
    BOOL Create(CWnd* pParent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Enters or leaves full screen of the monitoring area.
    virtual void OnFullScreen();
    // Hands a division command (4717..4738) to the workspace and hides the picker.
    void OnDivisionCommand(UINT id);
    // Disables both buttons of every division above the window limit (0 = none).
    void DisableButtonsAbove(int limit);

    BOOL m_bFullScreen = FALSE;
    CSize m_windowSize;
    CScreenDlgBmp m_skin;

private:
    void EnterFullScreen();
    void LeaveFullScreen();

    CRgn m_region;
};
