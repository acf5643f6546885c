#include "tvwall/AlarmOutTvWnd.h"

void CAlarmOutTvWnd::OnPictureDownloaded(int /*nNumber*/, int /*nResult*/)
{
}
