#pragma once
// The download page.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

struct PlaybackSelection;

class CVideoDownloadDlg : public CWnd {
public:
    CVideoDownloadDlg() = default;
    ~CVideoDownloadDlg() override = default;

    virtual void RefreshDeviceTree();
    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    virtual void OnStartDownloadReply(const LogicNotify* pNotify);
    virtual void OnStopDownloadReply(const LogicNotify* pNotify);
    virtual void OnDownloadProgress(const LogicNotify* pNotify);

    // What the playback window calls: making the page, showing it with the remote playback
    // page's selection, and whether it may be left (1 stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void Activate(const PlaybackSelection* pSelection);
    virtual int ConfirmLeave();
};
