/*
 * The doubles replace the work of dialogs and wall windows with trace entries, so a test can
 * compare which handlers ran, in what order and with which arguments. An entry begins with the
 * name of the real class, not the double's, and lists the arguments in signature order. A test
 * puts an object's address where the client looks for that window, clears the trace, runs the code
 * and compares the log. Where a caller needs an answer, a double gives a fixed one or a pointer
 * the test has set. The application double instead asks its real class.
 */
#pragma once
// Recording stand-ins for the windows the dispatcher reaches: every handler call and every
// private message they receive is appended to the trace.

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmVideoWndDlg.h"
#include "alarm/SearchAlarmDlg.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/AlarmRelateChannelDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "alarmcfg/RelateChlTreeDlg.h"
#include "core/BottomToolDlg.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/CuriseDlg.h"
#include "live/DevStateShowDlg.h"
#include "live/ManageDlg.h"
#include "live/PTZControlDlg.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/VideoDownloadDlg.h"
#include "tree/DeviceState.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/PictureDlg.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"
#include "tvwall/AlarmOutTvWnd.h"
#include "tvwall/AlarmTvWnd.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/TaskDlg.h"
#include "tvwall/TvWallWnd.h"
#include "users/LogTreeDlg.h"
#include "users/LoginDlg.h"
#include "users/PasswordDlg.h"
#include "users/SoftUpdataDlg.h"
#include "tests/core/Trace.h"

using TLoginDlg = TTraced<CLoginDlg>;

// The override keyword ties a handler to the dialog's virtual method: if that signature changes,
// the build stops here instead of the call slipping past the trace.
class TPasswordDlg : public TTraced<CPasswordDlg> {
public:
    void OnModifyPasswordResult(int nResult) override
    {
        // An entry reads like a call on the real class: result 1 gives
        // CPasswordDlg::OnModifyPasswordResult(1).
        Trace("CPasswordDlg::OnModifyPasswordResult", nResult);
    }
};

// Both handlers hand the whole notification on. How it appears in the entry is settled in Trace,
// so a change of format there changes the expected text for the other notification handlers below
// as well.
class TSoftUpdataDlg : public TTraced<CSoftUpdataDlg> {
public:
    void OnUpdateResult(const LogicNotify* pNotify) override
    {
        Trace("CSoftUpdataDlg::OnUpdateResult", pNotify);
    }
    void OnFileDownloaded(const LogicNotify* pNotify) override
    {
        Trace("CSoftUpdataDlg::OnFileDownloaded", pNotify);
    }
};

using TLogTreeDlg = TTraced<CLogTreeDlg>;

// None of these overrides calls the base class, so no playing window, talk session or layout of
// the real dialog is touched, and code that relies on such an effect will not find it.
class TManageDlg : public TTraced<CManageDlg> {
public:
    void RecheckVoiceTalk(BOOL bForce, HWND hStopped) override
    {
        Trace("CManageDlg::RecheckVoiceTalk", bForce, hStopped);
    }
    void RefreshPlayingWindows() override
    {
        Trace("CManageDlg::RefreshPlayingWindows");
    }
    void OnRealPlayNotify(const LogicNotify* pNotify, int nCode) override
    {
        Trace("CManageDlg::OnRealPlayNotify", pNotify, nCode);
    }
    void UpdateWindowToolBar() override
    {
        Trace("CManageDlg::UpdateWindowToolBar");
    }
    void OnStreamListNotify(const char* pszDeviceId, int nChannel, int nFlag, int nKind) override
    {
        Trace("CManageDlg::OnStreamListNotify", pszDeviceId, nChannel, nFlag, nKind);
    }
    void OnTalkNotify(int nFamily, int bStart, int bOk, const char* pszDeviceId, int nChannel) override
    {
        Trace("CManageDlg::OnTalkNotify", nFamily, bStart, bOk, pszDeviceId, nChannel);
    }
    void GetChannelNames(QString& deviceName, const char* pszDeviceId, QString& channelName, int nChannel, int nKind) override
    {
        // Traced before the names are filled in, so the entry shows what the caller passed and not
        // the result.
        Trace("CManageDlg::GetChannelNames", deviceName, pszDeviceId, channelName, nChannel, nKind);
        // The answer is built from the arguments, so a text made from it shows which channel was
        // asked for: device dev and channel 3 give Cam-dev and Ch3.
        deviceName = QStringLiteral("Cam-") + QString::fromLatin1(pszDeviceId); channelName = QStringLiteral("Ch") + QString::number(nChannel);
    }
    void OnVmsConfigData(DWORD data, int nLength) override
    {
        Trace("CManageDlg::OnVmsConfigData", data, nLength);
    }
    void LoadSavedLayout() override
    {
        Trace("CManageDlg::LoadSavedLayout");
    }
    void RestoreMonitorState() override
    {
        Trace("CManageDlg::RestoreMonitorState");
    }
    void LayoutPanels() override
    {
        Trace("CManageDlg::LayoutPanels");
    }
};

