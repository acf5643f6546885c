/*
 * Shows the user rights as a check-box tree, lets the operator edit them, and on OK puts them into
 * force and writes them to the user's file. Rights travel between three places: the app's
 * m_rights, the working copy m_copy and the boxes of the tree, with TransferRights moving them
 * between the last two. A click goes through RightsBoxesAfterClick, which works on plain arrays
 * and keeps parents and children consistent. The window has to be created before LoadRights can
 * fill its boxes, and both buttons that end the editing just hide it.
 */
#include "users/LicensedToDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"

#include <algorithm>
#include <cstring>

namespace {

// Climbs the parent table from `index` until a negative parent ends the chain. An item is not its
// own descendant, so the caller sets the clicked box separately.
bool IsDescendant(int index, int ancestor)
{
    for (int p = kUserRightParents[index]; p >= 0; p = kUserRightParents[p])
        if (p == ancestor)
            return true;
    return false;
}

}  // namespace

RightsBoxes RightsBoxesAfterClick(const RightsBoxes& boxes, int index)
{
    RightsBoxes out = boxes;
    if (index <= RightMainMonitor || index >= int(UserRights::kCount))
        return out;
    const bool check = !boxes[std::size_t(index)];
    out[std::size_t(index)] = check;
    for (int i = 0; i < int(UserRights::kCount); ++i)
        if (IsDescendant(i, index))
            out[std::size_t(i)] = check;
    // A checked right needs its whole chain of parents checked. Unchecking does not climb, so a
    // parent stays checked even when its last child is cleared.
    if (check)
        for (int p = kUserRightParents[index]; p >= 0; p = kUserRightParents[p])
            out[std::size_t(p)] = true;
    return out;
}

const char* ToggleSelectAll(int& selectAll, RightsWorkingCopy& copy)
{
    // The flag and the button text move together: going to 1 fills the copy with ones and the
    // button then offers "NotSelectAll"; going back to 0 clears it and the button offers
    // "SelectAll".
    selectAll = selectAll ? 0 : 1;
    std::fill(std::begin(copy.bytes), std::end(copy.bytes), BYTE(selectAll));
    if (selectAll)
        return LANG_KEY("NotSelectAll");
    // The fill above cleared this right as well, and it is the one a click can't change, so it is
    // set again here.
    copy.bytes[RightMainMonitor] = 1;
    return LANG_KEY("SelectAll");
}

namespace {

constexpr COLORREF kBack = RGB(45, 45, 46);
constexpr COLORREF kTreeBack = RGB(27, 27, 29);
constexpr COLORREF kTreeText = RGB(0xD6, 0xD6, 0xD8);

// 255 x 279 dialog units.
constexpr int kWidth = 382;
constexpr int kHeight = 453;

DlgTemplate LicensedToTemplate()
{
    DlgTemplate t;
    t.id = IDD_LICENSEDTO;
    t.caption = QStringLiteral("Licensed To");
    t.rect = CRect(0, 0, kWidth, kHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The button row spans 412 to 440, below the tree, which OnInitDialog creates down to 400. The
    // texts are language keys that TranslateDialog replaces.
    const auto button = [&t](int id, const char* text, int left, int right) {
        t.items.push_back({QStringLiteral("Button"), id, CRect(left, 412, right, 440),
                           WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, QString::fromLatin1(text), 0});
    };
    button(IDC_RIGHTS_SELECTALL, LANG_KEY("SelectAll"), 12, 132);
    button(IDOK, LANG_KEY("OK"), 190, 280);
    button(IDCANCEL, LANG_KEY("Cancel"), 290, 370);
    return t;
}

COrvaZevirEvaradaApp* App()
{
    return GetOrvaApp();
}

}  // namespace

CLicensedToDlg::CLicensedToDlg() : CDialog(LicensedToTemplate())
{
}

CLicensedToDlg::~CLicensedToDlg()
{
    // Destroyed here while this object is still complete; in the base destructor the tree and
    // button members would already be gone and the overrides no longer reached.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CLicensedToDlg::CreateRightsWindow()
{
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(LicensedToTemplate(), nullptr);
}

BOOL CLicensedToDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    // Attaches the member to the template's button so that OnSelectAll can change its text.
    m_btnSelectAll.SubclassDlgItem(IDC_RIGHTS_SELECTALL, this);
    // The check-box style is set afresh on a new tree.
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_CHECKBOXES | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                  CRect(12, 12, kWidth - 12, 400), this, IDC_RIGHTS_TREE);
    m_tree.SetBkColor(kTreeBack);
    m_tree.SetTextColor(kTreeText);
    BuildTree();
    CenterWindow();
    return TRUE;
}

void CLicensedToDlg::BuildTree()
{
    m_tree.DeleteAllItems();
    std::fill(std::begin(m_items), std::end(m_items), nullptr);
    for (int i = 0; i < int(UserRights::kCount); ++i) {
        // A parent must stand before its children in the table, because its item is looked up in
        // m_items as already inserted.
        const int parent = kUserRightParents[i];
        HTREEITEM under = parent < 0 ? TVI_ROOT : m_items[parent];
        if (!under)
            break;  // without the root nothing more is added
        HTREEITEM item = m_tree.InsertItem(TranslateText(QLatin1String(kUserRightNames[i])), under, TVI_LAST);
        if (!item)
            break;
        // Stored one higher than the index, so that item data 0 means "no right". The readers
        // subtract 1 again.
        m_tree.SetItemData(item, DWORD_PTR(i + 1));
        m_items[i] = item;
    }
}

