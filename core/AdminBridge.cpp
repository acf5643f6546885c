#include "core/AdminBridge.h"

void OnRemoteInfoReply(CManageDlg* /*workspace*/, int /*key*/, int /*result*/, int /*valueA*/, int /*valueB*/)
{
}