class TPTZControlDlg : public TTraced<CPTZControlDlg> {
public:
    // Handed out by GetCuriseDlg. It is null until a test sets it, and the test owns the object
    // and has to keep it alive while the double is in use.
    CCuriseDlg* cruise = nullptr;
    void UpdateSelectedChannel() override
    {
        Trace("CPTZControlDlg::UpdateSelectedChannel");
    }
    void OnPresetResult(int nOperation) override
    {
        Trace("CPTZControlDlg::OnPresetResult", nOperation);
    }
    void OnPresetFailed() override
    {
        Trace("CPTZControlDlg::OnPresetFailed");
    }
    void SetPresetList(DWORD records, int nCount) override
    {
        Trace("CPTZControlDlg::SetPresetList", records, nCount);
    }
    void SetChannelCruises(DWORD data, const MyChannelDeviceIDIndex& key) override
    {
        Trace("CPTZControlDlg::SetChannelCruises", data, key);
    }
    CCuriseDlg* GetCuriseDlg() override
    {
        // The lookup is traced too, so an expected log needs this entry ahead of whatever the
        // caller then does with the cruise dialog.
        Trace("CPTZControlDlg::GetCuriseDlg");
        return cruise;
    }
};

// Reached through TPTZControlDlg: a test puts its address in that double's cruise field, and code
// that asks for the cruise dialog then lands in these handlers.
class TCuriseDlg : public TTraced<CCuriseDlg> {
public:
    void RefreshCruiseList() override
    {
        Trace("CCuriseDlg::RefreshCruiseList");
    }
    void OnCruiseResult() override
    {
        Trace("CCuriseDlg::OnCruiseResult");
    }
};

class TDevStateShowDlg : public TTraced<CDevStateShowDlg> {
public:
    void SetDevice(const char* pszDeviceId) override
    {
        Trace("CDevStateShowDlg::SetDevice", pszDeviceId);
    }
    void LayoutStatePanel(int nRecord, int nMotion, int nCover, int nLoss, int nExternal) override
    {
        // Five numbers of the same type are told apart by position alone: record, motion, cover,
        // loss, external. A call with 1 to 5 would give (1,2,3,4,5), while equal values would hide
        // a swap.
        Trace("CDevStateShowDlg::LayoutStatePanel", nRecord, nMotion, nCover, nLoss, nExternal);
    }
    void RefreshDeviceStates(DWORD states, int nFlag) override
    {
        Trace("CDevStateShowDlg::RefreshDeviceStates", states, nFlag);
    }
};

class TDeviceTreeDlg : public TTraced<CDeviceTreeDlg> {
public:
    void RebuildSearchIndex() override
    {
        Trace("CDeviceTreeDlg::RebuildSearchIndex");
    }
    void OnRecordStarted(const char* pszDeviceId, int nChannel) override
    {
        Trace("CDeviceTreeDlg::OnRecordStarted", pszDeviceId, nChannel);
    }
    void OnRecordStopped(const char* pszDeviceId, int nChannel) override
    {
        Trace("CDeviceTreeDlg::OnRecordStopped", pszDeviceId, nChannel);
    }
    void VerifyDeviceTime(const LogicNotify* pNotify) override
    {
        Trace("CDeviceTreeDlg::VerifyDeviceTime", pNotify);
    }
    void OnVerifyTimeResult(const LogicNotify* pNotify) override
    {
        Trace("CDeviceTreeDlg::OnVerifyTimeResult", pNotify);
    }
};

