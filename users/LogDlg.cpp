/*
 * Runs the log window, which reads log records by time range, user and source, filters them by a
 * category tree and exports them as CSV. QueryLogs reads the database into m_entries; a click in
 * the tree only filters those again through FillLogList. m_bResultShown says whether m_entries
 * counts as a result, and while it is false the list and the export treat the log as empty. The
 * window also handles posted keyboard frames and flushes the log queue on a timer, so closing only
 * hides it. OpenLogWindow creates it when needed, shows it and then calls InitLogView.
 */
#include "users/LogDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLXmlNode.h"
#include "platform/db/OrvaSQLite.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "platform/skinlib/SkinScheme.h"
#include "users/LogTreeDlg.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLogWidth = 860;
constexpr int kLogHeight = 600;
// The year comes first and the parts are padded with zeros, so two such texts sort in time order.
const char kLogTimeFormat[] = "%Y-%m-%d %H:%M:%S";

// Builds the dialog in code in place of a resource. The captions are language keys, which is why
// OnInitDialog calls TranslateDialog before the window is used.
DlgTemplate LogTemplate()
{
    const auto label = [](const char* text, CRect rc) {
        return DlgItemTemplate {QStringLiteral("Static"), -1, rc, WS_VISIBLE, QString::fromLatin1(text)};
    };
    // Passing 0 for `visible` creates the button hidden, as for the last two buttons of the
    // template.
    const auto button = [](int id, const char* text, CRect rc, DWORD visible = WS_VISIBLE) {
        return DlgItemTemplate {QStringLiteral("Button"), id, rc, visible | WS_TABSTOP, QString::fromLatin1(text)};
    };
    const auto picker = [](int id, DWORD format, CRect rc) {
        return DlgItemTemplate {QStringLiteral("SysDateTimePick32"), id, rc, WS_VISIBLE | WS_TABSTOP | format, QString()};
    };
    // The height of a drop-down combo box includes its opened list, so the rectangles passed here
    // are 200 pixels high although the closed box is far lower.
    const auto combo = [](int id, CRect rc) {
        return DlgItemTemplate {QStringLiteral("ComboBox"), id, rc, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                QString()};
    };
    DlgTemplate t;
    t.id = IDD_LOG;
    t.caption = QString::fromLatin1(LANG_KEY("Log"));
    t.rect = CRect(0, 0, kLogWidth, kLogHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    t.items = {
        label(LANG_KEY("StartTime"), CRect(10, 14, 76, 32)),
        picker(IDC_LOG_BEGIN_DATE, DTS_SHORTDATEFORMAT, CRect(78, 10, 198, 34)),
        picker(IDC_LOG_BEGIN_TIME, DTS_TIMEFORMAT, CRect(202, 10, 292, 34)),
        label(LANG_KEY("Endtime"), CRect(310, 14, 370, 32)),
        picker(IDC_LOG_END_DATE, DTS_SHORTDATEFORMAT, CRect(372, 10, 492, 34)),
        picker(IDC_LOG_END_TIME, DTS_TIMEFORMAT, CRect(496, 10, 586, 34)),
        label(LANG_KEY("ByUser"), CRect(10, 46, 76, 64)),
        combo(IDC_LOG_USER, CRect(78, 42, 198, 242)),
        label(LANG_KEY("ByDev"), CRect(210, 46, 262, 64)),
        {QStringLiteral("Edit"), IDC_LOG_SOURCE, CRect(264, 42, 454, 66),
         WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, QString()},
        label(LANG_KEY("ByType"), CRect(466, 46, 524, 64)),
        combo(IDC_LOG_TYPE, CRect(526, 42, 676, 242)),
        {QStringLiteral("SysTreeView32"), IDC_LOG_TREE, CRect(10, 76, 190, 550),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
         QString()},
        {QStringLiteral("SysListView32"), IDC_LOG_LIST, CRect(198, 76, 850, 550),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
        button(IDC_LOG_CHECK, LANG_KEY("Check"), CRect(10, 560, 90, 588)),
        button(IDC_LOG_EXPORT, LANG_KEY("Export"), CRect(100, 560, 180, 588)),
        button(IDC_LOG_CLEAN, LANG_KEY("Clean"), CRect(190, 560, 270, 588)),
        button(IDC_LOG_DELETEONE, LANG_KEY("DeleteOne"), CRect(280, 560, 360, 588), 0),
        button(IDC_LOG_CLEAR, LANG_KEY("Clear"), CRect(370, 560, 450, 588), 0),
    };
    return t;
}

QString Text(const char* key)
{
    return TranslateText(QString::fromLatin1(key));
}

// A missing owner is allowed and gives a box without an owner window. The export also uses this
// for its success message.
void ShowWarning(CWnd* owner, const char* key)
{
    ::MessageBox(owner ? owner->GetSafeHwnd() : 0, Text(key), Text(LANG_KEY("System Prompt")), MB_OK | MB_ICONEXCLAMATION);
}

// Reverses SanitizeFileNamePart's escapes: %XX and %uXXXX.
bool HexValue(const QString& text, int from, int digits, ushort& value)
{
    // Refuses an escape cut off by the end of the text: in "ab%4" the digits would start at 3, and
    // 3 + 2 is more than the length 4.
    if (from + digits > text.size())
        return false;
    bool ok = false;
    // A text that is not hexadecimal leaves 0 in `value`, so callers may use it only after a true
    // result.
    value = ushort(text.mid(from, digits).toUInt(&ok, 16));
    return ok;
}

}  // namespace

// ---- decisions ----

CTime CombineDayAndTime(const CTime& day, const CTime& timeOfDay)
{
    // Each picker delivers a full date and time. Only the day of the first and the clock of the
    // second are meant, so the other halves are dropped.
    return CTime(day.GetYear(), day.GetMonth(), day.GetDay(), timeOfDay.GetHour(), timeOfDay.GetMinute(),
                 timeOfDay.GetSecond());
}

// An empty user or source leaves its fields zero. The kind is written only together with an id, so
// a kind alone never enters the query.
LogRecord BuildLogQuery(const CTime& begin, const CTime& end, int language, const QString& user,
                        const QString& sourceId, int sourceKind)
{
    LogRecord q;
    // Clears the fields that are not set below and the bytes behind the texts. This requires
    // LogRecord to stay a plain struct without members that have constructors.
    std::memset(&q, 0, sizeof q);
    CopyTextToField(q.queryBegin, sizeof q.queryBegin, begin.Format(QString::fromLatin1(kLogTimeFormat)));
    CopyTextToField(q.queryEnd, sizeof q.queryEnd, end.Format(QString::fromLatin1(kLogTimeFormat)));
    q.language = language;
    if (!user.isEmpty())
        CopyTextToField(q.user, sizeof q.user, user);
    if (!sourceId.isEmpty()) {
        CopyTextToField(q.sourceId, sizeof q.sourceId, sourceId);
        q.sourceKind = sourceKind;
    }
    return q;
}

// Reduces the type of a tree node to the kinds a log query uses: devices, alarm hosts and
// FL_NODE_TELV keep their type, and every other node counts as the server.
int LogSourceKind(int nodeType)
{
    switch (nodeType) {
    case FL_NODE_DEVICE:
    case FL_NODE_ALARMHOST:
    case FL_NODE_TELV: return nodeType;
    default: return FL_NODE_SERVER;
    }
}

// Asks twice, first for the number of matches and then for the records, and returns them in the
// reverse of the database's order. A missing database, no match or a logNum of 0 or less gives an
// empty list.
std::vector<LogEntry> ReadLogEntries(OrvaSqliteDb* db, const LogRecord& query, int logNum)
{
    std::vector<LogEntry> out;
    if (!db)
        return out;
    const int matches = orva_SQLite_SelectLogData(db, &query, nullptr, 0);
    // logNum caps the result: 1200 matches with a limit of 500 read 500 records.
    const int wanted = std::min(matches, logNum);
    if (wanted <= 0)
        return out;
    std::vector<LogRecord> records(static_cast<std::size_t>(wanted));
    // The log can change between the two calls, so the second count may differ from the first. The
    // minimum keeps the loop below inside the vector.
    const int filled = std::min(orva_SQLite_SelectLogData(db, &query, records.data(), wanted), wanted);
    if (filled <= 0)
        return out;
    out.reserve(std::size_t(filled));
    // Records r0, r1, r2 become r2, r1, r0. FillLogList walks backwards once more, so r0 ends in
    // the top row with the highest number.
    for (int i = filled - 1; i >= 0; --i) {
        const LogRecord& r = records[std::size_t(i)];
        LogEntry e;
        e.time = FieldText(r.time, sizeof r.time);
        e.operation = FieldText(r.operation, sizeof r.operation);
        e.result = FieldText(r.result, sizeof r.result);
        e.event = FieldText(r.event, sizeof r.event);
        e.sourceId = FieldText(r.sourceId, sizeof r.sourceId);
        e.category = r.category;
        e.subType = r.subType;
        e.sourceKind = r.sourceKind;
        out.push_back(std::move(e));
    }
    return out;
}

// Main categories and subtypes share one number space, so one value can test both. An entry with
// category 2 and subtype 15 shows under 0, 2 and 15. A new subtype must not reuse the number of a
// main category.
bool LogEntryShown(const LogEntry& entry, int category)
{
    return category == 0 || entry.category == category || entry.subType == category;
}

const std::vector<LogCategoryItem>& LogCategoryItems()
{
    // Each item has its text, the value for LogEntryShown and its depth. The order is that of the
    // finished tree: BuildCategoryTree hangs an item under the last one a level higher, so a
    // parent must come before its children.
    static const std::vector<LogCategoryItem> items = {
        {LANG_KEY("AllInfo"), 0, 0},         {LANG_KEY("EventInfo"), 1, 1},      {LANG_KEY("ServerType"), 11, 2},
        {LANG_KEY("EmpType"), 13, 2},        {LANG_KEY("OptionInfo"), 2, 1},     {LANG_KEY("RealPlayType"), 12, 2},
        {LANG_KEY("PlaybackType"), 15, 2},   {LANG_KEY("TalkType"), 16, 2},      {LANG_KEY("LocalRecordType"), 14, 2},
        {LANG_KEY("AlarmInfo"), 3, 1},
    };
    return items;
}

const std::vector<const char*>& LogTypeItems()
{
    static const std::vector<const char*> items = {
        LANG_KEY("AllType"),         LANG_KEY("ServerType"),   LANG_KEY("RealPlayType"),
        LANG_KEY("EmpType"),         LANG_KEY("LocalRecordType"), LANG_KEY("PlaybackType"),
        LANG_KEY("TalkType"),        LANG_KEY("AlarmType"),    LANG_KEY("UpdateType"),
    };
    return items;
}

// Turns a folder name back into the user's name. "J%2Fo" becomes "J/o", and a "%" that starts no
// complete escape stays as it is, so "50%" is unchanged.
QString UserFromLogFolderName(const QString& folderName)
{
    QString out;
    for (int i = 0; i < folderName.size(); ++i) {
        ushort value = 0;
        if (folderName[i] == QLatin1Char('%')) {
            // The long form is tried first; since "u" is no hex digit, a damaged %u escape also
            // fails the short form and is copied as text.
            if (i + 1 < folderName.size() && folderName[i + 1] == QLatin1Char('u') && HexValue(folderName, i + 2, 4, value)) {
                out += QChar(value);
                // Together with the loop's own step this passes all six characters of %uXXXX; the
                // short form below needs 2 for its three.
                i += 5;
                continue;
            }
            if (HexValue(folderName, i + 1, 2, value)) {
                out += QChar(value);
                i += 2;
                continue;
            }
        }
        out += folderName[i];
    }
    return out;
}

// The given user always comes first, which lets ScanLogFolder select entry 0. Without admin mode
// that user is the only one and the folder is not read.
QStringList ListLogUsers(const QString& logFolder, const QString& user, bool adminMode)
{
    QStringList users {user};
    if (!adminMode)
        return users;
    // Makes the folder when it is missing, so the listing finds an empty folder on a first run.
    QDir().mkpath(logFolder);
    const QStringList folders = QDir(logFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        const QString name = UserFromLogFolderName(folder);
        // The current user usually has a folder too and would otherwise appear twice.
        if (name != user)
            users << name;
    }
    return users;
}

QString CsvField(const QString& text)
{
    QString field = text;
    // Spreadsheet programs read a field that begins with one of these signs as a formula. The
    // apostrophe makes them take it as text: =1+1 is written as "'=1+1".
    if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.front()))
        field.prepend(QLatin1Char('\''));
    // Inside a quoted CSV field a quote is written twice, so that it does not end the field;
    // commas and line breaks can then stay as they are.
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString LogCsvHeader()
{
    return CsvField(Text(LANG_KEY("Time"))) + QLatin1Char(',') + CsvField(Text(LANG_KEY("OpType"))) + QLatin1Char(',') +
           CsvField(Text(LANG_KEY("ErrorInfo"))) + QLatin1Char(',') + CsvField(Text(LANG_KEY("Event"))) + QStringLiteral("\r\n");
}

