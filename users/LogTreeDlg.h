#pragma once
// The log window's source picker: a borderless pop-up whose tree fills its client area with
// the organisation's departments, devices, alarm hosts, Telv servers and servers, filled by the
// shared device-tree fill. A click on one of those nodes hands it to the log window and hides
// the picker; so does losing the activation (without a choice). A device-list refresh rebuilds
// the tree.

#include "platform/win/Dialog.h"
#include "skin/MyTreeCtrl.h"

#include <QString>

class CFLXmlNode;
class CLogDlg;

constexpr UINT IDD_LOG_TREE = 216;
constexpr int IDC_LOG_TREE_CTRL = 1239;

// The source a picked node stands for.
struct LogPickerNode {
    int type = 0;   // the node type of the organisation (device 2, server 5, alarm host 6, Telv 8)
    QString id;
    QString name;
};
// The source of a node of the tree: a device, server, alarm host or Telv server; false for any
// other node (a department) or none.
bool LogPickerNodeOf(const CFLXmlNode* node, LogPickerNode& source);

class CLogTreeDlg : public CDialog {
public:
    CLogTreeDlg();
    ~CLogTreeDlg() override;

    BOOL CreatePicker(CLogDlg* pLogDlg);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

    // Refills the tree from the organisation store (the log profile of the fill).
    void RefreshTree();
    // A click on an item: a device, server, alarm host or Telv server goes to the log window.
    BOOL PickItem(HTREEITEM hItem);
    CMyTreeCtrl& Tree() { return m_tree; }

private:
    CMyTreeCtrl m_tree;
    CLogDlg* m_pLogDlg = nullptr;
};
