#pragma once
// The slice-analysis page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Geometry.h"
#include "platform/win/Wnd.h"

class CSliceAnalyseDlg : public CWnd {
public:
    CSliceAnalyseDlg() = default;
    ~CSliceAnalyseDlg() override = default;

    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    virtual int FindSliceIndex(HWND hPlay);
    virtual void OnStartPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPauseReply(const LogicNotify* pNotify);
    virtual void OnStopPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPlayProgress(const LogicNotify* pNotify);
    virtual void OnSliceEnded(const LogicNotify* pNotify);
    virtual void OnRepaintNotify(const LogicNotify* pNotify);

    char m_szDeviceId[32] = {};  // the stream of the page
    int m_nChannel = 0;
    BOOL m_bSound = FALSE;
    CRect m_rcSound;  // the sound button
};
