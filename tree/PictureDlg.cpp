#include "tree/PictureDlg.h"

void CPictureDlg::OnMapServerData(const LogicNotify* /*pNotify*/)
{
}

void CPictureDlg::OnMapAlarm(const LogicNotify* /*pNotify*/)
{
}

void CPictureDlg::OnMapAlarmEnd(const LogicNotify* /*pNotify*/)
{
}
