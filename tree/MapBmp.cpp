/*
 * Creates the e-map page's skinned buttons and search combo and switches them in groups.
 * CreateControls makes the windows; the group methods then go through the members and pass over a
 * control that has no window, so they may also be called before creation.
 */
#include "tree/MapBmp.h"

#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "skin/SkinLayout.h"
#include "tree/PictureDlg.h"

void CMapBmp::CreateControls()
{
    // Each row ties a name in the skin's layout to a member and to the command id that
    // CPictureDlg::Commands dispatches.
    CreateSkinButtons({{"send", m_btnSend, IDC_MAP_SEND, LANG_KEY("send Main")},
                       {"ptz", m_btnPtz, IDC_MAP_PTZ, LANG_KEY("PTZControl")},
                       {"talk", m_btnTalk, IDC_MAP_TALK, LANG_KEY("Start Talk")},
                       {"close", m_btnStop, IDC_MAP_STOP, LANG_KEY("stop")},
                       {"hide", m_btnHide, IDC_MAP_HIDE, ""},
                       {"quit", m_btnQuit, IDC_MAP_QUIT, ""},
                       {"mapfull", m_btnMapFull, IDC_MAP_FULL, ""},
                       {"Search", m_btnSearch, IDC_MAP_SEARCH, ""}},
                      skinlayout::kMainButtons, RGB(255, 255, 255), &TranslateText);
    const QString combo = QStringLiteral("SearchCombo");
    CreateSkinCombo(combo, combo, LayoutFile(), m_cmbSearch, IDC_MAP_SEARCHCOMBO, FALSE);
}

// The pointers address this object's own members, so the list must not outlive the object.
std::vector<CWnd*> CMapBmp::Controls()
{
    return {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnStop, &m_btnHide, &m_btnQuit, &m_btnMapFull, &m_btnSearch,
            &m_cmbSearch};
}

void CMapBmp::EnableAllControls(BOOL bEnable)
{
    for (CWnd* w : Controls())
        if (w->GetSafeHwnd())
            w->EnableWindow(bEnable);
}

void CMapBmp::EnableVideoButtons(BOOL bEnable)
{
    if (m_btnPtz.GetSafeHwnd()) {
        m_btnPtz.SetPressedLook(FALSE);
        m_btnPtz.Invalidate(FALSE);
    }
    for (CxSkinButton* b : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnStop})
        if (b->GetSafeHwnd())
            b->EnableWindow(bEnable);
}

void CMapBmp::ShowAllControls(BOOL bShow)
{
    for (CWnd* w : Controls())
        if (w->GetSafeHwnd())
            w->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
