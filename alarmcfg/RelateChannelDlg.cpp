/*
 * Edits which camera is shown in each alarm window of a rule, together with its preset and three
 * switches. FillCameras loads the cameras into m_windows, keyed by window number from 1, while
 * m_nUsed is indexed by row from 0 and tells whether that window has a camera. A click on a name
 * cell opens the tree, whose pick returns as WM_RELATE_CHANNEL_DROP, and OnCleanWindow empties a
 * window again. Picks go into the map at once, but preset and switches stay in the list cells
 * until OnOK copies them over and notifies the parent. GetCameras should therefore be called from
 * that notification or later.
 */
#include "alarmcfg/RelateChannelDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/LangKey.h"
#include "platform/win/Messages.h"
#include "platform/win/Text.h"

#include <iterator>

// A number within range is kept without looking at used; only others, such as 0, get the lowest
// free window. With window 1 taken and 2 free, id 0 gives 2. The result is -1 when no window is
// free.
int PickCameraWindow(int cameraId, const bool used[kRelateWindows])
{
    if (cameraId >= 1 && cameraId <= kRelateWindows)
        return cameraId;
    for (int w = 0; w < kRelateWindows; ++w)
        if (!used[w])
            return w + 1;
    return -1;
}

std::int32_t WithSwitchBits(std::int32_t nparam2, bool light, bool assist1, bool assist2)
{
    // The three switch bits are cleared before being set from the arguments, so a switch can go
    // off and the other bits of nparam2 survive.
    return (nparam2 & ~(RELCHN_LIGHT | RELCHN_ASSIST1 | RELCHN_ASSIST2)) | (light ? RELCHN_LIGHT : 0) |
           (assist1 ? RELCHN_ASSIST1 : 0) | (assist2 ? RELCHN_ASSIST2 : 0);
}

namespace {

constexpr int kClientWidth = 728;
constexpr int kClientHeight = 189;
constexpr int kListHeight = 140;
constexpr int kTreeWidth = 236;
constexpr int kTreeHeight = 477;
constexpr int kPresetDigits = 128;

DlgTemplate PageTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_CHANNEL_DLG;
    t.caption = QStringLiteral("RelateWindowConfig");
    t.rect = CRect(0, 0, kClientWidth, kClientHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_RELCHN_LIST, CRect(12, 8, 12 + kRelateChannelListWidth, 8 + kListHeight),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
         QString()},
        {QStringLiteral("Button"), IDC_RELCHN_OK, CRect(282, 156, 356, 180), WS_VISIBLE | WS_TABSTOP, QStringLiteral("OK")},
        {QStringLiteral("Button"), IDC_RELCHN_CANCEL, CRect(372, 156, 446, 180), WS_VISIBLE | WS_TABSTOP,
         QStringLiteral("Cancel")},
    };
    return t;
}

COrganizationStore* Store()
{
    // Null while there is no application context, so callers test the result.
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

QString Name(const char* field) { return FieldText(field, 32); }

}  // namespace

CRelateChannelDlg::CRelateChannelDlg() : CAlarmCfgDialog(PageTemplate()) {}

CRelateChannelDlg::~CRelateChannelDlg()
{
    // The window is destroyed here, while the list and tree members still exist; the base
    // destructor would run after they are gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRelateChannelDlg::CreatePage(CWnd* parent)
{
    // Calling this again is harmless: an existing page is kept with its contents.
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(PageTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CRelateChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RELCHN_LIST, m_list);
}

BOOL CRelateChannelDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_list, so it has to come before the list
    // is used.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const COLORREF face = RGB(173, 171, 166);
    m_list.SetBkColor(face);
    m_list.SetTextBkColor(face);
    m_list.m_crRowBack = face;
    m_list.m_header.m_crBack = face;
    m_list.ListStyle = 3;
    const struct {
        const char* key;
        int format, width;
    } columns[] = {{LANG_KEY("Window"), LVCFMT_CENTER, 70},   {LANG_KEY("Histology"), LVCFMT_LEFT, 110},
                   {LANG_KEY("Device"), LVCFMT_LEFT, 110},    {LANG_KEY("Channel"), LVCFMT_LEFT, 110},
                   {LANG_KEY("Preset"), LVCFMT_CENTER, 70},   {LANG_KEY("light"), LVCFMT_CENTER, 50},
                   {LANG_KEY("Assist1"), LVCFMT_CENTER, 60},  {LANG_KEY("Assist2"), LVCFMT_CENTER, 60},
                   {LANG_KEY("Oper"), LVCFMT_CENTER, 50}};
    // The position in the array becomes the column index, so its order must stay in step with the
    // RELCHN_COL_ constants.
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list.InsertColumn(i, TranslateText(QLatin1String(columns[i].key)), columns[i].format, columns[i].width);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    m_treeDlg.CreateTree(this);
    return TRUE;
}

