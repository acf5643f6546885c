#pragma once
// The e-map page's skin ("\map_config.ini", section "MainButtons"): eight skinned buttons and
// the search combo box.

#include "skin/LoadBmp.h"
#include "skin/SkinCbx.h"
#include "skin/xSkinButton.h"

#include <vector>

class CMapBmp : public CLoadBmp {
public:
    void CreateControls() override;
    void EnableAllControls(BOOL bEnable);
    // The send, PTZ, talk and stop buttons; the PTZ button's latched look is cleared first.
    void EnableVideoButtons(BOOL bEnable);
    void ShowAllControls(BOOL bShow);

    CxSkinButton m_btnSend;
    CxSkinButton m_btnPtz;
    CxSkinButton m_btnTalk;
    CxSkinButton m_btnStop;
    CxSkinButton m_btnHide;
    CxSkinButton m_btnQuit;
    CxSkinButton m_btnMapFull;
    CxSkinButton m_btnSearch;
    CSkinCbx m_cmbSearch;

private:
    std::vector<CWnd*> Controls();
};
