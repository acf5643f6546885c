/*
 * Searches the alarm records of a user for the tree item, day, time span, type and state chosen on
 * the page, and lists them with a button to their linked channels. StartAlarmSearch gathers the
 * choices into m_query, copies the pending records and starts the worker, which reports back with
 * WM_ALARM_SEARCH_DONE. The results then move into m_results, and FillResultList draws them and
 * ties each row to its record. m_bRunning and m_bClosing decide whether a report still counts. The
 * window that hosts the page calls LoadLogFolders and StopSearch.
 */
#include "alarm/SearchAlarmDlg.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Rgn.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/SkinMessages.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The longest the interface thread waits for the worker when a search is stopped; the destructor
// waits without a limit.
constexpr DWORD kStopWaitMs = 1000;
constexpr COLORREF kPageBrush = 0x343434;
constexpr COLORREF kTreeBack = 0x1E1E1E;

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

// The static local makes the registration run once, however many pages are constructed.
void RegisterSearchAlarmTemplate()
{
    static const bool registered = [] {
        DlgTemplate t;
        t.id = IDD_SEARCH_ALARM;
        t.rect = CRect(0, 0, 1024, 734);
        t.style = WS_CHILD;
        t.items = {
            {QStringLiteral("SysTreeView32"), IDC_SA_TREE, CRect(24, 50, 279, 707),
             WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
             QString()},
            {QStringLiteral("SysListView32"), IDC_SA_RESULT_LIST, CRect(305, 77, 1003, 715),
             WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
        };
        RegisterDialogTemplate(t);
        return true;
    }();
    (void)registered;
}

CLoginDlg* Login()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pLoginDlg : nullptr;
}

bool AdminMode()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->m_bAdminMode;
}

COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

QByteArray Id32(const char* field) { return FieldBytes(field, 32); }

// Drops the date and keeps the time of day in seconds: 01:02:03 gives 3600 + 120 + 3 = 3723.
std::int64_t SecondsOfDay(std::int64_t t)
{
    const CTime time(t);
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

}  // namespace

// Reverses the escaping of a folder name: "%" with two hex digits or "%u" with four stands for one
// character, so "a%3Fb" becomes "a?b". Whatever does not decode is returned as the folder name
// itself.
QString AlarmUserOfFolder(const QString& folderName)
{
    QString user;
    for (qsizetype i = 0; i < folderName.size(); ++i) {
        const QChar c = folderName[i];
        if (c != QLatin1Char('%')) {
            user += c;
            continue;
        }
        const bool wide = i + 1 < folderName.size() && folderName[i + 1] == QLatin1Char('u');
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype from = i + (wide ? 2 : 1);
        bool ok = false;
        const uint code = folderName.mid(from, digits).toUInt(&ok, 16);
        // The length test is needed because mid returns a shorter piece at the end of the name: a
        // trailing "%4" would otherwise parse as the number 4.
        if (!ok || from + digits > folderName.size())
            return folderName;
        user += QChar(char16_t(code));
        // Stops on the last digit, as the loop's own increment moves past it.
        i = from + digits - 1;
    }
    // Only a name that escapes back to the folder is the user's ("%" alone is an empty name).
    return SanitizeFileNamePart(user) == folderName ? user : folderName;
}

// The type numbers skip 5 and 6: indexes 0 to 4 stay as they are, 5 becomes 7 and 6 becomes 8.
int AlarmTypeOfComboIndex(int index)
{
    return index >= 5 ? index + 2 : index;
}

// Takes the date from the day alone and the time of day from the other two values, so both ends
// fall on the same day. A start of 08:30:00 is 30600 seconds, split again into 30600 / 3600 = 8
// hours, 510 % 60 = 30 minutes and 0 seconds. Equal or reversed times return false, with begin and
// end written all the same.
bool AlarmSearchSpan(std::int64_t day, std::int64_t startTime, std::int64_t endTime, std::int64_t& begin,
                     std::int64_t& end)
{
    const CTime d(day);
    const std::int64_t s = SecondsOfDay(startTime);
    const std::int64_t e = SecondsOfDay(endTime);
    begin = CTime(d.GetYear(), d.GetMonth(), d.GetDay(), int(s / 3600), int(s / 60 % 60), int(s % 60)).GetTime();
    end = CTime(d.GetYear(), d.GetMonth(), d.GetDay(), int(e / 3600), int(e / 60 % 60), int(e % 60)).GetTime();
    return begin < end;
}

