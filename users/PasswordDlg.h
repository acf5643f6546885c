#pragma once
// The password dialog of the main tool bar: changes the logged-in user's login password
// through the administration library and the platform (request 408, whose reply decides), or,
// in administrator mode for a user of login level 1, the screen-lock password, at once.

#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCtlColor.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

// ---- decisions ----

// Which password the dialog changes; evaluated afresh at every step.
enum class PasswordMode { Login, Lock };
PasswordMode CurrentPasswordMode(bool adminMode, int loginLevel);
// The caption's language key in a mode.
const char* PasswordCaptionKey(PasswordMode mode);

struct PasswordEntry {
    QString oldPassword;
    QString newPassword;
    QString repeated;
};
enum class PasswordField { Old, New };
// The outcome of the checks before a change: no message when they pass; otherwise the message,
// which edits are emptied (all three, or the new and repeated ones) and where the focus goes.
struct PasswordCheck {
    const char* messageKey = nullptr;
    bool clearOld = false;
    bool clearNew = false;
    PasswordField focus = PasswordField::Old;
    bool Passed() const { return messageKey == nullptr; }
};
PasswordCheck CheckPasswordChange(PasswordMode mode, const QString& expectedOld, const PasswordEntry& entry);

// ---- the dialog ----
constexpr UINT IDD_PASSWORD = 149;
constexpr int IDC_PASSWORD_OLD = 1076;
constexpr int IDC_PASSWORD_NEW = 1077;
constexpr int IDC_PASSWORD_REPEAT = 1078;
constexpr UINT IDC_PASSWORD_OK = 145;
constexpr UINT IDC_PASSWORD_CANCEL = 146;

// The skin layout holder ("\password_config.ini"): the two buttons, the title and the labels.
class CPasswordDlgBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnOk;
    CxSkinButton m_btnCancel;
    CStaticEx m_stTitle;
    CStaticEx m_stOld;
    CStaticEx m_stNew;
    CStaticEx m_stRepeat;
};

class CPasswordDlg : public CDialog {
public:
    CPasswordDlg();
    ~CPasswordDlg() override;

    // Creates the hidden window once (owned by `owner`); TRUE when it exists.
    BOOL CreatePasswordWindow(CWnd* owner);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override;

    // Empties the edits, focuses the old password and sets the caption of the current mode.
    void ResetFields();
    // OK: checks, then changes the lock password or sends the login password's request.
    void ChangeStep();
    // Notification 408's result; counts only while a request of the dialog is waiting.
    virtual void OnModifyPasswordResult(int nResult);

    BOOL IsWaitingForReply() const { return m_bWaiting; }

    CPasswordDlgBmp m_skin;
    CEdit m_editOld;
    CEdit m_editNew;
    CEdit m_editRepeat;

private:
    void Prompt(const char* key);
    void ClearAndFocus(bool clearOld, bool clearNew, PasswordField focus);

    CSkinCtlColor m_ctlColor;
    QString m_strPending;  // the new login password while its request is waiting
    BOOL m_bWaiting = FALSE;
};
