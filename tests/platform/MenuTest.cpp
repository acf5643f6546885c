/*
 * Checks menus as data and as something shown to the user. A registered template is loaded into
 * live menus, which are then queried, edited and destroyed by position or by command id. For
 * tracking, a script chooses the command or drives the real widget, while an owner window gets the
 * chance to prepare the menu and receives the command if the caller did not ask for it as a return
 * value. Handles outlive the CMenu pointers as a means of asking whether a menu still exists.
 */
#include "platform/win/Menu.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QMenu>

using namespace testsupport;

namespace {

constexpr UINT IDR_TEST_MENU = 9200;
// The tracking test expects this id spelled out as "40001" in the recorded menu text, so change
// both together.
constexpr UINT ID_OPEN = 40001;
constexpr UINT ID_CLOSE = 40002;
constexpr UINT ID_SUB_A = 40010;
constexpr UINT ID_SUB_B = 40011;

// Builds a bar with one pop-up, "Video", whose entries sit at positions 0 to 3: Open, a separator,
// a grayed Close, and the nested pop-up "More" holding A. The table test depends on these
// positions and on the gray state.
void RegisterTestMenu()
{
    MenuTemplate t;
    t.id = IDR_TEST_MENU;
    MenuTemplateItem popup{MF_POPUP, 0, QStringLiteral("Video"), {}};
    popup.popup = {
        {MF_STRING, ID_OPEN, QStringLiteral("Open"), {}},
        {MF_SEPARATOR, 0, QString(), {}},
        {MF_STRING | MF_GRAYED, ID_CLOSE, QStringLiteral("Close"), {}},
        {MF_POPUP, 0, QStringLiteral("More"), {{MF_STRING, ID_SUB_A, QStringLiteral("A"), {}}}},
    };
    t.items = {popup};
    RegisterMenuTemplate(t);
}

// Records which menu is about to open and checks its Open entry, so a test can prove that the
// owner ran first and that its edit took effect.
class CMenuOwner : public CNotifyHost {
public:
    std::vector<HMENU> inits;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL) override
    {
        inits.push_back(pPopupMenu->GetSafeHmenu());
        pPopupMenu->CheckMenuItem(ID_OPEN, MF_BYCOMMAND | MF_CHECKED);
    }
};

}  // namespace

