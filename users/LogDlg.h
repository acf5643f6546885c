#pragma once
// The log window: queries the stored log records by time range, user and source, narrows the
// result by category in a tree and exports it as CSV. The same object drives the one-second
// log flush and receives the control keyboard's messages; its window is created hidden once
// and closing only hides it.

#include "platform/db/DbRecords.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/ResizableLayout.h"
#include "platform/win/TreeCtrl.h"
#include "skin/SkinCtlColor.h"
#include "users/BoardKeys.h"
#include "users/LogFormatter.h"
#include "users/LogQueue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CAppContext;
class CLogTreeDlg;
struct OrvaSqliteDb;

// ---- decisions ----

// The day of one picker with the time of day of another.
CTime CombineDayAndTime(const CTime& day, const CTime& timeOfDay);
// A query record: the range as "%04d-%02d-%02d %02d:%02d:%02d", the language, the user when
// given, the source when its id is not empty.
LogRecord BuildLogQuery(const CTime& begin, const CTime& end, int language, const QString& user,
                        const QString& sourceId, int sourceKind);
// The source kind a picked node is queried with: device 2, alarm host 6, Telv server 8, any
// other node 5 (server).
int LogSourceKind(int nodeType);
// Asks the database for the matches, reads at most logNum of them and gives them in the
// reverse of the order the database returned; only the records the database says it filled
// are read. Empty without a database, without matches or on a failed read.
std::vector<LogEntry> ReadLogEntries(OrvaSqliteDb* db, const LogRecord& query, int logNum);
// Whether the list shows an entry under a category filter (0 shows every entry).
bool LogEntryShown(const LogEntry& entry, int category);

// The category tree: text, item data and depth, in order.
struct LogCategoryItem {
    const char* text;
    int data;
    int depth;
};
const std::vector<LogCategoryItem>& LogCategoryItems();
// The type list's items, in order.
const std::vector<const char*>& LogTypeItems();

// The user list: the logged-in user first; in administrator mode also the user of every
// per-user log folder under logFolder (made when missing), in name order, without hidden
// folders and without the logged-in user's own.
QStringList ListLogUsers(const QString& logFolder, const QString& user, bool adminMode);
// The user a log folder is named after (folder names are sanitised user names).
QString UserFromLogFolderName(const QString& folderName);

// ---- CSV export ----
// One field of the export: quoted, quotes doubled (RFC 4180), and a leading '=', '+', '-' or
// '@' made harmless for spreadsheets by a leading apostrophe.
QString CsvField(const QString& text);
// The header line and one line per entry, each ended by "\r\n".
QString LogCsvHeader();
QString LogCsvLine(const LogEntry& entry);
// Writes the export; false when the file could not be written (nothing is reported then).
bool WriteLogCsv(const QString& path, const std::vector<LogEntry>& entries);

// ---- the dialog ----
constexpr UINT IDD_LOG = 152;
constexpr int IDC_LOG_LIST = 1078;
constexpr int IDC_LOG_TAB = 1079;
constexpr int IDC_LOG_BEGIN_TIME = 1084;
constexpr int IDC_LOG_END_TIME = 1085;
constexpr int IDC_LOG_BEGIN_DATE = 1095;
constexpr int IDC_LOG_END_DATE = 1096;
constexpr int IDC_LOG_TYPE = 1117;
constexpr int IDC_LOG_SOURCE = 1118;
constexpr int IDC_LOG_USER = 1119;
constexpr int IDC_LOG_TREE = 1299;
constexpr int IDC_LOG_CLEAN = 145;
constexpr int IDC_LOG_CLEAR = 146;
constexpr int IDC_LOG_CHECK = 147;
constexpr int IDC_LOG_DELETEONE = 148;
constexpr int IDC_LOG_EXPORT = 149;
constexpr UINT kLogFlushTimer = 1;
constexpr UINT kLogFlushPeriod = 1000;
constexpr int kLogPickerWidth = 236;
constexpr int kLogPickerHeight = 477;
// The skinned dialogs' look: light grey text on dark grey.
constexpr COLORREF kLogTextColour = 0xB3B3B3;
constexpr COLORREF kLogBackColour = 0x404040;

class CLogDlg : public CDialog {
public:
    CLogDlg();
    ~CLogDlg() override;

    // Creates the hidden window once (the flush timer runs from then on); TRUE when it exists.
    BOOL CreateLogWindow(CWnd* pOwner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    void InitLogView();
    void FillLogList(int nCategory);
    void ScanLogFolder();
    void QueryLogs();
    void ExportLogsCsv();
    void OnClean();
    void ShowDevicePicker();
    // The picker's choice: the node's kind, identifier and name.
    void OnLogSourcePicked(int nodeType, const QString& id, const QString& name);
    void ClearLogSource();
    // The control keyboard's frames and its hour of silence.
    virtual LRESULT OnBoardData(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnBoardSilent(WPARAM wParam, LPARAM lParam);

    int GetCategory() const { return m_nCategory; }
    BOOL IsResultShown() const { return m_bResultShown; }
    const std::vector<LogEntry>& QueryResult() const { return m_entries; }
    const QString& SourceId() const { return m_strSourceId; }
    int SourceKind() const { return m_nSourceKind; }
    LogEntryContext& EntryContext() { return m_entryContext; }
    CLogTreeDlg* DevicePicker() const { return m_pPicker.get(); }
    const BoardKeyState& BoardKeys() const { return m_boardKeys; }
    CListCtrl& List() { return m_list; }
    CTreeCtrl& CategoryTree() { return m_tree; }

private:
    void BuildCategoryTree();
    void AdjustDroppedWidth(CComboBox& combo);
    bool ReadQueryRange(CTime& begin, CTime& end) const;

    CListCtrl m_list;
    CTreeCtrl m_tree;
    CDateTimeCtrl m_beginDate;
    CDateTimeCtrl m_beginTime;
    CDateTimeCtrl m_endDate;
    CDateTimeCtrl m_endTime;
    CComboBox m_userList;
    CComboBox m_typeList;
    CEdit m_source;
    CResizableLayout m_layout;
    CSkinCtlColor m_ctlColor;  // the skinned dialogs' labels and fields
    std::unique_ptr<CLogTreeDlg> m_pPicker;

    std::vector<LogEntry> m_entries;
    int m_nCategory = 0;
    BOOL m_bResultShown = FALSE;
    QString m_strSourceId;
    int m_nSourceKind = 0;
    LogEntryContext m_entryContext;
    bool m_bFillingTree = false;
    BoardKeyState m_boardKeys;  // the keyboard's typed number and key mode
};

// The application's log window object (null without the application object).
CLogDlg* GetLogDlg();
// The tool bar's Log command: hides the registered pop-ups, centres the log window on the
// given area (the workspace window, or the screen rectangle when null) keeping its size, shows
// it, prepares it and fills the list with the current category. Creates the window first when
// it does not exist yet.
void OpenLogWindow(const CRect* pArea = nullptr);
