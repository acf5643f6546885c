// The running-project panel and the import picker on their real windows, driven by the bar.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "tests/support/Input.h"
#include "tvwall/MonitorDlg.h"
#include "users/UserRights.h"

#include <QDir>
#include <QImage>

using tvwalltest::EditorsTest;

namespace {

// The panel is created inside a plain host window and linked to the fixture's bar. Tests change
// the state of the bar or the panel, call Rebuild and then read the rows, marks and buttons.
class MonitorDlgTest : public EditorsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use the bar and the
        // document.
        EditorsTest::SetUp();
        m_host.CreateEx(0, QString(), QStringLiteral("workspace"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                        nullptr, 0);
        m_bar->SetWorkspace(&m_host);
        // A fatal failure here leaves SetUp at once and skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(m_panel.CreatePanel(&m_host, m_bar.get()));
        XMLTask* c = AddTask("c", 1, {1001});
        XMLTask* a = AddTask("a", 1, {1002});
        XMLTask* b = AddTask("b", 1, {1003});
        // The tasks are added as c, a, b with ids 3, 1, 2, so a list in document order would
        // differ from the expected a, b, c.
        c->id = 3;
        a->id = 1;
        b->id = 2;
        Doc().AddProject("Day")->AddITask(1, 0, 0);
    }
    void TearDown() override
    {
        // The child window goes before its host. The handle checks cover a SetUp that stopped
        // early, when one of the windows may not exist.
        if (m_panel.GetSafeHwnd())
            m_panel.DestroyWindow();
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        EditorsTest::TearDown();
    }
    // The bar's menus and then the panel, as the workspace's bar does.
    void Rebuild()
    {
        m_bar->BuildTaskPlanMenus();
        // Both flags are read after the menus are built, so a change made to them there still
        // reaches the panel.
        m_panel.SetPauseText(m_bar->m_bPaused ? TRUE : FALSE, m_bar->m_bNoTask ? TRUE : FALSE);
    }
    bool Ticked(CProcessListCtrl& list, int row)
    {
        // Bit 1 stands for column 1. A row without a record counts as not ticked, so a false
        // result alone does not prove that the row has a mark.
        const ListCheckRecord* check = list.FindCheck(row);
        return check && (check->checkedColumns & (1u << 1));
    }
    bool Clickable(CProcessListCtrl& list, int row)
    {
        // This uses the same column bit in a separate mask: a mark can be shown ticked and still
        // not react to a click.
        const ListCheckRecord* check = list.FindCheck(row);
        return check && (check->enabledColumns & (1u << 1));
    }

    // The host is declared before the panel, so the panel object is destroyed first.
    CWnd m_host;
    CMonitorDlg m_panel;
};

}  // namespace

TEST_F(MonitorDlgTest, RowsMarksAndPause)
{
    Rebuild();
    // This is a reference to the panel's own list, so the checks after each later Rebuild see the
    // new contents.
    CProcessListCtrl& tasks = m_panel.m_taskList;
    ASSERT_EQ(tasks.GetItemCount(), 3);
    for (int r = 0; r < 3; ++r) {
        // Row 0 reads "1 a" and row 2 reads "3 c": a number counted from 1, a space and the task
        // name.
        EXPECT_EQ(tasks.GetItemText(r, 0), QStringLiteral("%1 %2").arg(r + 1).arg(QChar('a' + r)));
        // The item data follows the row, 34200 to 34202 for the three tasks; the plan list below
        // starts at 34000.
        EXPECT_EQ(tasks.GetItemData(r), DWORD_PTR(34200 + r));
        EXPECT_FALSE(Ticked(tasks, r));
        EXPECT_TRUE(Clickable(tasks, r)) << "administrator mode: every mark reacts";
    }
    EXPECT_EQ(m_panel.m_planList.GetItemData(0), DWORD_PTR(34000));
    EXPECT_FALSE(m_panel.m_buttons[2].IsWindowEnabled()) << "nothing runs: Pause disabled";

    // Clicking the second row's mark runs the Task menu's second entry.
    m_panel.SendMessage(WM_MONITOR_RUN_TASK, MAKEWPARAM(1, 1), 1);
    // The low word of the message's first parameter is the row. Row 1 holds b, although b was
    // added last. SendMessage returns after the handler has run, so the name can be read at once.
    EXPECT_EQ(m_bar->m_taskEditor.runningTask, QStringLiteral("b"));
    Rebuild();
    EXPECT_TRUE(Ticked(tasks, 1));
    EXPECT_FALSE(Ticked(tasks, 0));
    EXPECT_TRUE(m_panel.m_buttons[2].IsWindowEnabled());
    EXPECT_EQ(m_panel.m_buttons[2].GetButtonText(), Tr("Pause"));
    m_bar->OnPause();
    Rebuild();
    // The caption names what a press would do next, not the current state: Pause while running,
    // Resume once paused.
    EXPECT_EQ(m_panel.m_buttons[2].GetButtonText(), Tr("Resume"));
    // The plan's mark runs the plan.
    m_panel.SendMessage(WM_MONITOR_RUN_PLAN, MAKEWPARAM(0, 1), 1);
    EXPECT_EQ(m_bar->m_planEditor.runningPlan, QStringLiteral("Day"));
    Rebuild();
    EXPECT_TRUE(Ticked(m_panel.m_planList, 0));
    // Starting the plan took the mark away from task b, which was ticked before.
    EXPECT_FALSE(Ticked(tasks, 1));
}