// Map data, an alarm and the end of an alarm arrive as the same type of argument, so a mix-up
// between them compiles and shows up in the method name of the entry.
class TPictureDlg : public TTraced<CPictureDlg> {
public:
    void OnMapServerData(const LogicNotify* pNotify) override
    {
        Trace("CPictureDlg::OnMapServerData", pNotify);
    }
    void OnMapAlarm(const LogicNotify* pNotify) override
    {
        Trace("CPictureDlg::OnMapAlarm", pNotify);
    }
    void OnMapAlarmEnd(const LogicNotify* pNotify) override
    {
        Trace("CPictureDlg::OnMapAlarmEnd", pNotify);
    }
};

class TDeviceState : public TTraced<CDeviceState> {
public:
    void RebuildDeviceList() override
    {
        Trace("CDeviceState::RebuildDeviceList");
    }
    void OnDeviceStatus(const char* pszDeviceId) override
    {
        Trace("CDeviceState::OnDeviceStatus", pszDeviceId);
    }
    void RefreshDeviceStatus() override
    {
        Trace("CDeviceState::RefreshDeviceStatus");
    }
    void OnChannelAlarm(int nChannel, int nState, int nAlarmType, const char* pszDeviceId) override
    {
        // The device id comes last here, unlike in CPlaybackDlg::OnChannelStateNotify, where it
        // comes first: channel 3, state 1, type 2 on dev give
        // CDeviceState::OnChannelAlarm(3,1,2,'dev').
        Trace("CDeviceState::OnChannelAlarm", nChannel, nState, nAlarmType, pszDeviceId);
    }
    void RefreshAlarmStates() override
    {
        Trace("CDeviceState::RefreshAlarmStates");
    }
};

// Shares the method name RefreshStatus with the history double below. The class name in the entry
// keeps the two apart when both lists are refreshed.
class TUserFavoriteDlg : public TTraced<CUserFavoriteDlg> {
public:
    void RefreshStatus(const char* pszDeviceId) override
    {
        Trace("CUserFavoriteDlg::RefreshStatus", pszDeviceId);
    }
};

class TUserHistoryDlg : public TTraced<CUserHistoryDlg> {
public:
    void RefreshStatus(const char* pszDeviceId) override
    {
        Trace("CUserHistoryDlg::RefreshStatus", pszDeviceId);
    }
};

// Its query, start, pause, stop and progress handlers have namesakes in the slice analysis double,
// and the query also has one in the download double. The class prefix in the trace shows which
// dialog a reply was sent to.
class TPlaybackDlg : public TTraced<CPlaybackDlg> {
public:
    // Returned by GetVideoControl, null unless a test sets it and not deleted here, so a test can
    // also run the path where playback has no video control.
    IVideoWindowControl* control = nullptr;
    void RefreshDeviceTree() override
    {
        Trace("CPlaybackDlg::RefreshDeviceTree");
    }
    void OnRecordQueryReply(const LogicNotify* pNotify) override
    {
        Trace("CPlaybackDlg::OnRecordQueryReply", pNotify);
    }
    void OnStartPlaybackReply(const LogicNotify* pNotify) override
    {
        Trace("CPlaybackDlg::OnStartPlaybackReply", pNotify);
    }
    void OnPauseReply(const LogicNotify* pNotify) override
    {
        Trace("CPlaybackDlg::OnPauseReply", pNotify);
    }
    void OnStopPlaybackReply(const LogicNotify* pNotify) override
    {
        Trace("CPlaybackDlg::OnStopPlaybackReply", pNotify);
    }
    void OnPlayProgress(const LogicNotify* pNotify) override
    {
        Trace("CPlaybackDlg::OnPlayProgress", pNotify);
    }
    void OnChannelStateNotify(const char* pszDeviceId, int nChannel) override
    {
        Trace("CPlaybackDlg::OnChannelStateNotify", pszDeviceId, nChannel);
    }
    IVideoWindowControl* GetVideoControl() override
    {
        Trace("CPlaybackDlg::GetVideoControl");
        return control;
    }
};