// The columns must keep the order of LogCsvHeader, since nothing else ties a value to its title.
QString LogCsvLine(const LogEntry& entry)
{
    return CsvField(QLatin1Char('[') + entry.time + QLatin1Char(']')) + QLatin1Char(',') + CsvField(entry.operation) +
           QLatin1Char(',') + CsvField(entry.result) + QLatin1Char(',') + CsvField(entry.event) +
           QStringLiteral("\r\n");
}

// Puts the whole file together in memory and writes it once, as 8-bit text in the ANSI code page.
// An empty list gives a file with the header alone; false means that opening or writing failed.
bool WriteLogCsv(const QString& path, const std::vector<LogEntry>& entries)
{
    CFile file;
    // modeCreate empties a file that already exists.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return false;
    QByteArray bytes = WideToAnsi(LogCsvHeader());
    for (const LogEntry& entry : entries)
        bytes += WideToAnsi(LogCsvLine(entry));
    return file.Write(bytes.constData(), UINT(bytes.size()));
}

// ---- the dialog ----

CLogDlg::CLogDlg() : CDialog(LogTemplate()), m_ctlColor(kLogTextColour, kLogBackColour) {}

// The window has to go while the object is still a CLogDlg: in the base destructor the call would
// no longer reach OnDestroy of this class.
CLogDlg::~CLogDlg()
{
    // OnDestroy takes the window out of the context's table.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Can be called before every showing: an existing window is kept and counts as success.
// OnInitDialog runs inside the creation, not at the first show.
BOOL CLogDlg::CreateLogWindow(CWnd* pOwner)
{
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(LogTemplate(), pOwner);
}

void CLogDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_LOG_LIST, m_list);
    DDX_Control(pDX, IDC_LOG_TREE, m_tree);
    DDX_Control(pDX, IDC_LOG_BEGIN_DATE, m_beginDate);
    DDX_Control(pDX, IDC_LOG_BEGIN_TIME, m_beginTime);
    DDX_Control(pDX, IDC_LOG_END_DATE, m_endDate);
    DDX_Control(pDX, IDC_LOG_END_TIME, m_endTime);
    DDX_Control(pDX, IDC_LOG_USER, m_userList);
    DDX_Control(pDX, IDC_LOG_TYPE, m_typeList);
    DDX_Control(pDX, IDC_LOG_SOURCE, m_source);
}

