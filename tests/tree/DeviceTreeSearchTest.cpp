/*
 * Checks the tree search at three levels: the free functions that collect matches, step through
 * them and keep the history; the find box of the tree pane; and the find dialog. The functions run
 * on an index built by hand, so no window is needed there. The pane tests set the combo text, send
 * the find button's command and read the answer back from the tree's selection. The pane ignores
 * case and the dialog counts it, so the same word can give different results in the two.
 */
#include "tests/tree/PaneFixture.h"

#include "tree/SearchDLg.h"
#include "tree/TreeSearch.h"

namespace {

// A handle made from a bare number: the tests compare it by value, and no tree item stands behind
// it.
HTREEITEM H(std::uintptr_t n) { return reinterpret_cast<HTREEITEM>(n); }

// Numbers the texts from 1 in list order, so H(3) is the third text. H(0) would equal the nullptr
// that stands for no match.
std::vector<tagSearchItem> Index(std::initializer_list<const char*> texts)
{
    std::vector<tagSearchItem> index;
    std::uintptr_t n = 0;
    for (const char* t : texts)
        index.push_back(tagSearchItem{tagSearchItem::KindName, H(++n), QString::fromLatin1(t)});
    return index;
}

}  // namespace

TEST(TreeSearch, MatchesCycleAndWrapWithoutMessage)
{
    const auto index = Index({"Camera 1", "Door", "CAM-2", "webcam", "Gate"});
    // The text may stand anywhere in the name: "cam" is found in texts 1, 3 and 4, and with case
    // counting in "webcam" alone.
    const auto matches = CollectSearchMatches(index, QStringLiteral("cam"), Qt::CaseInsensitive);
    ASSERT_EQ(matches, (std::vector<HTREEITEM>{H(1), H(3), H(4)}));
    EXPECT_TRUE(CollectSearchMatches(index, QStringLiteral("cam"), Qt::CaseSensitive) == std::vector<HTREEITEM>{H(4)});
    // The caller holds the place in the cycle. Both variables must go unchanged from one call to
    // the next, or every click would give the first match.
    int at = 0;
    HTREEITEM last = nullptr;
    std::vector<HTREEITEM> found;
    for (int click = 0; click < 5; ++click)
        found.push_back(NextSearchMatch(matches, at, last));
    EXPECT_EQ(found, (std::vector<HTREEITEM>{H(1), H(3), H(4), H(1), H(3)}));
    // One match: found again on every click.
    const std::vector<HTREEITEM> one{H(9)};
    at = 0;
    last = nullptr;
    EXPECT_EQ(NextSearchMatch(one, at, last), H(9));
    EXPECT_EQ(NextSearchMatch(one, at, last), H(9));
    // An empty match list gives nullptr even though the last hit, H(9), is still remembered.
    EXPECT_EQ(NextSearchMatch({}, at, last), nullptr);
}

TEST(TreeSearch, HistoryKeepsTenDistinctTexts)
{
    std::vector<QString> history;
    for (int i = 0; i < 10; ++i)
        AddSearchHistory(history, QStringLiteral("t%1").arg(i));
    AddSearchHistory(history, QStringLiteral("t3"));  // already there: stays where it is
    EXPECT_EQ(history.size(), 10u);
    EXPECT_EQ(history[3], "t3");
    // An eleventh distinct text pushes out the oldest: t0 goes, t1 moves to the front and T3 joins
    // at the back.
    AddSearchHistory(history, QStringLiteral("T3"));  // case counts
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front(), "t1");
    EXPECT_EQ(history.back(), "T3");
}

TEST(TreeSearch, FindDialogKinds)
{
    // The three flags are bits 1, 2 and 4, so 1, 0, 1 gives 1 + 4 = 5. That mask lacks the name
    // bit 2, and kind 0 is refused even by the full mask 7.
    EXPECT_EQ(SearchKindMask(1, 0, 1), 5);
    EXPECT_TRUE(SearchKindSelected(tagSearchItem::KindName, 2));
    EXPECT_FALSE(SearchKindSelected(tagSearchItem::KindName, 5));
    EXPECT_TRUE(SearchKindSelected(tagSearchItem::KindAddress, 4));
    EXPECT_FALSE(SearchKindSelected(0, 7));
}

class TreeFind : public TreePane {
protected:
    // Returns the text of whatever is selected after the click. A find without a match leaves the
    // selection alone, so the result is then the earlier item and not an empty string.
    QString Find(const QString& text)
    {
        pane->m_searchCombo.SetWindowText(text);
        pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TREE_FIND, BN_CLICKED), 0);
        HTREEITEM selected = pane->m_deviceTree.GetSelectedItem();
        return selected ? pane->m_deviceTree.GetItemText(selected) : QString();
    }
};

