#pragma once
// The local file page of the playback window (dialog 213): finds what this client wrote to its
// own folders (talk recordings, local recordings, snapshots, downloads) by kind, user, tree
// node and time, lists, deletes and plays them. A file plays through the player its tail
// record names; a talk recording through the two audio players; a snapshot is shown as a
// picture. The search runs on a worker that hands its rows to the interface thread.

#include "playback/LocalFSearchBmp.h"
#include "playback/LocalFileRules.h"
#include "playback/LocalFileSearch.h"
#include "playback/PlaybackIds.h"
#include "platform/players/DhFilePlayer.h"
#include "platform/players/PlayM4FilePlayer.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"
#include "tree/TreeSearch.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class CFLXmlNode;
class CFLXmlNode;
class INBAutioPlayer;

constexpr UINT IDR_LOCAL_FILE_MENU = 218;
constexpr UINT ID_LF_MENU_DELETE = 32834;
constexpr int IDC_LF_TREE = 1222;
constexpr int IDC_LF_LIST = 1223;
constexpr int IDC_LF_START_DATE = 1084;
constexpr int IDC_LF_END_DATE = 1088;
constexpr int IDC_LF_START_TIME = 1235;
constexpr int IDC_LF_END_TIME = 1236;
constexpr UINT kLocalProgressTimer = 1;
// Posted by the search worker: wParam 0 rows wait, 1 the search ended.
constexpr UINT WM_LOCALSEARCH_ROWS = WM_USER + 0x2F4;

// The search's status texts (language keys) for what a press of Search met.
const char* SearchStartProblemText(bool treeItemSelected, bool startAfterEnd);

class CLocalFileSearchDlg : public CDialog, public IFilePlayerOwner {
public:
    static constexpr int kDefaultVendor = 1;
    static constexpr int kStopWaitMs = 1000;
    static constexpr int kColumns = 6;

    explicit CLocalFileSearchDlg(CWnd* pParent = nullptr);
    ~CLocalFileSearchDlg() override;

    // What the notification dispatcher calls after the organisation changed.
    virtual void RefreshDeviceTree();

    // What the playback window calls: making the page, refilling its users when the window
    // opens, and whether it may be left (TRUE stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void FillUserCombo();
    virtual BOOL ConfirmLeave();
    void RebuildSearchItems();

    // ---- the search half
    void OnSearch();
    void OnDeleteFile();
    void OnSearchTree();
    // Finds the local recordings of one channel (a whole device when channel is -1) that were
    // being written at time t: selects its tree item, the local recording kind and the span
    // t..t, then searches. FALSE when the tree does not hold it.
    BOOL SearchChannelAt(const QByteArray& deviceId, int channel, const CTime& t);
    // ---- the player half
    void Play();
    void Pause();
    void Stop();
    void StepBack();
    void StepForward();
    void Slower();
    void Faster();
    void Snapshot();
    void ToggleMute();
    void OpenFileDialog();
    void PlayAll();
    void PlayRow(int row);
    void Seek(LPARAM lParam);
    void Progress();
    void FileEnd(UINT message, WPARAM wParam);
    void OnVolumeClick(CPoint point);

    // State the tests and the window read.
    int RowCount() { return m_lstFile.GetItemCount(); }
    QString RowPath(int row);
    bool IsSearching() const { return m_bSearching; }
    int PlayState() const { return m_nPlayState; }
    int VendorCode() const { return m_nVendor; }
    int SpeedIndex() const { return m_nSpeedIndex; }
    int ButtonState() const { return m_nButtonState; }
    int Volume() const { return m_nVolume; }
    BOOL Muted() const { return m_bMute; }
    bool PlayAllOn() const { return m_bPlayAll; }
    int PlayAllRow() const { return m_nPlayAllRow; }
    QString StatusText() { return m_skin.m_stPlayInfo.GetStaticText(); }
    CRect VolumeRect() const { return m_rcVolume; }
    CMyTreeCtrl& Tree() { return m_treeDevice; }
    CProcessListCtrl& List() { return m_lstFile; }
    CLocalFSearchBmp& Skin() { return m_skin; }
    CDateTimeCtrl& StartDate() { return m_dtStartDate; }
    CDateTimeCtrl& EndDate() { return m_dtEndDate; }
    CDateTimeCtrl& StartTime() { return m_dtStartTime; }
    CDateTimeCtrl& EndTime() { return m_dtEndTime; }
    CDhFilePlayer& DhPlayer() { return m_dhPlayer; }
    CPlayM4FilePlayer& PlayM4Player() { return m_playM4Player; }
    CQvFilePlayer& QvPlayer() { return m_qvPlayer; }
    INBAutioPlayer* AudioPlayerSrc() const { return m_pAudioSrc; }
    INBAutioPlayer* AudioPlayerDes() const { return m_pAudioDes; }
    bool FrameBackAllowed() const { return m_bFrameBackAllowed.load(); }
    // The play area's window, into which the players paint.
    CWnd* PlayArea() { return &m_skin.m_stPlayBackground; }