class TVideoDownloadDlg : public TTraced<CVideoDownloadDlg> {
public:
    void RefreshDeviceTree() override
    {
        Trace("CVideoDownloadDlg::RefreshDeviceTree");
    }
    void OnRecordQueryReply(const LogicNotify* pNotify) override
    {
        Trace("CVideoDownloadDlg::OnRecordQueryReply", pNotify);
    }
    void OnStartDownloadReply(const LogicNotify* pNotify) override
    {
        Trace("CVideoDownloadDlg::OnStartDownloadReply", pNotify);
    }
    void OnStopDownloadReply(const LogicNotify* pNotify) override
    {
        Trace("CVideoDownloadDlg::OnStopDownloadReply", pNotify);
    }
    void OnDownloadProgress(const LogicNotify* pNotify) override
    {
        Trace("CVideoDownloadDlg::OnDownloadProgress", pNotify);
    }
};

class TLocalFileSearchDlg : public TTraced<CLocalFileSearchDlg> {
public:
    void RefreshDeviceTree() override
    {
        Trace("CLocalFileSearchDlg::RefreshDeviceTree");
    }
};

class TSliceAnalyseDlg : public TTraced<CSliceAnalyseDlg> {
public:
    void OnRecordQueryReply(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnRecordQueryReply", pNotify);
    }
    int FindSliceIndex(HWND hPlay) override
    {
        Trace("CSliceAnalyseDlg::FindSliceIndex", hPlay);
        // Window 0x5111 gives index 3 and every other handle gives 0, so a test picks the answer
        // through the window it puts in.
        return hPlay == 0x5111 ? 3 : 0;
    }
    void OnStartPlaybackReply(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnStartPlaybackReply", pNotify);
    }
    void OnPauseReply(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnPauseReply", pNotify);
    }
    void OnStopPlaybackReply(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnStopPlaybackReply", pNotify);
    }
    void OnPlayProgress(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnPlayProgress", pNotify);
    }
    void OnSliceAnalysed(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnSliceAnalysed", pNotify);
    }
    void OnRepaintNotify(const LogicNotify* pNotify) override
    {
        Trace("CSliceAnalyseDlg::OnRepaintNotify", pNotify);
    }
};