TEST_F(MonitorDlgTest, RightsForMarksAndButtons)
{
    // Administrator mode has to be off first, since with it every mark reacts whatever the rights
    // say.
    m_app.m_bAdminMode = 0;
    m_app.m_rights = UserRights();
    // Starting from default rights, this single flag enables button 0 and leaves 1, 3 and 4
    // disabled.
    m_app.m_rights.flags[RightTask] = 1;
    m_panel.EnableByRights();
    Rebuild();
    EXPECT_TRUE(m_panel.m_buttons[0].IsWindowEnabled());
    EXPECT_FALSE(m_panel.m_buttons[1].IsWindowEnabled());
    EXPECT_FALSE(m_panel.m_buttons[3].IsWindowEnabled());
    EXPECT_FALSE(m_panel.m_buttons[4].IsWindowEnabled());
    EXPECT_FALSE(Clickable(m_panel.m_taskList, 0)) << "without MonitorProject the marks only show their state";
    m_app.m_rights.flags[RightMonitorProject] = 1;
    m_app.m_rights.flags[RightProjectImportExport] = 1;
    // RightTask is still set, so this step adds to the earlier rights. Buttons and marks are read
    // again after both calls.
    m_panel.EnableByRights();
    Rebuild();
    EXPECT_TRUE(m_panel.m_buttons[3].IsWindowEnabled());
    EXPECT_TRUE(Clickable(m_panel.m_taskList, 0));
}

TEST_F(MonitorDlgTest, DockedAndFullScreenLayouts)
{
    // The full-screen flag has not been set yet, so this gives the docked layout, without the
    // title and button 5.
    m_panel.ShowPanel(101);
    m_panel.ShowWindow(SW_SHOW);
    CRect rc;
    m_panel.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(167, 689));
    EXPECT_FALSE(m_panel.m_buttons[5].IsWindowVisible());
    EXPECT_FALSE(m_panel.m_title.IsWindowVisible());
    Rebuild();
    testsupport::SaveScreenshot(&m_panel, QStringLiteral("running_panel_docked"));

    // The flag is set before the call that lays the panel out again; the size then goes from 167 x
    // 689 to 182 x 509.
    m_panel.m_bFullScreen = 1;
    m_panel.ShowPanel(0);
    m_panel.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(182, 509));
    EXPECT_TRUE(m_panel.m_buttons[5].IsWindowVisible());
    EXPECT_TRUE(m_panel.m_title.IsWindowVisible());
    CRect list;
    m_panel.m_planList.GetWindowRect(&list);
    // Both rectangles are in screen coordinates. Subtracting the panel's corner gives a place
    // inside the panel, (8, 361), wherever the panel stands.
    EXPECT_EQ(list.left - rc.left, 8);
    EXPECT_EQ(list.top - rc.top, 361);
    Rebuild();
    const QString shot = testsupport::SaveScreenshot(&m_panel, QStringLiteral("running_panel_fullscreen"));
    const QImage image(shot);
    // The picture is read back from the saved file. Without a valid image the pixel checks below
    // would mean nothing, so the test stops here.
    ASSERT_FALSE(image.isNull());
    // The Close button shows in the title bar; the frame's left edge is painted.
    EXPECT_NE(image.pixelColor(3, 100), image.pixelColor(90, 215));
    // Both headers wear the lists' dark grey with white captions.
    for (CProcessListCtrl* l : {&m_panel.m_taskList, &m_panel.m_planList}) {
        CRect header;
        l->GetHeaderCtrl()->GetWindowRect(&header);
        // The shift turns screen coordinates into image coordinates. It relies on rc still being
        // the panel's current rectangle.
        header.OffsetRect(-rc.left, -rc.top);
        int grey = 0, white = 0;
        // Two pixels are left out at each edge to keep borders out of the count; across, 96
        // columns are sampled.
        for (int y = header.top + 2; y < header.bottom - 2; ++y)
            for (int x = header.left + 2; x < header.left + 98; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A comparison adds 1 when true. The face must match exactly, while the caption
                // only has to be bright, so softened letter edges count too.
                grey += c == QColor(30, 30, 30);
                white += c.lightness() > 200;
            }
        EXPECT_GT(grey, white) << "header face";
        // More than 10 bright pixels are required, so a header painted without its caption fails.
        EXPECT_GT(white, 10) << "header caption";
    }
    // Enter and Escape do nothing; the right tool strip (none here) is left alone.
    MSG msg {};
    msg.hwnd = m_panel.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    // TRUE means the message is consumed and not dispatched, so Escape cannot close the panel. The
    // close command sent next does hide it.
    EXPECT_TRUE(m_panel.PreTranslateMessage(&msg));
    m_panel.SendMessage(WM_COMMAND, IDC_MONITOR_CLOSE, 0);
    EXPECT_FALSE(m_panel.IsWindowVisible());
}

