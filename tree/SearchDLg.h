#pragma once
// CSearchDLg: the small find dialog of the tree pane. It searches an index it is given by
// kind (identifier, name, address; case counts) and selects the hit in its pane's tree. The
// pane creates it hidden; no command of the client opens it, so its index stays as its owner
// fills it.

#include "platform/win/Dialog.h"
#include "skin/AutoSelectCmb.h"
#include "tree/TreeSearch.h"

#include <QString>

#include <vector>

constexpr UINT IDD_SEARCH = 166;
constexpr int IDC_SEARCH_TEXT = 1499;
constexpr int IDC_SEARCH_ID = 1500;
constexpr int IDC_SEARCH_NAME = 1501;
constexpr int IDC_SEARCH_IP = 1502;
constexpr int IDC_SEARCH_FIND_NEXT = 167;
constexpr int IDC_SEARCH_CANCEL = 1212;

// The kind mask of the ticked boxes: 1 identifier, 2 name, 4 address.
int SearchKindMask(int id, int name, int ip);
// Whether an entry's kind (1, 2, 3) is one of the mask's.
bool SearchKindSelected(int kind, int mask);

class CSearchDLg : public CDialog {
public:
    CSearchDLg();
    ~CSearchDLg() override;

    BOOL CreateHidden(CWnd* pane, CTreeCtrl* tree);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFindNext();
    void FitComboDropWidth();

    CAutoSelectCmb m_searchCombo;
    QString m_strSearchText;
    int m_bId = FALSE;
    int m_bName = FALSE;
    int m_bIp = FALSE;
    std::vector<tagSearchItem> m_searchItems;
    std::vector<HTREEITEM> m_matchItems;
    int m_matchIndex = 0;
    HTREEITEM m_lastFoundItem = nullptr;
    QString m_lastSearchText;
    int m_lastKinds = 0;

private:
    CTreeCtrl* m_pTree = nullptr;
};

// The drop-down width of a combo: its widest entry in the window's font, a scroll bar and a "0".
int ComboDropWidth(CWnd* fontWindow, const std::vector<QString>& entries);
// Selects the item and scrolls it to the top of the tree's view.
void SelectItemAtTop(CTreeCtrl& tree, HTREEITEM item);
