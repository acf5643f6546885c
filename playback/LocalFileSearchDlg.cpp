#include "playback/LocalFileSearchDlg.h"

void CLocalFileSearchDlg::RefreshDeviceTree()
{
}

BOOL CLocalFileSearchDlg::CreatePage(CWnd* /*pParent*/)
{
    return FALSE;
}

void CLocalFileSearchDlg::FillUserCombo()
{
}

BOOL CLocalFileSearchDlg::ConfirmLeave()
{
    return FALSE;
}
