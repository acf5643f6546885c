// Favourites and history in the whole program: log in, open two channels from the tree, save
// the shown windows into a new favourites folder and quit; log in again: the folder's two
// favourites open both channels, and the history lists today's openings once each.

#include "tests/app/AppStartFixture.h"

#include "live/ManageDlg.h"
#include "platform/win/Clock.h"
#include "tests/support/Input.h"
#include "tree/DeviceTreeDlg.h"
#include "tree/SelFavFolderDlg.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"

#include <QTreeWidget>

namespace {

using apptest::AppStartFixture;

// Each session is driven through the program's own windows. LogIn starts the program and waits for
// the device tree, DoubleClick opens a tree item into the selected window, Shows waits for the
// stream's title, and Find and Texts read trees back. The one interaction script lives as long as
// the fixture, so it spans both sessions of the test.
class FavouritesEndToEnd : public AppStartFixture {
protected:
    // Read from the context at each call, because the test runs two program objects in turn and a
    // pointer kept from the first would not follow the second.
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CDeviceTreeDlg* Pane() { return GetAppContext()->m_windows.pDeviceTreeDlg; }

    void LogIn(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*script, app));
        // Waits until channel 1002 has its tree item, since the test looks up items by such ids
        // right after logging in.
        ASSERT_TRUE(testsupport::PumpUntil([this] { return Pane()->m_deviceTree.FindItemInMap1("1002") != nullptr; }));
    }
    static void DoubleClick(CTreeCtrl& tree, HTREEITEM item)
    {
        QTreeWidget* widget = tree.GetTreeWidget();
        QTreeWidgetItem* qitem = tree.ItemFromHandle(item);
        ASSERT_NE(qitem, nullptr);
        // Scrolling comes before the rectangle is read: it also expands collapsed parents, and an
        // item under a collapsed parent has no valid rectangle to click.
        widget->scrollToItem(qitem);
        const QPoint at = widget->visualItemRect(qitem).center();
        // A plain click precedes the double click, as with a real mouse.
        testsupport::MouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        testsupport::MouseDoubleClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        testsupport::PumpEvents();
    }
    // The window's title once its stream is open.
    bool Shows(int window, const char* channel)
    {
        CVideowindowctrl1& grid = Workspace()->m_videoWnd;
        // Only the end of the title is compared, so text in front of the channel name does not
        // matter.
        return testsupport::PumpUntil(
            [&] { return grid.GetWindowTitleText(window).endsWith(QString::fromLatin1(channel)); });
    }
    // Searches depth first through `from`, its later siblings and everything below them, and
    // returns the first match in tree order. A null `from` finds nothing, which also ends the
    // recursion at leaves.
    static HTREEITEM Find(CTreeCtrl& tree, HTREEITEM from, const QString& text)
    {
        for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
            if (tree.GetItemText(i) == text)
                return i;
            if (HTREEITEM found = Find(tree, tree.GetChildItem(i), text))
                return found;
        }
        return nullptr;
    }
    // Takes direct children only, in tree order, so comparing the list checks order and duplicates
    // as well as names.
    static QStringList Texts(CTreeCtrl& tree, HTREEITEM parent)
    {
        QStringList texts;
        for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
            texts << tree.GetItemText(i);
        return texts;
    }

    testsupport::ScopedInteractionScript script;
};

