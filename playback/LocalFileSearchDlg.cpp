// The local file page as a window and its search half: creation and initialisation, the
// device tree and its search, the criteria, the worker's rows, deletion and leaving.
#include "playback/LocalFileSearchDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/AppSettings.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/LocalMediaFiles.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/audio/NBAutioPlayer.h"
#include "platform/players/PlayerTexts.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/File.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "skin/DeviceTreeFillProfile.h"
#include "skin/SkinLayoutRow.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

constexpr COLORREF kPageBrush = 0x343434;
constexpr COLORREF kTreeBack = 0x1E1E1E;
constexpr COLORREF kLabelText = 0xA0A0A0;

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

void SystemPrompt(CWnd* owner, const char* key, UINT type)
{
    owner->MessageBox(Tr(key), Tr(LANG_KEY("System Prompt")), type);
}

// Puts the dialog and menu templates in place under their ids. The static local runs the body on
// the first call only, so a second page reuses the registration.
void RegisterLocalFileTemplate()
{
    static const bool registered = [] {
        DlgTemplate t;
        t.id = IDD_LOCAL_FILE_SEARCH;
        t.rect = CRect(0, 0, 1024, 734);
        t.style = WS_CHILD;
        t.items = {
            {QStringLiteral("SysTreeView32"), IDC_LF_TREE, CRect(24, 48, 278, 463),
             WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP,
             QString()},
            {QStringLiteral("SysListView32"), IDC_LF_LIST, CRect(305, 596, 1005, 713),
             WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, QString()},
        };
        RegisterDialogTemplate(t);
        MenuTemplate menu;
        menu.id = IDR_LOCAL_FILE_MENU;
        MenuTemplateItem popup {MF_POPUP, 0, QStringLiteral("File"), {}};
        popup.popup.push_back({MF_STRING, ID_LF_MENU_DELETE, QString::fromLatin1(LANG_KEY("DeleteFile")), {}});
        menu.items.push_back(popup);
        RegisterMenuTemplate(menu);
        return true;
    }();
    (void)registered;
}

// Read anew on each call, so a changed setting counts from the next search on; without an
// application object the defaults serve.
LocalSettings PageSettings()
{
    if (const COrvaZevirEvaradaApp* app = GetOrvaApp())
        return app->m_settings;
    return DefaultLocalSettings(GetAppDirectory());
}

QString LoggedInUser()
{
    CAppContext* context = PeekAppContext();
    CLoginDlg* login = context ? context->m_windows.pLoginDlg : nullptr;
    return login ? login->UserName() : QString();
}

bool AdminMode()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app && app->m_bAdminMode;
}

// Casts by the node's own type tag. A type without a case gives a null string, which tells
// RebuildSearchItems to leave the node out of the tree search.
QString NodeName(CFLXmlNode* node)
{
    switch (node->GetType()) {
    case FL_NODE_DEPARTMENT: {
        auto* d = static_cast<CFLDepartment*>(node);
        return AnsiToWide(FieldBytes(d->m_szTitle, sizeof d->m_szTitle));
    }
    case FL_NODE_DEVICE: {
        auto* d = static_cast<CFLDevice*>(node);
        return AnsiToWide(FieldBytes(d->m_szTitle, sizeof d->m_szTitle));
    }
    case FL_NODE_CHANNEL: {
        auto* c = static_cast<CFLChannel*>(node);
        return AnsiToWide(FieldBytes(c->m_szName, sizeof c->m_szName));
    }
    default: return QString();
    }
}

// Each picker hands back a full CTime, so the day comes from one and the time of day from the
// other. A date picker at midnight and a time picker at 08:15:30 give 08:15:30 on the date
// picker's day.
CTime JoinDateAndTime(const CTime& date, const CTime& time)
{
    return CTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

}  // namespace

// Returns the language key of the first obstacle, or null when the search may start. With both
// problems present only the missing selection is told. Equal times pass, which SearchChannelAt
// relies on when it searches a single moment.
const char* SearchStartProblemText(bool treeItemSelected, bool startAfterEnd)
{
    if (!treeItemSelected)
        return LANG_KEY("Please select tree item first!");
    if (startAfterEnd)
        return LANG_KEY("Start time can't be more than end time!");
    return nullptr;
}

// ---- construction

CLocalFileSearchDlg::CLocalFileSearchDlg(CWnd* pParent)
    : CDialog((RegisterLocalFileTemplate(), IDD_LOCAL_FILE_SEARCH), pParent)
{
    // The comma expression above registers the template before CDialog receives its id. The two
    // audio players made here belong to the page and are given back in the destructor.
    m_pAudioSrc = NewNBAutioPlayer();
    m_pAudioDes = NewNBAutioPlayer();
    m_brush.CreateSolidBrush(kPageBrush);
}