TEST(MenuTable, LoadEditAndQueryState)
{
    RegisterTestMenu();
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    EXPECT_FALSE(CMenu().LoadMenu(4711));
    CMenu* video = bar.GetSubMenu(0);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetMenuItemCount(), 4);
    EXPECT_EQ(video->GetMenuItemID(0), ID_OPEN);
    EXPECT_EQ(video->GetMenuItemID(1), 0u);          // separator
    EXPECT_EQ(video->GetMenuItemID(3), kMenuError);  // pop-up
    EXPECT_EQ(video->GetMenuItemID(9), kMenuError);
    // The count sits above the low eight flag bits, so four entries read as 4 after the shift.
    EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION) >> 8, 4u);  // a pop-up reports its item count
    EXPECT_TRUE(bar.GetMenuState(0, MF_BYPOSITION) & MF_POPUP);

    // By command the search reaches pop-ups.
    EXPECT_EQ(bar.GetMenuString(ID_SUB_A, MF_BYCOMMAND), QStringLiteral("A"));
    // The return value is the state before the call, so the first call reports unchecked and the
    // second reports the mark the first one set. A is two levels below the bar.
    EXPECT_EQ(bar.CheckMenuItem(ID_SUB_A, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(bar.CheckMenuItem(ID_SUB_A, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // An unknown command needs its own error value, because MF_UNCHECKED is 0 and a valid answer.
    EXPECT_EQ(bar.CheckMenuItem(12345, MF_BYCOMMAND), kMenuError);
    EXPECT_EQ(video->EnableMenuItem(ID_CLOSE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(video->GetMenuState(ID_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(video->GetMenuState(99999, MF_BYCOMMAND), kMenuError);

    EXPECT_TRUE(video->ModifyMenu(ID_OPEN, MF_BYCOMMAND | MF_STRING, ID_OPEN, QStringLiteral("Open all")));
    EXPECT_EQ(video->GetMenuString(0, MF_BYPOSITION), QStringLiteral("Open all"));
    // Inserting at 0 moves the others down by one: Open goes to 1 and "More" from 3 to 4, where it
    // is fetched below.
    EXPECT_TRUE(video->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_SUB_B, QStringLiteral("First")));
    EXPECT_EQ(video->GetMenuItemID(0), ID_SUB_B);
    // Position -1 appends, giving 4 + 1 + 1 = 6 entries.
    EXPECT_TRUE(video->InsertMenu(UINT(-1), MF_BYPOSITION | MF_SEPARATOR));
    EXPECT_EQ(video->GetMenuItemCount(), 6);

    // RemoveMenu keeps a pop-up alive, DeleteMenu destroys it.
    CMenu* more = video->GetSubMenu(4);
    ASSERT_NE(more, nullptr);
    // Keep the handle, as the CMenu pointer must not be used once DeleteMenu has destroyed the
    // pop-up.
    const HMENU moreHandle = more->GetSafeHmenu();
    EXPECT_TRUE(video->RemoveMenu(4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(moreHandle));
    EXPECT_TRUE(video->AppendMenu(MF_POPUP, moreHandle, QStringLiteral("More")));
    // Six entries became five on removal and six again on appending, so "More" is now last, at
    // position 5.
    EXPECT_TRUE(video->DeleteMenu(video->GetMenuItemCount() - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(moreHandle));

    // Both handles are taken first: destroying the bar takes its pop-up along, and the video
    // pointer is not to be used afterwards.
    const HMENU barHandle = bar.GetSafeHmenu();
    const HMENU videoHandle = video->GetSafeHmenu();
    EXPECT_TRUE(bar.DestroyMenu());
    EXPECT_FALSE(IsMenu(barHandle));
    EXPECT_FALSE(IsMenu(videoHandle));
    EXPECT_EQ(CMenu::FromHandle(videoHandle), nullptr);
}

TEST(MenuTrack, ScriptAnswersReturnCommandOrPost)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.Open());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_OPEN, QStringLiteral("Open"));
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_CLOSE, QStringLiteral("Close"));

    ScopedInteractionScript script;
    script->Answer(ModalKind::PopupMenu, QStringLiteral("Open"), ID_OPEN);
    // With TPM_RETURNCMD the BOOL carries the chosen command id, and the owner gets no command.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 10, 10, &owner), BOOL(ID_OPEN));
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_TRUE(script->Shown()[0].text.contains(QStringLiteral("40001\tOpen")));
    // The owner prepared the menu before it showed.
    ASSERT_EQ(owner.inits.size(), 1u);
    EXPECT_EQ(owner.inits[0], menu.GetSafeHmenu());
    EXPECT_TRUE(menu.GetMenuState(ID_OPEN, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(owner.commands.empty());

    // Without TPM_RETURNCMD the command is posted to the owner.
    script->Answer(ModalKind::PopupMenu, QString(), ID_OPEN);
    // TRUE comes back before delivery; the command reaches the owner only when messages are
    // pumped.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
    EXPECT_TRUE(owner.commands.empty());
    ASSERT_TRUE(PumpUntil([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands[0].id, int(ID_OPEN));
    EXPECT_EQ(owner.commands[0].code, 0);

    // A grayed or unknown command cannot be chosen; dismissing chooses nothing.
    script->Answer(ModalKind::PopupMenu, QString(), ID_CLOSE);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
    script->Answer(ModalKind::PopupMenu, QString(), 31337);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
    script->Answer(ModalKind::PopupMenu, QString(), 0);
    EXPECT_FALSE(menu.TrackPopupMenu(0, 0, 0, &owner));
    script.ExpectAllUsed();
    // Without an owner the call fails; no step is queued for it.
    EXPECT_FALSE(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
}

// The real menu opens where the layer's placement puts it: above the point when it would run
// past the work area's bottom (here a task bar the screen itself does not know of).
TEST(MenuTrack, RealMenuOpensWithinTheWorkArea)
{
    // The screen is 600 high but its work area ends at 400. A menu opened at y = 380 has only 20
    // pixels below it, so it must go above the point.
    SetMonitorsForTest({{CRect(0, 0, 800, 600), CRect(0, 0, 800, 400), true}});
    CMenuOwner owner;
    ASSERT_TRUE(owner.Open());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_OPEN, QStringLiteral("Open"));
    menu.AppendMenu(MF_STRING, ID_CLOSE, QStringLiteral("Close"));
    QRect shown;
    ScopedInteractionScript script;
    script->RunReal(ModalKind::PopupMenu, QStringLiteral("CMenu"), [&](ModalRequest& r) {
        shown = r.widget->geometry();
        // Closing the widget lets TrackPopupMenu return; its geometry is read beforehand.
        static_cast<QMenu*>(r.widget)->close();
    });
    menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 100, 380, &owner);
    // Reset ahead of the assertions, since a failing ASSERT leaves the test at once and would pass
    // the fake monitor on to later tests.
    SetMonitorsForTest({});
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.left(), 100);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the exclusive
    // edge.
    EXPECT_EQ(shown.bottom() + 1, 380);
}