// Matches in tree order across every top-level department, case ignored, the first again after
// the last; a channel of an offline device is passed over, its device is not.
TEST_F(TreeFind, FindNextWalksTheWholeTree)
{
    StartWithSim();
    QStringList found;
    for (int i = 0; i < 5; ++i)
        found << Find(QStringLiteral("yard"));
    EXPECT_EQ(found.join(','), "Yard dome,Yard,Yard east,Yard west,Yard dome");
    EXPECT_EQ(Find(QStringLiteral("YARD")), "Yard") << "a change of case continues the cycle";
    EXPECT_EQ(Find(QStringLiteral("pay")), "Pay station") << "under the third top-level department";
    EXPECT_EQ(Find(QStringLiteral("lobby")), "Lobby");
    testsupport::PumpEvents();
    EXPECT_EQ(pane->m_deviceTree.GetFirstVisibleItem(), Item("Lobby")) << "scrolled to the top";

    sim->SetDeviceOnline("204", false);
    // The offline state reaches the tree through the event loop, so the search waits until the
    // device's image has changed.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Image("Yard dome") == 1; }));
    found.clear();
    for (int i = 0; i < 4; ++i)
        found << Find(QStringLiteral("yard"));
    EXPECT_EQ(found.join(','), "Yard dome,Yard east,Yard west,Yard dome");

    // After a reload of the organisation the next find starts from the first match again.
    Find(QStringLiteral("yard"));
    // The last find stopped at "Yard east", so a cycle that went on would give "Yard west" next.
    pane->SendMessage(WM_REFRESH_DEVICE_LISTS);
    pane->RebuildSearchIndex();
    EXPECT_EQ(Find(QStringLiteral("yard")), "Yard dome");
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(TreeFind, NothingToFindIsSaidAndTheHistoryFillsTheList)
{
    StartWithSim();
    pane->m_deviceTree.SelectItem(Item("Lobby"));
    boxes->AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    boxes->AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    // Both an empty and an unknown text use up one of the two answers queued above and leave
    // "Lobby" selected.
    EXPECT_EQ(Find(QString()), "Lobby");
    EXPECT_EQ(Find(QStringLiteral("nowhere")), "Lobby");
    EXPECT_EQ(boxes->Shown().back().caption, "System Prompt");
    boxes.ExpectAllUsed();

    const char* texts[] = {"lobby", "dock", "aisle", "yard", "gate", "roof", "fence", "stairs", "garage", "kitchen",
                           "canteen"};
    for (const char* t : texts)
        Find(QString::fromLatin1(t));
    // Eleven texts went in, so "lobby" dropped out and "dock" leads. Finding "dock" again must not
    // move it to the back.
    Find(QStringLiteral("dock"));
    CSkinCbx& combo = pane->m_searchCombo;
    ASSERT_EQ(combo.GetCount(), 10);
    EXPECT_EQ(combo.GetLBText(0), "dock");
    EXPECT_EQ(combo.GetLBText(9), "canteen");
    EXPECT_EQ(combo.GetWindowText(), "dock");
    pane->FitSearchComboDropWidth();
}

// Enter runs find-next from the find box, not from the tree.
TEST_F(TreeFind, EnterInTheFindBoxFinds)
{
    StartWithSim();
    pane->m_searchCombo.SetWindowText(QStringLiteral("dock"));
    MSG enter{};
    enter.hwnd = pane->m_searchCombo.GetSafeHwnd();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    pane->m_deviceTree.SelectItem(Item("Lobby"));
    pane->m_deviceTree.SetFocus();
    // The message is addressed to the combo both times, and the focus decides. With the focus on
    // the tree Enter is still consumed, but the selection stays.
    EXPECT_TRUE(pane->PreTranslateMessage(&enter));
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Lobby"));
    pane->m_searchCombo.SetFocus();
    EXPECT_TRUE(pane->PreTranslateMessage(&enter));
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Dock"));
}

// The find dialog searches the index it is given, case and kind counting.
TEST_F(TreeFind, FindDialogSearchesByKind)
{
    StartWithSim();
    CSearchDLg& find = pane->m_searchDlg;
    EXPECT_EQ(GetAppContext()->m_windows.pSearchDLg, &find);
    // The dialog has to be given its items before the first find.
    find.m_searchItems = pane->SearchItems();
    find.m_searchCombo.SetWindowText(QStringLiteral("Yard"));
    find.OnFindNext();
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Yard dome"));
    find.OnFindNext();
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Yard"));
    boxes->AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    // In lower case no name matches here, although the same word finds four items in the pane.
    find.m_searchCombo.SetWindowText(QStringLiteral("yard"));
    find.OnFindNext();
    boxes->AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    find.CheckDlgButton(IDC_SEARCH_ID, 1);
    find.CheckDlgButton(IDC_SEARCH_NAME, 0);
    find.m_searchCombo.SetWindowText(QStringLiteral("Yard"));
    find.OnFindNext();
    boxes->AnswerMessageBox(QStringLiteral("Please select search type!"), IDOK);
    find.CheckDlgButton(IDC_SEARCH_ID, 0);
    find.OnFindNext();
    boxes->AnswerMessageBox(QStringLiteral("SearchName cann't empty!"), IDOK);
    // The name box is ticked again first, so that the empty text is what gets refused and not the
    // missing kind.
    find.CheckDlgButton(IDC_SEARCH_NAME, 1);
    find.m_searchCombo.SetWindowText(QString());
    find.OnFindNext();
    boxes.ExpectAllUsed();
}
