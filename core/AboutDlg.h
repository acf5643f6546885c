#pragma once
// The application's own about box: the program icon, its name and version, and OK; shown
// modally by the application's About command.

#include "platform/win/Dialog.h"
#include "platform/win/Static.h"

constexpr UINT IDD_APP_ABOUTBOX = 100;
constexpr UINT IDR_MAINFRAME = 128;
constexpr int IDC_APP_ABOUT_ICON = 1000;
constexpr int IDC_APP_ABOUT_TEXT = 1001;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;

private:
    HICON m_hIcon = nullptr;  // the program's icon at the box's size, owned
};
