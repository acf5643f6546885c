#pragma once
// The alarm record search (dialog 232), a page of the playback window: the alarms of one
// subject of the organisation tree on one day, from the user's log files and the records the
// alarm centre still holds, listed in appear-time order; a Link cell opens their linkage.

#include "alarm/AlarmSearchWorker.h"
#include "alarm/SAResLinkDlg.h"
#include "alarm/SearchAlarmBmp.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "playback/PlaybackIds.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"

#include <map>

constexpr UINT IDC_SA_DATE = 1084;
constexpr UINT IDC_SA_START_TIME = 1088;
constexpr UINT IDC_SA_END_TIME = 1282;
constexpr UINT IDC_SA_RESULT_LIST = 1281;
constexpr UINT IDC_SA_TREE = 1280;
// Posted by the worker when a search ended (wParam its number).
constexpr UINT WM_ALARM_SEARCH_DONE = 0x0400 + 0x2E1;

class CFLXmlNode;

// The user a folder name under "Alarm" stands for: the name it was escaped from, or the folder
// name itself where that cannot be undone (a shortened long name).
QString AlarmUserOfFolder(const QString& folderName);

// The type code of an AlarmType combo index: 0 to 4 as they are, 5 and 6 the codes 7 and 8.
int AlarmTypeOfComboIndex(int index);
// The begin and end of a search from the picked day and times; false when begin is not
// earlier than end.
bool AlarmSearchSpan(std::int64_t day, std::int64_t startTime, std::int64_t endTime, std::int64_t& begin,
                     std::int64_t& end);

class CSearchAlarmDlg : public CDialog {
public:
    CSearchAlarmDlg();
    ~CSearchAlarmDlg() override;

    // What the playback window calls: making the page, reloading its log folders when the
    // window opens, and stopping a search before the window closes (non-zero stays).
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void LoadLogFolders();
    virtual int StopSearch();

    // Command 145: starts a search, or stops the running one.
    void StartAlarmSearch();
    void OnDeviceList();
    void OnHostList();
    LRESULT OnRefreshDeviceLists();
    LRESULT OnListRowClick(WPARAM wParam);
    void CollectDepartmentIds(CFLXmlNode* department);
    void FillResultList();

    bool IsSearching() const { return m_bRunning; }
    int TreeMode() const { return m_nTreeMode; }
    const AlarmSearchQuery& Query() const { return m_query; }
    const AlarmResultMap& Results() const { return m_results; }
    const std::map<int, QString>& RowKeys() const { return m_rowKeys; }
    QString ResultText() const { return m_skin.m_stResult.GetStaticText(); }
    CAlarmSearchWorker& Worker() { return m_worker; }

    CSearchAlarmBmp m_skin;
    CMyTreeCtrl m_Tree;
    CProcessListCtrl m_List;
    CDateTimeCtrl m_Date;
    CDateTimeCtrl m_StartTime;
    CDateTimeCtrl m_EndTime;
    CSAResLinkDlg m_LinkDlg;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    void InitResultList();
    void ShowResult(const QString& key);
    void SetSearchCaption(const char* key);
    bool SetSubjectFromNode(HTREEITEM item, CFLXmlNode* node);
    std::vector<AlarmLogRecord> CopyPendingRecords() const;
    void OnSearchDone(WPARAM generation);
    void FinishStop();

    CAlarmSearchWorker m_worker;
    AlarmSearchQuery m_query;
    AlarmResultMap m_results;
    std::map<int, QString> m_rowKeys;
    std::map<QString, QString> m_userFolders;  // the user list's entries: shown name -> folder name
    bool m_bRunning = false;
    bool m_bClosing = false;
    int m_nTreeMode = 0;
    CBrush m_brush;
};
