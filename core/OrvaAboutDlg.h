#pragma once
// The about box of the main tool bar: the program's version and notice, closed with OK.

#include "platform/win/Dialog.h"
#include "skin/SkinCtlColor.h"

constexpr UINT IDD_ABOUTBOX = 177;
constexpr int IDC_ABOUT_VERSION = 1001;
constexpr int IDC_ABOUT_NOTICE = 1002;
constexpr int IDC_ABOUT_OK = 145;

// The texts the box shows (language keys).
extern const char* const kAboutVersionKey;
extern const char* const kAboutNoticeKey;

class COrvaAboutDlg : public CDialog {
public:
    COrvaAboutDlg();
    ~COrvaAboutDlg() override;

    // Creates the hidden window once (no parent); TRUE when it exists.
    BOOL CreateAboutWindow();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override;
    void OnCancel() override;

private:
    CSkinCtlColor m_ctlColor;
};
