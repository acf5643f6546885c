#pragma once
// The one global context: the logic module, the notification window, the scheduler, the
// alarm engine, the shared fonts and image list, the pop-up registry, the audible channel and
// the table of the main windows, which each window fills in when it is created.

#include "core/VideoRequestScheduler.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CAlarmEngine;
class COrganizationStore;
class CMsgWnd;
class CWnd;
class CTime;
struct AlarmCommand;

class COrvaZevirEvaradaApp;
class CLoginDlg;
class CDeviceTreeDlg;
class CManageDlg;
class CPictureDlg;
class CPlaybackDlg;
class CTaskDlg;
class CPTZControlDlg;
class CBottomToolDlg;
class CVideoDownloadDlg;
class CScreenDlg;
class CConfigAlarmDlg;
class CGlobalAlarmDlg;
class CRelateAlarmDlg;
class CAlarmRelateChannelDlg;
class CAlarmVideoWndDlg;
class CAlarmPlanDlg;
class CSearchDLg;
class CColorDlg;
class CDeviceState;
class CSystemTextInfoDlg;
class CUnLockDlg;
class CQuitDlg;
class CPasswordDlg;
class CRemoteDlg;
class CLogDlg;
class CSoftUpdataDlg;
class CAlarmDlg;
class CRelateChlTreeDlg;
class CTvWallWnd;
class CAlarmTvWnd;
class CAlarmOutTvWnd;
class CConfigTvWallDlg;
class CConfigTvWnd;
class CLogTreeDlg;
class CLocalFileSearchDlg;
class CUserFavoriteDlg;
class CUserHistoryDlg;
class CSliceAnalyseDlg;
class CSearchAlarmDlg;
class CDevStateShowDlg;

// The main windows, in table order; each entry is set by that window when it is created and
// stays null until then, so nothing reaches a window that does not exist.
struct CWindowTable {
    CLoginDlg* pLoginDlg = nullptr;
    CDeviceTreeDlg* pDeviceTreeDlg = nullptr;
    CManageDlg* pManageDlg = nullptr;
    COrvaZevirEvaradaApp* pApp = nullptr;
    CPictureDlg* pPictureDlg = nullptr;
    CPlaybackDlg* pPlaybackDlg = nullptr;
    CTaskDlg* pTaskDlg = nullptr;
    CPTZControlDlg* pPTZControlDlg = nullptr;
    CBottomToolDlg* pBottomToolDlg = nullptr;
    CVideoDownloadDlg* pVideoDownloadDlg = nullptr;
    CScreenDlg* pScreenDlg = nullptr;
    CConfigAlarmDlg* pConfigAlarmDlg = nullptr;
    CGlobalAlarmDlg* pGlobalAlarmDlg = nullptr;
    CRelateAlarmDlg* pRelateAlarmDlg = nullptr;
    CAlarmRelateChannelDlg* pAlarmRelateChannelDlg = nullptr;
    CAlarmVideoWndDlg* pAlarmVideoWndDlg = nullptr;
    CAlarmPlanDlg* pAlarmPlanDlg = nullptr;
    CSearchDLg* pSearchDLg = nullptr;
    CColorDlg* pColorDlg = nullptr;
    CDeviceState* pDeviceState = nullptr;
    CSystemTextInfoDlg* pSystemTextInfoDlg = nullptr;
    CUnLockDlg* pUnLockDlg = nullptr;
    CQuitDlg* pQuitDlg = nullptr;
    CPasswordDlg* pPasswordDlg = nullptr;
    CRemoteDlg* pRemoteDlg = nullptr;
    CLogDlg* pLogDlg = nullptr;
    CSoftUpdataDlg* pSoftUpdataDlg = nullptr;
    CAlarmDlg* pAlarmDlg = nullptr;
    CRelateChlTreeDlg* pRelateChlTreeDlg = nullptr;
    CTvWallWnd* pTvWallWnd = nullptr;
    CAlarmTvWnd* pAlarmTvWnd = nullptr;
    CAlarmOutTvWnd* pAlarmOutTvWnd = nullptr;
    CConfigTvWallDlg* pConfigTvWallDlg = nullptr;
    CConfigTvWnd* pConfigTvWnd = nullptr;
    CLogTreeDlg* pLogTreeDlg = nullptr;
    CLocalFileSearchDlg* pLocalFileSearchDlg = nullptr;
    CUserFavoriteDlg* pUserFavoriteDlg = nullptr;
    CUserHistoryDlg* pUserHistoryDlg = nullptr;
    CSliceAnalyseDlg* pSliceAnalyseDlg = nullptr;
    CSearchAlarmDlg* pSearchAlarmDlg = nullptr;
    CDevStateShowDlg* pDevStateShowDlg = nullptr;
};

// The one channel whose sound is on.
struct AudibleChannel {
    char deviceId[32];  // ANSI, zero-terminated
    INT channel;
    INT active;         // 1 while a channel is audible
    INT source;         // 1 live video, 2 playback page, 3 slice-analysis page
};
static_assert(sizeof(AudibleChannel) == 44);

// The alarm centre's device record as QueryDeviceAlarmStates fills it.
struct DeviceAlarmStates {
    INT videoLoss;
    INT motion;
    INT cover;
    INT external;
    INT host;
    INT telv[25];  // in the order of the Telv alarm types
};