BOOL CLogDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which ties m_list, m_tree and the other members to their
    // controls. They must not be used before it.
    CDialog::OnInitDialog();
    // The context exists from the start-up on; a window made without one creates none.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pLogDlg = this;
    if (COrvaZevirEvaradaApp* app = GetOrvaApp())
        app->m_hBoardWindow = GetSafeHwnd();
    SetSwndProp(GetSafeHwnd(), 1, 0);
    TranslateDialog(this);
    m_pPicker = std::make_unique<CLogTreeDlg>();
    // The result is not needed here, because ShowDevicePicker tries again when the picker has no
    // window.
    m_pPicker->CreatePicker(this);
    m_layout.SetLayoutWindow(this);
    // The list grows in both directions and the tree in height only, while the buttons below keep
    // their distance to the lower edge.
    m_layout.AddAnchorByID(UINT(IDC_LOG_LIST), TOP_LEFT, BOTTOM_RIGHT);
    m_layout.AddAnchorByID(UINT(IDC_LOG_TREE), TOP_LEFT, BOTTOM_LEFT);
    for (int id : {IDC_LOG_CHECK, IDC_LOG_EXPORT, IDC_LOG_CLEAN})
        m_layout.AddAnchorByID(UINT(id), BOTTOM_LEFT);
    SetTimer(kLogFlushTimer, kLogFlushPeriod);
    return TRUE;
}

