#include "alarmcfg/RelateChlTreeDlg.h"

RelateTreePick PickRelateNode(CFLXmlNode*, COrganizationStore*) { return {}; }

namespace {
DlgTemplate TreeTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_CHL_TREE_DLG;
    t.rect = CRect(0, 0, 236, 477);
    t.style = WS_POPUP | WS_BORDER;
    return t;
}
}  // namespace

CRelateChlTreeDlg::CRelateChlTreeDlg() : CAlarmCfgDialog(TreeTemplate()) {}
CRelateChlTreeDlg::~CRelateChlTreeDlg() = default;
BOOL CRelateChlTreeDlg::CreateTree(CWnd*) { return FALSE; }
BOOL CRelateChlTreeDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CRelateChlTreeDlg::DoDataExchange(CDataExchange*) {}
BOOL CRelateChlTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return CDialog::OnNotify(wParam, lParam, pResult); }
LRESULT CRelateChlTreeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CDialog::WindowProc(message, wParam, lParam); }
void CRelateChlTreeDlg::OnSize(UINT nType, int cx, int cy) { CDialog::OnSize(nType, cx, cy); }
void CRelateChlTreeDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) { CDialog::OnActivate(nState, pWndOther, bMinimized); }
void CRelateChlTreeDlg::SelectDevice(const char*) {}
void CRelateChlTreeDlg::OnTreeDblClick() {}
BOOL CRelateChlTreeDlg::PickItem(HTREEITEM) { return FALSE; }
LRESULT CRelateChlTreeDlg::OnRefreshDeviceLists(WPARAM, LPARAM) { return 0; }
