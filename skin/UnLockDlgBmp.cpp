#include "skin/UnLockDlgBmp.h"

#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

void CUnLockDlgBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("Ok"), kMainButtons, file, m_btnOk, IDC_UNLOCK_OK);
    m_btnOk.SetButtonText(SkinTranslate(QStringLiteral("Ok")));
    m_btnOk.m_crCaption = RGB(255, 255, 255);
    CreateSkinButton(QStringLiteral("Cancel"), kMainButtons, file, m_btnCancel, IDC_UNLOCK_CANCEL);
    m_btnCancel.SetButtonText(SkinTranslate(QStringLiteral("Cancel")));
    m_btnCancel.m_crCaption = RGB(255, 255, 255);
    CreateSkinStatic(QStringLiteral("Title"), kStaticText, file, m_stTitle);
    m_stTitle.SetStaticText(SkinTranslate(QStringLiteral("UnLock Password")));
    CreateSkinStatic(QStringLiteral("Box"), kStaticText, file, m_stBox);
}
