#include "alarm/SearchAlarmDlg.h"

// The window registers itself in the context when it is created; nothing else yet.

BOOL CSearchAlarmDlg::CreatePage(CWnd* /*pParent*/)
{
    return FALSE;
}

void CSearchAlarmDlg::LoadLogFolders()
{
}

int CSearchAlarmDlg::StopSearch()
{
    return 0;
}