// Online updates come in pairs, one for a single id and one for all, for devices, hosts and Telv.
// The entry tells which of the two the caller chose, so an update of everything cannot pass for a
// single one.
class TAlarmDlg : public TTraced<CAlarmDlg> {
public:
    void AppendTelvRecord() override
    {
        Trace("CAlarmDlg::AppendTelvRecord");
    }
    void ReorderDeviceList() override
    {
        Trace("CAlarmDlg::ReorderDeviceList");
    }
    void RefreshAlarmList(int nKeep) override
    {
        Trace("CAlarmDlg::RefreshAlarmList", nKeep);
    }
    void UpdateDeviceOnline(const char* pszDeviceId) override
    {
        Trace("CAlarmDlg::UpdateDeviceOnline", pszDeviceId);
    }
    void UpdateAllDevicesOnline() override
    {
        Trace("CAlarmDlg::UpdateAllDevicesOnline");
    }
    void UpdateHostOnline(const char* pszDeviceId) override
    {
        Trace("CAlarmDlg::UpdateHostOnline", pszDeviceId);
    }
    void UpdateAllHostsOnline() override
    {
        Trace("CAlarmDlg::UpdateAllHostsOnline");
    }
    void UpdateTelvOnline(const char* pszDeviceId, int nState) override
    {
        Trace("CAlarmDlg::UpdateTelvOnline", pszDeviceId, nState);
    }
    void UpdateAllTelvOnline() override
    {
        Trace("CAlarmDlg::UpdateAllTelvOnline");
    }
    void OnTelvPicture(const LogicNotify* pNotify) override
    {
        Trace("CAlarmDlg::OnTelvPicture", pNotify);
    }
    void ResetHostArmStates() override
    {
        Trace("CAlarmDlg::ResetHostArmStates");
    }
    void OnHostArmState(const char* pszDeviceId, int nZone, int nKind) override
    {
        Trace("CAlarmDlg::OnHostArmState", pszDeviceId, nZone, nKind);
    }
    void UpdateDeviceAlarmState(int nChannel, int nState, int nAlarmType, int nDeviceClass, const char* pszDeviceId) override
    {
        // Four numbers come before the device id: channel, state, alarm type, device class.
        // Channel 2, state 1, type 3, class 0 on dev end the entry with (2,1,3,0,'dev').
        Trace("CAlarmDlg::UpdateDeviceAlarmState", nChannel, nState, nAlarmType, nDeviceClass, pszDeviceId);
    }
    void OnAlarm(const LogicNotify* pNotify, const QString& time) override
    {
        Trace("CAlarmDlg::OnAlarm", pNotify, time);
    }
    QString OnTelvAlarm(DWORD data, const char* pszDeviceId, int nChannel, int nTelvType, const QString& time) override
    {
        Trace("CAlarmDlg::OnTelvAlarm", data, pszDeviceId, nChannel, nTelvType, time);
        // A fixed, recognisable text, so a test can follow it from here into whichever call the
        // caller passes it to.
        return QStringLiteral("telv-text");
    }
    void InsertTelvAlarm(const LogicNotify* pNotify, const QString& text, const QString& time) override
    {
        Trace("CAlarmDlg::InsertTelvAlarm", pNotify, text, time);
    }
    void ErasePendingEntry(const char* pszText2, const char* pszLogText, int nSource) override
    {
        Trace("CAlarmDlg::ErasePendingEntry", pszText2, pszLogText, nSource);
    }
    void ReloadAlarmConfig() override
    {
        Trace("CAlarmDlg::ReloadAlarmConfig");
    }
    void OnLinkageVideo(const LogicNotify* pNotify) override
    {
        Trace("CAlarmDlg::OnLinkageVideo", pNotify);
    }
    void ShowAlarmCentre() override
    {
        Trace("CAlarmDlg::ShowAlarmCentre");
    }
    void OnAlarmEnded(const LogicNotify* pNotify, int bElsewhere) override
    {
        Trace("CAlarmDlg::OnAlarmEnded", pNotify, bElsewhere);
    }
    void OnAlarmStatesChanged() override
    {
        Trace("CAlarmDlg::OnAlarmStatesChanged");
    }
    void CloseLinkageVideo() override
    {
        Trace("CAlarmDlg::CloseLinkageVideo");
    }
    void UpdateAlarmDetail(DWORD entries, const char* pszDeviceId, int nChannel, int nAlarmType, const char* pszText2, int nKind, int nValue) override
    {
        Trace("CAlarmDlg::UpdateAlarmDetail", entries, pszDeviceId, nChannel, nAlarmType, pszText2, nKind, nValue);
    }
    void RunAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nAlarmType, int nKind, int bReplay, int bPreview) override
    {
        // Seven arguments, the last two being replay and preview. The Telv version below has no
        // kind and no replay, so its preview flag stands fifth.
        Trace("CAlarmDlg::RunAlarmLinkage", pszText2, pszDeviceId, nChannel, nAlarmType, nKind, bReplay, bPreview);
    }
    void RunTelvAlarmLinkage(const char* pszText2, const char* pszDeviceId, int nChannel, int nTelvType, int bPreview) override
    {
        Trace("CAlarmDlg::RunTelvAlarmLinkage", pszText2, pszDeviceId, nChannel, nTelvType, bPreview);
    }
    void DeleteAlarmConfigFiles() override
    {
        // Recorded only: no file is removed, so a test may let the code ask for it.
        Trace("CAlarmDlg::DeleteAlarmConfigFiles");
    }
};

using TSearchAlarmDlg = TTraced<CSearchAlarmDlg>;

using TAlarmVideoWndDlg = TTraced<CAlarmVideoWndDlg>;

class TConfigAlarmDlg : public TTraced<CConfigAlarmDlg> {
public:
    void ReloadTaskNames() override
    {
        Trace("CConfigAlarmDlg::ReloadTaskNames");
    }
};

class TAlarmPlanDlg : public TTraced<CAlarmPlanDlg> {
public:
    void RefreshLists() override
    {
        Trace("CAlarmPlanDlg::RefreshLists");
    }
    void ReloadPlanNames() override
    {
        Trace("CAlarmPlanDlg::ReloadPlanNames");
    }
};