// The comma expression registers the template before the base class receives its id.
CSearchAlarmDlg::CSearchAlarmDlg() : CDialog((RegisterSearchAlarmTemplate(), IDD_SEARCH_ALARM), nullptr)
{
    m_brush.CreateSolidBrush(kPageBrush);
}

CSearchAlarmDlg::~CSearchAlarmDlg()
{
    // The worker goes before the maps and windows it hands its results to.
    m_bClosing = true;
    m_worker.StopAndWait(INFINITE);
    m_worker.Join();
    m_bRunning = false;
    // The shared pointer is cleared only while it still names this page, so a page registered
    // later keeps its entry.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pSearchAlarmDlg == this)
        context->m_windows.pSearchAlarmDlg = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSearchAlarmDlg::CreatePage(CWnd* pParent)
{
    if (GetSafeHwnd())
        return TRUE;
    return Create(IDD_SEARCH_ALARM, pParent);
}

void CSearchAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    // Binds m_List and m_Tree to the template's controls; OnInitDialog configures both and depends
    // on this having happened.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SA_RESULT_LIST, m_List);
    DDX_Control(pDX, IDC_SA_TREE, m_Tree);
}

BOOL CSearchAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAppContext* context = PeekAppContext();
    if (context)
        context->m_windows.pSearchAlarmDlg = this;
    InitResultList();

    // The skin comes before the region and the combo box entries, since it supplies both the
    // picture and the controls. Magenta is the colour handed over for the region's mask.
    m_skin.Load(this, QStringLiteral("\\SearchAlarm_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (auto region = BitmapToRegion(m_skin.BackImageUp(), RGB(255, 0, 255)))
        SetWindowRgn(region.get(), TRUE);

    if (context) {
        m_Tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
        m_Tree.SetStore(context->OrganizationStore());
    }
    m_Tree.SetFillWhenShown(true);  // made hidden with the tool bar: filled when first shown
    m_Tree.SetBkColor(kTreeBack);
    m_Tree.SetTextColor(RGB(255, 255, 255));

    // The order of these entries is fixed by AlarmTypeOfComboIndex: "Discon" at index 5 and
    // "HostAlarm" at index 6 are the two it shifts. An entry inserted before them would change
    // what they search for.
    for (const char* key : {LANG_KEY("AllInfo"), LANG_KEY("Video Lose"), LANG_KEY("OutAlarm"),
                            LANG_KEY("Dynamic Detect"), LANG_KEY("Video Cover"), LANG_KEY("Discon"),
                            LANG_KEY("HostAlarm")})
        m_skin.m_cbxAlarmType.AddString(Tr(key));
    m_skin.m_cbxAlarmType.SetCurSel(0);
    // The index is used directly as the state filter, 0 for "NoConfirm" and 1 for "AlarmOK".
    for (const char* key : {LANG_KEY("NoConfirm"), LANG_KEY("AlarmOK")})
        m_skin.m_cbxAlarmStatus.AddString(Tr(key));
    m_skin.m_cbxAlarmStatus.SetCurSel(0);

    // These are the template's rectangles as position and size, 279 - 24 = 255 wide and 707 - 50 =
    // 657 high for the tree; a change belongs in both places.
    m_Tree.MoveWindow(24, 50, 255, 657);
    m_List.MoveWindow(305, 77, 698, 638);
    m_Date.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, CRect(355, 18, 451, 39), this, IDC_SA_DATE);
    m_StartTime.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, CRect(530, 18, 606, 39), this,
                       IDC_SA_START_TIME);
    m_EndTime.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, CRect(685, 18, 761, 39), this,
                     IDC_SA_END_TIME);
    // The fields start out covering the whole of today, from 00:00:00 to 23:59:59.
    const CTime now = CTime::GetCurrentTime();
    m_Date.SetTime(CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    m_StartTime.SetTime(CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    m_EndTime.SetTime(CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59));

    m_skin.m_btnDeviceList.SetPressedLook(TRUE);
    m_skin.m_btnHostList.SetPressedLook(FALSE);
    m_LinkDlg.CreateLinkDlg(this);
    OnRefreshDeviceLists();
    return TRUE;
}

