// The remote playback page as a window: creation, initialisation, layout, painting, the
// selection of a video window, the volume bar, keys, the device lists and notices.
#include "playback/PlaybackDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/DrawHelpers.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackResources.h"
#include "playback/PlaybackSkin.h"
#include "playback/PlaybackTree.h"
#include "playback/VideoImplementation.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "users/ResultNotice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kPageBack = RGB(52, 52, 52);
constexpr COLORREF kStatusBack = RGB(27, 27, 27);
constexpr COLORREF kStatusText = RGB(3, 192, 226);
// Fixed client coordinates, 204 by 20 pixels. OnPaint draws the status line here and
// InvalidateStatus invalidates the same rectangle, so the two stay in step through this one
// constant.
const CRect kStatusRect(791, 590, 995, 610);
// The video control's place, 706 by 578 pixels, both when it is created and whenever OnSize lays
// the page out outside full screen.
const CRect kVideoRect(300, 4, 1006, 582);

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

}  // namespace

// ---- the video-window control as the dispatcher sees it

int CPlaybackDlg::VideoControl::GetWindowIndex(HWND hWnd) { return int(m_control.GetWindowIndex(long(hWnd))); }

void CPlaybackDlg::VideoControl::SetWindowBusy(int nIndex, int bBusy)
{
    // A negative index is dropped here and does not reach the control.
    if (nIndex >= 0)
        m_control.SetWindowIdle(nIndex, bBusy);
}

void CPlaybackDlg::VideoControl::ClearWindow(int nIndex)
{
    if (nIndex >= 0)
        m_control.ClearWindow(nIndex);
}

// ---- construction

CPlaybackDlg::CPlaybackDlg(CWnd* parent) : CDialog((RegisterPlaybackResources(), IDD_PLAYBACK_PAGE), parent)
{
    // m_hBackBrush only borrows the handle that m_backBrush owns. OnCtlColor hands it to the
    // system on each request, so the brush object has to live as long as the page.
    m_backBrush.CreateSolidBrush(kPageBack);
    m_hBackBrush = m_backBrush;
    m_StatusLine = ClearedStatusLine();
}

CPlaybackDlg::~CPlaybackDlg()
{
    // The sink installed by OnInitDialog captures this page, so it has to be replaced before the
    // page's memory goes. The function is empty when OnInitDialog never ran. It puts the earlier
    // sink back unconditionally, so a sink installed later on top of this one should be removed
    // first.
    if (m_restoreNoticeSink)
        m_restoreNoticeSink();
    // The table entry is cleared only while it still points at this page. If another page has
    // registered itself in the meantime, its entry stays.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPlaybackDlg == this)
        context->m_windows.pPlaybackDlg = nullptr;
    if (GetSafeHwnd())
        RemoveSwndProp(GetSafeHwnd());
}

BOOL CPlaybackDlg::CreatePage(CWnd* parent) { return Create(IDD_PLAYBACK_PAGE, parent); }

HWND CPlaybackDlg::PlayHandle(int window)
{
    // Gives 0 for an index outside 0 to 3 and also while the video control has no window yet, so
    // callers such as OpenWindowSound have to test the handle before using it.
    if (!ValidWindow(window) || !m_VideoCtrl.GetSafeHwnd())
        return 0;
    return HWND(m_VideoCtrl.GetWindowHwnd(window));
}

HWND GetPlayHandle(int window, CPlaybackDlg* page) { return page ? page->PlayHandle(window) : 0; }

// Null until DoDataExchange has created the video control, so a caller has to check the result.
// The object returned is a member of the page and must not be deleted or kept beyond the page's
// life.
IVideoWindowControl* CPlaybackDlg::GetVideoControl() { return m_VideoCtrl.GetSafeHwnd() ? &m_videoControl : nullptr; }

void CPlaybackDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Data exchange can run more than once. The video control is made by hand and not by the
    // dialog template, so it is created only on the pass that finds it without a window.
    if (!m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.Create(QString(), WS_CHILD | WS_VISIBLE, kVideoRect, this, IDC_PB_VIDEO);
    DDX_Control(pDX, IDC_PB_TREE, m_Tree);
    DDX_Control(pDX, IDC_PB_RECORD_LIST, m_RecordList);
}

int CPlaybackDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The buttons, combo boxes and bars are created here, ahead of OnInitDialog, because that
    // method already adds strings to the combo boxes and shows or hides these controls. The
    // calendar is the exception: OnInitDialog creates it.
    CreateSkinControls();
    m_TimeSection.CreateBar(this);
    m_PbTool.CreateToolBar(this);
    m_PbTool.ShowWindow(SW_HIDE);
    return 0;
}

void CPlaybackDlg::CreateSkinControls()
{
    CClientDC dc(this);
    SkinRowTable& table = PlaybackSkinTable();
    const COLORREF white = RGB(255, 255, 255);
    // Creates one button from its row in the skin table. A null caption is passed on as a null
    // pointer, not as an empty text, and a null tip leaves the button without a tooltip. The
    // caption is a local string handed over by address, valid for the length of the call.
    const auto button = [&](int row, CxSkinButton& b, const char* caption, const char* tip) {
        const QString text = caption ? Tr(caption) : QString();
        CreateSkinButtonFromRow(table, row, this, &dc, &b, caption ? &text : nullptr, white);
        if (tip)
            b.SetToolTipText(Tr(tip));
    };
    button(kRowOrganize, m_btnOrganize, LANG_KEY("Organize"), nullptr);
    button(kRowRecordList, m_btnRecordList, LANG_KEY("record list"), nullptr);
    button(kRowPlay, m_btnPlay, nullptr, LANG_KEY("play"));
    button(kRowStop, m_btnStop, nullptr, LANG_KEY("stop"));
    button(kRowQuick, m_btnQuick, nullptr, LANG_KEY("Quick"));
    button(kRowSlow, m_btnSlow, nullptr, LANG_KEY("Slow"));
    button(kRowPause, m_btnPause, nullptr, LANG_KEY("Pause"));
    button(kRowCapture, m_btnCapture, nullptr, LANG_KEY("CapturePic"));
    button(kRowRecord, m_btnRecord, nullptr, LANG_KEY("Record"));
    button(kRowNextFrame, m_btnNextFrame, nullptr, LANG_KEY("Next Frame"));
    button(kRowAllStop, m_btnAllStop, nullptr, LANG_KEY("Allstop"));
    button(kRowSynPlay, m_btnSynPlay, nullptr, LANG_KEY("Synplay"));
    button(kRowVolume, m_btnVolume, nullptr, nullptr);
    button(kRowSlice, m_btnSlice, LANG_KEY("Slice"), nullptr);
    button(kRowFullScreen, m_btnFullScreen, nullptr, LANG_KEY("FullScreen"));
    CreateSkinSliderFromRow(table, &m_sldPosition, &dc, this, kRowSliderChannel, kRowSliderThumb);
    m_sldPosition.m_nMin = 0;
    m_sldPosition.m_nMax = 100;

    LOGFONT lf {};
    lf.lfHeight = 15;
    lf.SetFaceName(QStringLiteral("MS Shell Dlg"));
    // The font is a member because the combo boxes receive its address, and a local font would be
    // destroyed when this method returns. The source and type boxes get it before they are
    // created; the tree search box is not given it.
    m_comboFont.CreateFontIndirect(&lf);
    m_cbxSource.SetSkinFont(&m_comboFont);
    m_cbxType.SetSkinFont(&m_comboFont);
    CreateSkinComboFromRow(table, kRowSource, &m_cbxSource, &dc, this);
    CreateSkinComboFromRow(table, kRowType, &m_cbxType, &dc, this);
    // The type choice's row is as tall as its list; its face is as tall as the source choice's.
    m_cbxType.SetFaceHeight(m_cbxType.GetCreatedRect(), 20);
    CreateSkinComboFromRow(table, kRowTreeSearch, &m_cbxTreeSearch, &dc, this);
    button(kRowTreeFind, m_btnTreeSearch, nullptr, nullptr);
    for (CSkinCbx* combo : {&m_cbxSource, &m_cbxType, &m_cbxTreeSearch})
        combo->m_crText = RGB(255, 255, 255);
}

