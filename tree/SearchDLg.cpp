/*
 * Builds a find dialog and steps through the tree items whose identifier, name or address matches
 * the typed text. OnFindNext reads the controls, turns the ticked boxes into a mask and collects
 * the matches from m_searchItems when text or mask has changed; further clicks walk through that
 * list and select each hit in the tree. The tree must be handed over through CreateHidden, since
 * without it a hit is found but not shown. While it exists, the dialog is registered in the
 * application context.
 */
#include "tree/SearchDLg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Screens.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

// The captions are language keys; OnInitDialog has them translated once the controls exist.
DlgTemplate SearchTemplate()
{
    DlgTemplate t;
    t.id = IDD_SEARCH;
    t.caption = QStringLiteral("Search");
    t.rect = CRect(0, 0, 300, 136);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.items = {
        {QStringLiteral("Static"), -1, CRect(10, 14, 82, 30), 0, QStringLiteral("SearchName")},
        {QStringLiteral("ComboBox"), IDC_SEARCH_TEXT, CRect(86, 10, 290, 120),
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, QString()},
        {QStringLiteral("Button"), -1, CRect(10, 40, 290, 84), BS_GROUPBOX, QStringLiteral("SearchType")},
        {QStringLiteral("Button"), IDC_SEARCH_ID, CRect(22, 58, 92, 76), BS_AUTOCHECKBOX | WS_TABSTOP, QStringLiteral("ID")},
        {QStringLiteral("Button"), IDC_SEARCH_NAME, CRect(112, 58, 182, 76), BS_AUTOCHECKBOX | WS_TABSTOP,
         QStringLiteral("Name")},
        {QStringLiteral("Button"), IDC_SEARCH_IP, CRect(202, 58, 272, 76), BS_AUTOCHECKBOX | WS_TABSTOP, QStringLiteral("IP")},
        {QStringLiteral("Button"), IDC_SEARCH_FIND_NEXT, CRect(120, 100, 200, 124), BS_DEFPUSHBUTTON | WS_TABSTOP,
         QStringLiteral("FindNext")},
        {QStringLiteral("Button"), IDC_SEARCH_CANCEL, CRect(210, 100, 290, 124), WS_TABSTOP, QStringLiteral("Cancel")},
    };
    return t;
}

