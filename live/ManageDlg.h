#pragma once
// The monitoring workspace.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

#include <QString>

class CManageDlg : public CWnd {
public:
    CManageDlg() = default;
    ~CManageDlg() override = default;

    virtual void RecheckVoiceTalk(BOOL bForce, HWND hStopped);
    virtual void RefreshPlayingWindows();
    virtual void OnRealPlayNotify(const LogicNotify* pNotify, int nCode);
    virtual void UpdateWindowToolBar();
    virtual void OnStreamListNotify(const char* pszDeviceId, int nChannel, int nFlag, int nKind);
    virtual void OnTalkNotify(int nFamily, int bStart, int bOk, const char* pszDeviceId, int nChannel);
    virtual void GetChannelNames(QString& deviceName, const char* pszDeviceId, QString& channelName, int nChannel, int nKind);
    virtual void OnVmsConfigData(DWORD data, int nLength);
    virtual void LoadSavedLayout();
    virtual void RestoreMonitorState();
    virtual void LayoutPanels();

    int m_nLayoutChoice = 0;  // side-panel layout 0..5
};