HTREEITEM CLicensedToDlg::ItemOfRight(int index) const
{
    return index >= 0 && index < int(UserRights::kCount) ? m_items[index] : nullptr;
}

void CLicensedToDlg::LoadRights(const UserRights& rights)
{
    // Fills the first UserRights::kCount bytes; the spare bytes behind them keep their values.
    std::memcpy(m_copy.bytes, rights.flags, UserRights::kCount);
    TransferRights(TRUE);
}

void CLicensedToDlg::TransferRights(BOOL toTree)
{
    // Depth first from the root items through each item's children.
    std::vector<HTREEITEM> pending;
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
        pending.push_back(root);
    // The vector serves as a stack taken from the back, so roots and children go in reversed to
    // come out in display order.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        const auto n = int(m_tree.GetItemData(item));
        // The limit keeps the index inside the working copy: item data 5 belongs to bytes[4], and
        // 0 or anything above 35 is passed over.
        if (n > 0 && n <= kRightsWorkingBytes) {
            if (toTree)
                m_tree.SetCheck(item, m_copy.bytes[n - 1] ? TRUE : FALSE);
            else
                m_copy.bytes[n - 1] = m_tree.GetCheck(item) ? 1 : 0;
        }
        std::vector<HTREEITEM> children;
        for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

RightsBoxes CLicensedToDlg::CurrentBoxes() const
{
    RightsBoxes boxes {};
    // A right whose item was never inserted reads as unchecked.
    for (int i = 0; i < int(UserRights::kCount); ++i)
        boxes[std::size_t(i)] = m_items[i] && m_tree.GetCheck(m_items[i]);
    return boxes;
}

void CLicensedToDlg::ApplyBoxes(const RightsBoxes& boxes, int except)
{
    for (int i = 0; i < int(UserRights::kCount); ++i)
        if (i != except && m_items[i])
            m_tree.SetCheck(m_items[i], boxes[std::size_t(i)] ? TRUE : FALSE);
}

BOOL CLicensedToDlg::OnTreeClick()
{
    CPoint pt;
    // NM_CLICK carries no position, so the cursor is asked for and converted to the tree's
    // coordinates.
    GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(pt, &flags);
    // Clicks on the text or the expand button don't concern the boxes and go on to the tree's own
    // handling.
    if (!item || !(flags & TVHT_ONITEMSTATEICON))
        return FALSE;
    const int index = int(m_tree.GetItemData(item)) - 1;
    // TRUE stops the tree from toggling the root's box.
    if (index == RightMainMonitor)
        return TRUE;
    if (index < 0 || index >= int(UserRights::kCount))
        return FALSE;
    m_tree.SelectItem(item);
    // The tree toggles the clicked box itself.
    ApplyBoxes(RightsBoxesAfterClick(CurrentBoxes(), index), index);
    // FALSE lets the tree carry on and toggle the clicked box. Since that happens later,
    // CurrentBoxes above still saw the old state, and setting the clicked box here as well would
    // make the toggle undo it.
    return FALSE;
}

void CLicensedToDlg::OnSelectAll()
{
    const char* key = ToggleSelectAll(m_bSelectAll, m_copy);
    m_btnSelectAll.SetWindowText(TranslateText(QLatin1String(key)));
    TransferRights(TRUE);
}

void CLicensedToDlg::OnOK()
{
    // Bytes without a tree item are not written by TransferRights, so the spare bytes that
    // SelectAll may have set end up 0.
    std::fill(std::begin(m_copy.bytes), std::end(m_copy.bytes), BYTE(0));
    TransferRights(FALSE);
    COrvaZevirEvaradaApp* app = App();
    if (app) {
        // The new rights must be in the app before the menu is updated and the file written, as
        // the file is written from m_rights.
        std::memcpy(app->m_rights.flags, m_copy.bytes, UserRights::kCount);
        if (CAppContext* context = PeekAppContext(); context && context->m_windows.pBottomToolDlg)
            context->m_windows.pBottomToolDlg->ApplyUserRightsToMenu();
        QString server;
        QString user;
        GetLoginServerAndUser(server, user);
        // A file that cannot be written is skipped; the rights hold for the rest of the run.
        WriteRightsFile(GetRightsFilePath(GetAppDirectory(), server, user), app->m_rights, GetSecretProtector());
    }
    ShowWindow(SW_HIDE);
}

void CLicensedToDlg::OnCancel()
{
    // The app's rights stay untouched; the boxes keep their edits until LoadRights sets them
    // again.
    ShowWindow(SW_HIDE);
}

BOOL CLicensedToDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    case IDC_RIGHTS_SELECTALL: OnSelectAll(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CLicensedToDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == UINT_PTR(IDC_RIGHTS_TREE) && hdr->code == NM_CLICK) {
        *pResult = OnTreeClick();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CLicensedToDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBack);
}

BOOL CLicensedToDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint fills the whole client area; erasing first
    // would only add flicker.
    return TRUE;
}
