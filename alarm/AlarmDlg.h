#pragma once
// The alarm centre.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

#include <QString>

class CAlarmDlg : public CWnd {
public:
    CAlarmDlg() = default;
    ~CAlarmDlg() override = default;

    virtual void AppendTelvRecord();
    virtual void ReorderDeviceList();
    virtual void RefreshAlarmList(int nKeep);
    virtual void UpdateDeviceOnline(const char* pszDeviceId);
    virtual void UpdateAllDevicesOnline();
    virtual void UpdateHostOnline(const char* pszDeviceId);
    virtual void UpdateAllHostsOnline();
    virtual void UpdateTelvOnline(const char* pszDeviceId, int nState);
    virtual void UpdateAllTelvOnline();
    virtual void OnTelvPicture(const LogicNotify* pNotify);
    virtual void ResetHostArmStates();
    virtual void OnHostArmState(const char* pszDeviceId, int nZone, int nKind);
    virtual void UpdateDeviceAlarmState(int nChannel, int nState, int nAlarmType, int nDeviceClass, const char* pszDeviceId);
    virtual void OnAlarm(const LogicNotify* pNotify, const QString& time);
    virtual QString OnTelvAlarm(DWORD data, const char* pszDeviceId, int nChannel, int nTelvType, const QString& time);
    virtual void InsertTelvAlarm(const LogicNotify* pNotify, const QString& text, const QString& time);
    virtual void ErasePendingEntry(const char* pszText2, const char* pszLogText, int nSource);
    virtual void ReloadAlarmConfig();
    virtual void OnLinkageVideo(const LogicNotify* pNotify);
    virtual void ShowAlarmCentre();
    virtual void OnAlarmEnded(const LogicNotify* pNotify, int bElsewhere);
    virtual void OnAlarmStatesChanged();
    virtual void CloseLinkageVideo();
    virtual void UpdateAlarmDetail(DWORD entries, const char* pszDeviceId, int nChannel, int nAlarmType, const char* pszText2, int nKind, int nValue);
    virtual void RunAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nAlarmType, int nKind, int bReplay, int bPreview);
    virtual void RunTelvAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nTelvType, int bPreview);
    virtual void DeleteAlarmConfigFiles();
};