TEST_F(FavouritesEndToEnd, SavedWindowsOpenAgainAfterTheNextLoginAndTheHistoryListsToday)
{
    SetLanguage("English");
    const QString today = CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d"));
    {
        // The inner block destroys the first program object before the second is made.
        COrvaZevirEvaradaApp app;
        LogIn(app);
        CMyTreeCtrl& tree = Pane()->m_deviceTree;
        DoubleClick(tree, tree.FindItemInMap1("1002"));
        ASSERT_TRUE(Shows(0, "Reception"));
        // The double click opens into the selected window; moving to window 1 keeps "Reception" in
        // window 0.
        Workspace()->SelectWindow(1);
        DoubleClick(tree, tree.FindItemInMap1("1001"));
        ASSERT_TRUE(Shows(1, "Lobby"));

        // A new folder on the favourites tab, and the shown windows saved into it through the
        // window menu's command.
        ASSERT_TRUE(testsupport::PressDlgButton(Pane(), IDC_TAB_FAVORITE));
        CUserFavoriteDlg& favourites = Pane()->m_favoriteDlg;
        ASSERT_TRUE(favourites.IsWindowVisible());
        ASSERT_TRUE(testsupport::PressDlgButton(&favourites, IDC_FAVORITE_NEW_FOLDER));
        // The answer is set up before the command, because the modal dialog runs inside
        // ShowAddToFavourites and has to be closed from there.
        script->RunReal(ModalKind::Dialog, QStringLiteral("CSelFavFolderDlg"), [](ModalRequest& r) {
            auto* dlg = dynamic_cast<CSelFavFolderDlg*>(r.window);
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->m_folderCombo.GetCount(), 2);
            // Entry 1 is the new folder, which the check of its children after the dialog
            // confirms.
            dlg->m_folderCombo.SetCurSel(1);
            testsupport::PressDlgButton(dlg, IDC_FAV_SHOW_WND);
            testsupport::PressDlgButton(dlg, IDOK);
        });
        Workspace()->ShowAddToFavourites();
        HTREEITEM folder = Find(favourites.m_tree, favourites.RootItem(), QStringLiteral("NewFolder"));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(Texts(favourites.m_tree, folder), (QStringList{"Reception", "Lobby"}));
        app.ExitInstance();
    }
    EXPECT_EQ(script->UnexpectedCount(), 0u);
    ResetSessionFlagsForTest();  // a new start of the program

    COrvaZevirEvaradaApp app;
    LogIn(app);
    CUserFavoriteDlg& favourites = Pane()->m_favoriteDlg;
    CUserHistoryDlg& history = Pane()->m_historyDlg;
    HTREEITEM folder = Find(favourites.m_tree, favourites.RootItem(), QStringLiteral("NewFolder"));
    ASSERT_NE(folder, nullptr) << "the favourites of the last session are loaded at login";
    ASSERT_TRUE(history.m_bHistoryLoaded);
    HTREEITEM day = Find(history.m_tree, history.RootItem(), today);
    ASSERT_NE(day, nullptr);
    // Nothing has been opened in this session yet, so both names come from the first one, in the
    // order they were opened.
    EXPECT_EQ(Texts(history.m_tree, day), (QStringList{"Reception", "Lobby"}));

    ASSERT_TRUE(testsupport::PressDlgButton(Pane(), IDC_TAB_FAVORITE));
    CVideowindowctrl1& grid = Workspace()->m_videoWnd;
    // Window 0 is emptied first, so the title it shows later must come from a favourite.
    Workspace()->OnCloseAllWindow();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return grid.GetWindowTitleText(0).isEmpty(); }));
    Workspace()->SelectWindow(0);
    // The channels go into swapped windows, "Lobby" into 0 and "Reception" into 1, so the first
    // session's layout cannot satisfy the title checks.
    DoubleClick(favourites.m_tree, Find(favourites.m_tree, folder, QStringLiteral("Lobby")));
    Workspace()->SelectWindow(1);
    DoubleClick(favourites.m_tree, Find(favourites.m_tree, folder, QStringLiteral("Reception")));
    EXPECT_TRUE(Shows(0, "Lobby"));
    EXPECT_TRUE(Shows(1, "Reception"));
    // The openings are recorded again today, each name once.
    EXPECT_EQ(Texts(history.m_tree, day), (QStringList{"Reception", "Lobby"}));
    // The count is taken before rendering, so a higher one proves that a new picture reached
    // window 1 and not just its title.
    const std::uint64_t painted = grid.GetWindowStats(1).framesPainted;
    apptest::Sim()->RenderFrames();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetWindowStats(1).framesPainted > painted; }));
    EXPECT_FALSE(testsupport::SaveScreenshot(Workspace(), QStringLiteral("favourites_reopened")).isEmpty());
    app.ExitInstance();
    EXPECT_EQ(script->UnexpectedCount(), 0u);
}

}  // namespace
