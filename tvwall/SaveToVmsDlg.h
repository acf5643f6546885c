/*
 * Declares a small dialog that its owner fills with a proposed name through SetModelName, and
 * whose OnOK checks the edited text and has the owner's picture save the wall under it.
 */
#pragma once
// The name of a send model the send-to-VMS dialog stores.

#include "platform/win/Dialog.h"

constexpr UINT IDD_SAVE_TO_VMS = 206;
constexpr int IDC_VMS_MODEL_NAME = 1163;
constexpr int IDC_VMS_MODEL_NAME_OK = 145;

class CSendtoVMSDlg;

class CSaveToVmsDlg : public CDialog {
public:
    CSaveToVmsDlg();

    BOOL CreateNameDialog();
    void SetModelName(const QString& name);
    QString GetModelName() const;
    void OnOK() override;

    CSendtoVMSDlg* m_pOwner = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