void CSearchAlarmDlg::InitResultList()
{
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.SetBkColor(kTreeBack);
    m_List.m_crRowBack = 0x2D2D2E;
    m_List.m_crText = RGB(255, 255, 255);
    m_List.m_crGrid = 0x000000;
    m_List.m_header.m_crBack = 0x2D2D2E;
    m_List.m_header.m_crText = RGB(255, 255, 255);
    // The position in this table is the column number: FillResultList writes by it, and
    // OnListRowClick takes column 3 as the link button.
    const struct {
        const char* key;
        int format;
        int width;
    } columns[] = {
        {LANG_KEY("SerialNum"), LVCFMT_CENTER, 40},    {LANG_KEY("EventDescribe"), LVCFMT_LEFT, 305},
        {LANG_KEY("State"), LVCFMT_CENTER, 80},        {LANG_KEY("Link"), LVCFMT_CENTER, 60},
        {LANG_KEY("AppearTime"), LVCFMT_CENTER, 120},  {LANG_KEY("DisappearTime"), LVCFMT_CENTER, 120},
        {LANG_KEY("ConfirmTime"), LVCFMT_CENTER, 120},
    };
    int index = 0;
    for (const auto& c : columns)
        m_List.InsertColumn(index++, Tr(c.key), c.format, c.width);
    SetHeaderOwnerDraw(&m_List.m_header);
    for (int column = 0; column < index; ++column)
        m_List.FitColumnTexts(column);
}

// ---- what the playback window calls

void CSearchAlarmDlg::LoadLogFolders()
{
    // The list is rebuilt from scratch with the logged-in user first, so index 0 is that user.
    // Other users are added in admin mode alone. m_userFolders keeps, for each name shown, the
    // folder to search on disk.
    CSkinCbx& users = m_skin.m_cbxUserList;
    if (users.GetSafeHwnd()) {
        users.ResetContent();
        m_userFolders.clear();
        const CLoginDlg* login = Login();
        const QString self = login ? login->UserName() : QString();
        users.AddString(self);
        m_userFolders[self] = SanitizeFileNamePart(self);
        if (AdminMode()) {
            // The users whose alarm logs this machine keeps: the folders under "Alarm", listed by
            // the names they were escaped from and searched under their own names on disk.
            const QString folder = AppPath(QStringLiteral("Alarm"));
            QDir().mkpath(folder);
            for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
                const QString user = AlarmUserOfFolder(name);
                // The user's own folder is already listed, and a second folder that decodes to a
                // name already present is passed over, so each name leads to one folder.
                if (name == SanitizeFileNamePart(self) || m_userFolders.count(user))
                    continue;
                users.AddString(user);
                m_userFolders[user] = name;
            }
        }
        users.SetCurSel(0);
    }
    // The flags are reset only when no worker runs; a search still under way needs them to have
    // its results listed.
    if (!m_worker.IsRunning()) {
        m_bRunning = false;
        m_bClosing = false;
    }
}

