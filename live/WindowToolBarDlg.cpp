#include "live/WindowToolBarDlg.h"

void CWindowToolBarDlg::SetState(int /*nTalkState*/, BOOL /*bRecording*/)
{
}