    // IFilePlayerOwner
    HWND PlayerOwnerWindow() const override;
    QString TranslatePlayerText(const QString& key) const override;
    QString PlayerPictureFolder() const override;
    QString PlayerUserName() const override;
    QString PlayerDataFolder() const override;
    void SetFrameBackAllowed(bool allowed) override { m_bFrameBackAllowed = allowed; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    // Search half.
    void InitResultList();
    void InitPickers();
    void InitContextMenu();
    void FillDeviceTree();
    void TakeSearchRows(bool ended);
    void AddResultRow(const LocalFileRow& row);
    bool FillCriteria(HTREEITEM item);
    void CollectDepartments(HTREEITEM item, std::vector<int>& numbers);
    void SetSearchButtonText(const char* key);
    void RenumberRows();
    void ShowContextMenu();
    void FitSearchDropWidth();
    void RefillSearchCombo();
    // Player half.
    void SetStatus(const QString& text);
    void SetStatusKey(const char* key);
    void SetButtonStates(int state);
    void OpenFile(const QString& path);
    void ShowPicture(const QString& path);
    void ApplySoundSettings();
    void RestorePlayArea();
    void FailOpen();
    void PlayPicked(const QString& path, bool fromPlayAll);
    void NextInPlayAll();
    void StopVendorPlayer();
    void AudioPlay(int percent, bool onlySrc);
    void AudioPause(bool onlySrc);
    void AudioStop();
    int SliderPos() const;
    void SetSliderPos(int position);
    int FirstSelectedRow();
    QString RowPathByKey(DWORD_PTR key) const;
    HWND PlayWindow();
    void ShowPictureRow(const QString& path);
    void SpeedStep(bool faster);
    void RestoreSpeed();

    // Members in the page's order.
    CMyTreeCtrl m_treeDevice;
    CProcessListCtrl m_lstFile;
    CDateTimeCtrl m_dtStartDate;
    CDateTimeCtrl m_dtEndDate;
    CRect m_rcVolume;
    int m_nVolume = 65535;
    BOOL m_bMute = FALSE;
    std::map<int, QString> m_mapRowPath;
    int m_nRowKey = 0;
    bool m_bSearching = false;
    LocalSearchCriteria m_criteria;
    std::vector<int> m_departments;
    CDhFilePlayer m_dhPlayer;
    CPlayM4FilePlayer m_playM4Player;
    CQvFilePlayer m_qvPlayer;
    INBAutioPlayer* m_pAudioSrc = nullptr;   // plays ".src"
    INBAutioPlayer* m_pAudioDes = nullptr;   // plays ".des"
    int m_nVendor = kDefaultVendor;
    int m_nPlayState = kPlayNothing;
    int m_nDefaultVendor = kDefaultVendor;
    int m_nSpeedIndex = 0;
    CLocalFileSearch m_search;     // the worker
    CLocalFSearchBmp m_skin;
    CBrush m_brush;
    CMenu m_menu;
    std::atomic<bool> m_bFrameBackAllowed {false};
    CDateTimeCtrl m_dtStartTime;
    CDateTimeCtrl m_dtEndTime;
    QString m_strLastSearch;
    int m_nMatchIndex = 0;
    HTREEITEM m_hLastMatch = nullptr;
    std::vector<HTREEITEM> m_matches;
    std::vector<tagSearchItem> m_searchItems;
    std::vector<QString> m_searchHistory;
    bool m_bPlayAll = false;
    int m_nPlayAllRow = 0;

    int m_nButtonState = kButtonsIdle;
};
