#pragma once
// The record download page of the playback window: a channel picked in the organisation tree,
// a day in the record calendar or a range on the hour/minute bar find the channel's
// recordings, which the operator queues for download; the queued rows download one after
// another through the logic module, each with its state, progress and speed in the list, into
// a day folder below the operator's download folder. Two time pickers select the records of a
// range. The page registers itself in the context's window table.

#include "playback/DownloadTaskList.h"
#include "playback/HMTimeSectionDlg.h"
#include "playback/PlaybackRules.h"
#include "playback/YMTimeSectionDlg.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Controls.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "platform/win/Rgn.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"
#include "skin/SkinCbx.h"
#include "skin/xSkinButton.h"
#include "users/MsgBar.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct PlaybackSelection;

// The pending-size area of the page.
extern const CRect kPendingSizeRect;

class CVideoDownloadDlg : public CDialog {
public:
    CVideoDownloadDlg();
    ~CVideoDownloadDlg() override;

    // ---- what the notification dispatcher calls
    virtual void RefreshDeviceTree();
    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    virtual void OnStartDownloadReply(const LogicNotify* pNotify);
    virtual void OnStopDownloadReply(const LogicNotify* pNotify);
    virtual void OnDownloadProgress(const LogicNotify* pNotify);

    // ---- what the playback window calls
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void Activate(const PlaybackSelection* pSelection);
    // 1: stay on the page; 0: it may be left (and was emptied).
    virtual int ConfirmLeave();

    // ---- the queue
    int StartNextDownload(int list);
    int StopDownload(int rowId, int list);
    QString GetSaveTemplate();
    // The row's file path, empty when none can be made; `why` says which (a path too long for
    // the request is also told on the message bar).
    QString BuildDownloadPath(const DownloadTaskRow& row, DownloadPathResult* why = nullptr);
    void SetRowStateText(int rowId, int state);
    void DrawPendingSize(CDC* pDC);
    // -1 while rows are queued or downloading, else 0.
    int IsQueueBusy() const;
    // The pending-size text as painted ("" when nothing is pending).
    QString PendingSizeText() const;

    // ---- the records
    int QueryRecords(BOOL range);
    void MergeRecords(const RemoteRecordItem* items, int count, int channel, const char* deviceId,
                      std::int64_t queryStart);
    void FillRecordList();
    void RefreshTimeBar();
    void SetTimeBarPosition(std::int64_t t);
    std::int64_t GetChosenTime(int mark);
    void SelectTreeChannel(const char* deviceId, int channel);
    void FindNextInTree();
    void ShowNotice(int severity, const QString& text);

    // ---- commands
    void OnStartDownload();     // 10012
    void OnEndDownload();       // 10013
    void OnStartButton();       // 1050
    void OnEndButton();         // 1196
    void OnRecordDblClk(int item);
    void OnPickerChanged(int id);
    LRESULT OnTimeSectionSeek();
    void OnListCellButton();
    // Which of the popup's two items is usable: 10012 or 10013.
    UINT UsableMenuItem();

    // ---- for the window and tests
    const DownloadTaskList& Tasks() const { return m_Tasks; }
    DownloadTaskList& Tasks() { return m_Tasks; }
    BOOL IsActive() const { return m_bActive; }
    BOOL IsQueryIdle() const { return m_bQueryIdle; }
    const QString& LastNotice() const { return m_strLastNotice; }
    const QStringList& SearchHistory() const { return m_SearchHistory; }
    int ItemOfRow(int rowId);
    std::vector<int> SelectedRows();
    CMsgBar& MsgBar() { return m_MsgBar; }

    // ---- CDialog
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    CBrush m_hEditBrush;
    CBrush m_hCheckBrush;
    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_RecordList;
    CSkinCbx m_cbxSource;
    CSkinCbx m_cbxType;
    CxSkinButton m_btnStart, m_btnEnd, m_btnFind;
    CSkinCbx m_cbxSearch;
    CMenu m_Menu;
    CMenu m_PopupMenu;
    CHMTimeSectionDlg m_TimeSection;
    CYMTimeSectionDlg m_Calendar;
    std::int64_t m_tFrom = 0;
    std::int64_t m_tTo = 0;
    CDateTimeCtrl m_dtFrom, m_dtTo;
    CButton m_chkFrom, m_chkTo;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Notice(int statusIndex);
    void NoticeReply(const LogicNotify& reply);
    void QueueSelectedRows(const std::vector<int>& rowIds);
    bool SomeSelectedPending();
    void RepaintPendingSize();
    void ClearSelection();
    void ScrollToRecordAt(std::int64_t t);
    void SelectOverlappingRecords();
    void ReadPickers();
    void ShowPickers();
    void AfterQueryReply();
    void SelectItemLikePlaybackPage();
    void RebuildSearchIndex();
    void WidenSearchDropDown();
    void ShowMenuAtCursor();
    void ResetToDay(std::int64_t day);
    bool ValidReply(const LogicNotify* pNotify) const;

    int m_nQuerySeq = 0;
    CMsgBar m_MsgBar;
    BOOL m_bActive = 0;
    DownloadTaskList m_Tasks;
    BOOL m_bQueryIdle = 1;
    QString m_strLastSearch;
    int m_nSearchPos = 0;
    HTREEITEM m_hLastFound = nullptr;
    std::vector<void*> m_Matches;
    std::vector<TreeSearchEntry> m_SearchIndex;
    QStringList m_SearchHistory;
    CBitmap* m_pBackBitmap = nullptr;
    CRgn m_region;
    CFont m_comboFont;
    QString m_strLastNotice;
    std::function<void()> m_restoreNoticeSink;
};