// Undoes what OnInitDialog registered. The base call comes last, because the steps before it still
// need the window handle.
void CLogDlg::OnDestroy()
{
    KillTimer(kLogFlushTimer);
    if (COrvaZevirEvaradaApp* app = GetOrvaApp()) {
        HWND self = GetSafeHwnd();
        // Clears the handle only if it is still this window's, so a window that has taken over the
        // role meanwhile keeps it. `self` is a variable because a failed exchange writes the
        // present value into it.
        app->m_hBoardWindow.compare_exchange_strong(self, HWND(0));
    }
    RemoveSwndProp(GetSafeHwnd());
    if (m_pPicker && m_pPicker->GetSafeHwnd())
        m_pPicker->DestroyWindow();
    // The entry is cleared only when it points to this dialog, for the same reason.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pLogDlg == this)
        context->m_windows.pLogDlg = nullptr;
    CDialog::OnDestroy();
}

void CLogDlg::OnTimer(UINT_PTR nIDEvent)
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Until the login is done and the session is ready the queue is left alone, and a later tick
    // takes it up.
    if (GetSafeHwnd() && app && app->m_bLoginDone && g_bSessionReady)
        FlushLogQueue(this);
    CDialog::OnTimer(nIDEvent);
}

void CLogDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    m_layout.ArrangeLayout();
}