TEST_F(MonitorDlgTest, DraggedByItsBackgroundOnlyInFullScreen)
{
    // A press on the background between the buttons and the task list, moved by (30, 20).
    const auto dragBy = [this] {
        // Only the difference between the two positions is returned, so the panel may start at
        // another place in each layout.
        CRect before, after;
        m_panel.GetWindowRect(&before);
        QWidget* q = m_panel.GetQWidget();
        // The points are in the panel's own coordinates: from (90, 212) to (120, 232) is the (30,
        // 20) expected in full screen.
        testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(90, 212));
        testsupport::MouseMove(q, QPoint(120, 232), Qt::LeftButton);
        testsupport::MouseRelease(q, Qt::LeftButton, {}, QPoint(120, 232));
        m_panel.GetWindowRect(&after);
        return CSize(after.left - before.left, after.top - before.top);
    };
    m_panel.ShowPanel(101);
    m_panel.ShowWindow(SW_SHOW);
    EXPECT_EQ(dragBy(), CSize(0, 0)) << "docked, the background does not drag";
    m_panel.m_bFullScreen = 1;
    m_panel.ShowPanel(0);
    EXPECT_EQ(dragBy(), CSize(30, 20));
}

// ---- the import picker

namespace {

// Each test writes a scheme file, hands its path to the bar and then reads or operates the picker
// that the bar shows.
class PickerTest : public EditorsTest {
protected:
    // Ids from taskIds replace those given by AddTask, in order; tasks beyond the end of a shorter
    // list keep their own.
    QString WriteFile(int tasks, int plans, const std::vector<int>& taskIds = {})
    {
        XMLMonitorScheme file;
        for (int i = 0; i < tasks; ++i) {
            // The temporary byte array lives until the end of this statement, so its pointer is
            // valid during the call.
            XMLTask* t = file.AddTask(QByteArray("Imported" + QByteArray::number(i)).constData(), 1);
            t->SetWindowCount(1);
            t->GetWindow(0)->AddChannel(1001, 0, 20, 0xFFFFFFFFu, 3);
            if (i < int(taskIds.size()))
                t->id = taskIds[std::size_t(i)];
        }
        for (int i = 0; i < plans; ++i)
            file.AddProject(QByteArray("Plan" + QByteArray::number(i)).constData());
        // The counter gives in0, in1 and so on, so a second import in the same test reads a file
        // of its own.
        const QString path = client().dir().file(QStringLiteral("in%1.orvaplan").arg(m_files++));
        // EXPECT is needed here: the ASSERT macros return without a value, which a function
        // returning a QString cannot do.
        EXPECT_GE(file.Save(path.toUtf8().constData()), 0);
        return path;
    }
    // The bar's pointer is followed anew on each call, so call ShowImportPicker first.
    CSelectTaskDlg& Picker() { return *m_bar->m_pSelectTaskDlg; }
    int m_files = 0;
};

}  // namespace

