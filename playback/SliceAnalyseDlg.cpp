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
