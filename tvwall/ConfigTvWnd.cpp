#include "tvwall/ConfigTvWnd.h"

void CConfigTvWnd::OnPictureDownloaded(int /*nNumber*/, int /*nResult*/)
{
}