// Returns 0 when the page may be left and 1 when it must stay, because the user said no or the
// worker did not end within the wait.
int CSearchAlarmDlg::StopSearch()
{
    if (!m_bRunning || !m_worker.IsRunning())
        return 0;
    if (MessageBox(Tr(LANG_KEY("Are you sure to exit while Recode is searching?")), Tr(LANG_KEY("System Prompt")),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    m_bClosing = true;
    if (!m_worker.StopAndWait(kStopWaitMs)) {
        ShowResult(QLatin1String(LANG_KEY("Faied to exit Searching Thread!Waiting...")));
        return 1;
    }
    // What was found so far is taken from the worker and dropped. m_bClosing stays set, so a
    // completion message still in the queue lists nothing.
    m_worker.TakeResults();
    m_bRunning = false;
    SetSearchCaption(LANG_KEY("Search"));
    return 0;
}

// ---- the search

void CSearchAlarmDlg::ShowResult(const QString& key)
{
    // Expects a language key, not finished text; text that contains a number is set on the label
    // directly.
    if (m_skin.m_stResult.GetSafeHwnd())
        m_skin.m_stResult.SetStaticText(TranslateText(key));
}

void CSearchAlarmDlg::SetSearchCaption(const char* key)
{
    m_skin.m_btnSearch.SetButtonText(Tr(key));
    if (m_skin.m_btnSearch.GetSafeHwnd())
        m_skin.m_btnSearch.Invalidate();
}

// Lists what the worker had found before it was stopped. The message comes last because
// FillResultList writes its own total to the same label. That call also clears m_bRunning, so
// OnSearchDone ignores a message from the stopped search.
void CSearchAlarmDlg::FinishStop()
{
    m_results = m_worker.TakeResults();
    m_bClosing = false;
    FillResultList();
    ShowResult(QLatin1String(LANG_KEY("Searching had been stopped!")));
}

// Serves both captions of the button: with a worker running, a press stops it and returns, and a
// new search takes another press.
void CSearchAlarmDlg::StartAlarmSearch()
{
    if (m_worker.IsRunning()) {
        if (m_worker.StopAndWait(kStopWaitMs))
            FinishStop();
        else
            ShowResult(QLatin1String(LANG_KEY("Searching is doing!")));
        return;
    }
    // A worker that ended by itself is joined before its query and results are replaced.
    m_worker.Join();

    CTime day, start, end;
    m_Date.GetTime(day);
    m_StartTime.GetTime(start);
    m_EndTime.GetTime(end);
    std::int64_t begin = 0, finish = 0;
    if (!AlarmSearchSpan(day.GetTime(), start.GetTime(), end.GetTime(), begin, finish)) {
        ShowResult(QLatin1String(LANG_KEY("Begin Date greater than End Date!")));
        m_StartTime.SetFocus();
        return;
    }
    m_query.begin = begin;
    m_query.end = finish;
    const HTREEITEM item = m_Tree.GetSelectedItem();
    auto* node = item ? reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(item)) : nullptr;
    if (item && !node)
        return;  // an item that carries no node: nothing to search
    // A node that names no alarm source (the organisation, a server, a Telv node) is refused.
    if (!item || !SetSubjectFromNode(item, node)) {
        ShowResult(QLatin1String(LANG_KEY("Please select tree item first!")));
        return;
    }
    // The rows of the last search stay on screen until FillResultList runs, but from here on they
    // have no records behind them.
    m_results.clear();
    // GetCurSel gives -1 when nothing is selected; max turns that into the first entry.
    m_query.stateFilter = std::max(0, m_skin.m_cbxAlarmStatus.GetCurSel());
    m_query.typeFilter = AlarmTypeOfComboIndex(std::max(0, m_skin.m_cbxAlarmType.GetCurSel()));
    ShowResult(QLatin1String(LANG_KEY("Search is doing...")));
    // Set before the worker starts, because OnSearchDone drops any report that arrives while
    // m_bRunning is false.
    m_bRunning = true;
    m_bClosing = false;

    QString user;
    const int selected = m_skin.m_cbxUserList.GetCurSel();
    if (selected >= 0)
        m_skin.m_cbxUserList.GetLBText(selected, user);
    const CLoginDlg* login = Login();
    const QString server = login ? login->ServerAddress() : QString();
    QDir().mkpath(AppPath(QStringLiteral("Alarm")));
    // The folder name found on disk is preferred; a user missing from the map gets a name escaped
    // in the same way as a folder.
    const auto listed = m_userFolders.find(user);
    const QString folder = listed != m_userFolders.end() ? listed->second : SanitizeFileNamePart(user);
    m_query.alarmFolder = AlarmLogFolderOfName(folder);
    m_query.filePrefix = AlarmLogFilePrefixOfFolder(server, folder);

    // The pending records are the centre's: copied here, on its thread, before the worker runs.
    if (!m_worker.Start(m_query, LoadAlarmTypeWords(), CopyPendingRecords(), GetSafeHwnd(), WM_ALARM_SEARCH_DONE)) {
        // Reported, and the page is ready for the next press.
        m_bRunning = false;
        ShowResult(QLatin1String(LANG_KEY("Failed to start the search!")));
        return;
    }
    // The caption changes once the worker has really started; FillResultList or StopSearch puts
    // "Search" back.
    SetSearchCaption(LANG_KEY("Stop"));
}

// Writes the kind, id and number of the selected item into m_query. A channel, alarm input or zone
// has a number of its own but takes its id from the parent tree item: channel 3 below device "D1"
// gives "D1" and 3. The parent's type is checked before the cast, and false means the item cannot
// be searched.
bool CSearchAlarmDlg::SetSubjectFromNode(HTREEITEM item, CFLXmlNode* node)
{
    const HTREEITEM parentItem = m_Tree.GetParentItem(item);
    auto* parent = parentItem ? reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(parentItem)) : nullptr;
    AlarmSearchQuery& q = m_query;
    switch (node->GetType()) {
    case FL_NODE_DEPARTMENT:
        q.subjectKind = kSearchDepartment;
        // Both sets are emptied here because CollectDepartmentIds just adds to them as it
        // recurses.
        q.departmentDeviceIds.clear();
        q.departmentHostIds.clear();
        CollectDepartmentIds(node);
        return true;
    case FL_NODE_DEVICE: {
        auto* device = static_cast<CFLDevice*>(node);
        q.subjectKind = device->IsIpc() ? kSearchIpc : kSearchDevice;
        q.subjectId = Id32(device->m_szId);
        q.subjectNumber = 0;
        return true;
    }
    case FL_NODE_CHANNEL:
    case FL_NODE_ALARM:
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return false;
        q.subjectKind = node->GetType() == FL_NODE_CHANNEL ? kSearchChannel : kSearchInput;
        q.subjectId = Id32(static_cast<CFLDevice*>(parent)->m_szId);
        q.subjectNumber = node->GetType() == FL_NODE_CHANNEL ? static_cast<CFLChannel*>(node)->m_nNumber
                                                             : static_cast<CFLAlarm*>(node)->m_nNumber;
        return true;
    case FL_NODE_ALARMHOST:
        q.subjectKind = kSearchHost;
        q.subjectId = Id32(static_cast<CFLAlarmHost*>(node)->m_szId);
        return true;
    case FL_NODE_HOSTCHANNEL:
        if (!parent || parent->GetType() != FL_NODE_ALARMHOST)
            return false;
        q.subjectKind = kSearchZone;
        q.subjectId = Id32(static_cast<CFLAlarmHost*>(parent)->m_szId);
        q.subjectNumber = static_cast<CFLHostChannel*>(node)->m_nNumber;
        return true;
    default:
        return false;
    }
}

