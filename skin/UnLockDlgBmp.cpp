/*
 * Creates the unlock dialog's two buttons and two labels from the layout file, handing
 * SkinTranslate on for the button texts; the title gets its translated text here, while m_stBox is
 * given none.
 */
#include "skin/UnLockDlgBmp.h"

#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

void CUnLockDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButtons({{"Ok", m_btnOk, IDC_UNLOCK_OK, LANG_KEY("Ok")},
                       {"Cancel", m_btnCancel, IDC_UNLOCK_CANCEL, LANG_KEY("Cancel")}},
                      kMainButtons, RGB(255, 255, 255), &SkinTranslate);
    CreateSkinStatic(QStringLiteral("Title"), kStaticText, file, m_stTitle);
    m_stTitle.SetStaticText(SkinTranslate(QStringLiteral("UnLock Password")));
    CreateSkinStatic(QStringLiteral("Box"), kStaticText, file, m_stBox);
}