BOOL CRelateChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_RELCHN_OK: OnOK(); return TRUE;
    case IDC_RELCHN_CANCEL: OnCancel(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CRelateChannelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LISTCELL_CLICK: return OnListCellClick(wParam, lParam);
    case WM_RELATE_CHANNEL_DROP: return OnChannelDrop(wParam, lParam);
    case WM_LISTROW_CLICK: return OnCleanWindow(wParam, lParam);
    // A toggled switch is only noted as a change here; its value is read from the cell in OnOK.
    case WM_LISTCELL_CHECK: m_bModified = TRUE; return 0;
    case WM_LISTCELL_BUTTON: return 0;
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CRelateChannelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Size messages can arrive during creation, before the list is attached. Afterwards position
    // and height are kept and the width is put back to its fixed value.
    if (m_list.GetSafeHwnd()) {
        CRect rc;
        m_list.GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_list.MoveWindow(rc.left, rc.top, kRelateChannelListWidth, rc.Height(), TRUE);
    }
}

void CRelateChannelDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Pretends the press hit the caption, so the window can be dragged by its client area. That
    // message takes screen coordinates, hence the conversion.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(screen.x, screen.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- filling

void CRelateChannelDlg::FillCameras(std::vector<AlarmRelateChannel>& cameras, int ruleId, const char* deviceId)
{
    m_windows.clear();
    m_list.DeleteAllRows();
    // Row r stands for window r + 1 throughout, and the item data holds the window number.
    for (int row = 0; row < kRelateWindows; ++row) {
        m_list.InsertItem(row, QString::number(row + 1));
        m_list.SetItemData(row, DWORD_PTR(row + 1));
        m_nUsed[row] = 0;
    }
    for (AlarmRelateChannel& camera : cameras) {
        bool used[kRelateWindows];
        // Rebuilt for each camera, because the cameras placed before it may have taken windows.
        for (int w = 0; w < kRelateWindows; ++w)
            used[w] = m_nUsed[w] != 0;
        const int window = PickCameraWindow(camera.id, used);
        if (window < 0)
            continue;
        // The window is written back into the caller's vector, even if the row cannot be filled
        // afterwards.
        camera.id = window;
        // FillWindowRow refreshes the names in this copy, leaving those in the caller's vector as
        // they were. If it fails, the window stays unused and GetCameras leaves the camera out.
        AlarmRelateChannel shown = camera;
        if (FillWindowRow(shown, window - 1)) {
            m_windows[window] = shown;
            m_nUsed[window - 1] = 1;
        }
    }
    // Unused windows get a blank map entry too, since OnOK counts only rows that have one.
    for (int row = 0; row < kRelateWindows; ++row)
        if (!m_nUsed[row])
            SetEmptyWindow(row);
    m_nRuleId = ruleId;
    CopyTextToField(m_szDevId, sizeof m_szDevId, QByteArray(deviceId ? deviceId : ""));
    // Makes the next click on a name cell select the rule's device in the tree, once.
    m_bFilled = TRUE;
}

