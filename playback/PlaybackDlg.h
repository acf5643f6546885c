#pragma once
// The playback page.
// Until the window is built it has only what the notification dispatcher calls.

#include "core/VideoWindowControl.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

class CPlaybackDlg : public CWnd {
public:
    CPlaybackDlg() = default;
    ~CPlaybackDlg() override = default;

    virtual void RefreshDeviceTree();
    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    virtual void OnStartPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPauseReply(const LogicNotify* pNotify);
    virtual void OnStopPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPlayProgress(const LogicNotify* pNotify);
    virtual void OnChannelStateNotify(const char* pszDeviceId, int nChannel);
    virtual IVideoWindowControl* GetVideoControl();
};
