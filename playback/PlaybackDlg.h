#pragma once
// The remote playback page of the playback window: a channel picked in the organisation tree, a
// day in the record calendar and a time on the hour/minute bar find the channel's recordings,
// which play in four video windows with speed steps, pause, frame steps, seeks, volume, local
// recording of the played stream, picture capture, synchronous play of all windows and a full
// screen with an auto-hiding tool bar. The page registers itself in the context's window table.

#include "core/VideoWindowControl.h"
#include "playback/HMTimeSectionDlg.h"
#include "playback/PbToolDlg.h"
#include "playback/PlaybackRecords.h"
#include "playback/PlaybackRules.h"
#include "playback/YMTimeSectionDlg.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"
#include "skin/SkinCbx.h"
#include "skin/SkinSlider.h"
#include "skin/xSkinButton.h"
#include "users/MsgBar.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// What the download page takes over from this page.
struct PlaybackSelection {
    char deviceId[32] = {};
    std::int32_t channel = 0;
    std::int32_t mode = 0;       // 0 nothing selected, 1 device, channel and time, 2 the current day
    std::int64_t time = 0;       // the picked time: the calendar's day and the bar's start
};

// One linked channel of a stored alarm (the alarm log's link record); the page reads the
// device and the channel and keeps the rest as it came.
struct LinkedChannelItem {
    std::int32_t window = 0;
    char deviceId[32] = {};
    std::int32_t channel = 0;
    char deviceName[32] = {};
    char channelName[32] = {};
    char departmentName[32] = {};
    char manufacturer[64] = {};
};

class CPlaybackDlg : public CDialog, public IVideoWindowEvents {
public:
    static constexpr int kWindowCount = 4;
    static constexpr int kStatusTimer = 0;

    explicit CPlaybackDlg(CWnd* parent = nullptr);
    ~CPlaybackDlg() override;

    BOOL CreatePage(CWnd* parent);

    // ---- what the notification dispatcher calls
    // The organisation changed: the tree's search list is built again.
    virtual void RefreshDeviceTree();
    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    virtual void OnStartPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPauseReply(const LogicNotify* pNotify);
    virtual void OnStopPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPlayProgress(const LogicNotify* pNotify);
    virtual void OnChannelStateNotify(const char* pszDeviceId, int nChannel);
    virtual IVideoWindowControl* GetVideoControl();

    // ---- what the playback window and other pages call
    void ActivatePage();
    void ResetPage();
    void GetSelection(PlaybackSelection* out);
    void SetFullScreen(bool on);
    // "Send to playback": the channel (key: the channel id as "%d") or "IPC" device (key: its
    // identifier) is selected in the tree and queried around t (0: the look-back before now).
    void LocateChannelAndQuery(const QString& key, bool deviceKey, std::int64_t t);
    void PlaybackLinkedChannels(std::int64_t t, std::vector<LinkedChannelItem> items);
    void ShowNotice(int severity, const QString& text);

    // ---- the page's operations
    void UpdateStatusText(int window, BOOL querying);
    void SelectWindow(int window);
    void RefreshWindowView(int window);
    void SelectRecordRow(int itemId);
    void InitVideoWindows();
    int MergeRecords(int window, const RemoteRecordItem* items, int count, int channel, const char* deviceId,
                     std::int64_t tFilter);
    int QueryRecords(bool barRange, bool aroundTime, std::int64_t t);
    int StartPlayback(int window, int itemId, std::int64_t t);
    int PlayRecordAt(int window, int currentItemId, int itemId, std::int64_t t);
    int PausePlayback(int window);
    int StopPlayback(int window, int itemId);
    int SeekInRecord(int window, int itemId, DWORD t);
    void SetNormalSpeed(int window);
    int StopWindow(int window);
    void SetToolMode(int mode);
    void UpdateToolButtons(int window);
    void ShowLeftPane(int pane);
    void FillRecordList(int window);
    void ResetWindow(int window);
    void ResetAllWindows();
    int GetSelectedRow();
    void ScrollRowToTop(int row);
    void MoveBarMarks(std::int64_t time);
    void MoveBarMarksNow(std::int64_t time);
    void ShowMinuteMap(int window);
    void ClearBarMarks();
    void SetCalendarDate(std::int64_t time);
    void ShowPageControls(bool show);
    void StartLocalRecord(int window);
    void StopLocalRecord(int window);
    void PlayNextLinkedChannel();
    void RebuildTreeSearchList();
    void FindNextInTree();
    void WidenSearchDropDown();
    // The picked time: the calendar's day with the bar's start (or end) time.
    std::int64_t PickedStartTime();
    std::int64_t PickedEndTime();

    // ---- commands
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnAllStop();
    void OnSynPlay();
    void OnQuick();
    void OnSlow();
    void OnNextFrame();
    void OnRecord();
    void OnCapturePicture();
    void OnFullScreen();
    void OnSlice();
    void OnTreeSelChanged();
    void OnTreeDblClk();
    void OnListItemChanged(const NMLISTVIEW* info);
    void OnListClick(const NMITEMACTIVATE* info);
    void OnListDblClk(const NMITEMACTIVATE* info);
    LRESULT OnCalendarDay();
    LRESULT OnTimeSectionSeek(WPARAM wParam);
    LRESULT OnTimeRangePicked();
    void OnPositionSliderReleased(LPARAM lParam);
    void OnVolumeClick(const CRect& bar, CPoint point);

