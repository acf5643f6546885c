#pragma once
// The slice-analysis page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Geometry.h"
#include "platform/win/Wnd.h"

#include <cstdint>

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

    // What the playback window and the remote playback page call: making the page, opening it on
    // a channel and a time, and leaving slice mode (FALSE stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void OpenSlicePage(const char* pszDeviceId, int nChannel, std::int64_t tTime);
    virtual BOOL LeavePage();

    char m_szDeviceId[32] = {};  // the stream of the page
    int m_nChannel = 0;
    BOOL m_bSound = FALSE;
    CRect m_rcSound;  // the sound button
};
