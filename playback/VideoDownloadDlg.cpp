/*
 * Queries the records of a device or channel for a day or a time range, lists them and downloads
 * them one at a time. m_Tasks holds the rows and their states, and list items are tied to them by
 * row id. A query clears both, replies merge records into m_Tasks, and the empty reply at the end
 * fills the list. StartNextDownload sends the first queued row it can and is called again when a
 * download finishes, fails or is ended by the user. The calendar and time bar give the query
 * times, while the two pickers hold the range that selects rows.
 */
#include "playback/VideoDownloadDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/DownloadSliceRequests.h"
#include "playback/DownloadSliceResources.h"
#include "playback/PageNotices.h"
#include "playback/PlaybackDlg.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackPaths.h"
#include "playback/PlaybackRequests.h"
#include "playback/PlaybackSkin.h"
#include "playback/PlaybackTree.h"
#include "playback/TreeSearchIndex.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "skin/LoadBmp.h"
#include "skin/SkinMessages.h"
#include "users/ResultNotice.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

// Client coordinates of the free strip between the record list, which ends at y 582, and the time
// bar, which starts at y 621. Drawing and invalidation share it, so it has to follow the layout in
// OnSize.
const CRect kPendingSizeRect(791, 590, 995, 610);

namespace {

constexpr COLORREF kAreaBack = RGB(27, 27, 27);
constexpr COLORREF kAreaText = RGB(3, 192, 226);
constexpr int kStatusColumn = 6;
constexpr int kProgressColumn = 7;
constexpr int kSearchHistoryLimit = 10;

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

using workspace_access::Send;
using workspace_access::Store;

// Gives null without an application context, so callers test the result before using the page.
CPlaybackDlg* PlaybackPage()
{
    CAppContext* context = PeekAppContext();
    return context ? context->m_windows.pPlaybackDlg : nullptr;
}

// Midnight of t's date with the given time of day.
std::int64_t OnDateOf(std::int64_t date, int hour, int minute, int second)
{
    // Building the time from calendar fields, instead of adding seconds to midnight, keeps the
    // clock time right on a day with a clock change.
    const CTime d(date);
    return CTime(d.GetYear(), d.GetMonth(), d.GetDay(), hour, minute, second).GetTime();
}

// Moves a clock time onto another date: a date on a Friday and a time of Monday 14:30:10 give
// Friday 14:30:10. The time of day within date is dropped.
std::int64_t WithTimeOf(std::int64_t date, std::int64_t timeOfDay)
{
    const CTime t(timeOfDay);
    return OnDateOf(date, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// mkpath also succeeds when the folder is already there; the second test makes sure that the path
// really names a folder.
bool MakeFolder(const QString& folder) { return QDir().mkpath(folder) && QFileInfo(folder).isDir(); }

}  // namespace

// ---- construction

CVideoDownloadDlg::CVideoDownloadDlg() : CDialog((RegisterDownloadSliceResources(), IDD_VIDEO_DOWNLOAD), nullptr)
{
    // The comma expression in the base initialiser has registered the dialog resources by now;
    // that has to happen before CDialog is given the template id.
    m_hEditBrush.CreateSolidBrush(RGB(52, 52, 52));
    m_hCheckBrush.CreateSolidBrush(RGB(62, 62, 62));
}

CVideoDownloadDlg::~CVideoDownloadDlg()
{
    // The routed notice handler captures this page's pointer, so the routing is undone before
    // anything it uses goes away.
    if (m_restoreNoticeSink)
        m_restoreNoticeSink();
    // The shared pointer is cleared only while it still names this page, so the entry of another
    // page is left alone.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pVideoDownloadDlg == this)
        context->m_windows.pVideoDownloadDlg = nullptr;
    if (m_Tree.GetSafeHwnd())
        RemoveSwndProp(m_Tree.GetSafeHwnd());
    if (m_RecordList.GetSafeHwnd())
        RemoveSwndProp(m_RecordList.GetSafeHwnd());
}

BOOL CVideoDownloadDlg::CreatePage(CWnd* pParent) { return Create(IDD_VIDEO_DOWNLOAD, pParent); }

void CVideoDownloadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DL_TREE, m_Tree);
    DDX_Control(pDX, IDC_DL_RECORD_LIST, m_RecordList);
    DDX_Control(pDX, IDC_DL_FROM, m_dtFrom);
    DDX_Control(pDX, IDC_DL_TO, m_dtTo);
    DDX_Control(pDX, IDC_DL_CHECK_FROM, m_chkFrom);
    DDX_Control(pDX, IDC_DL_CHECK_TO, m_chkTo);
}

int CVideoDownloadDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    LOGFONT lf {};
    lf.lfHeight = 15;
    lf.SetFaceName(QStringLiteral("MS Shell Dlg"));
    m_comboFont.CreateFontIndirect(&lf);
    m_cbxSource.SetSkinFont(&m_comboFont);
    m_cbxType.SetSkinFont(&m_comboFont);
    CClientDC dc(this);
    SkinRowTable& table = PlaybackSkinTable();
    const COLORREF white = RGB(255, 255, 255);
    CreateSkinComboFromRow(table, kRowDownloadSource, &m_cbxSource, &dc, this);
    CreateSkinComboFromRow(table, kRowDownloadType, &m_cbxType, &dc, this);
    m_cbxType.SetFaceHeight(m_cbxType.GetCreatedRect(), 20);
    const QString start = Tr("StartDownload");
    const QString end = Tr("EndDownload");
    CreateSkinButtonFromRow(table, kRowDownloadStart, this, &dc, &m_btnStart, &start, white);
    CreateSkinButtonFromRow(table, kRowDownloadEnd, this, &dc, &m_btnEnd, &end, white);
    CreateSkinComboFromRow(table, kRowDownloadSearch, &m_cbxSearch, &dc, this);
    CreateSkinButtonFromRow(table, kRowDownloadFind, this, &dc, &m_btnFind, nullptr, white);
    for (CSkinCbx* combo : {&m_cbxSource, &m_cbxType, &m_cbxSearch})
        combo->m_crText = white;
    m_pBackBitmap = GetSkinBitmapByIndex(table, kPbPageBack);
    // Without a usable bitmap or mask region the window keeps its rectangular shape, and OnPaint
    // has a plain colour to fall back on.
    if (m_pBackBitmap && m_pBackBitmap->GetSafeHandle() && BuildMaskRegion(m_pBackBitmap, nullptr, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    return 0;
}

BOOL CVideoDownloadDlg::OnInitDialog()
{
    // Has to come first: it runs the data exchange that attaches the tree, the list, the pickers
    // and the check boxes, and the calls below need their window handles.
    CDialog::OnInitDialog();
    // The dispatcher reaches the page from here on.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pVideoDownloadDlg = this;
    // The function handed back undoes the routing and is kept for the destructor.
    m_restoreNoticeSink = RouteNoticesToPage(NoticeDownload, [this](int severity, const QString& text) { ShowNotice(severity, text); });
    TranslateDialog(this);
    m_TimeSection.CreateBar(this);
    m_Calendar.CreateCalendar(this);
    SetSwndProp(m_Tree.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_RecordList.GetSafeHwnd(), 1, 0);
    if (CAppContext* context = PeekAppContext()) {
        m_Tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
        m_Tree.SetStore(context->OrganizationStore());
    }
    m_Tree.SetFillWhenShown(true);  // made hidden with the tool bar: filled when first shown
    // The order of the entries in both combo boxes matters, because QueryRecords turns the
    // selected index, not the text, into the record source and type.
    for (const char* key : {LANG_KEY("all"), LANG_KEY("device"), LANG_KEY("platform")})
        m_cbxSource.AddString(Tr(key));
    for (const char* key : {LANG_KEY("All"), LANG_KEY("recordAlarm"), LANG_KEY("move"), LANG_KEY("Common Record")})
        m_cbxType.AddString(Tr(key));
    m_cbxSource.SetCurSel(0);
    m_cbxType.SetCurSel(0);

    // FillRecordList writes columns 0 to 5, so the two columns added here are 6 and 7, the values
    // of kStatusColumn and kProgressColumn. A column put in before them would have to move both
    // constants.
    int index = InitRecordListColumns(m_RecordList, RGB(46, 45, 45), RGB(255, 255, 255), 0);
    m_RecordList.InsertColumn(index++, Tr(LANG_KEY("Status")), LVCFMT_CENTER, 90);
    m_RecordList.InsertColumn(index++, Tr(LANG_KEY("Degree")), LVCFMT_CENTER, 222);
    if (CHeaderCtrl* header = m_RecordList.GetHeaderCtrl()) {
        SetHeaderOwnerDraw(header);
        // More than 7 columns means that index 7 exists; otherwise the list is given no progress
        // column.
        if (header->GetItemCount() > 7)
            m_RecordList.m_nProgressColumn = kProgressColumn;
    }

    m_Menu.CreateMenu();
    m_PopupMenu.CreatePopupMenu();
    m_PopupMenu.AppendMenu(MF_STRING, ID_DL_START_DOWNLOAD, Tr("Start Download"));
    m_PopupMenu.AppendMenu(MF_STRING, ID_DL_END_DOWNLOAD, Tr("End Download"));
    m_Menu.AppendMenu(MF_POPUP, UINT_PTR(m_PopupMenu.GetSafeHmenu()), Tr("&File"));

    m_Tree.SetBkColor(RGB(30, 30, 30));
    m_Tree.SetTextColor(RGB(255, 255, 255));
    FillPlaybackTree(m_Tree);
    RefreshDeviceTree();
    m_cbxSearch.ResetContent();
    for (const QString& text : m_SearchHistory)
        m_cbxSearch.AddString(text);
    CRect client;
    GetClientRect(&client);
    // A size message that came during creation found no time bar or calendar, and OnSize returned
    // early. This call does the first real layout.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

// ---- layout and painting

void CVideoDownloadDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_TimeSection.GetSafeHwnd() || !m_Calendar.GetSafeHwnd())
        return;
    m_TimeSection.SetBarWidths(701, 701);
    // The tree gets about two sevenths of the width less 40: a client 1024 wide gives 1024 - 731 -
    // 40 = 253. This width alone follows the window; the other positions and sizes below are
    // fixed.
    const int treeWidth = cx - cx * 5 / 7 - 40;
    m_Tree.SetWindowPos(nullptr, 25, 50, treeWidth, 323, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_RecordList.SetWindowPos(nullptr, 300, 4, 706, 578, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_Calendar.SetWindowPos(nullptr, 28, 560, 249, 148, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_TimeSection.SetWindowPos(nullptr, 301, 621, 705, 91, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_chkFrom.SetWindowPos(nullptr, 303, 588, 70, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_dtFrom.SetWindowPos(nullptr, 375, 588, 80, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_chkTo.SetWindowPos(nullptr, 460, 588, 70, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_dtTo.SetWindowPos(nullptr, 532, 588, 80, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_MsgBar.UpdatePosition();
}

void CVideoDownloadDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_MsgBar.UpdatePosition();
}

// OnPaint covers the whole client area with the bitmap or a solid fill, so erasing first would
// only add flicker.
BOOL CVideoDownloadDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CVideoDownloadDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_pBackBitmap && m_pBackBitmap->GetSafeHandle())
        BlitBitmap(&dc, m_pBackBitmap, client);
    else
        dc.FillSolidRect(&client, RGB(52, 52, 52));
    DrawPendingSize(&dc);
}

QString CVideoDownloadDlg::PendingSizeText() const
{
    const QString figure = PendingSizeFigure(PendingKilobytes(m_Tasks));
    if (figure.isEmpty())
        return QString();
    // The cut to 31 characters applies to label and figure together.
    return (Tr("Not Finish num:") + QStringLiteral("  ") + figure).left(31);
}

void CVideoDownloadDlg::DrawPendingSize(CDC* pDC)
{
    if (!pDC)
        return;
    // The strip is filled even when there is no text, which wipes a former figure; the text itself
    // is drawn without a background.
    pDC->FillSolidRect(&kPendingSizeRect, kAreaBack);
    const QString text = PendingSizeText();
    if (text.isEmpty())
        return;
    // Stays null without an application context; the text then uses the font already in the device
    // context, and nothing has to be restored.
    CFont* old = nullptr;
    if (CAppContext* context = PeekAppContext())
        old = pDC->SelectObject(&context->CalendarFont());
    CRect inner = kPendingSizeRect;
    inner.DeflateRect(1, 3, 1, 3);
    pDC->SetBkMode(TRANSPARENT);
    DrawTextInRect(pDC, text, kAreaText, kAreaBack, &inner, TRUE);
    if (old)
        pDC->SelectObject(old);
}

// Only the strip is invalidated. The figure is worked out again from m_Tasks when the paint
// message comes, so callers have no value to pass.
void CVideoDownloadDlg::RepaintPendingSize()
{
    if (GetSafeHwnd())
        InvalidateRect(&kPendingSizeRect, FALSE);
}

HBRUSH CVideoDownloadDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    switch (nCtlColor) {
    // The control's background is filled with the returned brush, while its text is drawn on the
    // back colour set here. The two have to match, as RGB(52, 52, 52) does with m_hEditBrush, or
    // the text would stand in a box of another shade.
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        pDC->SetBkColor(RGB(52, 52, 52));
        pDC->SetTextColor(RGB(255, 255, 255));
        return m_hEditBrush;
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        if (pWnd && (pWnd->GetSafeHwnd() == m_chkFrom.GetSafeHwnd() || pWnd->GetSafeHwnd() == m_chkTo.GetSafeHwnd())) {
            pDC->SetTextColor(RGB(160, 160, 160));
            pDC->SetBkColor(RGB(62, 62, 62));
            return m_hCheckBrush;
        }
        // For the other static and button controls, transparent text and a hollow brush let the
        // page's background show through.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(160, 160, 160));
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    default: return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
}

// ---- notices

void CVideoDownloadDlg::ShowNotice(int severity, const QString& text)
{
    // The text is kept even when there is no window to show it in. Severity 0 is shown as
    // information, any other value as an error.
    m_strLastNotice = text;
    if (GetSafeHwnd())
        m_MsgBar.ShowNotice(GetSafeHwnd(), severity == 0 ? kMsgBarInfo : kMsgBarError, text);
}

void CVideoDownloadDlg::Notice(int statusIndex) { ReportPageStatus(NoticeDownload, statusIndex); }

void CVideoDownloadDlg::NoticeReply(const LogicNotify& reply) { ReportPageReply(NoticeDownload, reply); }

// ---- list items and rows

int CVideoDownloadDlg::ItemOfRow(int rowId)
{
    // The row id is the item data and stays with its record, while an item's index is just its
    // place in the list. An answer of -1 is normal: rows merged from a reply have no item until
    // FillRecordList has run.
    if (!m_RecordList.GetSafeHwnd())
        return -1;
    const int count = m_RecordList.GetItemCount();
    for (int i = 0; i < count; ++i)
        if (int(m_RecordList.GetItemData(i)) == rowId)
            return i;
    return -1;
}

// The ids are gathered before anything is changed, so callers can change states and texts or start
// downloads without disturbing the walk over the selected items.
std::vector<int> CVideoDownloadDlg::SelectedRows()
{
    std::vector<int> rows;
    if (!m_RecordList.GetSafeHwnd())
        return rows;
    for (int i = m_RecordList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_RecordList.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(int(m_RecordList.GetItemData(i)));
    return rows;
}

// Writes the list text alone. The state itself lives in m_Tasks, so callers set both; a row
// without an item is passed over.
void CVideoDownloadDlg::SetRowStateText(int rowId, int state)
{
    const int item = ItemOfRow(rowId);
    if (item >= 0)
        m_RecordList.SetItemText(item, kStatusColumn, Tr(DownloadStateKey(state)));
}

// Answers -1 while a row of list 0 is downloading or waiting, otherwise 0. Queries, their replies
// and leaving the page test it, because each of them would change or drop the rows that the queue
// works on.
int CVideoDownloadDlg::IsQueueBusy() const
{
    const int status = m_Tasks.GetQueueStatus(0);
    return status == DownloadQueueStatus::Downloading || status == DownloadQueueStatus::Queued ? -1 : 0;
}

// One pending row is enough. The buttons, the menu and the double click therefore treat a mixed
// selection as something to end and not as something to start.
bool CVideoDownloadDlg::SomeSelectedPending()
{
    for (int rowId : SelectedRows()) {
        const int state = m_Tasks.GetRowState(rowId);
        if (state == DownloadTaskState::Queued || state == DownloadTaskState::Downloading)
            return true;
    }
    return false;
}

// ---- the queue

QString CVideoDownloadDlg::GetSaveTemplate()
{
    // Every failure below shows the same message and gives a null string, which callers take as a
    // sign to queue nothing.
    const auto wrong = [this] {
        MessageBox(Tr("The path is wrong!"), Tr("System Prompt"), MB_ICONWARNING);
        return QString();
    };
    QString root = NormalizePath(PlaybackSettings().DownloadPath);
    if (root.isEmpty())
        return wrong();
    // An absolute setting is used as it stands; a relative one is placed under the application's
    // directory and not under the current folder.
    if (QFileInfo(root).isRelative())
        root = JoinPath(GetAppDirectory(), root);
    // Folders are made from their absolute paths; the process's current folder stays.
    if (!MakeFolder(root))
        return wrong();
    const QString user = PlaybackUserName();
    if (user.isEmpty())
        return wrong();
    // The name becomes one level of the path, so it goes through SanitizeFileNamePart before it is
    // joined. Each user's downloads stay in a folder of their own.
    const QString userFolder = JoinPath(root, SanitizeFileNamePart(user));
    if (!MakeFolder(userFolder))
        return wrong();
    // Only the folders are made here, not this file. The template is handed to each queued row,
    // and BuildDownloadPath works out the path when the row's turn comes.
    return JoinPath(userFolder, QStringLiteral("default.dad"));
}

// Only a path that is too long brings a notice. Every other failure gives an empty string
// silently, and the caller tells the cases apart through why, which may be null.
QString CVideoDownloadDlg::BuildDownloadPath(const DownloadTaskRow& row, DownloadPathResult* why)
{
    const DownloadPath p = BuildDownloadPathFrom(row, Store(), int(LOGIC_TEXT_FIELD));
    if (why)
        *why = p.result;
    if (p.result == DownloadPathResult::TooLong) {
        ShowNotice(kSeverityError, Tr("The path is wrong!"));
        return QString();
    }
    return p.result == DownloadPathResult::Ok ? p.path : QString();
}

int CVideoDownloadDlg::StartNextDownload(int list)
{
    // One download at a time for each list. While a row is downloading the call changes nothing,
    // so handlers can call it without testing first.
    if (m_Tasks.GetQueueStatus(list) == DownloadQueueStatus::Downloading)
        return -1;
    int sent = -1;
    // Takes the first queued row that can be sent. With row A finished, row B queued under a path
    // that is too long and row C queued, A is passed over, B goes back to None and C is sent. A
    // row that stops the walk for another reason stays queued for a later call.
    for (DownloadTaskRow& row : m_Tasks.rows) {
        if (row.state != DownloadTaskState::Queued)
            continue;
        DownloadPathResult why = DownloadPathResult::Ok;
        const QString path = BuildDownloadPath(row, &why);
        if (why == DownloadPathResult::TooLong) {
            // A path the request cannot carry is refused; the rows after it go on.
            row.state = DownloadTaskState::None;
            SetRowStateText(row.rowId, row.state);
            continue;
        }
        if (path.isEmpty())
            break;  // the row stays queued, and the rows after it wait
        // The request carries a copy of the record, so it does not depend on the row in m_Tasks,
        // which may be cleared before the reply comes.
        const DWORD copy = NewMemoryCopy(&row.record, sizeof row.record);
        const std::optional<LogicCommand> cmd = BuildStartDownload(row.rowId, list, row.channel, copy, row.deviceId, path);
        // Playback windows on the same channel of the same device are stopped before the download
        // is requested. Both the channel and the device id have to match; the other windows play
        // on.
        if (CPlaybackDlg* playback = PlaybackPage()) {
            for (int w = 0; w < CPlaybackDlg::kWindowCount; ++w) {
                const PlaybackWindowState& state = playback->WindowState(w);
                if (state.nChannel == row.channel && std::strncmp(state.szDeviceId, row.deviceId, 32) == 0)
                    playback->StopWindow(w);
            }
        }
        CAppContext* context = PeekAppContext();
        ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
        if (!cmd || !logic) {
            DeleteMemory(copy);  // nobody took the buffer
            break;
        }
        // The module owns the buffer from here: it hands it back with its reply (or frees it
        // when it refuses the request).
        logic->PostCommand(&*cmd);
        // The state changes now and not with the reply. The list counts as downloading at once, so
        // a further call cannot send a second row; a reply that reports failure sets the row back.
        row.state = DownloadTaskState::Downloading;
        SetRowStateText(row.rowId, row.state);
        const int item = ItemOfRow(row.rowId);
        // A record of length 0 gets no progress display, as there is no total to measure against.
        if (item >= 0 && row.record.fileLength > 0) {
            m_RecordList.StartRowProgress(item, row.record.fileLength);
            m_RecordList.UpdateRowSpeed(item, 0);
        }
        sent = 1;
        break;
    }
    RepaintPendingSize();
    return sent;
}

// Gives 1 when the row was downloading or queued and has gone back to None, otherwise -1. Only a
// running row needs a stop request, since a queued one was never sent. The next row is not started
// here but left to the caller, because ConfirmLeave stops rows without wanting another one to
// begin.
int CVideoDownloadDlg::StopDownload(int rowId, int list)
{
    DownloadTaskRow row;
    int result = -1;
    // GetRow fills a copy, so the state tested and the record sent below stay as they were while
    // SetRowState changes m_Tasks.
    if (m_Tasks.GetRow(rowId, &row, list) != 0) {
        Notice(22);
    } else if (row.state == DownloadTaskState::Downloading) {
        Send(BuildStopDownload(rowId, list, row.channel, row.deviceId, row.record));
        m_Tasks.SetRowState(rowId, DownloadTaskState::None, nullptr, list);
        SetRowStateText(rowId, DownloadTaskState::None);
        result = 1;
    } else if (row.state == DownloadTaskState::Queued) {
        m_Tasks.SetRowState(rowId, DownloadTaskState::None, nullptr, list);
        SetRowStateText(rowId, DownloadTaskState::None);
        result = 1;
    }
    RepaintPendingSize();
    return result;
}

void CVideoDownloadDlg::QueueSelectedRows(const std::vector<int>& rowIds)
{
    // Fetched once for the whole batch, so a wrong path shows one message and leaves all the rows
    // unchanged.
    const QString templ = GetSaveTemplate();
    if (templ.isEmpty())
        return;
    // The states are not tested here. The start button and the greyed menu entry keep pending rows
    // out, while a finished row is simply queued again.
    for (int rowId : rowIds) {
        m_Tasks.SetRowState(rowId, DownloadTaskState::Queued, &templ);
        SetRowStateText(rowId, DownloadTaskState::Queued);
    }
    StartNextDownload(0);
}

void CVideoDownloadDlg::OnStartDownload() { QueueSelectedRows(SelectedRows()); }

void CVideoDownloadDlg::OnEndDownload()
{
    // All the selected rows are stopped before the next start; otherwise StartNextDownload could
    // pick a queued row that is itself about to be ended.
    for (int rowId : SelectedRows())
        StopDownload(rowId, 0);
    StartNextDownload(0);
}

void CVideoDownloadDlg::OnStartButton()
{
    // With a pending row in the selection the button does nothing, which matches the greyed start
    // entry of the menu.
    if (!SomeSelectedPending())
        OnStartDownload();
}

void CVideoDownloadDlg::OnEndButton()
{
    if (SomeSelectedPending())
        OnEndDownload();
}

void CVideoDownloadDlg::OnRecordDblClk(int item)
{
    // A double click beside the items gives -1. The click starts a single row, so a multiple
    // selection is ignored, and so is a row that is already queued or downloading.
    if (item < 0 || SomeSelectedPending() || m_RecordList.GetSelectedCount() != 1)
        return;
    const QString templ = GetSaveTemplate();
    if (templ.isEmpty())
        return;
    const int rowId = int(m_RecordList.GetItemData(item));
    m_Tasks.SetRowState(rowId, DownloadTaskState::Queued, &templ);
    SetRowStateText(rowId, DownloadTaskState::Queued);
    StartNextDownload(0);
}

// Enables exactly one of the two entries and returns its id. It runs before the menu is shown and
// again on WM_INITMENUPOPUP, so the entries fit the row states at that moment.
UINT CVideoDownloadDlg::UsableMenuItem()
{
    const bool end = SomeSelectedPending();
    if (m_PopupMenu.GetSafeHmenu()) {
        m_PopupMenu.EnableMenuItem(ID_DL_START_DOWNLOAD, MF_BYCOMMAND | (end ? MF_GRAYED : MF_ENABLED));
        m_PopupMenu.EnableMenuItem(ID_DL_END_DOWNLOAD, MF_BYCOMMAND | (end ? MF_ENABLED : MF_GRAYED));
    }
    return end ? ID_DL_END_DOWNLOAD : ID_DL_START_DOWNLOAD;
}

void CVideoDownloadDlg::ShowMenuAtCursor()
{
    UsableMenuItem();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The flags do not ask for the chosen id as a return value, so the choice arrives as a
    // WM_COMMAND and is handled in OnCommand.
    m_PopupMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

bool CVideoDownloadDlg::ValidReply(const LogicNotify* pNotify) const
{
    // A reply counts only for list 0, the one this page uses, and only while the page is active.
    // Replies that come after ConfirmLeave has cleared m_bActive are turned away here.
    return pNotify && m_bActive && DownloadListOf(*pNotify) == 0;
}

void CVideoDownloadDlg::OnStartDownloadReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    // The copy of the record comes back with the reply and is freed whatever happens.
    const ScopedLogicMemory copy(pNotify->payload);
    if (!ValidReply(pNotify))
        return;
    const int rowId = DownloadRowOf(*pNotify);
    // A param1 of 0 means that the start was accepted; any other value goes on to the failure
    // steps below.
    if (pNotify->param1 == 0) {
        // Only the row being downloaded is confirmed; one ended or finished meanwhile stays so.
        if (m_Tasks.GetRowState(rowId) != DownloadTaskState::Downloading)
            return;
        SetRowStateText(rowId, DownloadTaskState::Downloading);
        return;
    }
    // The row has to leave the downloading state before StartNextDownload is called, since that
    // call does nothing while the list counts as downloading. The queue then goes on past the
    // failed row.
    m_Tasks.SetRowState(rowId, DownloadTaskState::None, nullptr);
    SetRowStateText(rowId, DownloadTaskState::None);
    const int item = ItemOfRow(rowId);
    if (item >= 0)
        m_RecordList.StopRowProgress(item);
    StartNextDownload(0);
    NoticeReply(*pNotify);
}

void CVideoDownloadDlg::OnDownloadProgress(const LogicNotify* pNotify)
{
    if (!ValidReply(pNotify))
        return;
    const int rowId = DownloadRowOf(*pNotify);
    // News of a row that is not downloading (ended, finished, or never started) is late or
    // stray: it neither revives the row, which would hold the queue, nor finishes it.
    if (m_Tasks.GetRowState(rowId) != DownloadTaskState::Downloading)
        return;
    const int item = ItemOfRow(rowId);
    // A param1 of 0 reports a download under way, with param2 for the progress display, and 1
    // reports its end. Other values change no row.
    if (pNotify->param1 == 0) {
        m_Tasks.SetRowState(rowId, DownloadTaskState::Downloading, nullptr);
        SetRowStateText(rowId, DownloadTaskState::Downloading);
        if (item >= 0)
            m_RecordList.UpdateRowSpeed(item, pNotify->param2);
    } else if (pNotify->param1 == 1) {
        // This has to come before the row is marked finished: StopDownload sends its request only
        // for a row that is still downloading. It leaves the row at None, which the next line
        // turns into Finished, and only then can the next row start.
        StopDownload(rowId, 0);
        m_Tasks.SetRowState(rowId, DownloadTaskState::Finished, nullptr);
        SetRowStateText(rowId, DownloadTaskState::Finished);
        if (item >= 0)
            m_RecordList.UpdateRowSpeed2(item);
        StartNextDownload(0);
    }
    RepaintPendingSize();
}

void CVideoDownloadDlg::OnStopDownloadReply(const LogicNotify* pNotify)
{
    if (!ValidReply(pNotify))
        return;
    const int rowId = DownloadRowOf(*pNotify);
    // A failed stop brings a notice only; the row keeps the state that StopDownload has already
    // given it.
    if (pNotify->param1 != 0) {
        NoticeReply(*pNotify);
        return;
    }
    // The stop that follows a finished download is answered too; the row stays finished.
    if (m_Tasks.GetRowState(rowId) == DownloadTaskState::Finished)
        return;
    m_Tasks.SetRowState(rowId, DownloadTaskState::None, nullptr);
    SetRowStateText(rowId, DownloadTaskState::None);
    const int item = ItemOfRow(rowId);
    if (item >= 0)
        m_RecordList.StopRowProgress(item);
    RepaintPendingSize();
}

// ---- record queries

std::int64_t CVideoDownloadDlg::GetChosenTime(int mark)
{
    // The date comes from the calendar and the time of day from the time bar: mark 0 reads the
    // first mark, any other value the second. A first mark at 08:15:00 gives 08:15:00 of the
    // chosen day.
    int year = 0, month = 0, day = 0;
    m_Calendar.GetSelectedDate(year, month, day);
    const TimeSectionMark& m = mark == 0 ? m_TimeSection.Mark1() : m_TimeSection.Mark2();
    return CTime(year, month, day, m.hour, m.minute, m.second).GetTime();
}

// Gives 1 when a query was sent and -1 otherwise. The tree selection has to be a channel or an IPC
// device; other nodes end in notice 20.
int CVideoDownloadDlg::QueryRecords(BOOL range)
{
    // Marked idle first, so that each early return leaves the page ready for seeking. Only a query
    // that was really sent clears the flag, at the end.
    m_bQueryIdle = 1;
    const HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item) {
        Notice(20);
        return -1;
    }
    // The rows are about to be dropped, and a queued or running download still needs them.
    if (IsQueueBusy() == -1) {
        Notice(21);
        return -1;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(item));
    if (!node)
        return -1;
    const int source = RecordSourceOfSelection(m_cbxSource.GetCurSel());
    const int type = RecordTypeOfSelection(m_cbxType.GetCurSel());
    if (source < 0 || type < 0)
        return -1;
    m_Tasks.rows.clear();
    m_RecordList.ClearCellData();
    m_RecordList.DeleteAllItems();
    const std::int64_t t0 = GetChosenTime(0);
    // Without a range the query covers the whole chosen day, whatever the time of the first mark.
    // With one, the two marks may stand in either order: 15:00 and 09:30 give 09:30 to 15:00.
    std::int64_t start = OnDateOf(t0, 0, 0, 0);
    std::int64_t end = OnDateOf(t0, 23, 59, 59);
    if (range) {
        const std::int64_t t1 = GetChosenTime(1);
        start = std::min(t0, t1);
        end = std::max(t0, t1);
    }
    CFLDevice* device = nullptr;
    int channel = 0;
    // The compare runs over the whole type field, so only exactly IPC matches. Such a device is
    // queried itself, with channel 0; for other devices one of their channels has to be selected.
    if (node->GetType() == FL_NODE_DEVICE &&
        std::strncmp(static_cast<CFLDevice*>(node)->m_szType, "IPC", sizeof static_cast<CFLDevice*>(node)->m_szType) == 0) {
        device = static_cast<CFLDevice*>(node);
    } else if (node->GetType() == FL_NODE_CHANNEL) {
        auto* ch = static_cast<CFLChannel*>(node);
        // The cast gives null when the store is not there or the parent is no device, and the test
        // below then ends the query.
        device = dynamic_cast<CFLDevice*>(Store() ? Store()->GetParent(ch) : nullptr);
        channel = ch->m_nNumber;
    }
    if (!device) {
        Notice(20);
        return -1;
    }
    // A named local, so the bytes still exist when BuildRecordQuery reads q.deviceId.
    const QByteArray id = FieldBytes(device->m_szId, sizeof device->m_szId);
    RecordQuery q;
    q.sequence = NextSequenceNumber();
    q.dayIndex = DayIndexOf(t0);
    q.page = RecordQueryPage::Download;
    q.source = source;
    q.type = type;
    q.channel = channel;
    q.start = start;
    q.end = end;
    q.deviceId = id.constData();
    const std::optional<LogicCommand> cmd = BuildRecordQuery(q);
    if (!cmd) {
        Notice(9);
        return -1;
    }
    // Stored before the query goes out, so the reply is compared with the new number however soon
    // it arrives.
    m_nQuerySeq = q.sequence;
    Send(*cmd);
    m_RecordList.DeleteAllItems();
    m_bQueryIdle = 0;
    return 1;
}

void CVideoDownloadDlg::OnRecordQueryReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const RecordQueryReply r = ReadRecordQueryReply(*pNotify);
    if (r.page != RecordQueryPage::Download)
        return;  // another page's reply: that page frees it
    // From here the items belong to this page and are freed on every way out, the early returns
    // included.
    const ScopedLogicMemory items(r.items);
    if (!m_bActive) {
        m_bQueryIdle = 1;
        return;
    }
    if (IsQueueBusy() == -1) {
        m_bQueryIdle = 1;
        Notice(21);
        return;
    }
    if (r.result != 0) {
        m_bQueryIdle = 1;
        NoticeReply(*pNotify);
        AfterQueryReply();
        return;
    }
    // The comparison uses only the low 16 bits of the stored number: query 65541 (0x10005) matches
    // a reply numbered 5. Without the mask no reply would match once the numbers pass 65535. A
    // reply to an earlier query is dropped.
    if (r.sequence != (m_nQuerySeq & 0xFFFF))
        return;
    // A reply with records only adds to m_Tasks. The empty reply ends the query: it makes the page
    // idle again and, when rows have been collected, fills the list.
    if (r.count > 0) {
        const auto* list = items.as<RemoteRecordItem>();
        const std::size_t available = MemorySize(r.items) / sizeof(RemoteRecordItem);
        // The announced count is capped by what the memory block holds: 50 announced in a block of
        // 20 items gives 20, and no block gives 0.
        const int count = list ? int(std::min<std::size_t>(std::size_t(r.count), available)) : 0;
        const QByteArray deviceId = FieldBytes(pNotify->deviceId, 32);
        MergeRecords(list, count, r.channel, deviceId.constData(), std::int64_t(r.start));
        m_Tasks.dayIndex = r.dayIndex;
    } else {
        m_bQueryIdle = 1;
        if (m_Tasks.rows.empty()) {
            Notice(22);
        } else {
            Notice(26);
            FillRecordList();
        }
    }
    AfterQueryReply();
}

void CVideoDownloadDlg::AfterQueryReply()
{
    std::int64_t first = 0;
    // The time bar goes to the start of the first record or, without records, to midnight of the
    // chosen day.
    if (m_Tasks.GetFirstRecordStart(&first) == 1)
        SetTimeBarPosition(first);
    else
        SetTimeBarPosition(OnDateOf(GetChosenTime(0), 0, 0, 0));
    // The order matters. The pickers give the range and m_tTo that the next steps use, and the old
    // selection has to go before overlapping rows are selected. The last call then replaces that
    // selection by a single row when the list has items.
    ReadPickers();
    ClearSelection();
    ScrollToRecordAt(m_tTo);
    SelectOverlappingRecords();
    RefreshTimeBar();
    SelectItemLikePlaybackPage();
}

void CVideoDownloadDlg::MergeRecords(const RemoteRecordItem* items, int count, int channel, const char* deviceId,
                                     std::int64_t queryStart)
{
    m_Tasks.channel = channel;
    // The field is zeroed and its last byte is kept out of the copy, so the id stays terminated
    // even when it would fill the field.
    std::memset(m_Tasks.deviceId, 0, sizeof m_Tasks.deviceId);
    if (deviceId)
        std::strncpy(m_Tasks.deviceId, deviceId, sizeof m_Tasks.deviceId - 1);
    MergeDownloadRecords(m_Tasks, items, count, channel, deviceId, queryStart, [] { return NextSequenceNumber(); });
}

void CVideoDownloadDlg::FillRecordList()
{
    if (!m_RecordList.GetSafeHwnd())
        return;
    m_RecordList.ClearCellData();
    m_RecordList.DeleteAllItems();
    const auto clock = [](DWORD t) { return CTime(std::int64_t(t)).Format(QStringLiteral("%H:%M:%S")); };
    int row = 0;
    for (const DownloadTaskRow& r : m_Tasks.rows) {
        m_RecordList.InsertItem(row, QString::number(row + 1));
        m_RecordList.SetItemText(row, 1, clock(r.record.startTime));
        m_RecordList.SetItemText(row, 2, clock(r.record.endTime));
        m_RecordList.SetItemText(row, 3, TranslateText(QLatin1String(RecordSourceKey(r.record.source))));
        m_RecordList.SetItemText(row, 4, TranslateText(QLatin1String(RecordTypeText(r.record.recordType))));
        m_RecordList.SetItemText(row, 5, QString::number(r.record.fileLength));
        // ItemOfRow and SelectedRows depend on this link between list item and task row; the
        // number shown in the first column is only a count from 1.
        m_RecordList.SetItemData(row, DWORD_PTR(r.rowId));
        ++row;
    }
}

void CVideoDownloadDlg::RefreshTimeBar()
{
    // The map starts out zeroed, with one entry for each minute of the day, so without rows the
    // bar is shown empty.
    MinuteMap map {};
    m_Tasks.BuildMinuteMap(map);
    if (m_TimeSection.GetSafeHwnd())
        m_TimeSection.SetSections(kMinutesPerDay, map.data());
}

void CVideoDownloadDlg::SetTimeBarPosition(std::int64_t t)
{
    // The hour scale takes hour and minute, the minute scale minute and second: 14:05:30 sets (14,
    // 5) and (5, 30).
    const CTime c(t);
    if (c.GetHour() < 24)
        m_TimeSection.SetHourPosition(c.GetHour(), c.GetMinute());
    if (c.GetMinute() < 60)
        m_TimeSection.SetMinutePosition(c.GetMinute(), c.GetSecond());
}

void CVideoDownloadDlg::SelectItemLikePlaybackPage()
{
    if (!m_RecordList.GetSafeHwnd() || m_RecordList.GetItemCount() == 0)
        return;
    CPlaybackDlg* playback = PlaybackPage();
    // This is a position in the other page's list, not a row id. It is used only when it fits the
    // count here; otherwise the first row is selected.
    const int wanted = playback && playback->GetSafeHwnd() ? playback->GetSelectedRow() : -1;
    const int count = m_RecordList.GetItemCount();
    for (int i = 0; i < count; ++i)
        m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
    if (wanted >= 0 && wanted < count) {
        m_RecordList.SetItemState(wanted, LVIS_SELECTED, LVIS_SELECTED);
        m_RecordList.EnsureVisible(wanted, FALSE);
    } else {
        m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }
}

// ---- time pickers and the range selection

void CVideoDownloadDlg::ReadPickers()
{
    // A picker that has no window or holds no valid time leaves its stored value as it was.
    CTime t;
    if (m_dtFrom.GetSafeHwnd() && m_dtFrom.GetTime(t) == GDT_VALID)
        m_tFrom = t.GetTime();
    if (m_dtTo.GetSafeHwnd() && m_dtTo.GetTime(t) == GDT_VALID)
        m_tTo = t.GetTime();
}

void CVideoDownloadDlg::ShowPickers()
{
    if (m_dtFrom.GetSafeHwnd())
        m_dtFrom.SetTime(CTime(m_tFrom));
    if (m_dtTo.GetSafeHwnd())
        m_dtTo.SetTime(CTime(m_tTo));
}

void CVideoDownloadDlg::ClearSelection()
{
    if (!m_RecordList.GetSafeHwnd())
        return;
    const int count = m_RecordList.GetItemCount();
    for (int i = 0; i < count; ++i)
        m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
}

void CVideoDownloadDlg::ScrollToRecordAt(std::int64_t t)
{
    DownloadTaskRow row;
    // A time that lies in no record leaves the scroll position alone.
    if (m_Tasks.FindRecordAtTime(&row, t) != 1)
        return;
    const int item = ItemOfRow(row.rowId);
    if (item >= 0)
        m_RecordList.EnsureVisible(item, FALSE);
}

void CVideoDownloadDlg::SelectOverlappingRecords()
{
    if (m_tFrom > m_tTo || !m_RecordList.GetSafeHwnd())
        return;
    for (const DownloadTaskRow& r : m_Tasks.rows) {
        // The record's clock times are moved to the pickers' dates, so only the time of day
        // counts. With pickers at 10:00 and 11:00 of one day, a record from 09:50 to 10:10 is
        // selected, as 10:00 <= 10:10 and 09:50 <= 11:00; one from 11:05 to 11:20 is not, as 11:05
        // is after 11:00.
        const std::int64_t x1 = WithTimeOf(m_tFrom, r.record.startTime);
        const std::int64_t x2 = WithTimeOf(m_tTo, r.record.endTime);
        if (m_tFrom <= x2 && x1 <= m_tTo) {
            const int item = ItemOfRow(r.rowId);
            if (item >= 0)
                m_RecordList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
}

void CVideoDownloadDlg::OnPickerChanged(int id)
{
    ReadPickers();
    ClearSelection();
    // The list scrolls to the end of the range that the user has just changed.
    ScrollToRecordAt(id == IDC_DL_FROM ? m_tFrom : m_tTo);
    SelectOverlappingRecords();
}

LRESULT CVideoDownloadDlg::OnTimeSectionSeek()
{
    const std::int64_t t = GetChosenTime(0);
    // While a query is under way its rows are still coming in, so the pickers and the selection
    // stay as they are.
    if (!m_bQueryIdle) {
        Notice(25);
        return 0;
    }
    // The check boxes say which ends of the range follow the time bar. With both checked the range
    // shrinks to one moment; with neither, the list still scrolls to the time sought.
    if (m_chkFrom.GetSafeHwnd() && m_chkFrom.GetCheck() == BST_CHECKED)
        m_tFrom = t;
    if (m_chkTo.GetSafeHwnd() && m_chkTo.GetCheck() == BST_CHECKED)
        m_tTo = t;
    ShowPickers();
    ClearSelection();
    ScrollToRecordAt(t);
    SelectOverlappingRecords();
    return 0;
}

void CVideoDownloadDlg::OnListCellButton()
{
    int year = 0, month = 0, day = 0;
    m_Calendar.GetSelectedDate(year, month, day);
    const std::int64_t date = CTime(year, month, day, 0, 0, 0).GetTime();
    // The two ends start at the opposite extremes of the day, so the first row replaces both. Rows
    // of 08:00 to 08:30 and 10:00 to 10:20 give 08:00 to 10:20.
    std::int64_t from = OnDateOf(date, 23, 59, 59);
    std::int64_t to = date;
    bool any = false;
    for (int rowId : SelectedRows()) {
        DownloadTaskRow row;
        if (m_Tasks.GetRow(rowId, &row) != 0)
            continue;
        any = true;
        from = std::min(from, WithTimeOf(date, row.record.startTime));
        to = std::max(to, WithTimeOf(date, row.record.endTime));
    }
    // Without a known row the starting extremes would reach the pickers as a reversed range.
    if (!any)
        return;
    m_tFrom = from;
    m_tTo = to;
    ShowPickers();
}

// ---- activation and leaving

void CVideoDownloadDlg::ResetToDay(std::int64_t day)
{
    const CTime d(day);
    m_Calendar.SetDate(d.GetDay(), d.GetMonth(), d.GetYear());
    // Both ends begin at midnight. Only the From box is checked below, so seeking on the time bar
    // moves the start of the range until the user changes the boxes.
    m_tFrom = m_tTo = OnDateOf(day, 0, 0, 0);
    SetTimeBarPosition(m_tFrom);
    m_TimeSection.SetHourPosition(0, 0);
    m_TimeSection.SetMinutePosition(0, 0);
    if (m_chkFrom.GetSafeHwnd())
        m_chkFrom.SetCheck(BST_CHECKED);
    if (m_chkTo.GetSafeHwnd())
        m_chkTo.SetCheck(BST_UNCHECKED);
}

void CVideoDownloadDlg::Activate(const PlaybackSelection* pSelection)
{
    if (!pSelection)
        return;
    // Mode 2 makes the page active on the current day and changes nothing when it already is. Mode
    // 1 brings a channel and a time; it has to follow a mode 2 call and needs an idle queue,
    // because it drops the rows.
    if (pSelection->mode == 2) {
        if (m_bActive)
            return;
        m_bActive = 1;
        m_MsgBar.m_bInUse = 1;
        ResetToDay(CTime::GetCurrentTime().GetTime());
        ShowPickers();
        return;
    }
    if (pSelection->mode != 1 || !m_bActive || m_Tasks.GetQueueStatus(0) != DownloadQueueStatus::Idle)
        return;
    m_Tasks.rows.clear();
    m_RecordList.ClearCellData();
    m_RecordList.DeleteAllItems();
    MinuteMap empty {};
    m_TimeSection.SetSections(kMinutesPerDay, empty.data());
    ResetToDay(pSelection->time);
    SelectTreeChannel(pSelection->deviceId, pSelection->channel);
    // The query reads the tree selection and the calendar, so both have to be set before it.
    QueryRecords(FALSE);
    ShowPickers();
}

int CVideoDownloadDlg::ConfirmLeave()
{
    // A result of 1 means that the user stays, and nothing has been changed by then. A result of 0
    // means that the page has been emptied and may be left.
    if (IsQueueBusy() == -1 &&
        MessageBox(Tr("Are you sure to exit while Recode is downloading?"), Tr("System Prompt"), MB_YESNO) != IDYES)
        return 1;
    // Cleared before the downloads are stopped, so that ValidReply turns away the answers, whose
    // rows are gone by the time they come.
    m_bActive = 0;
    if (m_RecordList.GetSafeHwnd()) {
        const int count = m_RecordList.GetItemCount();
        for (int i = 0; i < count; ++i) {
            const int rowId = int(m_RecordList.GetItemData(i));
            DownloadTaskRow row;
            // Queued rows need no request, as they were never sent; they go when the rows are
            // cleared below.
            if (m_Tasks.GetRow(rowId, &row) == 0 && row.state == DownloadTaskState::Downloading)
                StopDownload(rowId, 0);
        }
    }
    m_Tasks.rows.clear();
    if (m_TimeSection.GetSafeHwnd()) {
        MinuteMap empty {};
        m_TimeSection.SetSections(kMinutesPerDay, empty.data());
    }
    if (m_RecordList.GetSafeHwnd()) {
        m_RecordList.ClearCellData();
        m_RecordList.DeleteAllItems();
    }
    m_MsgBar.m_bInUse = 0;
    m_MsgBar.Close();
    RepaintPendingSize();
    return 0;
}

// ---- the tree

void CVideoDownloadDlg::RefreshDeviceTree() { RebuildSearchIndex(); }

void CVideoDownloadDlg::RebuildSearchIndex()
{
    // The matches, the position and the last hit all refer to entries of the index being replaced,
    // so they are reset together with it.
    m_strLastSearch.clear();
    m_Matches.clear();
    m_SearchIndex.clear();
    m_nSearchPos = 0;
    m_hLastFound = nullptr;
    m_SearchIndex = BuildTreeSearchIndex(m_Tree);
}

void CVideoDownloadDlg::FindNextInTree()
{
    const QString text = m_cbxSearch.GetWindowText();
    const auto nothing = [this] { MessageBox(Tr("Can't find next!"), Tr("System Prompt"), MB_ICONWARNING); };
    if (text.isEmpty()) {
        nothing();
        return;
    }
    // A new text starts a fresh search. The same text, in upper or lower case, steps on through
    // the matches already found.
    if (text.compare(m_strLastSearch, Qt::CaseInsensitive) != 0) {
        m_strLastSearch = text;
        m_nSearchPos = 0;
        m_hLastFound = nullptr;
        m_Matches = FindSearchHits(m_SearchIndex, text);
    }
    if (m_Matches.empty()) {
        nothing();
        return;
    }
    const int count = int(m_Matches.size());
    // After the last match the search begins again: with three matches, calls in a row select 0,
    // 1, 2 and then 0.
    if (m_nSearchPos >= count) {
        m_nSearchPos = 0;
        m_hLastFound = nullptr;
    }
    // Passes over a match that is the item selected last time. The guard ends the loop after count
    // steps, which matters when every match is that same item.
    for (int guard = 0; guard < count && m_Matches[std::size_t(m_nSearchPos)] == m_hLastFound; ++guard)
        m_nSearchPos = (m_nSearchPos + 1) % count;
    const auto hit = static_cast<HTREEITEM>(m_Matches[std::size_t(m_nSearchPos)]);
    m_Tree.SelectItem(hit);
    m_Tree.Select(hit, TVGN_FIRSTVISIBLE);
    ++m_nSearchPos;
    m_hLastFound = hit;
    if (!m_SearchHistory.contains(text)) {
        m_SearchHistory.append(text);
        // New texts go to the end and the oldest leave at the front, so an eleventh text pushes
        // out the first.
        while (m_SearchHistory.size() > kSearchHistoryLimit)
            m_SearchHistory.removeFirst();
    }
    m_cbxSearch.ResetContent();
    for (const QString& entry : m_SearchHistory)
        m_cbxSearch.AddString(entry);
    // Set again after the refill, so the box goes on showing the text that was searched for.
    m_cbxSearch.SetWindowText(text);
}

void CVideoDownloadDlg::WidenSearchDropDown()
{
    CClientDC dc(&m_cbxSearch);
    CFont* old = dc.SelectObject(GetFont());
    int width = 0;
    // Each entry is measured with room for a scroll bar, and the width of one digit is added at
    // the end. Entries of 80 and 120 pixels, a scroll bar of 17 and a digit of 7 give 120 + 17 + 7
    // = 144.
    for (int i = 0; i < m_cbxSearch.GetCount(); ++i)
        width = std::max(width, int(dc.GetTextExtent(m_cbxSearch.GetLBText(i)).cx) + GetSystemMetrics(SM_CXVSCROLL));
    width += int(dc.GetTextExtent(QStringLiteral("0")).cx);
    dc.SelectObject(old);
    m_cbxSearch.SetDroppedWidth(width);
}

void CVideoDownloadDlg::SelectTreeChannel(const char* deviceId, int channel)
{
    if (!deviceId || channel < 0 || !m_Tree.GetSafeHwnd())
        return;
    // The length is limited to 32, so an id that fills its field without a terminator is read no
    // further.
    HTREEITEM device = m_Tree.FindItemInMap2(QString::fromLatin1(deviceId, int(::strnlen(deviceId, 32))));
    if (!device)
        return;
    HTREEITEM target = device;
    COrganizationStore* store = Store();
    auto* node = reinterpret_cast<CFLDevice*>(m_Tree.GetItemData(device));
    // A channel known to the store has to be found among the device's items. If it is not there,
    // the selection is cleared, so the query that follows gives a notice instead of asking for
    // whatever was selected before. For a channel the store does not know, the device itself is
    // selected.
    if (store && node && store->FindDeviceChannel(node, channel)) {
        target = nullptr;
        for (HTREEITEM c = m_Tree.GetChildItem(device); c; c = m_Tree.GetNextSiblingItem(c)) {
            auto* n = reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(c));
            if (n && n->GetType() == FL_NODE_CHANNEL && static_cast<CFLChannel*>(n)->m_nNumber == channel) {
                target = c;
                break;
            }
        }
        if (!target) {
            m_Tree.SelectItem(nullptr);
            return;
        }
    }
    m_Tree.SelectItem(target);
    m_Tree.Select(target, TVGN_FIRSTVISIBLE);
}

// ---- keys, commands and notifications

BOOL CVideoDownloadDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape is swallowed here, because CDialog would take it as cancel and close the page.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    // Enter searches for the next match unless the tree has the focus. It is swallowed in both
    // cases, so it never presses a default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        if (!focus || focus->GetSafeHwnd() != m_Tree.GetSafeHwnd())
            FindNextInTree();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CVideoDownloadDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // This notification comes just before the list opens, in time to set its width.
    if (id == IDC_DL_SEARCH && code == CBN_DROPDOWN) {
        WidenSearchDropDown();
        return CDialog::OnCommand(wParam, lParam);
    }
    switch (id) {
    case ID_DL_START_DOWNLOAD: OnStartDownload(); return TRUE;
    case ID_DL_END_DOWNLOAD: OnEndDownload(); return TRUE;
    default: break;
    }
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_DL_START: OnStartButton(); return TRUE;
    case IDC_DL_END: OnEndButton(); return TRUE;
    case IDC_DL_FIND: FindNextInTree(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CVideoDownloadDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr)
        return CDialog::OnNotify(wParam, lParam, pResult);
    const int id = int(hdr->idFrom);
    if (id == IDC_DL_RECORD_LIST) {
        if (hdr->code == NM_DBLCLK) {
            OnRecordDblClk(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
            return TRUE;
        }
        if (hdr->code == NM_RCLICK) {
            // A right click beside the items shows no menu but still counts as handled.
            if (reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem >= 0)
                ShowMenuAtCursor();
            return TRUE;
        }
    }
    if (id == IDC_DL_TREE) {
        if (hdr->code == NM_DBLCLK) {
            const HTREEITEM item = m_Tree.GetSelectedItem();
            auto* node = item ? reinterpret_cast<CFLXmlNode*>(m_Tree.GetItemData(item)) : nullptr;
            const bool ipc = node && node->GetType() == FL_NODE_DEVICE &&
                             std::strncmp(static_cast<CFLDevice*>(node)->m_szType, "IPC", 3) == 0;
            // Only nodes that can lead to a query start one, so a double click on a department
            // does not bring up the notice about the selection.
            if (ipc || (node && node->GetType() == FL_NODE_CHANNEL))
                QueryRecords(FALSE);
            return TRUE;
        }
        if (hdr->code == TVN_GETINFOTIP) {
            auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
            // One character is kept back for the terminating zero, and the lower limit of 0 covers
            // a buffer size of 0.
            tip->pszText = m_Tree.BuildDeviceTip(tip->hItem).left(std::max(0, tip->cchTextMax - 1));
            *pResult = 0;
            return TRUE;
        }
    }
    if ((id == IDC_DL_FROM || id == IDC_DL_TO) && hdr->code == DTN_DATETIMECHANGE) {
        OnPickerChanged(id);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CVideoDownloadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS:
        m_Tree.ResetItems();
        FillPlaybackTree(m_Tree);
        return 0;
    case WM_DEVICE_STATUS:
        UpdatePlaybackTreeNode(m_Tree, reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_DEVICE_TREE_UPDATE:
        AddPlaybackTreeSubitems(m_Tree);
        return 0;
    case WM_LISTCELL_BUTTON:
        OnListCellButton();
        return 0;
    case WM_CALENDAR_DAY:
        // A day picked in the calendar asks for the whole day, while a range on the time bar asks
        // for the time between its two marks.
        QueryRecords(FALSE);
        return 0;
    case WM_TIMESECTION_SEEK: return OnTimeSectionSeek();
    case WM_TIMESECTION_RANGE:
        QueryRecords(TRUE);
        return 0;
    case WM_INITMENUPOPUP:
        UsableMenuItem();
        return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}