// Gathers the ids of a department and all departments below it. The tree mode chooses the kind:
// mode 0 collects devices, otherwise alarm hosts, matching what the tree was asked to show.
void CSearchAlarmDlg::CollectDepartmentIds(CFLXmlNode* department)
{
    if (!department)
        return;
    if (m_nTreeMode == 0) {
        for (const auto& [key, child] : department->Devices())
            if (child && child->GetType() == FL_NODE_DEVICE)
                m_query.departmentDeviceIds.insert(Id32(static_cast<CFLDevice*>(child)->m_szId));
    } else {
        for (const auto& [key, child] : department->AlarmHosts())
            if (child && child->GetType() == FL_NODE_ALARMHOST)
                m_query.departmentHostIds.insert(Id32(static_cast<CFLAlarmHost*>(child)->m_szId));
    }
    for (const auto& [key, child] : department->Departments())
        CollectDepartmentIds(child);
}

// Needs m_query complete, since the keys to ask the centre for are derived from it. Without a
// centre the search starts with no pending records.
std::vector<AlarmLogRecord> CSearchAlarmDlg::CopyPendingRecords() const
{
    CAppContext* context = PeekAppContext();
    CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    COrganizationStore* store = Store();
    if (!centre)
        return {};
    // Tells PendingKeysOfQuery how many zones, or channels and inputs, a subject has. An id the
    // store does not know comes back with the default counts.
    const SubjectCountLookup lookup = [store](const QByteArray& id, bool host) {
        AlarmSubjectCounts counts;
        if (!store)
            return counts;
        if (host) {
            if (CFLAlarmHost* h = store->FindAlarmHostById(id.constData())) {
                counts.found = true;
                counts.zones = h->GetZoneCount();
            }
        } else if (CFLDevice* d = store->FindDeviceById(id.constData())) {
            counts.found = true;
            counts.channels = d->GetChannelCount();
            counts.inputs = d->GetAlarmCount();
        }
        return counts;
    };
    std::vector<AlarmLogRecord> pending;
    for (const PendingKey& key : PendingKeysOfQuery(m_query, lookup)) {
        for (AlarmLogRecord& record : centre->GetPendingAlarmLogRecords(key.id.constData(), key.channel, key.type))
            pending.push_back(std::move(record));
    }
    return pending;
}

