/*
 * Builds a child panel with six skinned buttons and two lists, tasks and plans, and passes button
 * commands and row runs on to the bottom bar. CreatePanel stores the bar and makes the window
 * hidden; ShowPanel then shapes it and places the controls from ComputeMonitorLayout. The lists
 * are rebuilt whole from the bar's plan document and the running names in its task editor.
 * m_bFullScreen switches between a plain shape 167 wide and a framed one 182 wide, and region,
 * controls and painting all have to follow it. User rights decide which buttons and marks can be
 * used.
 */
#include "tvwall/MonitorDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "skin/BitmapCorners.h"
#include "skin/SkinBitmapStore.h"

namespace {

constexpr COLORREF kListGrey = RGB(30, 30, 30);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The list rectangles are only starting places: ShowPanel moves both lists to the computed layout.
DlgTemplate MonitorTemplate()
{
    DlgTemplate t;
    t.id = IDD_MONITOR_DLG;
    t.rect = CRect(0, 0, 167, 588);
    t.style = WS_CHILD;
    t.fontHeight = 11;
    const DWORD list = WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_MONITOR_TASKS, CRect(0, 201, 167, 347), list, QString()},
        {QStringLiteral("SysListView32"), IDC_MONITOR_PLANS, CRect(0, 351, 167, 497), list, QString()},
    };
    return t;
}

// The button table: command, caption key, the images' common prefix, rectangle.
struct MonitorButtonRow {
    UINT id;
    const char* caption;
    const char* images;
    // Used twice, to place the button and to cut its state images, so a change here affects both.
    CRect rect;
};
// The order matters, since other methods use the index: 0 and 1 follow the task and plan rights, 2
// is the pause button, 3 and 4 share the import/export right and 5 is the close button. An empty
// caption leaves the button with its image alone.
const MonitorButtonRow kButtonRows[6] = {
    {IDC_MONITOR_TASK, LANG_KEY("Task"), "Monitor", CRect(12, 7, 152, 35)},
    {IDC_MONITOR_PLAN, LANG_KEY("Plan"), "Monitor", CRect(12, 43, 152, 71)},
    {IDC_MONITOR_PAUSE, LANG_KEY("Pause"), "Monitor", CRect(12, 79, 152, 107)},
    {IDC_MONITOR_IMPORT, LANG_KEY("Import"), "Monitor", CRect(12, 115, 152, 143)},
    {IDC_MONITOR_EXPORT, LANG_KEY("Export"), "Monitor", CRect(12, 151, 152, 179)},
    {IDC_MONITOR_CLOSE, "", "MonitorConfigHead", CRect(162, 4, 175, 17)},
};

CBitmap* Skin(const char* name)
{
    return GetSkinBitmapStore().Lookup(QLatin1String(name));
}

void DrawPiece(CDC& dc, const char* name, int x, int y, int width, int height)
{
    // A missing bitmap or an empty area draws nothing. Negative sizes have to be refused because
    // StretchBlt would mirror the image: a framed panel 200 high asks for a middle piece of 200 -
    // 235 = -35.
    CBitmap* bitmap = Skin(name);
    if (!bitmap || !bitmap->GetSafeHandle() || width <= 0 || height <= 0)
        return;
    const QImage image = bitmap->GetImage();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc.StretchBlt(x, y, width, height, &memory, 0, 0, image.width(), image.height(), SRCCOPY);
    // The bitmap belongs to the skin store and can be selected into only one device context at a
    // time, so it has to be released for the next paint.
    memory.SelectObject(old);
}

}  // namespace

CMonitorDlg::CMonitorDlg() : CDialog(MonitorTemplate()) {}

// The window is destroyed here, while the object is still whole, so that messages sent during
// destruction reach this class's overrides and live members.
CMonitorDlg::~CMonitorDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMonitorDlg::CreatePanel(CWnd* workspace, CBottomToolDlg* bar)
{
    // Both pointers are borrowed and renewed on each call, even when the window already exists.
    // The bar may be null; the methods that use it check for that.
    m_pWorkspace = workspace;
    m_pBar = bar;
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(MonitorTemplate(), workspace))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CMonitorDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MONITOR_TASKS, m_taskList);
    DDX_Control(pDX, IDC_MONITOR_PLANS, m_planList);
}

