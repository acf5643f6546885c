#pragma once
// The name under which the configuration page stores its current layout as a model.

#include "platform/win/Dialog.h"

constexpr UINT IDD_SAVE_TO_MODEL = 211;
constexpr int IDC_MODEL_NAME = 1209;
constexpr int IDC_MODEL_NAME_OK = 1210;

class CConfigTvWallDlg;

class CSaveToModelDlg : public CDialog {
public:
    CSaveToModelDlg();

    // Modeless, without a parent, hidden.
    BOOL CreateNameDialog();
    void SetModelName(const QString& name);
    QString GetModelName() const;
    // The checks, in order; the first that fails shows its message and the dialog stays open.
    void OnOK() override;

    CConfigTvWallDlg* m_pPage = nullptr;   // set by the page that owns it

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