BOOL CPlaybackDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dispatcher, the sound logic and the other pages reach the page from here on.
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pPlaybackDlg = this;
    // The page's notices reach its message bar; the others go on where they went.
    const ResultNoticeSink previous = SetResultNoticeSink({});
    // The previous sink is captured by value, which keeps it callable from this one and from
    // m_restoreNoticeSink. Swapping in an empty sink just above is how the previous one is
    // obtained. The capture of this makes the destructor's restore step necessary.
    SetResultNoticeSink([this, previous](const ResolvedNotice& notice) {
        if (notice.page == NoticePlayback)
            ShowNotice(notice.severity, notice.text);
        else if (previous)
            previous(notice);
    });
    m_restoreNoticeSink = [previous] { SetResultNoticeSink(previous); };
    TranslateDialog(this);
    SetSwndProp(m_Tree.GetSafeHwnd(), 1, 0);
    SetSwndProp(m_RecordList.GetSafeHwnd(), 1, 0);
    m_VideoCtrl.Initialize(QString());
    m_VideoCtrl.Dispid39(FALSE);
    m_VideoCtrl.SetOwner(long(GetSafeHwnd()));
    InitVideoWindows();
    m_bSingleView = 0;
    // The starting selection is read from the control once its windows are set up, so that
    // HandleSelection compares later clicks with what the control really has selected.
    m_nCurWindow = int(m_VideoCtrl.GetSelectedWindow());
    m_Calendar.CreateCalendar(this);

    for (const char* key : {LANG_KEY("all"), LANG_KEY("device"), LANG_KEY("platform")})
        m_cbxSource.AddString(Tr(key));
    for (const char* key : {LANG_KEY("All"), LANG_KEY("recordAlarm"), LANG_KEY("move"), LANG_KEY("Common Record")})
        m_cbxType.AddString(Tr(key));
    // Index 0 is the "all" entry in both lists, because it was added first. Changing the order of
    // the keys above would change the default choice.
    m_cbxSource.SetCurSel(0);
    m_cbxType.SetCurSel(0);
    InitRecordList();
    ShowLeftPane(m_nLeftPane);
    // The tree gets its image list and organisation store before FillTree runs further down.
    // Without a context both calls are skipped and the rest of the initialisation goes on.
    if (CAppContext* context = PeekAppContext()) {
        m_Tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
        m_Tree.SetStore(context->OrganizationStore());
    }
    m_Tree.SetFillWhenShown(true);  // made hidden with the tool bar: filled when first shown
    m_Tree.SetBkColor(RGB(30, 30, 30));
    m_Tree.SetTextColor(RGB(255, 255, 255));
    SetToolMode(0);
    // Made after the organisation arrived (the first opening), the tree is filled now.
    FillTree();
    RebuildTreeSearchList();
    m_cbxTreeSearch.ResetContent();
    for (const QString& text : m_SearchHistory)
        m_cbxTreeSearch.AddString(text);
    CRect client;
    GetClientRect(&client);
    // OnSize returns early as long as the calendar has no window, so a size message that came
    // before this method has laid nothing out. Calling it by hand with the current client size
    // does the first real layout.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

void CPlaybackDlg::InitRecordList()
{
    InitRecordListColumns(m_RecordList, RGB(30, 30, 30), RGB(160, 160, 160), LVS_EX_CHECKBOXES);
    if (CHeaderCtrl* header = m_RecordList.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
}

void CPlaybackDlg::InitVideoWindows()
{
    m_VideoCtrl.SetDivision(4);
    for (int i = 0; i < 36; ++i)
        m_VideoCtrl.ClearWindow(i);
}

// ---- layout and painting

void CPlaybackDlg::LayoutLeftPane(int cx)
{
    const int x = LeftPaneEdge(cx);
    // The right edge is the left margin of 25 plus a width of cx - x - 40. If cx - x is 290, the
    // pane is 250 wide and runs from 25 to 275; vertically it runs from 50 to 373. Tree and record
    // list share the rectangle because ShowLeftPane shows one and hides the other.
    const CRect pane(25, 50, 25 + cx - x - 40, 50 + 323);
    m_Tree.MoveWindow(&pane);
    m_RecordList.MoveWindow(&pane);
}

void CPlaybackDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Size messages can arrive while the window is still being built. Both children are needed
    // below, and the calendar is the later of the two to be created.
    if (!m_TimeSection.GetSafeHwnd() || !m_Calendar.GetSafeHwnd())
        return;
    m_TimeSection.SetBarWidths(701, 701);
    m_Calendar.SetWindowPos(nullptr, 28, 560, 249, 148, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_TimeSection.SetWindowPos(nullptr, 301, 621, 705, 91, SWP_NOZORDER | SWP_SHOWWINDOW);
    LayoutLeftPane(cx);
    if (!m_bFullScreen) {
        // The order matters: ShowPageControls(true) shows the tree and the record list together,
        // although they lie on top of each other, and ShowLeftPane then hides the one that is not
        // chosen.
        ShowPageControls(true);
        ShowLeftPane(m_nLeftPane);
        m_VideoCtrl.MoveWindow(&kVideoRect);
    } else {
        // The calendar and the time bar were just shown by SWP_SHOWWINDOW above, so they have to
        // be hidden again here. In full screen OnVideoMouseMove brings the time bar back when the
        // cursor reaches its zone.
        ShowPageControls(false);
        m_VideoCtrl.MoveWindow(0, 0, cx, cy);
    }
    m_MsgBar.UpdatePosition();
}

void CPlaybackDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_MsgBar.UpdatePosition();
}

