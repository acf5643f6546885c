#pragma once
// The rights editor "Licensed To": a check-box tree of the client's 28 functions that edits the
// rights of the user logged in and, on OK, applies them and writes that user's rights file.

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/TreeCtrl.h"
#include "users/UserRights.h"

#include <array>

// ---- decisions ----

// The boxes of the tree by right index.
using RightsBoxes = std::array<bool, UserRights::kCount>;

// The boxes after a click on the box of `index`: an unchecked item checks itself, its ancestors
// and its descendants; a checked item unchecks itself and its descendants; the root's box never
// changes by a click.
RightsBoxes RightsBoxesAfterClick(const RightsBoxes& boxes, int index);

// The working copy: the 28 rights and the spare bytes SelectAll sets with them.
constexpr int kRightsWorkingBytes = 35;
struct RightsWorkingCopy {
    BYTE bytes[kRightsWorkingBytes] = {};
};

// SelectAll: toggles the flag and sets the whole copy to it (MainMonitor stays set when the flag
// becomes 0); gives the language key of the button's new text.
const char* ToggleSelectAll(int& selectAll, RightsWorkingCopy& copy);

// ---- the dialog ----
constexpr UINT IDD_LICENSEDTO = 214;
constexpr int IDC_RIGHTS_TREE = 1233;
constexpr int IDC_RIGHTS_SELECTALL = 145;

class CLicensedToDlg : public CDialog {
public:
    CLicensedToDlg();
    ~CLicensedToDlg() override;

    // Creates the hidden window once (no parent); TRUE when it exists.
    BOOL CreateRightsWindow();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override;
    void OnCancel() override;

    // Copies the rights into the working copy and sets every box from it.
    void LoadRights(const UserRights& rights);
    // toTree: every box from the working copy; otherwise the working copy from the boxes.
    void TransferRights(BOOL toTree);
    void OnSelectAll();
    // A click in the tree; TRUE keeps the clicked box as it was.
    BOOL OnTreeClick();

    HTREEITEM ItemOfRight(int index) const;
    const RightsWorkingCopy& WorkingCopy() const { return m_copy; }

    CTreeCtrl m_tree;
    CButton m_btnSelectAll;

private:
    void BuildTree();
    void ApplyBoxes(const RightsBoxes& boxes, int except);
    RightsBoxes CurrentBoxes() const;

    RightsWorkingCopy m_copy;
    int m_bSelectAll = 0;
    HTREEITEM m_items[UserRights::kCount] = {};
};