BOOL CRelateChannelDlg::FillWindowRow(AlarmRelateChannel& camera, int row)
{
    COrganizationStore* store = Store();
    CFLDevice* device = store ? store->FindDeviceById(FieldBytes(camera.devid, sizeof camera.devid).constData()) : nullptr;
    CFLXmlNode* parent = device ? store->GetParent(device) : nullptr;
    // Checked before the row is touched, so a camera whose device is missing or not directly under
    // a department leaves the list unchanged.
    if (!device || !parent || parent->GetType() != FL_NODE_DEPARTMENT)
        return FALSE;
    const auto* department = static_cast<CFLDepartment*>(parent);
    FLCopyText(camera.depname, department->m_szTitle, sizeof camera.depname);
    FLCopyText(camera.devname, device->m_szTitle, sizeof camera.devname);
    // Devtype 2 means the whole device, which shows its own title as channel name. For a channel
    // that is no longer found, the stored name stays.
    if (camera.devtype == 2)
        FLCopyText(camera.chlname, device->m_szTitle, sizeof camera.chlname);
    else if (CFLChannel* channel = store->FindDeviceChannel(device, camera.chlindex))
        FLCopyText(camera.chlname, channel->m_szName, sizeof camera.chlname);
    m_list.DeleteRow(row, FALSE);
    m_list.SetItemText(row, RELCHN_COL_DEPARTMENT, Name(camera.depname));
    m_list.SetItemText(row, RELCHN_COL_DEVICE, Name(camera.devname));
    m_list.SetItemText(row, RELCHN_COL_CHANNEL, Name(camera.chlname));
    m_list.SetItemText(row, RELCHN_COL_PRESET, QString());
    m_list.SetCellEdit(row, RELCHN_COL_PRESET, Name(camera.point), kPresetDigits);
    const std::pair<int, std::int32_t> checks[] = {
        {RELCHN_COL_LIGHT, RELCHN_LIGHT}, {RELCHN_COL_ASSIST1, RELCHN_ASSIST1}, {RELCHN_COL_ASSIST2, RELCHN_ASSIST2}};
    for (const auto& [column, bit] : checks) {
        m_list.AddCheckRow(row, column, (camera.nparam2 & bit) ? TRUE : FALSE);
        m_list.SetCellCheck(row, column, TRUE);
    }
    m_list.SetCellButton(row, RELCHN_COL_OPER, QString(), TranslateText(QStringLiteral("Clean")));
    m_list.SetItemData(row, DWORD_PTR(row + 1));
    return TRUE;
}

void CRelateChannelDlg::SetEmptyWindow(int row)
{
    // The blank camera replaces the window's map entry, but m_nUsed and the name cells are left to
    // the caller. Row 2, for example, resets window 3.
    AlarmRelateChannel camera;
    camera.id = row + 1;
    m_list.SetCellEdit(row, RELCHN_COL_PRESET, QString(), kPresetDigits);
    for (int column : {RELCHN_COL_LIGHT, RELCHN_COL_ASSIST1, RELCHN_COL_ASSIST2}) {
        m_list.AddCheckRow(row, column, FALSE);
        m_list.SetCellCheck(row, column, TRUE);
    }
    m_list.SetCellButton(row, RELCHN_COL_OPER, QString(), TranslateText(QStringLiteral("Clean")));
    m_list.SetItemData(row, DWORD_PTR(row + 1));
    m_windows[row + 1] = camera;
}

void CRelateChannelDlg::GetCameras(std::vector<AlarmRelateChannel>& out, int& ruleId) const
{
    out.clear();
    for (const auto& [window, camera] : m_windows)
        if (window >= 1 && window <= kRelateWindows && m_nUsed[window - 1])
            out.push_back(camera);
    ruleId = m_nRuleId;
}

// ---- choosing and emptying windows

LRESULT CRelateChannelDlg::OnListCellClick(WPARAM wParam, LPARAM)
{
    // Row and column come packed in one value. A row of -1 would arrive as 65535 and is turned
    // away by the upper bound.
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    if (row >= kRelateWindows || column < RELCHN_COL_DEPARTMENT || column > RELCHN_COL_CHANNEL)
        return 0;
    if (!m_treeDlg.CreateTree(this))
        return 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    m_treeDlg.MoveWindow(pt.x, pt.y, kTreeWidth, kTreeHeight, TRUE);
    m_treeDlg.ShowWindow(SW_SHOW);
    m_treeDlg.m_nTargetRow = row;
    // Later clicks leave the tree's selection alone until the page is filled again.
    if (m_bFilled) {
        m_treeDlg.SelectDevice(m_szDevId);
        m_bFilled = FALSE;
    }
    return 0;
}