BOOL CLogDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kLogBackColour);
    // TRUE reports the background as painted, so Windows does not erase it again in another
    // colour.
    return TRUE;
}

HBRUSH CLogDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The labels and the source field; buttons, lists and pickers keep their own faces.
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT)
        return m_ctlColor.Apply(pDC);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Hides the window and does not pass the message on, so the timer and the board messages go on
// working. m_entries stays in memory but no longer counts as a result.
void CLogDlg::OnClose()
{
    m_bResultShown = FALSE;
    // Brings a maximised or minimised window back to its normal size first, since OpenLogWindow
    // centres the size it finds.
    ShowWindow(SW_RESTORE);
    ShowWindow(SW_HIDE);
}

// Runs at every opening on a window that may have been used before, so each part is emptied before
// it is filled. It needs the created window and does nothing without one.
void CLogDlg::InitLogView()
{
    if (!GetSafeHwnd())
        return;
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    SetWindowText(Text(LANG_KEY("Log")) + QLatin1Char('-') + user);

    // Deleting column 0 moves the others down, so the loop ends once none is left.
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    const struct {
        const char* title;
        int width;
    } columns[] = {{LANG_KEY("NO."), 40}, {LANG_KEY("Time"), 140}, {LANG_KEY("OpType"), 150},
                   {LANG_KEY("ErrorInfo"), 70}, {LANG_KEY("Event"), 1500}};
    // The positions given here are the column numbers FillLogList writes to: 0 for the number up
    // to 4 for the event.
    int index = 0;
    for (const auto& column : columns)
        m_list.InsertColumn(index++, Text(column.title), LVCFMT_LEFT, column.width);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    BuildCategoryTree();
    FillLogList(m_nCategory);

    const CTime now = CTime::GetCurrentTime();
    // The first range is the whole present day, from 00:00:00 to 23:59:59.
    const CTime dayStart(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    const CTime dayEnd(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59);
    m_beginDate.SetTime(dayStart);
    m_beginTime.SetTime(dayStart);
    m_endDate.SetTime(dayEnd);
    m_endTime.SetTime(dayEnd);

    m_typeList.ResetContent();
    for (const char* item : LogTypeItems())
        m_typeList.AddString(Text(item));
    m_typeList.SetCurSel(0);

    ScanLogFolder();

    GetDlgItem(IDC_LOG_DELETEONE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_LOG_CLEAR)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_LOG_CLEAN)->EnableWindow(FALSE);
    // An old result is dropped only here, after the list was filled above. The FillLogList call at
    // the end of OpenLogWindow then leaves the list empty.
    m_bResultShown = FALSE;
    ClearLogSource();
}

