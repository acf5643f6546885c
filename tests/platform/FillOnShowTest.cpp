// A fill kept for a hidden window: run inside the show of the window or of its hidden parent,
// at once while the window is visible, the latest one only, and never after Drop.

#include "platform/win/FillOnShow.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(FillOnShow, AKeptFillRunsInTheShowOfTheWindowOrItsParent)
{
    CWnd parent;
    // The parent lacks WS_VISIBLE, so the child counts as hidden although its own style has it.
    ASSERT_TRUE(parent.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
    CFillOnShow fill;
    QStringList runs;
    // FALSE means the fill was kept for later, TRUE that it ran at once. The next call replaces
    // this fill, so "first" must not run.
    EXPECT_FALSE(fill.RunOrKeep(child, [&] { runs << QStringLiteral("first"); }));
    EXPECT_FALSE(fill.RunOrKeep(child, [&] { runs << QStringLiteral("second"); }));
    EXPECT_TRUE(fill.Pending());
    EXPECT_TRUE(runs.isEmpty());

    parent.ShowWindow(SW_SHOW);
    EXPECT_EQ(runs, QStringList{QStringLiteral("second")}) << "the latest, inside the parent's show";
    EXPECT_FALSE(fill.Pending());
    EXPECT_TRUE(fill.RunOrKeep(child, [&] { runs << QStringLiteral("visible"); }));
    // "second" and "visible" have run by now.
    EXPECT_EQ(runs.size(), 2);

    parent.ShowWindow(SW_HIDE);
    fill.RunOrKeep(child, [&] { runs << QStringLiteral("dropped"); });
    // Clears the kept fill, so the show below leaves the count at 2.
    fill.Drop();
    parent.ShowWindow(SW_SHOW);
    EXPECT_EQ(runs.size(), 2);

    parent.ShowWindow(SW_HIDE);
    fill.RunOrKeep(child, [&] { runs << QStringLiteral("asked"); });
    // Runs the kept fill while the window is still hidden and uses it up, so the next show adds
    // nothing to the 3 runs.
    fill.RunPending();
    EXPECT_EQ(runs.last(), QStringLiteral("asked"));
    parent.ShowWindow(SW_SHOW);
    EXPECT_EQ(runs.size(), 3);
    parent.DestroyWindow();
}

TEST(FillOnShow, AWindowWithoutItsWidgetIsFilledAtOnceAndAGoneFillerIsHarmless)
{
    CWnd none;
    CFillOnShow fill;
    int runs = 0;
    // Without a widget there is no show to wait for, so the fill runs immediately.
    EXPECT_TRUE(fill.RunOrKeep(none, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);

    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    {
        CFillOnShow gone;
        // The filler is destroyed before the show and its kept fill must go with it, leaving the
        // count at 1.
        gone.RunOrKeep(window, [&] { ++runs; });
    }
    window.ShowWindow(SW_SHOW);
    EXPECT_EQ(runs, 1);
    window.DestroyWindow();
}

}  // namespace