// This dialog and the related alarm dialog below share EnableEditButtons. A caller that reaches
// both with the same flag leaves two entries that differ only in the class name.
class TGlobalAlarmDlg : public TTraced<CGlobalAlarmDlg> {
public:
    void EnableEditButtons(BOOL bEnable) override
    {
        Trace("CGlobalAlarmDlg::EnableEditButtons", bEnable);
    }
};

class TRelateAlarmDlg : public TTraced<CRelateAlarmDlg> {
public:
    void EnableEditButtons(BOOL bEnable) override
    {
        Trace("CRelateAlarmDlg::EnableEditButtons", bEnable);
    }
};

using TAlarmRelateChannelDlg = TTraced<CAlarmRelateChannelDlg>;

using TRelateChlTreeDlg = TTraced<CRelateChlTreeDlg>;

class TConfigTvWallDlg : public TTraced<CConfigTvWallDlg> {
public:
    void OnVmsOperate(CTNLVMSOperate* pMessage, int nParam) override
    {
        Trace("CConfigTvWallDlg::OnVmsOperate", pMessage, nParam);
    }
};

// The first of four wall windows with the same picture handler and arguments. Whether a finished
// download went to one of them or to several shows in the class names and their order.
class TTvWallWnd : public TTraced<CTvWallWnd> {
public:
    void OnPictureDownloaded(int nNumber, int nResult) override
    {
        Trace("CTvWallWnd::OnPictureDownloaded", nNumber, nResult);
    }
};

class TAlarmTvWnd : public TTraced<CAlarmTvWnd> {
public:
    void OnPictureDownloaded(int nNumber, int nResult) override
    {
        Trace("CAlarmTvWnd::OnPictureDownloaded", nNumber, nResult);
    }
};

class TAlarmOutTvWnd : public TTraced<CAlarmOutTvWnd> {
public:
    void OnPictureDownloaded(int nNumber, int nResult) override
    {
        Trace("CAlarmOutTvWnd::OnPictureDownloaded", nNumber, nResult);
    }
};

class TConfigTvWnd : public TTraced<CConfigTvWnd> {
public:
    void OnPictureDownloaded(int nNumber, int nResult) override
    {
        Trace("CConfigTvWnd::OnPictureDownloaded", nNumber, nResult);
    }
};

using TTaskDlg = TTraced<CTaskDlg>;

// Not built on TTraced, unlike the dialogs, so what it records is limited to the three overrides
// below.
class TOrvaZevirEvaradaApp : public COrvaZevirEvaradaApp {
public:
    void OnUserDeleted() override
    {
        // The base class is not called: the deletion leaves an entry and has no other effect.
        Trace("COrvaZevirEvaradaApp::OnUserDeleted");
    }
    QString GetStartFullScreen() const override
    {
        // Records first and then returns the real setting, so the caller acts on the application's
        // own value and not on a fixed one. A const method can record because the log lives
        // outside the object.
        Trace("COrvaZevirEvaradaApp::GetStartFullScreen");
        return COrvaZevirEvaradaApp::GetStartFullScreen();
    }
    int GetStateSwitch(int nIndex) const override
    {
        Trace("COrvaZevirEvaradaApp::GetStateSwitch", nIndex);
        return COrvaZevirEvaradaApp::GetStateSwitch(nIndex);
    }
};

// Pausing a task with this bar registered must leave exactly one
// CBottomToolDlg::BuildTaskPlanMenus() entry; with no arguments the parentheses stay empty.
class TBottomToolDlg : public TTraced<CBottomToolDlg> {
public:
    void CheckAlarmTaskMenuItem(int nTask, int nChecked) override
    {
        // The task number comes before its checked state: task 2 with state 1 gives
        // CBottomToolDlg::CheckAlarmTaskMenuItem(2,1).
        Trace("CBottomToolDlg::CheckAlarmTaskMenuItem", nTask, nChecked);
    }
    void BuildTaskPlanMenus() override
    {
        Trace("CBottomToolDlg::BuildTaskPlanMenus");
    }
};