// parents[d] holds the newest item of depth d, and an item hangs under parents[depth - 1]. So
// "ServerType" with depth 2 goes under "EventInfo", and "AlarmInfo" with depth 1 goes back under
// "AllInfo". Depths above 2 would leave the array.
void CLogDlg::BuildCategoryTree()
{
    // Emptying and filling the tree can send selection changes; the flag keeps OnNotify from
    // changing m_nCategory and refilling the list meanwhile.
    m_bFillingTree = true;
    m_tree.DeleteAllItems();
    HTREEITEM parents[3] = {TVI_ROOT, TVI_ROOT, TVI_ROOT};
    HTREEITEM all = nullptr;
    for (const LogCategoryItem& item : LogCategoryItems()) {
        const HTREEITEM parent = item.depth == 0 ? TVI_ROOT : parents[item.depth - 1];
        const HTREEITEM h = m_tree.InsertItem(Text(item.text), parent);
        m_tree.SetItemData(h, DWORD_PTR(item.data));
        parents[item.depth] = h;
        if (!all)
            all = h;
    }
    for (HTREEITEM h = m_tree.GetChildItem(all); h; h = m_tree.GetNextSiblingItem(h))
        m_tree.Expand(h, TVE_EXPAND);
    m_tree.Expand(all, TVE_EXPAND);
    m_bFillingTree = false;
    m_tree.SelectItem(all);
    // Set directly as well, so that the category is right even if selecting the item sends no
    // notification.
    m_nCategory = 0;
}

// Empties the list and fills it from m_entries without touching the database. While no result is
// shown the list stays empty, which is how OnClean clears it.
void CLogDlg::FillLogList(int nCategory)
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    if (!m_bResultShown)
        return;
    // Points into m_entries, so that vector must not change before the loop below is done.
    std::vector<const LogEntry*> taken;
    for (const LogEntry& entry : m_entries)
        if (LogEntryShown(entry, nCategory))
            taken.push_back(&entry);
    // Every taken entry goes in as the new first row: the last one taken ends at the top with
    // the highest number. Appending in reverse gives the same rows without moving them.
    for (std::size_t i = taken.size(); i-- > 0;) {
        const LogEntry& e = *taken[i];
        // The numbers count the filtered entries, not those of the query: with 3 of 10 taken the
        // rows read 3, 2, 1 from the top.
        const int row = m_list.InsertItem(m_list.GetItemCount(), QString::number(i + 1));
        m_list.SetItemText(row, 1, e.time);
        m_list.SetItemText(row, 2, e.operation);
        m_list.SetItemText(row, 3, e.result);
        m_list.SetItemText(row, 4, e.event);
    }
}

void CLogDlg::ScanLogFolder()
{
    if (!m_userList.GetSafeHwnd())
        return;
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    m_userList.ResetContent();
    for (const QString& name : ListLogUsers(GetAppDirectory() + QStringLiteral("log"), user, app && app->m_bAdminMode))
        m_userList.AddString(name);
    // Entry 0 is the logged-in user, so a query is limited to that user until another one is
    // chosen.
    m_userList.SetCurSel(0);
}

// False means that one of the pickers holds no valid time. `begin` may already be set by then, so
// both values count only after a true result.
bool CLogDlg::ReadQueryRange(CTime& begin, CTime& end) const
{
    CTime day;
    CTime time;
    if (m_beginDate.GetTime(day) != GDT_VALID || m_beginTime.GetTime(time) != GDT_VALID)
        return false;
    begin = CombineDayAndTime(day, time);
    if (m_endDate.GetTime(day) != GDT_VALID || m_endTime.GetTime(time) != GDT_VALID)
        return false;
    end = CombineDayAndTime(day, time);
    return true;
}