void CSearchAlarmDlg::OnSearchDone(WPARAM generation)
{
    // A search that a stop already listed, or one of a page being left, lists nothing.
    if (generation != m_worker.Generation() || !m_bRunning || m_bClosing)
        return;
    // Joined first, so the worker has finished with the results before they are taken.
    m_worker.Join();
    m_results = m_worker.TakeResults();
    FillResultList();
}

// Redraws the list from m_results and ends the running state, both after a finished search and
// after a stopped one. Cell data and rows of the previous search are cleared first.
void CSearchAlarmDlg::FillResultList()
{
    m_List.ClearCellData();
    m_List.DeleteAllItems();
    ShowResult(QString());
    // Set directly, not through ShowResult, as the number is put in after translation: twelve
    // results read "Total num 12 result" in the untranslated text.
    if (m_skin.m_stResult.GetSafeHwnd())
        m_skin.m_stResult.SetStaticText(
            Tr(LANG_KEY("Search is finished!Total num %d result")).replace(QStringLiteral("%d"),
                                                                            QString::number(m_results.size())));
    // Ties each row to its key in m_results, so that a click can find the record again; it has to
    // be rebuilt together with the rows.
    m_rowKeys.clear();
    const QString linkCaption = Tr(LANG_KEY("Link"));
    const AlarmRowWords words = AlarmRowWords::Load();
    for (const auto& [key, record] : m_results) {
        const int row = m_List.GetItemCount();
        m_List.InsertItem(row, QString::number(row + 1));
        m_List.SetItemText(row, 1, AlarmResultDescription(record, words));
        m_List.SetItemText(row, 2, AlarmResultState(record, words));
        m_List.SetCellButton(row, 3, QString::number(record.links.size()), linkCaption);
        m_List.SetItemText(row, 4, FormatAlarmLogTime(record.appear));
        m_List.SetItemText(row, 5, AlarmResultDisappearTime(record));
        m_List.SetItemText(row, 6, AlarmResultConfirmTime(record));
        m_rowKeys[row] = key;
    }
    // Every text is read whole: serial numbers, descriptions, states and times.
    for (int column : {0, 1, 2, 4, 5, 6})
        m_List.FitColumnTexts(column);
    m_List.Invalidate();
    m_bRunning = false;
    SetSearchCaption(LANG_KEY("Search"));
}

