#include "live/RemoteDlg.h"

void CRemoteDlg::RefreshKeys()
{
}
