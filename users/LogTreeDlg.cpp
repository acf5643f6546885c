#include "users/LogTreeDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "model/OrganizationStore.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFillProfile.h"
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
    return FieldText(field, N);
}

class RowCollector {
public:
    RowCollector(std::vector<LogPickerNode>& nodes, std::vector<LogPickerRow>& rows) : m_nodes(nodes), m_rows(rows) {}

    void Department(const CFLDepartment* department, int depth)
    {
        if (depth > 64)
            return;
        m_rows.push_back({depth, Field(department->m_szTitle), -1});
        ForEachChildAs<CFLDepartment>(department->Departments(), [&](const CFLDepartment* d) { Department(d, depth + 1); });
        ForEachChildAs<CFLDevice>(department->Devices(), [&](const CFLDevice* d) {
            Node(depth + 1, FL_NODE_DEVICE, Field(d->m_szId), Field(d->m_szTitle));
        });
        ForEachChildAs<CFLAlarmHost>(department->AlarmHosts(), [&](const CFLAlarmHost* h) {
            Node(depth + 1, FL_NODE_ALARMHOST, Field(h->m_szId), Field(h->m_szTitle));
        });
        ForEachChildAs<CFLTelv>(department->Telvs(), [&](const CFLTelv* t) {
            Node(depth + 1, FL_NODE_TELV, Field(t->m_szId), Field(t->m_szName));
        });
    }

    void Node(int depth, int type, const QString& id, const QString& name)
    {
        m_nodes.push_back({type, id, name});
        m_rows.push_back({depth, name, int(m_nodes.size()) - 1});
    }

private:
    std::vector<LogPickerNode>& m_nodes;
    std::vector<LogPickerRow>& m_rows;
};

}  // namespace

void CollectLogPickerRows(COrganizationStore& store, std::vector<LogPickerNode>& nodes, std::vector<LogPickerRow>& rows)
{
    nodes.clear();
    rows.clear();
    CSingleLock lock(&store.Lock(), TRUE);
    RowCollector collect(nodes, rows);
    ForEachChildAs<CFLDepartment>(store.GetOrganization()->Departments(),
                                  [&](const CFLDepartment* d) { collect.Department(d, 0); });
    int count = 0;
    CFLServer** servers = store.GetServerSlots(&count);
    for (int i = 0; servers && i < count; ++i) {
        if (const CFLServer* s = servers[i]) {
            const QString title = Field(s->m_szTitle);
            collect.Node(0, FL_NODE_SERVER, Field(s->m_szName), title.isEmpty() ? Field(s->m_szName) : title);
        }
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
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pLogTreeDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    RefreshTree();
    return TRUE;
}

void CLogTreeDlg::OnDestroy()
{
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pLogTreeDlg == this)
        context->m_windows.pLogTreeDlg = nullptr;
    RemoveSwndProp(GetSafeHwnd());
    CDialog::OnDestroy();
}

void CLogTreeDlg::RefreshTree()
{
    if (!m_tree.GetSafeHwnd())
        return;
    m_tree.DeleteAllItems();
    m_tree.ResetItems();
    CAppContext* context = PeekAppContext();
    if (!context || !context->OrganizationStore())
        return;
    std::vector<LogPickerRow> rows;
    CollectLogPickerRows(*context->OrganizationStore(), m_nodes, rows);
    std::vector<HTREEITEM> parents;
    for (const LogPickerRow& row : rows) {
        parents.resize(std::size_t(row.depth) + 1);
        const HTREEITEM parent = row.depth == 0 ? TVI_ROOT : parents[std::size_t(row.depth) - 1];
        int image = 0;
        if (row.node >= 0 && m_nodes[std::size_t(row.node)].type == FL_NODE_DEVICE)
            image = std::max(0, GetTreeIconIndex(2, 1, 0, 0));
        const HTREEITEM item = m_tree.InsertItem(row.text, image, image, parent);
        m_tree.SetItemData(item, DWORD_PTR(row.node + 1));
        parents[std::size_t(row.depth)] = item;
        if (row.depth == 0)
            m_tree.Expand(item, TVE_EXPAND);
    }
}

BOOL CLogTreeDlg::PickItem(HTREEITEM hItem)
{
    if (!hItem)
        return FALSE;
    const int index = int(m_tree.GetItemData(hItem)) - 1;
    if (index < 0 || index >= int(m_nodes.size()))
        return FALSE;
    const LogPickerNode node = m_nodes[std::size_t(index)];
    ShowWindow(SW_HIDE);
    if (m_pLogDlg)
        m_pLogDlg->OnLogSourcePicked(node.type, node.id, node.name);
    return TRUE;
}

BOOL CLogTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_LOG_TREE_CTRL) && header->code == NM_CLICK) {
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
    if (nState == WA_INACTIVE && IsWindowVisible())
        ShowWindow(SW_HIDE);
}
