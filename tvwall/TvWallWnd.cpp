#include "tvwall/TvWallWnd.h"

void CTvWallWnd::OnPictureDownloaded(int /*nNumber*/, int /*nResult*/)
{
}