TEST_F(PickerTest, BoxesLayoutAndTheTickedIds)
{
    m_bar->ShowImportPicker(WriteFile(7, 3));
    ASSERT_TRUE(Picker().IsWindowVisible());
    ASSERT_EQ(Picker().m_taskBoxes.size(), 7u);
    ASSERT_EQ(Picker().m_planBoxes.size(), 3u);
    EXPECT_EQ(Picker().m_taskBoxes[1].box->GetDlgCtrlID(), 4747);
    // With one id per box, task boxes 1 to 99 take 4747 to 4845, so a full hundred tasks end just
    // below the first plan box.
    EXPECT_EQ(Picker().m_planBoxes[0].box->GetDlgCtrlID(), 4846);
    CRect client;
    Picker().GetClientRect(&client);
    EXPECT_EQ(client.Width(), 598);
    CRect row2, heading;
    Picker().m_taskBoxes[5].box->GetWindowRect(&row2);
    Picker().GetDlgItem(IDC_SELECT_PROJECT)->GetWindowRect(&heading);
    // The plan heading is placed from the task rows: it starts 15 pixels below the row that holds
    // box 5.
    EXPECT_EQ(heading.top, row2.bottom + 15);
    testsupport::SaveScreenshot(&Picker(), QStringLiteral("import_picker"));
    // Nothing ticked: two empty lists.
    std::vector<int> ids {1};
    // The vector starts with a 1 in it, so an empty result proves that the call clears old
    // contents.
    Picker().GetCheckedItems(ids, TRUE);
    EXPECT_TRUE(ids.empty());

    // Ids 5, 2, 9 in document order, all ticked: 2, 5, 9. A second import removes the boxes.
    m_bar->ShowImportPicker(WriteFile(3, 0, {5, 2, 9}));
    ASSERT_EQ(Picker().m_taskBoxes.size(), 3u);
    EXPECT_TRUE(Picker().m_planBoxes.empty());
    EXPECT_FALSE(Picker().GetDlgItem(IDC_SELECT_PROJECT)->IsWindowVisible());
    for (auto& item : Picker().m_taskBoxes)
        item.box->SetCheck(BST_CHECKED);
    Picker().GetCheckedItems(ids, TRUE);
    EXPECT_EQ(ids, (std::vector<int> {2, 5, 9}));

    // Plans only: "Mission" hidden.
    m_bar->ShowImportPicker(WriteFile(0, 2));
    EXPECT_FALSE(Picker().GetDlgItem(IDC_SELECT_MISSION)->IsWindowVisible());
    CRect project;
    Picker().GetDlgItem(IDC_SELECT_PROJECT)->GetWindowRect(&project);
    // GetWindowRect gives screen coordinates, while the expected (10, 10) is a place in the
    // picker's client area. With no tasks the heading moves up there.
    Picker().ScreenToClient(&project);
    EXPECT_EQ(project.TopLeft(), CPoint(10, 10));
}

TEST_F(PickerTest, RepeatedIdsKeepABoxOfTheirOwn)
{
    m_bar->ShowImportPicker(WriteFile(3, 0, {47, 46, 47}));
    ASSERT_EQ(Picker().m_taskBoxes.size(), 3u);
    EXPECT_TRUE(Picker().m_taskBoxes[0].box->IsWindowEnabled());
    // Box 2 repeats the id 47 of box 0 and is disabled, so the id can be picked through the first
    // box only.
    EXPECT_FALSE(Picker().m_taskBoxes[2].box->IsWindowEnabled());
    CRect a, c;
    Picker().m_taskBoxes[0].box->GetWindowRect(&a);
    Picker().m_taskBoxes[2].box->GetWindowRect(&c);
    // IntersectRect returns FALSE when two rectangles share no area, so the two boxes do not cover
    // each other.
    EXPECT_FALSE(CRect().IntersectRect(&a, &c));
}

TEST_F(PickerTest, OkMergesAndReportsAFullDocument)
{
    m_bar->ShowImportPicker(WriteFile(2, 1));
    for (auto& item : Picker().m_taskBoxes)
        item.box->SetCheck(BST_CHECKED);
    Picker().SendMessage(WM_COMMAND, IDC_SELECT_OK, 0);
    EXPECT_FALSE(Picker().IsWindowVisible());
    EXPECT_NE(Doc().FindTask("Imported1"), nullptr);
    EXPECT_EQ(Prompts().last(), Tr("Success to import file!"));

    // With 99 tasks in the document only one of two new tasks fits: not reported as success.
    for (int i = 0; Doc().GetTaskCount() < 99; ++i)
        AddTask(QByteArray("Own" + QByteArray::number(i)).constData(), 1);
    m_schemes.SavePlanScheme();
    XMLMonitorScheme file;
    for (const char* name : {"New1", "New2"})
        file.AddTask(name, 1)->SetWindowCount(1);
    const QString path = client().dir().file(QStringLiteral("full.orvaplan"));
    ASSERT_GE(file.Save(path.toUtf8().constData()), 0);
    m_bar->ShowImportPicker(path);
    for (auto& item : Picker().m_taskBoxes)
        item.box->SetCheck(BST_CHECKED);
    Picker().SendMessage(WM_COMMAND, IDC_SELECT_OK, 0);
    // 99 and 1 make 100: one ticked task is added and the other is left out. The last prompt is
    // then the limit, not the success message.
    EXPECT_EQ(Doc().GetTaskCount(), 100);
    EXPECT_EQ(Prompts().last(), Tr("Task number can't more than 100!"));
}
