/*
 * Shows the organisation's devices in a pop-up tree and turns a double click into a camera choice
 * for one row of the parent page. CreateTree makes the window hidden, and OnInitDialog registers
 * it in the application context and prepares the tree. A double click runs from OnNotify through
 * OnTreeDblClick and PickItem to PickRelateNode, which checks the node's parents in the store. A
 * complete result is kept in m_pick and announced to the parent by message. m_nTargetRow is only
 * read here, so it has to be set before the user can pick.
 */
#include "alarmcfg/RelateChlTreeDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Messages.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"

// Walks upward from the node and fills the result only once the required parents are confirmed, so
// a failed check returns a pick whose Complete() is false. A channel needs two steps: channel to
// device, then device to department.
RelateTreePick PickRelateNode(CFLXmlNode* node, COrganizationStore* store)
{
    RelateTreePick pick;
    if (!node || !store)
        return pick;
    // Only the direct parent counts: a device placed under anything but a department gives null
    // and cannot be picked.
    auto departmentOf = [store](CFLXmlNode* device) -> CFLDepartment* {
        CFLXmlNode* parent = store->GetParent(device);
        return parent && parent->GetType() == FL_NODE_DEPARTMENT ? static_cast<CFLDepartment*>(parent) : nullptr;
    };
    if (node->GetType() == FL_NODE_DEVICE) {
        auto* device = static_cast<CFLDevice*>(node);
        if (!device->IsIpc())
            return pick;
        pick.department = departmentOf(device);
        if (pick.department) {
            pick.device = device;
            pick.wholeDevice = TRUE;
        }
        return pick;
    }
    if (node->GetType() == FL_NODE_CHANNEL) {
        CFLXmlNode* parent = store->GetParent(node);
        if (!parent || parent->GetType() != FL_NODE_DEVICE)
            return pick;
        CFLDepartment* department = departmentOf(parent);
        if (!department)
            return pick;
        pick.department = department;
        pick.device = static_cast<CFLDevice*>(parent);
        pick.channel = static_cast<CFLChannel*>(node);
    }
    return pick;
}

namespace {

DlgTemplate TreeTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_CHL_TREE_DLG;
    t.rect = CRect(0, 0, 236, 477);
    t.style = WS_POPUP | WS_BORDER;
    t.items.push_back({QStringLiteral("SysTreeView32"), IDC_RELTREE_TREE, CRect(0, 0, 236, 477),
                       WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                           TVS_INFOTIP,
                       QString()});
    return t;
}

COrganizationStore* Store()
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

}  // namespace

CRelateChlTreeDlg::CRelateChlTreeDlg() : CAlarmCfgDialog(TreeTemplate()) {}

CRelateChlTreeDlg::~CRelateChlTreeDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        // Another instance may have registered itself since, and its pointer must stay.
        if (context->m_windows.pRelateChlTreeDlg == this)
            context->m_windows.pRelateChlTreeDlg = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRelateChlTreeDlg::CreateTree(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(TreeTemplate(), parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CRelateChlTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RELTREE_TREE, m_tree);
}

BOOL CRelateChlTreeDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_tree; the tree calls below need that
    // binding.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pRelateChlTreeDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    OnRefreshDeviceLists(0, 0);
    return TRUE;
}

BOOL CRelateChlTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_RELTREE_TREE)) {
        if (header->code == NM_DBLCLK) {
            OnTreeDblClick();
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (header->code == TVN_GETINFOTIP) {
            m_tree.FillInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(lParam));
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CRelateChlTreeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_REFRESH_DEVICE_LISTS)
        return OnRefreshDeviceLists(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}

void CRelateChlTreeDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the tree control is bound.
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, 0, cx, cy, TRUE);
}

void CRelateChlTreeDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

LRESULT CRelateChlTreeDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    // The items carry raw node pointers that PickItem later casts back, so old items are dropped
    // before the tree is filled again.
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, TreePurposeAlarm, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    return 0;
}

void CRelateChlTreeDlg::SelectDevice(const char* deviceId)
{
    // Cleared before the early return, so a failed search also leaves no earlier pick behind.
    m_pick = RelateTreePick();
    if (!deviceId || !m_tree.GetSafeHwnd())
        return;
    if (HTREEITEM item = m_tree.FindItemInMap2(AnsiToWide(deviceId)))
        m_tree.SelectItem(item);
}

void CRelateChlTreeDlg::OnTreeDblClick()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(pt, &flags);
    // HitTest also returns an item for clicks on its expand button or indent; the flag test leaves
    // those out.
    if (item && (flags & TVHT_ONITEM))
        PickItem(item);
}

BOOL CRelateChlTreeDlg::PickItem(HTREEITEM item)
{
    if (!item)
        return FALSE;
    const RelateTreePick pick = PickRelateNode(reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item)), Store());
    if (!pick.Complete())
        return FALSE;
    // SendMessage returns only after the parent has handled the message, so m_pick is stored first
    // for the handler to read.
    m_pick = pick;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RELATE_CHANNEL_DROP, WPARAM(m_nTargetRow), 0);
    return TRUE;
}