BOOL CMonitorDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the two list members to their windows; the
    // list setup below depends on it.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    for (int i = 0; i < 6; ++i) {
        const MonitorButtonRow& row = kButtonRows[i];
        CBitmap images[4];
        // The order matches the arguments of SetSkinBitmaps below. The prefix "Monitor" with the
        // second state gives "Monitor_down.bmp".
        const char* states[4] = {"_normal.bmp", "_down.bmp", "_over.bmp", "_disable.bmp"};
        for (int s = 0; s < 4; ++s)
            CutBitmap(Skin((QByteArray(row.images) + states[s]).constData()), &images[s], row.rect);
        m_buttons[i].Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.rect, this, row.id);
        // A state whose image could not be cut is passed as null instead of as an empty bitmap.
        const auto image = [&images](int s) { return images[s].GetSafeHandle() ? &images[s] : nullptr; };
        m_buttons[i].SetSkinBitmaps(image(0), image(1), image(2), image(3));
        if (*row.caption)
            m_buttons[i].SetButtonText(TranslateText(QLatin1String(row.caption)));
        m_buttons[i].m_crCaption = kWhite;
    }
    m_buttons[5].SetToolTipText(TranslateText(QStringLiteral("Close")));
    // Wide enough for the translated title in the installed face.
    m_title.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(7, 7, 155, 20), this, 0xFFFF);
    m_title.SetTextAndColor(TranslateText(QStringLiteral("MonitorProject")), kWhite);
    // The list member is a reference, so the loop sets up the real controls and not copies. Column
    // 1 later holds the running mark that FillList adds.
    const struct {
        CProcessListCtrl& list;
        const char* first;
        int style;
    } lists[] = {{m_taskList, LANG_KEY("Mission"), 6}, {m_planList, LANG_KEY("Project"), 7}};
    for (const auto& l : lists) {
        l.list.SetBkColor(kListGrey);
        l.list.SetTextBkColor(kListGrey);
        l.list.m_crRowBack = kListGrey;
        l.list.m_crGrid = kListGrey;
        l.list.m_crText = kWhite;
        // The header wears the lists' dark grey with white captions.
        l.list.m_header.m_crBack = kListGrey;
        l.list.m_header.m_crText = kWhite;
        l.list.ListStyle = l.style;
        SetSwndProp(l.list.GetSafeHwnd(), 1, 0);
        l.list.InsertColumn(0, TranslateText(QLatin1String(l.first)), LVCFMT_CENTER, 100);
        l.list.InsertColumn(1, TranslateText(QStringLiteral("running")), LVCFMT_CENTER, 50);
        if (CHeaderCtrl* header = l.list.GetHeaderCtrl())
            SetHeaderOwnerDraw(header);
    }
    return TRUE;
}

BOOL CMonitorDlg::PreTranslateMessage(MSG* pMsg)
{
    // Any message that comes through here hides the right tool strip if it is showing. A workspace
    // of another type, or none, makes the cast null and skips this.
    if (auto* workspace = dynamic_cast<CManageDlg*>(m_pWorkspace);
        workspace && workspace->m_pRightToolDlg && workspace->m_pRightToolDlg->GetSafeHwnd() &&
        workspace->m_pRightToolDlg->IsWindowVisible())
        workspace->m_pRightToolDlg->ShowWindow(SW_HIDE);
    // Enter and Escape are swallowed, because the dialog would otherwise take them as OK and
    // Cancel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- content

void CMonitorDlg::FillList(CProcessListCtrl& list, bool plans, const QString& running, bool clickable)
{
    // Cell data and rows have separate clear calls. Both run before the document check, so without
    // a plan document the list ends up empty and does not keep old rows.
    list.ClearCellData();
    list.DeleteAllItems();
    XMLMonitorScheme* doc = m_pBar ? m_pBar->PlanDocument() : nullptr;
    if (!doc)
        return;
    const std::vector<MonitorRow> rows = MonitorRowsFor(*doc, plans, running);
    for (int r = 0; r < int(rows.size()); ++r) {
        const MonitorRow& row = rows[std::size_t(r)];
        const int item = list.InsertItem(r, row.text);
        // This value, not the row number, is what OnRunTaskRow and OnRunPlanRow hand to the bar.
        list.SetItemData(item, row.itemData);
        list.AddCheckRow(item, 1, row.running ? TRUE : FALSE);
        if (row.running) {
            // Scrolls the running row towards the top. The distance is counted in rows and turned
            // into pixels: item 9 with top index 2 and a row height of 20 asks for 7 * 20 = 140.
            const int distance = item - list.GetTopIndex();
            list.Scroll(CSize(0, distance * list.GetRowHeight()));
        }
        // The running state already went in through AddCheckRow. This flag carries the right to
        // use the marks and is the same for each row.
        list.SetCellCheck(item, 1, clickable ? TRUE : FALSE);
    }
}

void CMonitorDlg::FillRunningLists()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an application object the rights are those of a default UserRights outside admin
    // mode.
    const MonitorButtonRights rights = MonitorRightsFor(app ? app->m_rights : UserRights(), app && app->m_bAdminMode);
    FillList(m_taskList, false, m_pBar ? m_pBar->m_taskEditor.runningTask : QString(), rights.marks);
    FillList(m_planList, true, m_pBar ? m_pBar->m_taskEditor.runningPlan : QString(), rights.marks);
}

