#include "playback/SliceAnalyseDlg.h"

void CSliceAnalyseDlg::OnRecordQueryReply(const LogicNotify* /*pNotify*/)
{
}

int CSliceAnalyseDlg::FindSliceIndex(HWND /*hPlay*/)
{
    return 0;
}

void CSliceAnalyseDlg::OnStartPlaybackReply(const LogicNotify* /*pNotify*/)
{
}

void CSliceAnalyseDlg::OnPauseReply(const LogicNotify* /*pNotify*/)
{
}

void CSliceAnalyseDlg::OnStopPlaybackReply(const LogicNotify* /*pNotify*/)
{
}

void CSliceAnalyseDlg::OnPlayProgress(const LogicNotify* /*pNotify*/)
{
}

void CSliceAnalyseDlg::OnSliceEnded(const LogicNotify* /*pNotify*/)
{
}

void CSliceAnalyseDlg::OnRepaintNotify(const LogicNotify* /*pNotify*/)
{
}

BOOL CSliceAnalyseDlg::CreatePage(CWnd* /*pParent*/)
{
    return FALSE;
}

void CSliceAnalyseDlg::OpenSlicePage(const char* /*pszDeviceId*/, int /*nChannel*/, std::int64_t /*tTime*/)
{
}

BOOL CSliceAnalyseDlg::LeavePage()
{
    return TRUE;
}
