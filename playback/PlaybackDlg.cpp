#include "playback/PlaybackDlg.h"

void CPlaybackDlg::RefreshDeviceTree()
{
}

void CPlaybackDlg::OnRecordQueryReply(const LogicNotify* /*pNotify*/)
{
}

void CPlaybackDlg::OnStartPlaybackReply(const LogicNotify* /*pNotify*/)
{
}

void CPlaybackDlg::OnPauseReply(const LogicNotify* /*pNotify*/)
{
}

void CPlaybackDlg::OnStopPlaybackReply(const LogicNotify* /*pNotify*/)
{
}

void CPlaybackDlg::OnPlayProgress(const LogicNotify* /*pNotify*/)
{
}

void CPlaybackDlg::OnChannelStateNotify(const char* /*pszDeviceId*/, int /*nChannel*/)
{
}

IVideoWindowControl* CPlaybackDlg::GetVideoControl()
{
    return nullptr;
}