void CMonitorDlg::SetPauseText(BOOL paused, BOOL idle)
{
    CxSkinButton& pause = m_buttons[2];
    if (pause.GetSafeHwnd()) {
        pause.SetButtonText(TranslateText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause")));
        pause.EnableWindow(idle ? FALSE : TRUE);
        pause.Invalidate(TRUE);
    }
    // The lists are refilled even if the button has no window yet, because their running marks
    // depend on the same run state.
    FillRunningLists();
}

// Button 2 is left out because SetPauseText governs it by run state, and button 5 because closing
// needs no right.
void CMonitorDlg::EnableByRights()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const MonitorButtonRights rights = MonitorRightsFor(app ? app->m_rights : UserRights(), app && app->m_bAdminMode);
    m_buttons[0].EnableWindow(rights.task ? TRUE : FALSE);
    m_buttons[1].EnableWindow(rights.plan ? TRUE : FALSE);
    m_buttons[3].EnableWindow(rights.importExport ? TRUE : FALSE);
    m_buttons[4].EnableWindow(rights.importExport ? TRUE : FALSE);
    if (m_pBar)
        m_pBar->BuildTaskPlanMenus();
}

// ---- layout and shape

void CMonitorDlg::SetPanelRegion(int height)
{
    const MonitorLayout layout = ComputeMonitorLayout(m_bFullScreen != 0, height);
    const int w = layout.size.cx;
    const int h = layout.size.cy;
    // Two crossing bands cover all but a 10 by 10 square at each corner. The calls below add back
    // what the skin's corner shapes fill there, so the outline follows the bitmaps.
    QRegion region(QRect(0, 10, w, h - 20));
    region += QRect(10, 0, w - 20, h);
    const CBitmap* top = Skin(m_bFullScreen ? "MonitorConfig_top.bmp" : "Monitor_bg.bmp");
    const CBitmap* bottom = Skin(m_bFullScreen ? "MonitorConfig_bottom.bmp" : "MonitorConfig_mid.bmp");
    // Without a bitmap the width falls back to the panel's, which puts the right corner's offset
    // at 0.
    const int topWidth = top && top->GetSafeHandle() ? top->GetImage().width() : w;
    const int bottomWidth = bottom && bottom->GetSafeHandle() ? bottom->GetImage().width() : w;
    // In the framed shape 498 is where the side pieces painted by OnPaint end, 23 + 475. It equals
    // h - 11 at a height of 509.
    const int bottomY = m_bFullScreen ? 498 : h - 11;
    region += RegionFromBitmapCorners(CornerTopLeft, top, 0, 0);
    region += RegionFromBitmapCorners(CornerTopRight, top, w - topWidth, 0);
    region += RegionFromBitmapCorners(CornerBottomLeft, bottom, 0, bottomY);
    region += RegionFromBitmapCorners(CornerBottomRight, bottom, w - bottomWidth, bottomY);
    CRect rc;
    GetWindowRect(&rc);
    // The panel keeps its top left corner. GetWindowRect gives screen coordinates while MoveWindow
    // on a child expects the parent's, hence the conversion.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rc);
    MoveWindow(rc.left, rc.top, w, h, FALSE);
    m_region.DeleteObject();
    m_region.CreateFromRegion(region);
    SetWindowRgn(&m_region, TRUE);
}

