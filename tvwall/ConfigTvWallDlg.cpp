#include "tvwall/ConfigTvWallDlg.h"

void CConfigTvWallDlg::OnVmsOperate(CTNLVMSOperate* /*pMessage*/, int /*nParam*/)
{
}
