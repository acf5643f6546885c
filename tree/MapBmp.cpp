#include "tree/MapBmp.h"

#include "core/InitLanguage.h"
#include "platform/win/LangKey.h"
#include "skin/SkinLayout.h"
#include "tree/PictureDlg.h"

void CMapBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    struct Button {
        const char* key;
        CxSkinButton& button;
        UINT id;
        const char* caption;
    };
    const Button buttons[] = {{"send", m_btnSend, IDC_MAP_SEND, LANG_KEY("send Main")},
                              {"ptz", m_btnPtz, IDC_MAP_PTZ, LANG_KEY("PTZControl")},
                              {"talk", m_btnTalk, IDC_MAP_TALK, LANG_KEY("Start Talk")},
                              {"close", m_btnStop, IDC_MAP_STOP, LANG_KEY("stop")},
                              {"hide", m_btnHide, IDC_MAP_HIDE, nullptr},
                              {"quit", m_btnQuit, IDC_MAP_QUIT, nullptr},
                              {"mapfull", m_btnMapFull, IDC_MAP_FULL, nullptr},
                              {"Search", m_btnSearch, IDC_MAP_SEARCH, nullptr}};
    for (const Button& b : buttons) {
        CreateSkinButton(QLatin1String(b.key), kMainButtons, file, b.button, b.id);
        if (b.caption) {
            b.button.SetButtonText(TranslateText(QLatin1String(b.caption)));
            b.button.m_crCaption = RGB(255, 255, 255);
        }
    }
    const QString combo = QStringLiteral("SearchCombo");
    CreateSkinCombo(combo, combo, file, m_cmbSearch, IDC_MAP_SEARCHCOMBO, FALSE);
}

void CMapBmp::EnableAllControls(BOOL bEnable)
{
    for (CWnd* w : {static_cast<CWnd*>(&m_btnSend), static_cast<CWnd*>(&m_btnPtz), static_cast<CWnd*>(&m_btnTalk),
                    static_cast<CWnd*>(&m_btnStop), static_cast<CWnd*>(&m_btnHide), static_cast<CWnd*>(&m_btnQuit),
                    static_cast<CWnd*>(&m_btnMapFull), static_cast<CWnd*>(&m_btnSearch),
                    static_cast<CWnd*>(&m_cmbSearch)})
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
    for (CWnd* w : {static_cast<CWnd*>(&m_btnSend), static_cast<CWnd*>(&m_btnPtz), static_cast<CWnd*>(&m_btnTalk),
                    static_cast<CWnd*>(&m_btnStop), static_cast<CWnd*>(&m_btnHide), static_cast<CWnd*>(&m_btnQuit),
                    static_cast<CWnd*>(&m_btnMapFull), static_cast<CWnd*>(&m_btnSearch),
                    static_cast<CWnd*>(&m_cmbSearch)})
        if (w->GetSafeHwnd())
            w->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