// The three file players hold this page as their owner, so they are shut down while it is still
// whole.
CLocalFileSearchDlg::~CLocalFileSearchDlg()
{
    m_dhPlayer.Shutdown();
    m_qvPlayer.Shutdown();
    m_playM4Player.Shutdown();
    DeleteNBAutioPlayer(m_pAudioSrc);
    DeleteNBAutioPlayer(m_pAudioDes);
    m_pAudioSrc = m_pAudioDes = nullptr;
    // The worker never outlives the page: asked to stop, then joined.
    if (!m_search.StopAndWait(kStopWaitMs))
        m_search.Join();
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pLocalFileSearchDlg == this)
        context->m_windows.pLocalFileSearchDlg = nullptr;
}

BOOL CLocalFileSearchDlg::CreatePage(CWnd* pParent) { return Create(IDD_LOCAL_FILE_SEARCH, pParent); }

void CLocalFileSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LF_TREE, m_treeDevice);
    DDX_Control(pDX, IDC_LF_LIST, m_lstFile);
}

// Builds the page in the order its steps need: the base call binds the tree and list through
// DoDataExchange, the skin is loaded before its combos are filled, and the tree is asked to fill
// before RebuildSearchItems walks it.
BOOL CLocalFileSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pLocalFileSearchDlg = this;

    m_skin.Load(this, QStringLiteral("\\lfSearch_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (auto region = BitmapToRegion(m_skin.BackImageUp(), RGB(255, 0, 255)))
        SetWindowRgn(region.get(), TRUE);   // the mask is copied

    if (CAppContext* context = PeekAppContext()) {
        m_treeDevice.SetImageList(&context->ImageList(), TVSIL_NORMAL);
        m_treeDevice.SetStore(context->OrganizationStore());
    }
    m_treeDevice.SetFillWhenShown(true);  // made hidden with the tool bar: filled when first shown
    m_treeDevice.SetBkColor(kTreeBack);
    m_treeDevice.SetTextColor(RGB(255, 255, 255));
    m_treeDevice.MoveWindow(24, 48, 254, 415);
    InitResultList();

    // Entries go in by ascending kind, so the combo's index is the LocalFileType value itself:
    // index 1 is kFileLocalRecord. OnSearch and SearchChannelAt depend on that.
    for (int type = 0; type < kLocalFileTypes; ++type)
        m_skin.m_cbxFileType.AddString(Tr(LocalFileComboText(type)));
    m_skin.m_cbxFileType.SetCurSel(0);
    InitContextMenu();

    // Shared by OnPaint, which draws the bars, and OnLButtonDown, which tests clicks. The width of
    // 59 holds ten bars of 5 pixels at a step of 6, since 9 * 6 + 5 = 59.
    m_rcVolume = CRect(933, 545, 992, 553);
    for (IFilePlayerOwner* owner : {static_cast<IFilePlayerOwner*>(this)}) {
        m_dhPlayer.Init(owner);
        m_playM4Player.Init(owner);
        m_qvPlayer.Init(owner);
    }
    SetButtonStates(kButtonsIdle);
    InitPickers();

    FillDeviceTree();
    RebuildSearchItems();
    RefillSearchCombo();
    SetTimer(kLocalProgressTimer, 1000, nullptr);
    return TRUE;
}

void CLocalFileSearchDlg::InitResultList()
{
    m_lstFile.SetExtendedStyle(m_lstFile.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_lstFile.SetBkColor(kTreeBack);
    m_lstFile.m_crRowBack = 0x2D2D2E;
    m_lstFile.m_crText = 0xA0A0A0;
    m_lstFile.m_crGrid = 0x000000;
    m_lstFile.m_header.m_crBack = 0x2D2D2E;
    m_lstFile.m_header.m_crText = 0xA0A0A0;
    // The order here fixes the column numbers AddResultRow writes, 0 for the number up to 5 for
    // the length. The widths add up to 35 + 147 + 147 + 193 + 91 + 84 = 697, just inside the
    // list's 700 pixels, so widening one column means narrowing another.
    const struct {
        const char* key;
        int width;
        int format;
    } columns[kColumns] = {
        // The times get the width their text takes in this font; the name gives it up.
        {LANG_KEY("NO."), 35, LVCFMT_CENTER},       {LANG_KEY("begintime"), 147, LVCFMT_CENTER},
        {LANG_KEY("endtime"), 147, LVCFMT_CENTER},  {LANG_KEY("filename"), 193, LVCFMT_LEFT},
        {LANG_KEY("type"), 91, LVCFMT_CENTER},      {LANG_KEY("filelength(KB)"), 84, LVCFMT_CENTER},
    };
    int index = 0;
    for (const auto& c : columns)
        m_lstFile.InsertColumn(index++, Tr(c.key), c.format, c.width);
    if (CHeaderCtrl* header = m_lstFile.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    SetSwndProp(m_treeDevice.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_lstFile.GetSafeHwnd(), 1, 0);
    m_lstFile.MoveWindow(305, 596, 700, 117);
}

void CLocalFileSearchDlg::InitPickers()
{
    const struct {
        CDateTimeCtrl& picker;
        UINT id;
        int y;
        DWORD style;
    } pickers[] = {
        {m_dtStartDate, IDC_LF_START_DATE, 526, DTS_SHORTDATEFORMAT},
        {m_dtStartTime, IDC_LF_START_TIME, 551, DTS_TIMEFORMAT},
        {m_dtEndDate, IDC_LF_END_DATE, 576, DTS_SHORTDATEFORMAT},
        {m_dtEndTime, IDC_LF_END_TIME, 601, DTS_TIMEFORMAT},
    };
    for (const auto& p : pickers)
        if (!p.picker.GetSafeHwnd())
            p.picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | p.style, CRect(107, p.y, 107 + 133, p.y + 21), this, p.id);
    // The default range is the whole of today, 00:00:00 to 23:59:59. Both date pickers get the
    // start of the day, as OnSearch takes only the day from them.
    const CTime now = CTime::GetCurrentTime();
    const CTime dayStart(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    const CTime dayEnd(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59);
    m_dtStartDate.SetTime(dayStart);
    m_dtEndDate.SetTime(dayStart);
    m_dtStartTime.SetTime(dayStart);
    m_dtEndTime.SetTime(dayEnd);
}

// The first entry that is neither grayed nor disabled gets the delete text and any later enabled
// one is blanked. Ids stay as loaded, so OnCommand still recognises them.
void CLocalFileSearchDlg::InitContextMenu()
{
    if (!m_menu.LoadMenu(IDR_LOCAL_FILE_MENU))
        return;
    CMenu* sub = m_menu.GetSubMenu(0);
    if (!sub)
        return;
    bool first = true;
    for (int i = 0; i < sub->GetMenuItemCount(); ++i) {
        const UINT id = sub->GetMenuItemID(i);
        if (sub->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
            continue;
        sub->ModifyMenu(i, MF_BYPOSITION | MF_STRING, id, first ? Tr(LANG_KEY("DeleteFile")) : QString());
        first = false;
    }
}

// ---- what the playback window and the dispatcher call

void CLocalFileSearchDlg::FillUserCombo()
{
    // The logged-in user is entry 0 and ends up selected. In admin mode the subfolders of the log
    // folder are offered as further users; the own name is skipped there, so it does not appear
    // twice.
    CSkinCbx& users = m_skin.m_cbxUser;
    if (!users.GetSafeHwnd())
        return;
    users.ResetContent();
    const QString self = LoggedInUser();
    users.AddString(self);
    if (AdminMode()) {
        const QString logFolder = JoinPath(GetAppDirectory(), QStringLiteral("log"));
        if (!QFileInfo(logFolder).isDir())
            CreateDirectory(logFolder);
        const QStringList folders = QDir(logFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : folders)
            if (name != self)
                users.AddString(name);
    }
    users.SetCurSel(0);
}

// TRUE means stay, FALSE means the page may be left. It stays when the user declines or the worker
// does not end within kStopWaitMs; otherwise search, list, playback and audio are reset before the
// caller hears FALSE.
BOOL CLocalFileSearchDlg::ConfirmLeave()
{
    if (m_bSearching) {
        if (MessageBox(Tr(LANG_KEY("Are you sure to exit while Recode is searching?")), Tr(LANG_KEY("System Prompt")),
                       MB_ICONQUESTION | MB_YESNO) != IDYES)
            return TRUE;
        // The worker can end by itself while the question is on screen, hence the look at
        // IsRunning.
        if (m_search.IsRunning() && !m_search.StopAndWait(kStopWaitMs)) {
            SetStatusKey(LANG_KEY("Faied to exit Searching Thread!Waiting..."));
            return TRUE;
        }
    }
    // With the flag down, TakeSearchRows discards the rows of search messages still in the queue,
    // so the emptied list stays empty.
    m_bSearching = false;
    SetSearchButtonText(LANG_KEY("Search"));
    m_bPlayAll = false;
    m_nPlayAllRow = 0;
    m_lstFile.DeleteAllItems();
    m_mapRowPath.clear();
    StopVendorPlayer();
    RestorePlayArea();
    SetStatus(QString());
    m_nPlayState = kPlayStopped;
    SetSliderPos(0);
    SetButtonStates(kButtonsStopped);
    AudioStop();
    return FALSE;
}

// Only rebuilds the name index of the tree search. FillDeviceTree needs the global function of the
// same name and therefore calls it with a leading "::".
void CLocalFileSearchDlg::RefreshDeviceTree() { RebuildSearchItems(); }

void CLocalFileSearchDlg::FillDeviceTree()
{
    if (!m_treeDevice.GetSafeHwnd())
        return;
    m_treeDevice.ResetItems();
    m_treeDevice.DeleteAllItems();
    SetDeviceTreeFillProfile(&m_treeDevice, TreePurposeTvWall, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
    ::RefreshDeviceTree();
}

// The matches and the position among them are dropped too, since they hold item handles of the
// tree as it was.
void CLocalFileSearchDlg::RebuildSearchItems()
{
    m_strLastSearch.clear();
    m_matches.clear();
    m_nMatchIndex = 0;
    m_hLastMatch = nullptr;
    m_searchItems.clear();
    if (!m_treeDevice.GetSafeHwnd())
        return;
    // Walks siblings in a loop and children by recursion, adding a node before those below it, so
    // the index runs from the top of the tree to its bottom. A node without data is not indexed,
    // but its children are still visited.
    std::function<void(HTREEITEM)> visit = [&](HTREEITEM item) {
        for (; item; item = m_treeDevice.GetNextSiblingItem(item)) {
            if (auto* node = reinterpret_cast<CFLXmlNode*>(m_treeDevice.GetItemData(item))) {
                const QString name = NodeName(node);
                if (!name.isNull())
                    m_searchItems.push_back({node->GetType(), item, name});
            }
            visit(m_treeDevice.GetChildItem(item));
        }
    };
    visit(m_treeDevice.GetRootItem());
}

// Each press moves on to a further match. A text that differs from the last by more than case
// starts over with a fresh match list; the same text goes on from m_nMatchIndex and m_hLastMatch,
// so "CAM" after "cam" continues.
void CLocalFileSearchDlg::OnSearchTree()
{
    const QString text = m_skin.m_cbxSearch.GetWindowText();
    if (text.isEmpty()) {
        SystemPrompt(this, LANG_KEY("Can't find next!"), MB_ICONEXCLAMATION);
        return;
    }
    if (text.compare(m_strLastSearch, Qt::CaseInsensitive) != 0) {
        m_strLastSearch = text;
        m_hLastMatch = nullptr;
        m_nMatchIndex = 0;
        m_matches = CollectSearchMatches(m_searchItems, text, Qt::CaseInsensitive);
    }
    HTREEITEM found = m_matches.empty() ? nullptr : NextSearchMatch(m_matches, m_nMatchIndex, m_hLastMatch);
    if (!found) {
        SystemPrompt(this, LANG_KEY("Can't find next!"), MB_ICONEXCLAMATION);
        return;
    }
    m_treeDevice.SelectItem(found);
    m_treeDevice.Select(found, TVGN_FIRSTVISIBLE);
    AddSearchHistory(m_searchHistory, text);
    RefillSearchCombo();
    // Refilling the combo drops its content, so the typed text is put back for the next press.
    m_skin.m_cbxSearch.SetWindowText(text);
}

void CLocalFileSearchDlg::RefillSearchCombo()
{
    CSkinCbx& combo = m_skin.m_cbxSearch;
    if (!combo.GetSafeHwnd())
        return;
    combo.ResetContent();
    for (const QString& text : m_searchHistory)
        combo.AddString(text);
}

// Runs as the list drops down, so the width suits the entries of that moment: a longest text of
// 180 pixels gives 188. With nothing measured the width stays as it was.
void CLocalFileSearchDlg::FitSearchDropWidth()
{
    CSkinCbx& combo = m_skin.m_cbxSearch;
    CClientDC dc(&combo);
    int widest = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(combo.GetLBText(i)).cx));
    if (widest > 0)
        combo.SetDroppedWidth(widest + 8);
}

// ---- the search

void CLocalFileSearchDlg::SetSearchButtonText(const char* key)
{
    m_skin.m_btnSearch.SetButtonText(Tr(key));
    m_skin.m_btnSearch.Invalidate();
}

void CLocalFileSearchDlg::OnSearch()
{
    // The button does two jobs: with a worker running it only stops it, otherwise it starts a new
    // search. Playback is stopped in both cases.
    Stop();
    if (m_search.IsRunning()) {
        if (!m_search.StopAndWait(kStopWaitMs)) {
            SetStatusKey(LANG_KEY("Searching is doing!"));
            return;
        }
        // The stopped worker's end message may still be waiting; TakeSearchRows ignores it because
        // this flag is down.
        m_bSearching = false;
        SetStatusKey(LANG_KEY("Searching had been stopped!"));
        SetSearchButtonText(LANG_KEY("Search"));
        return;
    }
    m_search.Join();
    HTREEITEM selected = m_treeDevice.GetSelectedItem();
    CTime startDate, startTime, endDate, endTime;
    m_dtStartDate.GetTime(startDate);
    m_dtStartTime.GetTime(startTime);
    m_dtEndDate.GetTime(endDate);
    m_dtEndTime.GetTime(endTime);
    const CTime start = JoinDateAndTime(startDate, startTime);
    const CTime end = JoinDateAndTime(endDate, endTime);
    if (const char* problem = SearchStartProblemText(selected != nullptr, start > end)) {
        SetStatusKey(problem);
        return;
    }
    // Starting from an empty struct keeps the device, channel or departments of the previous
    // search out of this one.
    m_criteria = LocalSearchCriteria {};
    m_criteria.start = start;
    m_criteria.end = end;
    // No selection reads as -1 and is raised to 0, which is kFileVoiceTalk.
    m_criteria.fileType = std::max(0, m_skin.m_cbxFileType.GetCurSel());
    const int user = m_skin.m_cbxUser.GetCurSel();
    const QString userName = user >= 0 ? m_skin.m_cbxUser.GetLBText(user) : LoggedInUser();
    m_criteria.userFolder = SanitizeFileNamePart(userName);
    FillCriteria(selected);

    m_mapRowPath.clear();
    m_lstFile.DeleteAllItems();
    m_bPlayAll = false;
    m_nPlayAllRow = 0;
    const QString base = AbsoluteMediaFolder(LocalFileBaseFolder(m_criteria.fileType, PageSettings()));
    // Raised before Start so that the first rows message already finds it set, and lowered again
    // if Start refuses because a worker still runs.
    m_bSearching = true;
    if (m_search.Start(base, m_criteria, GetSafeHwnd(), WM_LOCALSEARCH_ROWS))
        SetSearchButtonText(LANG_KEY("Stop"));
    else
        m_bSearching = false;
}

// Turns the selected tree item into the selection part of m_criteria, which must have been reset
// beforehand. An item without a node, or of a type with no case, leaves kSelectAll. The item must
// not be null; OnSearch has checked that.
bool CLocalFileSearchDlg::FillCriteria(HTREEITEM item)
{
    m_criteria.selection = kSelectAll;
    auto* node = reinterpret_cast<CFLXmlNode*>(m_treeDevice.GetItemData(item));
    if (!node)
        return true;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        auto* device = static_cast<CFLDevice*>(node);
        m_criteria.selection = kSelectDevice;
        m_criteria.deviceId = AnsiToWide(FieldBytes(device->m_szId, sizeof device->m_szId));
        break;
    }
    case FL_NODE_CHANNEL: {
        auto* channel = static_cast<CFLChannel*>(node);
        // A channel number alone does not say which device it belongs to, so the device id is
        // taken from the parent item. If the parent is not a device, the id stays empty.
        HTREEITEM parent = m_treeDevice.GetParentItem(item);
        auto* owner = parent ? reinterpret_cast<CFLXmlNode*>(m_treeDevice.GetItemData(parent)) : nullptr;
        m_criteria.selection = kSelectChannel;
        m_criteria.channel = channel->m_nNumber;
        if (owner && owner->GetType() == FL_NODE_DEVICE) {
            auto* device = static_cast<CFLDevice*>(owner);
            m_criteria.deviceId = AnsiToWide(FieldBytes(device->m_szId, sizeof device->m_szId));
        }
        break;
    }
    case FL_NODE_DEPARTMENT:
        m_criteria.selection = kSelectDepartment;
        // The numbers are gathered here, on the window's thread, so the worker needs no access to
        // the tree.
        m_departments.clear();
        CollectDepartments(item, m_departments);
        m_criteria.departments = m_departments;
        break;
    default: break;
    }
    return true;
}

// Adds the item's own number, then those below it. Children of other types return at the type
// test. Department 1 holding a device and department 2, with 3 inside 2, gives 1, 2, 3.
void CLocalFileSearchDlg::CollectDepartments(HTREEITEM item, std::vector<int>& numbers)
{
    auto* node = reinterpret_cast<CFLXmlNode*>(m_treeDevice.GetItemData(item));
    if (!node || node->GetType() != FL_NODE_DEPARTMENT)
        return;
    numbers.push_back(static_cast<CFLDepartment*>(node)->m_nId);
    for (HTREEITEM child = m_treeDevice.GetChildItem(item); child; child = m_treeDevice.GetNextSiblingItem(child))
        CollectDepartments(child, numbers);
}

// One call empties the whole queue, so a later message may find nothing left. Rows are fetched
// even when m_bSearching is down, which throws away what a stopped search still delivered.
void CLocalFileSearchDlg::TakeSearchRows(bool ended)
{
    std::vector<LocalFileRow> rows = m_search.TakeRows();
    if (m_bSearching)
        for (const LocalFileRow& row : rows)
            AddResultRow(row);
    int total = 0;
    // An end message can be left over from an earlier, stopped search. The total is shown only
    // when no worker runs, the last one went through its whole range and the page still waits for
    // it.
    if (!ended || m_search.IsRunning() || !m_search.Completed(&total) || !m_bSearching)
        return;
    m_search.Join();
    m_bSearching = false;
    SetSearchButtonText(LANG_KEY("Search"));
    SetStatus(FillPlaceholders(Tr(LANG_KEY("Search is over! Total %d records!")), {total}));
}

// Ties the row to its path by a key in the item data, not by its index, because deletions shift
// the rows while their keys stay the same.
void CLocalFileSearchDlg::AddResultRow(const LocalFileRow& row)
{
    const int index = m_lstFile.GetItemCount();
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    m_lstFile.InsertItem(index, QString::number(index + 1));
    m_lstFile.SetItemText(index, 1, row.begin.Format(format));
    m_lstFile.SetItemText(index, 2, row.end.Format(format));
    m_lstFile.SetItemText(index, 3, row.shownName);
    // Uses the kind that was searched; the combo may show another by now.
    m_lstFile.SetItemText(index, 4, Tr(LocalFileColumnText(m_criteria.fileType)));
    m_lstFile.SetItemText(index, 5, FileLengthKbText(row.length));
    // 0 is not given out as a key, as OnDeleteFile writes 0 into a row whose path is gone.
    if (++m_nRowKey == 0)
        m_nRowKey = 1;
    m_lstFile.SetItemData(index, DWORD_PTR(m_nRowKey));
    m_mapRowPath[m_nRowKey] = row.path;
}

QString CLocalFileSearchDlg::RowPath(int row)
{
    if (row < 0 || row >= m_lstFile.GetItemCount())
        return QString();
    return RowPathByKey(m_lstFile.GetItemData(row));
}

QString CLocalFileSearchDlg::RowPathByKey(DWORD_PTR key) const
{
    const auto it = m_mapRowPath.find(int(key));
    return it == m_mapRowPath.end() ? QString() : it->second;
}

// ---- deletion

void CLocalFileSearchDlg::OnDeleteFile()
{
    if (m_lstFile.GetSelectedCount() == 0) {
        SetStatusKey(LANG_KEY("Select file first!"));
        return;
    }
    if (MessageBox(Tr(LANG_KEY("Are you to delete selected file on disk?")), Tr(LANG_KEY("System Prompt")),
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // The selection is noted in full and then worked off from the bottom. Deleting rows 2 and 5 in
    // the order 5, 2 leaves row 2 where it was; the other way round, the old row 5 would have
    // become row 4.
    std::vector<int> selected;
    for (int row = m_lstFile.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_lstFile.GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const int key = int(m_lstFile.GetItemData(row));
        const auto entry = m_mapRowPath.find(key);
        if (entry == m_mapRowPath.end()) {
            m_lstFile.DeleteItem(row);
            continue;
        }
        // A file that cannot be deleted keeps its row and path, and the remaining ones are still
        // tried.
        if (!DeleteLocalFileGroup(entry->second)) {
            SystemPrompt(this, LANG_KEY("Failed to delete file.Please ensure file havn't being used!"), MB_ICONEXCLAMATION);
            continue;
        }
        m_mapRowPath.erase(entry);
        m_lstFile.SetItemData(row, 0);
        m_lstFile.DeleteItem(row);
    }
    RenumberRows();
}

// Only the text of column 0 changes; the keys in the item data stay, so the paths are still found.
void CLocalFileSearchDlg::RenumberRows()
{
    for (int row = 0; row < m_lstFile.GetItemCount(); ++row)
        m_lstFile.SetItemText(row, 0, QString::number(row + 1));
}

// Opens at the cursor, in screen coordinates. With the page as the menu's owner, the choice comes
// back to OnCommand as ID_LF_MENU_DELETE.
void CLocalFileSearchDlg::ShowContextMenu()
{
    CMenu* sub = m_menu.GetSubMenu(0);
    if (!sub)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

// ---- messages

LRESULT CLocalFileSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS:
        FillDeviceTree();
        return 0;
    case WM_DEVICE_STATUS:
        UpdateDeviceTreeNode(TreePurposeTvWall, TreeContentChannels, kTreeAnyStream, &m_treeDevice,
                             reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_DEVICE_TREE_UPDATE:
        SetDeviceTreeFillProfile(&m_treeDevice, TreePurposeTvWall, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
        m_treeDevice.AddDeviceSubtree(TreePurposePlayback, kTreeAnyStream);
        return 0;
    case WM_LOCALSEARCH_ROWS:
        TakeSearchRows(wParam == 1);
        return 0;
    case WM_SKINSLIDER_POS:
        Seek(lParam);
        return 0;
    // Each player reports its end under its own message, and the number is handed on so that
    // FileEnd can tell them apart.
    case WM_DH_FILE_END:
    case WM_PLAYM4_FILE_END:
    case WM_QV_FILE_END:
        FileEnd(message, wParam);
        return 0;
    case WM_PLAYM4_ENC_CHANGE:
        m_playM4Player.OnEncChange();
        return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CLocalFileSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_LF_TREESEARCH && code == CBN_DROPDOWN) {
        FitSearchDropWidth();
        return TRUE;
    }
    // A menu choice arrives with 0 in the high word, the same value as BN_CLICKED, so the switch
    // serves the buttons and the context menu alike.
    if (code != BN_CLICKED && code != 0)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_LF_SEARCH: OnSearch(); return TRUE;
    case IDC_LF_DELETE:
    case ID_LF_MENU_DELETE: OnDeleteFile(); return TRUE;
    case IDC_LF_SEARCHTREE: OnSearchTree(); return TRUE;
    case IDC_LF_PLAY: Play(); return TRUE;
    case IDC_LF_PAUSE: Pause(); return TRUE;
    case IDC_LF_STOP: Stop(); return TRUE;
    case IDC_LF_FIRSTFRAME: StepBack(); return TRUE;
    case IDC_LF_LASTFRAME: StepForward(); return TRUE;
    case IDC_LF_SLOW: Slower(); return TRUE;
    case IDC_LF_FAST: Faster(); return TRUE;
    case IDC_LF_SNAPSHOT: Snapshot(); return TRUE;
    case IDC_LF_MUTE: ToggleMute(); return TRUE;
    case IDC_LF_OPENFILE: OpenFileDialog(); return TRUE;
    case IDC_LF_PLAYALL: PlayAll(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CLocalFileSearchDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_LF_LIST)) {
        // The data has this layout for the two click codes tested below, and only there is it
        // read. iItem is -1 when the click missed the rows, so empty space opens no menu and plays
        // nothing.
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (header->code == NM_RCLICK && activate->iItem >= 0) {
            ShowContextMenu();
            return TRUE;
        }
        if (header->code == NM_DBLCLK && activate->iItem >= 0) {
            PlayRow(activate->iItem);
            return TRUE;
        }
    }
    if (header && header->idFrom == UINT_PTR(IDC_LF_TREE) && header->code == TVN_GETINFOTIP)
    {
        auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
        const QString text = m_treeDevice.BuildDeviceTip(tip->hItem);
        // Leaves room for the ending null: at a cchTextMax of 80, at most 79 characters are kept.
        // The test for a positive limit matters because QString::left returns the whole string for
        // a negative count.
        if (!text.isEmpty())
            tip->pszText = tip->cchTextMax > 0 ? text.left(tip->cchTextMax - 1) : QString();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CLocalFileSearchDlg::PreTranslateMessage(MSG* pMsg)
{
    // A dialog normally takes Enter as its default button and Esc as cancel, which would close the
    // page inside its parent; both keys are swallowed here.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CLocalFileSearchDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Labels draw no background of their own: the hollow brush leaves the skin picture visible
    // behind the text.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(kLabelText);
        return HBRUSH(GetStockObject(HOLLOW_BRUSH));
    }
    // Text background and brush share one colour, so no seam shows around the text. The brush is a
    // member because the control still paints with it after this call.
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetBkColor(kPageBrush);
        pDC->SetTextColor(RGB(255, 255, 255));
        return HBRUSH(m_brush);
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Reports the erasing as done, since OnPaint draws the background itself; a separate erase would
// flicker.
BOOL CLocalFileSearchDlg::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CLocalFileSearchDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
    // The bars come after the background, which would otherwise cover them. In COLORREF order
    // 0xBD7724 is blue 189, green 119, red 36.
    for (const CRect& bar : VolumeBars(m_nVolume, m_rcVolume))
        dc.FillSolidRect(&bar, 0xBD7724);
}

void CLocalFileSearchDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kLocalProgressTimer)
        Progress();
    else
        CDialog::OnTimer(nIDEvent);
}

// A press on the volume bar is used up there. Elsewhere it is passed to the parent as a press on
// its title bar, so that the window can be dragged by the page.
void CLocalFileSearchDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rcVolume.PtInRect(point)) {
        OnVolumeClick(point);
        return;
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- what the players ask of the page

HWND CLocalFileSearchDlg::PlayerOwnerWindow() const { return GetSafeHwnd(); }

QString CLocalFileSearchDlg::TranslatePlayerText(const QString& key) const { return TranslateText(key); }

QString CLocalFileSearchDlg::PlayerPictureFolder() const { return AbsoluteMediaFolder(PageSettings().PicPath); }

QString CLocalFileSearchDlg::PlayerUserName() const { return LoggedInUser(); }

QString CLocalFileSearchDlg::PlayerDataFolder() const { return GetAppDirectory(); }

// ---- searched from elsewhere: the recordings of one channel at one moment

namespace {

// Searches the tree without recursion: each stacked item stands for itself and the siblings after
// it, and children met on the way are stacked for later. An empty tree gives null. Ids must be
// equal byte for byte.
HTREEITEM FindDeviceItem(CTreeCtrl& tree, const QByteArray& deviceId)
{
    std::vector<HTREEITEM> open {tree.GetRootItem()};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item; item = tree.GetNextSiblingItem(item)) {
            const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_DEVICE
                && FieldBytes(static_cast<const CFLDevice*>(node)->m_szId, sizeof(CFLDevice::m_szId)) == deviceId)
                return item;
            if (HTREEITEM child = tree.GetChildItem(item))
                open.push_back(child);
        }
    }
    return nullptr;
}

