#pragma once
// The login dialog's skin layout holder ("\Login_config_C.ini" / "\Login_config_E.ini"): its
// buttons, check buttons, the address and user combo boxes and the labels.

#include "skin/LoadBmp.h"
#include "skin/SkinCbx.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QImage>

// The expand button's face for a state: the skin draws it pointing down (more below); expanded
// it points up. Inside its border (and the normal face's top light) the face is mirrored top
// to bottom, so the chevron turns over and the frame stays.
QImage ExpandButtonFace(const QImage& face, bool expanded);

class CLoginInterface : public CLoadBmp {
public:
    void CreateControls() override;
    // The "High" button shows the up chevron while the dialog is expanded, down otherwise.
    void ShowExpanded(bool expanded);

    CxSkinButton m_btnOk;
    CxSkinButton m_btnCancel;
    CxSkinButton m_btnSavePassword;
    CxSkinButton m_btnAutoLogin;
    CxSkinButton m_btnMonitor[3];
    CxSkinButton m_btnHigh;
    CSkinCbx m_cbxServer;
    CSkinCbx m_cbxUser;
    CStaticEx m_stServer;
    CStaticEx m_stUser;
    CStaticEx m_stPassword;
    CStaticEx m_stSavePassword;
    CStaticEx m_stAutoLogin;
    CStaticEx m_stPort;
    CStaticEx m_stMonitorState;
    CStaticEx m_stMonitor[3];
};
