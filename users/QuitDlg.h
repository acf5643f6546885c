#pragma once
// The quit dialog of the main tool bar: lock the screen, change the user, quit, cancel, and
// enter or leave the administrator mode. One second after it opens the screen behind it
// starts to fade.

#include "platform/win/Dialog.h"
#include "skin/FadeWnd.h"
#include "skin/QuitDlgBMP.h"
#include "skin/xSkinButton.h"

#include <memory>

constexpr UINT IDD_QUIT = 145;
constexpr UINT IDC_QUIT_ADMIN_IN = 4946;
constexpr UINT IDC_QUIT_ADMIN_OUT = 4947;

// Which buttons the dialog offers in a mode.
struct QuitButtons {
    bool adminInShown = false;
    bool adminOutShown = false;
    bool adminOutEnabled = false;
    bool changeEnabled = false;
    bool quitEnabled = false;
};
QuitButtons QuitButtonsFor(bool adminMode, int loginLevel, bool rightUser, bool rightExit);

// What the caller does once the dialog has closed.
enum class QuitFollowUp { None, EnterAdminMode, LeaveAdminMode };

class CQuitDlg : public CDialog {
public:
    CQuitDlg();
    ~CQuitDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnCancel() override;
    void OnOK() override;

    void OnLock();
    void OnChange();
    void OnQuit();
    // The change of user: "AutoLogin" 0, restart after exit, the quit posted to the main
    // window. Also the configuration import's way back to the login.
    static void OnChangeUser();
    QuitFollowUp FollowUp() const { return m_followUp; }
    CFadeWnd* FadeWindow() const { return m_pFade.get(); }

    CQuitDlgBMP m_skin;
    CxSkinButton m_btnAdminIn;
    CxSkinButton m_btnAdminOut;

private:
    void CreateAdminButtons();
    void CloseFade();

    std::unique_ptr<CFadeWnd> m_pFade;
    int m_bQuitSent = 0;
    QuitFollowUp m_followUp = QuitFollowUp::None;
};
