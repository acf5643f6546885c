#pragma once
// The unlock dialog's skin layout holder ("\unlock_config.ini"): OK and Cancel, the title and
// the message line. The password edit is the dialog's own.

#include "skin/LoadBmp.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

constexpr UINT IDC_UNLOCK_OK = 1062;
constexpr UINT IDC_UNLOCK_CANCEL = 1063;

class CUnLockDlgBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnOk;
    CxSkinButton m_btnCancel;
    CStaticEx m_stTitle;
    CStaticEx m_stBox;
};