class CAppContext {
public:
    static constexpr int kPopupSlots = 32;
    static constexpr UINT kMsgWndId = 10001;
    static constexpr int kFirstHostIcon = 61;

    CAppContext();
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // Hands the record to the logic module when there is one; 0 always.
    int SendLogicCommand(const LogicCommand* command);

    void RegisterPopup(HWND window);
    void HideRegisteredPopups();
    // Empties the slot that holds the window and clears its bit; other slots stay.
    void UnregisterPopup(HWND window);
    HWND PopupSlot(int index) const { return m_hPopups[index]; }
    DWORD PopupMask() const { return m_dwPopupMask; }

    // Creates the hidden notification window under the main window.
    BOOL CreateMsgWnd(CWnd* parent);

    void QueueAlarmEngineCommand(const AlarmCommand* command);
    // One alarm type of one source switched from the alarm centre's device tree or panel
    // (kind 5 alarm host, 7 Telv source, other ordinary); the engine arms it and, with store,
    // keeps it in its device-tree task. The caller then posts engine command 5.
    int SetDeviceAlarmType(const char* deviceId, int channel, int kind, int alarmType, int on, int store);

    // The audible channel.
    int OpenSound(HWND playHandle, const char* deviceId, int channel, int source);
    void CloseSound();
    void CloseSoundIfCurrent(const char* deviceId, int channel, int source);
    BOOL IsCurrentSound(const char* deviceId, int channel, int source) const;
    void CheckSoundChannel();
    const AudibleChannel& Audible() const { return m_audible; }

    // The organisation store's stream queries: records appended to out; 0 when some were.
    int GetWindowChannels(std::vector<tagWindowChannelInfo>& out, HWND window);
    int GetChannelPlayRecords(std::vector<tagWindowChannelInfo>& out, const char* deviceId, int channel);
    // Reloads the organisation: the key of the first department, or -1.
    int ReloadOrganization();

    ILogicMdl* LogicMdl() const { return m_pLogicMdl; }
    CMsgWnd* MsgWnd() const { return m_pMsgWnd.get(); }
    COrganizationStore* OrganizationStore() const { return m_pOrgStore.get(); }
    VideoRequestScheduler& Scheduler() { return *m_pScheduler; }
    CAlarmEngine* AlarmEngine() const { return m_pAlarmEngine.get(); }
    CImageList& ImageList() { return m_imageList; }
    // Where image i of the list came from: the icon file, or the id of the program icon.
    QString ImageSource(int index) const;
    void SetImageSource(int index, const QString& source);
    CFont& SmallFont() { return m_smallFont; }
    CFont& CalendarFont() { return m_calendarFont; }
    const QString& ConfigPath() const { return m_strConfigPath; }
    const QString& AppDirectory() const { return m_strAppDir; }

    int m_nAdminHandle = 0;
    CWindowTable m_windows;

private:
    void CreateFonts();
    void FillImageList();
    void ConnectDeviceTrees();

    DWORD m_dwPopupMask = 0;
    HWND m_hPopups[kPopupSlots] = {};
    QString m_strConfigPath;
    QString m_strAppDir;
    AudibleChannel m_audible {};
    ILogicMdl* m_pLogicMdl = nullptr;
    std::unique_ptr<CMsgWnd> m_pMsgWnd;
    std::unique_ptr<COrganizationStore> m_pOrgStore;
    CFont m_smallFont;
    CFont m_calendarFont;
    CImageList m_imageList;
    std::vector<QString> m_imageSources;
    std::unique_ptr<VideoRequestScheduler> m_pScheduler;
    std::unique_ptr<CAlarmEngine> m_pAlarmEngine;
};

// The context, created on the first call (on the user-interface thread, at start-up).
CAppContext* GetAppContext();
// The context if it exists, else null.
CAppContext* PeekAppContext();
// Deletes the context (at exit); the pointer is null again afterwards.
void DeleteAppContext();

// The three callbacks that feed the notification queue.
void LogicMsgCallback(const LogicNotify* notify, void* user);
void SchedulerNotifyCallback(SwitchRecord record, int reserved);
void NotifyAlarmUi(UINT code, const void* record, int arg);

// Queues a switch record with the context's scheduler.
void QueueSwitchRecord(CAppContext* context, const SwitchRecord& record);

int QueryDeviceAlarmStates(CAppContext* context, int kind, const char* deviceId, int channel,
                           DeviceAlarmStates* record);
// 11, 12, … 65534, then 10 again.
int NextSequenceNumber();
// Whole days from 2000-01-01 00:00:00 local time; -1 when not later than that.
int DaysFromNow(const CTime& time);
// The splash text of step 0..9; other steps do nothing.
void SetSplashStep(int step);
// Where SetSplashStep hands its text (ANSI) and progress step: the splash window's text.
void SetSplashSink(std::function<void(const QByteArray& text, int progress)> sink);
// The splash text of a step, or a null string outside 0..9.
QString SplashStepText(int step);
// Loads "Host_<name>.ico" of each '|'-separated name into indexes 61 on.
void LoadHostIcons(CAppContext* context, const QString& iconFolder, const QString& names);
// The names LoadHostIcons takes from its text.
std::vector<QString> SplitHostTypeNames(const QString& names);
