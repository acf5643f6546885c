#include "tree/UserFavoriteDlg.h"

void CUserFavoriteDlg::RefreshStatus(const char* /*pszDeviceId*/)
{
}