void CPlaybackDlg::ShowPageControls(bool show)
{
    const int how = show ? SW_SHOW : SW_HIDE;
    // The video control and the tool bar are left out on purpose of the layout: OnSize keeps the
    // video visible in both modes, and OnVideoMouseMove shows and hides the tool bar separately.
    CWnd* controls[] = {&m_btnPlay,      &m_btnStop,     &m_btnQuick,      &m_btnSlow,         &m_btnPause,
                        &m_btnCapture,   &m_btnRecord,   &m_btnNextFrame,  &m_btnAllStop,      &m_btnSynPlay,
                        &m_btnVolume,    &m_btnSlice,    &m_btnFullScreen, &m_Calendar,        &m_TimeSection,
                        &m_Tree,         &m_RecordList,  &m_cbxSource,     &m_cbxType,         &m_cbxTreeSearch,
                        &m_btnTreeSearch, &m_btnOrganize, &m_btnRecordList, &m_sldPosition};
    for (CWnd* w : controls)
        if (w->GetSafeHwnd())
            w->ShowWindow(how);
    for (int id : {IDC_PB_SOURCE_LABEL, IDC_PB_TYPE_LABEL})
        if (CWnd* label = GetDlgItem(id))
            label->ShowWindow(how);
}

void CPlaybackDlg::ShowLeftPane(int pane)
{
    // Pane 1 is the tree with its search box and button. Any other value gives the record list
    // with the position slider; OnCommand uses 2 for it.
    const bool tree = pane == 1;
    for (CWnd* w : std::initializer_list<CWnd*>{&m_Tree, &m_cbxTreeSearch, &m_btnTreeSearch})
        if (w->GetSafeHwnd())
            w->ShowWindow(tree ? SW_SHOW : SW_HIDE);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_RecordList, &m_sldPosition})
        if (w->GetSafeHwnd())
            w->ShowWindow(tree ? SW_HIDE : SW_SHOW);
}

