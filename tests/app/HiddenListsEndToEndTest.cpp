// The device trees and lists of the dialogs that are hidden at login: the login leaves them
// empty, and each, opened the way the operator opens it, shows what a fill of its own gives
// (the same items, texts, icons, nodes and expansion as a refill of the shown dialog).

#include "tests/app/AlarmAppFixture.h"

#include "alarmcfg/AlarmRelateChannelDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "alarmcfg/RelateChlTreeDlg.h"
#include "core/BottomToolDlg.h"
#include "live/ManageDlg.h"
#include "live/RightToolDlg.h"
#include "skin/SkinMessages.h"
#include "tree/DeviceState.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/TaskDlg.h"
#include "users/LogDlg.h"
#include "users/LogTreeDlg.h"

#include <functional>

namespace apptest {
namespace {

// Every item of the tree in order: depth, text, icon, node and whether it is expanded.
QStringList Dump(CMyTreeCtrl& tree)
{
    QStringList out;
    // A std::function lets the lambda call itself by name; a null first item ends the recursion.
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
            int image = 0;
            int selected = 0;
            tree.GetItemImage(item, image, selected);
            // One line per item: depth 1, text "Lobby", icon 4, data 0x1a0 and collapsed give "1
            // Lobby #4 @1a0 -". The item data is part of the line, so a refill must attach the
            // same nodes and not merely equal texts.
            out << QStringLiteral("%1 %2 #%3 @%4 %5")
                       .arg(depth)
                       .arg(tree.GetItemText(item))
                       .arg(image)
                       .arg(tree.GetItemData(item), 0, 16)
                       .arg(tree.GetItemState(item, TVIS_EXPANDED) ? QStringLiteral("+") : QStringLiteral("-"));
            // Children follow their parent directly, even under a collapsed item, so the dump
            // covers more than what is visible on screen.
            walk(tree.GetChildItem(item), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return out;
}

class HiddenListsEndToEnd : public AlarmAppFixture {
protected:
    static CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
};

// Runs the same steps for each dialog in the table: hidden and empty after login, filled once
// opened, unchanged by a refill.
TEST_F(HiddenListsEndToEnd, EachHiddenTreeIsFilledWhenItsDialogOpens)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CWindowTable& w = GetAppContext()->m_windows;
    CBottomToolDlg* bar = w.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(w.pRelateAlarmDlg, nullptr);
    CRelateChannelDlg& cameras = w.pRelateAlarmDlg->m_cameraDlg;

    // `dialog` is the window whose visibility is checked and which receives the refresh, `tree` is
    // the tree it fills, and `open` performs the operator's action.
    struct Kind {
        const char* name;
        CDialog* dialog;
        CMyTreeCtrl* tree;
        std::function<void()> open;
    };
    // The order matters for the channel picker: its clicks go through the linkage editor and its
    // camera page, and the entry before it has opened that editor.
    const Kind kinds[] = {
        {"alarm task editor", w.pConfigAlarmDlg, &w.pConfigAlarmDlg->m_tree, [bar] { bar->OnAlarmTask(); }},
        {"linkage editor", w.pRelateAlarmDlg, &w.pRelateAlarmDlg->m_tree,
         [bar] { bar->SendMessage(WM_COMMAND, ID_ALARM_RELATE, 0); }},
        {"linkage channel picker", &cameras.m_treeDlg, &cameras.m_treeDlg.m_tree,
         [&] {
             w.pRelateAlarmDlg->SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(0, WORD(RELATE_COL_CAMERAS)), 0);
             cameras.SendMessage(WM_LISTCELL_CLICK, MAKEWPARAM(0, WORD(RELCHN_COL_DEVICE)), 0);
         }},
        {"linked-channel editor", w.pAlarmRelateChannelDlg, &w.pAlarmRelateChannelDlg->m_tree,
         [&] { w.pAlarmRelateChannelDlg->ShowWindow(SW_SHOW); }},
        {"TV-wall configuration", w.pConfigTvWallDlg, &w.pConfigTvWallDlg->m_tree,
         [] { Workspace()->m_pRightToolDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RIGHT_TVWALL, BN_CLICKED), 0); }},
        {"TV-wall task editor", w.pTaskDlg, &w.pTaskDlg->m_tree, [bar] { bar->OnTask(); }},
        {"log device picker", w.pLogTreeDlg, &w.pLogTreeDlg->Tree(), [&app] { app.m_pLogDlg->ShowDevicePicker(); }},
        {"alarm centre", w.pAlarmDlg, &w.pAlarmDlg->m_DevTree, [&w] { w.pAlarmDlg->ShowAlarmCentre(); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NE(kind.dialog, nullptr);
        // The window must already exist although hidden; otherwise an empty tree would say nothing
        // about how the login treats it.
        ASSERT_TRUE(kind.dialog->GetSafeHwnd());
        EXPECT_FALSE(kind.dialog->IsWindowVisible());
        // Checked just before this dialog opens, after the earlier entries were opened, so it also
        // shows that opening those did not fill this tree.
        EXPECT_EQ(kind.tree->GetCount(), 0u) << "the login leaves a hidden tree empty";
        kind.open();
        ASSERT_TRUE(kind.dialog->IsWindowVisible());
        const QStringList shown = Dump(*kind.tree);
        // A minimum size keeps the comparison below from passing on two empty dumps.
        EXPECT_GT(shown.size(), 10);
        // The refresh makes the shown dialog fill its tree again. An equal dump means that opening
        // gave the same items, nodes and expansion, and that the refill replaced the items instead
        // of adding to them.
        kind.dialog->SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        EXPECT_EQ(Dump(*kind.tree), shown);
    }
}

// Checks the same rule for two lists that keep records beside their rows: empty after login, built
// on showing, and the same size after a rebuild.
TEST_F(HiddenListsEndToEnd, TheCentresGridAndTheDeviceStatesAreBuiltWhenShown)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CWindowTable& w = GetAppContext()->m_windows;

    CAlarmDlg* centre = w.pAlarmDlg;
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->m_DevInfos.empty());
    centre->ShowAlarmCentre();
    // Records and grid rows are counted separately, since either could go wrong alone in a
    // rebuild.
    const std::size_t records = centre->m_DevInfos.size();
    const int rows = centre->m_DevInfoList.GetItemCount();
    EXPECT_GT(records, 10u);
    // Rebuilding must replace the contents: 12 records have to stay 12 and not become 24.
    centre->ReorderDeviceList();
    EXPECT_EQ(centre->m_DevInfos.size(), records);
    EXPECT_EQ(centre->m_DevInfoList.GetItemCount(), rows);

    CDeviceState* states = w.pDeviceState;
    ASSERT_NE(states, nullptr);
    EXPECT_TRUE(states->m_rows.empty());
    // Opened through the right tool bar's button command, so the path from button to filled list
    // is covered too.
    Workspace()->m_pRightToolDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RIGHT_DEVSTATE, BN_CLICKED), 0);
    ASSERT_TRUE(states->IsWindowVisible());
    const std::size_t shown = states->m_rows.size();
    const int lines = states->m_stateList.GetItemCount();
    EXPECT_GT(shown, 10u);
    // Called directly on the shown dialog; both the row records and the list lines must keep their
    // counts.
    states->RebuildDeviceList();
    EXPECT_EQ(states->m_rows.size(), shown);
    EXPECT_EQ(states->m_stateList.GetItemCount(), lines);
}

}  // namespace
}  // namespace apptest
