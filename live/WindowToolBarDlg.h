#pragma once
// The floating tool bar over the selected video window (template 203), 156 x 24 pixels.
// Until the window is built it has only what the workspace calls; the calls do nothing.

#include "platform/win/Wnd.h"

class CWindowToolBarDlg : public CWnd {
public:
    CWindowToolBarDlg() = default;
    ~CWindowToolBarDlg() override = default;

    // Talk state -1 (no talk possible), 0 or 1; the recording flag.
    virtual void SetState(int nTalkState, BOOL bRecording);
};
