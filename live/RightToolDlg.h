#pragma once
// The right tool strip of full screen (template 131): four buttons that bring up, beside the
// strip, the tree pane, the PTZ panel, the running-project panel and the settings pop-up, and
// a small area at its top left that opens the remote keypad. It also owns the device-state
// list panel and the TV-wall configuration dialog, which other parts open through it.

#include "live/ManageIds.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <QString>

#include <memory>

class CConfigTvWallDlg;
class CDeviceState;
class CRemoteDlg;
class IPtzWorkspace;

constexpr UINT IDC_RIGHT_TREE = 10006;
constexpr UINT IDC_RIGHT_PTZ = 10007;
constexpr UINT IDC_RIGHT_TASK = 5014;
constexpr UINT IDC_RIGHT_SETTING = 5015;
constexpr UINT IDC_RIGHT_TVWALL = 10009;
constexpr UINT IDC_RIGHT_DEVSTATE = 10010;

// ---- decisions
// The keypad area of the strip's client area.
inline const CRect kKeypadArea(5, 2, 29, 26);
// Whether the [Hide] "Remote" text lets the strip open the keypad: anything but "0" (a
// missing or empty value counts as "0").
bool StripOpensKeypad(const QString& remote);
// A panel of the given size centred over the parent's rectangle.
CRect CenterPanelOver(const CRect& parent, int width, int height);
// Where the TV-wall configuration dialog stands: over the workspace outside full screen; in
// full screen 1024 x 768 centred on the monitor and kept on it (a smaller monitor gets the
// dialog at its top-left corner).
CRect TvWallConfigRect(BOOL fullScreen, const CRect& workspace, const CRect& monitor);

class CRightToolBmp : public CLoadBmp {
public:
    void CreateControls() override;
    void ShowButtons(int nCmdShow);

    CxSkinButton m_btnTree;
    CxSkinButton m_btnPtz;
    CxSkinButton m_btnTask;
    CxSkinButton m_btnSetting;
};

class CRightToolDlg : public CDialog {
public:
    CRightToolDlg();
    ~CRightToolDlg() override;

    // Creates the hidden strip as a child of the workspace.
    BOOL CreateStrip(CWnd* parent);
    void SetWorkspace(IPtzWorkspace* workspace) { m_pWorkspace = workspace; }
    // The keypad the strip's keypad area opens.
    void SetKeypad(CRemoteDlg* keypad) { m_pKeypad = keypad; }

    virtual void ShowDeviceState();
    virtual void ShowTvWallConfig();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    CRightToolBmp& Skin() { return m_skin; }

    BOOL m_bFullScreen = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    IPtzWorkspace* m_pWorkspace = nullptr;
    CRemoteDlg* m_pKeypad = nullptr;
    CRightToolBmp m_skin;
    CRgn m_region;
    std::unique_ptr<CDeviceState> m_pDeviceState;        // template 146, a hidden pop-up of the strip
    std::unique_ptr<CConfigTvWallDlg> m_pConfigTvWall;   // template 207, built by its own issue
};
