#include "core/OrvaZevirEvaradaApp.h"

void COrvaZevirEvaradaApp::OnUserDeleted()
{
}

QString COrvaZevirEvaradaApp::GetStartFullScreen() const
{
    return m_strStartFullScreen;
}

int COrvaZevirEvaradaApp::GetStateSwitch(int nIndex) const
{
    return nIndex >= 0 && nIndex < 5 ? m_nStateSwitches[nIndex] : 0;
}
