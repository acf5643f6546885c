#pragma once
// The remote keypad (template 153): a skinned pop-up imitating a recorder's hand-held remote.
// Each key sends request 603 with its key code for the channel of the workspace's selected
// window; while the keypad is shown the main tool bar holds its task and plan cycling.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <vector>

class IPtzWorkspace;

constexpr UINT IDD_REMOTE = 153;
constexpr UINT IDC_REMOTE_EXIT = 1065;
constexpr int kKeypadWidth = 270;
constexpr int kKeypadHeight = 230;

// One key: its layout key, control id, caption (empty for none, translated or shown as
// written) and the code it sends (0 for Exit, which sends nothing).
struct RemoteKeyDef {
    const char* key;
    UINT id;
    const char* caption;
    bool translated;
    int code;
};
// In the order the keys are created: One .. Nine, Zero, EnterNumber, Exit, Up, Down, Left,
// Right, Esc, Enter, JumpIn, Slow, Play, Stop, Quick, JumpOut, Menu, Muli, Aid, Record, Info, Out.
const std::vector<RemoteKeyDef>& RemoteKeyTable();
// The key code of a control id, 0 for an id that sends nothing.
int RemoteKeyCode(UINT id);
// Where the keypad stands: 345 left of and 300 above the right bottom of the workspace, or of
// the full-screen monitor (its right edge, its height).
CPoint KeypadPosition(BOOL fullScreen, const CRect& workspace, const CRect& monitor);

class CRemoteBmp : public CLoadBmp {
public:
    void CreateControls() override;
    // Every key but Exit.
    void EnableKeys();
    void DisableKeys();
    CxSkinButton* Key(UINT id);

    CxSkinButton m_keys[30];  // in the order of RemoteKeyTable
};

class CRemoteDlg : public CDialog {
public:
    CRemoteDlg();
    ~CRemoteDlg() override;

    // Creates the hidden keypad, a pop-up of the workspace.
    BOOL CreateKeypad(CWnd* parent);
    void SetWorkspace(IPtzWorkspace* workspace) { m_pWorkspace = workspace; }

    void ShowKeypad();
    void UpdateKeys();
    // The workspace's name for UpdateKeys.
    virtual void RefreshKeys();
    void SendRemoteKey(UINT id);
    void OnExit();
    CRemoteBmp& Skin() { return m_skin; }

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void PostClosed();

    IPtzWorkspace* m_pWorkspace = nullptr;
    CRemoteBmp m_skin;
    CRgn m_region;
};