// Reads the range, user and source from the controls and replaces the previous result. An invalid
// or reversed range returns before anything is changed, so the rows on screen stay; equal bounds
// are accepted.
void CLogDlg::QueryLogs()
{
    CTime begin;
    CTime end;
    if (!ReadQueryRange(begin, end))
        return;
    if (begin > end) {
        ShowWarning(this, LANG_KEY("Begin Date greater than End Date!"));
        SetFocus();
        return;
    }
    m_bResultShown = TRUE;
    // Emptied before the database is looked for, so without one the list shows an empty result and
    // not the old rows.
    m_entries.clear();
    if (const COrvaZevirEvaradaApp* app = GetOrvaApp(); app && app->m_hDatabase) {
        const int sel = m_userList.GetCurSel();
        // Without a selection the user is empty, and BuildLogQuery then leaves that field zero.
        const QString user = sel >= 0 ? m_userList.GetLBText(sel) : QString();
        const LogRecord query = BuildLogQuery(begin, end, GetLanguageInstance()->LanguageCode(), user, m_strSourceId,
                                              m_nSourceKind);
        m_entries = ReadLogEntries(app->m_hDatabase, query, app->m_settings.LogNum);
    }
    FillLogList(m_nCategory);
    GetDlgItem(IDC_LOG_CLEAN)->EnableWindow(TRUE);
}

// Only the flag, the source and the display are reset; m_entries keeps its content until the next
// query replaces it.
void CLogDlg::OnClean()
{
    m_bResultShown = FALSE;
    ClearLogSource();
    FillLogList(m_nCategory);
    GetDlgItem(IDC_LOG_CLEAN)->EnableWindow(FALSE);
}

// Writes every entry of the last query, whatever category the tree has selected, and in the order
// of m_entries, the reverse of the list's. After Clean the file holds only the header.
void CLogDlg::ExportLogsCsv()
{
    CFileDialog dialog(FALSE, QStringLiteral("csv"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       QStringLiteral("Log Files (*.csv) | *.csv|All Files(*.*)|*.*|"), this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    if (dialog.DoModal() != IDOK)
        return;
    // A named object lets the conditional below give a reference; a temporary in its place would
    // force a copy of m_entries.
    static const std::vector<LogEntry> none;
    if (!WriteLogCsv(dialog.GetPathName(), m_bResultShown ? m_entries : none))
        return;
    ShowWarning(this, LANG_KEY("Log Export Success!"));
}

void CLogDlg::ClearLogSource()
{
    m_strSourceId.clear();
    m_nSourceKind = 0;
    if (m_source.GetSafeHwnd())
        m_source.SetWindowText(QString());
}

// Only remembers the choice and shows its name. The list changes with the next QueryLogs.
void CLogDlg::OnLogSourcePicked(int nodeType, const QString& id, const QString& name)
{
    m_strSourceId = id;
    m_nSourceKind = LogSourceKind(nodeType);
    m_source.SetWindowText(name);
}

void CLogDlg::ShowDevicePicker()
{
    if (!m_pPicker)
        m_pPicker = std::make_unique<CLogTreeDlg>();
    if (!m_pPicker->GetSafeHwnd() && !m_pPicker->CreatePicker(this))
        return;
    CRect field;
    m_source.GetWindowRect(&field);
    // GetWindowRect gives screen coordinates, so this puts the picker directly under the source
    // field only as long as it is a top-level window and not a child.
    m_pPicker->MoveWindow(field.left, field.bottom, kLogPickerWidth, kLogPickerHeight);
    m_pPicker->ShowWindow(SW_SHOW);
    m_pPicker->SetForegroundWindow();
}

void CLogDlg::AdjustDroppedWidth(CComboBox& combo)
{
    CClientDC dc(&combo);
    // A new DC has the system font selected. Without the box's own font the measured widths would
    // not fit the text that is drawn.
    dc.SelectObject(combo.GetFont());
    int widest = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(combo.GetLBText(i)).cx));
    // The scroll bar lies inside the opened list, so its width is added to keep it from covering
    // the longest entry.
    combo.SetDroppedWidth(UINT(widest + GetSystemMetrics(SM_CXVSCROLL)));
}