void ShowPrompt(CWnd* owner, const char* key)
{
    MessageBox(owner ? owner->GetSafeHwnd() : 0, TranslateText(QString::fromLatin1(key)),
               TranslateText(QStringLiteral("System Prompt")), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Ticking ID and IP gives 1 | 4 = 5.
int SearchKindMask(int id, int name, int ip)
{
    return (id ? 1 : 0) | (name ? 2 : 0) | (ip ? 4 : 0);
}

bool SearchKindSelected(int kind, int mask)
{
    // The range check comes first because kind 0 would shift by -1. With mask 5, kind 3 tests 1 <<
    // 2 = 4 and is selected, while kind 2 tests 2 and is not.
    return kind >= tagSearchItem::KindId && kind <= tagSearchItem::KindAddress && (mask & (1 << (kind - 1)));
}

int ComboDropWidth(CWnd* fontWindow, const std::vector<QString>& entries)
{
    CClientDC dc(fontWindow);
    // Text is measured in the font selected into the context, so the window's font has to go in
    // before the loop.
    CFont* old = dc.SelectObject(fontWindow ? fontWindow->GetFont() : nullptr);
    int widest = 0;
    for (const QString& entry : entries)
        widest = std::max(widest, int(dc.GetTextExtent(entry).cx));
    const int zero = int(dc.GetTextExtent(QStringLiteral("0")).cx);
    dc.SelectObject(old);
    // A widest entry of 120, a scroll bar of 17 and a "0" of 7 give 144; an empty list gives just
    // 7.
    return (entries.empty() ? 0 : widest + GetSystemMetrics(SM_CXVSCROLL)) + zero;
}

void SelectItemAtTop(CTreeCtrl& tree, HTREEITEM item)
{
    tree.SelectItem(item);
    if (QTreeWidget* widget = tree.GetTreeWidget())
        if (QTreeWidgetItem* qitem = tree.ItemFromHandle(item))
            widget->scrollToItem(qitem, QAbstractItemView::PositionAtTop);
}

CSearchDLg::CSearchDLg() : CDialog(SearchTemplate()) {}

CSearchDLg::~CSearchDLg()
{
    CAppContext* context = PeekAppContext();
    // Unregisters only itself: if another dialog has registered since, its pointer stays.
    if (context && context->m_windows.pSearchDLg == this)
        context->m_windows.pSearchDLg = nullptr;
}

BOOL CSearchDLg::CreateHidden(CWnd* pane, CTreeCtrl* tree)
{
    // The tree is borrowed, not owned, and must stay alive as long as searches run.
    m_pTree = tree;
    return CreateIndirect(SearchTemplate(), pane);
}

BOOL CSearchDLg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pSearchDLg = this;
    TranslateDialog(this);
    m_bName = TRUE;
    // Carries m_bName into its box, so a search by name is ticked from the start.
    UpdateData(FALSE);
    return TRUE;
}

void CSearchDLg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SEARCH_TEXT, m_searchCombo);
    DDX_CBString(pDX, IDC_SEARCH_TEXT, m_strSearchText);
    DDX_Check(pDX, IDC_SEARCH_ID, m_bId);
    DDX_Check(pDX, IDC_SEARCH_NAME, m_bName);
    DDX_Check(pDX, IDC_SEARCH_IP, m_bIp);
}

BOOL CSearchDLg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_SEARCH_FIND_NEXT && HIWORD(wParam) == BN_CLICKED) {
        OnFindNext();
        return TRUE;
    }
    if (id == IDC_SEARCH_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    if (id == IDC_SEARCH_TEXT && HIWORD(wParam) == CBN_DROPDOWN) {
        FitComboDropWidth();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSearchDLg::OnFindNext()
{
    // Brings text and boxes into the members; the checks below would otherwise see old values.
    UpdateData(TRUE);
    const int mask = SearchKindMask(m_bId, m_bName, m_bIp);
    if (mask == 0) {
        ShowPrompt(this, LANG_KEY("Please select search type!"));
        return;
    }
    if (m_strSearchText.isEmpty()) {
        ShowPrompt(this, LANG_KEY("SearchName cann't empty!"));
        return;
    }
    // The same text and boxes reuse the collected matches. Changes to m_searchItems therefore go
    // unnoticed until one of the two differs.
    if (m_strSearchText != m_lastSearchText || mask != m_lastKinds) {
        m_lastFoundItem = nullptr;
        m_lastSearchText = m_strSearchText;
        m_lastKinds = mask;
        m_matchIndex = 0;
        m_matchItems = CollectSearchMatches(m_searchItems, m_strSearchText, Qt::CaseSensitive,
                                            [mask](const tagSearchItem& e) { return SearchKindSelected(e.kind, mask); });
    }
    if (m_matchItems.empty()) {
        ShowPrompt(this, LANG_KEY("Can't find next!"));
        return;
    }
    // Continues from the index and item of the previous hit, which the block above resets for a
    // new search.
    HTREEITEM item = NextSearchMatch(m_matchItems, m_matchIndex, m_lastFoundItem);
    if (item && m_pTree)
        SelectItemAtTop(*m_pTree, item);
}

// Runs at each drop-down, so entries added since the last one are measured too.
void CSearchDLg::FitComboDropWidth()
{
    std::vector<QString> entries;
    for (int i = 0; i < m_searchCombo.GetCount(); ++i)
        entries.push_back(m_searchCombo.GetLBText(i));
    m_searchCombo.SetDroppedWidth(UINT(ComboDropWidth(this, entries)));
}
