#pragma once
// The quit dialog's skin layout holder ("\quit_config.ini"): the lock, change-user, quit and
// cancel buttons and their labels.

#include "skin/LoadBmp.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

constexpr UINT IDC_QUIT_LOCK = 1058;
constexpr UINT IDC_QUIT_CHANGE = 1059;
constexpr UINT IDC_QUIT_QUIT = 1060;
constexpr UINT IDC_QUIT_CANCEL = 1061;

class CQuitDlgBMP : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnLock;
    CxSkinButton m_btnChange;
    CxSkinButton m_btnQuit;
    CxSkinButton m_btnCancel;
    CStaticEx m_stLock;
    CStaticEx m_stChange;
    CStaticEx m_stQuit;
    CStaticEx m_stLicense;
};
