#include "tvwall/AlarmTvWnd.h"

void CAlarmTvWnd::OnPictureDownloaded(int /*nNumber*/, int /*nResult*/)
{
}