// The low word holds the control and the high word its notification. Handled cases return TRUE;
// everything else has to reach the base class.
BOOL CLogDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_DROPDOWN && (id == IDC_LOG_TYPE || id == IDC_LOG_USER)) {
        AdjustDroppedWidth(id == IDC_LOG_TYPE ? m_typeList : m_userList);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_LOG_CHECK: QueryLogs(); return TRUE;
        case IDC_LOG_CLEAN: OnClean(); return TRUE;
        case IDC_LOG_EXPORT: ExportLogsCsv(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CLogDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_LOG_TREE) && header->code == TVN_SELCHANGED && !m_bFillingTree) {
        const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
        // Without a new item the category falls back to 0, which shows all entries.
        m_nCategory = tv->itemNew.hItem ? int(m_tree.GetItemData(tv->itemNew.hItem)) : 0;
        FillLogList(m_nCategory);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CLogDlg::PreTranslateMessage(MSG* pMsg)
{
    // The dialog would take Escape as Cancel and Enter as OK, so both keys are swallowed here,
    // whichever control has the focus.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    // The read-only source field works as a button: the click opens the picker and never reaches
    // the field, so it gets neither focus nor caret.
    if (pMsg->message == WM_LBUTTONDOWN && m_source.GetSafeHwnd() && pMsg->hwnd == m_source.GetSafeHwnd()) {
        ShowDevicePicker();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CLogDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_BOARD_DATA: return OnBoardData(wParam, lParam);
    case WM_BOARD_SILENT: return OnBoardSilent(wParam, lParam);
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

LRESULT CLogDlg::OnBoardData(WPARAM, LPARAM)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return 0;
    // The queue is taken out under the lock and carried out without it, so the keyboard's
    // reader and the logic module's log callback never wait on a page.
    std::deque<std::vector<BYTE>> frames;
    {
        CSingleLock lock(&app->m_queueLock, TRUE);
        // The flag is cleared under the same lock that empties the queue, so a frame added
        // afterwards meets both in their new state. One message can carry several frames, and a
        // message that finds none does nothing.
        app->m_bBoardDataPosted = 0;
        frames.swap(app->m_boardFrames);
    }
    CBoardKeyPages pages(GetSafeHwnd());
    // The frames are handled in the order they arrived. m_boardKeys outlives the call, so a number
    // typed across several messages stays together.
    for (const std::vector<BYTE>& frame : frames)
        HandleBoardKey(m_boardKeys, frame.data(), int(frame.size()), pages);
    return 0;
}

LRESULT CLogDlg::OnBoardSilent(WPARAM, LPARAM)
{
    // An hour without frames: what waits is dropped and the typed number forgotten; the key
    // mode stays.
    if (COrvaZevirEvaradaApp* app = GetOrvaApp()) {
        CSingleLock lock(&app->m_queueLock, TRUE);
        app->m_bBoardSilentPosted = 0;
        app->m_boardFrames.clear();
    }
    // Needs no lock, as both handlers that use it run on the window's own thread.
    m_boardKeys.digits.clear();
    return 0;
}

// The application keeps ownership, so callers must not delete the pointer. It is null without an
// application or before the dialog object exists.
CLogDlg* GetLogDlg()
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? app->m_pLogDlg.get() : nullptr;
}

// The order matters: other popups are hidden first, the window must exist before it can be
// measured and moved, and InitLogView needs its controls. Without a dialog, a context or a
// successful creation nothing is shown.
void OpenLogWindow(const CRect* pArea)
{
    CLogDlg* dlg = GetLogDlg();
    CAppContext* context = PeekAppContext();
    if (!dlg || !context)
        return;
    context->HideRegisteredPopups();
    if (!dlg->CreateLogWindow(AfxGetMainWnd()))
        return;
    CRect rc;
    dlg->GetWindowRect(&rc);
    // Needs no test for null, because GetLogDlg returns a dialog only when the application exists.
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const CRect area = pArea ? *pArea : app->m_rcScreen;
    // Centres the window and keeps its size: in an area 1920 wide a window of 860 starts at (1920
    // - 860) / 2 = 530 from the left edge.
    dlg->MoveWindow(area.left + (area.Width() - rc.Width()) / 2, area.top + (area.Height() - rc.Height()) / 2,
                    rc.Width(), rc.Height());
    dlg->ShowWindow(SW_SHOW);
    dlg->InitLogView();
    dlg->FillLogList(dlg->GetCategory());
}
