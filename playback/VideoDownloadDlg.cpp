#include "playback/VideoDownloadDlg.h"

void CVideoDownloadDlg::RefreshDeviceTree()
{
}

void CVideoDownloadDlg::OnRecordQueryReply(const LogicNotify* /*pNotify*/)
{
}

void CVideoDownloadDlg::OnStartDownloadReply(const LogicNotify* /*pNotify*/)
{
}

void CVideoDownloadDlg::OnStopDownloadReply(const LogicNotify* /*pNotify*/)
{
}

void CVideoDownloadDlg::OnDownloadProgress(const LogicNotify* /*pNotify*/)
{
}

BOOL CVideoDownloadDlg::CreatePage(CWnd* /*pParent*/)
{
    return FALSE;
}

void CVideoDownloadDlg::Activate(const PlaybackSelection* /*pSelection*/)
{
}

int CVideoDownloadDlg::ConfirmLeave()
{
    return 0;
}