    // ---- the video-window control's events
    void Click() override;
    void DblClick() override;
    void MouseMove(short index, short buttons, long x, long y) override;
    // The control's window-selected event (a right click selects a window as well).
    void ContextMenu(long index, long x, long y) override;
    void OnVideoWindowSelected();
    void OnVideoWindowClick();
    void OnVideoDblClick();
    void OnVideoMouseMove(short index, short buttons, long x, long y);

    // ---- what the page holds, for the window, the tool bar and tests
    int CurrentWindow() const { return m_nCurWindow; }
    const PlaybackWindowState& WindowState(int window) const { return m_Windows[std::size_t(window & 3)]; }
    PlaybackWindowState& WindowState(int window) { return m_Windows[std::size_t(window & 3)]; }
    const PlaybackStatusLine& StatusLine() const { return m_StatusLine; }
    // The selected window's status line in its rectangle (the page's or the tool bar's).
    void PaintStatus(CDC& dc, const CRect& rect) const;
    const CRect& VolumeBar() const { return m_rcVolume; }
    HWND PlayHandle(int window);
    int ToolMode() const { return m_nToolMode; }
    BOOL IsQueryIdle() const { return m_bQueryIdle; }
    BOOL IsActive() const { return m_bActive; }
    int LeftPane() const { return m_nLeftPane; }
    // The text of the last notice put on the message bar.
    const QString& LastNotice() const { return m_strLastNotice; }
    CMsgBar& MsgBar() { return m_MsgBar; }

    // ---- CDialog
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    CVideowindowctrl1 m_VideoCtrl;
    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_RecordList;
    CSkinCbx m_cbxSource;
    CSkinCbx m_cbxType;
    CxSkinButton m_btnOrganize;
    CxSkinButton m_btnRecordList;
    CPbToolDlg m_PbTool;
    CHMTimeSectionDlg m_TimeSection;
    CYMTimeSectionDlg m_Calendar;
    CxSkinButton m_btnPlay, m_btnStop, m_btnQuick, m_btnSlow, m_btnPause, m_btnCapture, m_btnRecord, m_btnNextFrame,
        m_btnAllStop, m_btnSynPlay, m_btnVolume, m_btnSlice;
    CxSkinButton m_btnTreeSearch;
    CSkinCbx m_cbxTreeSearch;
    CxSkinButton m_btnFullScreen;
    CSkinSlider m_sldPosition;
    BOOL m_bSliceMode = 0;
    BOOL m_bFullScreen = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class VideoControl : public IVideoWindowControl {
    public:
        explicit VideoControl(CVideowindowctrl1& control) : m_control(control) {}
        int GetWindowIndex(HWND hWnd) override;
        void SetWindowBusy(int nIndex, int bBusy) override;
        void ClearWindow(int nIndex) override;

    private:
        CVideowindowctrl1& m_control;
    };

    void CreateSkinControls();
    void InitRecordList();
    void Notice(int statusIndex);
    void NoticeReply(const LogicNotify& reply);
    int WindowOfPlayHandle(HWND play);
    bool ValidWindow(int window) const { return window >= 0 && window < kWindowCount; }
    void SelectTreeItemOfWindow(int window);
    void ScrollListToCurrentRecord(int window);
    void SendRecordQueryLog(const LogicNotify& reply, int count);
    void SendPlaybackLog(bool start, int window, int itemId, int result);
    void OpenWindowSound(int window);
    void RepaintVolume();
    void InvalidateStatus();
    void HandleSelection(bool doubleClick);
    void FillTree();
    void UpdateTreeNode(const char* deviceId);
    void AddTreeSubitems();
    void LayoutLeftPane(int cx);
    bool SelectedTreeChannel(CFLDevice*& device, int& channel);

    friend class CPbToolDlg;

    HBRUSH m_hBackBrush = nullptr;
    CBrush m_backBrush;
    CRect m_rcVolume {706, 593, 770, 605};
    int m_nCurWindow = 0;
    int m_nLeftPane = 1;
    BOOL m_bActive = 0;
    BOOL m_bSingleView = 0;
    std::array<PlaybackWindowState, kWindowCount> m_Windows;
    int m_nQuerySeq = 0;
    PlaybackStatusLine m_StatusLine;
    CMsgBar m_MsgBar;
    int m_nSavedSpeed = PlaybackSpeed::Normal;
    BOOL m_bQueryIdle = 1;
    int m_nSpanQuerySeq = -1;
    std::int64_t m_tSpanStart = 0;
    int m_nToolMode = 0;
    CFont m_comboFont;
    VideoControl m_videoControl {m_VideoCtrl};
    // Linked channels of a stored alarm and the tree search (see the page's search rules).
    std::vector<LinkedChannelItem> m_PendingLinks;
    std::int64_t m_tLinkTime = 0;
    BOOL m_bLinkPlaying = 0;
    std::vector<TreeSearchEntry> m_SearchItems;
    QString m_strSearchText;
    std::vector<void*> m_SearchHits;
    int m_nSearchIndex = 0;
    HTREEITEM m_hLastFound = nullptr;
    QStringList m_SearchHistory;
    std::function<void()> m_restoreNoticeSink;
    QString m_strLastNotice;
};
