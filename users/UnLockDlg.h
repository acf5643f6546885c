#pragma once
// The screen-lock password dialog: in plain mode it accepts the login password and unlocks
// the screen; in administrator mode it accepts the lock password ("License"), or sets the first
// one by two equal entries when none exists.

#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "skin/SkinCtlColor.h"
#include "skin/UnLockDlgBmp.h"

#include <QString>

constexpr UINT IDD_UNLOCK = 148;
constexpr UINT IDC_UNLOCK_PASSWORD = 1064;
constexpr COLORREF kUnlockFieldText = RGB(0xB3, 0xB3, 0xB3);
constexpr COLORREF kUnlockFieldBack = RGB(0x34, 0x34, 0x34);

// Compares two secrets in time that depends only on their lengths, not on where they differ.
bool SecretsEqual(const QString& a, const QString& b);

// How long the next attempt waits after `failures` wrong ones in a row: none for the first
// three, then 1 s doubling up to a minute.
DWORD UnlockRetryDelayMs(int failures);

// One unlock attempt's decision.
struct UnlockStage {
    int stage = 0;          // 1 while the confirmation of a new lock password is awaited
    QString firstEntry;
};
struct UnlockInput {
    bool adminMode = false;
    QString entered;
    QString loginPassword;
    QString lockPassword;
};
struct UnlockOutcome {
    bool accepted = false;
    bool wrongPassword = false;  // counts as a failed attempt
    QString newLockPassword;     // set when the first lock password was confirmed
    const char* messageKey = nullptr;
};
UnlockOutcome DecideUnlock(const UnlockInput& input, UnlockStage& stage);

class CUnLockDlg : public CDialog {
public:
    CUnLockDlg();
    ~CUnLockDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    struct GdiBrushData* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override;
    void OnCancel() override;

    void UnlockStep();
    QString MessageText() const;
    bool IsMessageShown() const;

    CUnLockDlgBmp m_skin;
    CEdit m_editPassword;

private:
    void ShowMessage(const QString& text);

    CSkinCtlColor m_ctlColor;
    UnlockStage m_stage;
};