// Opens the linkage dialog for a click in the Link column, with the row in the low word and the
// column in the high word. A record without links opens nothing.
LRESULT CSearchAlarmDlg::OnListRowClick(WPARAM wParam)
{
    if (HIWORD(wParam) != 3)
        return 0;
    const auto row = m_rowKeys.find(int(LOWORD(wParam)));
    if (row == m_rowKeys.end())
        return 0;
    // The lookup can fail while a new search runs: its start empties m_results but leaves the old
    // rows on screen.
    const auto found = m_results.find(row->second);
    if (found == m_results.end() || found->second.links.empty())
        return 0;
    m_LinkDlg.SetAlarmLinks(found->second.links, found->second.appear);
    m_LinkDlg.FillLinkList();
    // Centres the dialog over the page: with the page's left edge at 100, a width of 1024 and a
    // dialog width of 470, the dialog's left edge is 100 + 554 / 2 = 377.
    CRect page, dialog;
    GetWindowRect(&page);
    m_LinkDlg.GetWindowRect(&dialog);
    m_LinkDlg.SetWindowPos(nullptr, page.left + (page.Width() - dialog.Width()) / 2,
                           page.top + (page.Height() - dialog.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_LinkDlg.ShowWindow(SW_SHOW);
    return 0;
}

// ---- tree modes

void CSearchAlarmDlg::OnDeviceList()
{
    if (m_nTreeMode == 0)
        return;
    // The mode is set before the refresh, which reads it to choose the tree's content. SendMessage
    // returns after the tree has been handled.
    m_nTreeMode = 0;
    m_skin.m_btnDeviceList.SetPressedLook(TRUE);
    m_skin.m_btnHostList.SetPressedLook(FALSE);
    SendMessage(WM_REFRESH_DEVICE_LISTS);
}

void CSearchAlarmDlg::OnHostList()
{
    if (m_nTreeMode == 1)
        return;
    m_nTreeMode = 1;
    m_skin.m_btnHostList.SetPressedLook(TRUE);
    m_skin.m_btnDeviceList.SetPressedLook(FALSE);
    SendMessage(WM_REFRESH_DEVICE_LISTS);
}

LRESULT CSearchAlarmDlg::OnRefreshDeviceLists()
{
    m_Tree.ResetItems();
    if (m_Tree.GetSafeHwnd()) {
        m_Tree.DeleteAllItems();
        // The profile has to be in place before the refresh, as it carries the tree mode and the
        // purpose of this tree.
        SetDeviceTreeFillProfile(&m_Tree, TreePurposeAlarm, TreeContentAlarm, kTreeAnyStream, m_nTreeMode, 0);
        ::RefreshDeviceTree();
    }
    return 0;
}

// ---- messages

BOOL CSearchAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SA_SEARCH: StartAlarmSearch(); return TRUE;
    case IDC_SA_DEVICE_LIST: OnDeviceList(); return TRUE;
    case IDC_SA_HOST_LIST: OnHostList(); return TRUE;
    // Enter and Escape arrive as these two ids; consuming them keeps the page from closing like an
    // ordinary dialog.
    case IDOK:
    case IDCANCEL: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CSearchAlarmDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_SA_TREE) && header->code == TVN_GETINFOTIP) {
        auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
        const QString text = m_Tree.BuildDeviceTip(tip->hItem);
        // An empty tip leaves the control's text untouched. Otherwise one place is kept for the
        // terminator, so a limit of 80 allows 79 characters.
        if (!text.isEmpty())
            tip->pszText = tip->cchTextMax > 0 ? text.left(tip->cchTextMax - 1) : QString();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CSearchAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS: return OnRefreshDeviceLists();
    case WM_LISTROW_CLICK: return OnListRowClick(wParam);
    case WM_ALARM_SEARCH_DONE: OnSearchDone(wParam); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CSearchAlarmDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackgroundOr(&dc, kPageBrush);
}

// Reports the background as erased, since OnPaint draws it; erasing first would make the page
// flicker.
BOOL CSearchAlarmDlg::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CSearchAlarmDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Colours the drop-down lists of the combo boxes. Windows does not free the returned brush, so
    // it stays a member and must live as long as the page.
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetBkColor(kPageBrush);
        pDC->SetTextColor(RGB(255, 255, 255));
        return HBRUSH(m_brush);
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