// Reports the background as erased without drawing. OnPaint covers the client area with the page
// bitmap, and in full screen the video control fills it, so a separate erase would only add
// flicker.
BOOL CPlaybackDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CPlaybackDlg::PaintStatus(CDC& dc, const CRect& rect) const
{
    // The fill comes before the test so that old text disappears even when there is nothing to
    // write. A status line that belongs to a window other than the selected one is not drawn.
    dc.FillSolidRect(&rect, kStatusBack);
    if (m_StatusLine.nWindow < 0 || m_StatusLine.nWindow != m_nCurWindow)
        return;
    CAppContext* context = PeekAppContext();
    const QString text = StatusLineText(m_StatusLine);
    // This font may be the one selected into the DC, so it has to outlive the drawing, and the old
    // font is selected back before it is destroyed. Without a context the text is drawn in the
    // DC's current font.
    CFont narrow;
    CFont* old = context ? SelectFontToFit(dc, context->CalendarFont(), narrow, text, rect.Width()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    DrawTextInRect(&dc, text, kStatusText, kStatusBack, &rect, TRUE);
    if (old)
        dc.SelectObject(old);
}

void CPlaybackDlg::OnPaint()
{
    // The paint DC is constructed before the full-screen test because it validates the update
    // region. Returning without it would make the system send WM_PAINT again and again.
    CPaintDC dc(this);
    if (m_bFullScreen)
        return;
    CRect client;
    GetClientRect(&client);
    // The page bitmap goes first, since it covers the whole client area and would paint over the
    // status line and the volume bar.
    BlitBitmap(&dc, GetSkinBitmapByIndex(PlaybackSkinTable(), kPbPageBack), client);
    PaintStatus(dc, kStatusRect);
    dc.FillSolidRect(&m_rcVolume, kStatusBack);
    const int level = WindowState(m_nCurWindow).nVolume;
    for (const CRect& block : VolumeMeterBlocks(m_rcVolume, level))
        dc.FillSolidRect(&block, RGB(0, 255, 255));
}

HBRUSH CPlaybackDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    switch (nCtlColor) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        pDC->SetBkColor(kPageBack);
        pDC->SetTextColor(RGB(255, 255, 255));
        return m_hBackBrush;
    case CTLCOLOR_STATIC:
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(160, 160, 160));
        // With a hollow brush and a transparent text background the labels let the page bitmap
        // show through. Edit and list boxes get the solid page colour instead.
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    default: return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
}

void CPlaybackDlg::InvalidateStatus()
{
    // Both places that can show the status line are invalidated, the page and the tool bar if it
    // has a window. FALSE skips the erase step, as PaintStatus fills its background itself.
    InvalidateRect(&kStatusRect, FALSE);
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.InvalidateStatus();
}

void CPlaybackDlg::RepaintVolume()
{
    InvalidateRect(&m_rcVolume, FALSE);
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.InvalidateVolume();
}

void CPlaybackDlg::UpdateStatusText(int window, BOOL querying)
{
    // Replies can concern a window that is not selected. They are ignored here, so the line stays
    // that of the selected window; HandleSelection composes it anew when the selection changes.
    if (!ValidWindow(window) || window != m_nCurWindow)
        return;
    m_StatusLine = ComposeStatusLine(window, WindowState(window), querying != 0);
    InvalidateStatus();
}

// ---- volume

void CPlaybackDlg::OnVolumeClick(const CRect& bar, CPoint point)
{
    // WindowState masks its index with 3, so it cannot run outside the array, but a wrong index
    // silently lands on another window: -1 gives window 3. Check with ValidWindow first where the
    // index is not known to be in range.
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    if (w.nState < PlaybackState::Playing)
        return;
    // The level is the distance in pixels from the left edge of the bar that was passed in,
    // limited to the width of the page's own bar, 770 - 706 = 64. A click at x = 738 on the page's
    // bar gives 32, half the range; a click left of the bar gives 0.
    w.nVolume = std::clamp(int(point.x - bar.left), 0, int(m_rcVolume.Width()));
    CAppContext* context = PeekAppContext();
    if (w.nVolume > 0) {
        OpenWindowSound(m_nCurWindow);
    } else if (context) {
        // Level 0 closes the sound instead of setting a silent volume, provided this window's
        // device and channel are the ones being heard.
        context->CloseSoundIfCurrent(w.szDeviceId, w.nChannel, 2);
    }
    RepaintVolume();
}

void CPlaybackDlg::OpenWindowSound(int window)
{
    CAppContext* context = PeekAppContext();
    PlaybackWindowState& w = WindowState(window);
    const HWND play = PlayHandle(window);
    if (!context || !play)
        return;
    // The sound is opened first and its volume set afterwards. VolumeOfLevel needs the bar's width
    // as well as the level, because the stored level is in pixels.
    context->OpenSound(play, w.szDeviceId, w.nChannel, 2);
    if (ILogicMdl* logic = context->LogicMdl())
        logic->SetPlayVolume(play, VolumeOfLevel(w.nVolume, m_rcVolume.Width()));
}

void CPlaybackDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_rcVolume.PtInRect(point)) {
        // The page's face drags the playback window.
        if (CWnd* parent = GetParent()) {
            // WM_NCLBUTTONDOWN carries screen coordinates, while the click arrives in client
            // coordinates. HTCAPTION makes the parent treat it as a press on its title bar, which
            // starts a move.
            CPoint screen = point;
            ClientToScreen(&screen);
            parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    OnVolumeClick(m_rcVolume, point);
    CDialog::OnLButtonDown(nFlags, point);
}

void CPlaybackDlg::OnChannelStateNotify(const char* pszDeviceId, int nChannel)
{
    PlaybackWindowState& w = WindowState(m_nCurWindow);
    // Only the selected window is compared. The length limit keeps the comparison inside the
    // device id field even if that field has no terminating zero.
    if (!pszDeviceId || w.nChannel != nChannel || std::strncmp(w.szDeviceId, pszDeviceId, sizeof w.szDeviceId) != 0)
        return;
    w.nVolume = 0;
    if (GetSafeHwnd())
        RepaintVolume();
}

// ---- selecting a window

void CPlaybackDlg::SelectWindow(int window)
{
    m_VideoCtrl.SelectWindow(window);
    if (m_VideoCtrl.GetSelectedWindow() == -1)
        m_VideoCtrl.GetSelectedWindow();
    m_nCurWindow = window;
}

// The control has already moved its own selection when its event arrives, so the page compares it
// with m_nCurWindow to see whether the window changed. With window 0 current, a click on window 2
// refreshes the views for 2, while a double click on the current window skips that and just
// switches the single view.
void CPlaybackDlg::HandleSelection(bool doubleClick)
{
    const int selected = int(m_VideoCtrl.GetSelectedWindow());
    if (selected != m_nCurWindow) {
        // While a record query is running the selection may not change. The control is set back to
        // the old window, and the return also keeps a double click from switching the single view.
        if (!m_bQueryIdle) {
            m_VideoCtrl.SelectWindow(m_nCurWindow);
            Notice(25);
            return;
        }
        if (ValidWindow(selected)) {
            // Set before the refresh calls, because UpdateStatusText ignores a window that is not
            // current and the volume bar is painted from the current window's level. A selection
            // outside 0 to 3 leaves the old window current.
            m_nCurWindow = selected;
            RefreshWindowView(selected);
            if (!doubleClick) {
                FillRecordList(selected);
                SelectTreeItemOfWindow(selected);
                ScrollListToCurrentRecord(selected);
                UpdateStatusText(selected, 0);
            }
        }
        RepaintVolume();
        if (!doubleClick)
            return;
    }
    if (doubleClick) {
        // In full screen a double click leaves the single view as it is and only updates the
        // status text.
        if (!m_bFullScreen) {
            m_bSingleView = !m_bSingleView;
            m_VideoCtrl.SetSingleView(m_bSingleView);
        }
        UpdateStatusText(int(m_VideoCtrl.GetSelectedWindow()), 0);
    }
}

void CPlaybackDlg::Click() { OnVideoWindowClick(); }
void CPlaybackDlg::DblClick() { OnVideoDblClick(); }
void CPlaybackDlg::MouseMove(short index, short buttons, long x, long y) { OnVideoMouseMove(index, buttons, x, y); }
void CPlaybackDlg::ContextMenu(long, long, long) { OnVideoWindowSelected(); }
void CPlaybackDlg::OnVideoWindowSelected() { HandleSelection(false); }
void CPlaybackDlg::OnVideoWindowClick() { HandleSelection(false); }
void CPlaybackDlg::OnVideoDblClick() { HandleSelection(true); }

void CPlaybackDlg::OnVideoMouseMove(short, short, long, long)
{
    if (!m_bFullScreen)
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect page;
    GetWindowRect(&page);
    CRect barRect;
    m_TimeSection.GetWindowRect(&barRect);
    // The zone is as large as the time bar and centred on the page's bottom edge, in screen
    // coordinates. For a page at 0,0 of 1920 by 1080 and a bar of 705 by 91 it runs from 607 to
    // 1312 and from 989 to 1080.
    const CRect barZone(page.left + (page.Width() - barRect.Width()) / 2, page.bottom - barRect.Height(),
                        page.left + (page.Width() + barRect.Width()) / 2, page.bottom);
    const bool barShown = m_TimeSection.IsWindowVisible();
    // Acts only when the cursor's place and the bar's visibility disagree, so the many mouse moves
    // inside or outside the zone cause no repeated window calls.
    if (barZone.PtInRect(cursor) && !barShown) {
        CRect inPage = barZone;
        // The time bar is positioned in the page's client coordinates, so the zone is converted.
        // The tool bar below is placed with screen coordinates and needs no conversion.
        ScreenToClient(&inPage);
        m_TimeSection.SetWindowPos(&CWnd::wndTop, inPage.left, inPage.top, inPage.Width(), inPage.Height(),
                                   SWP_SHOWWINDOW);
    } else if (!barZone.PtInRect(cursor) && barShown) {
        m_TimeSection.ShowWindow(SW_HIDE);
    }
    const CRect toolZone(page.left + (page.Width() - 706) / 2, page.top, page.left + (page.Width() + 706) / 2,
                         page.top + 32);
    const bool toolShown = m_PbTool.IsWindowVisible();
    if (toolZone.PtInRect(cursor) && !toolShown) {
        // SWP_NOACTIVATE lets the tool bar appear without taking the activation away from the
        // window in use.
        m_PbTool.SetWindowPos(&CWnd::wndTopMost, toolZone.left, toolZone.top, 706, 32, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else if (!toolZone.PtInRect(cursor) && toolShown) {
        m_PbTool.ShowWindow(SW_HIDE);
    }
}

// ---- keys, commands and messages

BOOL CPlaybackDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape is consumed in both cases, so the dialog's default handling of the key does not run.
    // Outside full screen it has no effect.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (m_bFullScreen)
            OnFullScreen();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        // Enter starts the tree search unless the tree itself has the focus. It is consumed either
        // way and does not trigger a default button.
        if (focus && focus->GetSafeHwnd() != m_Tree.GetSafeHwnd())
            FindNextInTree();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPlaybackDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The search box is handled before the BN_CLICKED filter, because its drop-down notice has a
    // different code. The list is widened first and the message then still goes to the base class.
    if (id == IDC_PB_TREE_SEARCH) {
        if (code == CBN_DROPDOWN)
            WidenSearchDropDown();
        return CDialog::OnCommand(wParam, lParam);
    }
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PB_PLAY: OnPlay(); return TRUE;
    case IDC_PB_PAUSE: OnPause(); return TRUE;
    case IDC_PB_STOP: OnStop(); return TRUE;
    case IDC_PB_ALL_STOP: OnAllStop(); return TRUE;
    case IDC_PB_SYN_PLAY: OnSynPlay(); return TRUE;
    case IDC_PB_QUICK: OnQuick(); return TRUE;
    case IDC_PB_SLOW: OnSlow(); return TRUE;
    case IDC_PB_NEXT_FRAME: OnNextFrame(); return TRUE;
    case IDC_PB_RECORD: OnRecord(); return TRUE;
    case IDC_PB_CAPTURE: OnCapturePicture(); return TRUE;
    case IDC_PB_SLICE: OnSlice(); return TRUE;
    case IDC_PB_FULL_SCREEN: OnFullScreen(); return TRUE;
    case IDC_PB_TREE_FIND: FindNextInTree(); return TRUE;
    case IDC_PB_ORGANIZE:
        m_nLeftPane = 1;
        ShowLeftPane(1);
        return TRUE;
    case IDC_PB_RECORD_LIST_TAB:
        m_nLeftPane = 2;
        ShowLeftPane(2);
        // The list has to be filled before the row is selected, since the record id is looked up
        // among the rows of the current window.
        FillRecordList(m_nCurWindow);
        SelectRecordRow(WindowState(m_nCurWindow).nRecordId);
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CPlaybackDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr)
        return CDialog::OnNotify(wParam, lParam, pResult);
    if (int(hdr->idFrom) == IDC_PB_TREE) {
        switch (hdr->code) {
        case TVN_SELCHANGED: OnTreeSelChanged(); return TRUE;
        case NM_DBLCLK: OnTreeDblClk(); return TRUE;
        case TVN_GETINFOTIP: {
            auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
            // One place is kept for the terminating zero: a capacity of 80 allows 79 characters.
            // The lower limit of 0 matters because a capacity of 0 would give -1, which
            // QString::left takes as the whole string.
            tip->pszText = m_Tree.BuildDeviceTip(tip->hItem).left(std::max(0, tip->cchTextMax - 1));
            *pResult = 0;
            return TRUE;
        }
        default: break;
        }
    }
    if (int(hdr->idFrom) == IDC_PB_RECORD_LIST) {
        switch (hdr->code) {
        case LVN_ITEMCHANGED: OnListItemChanged(reinterpret_cast<const NMLISTVIEW*>(lParam)); return TRUE;
        case NM_CLICK: OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam)); return TRUE;
        case NM_DBLCLK: OnListDblClk(reinterpret_cast<const NMITEMACTIVATE*>(lParam)); return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CPlaybackDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_REFRESH_DEVICE_LISTS:
        // The fill reuses the items position by position, so the selection stays.
        m_Tree.ResetItems();
        FillTree();
        return 0;
    case WM_DEVICE_STATUS:
        // wParam is a bare pointer to the device id, so the text has to stay valid until this
        // message has been handled.
        UpdateTreeNode(reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_DEVICE_TREE_UPDATE:
        AddTreeSubitems();
        return 0;
    case WM_CALENDAR_DAY: return OnCalendarDay();
    case WM_TIMESECTION_SEEK: return OnTimeSectionSeek(wParam);
    case WM_TIMESECTION_RANGE: return OnTimeRangePicked();
    case WM_SKINSLIDER_POS:
        // The message names its slider by address in wParam. One from a different slider is
        // swallowed without effect.
        if (reinterpret_cast<CSkinSlider*>(wParam) == &m_sldPosition)
            OnPositionSliderReleased(lParam);
        return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

// ---- device lists

void CPlaybackDlg::FillTree() { FillPlaybackTree(m_Tree); }

void CPlaybackDlg::UpdateTreeNode(const char* deviceId) { UpdatePlaybackTreeNode(m_Tree, deviceId); }

void CPlaybackDlg::AddTreeSubitems() { AddPlaybackTreeSubitems(m_Tree); }

// Leaves the tree's own items alone; those are refilled by WM_REFRESH_DEVICE_LISTS.
void CPlaybackDlg::RefreshDeviceTree() { RebuildTreeSearchList(); }

// ---- notices

void CPlaybackDlg::ShowNotice(int severity, const QString& text)
{
    // Without a window the notice is dropped, and LastNotice keeps the text before it. Severity 0
    // is shown as information and any other value as an error.
    if (!GetSafeHwnd())
        return;
    m_strLastNotice = text;
    m_MsgBar.ShowNotice(GetSafeHwnd(), severity == 0 ? kMsgBarInfo : kMsgBarError, text);
}

void CPlaybackDlg::Notice(int statusIndex)
{
    ResultNotice notice;
    // The page tag is what leads the notice back here: the sink from OnInitDialog passes notices
    // marked NoticePlayback to ShowNotice and hands the others to the previous sink.
    notice.page = NoticePlayback;
    notice.kind = NoticeStatus2;
    notice.value = statusIndex;
    ReportLogicResult(notice);
}

void CPlaybackDlg::NoticeReply(const LogicNotify& reply)
{
    ResultNotice notice;
    notice.page = NoticePlayback;
    // The leading :: is needed because this method has the same name as the notice kind and would
    // hide it.
    notice.kind = ::NoticeReply;
    // Only the address of the caller's reply is stored, so the notice is good for the duration of
    // this call.
    notice.reply = &reply;
    ReportLogicResult(notice);
}

// ---- selection for the download page

void CPlaybackDlg::GetSelection(PlaybackSelection* out)
{
    // With no valid window the output is left untouched, so the caller should pass a freshly
    // initialised structure. With a valid window below the Listed state, mode becomes 0 and the
    // other fields keep what they held.
    if (!out || !ValidWindow(m_nCurWindow))
        return;
    out->mode = 0;
    const PlaybackWindowState& w = WindowState(m_nCurWindow);
    if (w.nState >= PlaybackState::Listed) {
        out->mode = 1;
        out->channel = w.nChannel;
        out->time = PickedStartTime();
        // Copies the full 32 bytes of the destination field, so the window state's device id must
        // not be made shorter than that.
        std::memcpy(out->deviceId, w.szDeviceId, sizeof out->deviceId);
    }
}