HTREEITEM FindChannelItem(CTreeCtrl& tree, HTREEITEM device, int number)
{
    for (HTREEITEM item = tree.GetChildItem(device); item; item = tree.GetNextSiblingItem(item)) {
        const auto* node = reinterpret_cast<const CFLXmlNode*>(tree.GetItemData(item));
        if (node && node->GetType() == FL_NODE_CHANNEL && static_cast<const CFLChannel*>(node)->m_nNumber == number)
            return item;
    }
    return nullptr;
}

}  // namespace

// Sets the tree, kind and times and then presses the search button in code. A negative channel
// selects the device itself and so covers all its channels. FALSE means no window, no such item,
// or an earlier worker that did not stop in time; TRUE does not promise any rows. The user combo
// keeps its choice.
BOOL CLocalFileSearchDlg::SearchChannelAt(const QByteArray& deviceId, int channel, const CTime& t)
{
    if (!GetSafeHwnd())
        return FALSE;
    HTREEITEM item = FindDeviceItem(m_treeDevice, deviceId);
    if (item && channel >= 0)
        item = FindChannelItem(m_treeDevice, item, channel);
    if (!item)
        return FALSE;
    m_treeDevice.SelectItem(item);
    m_treeDevice.EnsureVisible(item);
    m_skin.m_cbxFileType.SetCurSel(kFileLocalRecord);
    // Start and end are the same second. As ranges overlap with their ends included, a recording
    // from 10:00:00 to 10:30:00 is listed for 10:15:00, while one that ended at 10:14:59 is not.
    m_dtStartDate.SetTime(t);
    m_dtStartTime.SetTime(t);
    m_dtEndDate.SetTime(t);
    m_dtEndTime.SetTime(t);
    // A search under way gives way first: a press while one runs only stops it.
    if (m_search.IsRunning()) {
        OnSearch();
        if (m_search.IsRunning())
            return FALSE;
    }
    OnSearch();
    return TRUE;
}