// Lays the panel out for the current m_bFullScreen, so that flag has to be set before the call.
// The window itself is not shown here, and CreatePanel leaves it hidden.
void CMonitorDlg::ShowPanel(int height)
{
    m_nHeight = height;
    SetPanelRegion(height);
    if (m_pBar)
        m_pBar->BuildTaskPlanMenus();
    const MonitorLayout layout = ComputeMonitorLayout(m_bFullScreen != 0, height);
    // The loop stops before the close button, which keeps its place from the table. That place
    // spans x 162 to 175, beyond the plain shape's width of 167, so the button appears only in the
    // framed one.
    for (int i = 0; i < 5; ++i)
        m_buttons[i].MoveWindow(&layout.buttons[i], TRUE);
    m_buttons[5].ShowWindow(layout.framed ? SW_SHOW : SW_HIDE);
    m_title.ShowWindow(layout.framed ? SW_SHOW : SW_HIDE);
    m_taskList.MoveWindow(&layout.taskList, TRUE);
    m_planList.MoveWindow(&layout.planList, TRUE);
    Invalidate(TRUE);
}

BOOL CMonitorDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as done; OnPaint draws the surface, and erasing first would flicker.
    return TRUE;
}

void CMonitorDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    const int h = rc.Height();
    // The framed pieces have to meet without gaps: across, 6 + 167 + 9 = 182; down, the background
    // ends at 23 + 201 = 224 and the middle piece at 224 + (h - 235) = h - 11, where the bottom
    // begins.
    if (m_bFullScreen) {
        DrawPiece(dc, "MonitorConfig_top.bmp", 0, 0, 182, 23);
        DrawPiece(dc, "MonitorConfig_bottom.bmp", 0, h - 11, 182, 11);
        DrawPiece(dc, "Monitor_left.bmp", 0, 23, 6, 475);
        DrawPiece(dc, "Monitor_right.bmp", 173, 23, 9, 475);
        DrawPiece(dc, "Monitor_bg.bmp", 6, 23, 167, 201);
        DrawPiece(dc, "MonitorConfig_mid.bmp", 6, 224, 167, h - 235);
    } else {
        DrawPiece(dc, "Monitor_bg.bmp", 0, 0, 167, 201);
        DrawPiece(dc, "MonitorConfig_mid.bmp", 0, 201, 167, h - 201);
    }
}

void CMonitorDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The framed panel can be dragged by its surface: the press is passed on as one on a caption,
    // and the system then moves the window. That message takes screen coordinates. The plain panel
    // stays put.
    if (m_bFullScreen) {
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- commands

LRESULT CMonitorDlg::OnRunTaskRow(WPARAM wParam, LPARAM)
{
    // The low word cannot be negative, so checking against the item count is enough to reject a
    // row that is no longer in the list.
    const int row = LOWORD(wParam);
    if (m_pBar && row < m_taskList.GetItemCount()) {
        m_pBar->OnRunTask(UINT(m_taskList.GetItemData(row)));
        m_pBar->BuildTaskPlanMenus();
    }
    return 0;
}

LRESULT CMonitorDlg::OnRunPlanRow(WPARAM wParam, LPARAM)
{
    // Same steps as for a task, but the row number counts in the plan list, so the two messages
    // are not interchangeable.
    const int row = LOWORD(wParam);
    if (m_pBar && row < m_planList.GetItemCount()) {
        m_pBar->OnRunPlan(UINT(m_planList.GetItemData(row)));
        m_pBar->BuildTaskPlanMenus();
    }
    return 0;
}

BOOL CMonitorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Handled before the bar check, so closing works without a bar. The window is only hidden, and
    // CreatePanel finds it again. Without a bar the other buttons fall through to the base class.
    if (id == IDC_MONITOR_CLOSE) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    if (m_pBar) {
        switch (id) {
        case IDC_MONITOR_TASK: m_pBar->OnTask(); return TRUE;
        case IDC_MONITOR_PLAN: m_pBar->OnPlan(); return TRUE;
        case IDC_MONITOR_PAUSE:
            m_pBar->OnPause();
            m_pBar->BuildTaskPlanMenus();
            return TRUE;
        case IDC_MONITOR_IMPORT: m_pBar->ImportPlanFile(); return TRUE;
        case IDC_MONITOR_EXPORT: m_pBar->ExportPlanFile(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CMonitorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MONITOR_RUN_TASK)
        return OnRunTaskRow(wParam, lParam);
    if (message == WM_MONITOR_RUN_PLAN)
        return OnRunPlanRow(wParam, lParam);
    // The system may copy the old pixels when a window moves; this repaints the whole panel
    // instead. The message still goes on to the base class.
    if (message == WM_MOVE)
        Invalidate(TRUE);
    return CDialog::WindowProc(message, wParam, lParam);
}
