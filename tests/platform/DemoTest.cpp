/*
 * Runs the demo dialog as a whole: its controls, a background worker, an owner-drawn button and a
 * context menu, ending with a screenshot. The steps share one dialog and build on each other, so
 * the row count and button text depend on what ran before.
 */
#include "app/demo/DemoDlg.h"
#include "platform/win/ComboBox.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/support/Input.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTreeWidget>

using namespace testsupport;

TEST(DemoWindow, ControlsWorkerAndScreenshot)
{
    // The dialog is created by its resource id, so the resources have to be registered first.
    RegisterResources();
    CDemoDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DEMO_DLG));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetDlgItem(IDC_DEMO_DRAWN), &dlg.m_drawn);
    auto* list = dynamic_cast<CListCtrl*>(dlg.GetDlgItem(IDC_DEMO_LIST));
    auto* tree = dynamic_cast<CTreeCtrl*>(dlg.GetDlgItem(IDC_DEMO_TREE));
    auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_DEMO_COMBO));
    // A missing control or one of another class gives null from the casts above, and the test
    // stops before using it.
    ASSERT_TRUE(list && tree && combo);
    EXPECT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), QStringLiteral("Server 10.0.0.1"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(dlg.GetDlgItemText(IDC_DEMO_CLOCK).startsWith(QStringLiteral("Time: ")));

    // The worker's posted messages reach the dialog on the interface thread.
    dlg.StartWorker(3, 1);
    // Messages posted to this thread are handled only while it pumps, so waiting without pumping
    // would not see step 3.
    ASSERT_TRUE(PumpUntil([&] { return dlg.WorkerStep() == 3; }));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_DEMO_WORKER), QStringLiteral("Worker: step 3"));
    dlg.StopWorker();

    // The owner-drawn button paints itself; a click renames it.
    const QImage button = RenderWindow(&dlg.m_drawn);
    // The mask drops the alpha byte and compares only the colour, 4 pixels below the top edge at
    // mid width.
    EXPECT_EQ(button.pixel(button.width() / 2, 4) & 0xFFFFFF, 0x3070C0u);
    MouseClick(dlg.m_drawn.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dlg.m_drawn.GetWindowText(), QStringLiteral("Clicked 1"));

    // A right click on the list opens its menu; the script chooses "Add row".
    {
        // The answer must be queued before the click, as the menu would otherwise open with nobody
        // to choose from it.
        ScopedInteractionScript script;
        script->Answer(ModalKind::PopupMenu, QStringLiteral("Add row"), ID_DEMO_ADD_ROW);
        CRect row;
        ASSERT_TRUE(list->GetItemRect(0, &row, LVIR_BOUNDS));
        QWidget* viewport = list->GetTreeWidget()->viewport();
        // The row rectangle is relative to the control, the click to the viewport, hence the
        // subtraction.
        MouseClick(viewport, Qt::RightButton, Qt::NoModifier,
                   row.CenterPoint().ToQPoint() - viewport->pos());
        // The command may arrive after the click returns, so the test pumps until the six rows
        // have become seven.
        ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 7; }));
        script.ExpectAllUsed();
    }

    const QString shot = SaveScreenshot(&dlg, QStringLiteral("demo"));
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    dlg.DestroyWindow();
}
