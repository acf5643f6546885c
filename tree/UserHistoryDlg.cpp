#include "tree/UserHistoryDlg.h"

void CUserHistoryDlg::RefreshStatus(const char* /*pszDeviceId*/)
{
}

void CUserHistoryDlg::AddChannelEntry(CFLXmlNode* /*pNode*/) {}