LRESULT CRelateChannelDlg::OnChannelDrop(WPARAM wParam, LPARAM)
{
    const int row = int(wParam);
    const RelateTreePick pick = m_treeDlg.m_pick;
    // An incomplete pick or a row out of range changes nothing, but the tree is still hidden
    // below.
    if (row >= 0 && row < kRelateWindows && pick.Complete()) {
        m_bModified = TRUE;
        m_windows.erase(row + 1);
        m_list.DeleteRow(row, FALSE);
        const QString department = Name(pick.department->m_szTitle);
        const QString device = Name(pick.device->m_szTitle);
        const QString channel = pick.wholeDevice ? device : Name(pick.channel->m_szName);
        m_list.SetItemText(row, RELCHN_COL_DEPARTMENT, department);
        m_list.SetItemText(row, RELCHN_COL_DEVICE, device);
        m_list.SetItemText(row, RELCHN_COL_CHANNEL, channel);
        m_list.SetItemText(row, RELCHN_COL_PRESET, QString());
        // Has to run before the camera's fields are set, because it overwrites the map entry with
        // a blank one. It also means that preset and switches of the former camera do not carry
        // over.
        SetEmptyWindow(row);
        AlarmRelateChannel& camera = m_windows[row + 1];
        FLCopyText(camera.depname, pick.department->m_szTitle, sizeof camera.depname);
        FLCopyText(camera.devid, pick.device->m_szId, sizeof camera.devid);
        FLCopyText(camera.devname, pick.device->m_szTitle, sizeof camera.devname);
        FLCopyText(camera.chlname, pick.wholeDevice ? pick.device->m_szTitle : pick.channel->m_szName,
                   sizeof camera.chlname);
        // A whole device is stored as channel 0 with devtype 2, a channel as its number with
        // devtype 3, which is what FillWindowRow tests when the rule is loaded again.
        camera.chlindex = pick.wholeDevice ? 0 : pick.channel->m_nNumber;
        camera.devtype = pick.wholeDevice ? 2 : 3;
        m_nUsed[row] = 1;
    }
    if (m_treeDlg.GetSafeHwnd())
        m_treeDlg.ShowWindow(SW_HIDE);
    return 0;
}

LRESULT CRelateChannelDlg::OnCleanWindow(WPARAM wParam, LPARAM)
{
    const int row = LOWORD(wParam);
    if (row >= kRelateWindows)
        return 0;
    m_bModified = TRUE;
    m_windows.erase(row + 1);
    m_list.DeleteRow(row, FALSE);
    // SetEmptyWindow does not touch the name cells, so they are blanked here.
    for (int column = RELCHN_COL_DEPARTMENT; column <= RELCHN_COL_PRESET; ++column)
        m_list.SetItemText(row, column, QString());
    SetEmptyWindow(row);
    m_nUsed[row] = 0;
    return 0;
}

// ---- closing

void CRelateChannelDlg::OnOK()
{
    // Counts the rows that have both readable cells and a map entry, whether or not a camera is
    // assigned.
    int handled = 0;
    for (int row = 0; row < kRelateWindows; ++row) {
        ListRowValues values;
        if (!m_list.GetRowCellValues(row, &values))
            continue;
        auto it = m_windows.find(row + 1);
        if (it == m_windows.end())
            continue;
        ++handled;
        // A blank entry is removed but still counted, so a rule without cameras can be confirmed.
        // The window has no entry then until it is filled, picked or emptied again.
        if (!m_nUsed[row]) {
            m_windows.erase(it);
            continue;
        }
        AlarmRelateChannel& camera = it->second;
        // At most 256 bytes of the cell are taken, and the copy is bounded by the size of the
        // point field.
        CopyTextToField(camera.point, sizeof camera.point, FieldBytes(values.text[RELCHN_COL_PRESET], 256));
        camera.nparam2 = WithSwitchBits(camera.nparam2, values.value[RELCHN_COL_LIGHT] != 0,
                                        values.value[RELCHN_COL_ASSIST1] != 0, values.value[RELCHN_COL_ASSIST2] != 0);
    }
    // With no row handled the page stays open and the parent is not told.
    if (!handled) {
        Warn(LANG_KEY("ReChannel Info is error!"));
        return;
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RELATE_PART_DONE, 0, 0);
    ShowWindow(SW_HIDE);
}

void CRelateChannelDlg::OnCancel()
{
    // Picks and emptied windows remain in m_windows; what discards them is the next FillCameras.
    m_bModified = FALSE;
    if (m_treeDlg.GetSafeHwnd())
        m_treeDlg.ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}
