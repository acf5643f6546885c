/*
 * Shows a pop-up tree and turns a clicked node into a type, id and name for the log window.
 * CreatePicker stores the receiver and creates the window once; OnInitDialog registers it in the
 * application context and requests the first fill. A click runs from OnNotify through PickItem to
 * LogPickerNodeOf, which reads the node pointer kept as item data. WM_REFRESH_DEVICE_LISTS refills
 * the tree and clears the log window's source.
 */
#include "users/LogTreeDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "model/FLNodes.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "users/LogDlg.h"

namespace {

DlgTemplate PickerTemplate()
{
    DlgTemplate t;
    t.id = IDD_LOG_TREE;
    t.rect = CRect(0, 0, kLogPickerWidth, kLogPickerHeight);
    t.style = WS_POPUP | WS_BORDER;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.items = {{QStringLiteral("SysTreeView32"), IDC_LOG_TREE_CTRL, CRect(0, 0, kLogPickerWidth, kLogPickerHeight),
                WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                QString()}};
    return t;
}

template <std::size_t N>
QString Field(const char (&field)[N])
{
    // N comes from the array type, so the field's full size is passed; a plain pointer would not
    // compile here.
    return FieldText(field, N);
}

}  // namespace

bool LogPickerNodeOf(const CFLXmlNode* node, LogPickerNode& source)
{
    if (!node)
        return false;
    // The type tag alone decides the static_cast, so each case must name the class that carries
    // that tag. When the result is false, source keeps its old content.
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        const auto* d = static_cast<const CFLDevice*>(node);
        source = {FL_NODE_DEVICE, Field(d->m_szId), Field(d->m_szTitle)};
        return true;
    }
    case FL_NODE_SERVER: {
        const auto* s = static_cast<const CFLServer*>(node);
        const QString title = Field(s->m_szTitle);
        // A server without a title shows its name instead: name "srv1" with an empty title gives
        // "srv1" for both id and name.
        source = {FL_NODE_SERVER, Field(s->m_szName), title.isEmpty() ? Field(s->m_szName) : title};
        return true;
    }
    case FL_NODE_ALARMHOST: {
        const auto* h = static_cast<const CFLAlarmHost*>(node);
        source = {FL_NODE_ALARMHOST, Field(h->m_szId), Field(h->m_szTitle)};
        return true;
    }
    case FL_NODE_TELV: {
        const auto* t = static_cast<const CFLTelv*>(node);
        source = {FL_NODE_TELV, Field(t->m_szId), Field(t->m_szName)};
        return true;
    }
    default: return false;
    }
}

CLogTreeDlg::CLogTreeDlg() : CDialog(PickerTemplate()) {}

CLogTreeDlg::~CLogTreeDlg()
{
    // OnDestroy takes the window out of the context's table.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CLogTreeDlg::CreatePicker(CLogDlg* pLogDlg)
{
    // Stored before the window test, so a second call sends the picks of an existing window to the
    // new receiver.
    m_pLogDlg = pLogDlg;
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(PickerTemplate(), pLogDlg);
}

void CLogTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_LOG_TREE_CTRL, m_tree);
}

BOOL CLogTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetSwndProp(GetSafeHwnd(), 1, 0);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pLogTreeDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    RefreshTree();
    return TRUE;
}

void CLogTreeDlg::OnDestroy()
{
    // Clears the entry only while it still points here, so another picker registered later stays
    // listed.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pLogTreeDlg == this)
        context->m_windows.pLogTreeDlg = nullptr;
    RemoveSwndProp(GetSafeHwnd());
    CDialog::OnDestroy();
}

void CLogTreeDlg::RefreshTree()
{
    if (!m_tree.GetSafeHwnd())
        return;
    m_tree.ClearItemMaps();
    SetDeviceTreeFillProfile(&m_tree, TreePurposeLog, TreeContentLog, kTreeAnyStream, TreeSourceAll, -1);
    RefreshDeviceTree();
}

BOOL CLogTreeDlg::PickItem(HTREEITEM hItem)
{
    LogPickerNode source;
    if (!hItem || !LogPickerNodeOf(reinterpret_cast<const CFLXmlNode*>(m_tree.GetItemData(hItem)), source))
        return FALSE;
    // Hidden first, so the picker is off the screen when the log window reacts to the pick.
    ShowWindow(SW_HIDE);
    if (m_pLogDlg)
        m_pLogDlg->OnLogSourcePicked(source.type, source.id, source.name);
    return TRUE;
}

BOOL CLogTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_LOG_TREE_CTRL) && header->code == NM_CLICK) {
        // NM_CLICK brings no position in its header, so the cursor is read in screen coordinates
        // and converted for HitTest. A click beside the items gives a null item, which PickItem
        // refuses, and the picker stays open.
        CPoint pt;
        ::GetCursorPos(&pt);
        m_tree.ScreenToClient(&pt);
        PickItem(m_tree.HitTest(pt));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CLogTreeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_REFRESH_DEVICE_LISTS) {
        RefreshTree();
        // The chosen source may be gone from the rebuilt tree, so the log window drops it.
        if (m_pLogDlg)
            m_pLogDlg->ClearLogSource();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLogTreeDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 0, cx, cy);
}

void CLogTreeDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // The visibility test skips a second hide when PickItem has already hidden the window.
    if (nState == WA_INACTIVE && IsWindowVisible())
        ShowWindow(SW_HIDE);
}
