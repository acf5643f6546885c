// The alarm task editor on the real dialog with the engine of the application context: New,
// Save and the request sent, Modify/Cancel, Delete, the running refusal, flag edits, the tree.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmPlanDlg.h"
#include "alarmcfg/ConfigAlarmDlg.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AppMessages.h"
#include "platform/win/Static.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/InteractionScript.h"

#include <functional>


namespace {

// Holds the helpers the tests below share. The dialog and the engine belong to the application
// context, so both outlive a single helper call. Tests that need tasks call SeedTasks first and
// Open afterwards.
class ConfigAlarmDlgTest : public tvwalltest::EditorsTest {
protected:
    // The language goes to the base fixture at construction. English is the default because tests
    // here compare fixed English text such as "Subzone1"; the Chinese class at the end passes its
    // own.
    explicit ConfigAlarmDlgTest(const QString& language = QStringLiteral("English")) : EditorsTest(language) {}
    // Dereferences the pointer unchecked. Open asserts that it is set, so the tests call Open
    // before they touch the editor.
    CConfigAlarmDlg& Editor() { return *context()->m_windows.pConfigAlarmDlg; }
    CAlarmEngine& Engine() { return *context()->AlarmEngine(); }
    // SendMessage returns only when the refresh has been handled, so that is over before the bar
    // shows the editor. An ASSERT that fails here leaves this helper, not the calling test.
    void Open()
    {
        ASSERT_NE(context()->m_windows.pConfigAlarmDlg, nullptr);
        Editor().SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        m_bar->OnAlarmTask();
        ASSERT_TRUE(Editor().IsWindowVisible());
    }
    // Each call asks the engine again and fills a fresh map. Use this, not the editor's own
    // m_tasks, to prove that an edit has reached the engine.
    AlarmTaskMap EngineTasks()
    {
        AlarmTaskMap tasks;
        Engine().GetAlarmTasks(tasks);
        return tasks;
    }
    // The running argument is a task id, not a position: SeedTasks({{0, "Hall"}}, 0) marks Hall as
    // in use. The default of -1 matches none of the seeded ids, so no task runs. Seeded tasks have
    // no channels.
    void SeedTasks(std::initializer_list<std::pair<int, const char*>> tasks, int running = -1)
    {
        AlarmTaskMap map;
        for (const auto& [id, name] : tasks) {
            AlarmTask t;
            t.id = id;
            t.SetName(QString::fromUtf8(name));
            t.used = id == running ? 1 : 0;
            map[id] = t;
        }
        Engine().SetAlarmTasks(map);
        // As the engine's load announces it: the alarm centre takes its copy.
        context()->m_windows.pAlarmDlg->ReloadAlarmConfig();
    }
    std::vector<LogicCommand> ConfigRequests()
    {
        std::vector<LogicCommand> out;
        // The range test relies on the new, modify and delete codes lying together. The list
        // covers the whole test so far, so back() is the latest request and a size of 1 means that
        // nothing was sent before it.
        for (const LogicCommand& c : Sim()->ReceivedCommands())
            if (c.code >= LogicReq::NewConfig && c.code <= LogicReq::DeleteConfig)
                out.push_back(c);
        return out;
    }
    bool Visible(int id) { return Editor().GetDlgItem(id)->IsWindowVisible() != 0; }
    bool Enabled(int id) { return Editor().GetDlgItem(id)->IsWindowEnabled() != 0; }
    // Adds the first channel of the tree (a device's camera) to the current task.
    void AddFirstChannel()
    {
        // Looks up the item anew and selects it, because OnAddFromTree takes no argument and works
        // on the tree's selection. A second call picks the same channel and so meets the duplicate
        // check.
        HTREEITEM item = FindTreeItem(Editor().m_tree, FL_NODE_CHANNEL);
        ASSERT_NE(item, nullptr);
        Editor().m_tree.SelectItem(item);
        Editor().OnAddFromTree();
    }
    // What a user must read in the editor's picture: every label and button caption whole in
    // its box, the labels and the channel rows' names standing out from their fields, the
    // list's headings whole.
    void ExpectLegible(const char* name)
    {
        // One rendering serves the contrast and cell checks below. It is saved before they run, so
        // the picture is there to look at when one of them fails.
        const QImage image = testsupport::RenderWindow(&Editor());
        ASSERT_FALSE(image.isNull());
        image.save(testsupport::ScreenshotPath(QString::fromLatin1(name)), "PNG");
        QStringList cut, faint;
        int labels = 0;
        // Walks the direct children of the dialog. Hidden ones are skipped because they do not
        // show in the picture, and because their boxes may lie over visible ones.
        for (CWnd* child = Editor().GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
            QWidget* widget = child->GetQWidget();
            if (!child->IsWindowVisible() || !widget)
                continue;
            const QString text = child->GetWindowText();
            const bool label = dynamic_cast<CStatic*>(child) != nullptr;
            const auto* button = dynamic_cast<CButton*>(child);
            // The low style bits tell the button kinds apart. Masking them keeps check boxes,
            // radio buttons and group boxes out, so only real push buttons are measured.
            const DWORD kind = button ? (button->GetStyle() & BS_TYPEMASK) : 0;
            const bool push = button && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
            if (text.isEmpty() || !(label || push))
                continue;
            const QRect box = Place(child);
            // A push button gives up 4 pixels of its width, a label none. A button 80 pixels wide
            // therefore takes a caption of at most 76.
            const int room = label ? box.width() : box.width() - 4;
            // The ampersand marks the access key and is not drawn, so "&Save" is measured as
            // "Save". A text exactly as wide or as high as its room still passes.
            if (widget->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) > room ||
                widget->fontMetrics().height() > box.height())
                cut << text;
            if (label) {
                ++labels;
                if (skintest::MeasureTextContrast(image, box, 3.0).legiblePixels < 10)
                    faint << text;
            }
        }
        // Without a minimum the check could pass on nothing: if no label were found, both lists
        // would stay empty.
        EXPECT_GE(labels, 3) << "Name, DeviceTree and AlarmTaskInfo";
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(faint.isEmpty()) << faint.join(QStringLiteral("; ")).toStdString();
        const QStringList headings = skintest::HeaderCaptionsThatDoNotFit(&Editor().m_list);
        EXPECT_TRUE(headings.isEmpty()) << headings.join(QStringLiteral("; ")).toStdString();
        // Row 0 is measured below, so callers must have added a channel before they come here.
        ASSERT_GT(Editor().m_list.GetItemCount(), 0);
        const QStringList cells = skintest::CellTextsThatAreCut(image, &Editor(), &Editor().m_list, {1, 2});
        EXPECT_TRUE(cells.isEmpty()) << cells.join(QStringLiteral("; ")).toStdString();
        CRect cell;
        // Takes the label part of row 0, column 1, in the list's client coordinates. The picture
        // uses the editor's, so the rectangle goes through screen coordinates and back.
        ASSERT_TRUE(Editor().m_list.GetSubItemRect(0, 1, int(LVIR_LABEL), cell));
        Editor().m_list.ClientToScreen(&cell);
        Editor().ScreenToClient(&cell);
        EXPECT_GE(skintest::MeasureTextContrast(image, QRect(cell.left, cell.top, cell.Width(), cell.Height())).legiblePixels,
                  20)
            << "the device's name stands out from the row";
    }
    // Gives a child's box in the editor's client coordinates, the ones the rendered picture uses,
    // so that the box can be laid straight on the image.
    QRect Place(CWnd* child)
    {
        CRect r;
        child->GetWindowRect(&r);
        Editor().ScreenToClient(&r);
        return QRect(r.left, r.top, r.Width(), r.Height());
    }
};

// Follows one new task all the way: proposed name, channel, save, engine copy, request, and the
// later answer that brings the editor back to browsing.
TEST_F(ConfigAlarmDlgTest, NewTaskWithAChannelIsSavedToTheEngineAndAnnounced)
{
    Open();
    EXPECT_TRUE(Enabled(IDC_CFGALARM_NEW));
    // With no task in the engine there is nothing to modify, while New is open from the start.
    EXPECT_FALSE(Enabled(IDC_CFGALARM_MODIFY));
    EXPECT_FALSE(Visible(IDC_CFGALARM_SAVE));
    Editor().OnNew();
    EXPECT_EQ(Editor().m_nameEdit.GetWindowText(), QStringLiteral("Subzone1"));
    EXPECT_TRUE(Visible(IDC_CFGALARM_SAVE));
    // While a new task is edited, the name edit takes the place of the name box.
    EXPECT_FALSE(Editor().m_nameBox.IsWindowVisible());
    AddFirstChannel();
    ASSERT_EQ(Editor().m_list.GetItemCount(), 1);
    // The same channel again is refused.
    HTREEITEM item = FindTreeItem(Editor().m_tree, FL_NODE_CHANNEL);
    Editor().m_tree.SelectItem(item);
    Editor().OnAddFromTree();
    EXPECT_TRUE(Prompts().contains(Tr("The Channel is exist!")));
    EXPECT_EQ(Editor().m_list.GetItemCount(), 1);

    testsupport::TypeIntoDlgItem(&Editor(), IDC_CFGALARM_NAME_EDIT, QStringLiteral("Lobby"));
    // The return value only says that the save was accepted. The result of the write arrives later
    // as a message, which is why the end of the test pumps.
    EXPECT_TRUE(Editor().OnSave());
    const AlarmTaskMap tasks = EngineTasks();
    // The first task gets id 0, the lowest free one, although its proposed name ended in 1.
    ASSERT_EQ(tasks.count(0), 1u);
    EXPECT_EQ(tasks.at(0).Name(), QStringLiteral("Lobby"));
    ASSERT_EQ(tasks.at(0).channels.size(), 1u);
    // A camera channel starts with motion alone; the user never had to tick a box.
    EXPECT_EQ(tasks.at(0).channels[0].alarmtype, ALARM_BIT_MOTION);
    EXPECT_EQ(tasks.at(0).change, ALARM_CHANGE_STORED);
    // Exactly one request is expected, and it must carry the typed name, not the proposed
    // "Subzone1".
    const auto sent = ConfigRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, LogicReq::NewConfig);
    EXPECT_EQ(QString::fromUtf8(sent[0].logText), QStringLiteral("New config:Lobby"));
    // The engine writes the store and answers 1526: the names come again from the copy.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Editor().m_nameBox.GetCount() == 1 && Editor().m_nameBox.GetCurSel() == 0; }));
    // The answer ends the edit: Save goes away and Modify opens up, now that a task is selected.
    EXPECT_FALSE(Visible(IDC_CFGALARM_SAVE));
    EXPECT_TRUE(Enabled(IDC_CFGALARM_MODIFY));
}

// Covers the ways to back out of New, Modify and Delete, and then a delete that is carried out.
TEST_F(ConfigAlarmDlgTest, CancelRestoresAndDeleteNoKeepsEverything)
{
    SeedTasks({{0, "Hall"}, {1, "Yard"}});
    Open();
    // New then Cancel leaves no trace.
    Editor().OnNew();
    // Ids 0 and 1 are taken, so the new task gets id 2. The proposed number is one above the id,
    // hence 3.
    EXPECT_EQ(Editor().m_nameEdit.GetWindowText(), QStringLiteral("Subzone3"));
    Editor().OnCancelEdit();
    EXPECT_EQ(Editor().m_tasks.size(), 2u);
    EXPECT_EQ(Editor().m_nameBox.GetCount(), 2);

    // Modify, add a channel, Cancel: the task is as before.
    const AlarmTask before = Editor().m_tasks.at(Editor().m_nCurrentTask);
    Editor().OnModify();
    AddFirstChannel();
    // The channel goes straight into the editor's map while editing, so Cancel has to undo it.
    // That is why the state before is kept as a copy and not as a reference.
    EXPECT_EQ(Editor().m_tasks.at(Editor().m_nCurrentTask).channels.size(), 1u);
    Editor().OnCancelEdit();
    // Looked up by the remembered id, since the current task is itself something that Cancel may
    // set anew.
    const AlarmTask& after = Editor().m_tasks.at(before.id);
    EXPECT_EQ(after.channels.size(), before.channels.size());
    EXPECT_EQ(after.change, before.change);
    EXPECT_EQ(after.Name(), before.Name());

    // Delete answered No: nothing changes, the last task is selected.
    Editor().m_nameBox.SetCurSel(0);
    // The answer must be queued before OnDelete, because the message box opens and closes inside
    // that call.
    client().script().AnswerMessageBox(Tr("Are you sure to delete the task?"), IDNO);
    Editor().OnDelete();
    EXPECT_EQ(Editor().m_tasks.size(), 2u);
    // Row 0 was selected, yet after No the selection is on row 1. The next delete therefore
    // removes Yard, id 1, and not Hall.
    EXPECT_EQ(Editor().m_nameBox.GetCurSel(), 1);
    EXPECT_EQ(Editor().m_nCurrentTask, 1);
    EXPECT_TRUE(ConfigRequests().empty());

    // Yes: the task leaves the engine and 1015 names it.
    client().script().AnswerMessageBox(Tr("Are you sure to delete the task?"), IDYES);
    Editor().OnDelete();
    // The engine has lost the task as soon as OnDelete returns; no pumping is needed for this
    // part.
    EXPECT_EQ(EngineTasks().count(1), 0u);
    ASSERT_EQ(ConfigRequests().size(), 1u);
    EXPECT_EQ(ConfigRequests()[0].code, LogicReq::DeleteConfig);
    EXPECT_EQ(QString::fromUtf8(ConfigRequests()[0].text2), QStringLiteral("Yard"));
}

// Joins two guards: a running task cannot enter edit mode, and a flag changed while browsing is
// not lost without a question.
TEST_F(ConfigAlarmDlgTest, ARunningTaskIsNotEditedAndABrowseFlagEditIsAskedAboutOnExit)
{
    SeedTasks({{0, "Hall"}}, 0);
    Open();
    Editor().OnModify();
    // Mode 0 means that no edit is open, so the refusal has left the editor browsing.
    EXPECT_EQ(Editor().m_nEditMode, 0);
    EXPECT_TRUE(Prompts().contains(Tr("Alarmtask is running!")));

    // The same task is seeded again, now idle. The editor is closed and opened once more so that
    // Modify is tried on the new state.
    SeedTasks({{0, "Hall"}});
    Editor().OnExit();
    Open();
    Editor().OnModify();
    AddFirstChannel();
    testsupport::TypeIntoDlgItem(&Editor(), IDC_CFGALARM_NAME_EDIT, QStringLiteral("Hall"));
    ASSERT_TRUE(Editor().OnSave());  // its own name is accepted
    // The save must be finished before the click below. Otherwise a task still marked as edited
    // would say nothing about the click.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Editor().m_tasks.at(0).change == ALARM_CHANGE_STORED; }));

    // A click on Lose of the camera row in browse mode: the task counts as edited.
    Editor().SendMessage(WM_LISTCELL_CHECK, MAKEWPARAM(0, 4), 1);
    // The message carries row 0 in the low word and column 4 in the high word. Motion is 0x4 and
    // video loss 0x1, so the entry goes from 0x4 to 0x5.
    EXPECT_EQ(Editor().m_tasks.at(0).channels[0].alarmtype, ALARM_BIT_MOTION | ALARM_BIT_VIDEO_LOSS);
    EXPECT_EQ(Editor().m_tasks.at(0).change, ALARM_CHANGE_EDITED);
    EXPECT_TRUE(Visible(IDC_CFGALARM_SAVE));
    client().script().AnswerMessageBox(Tr("Do you save this alarmtask?"), IDYES);
    // With Yes, Exit saves first and hides the window afterwards. The engine must then hold both
    // flags, and the last request must be a modify.
    Editor().OnExit();
    EXPECT_FALSE(Editor().IsWindowVisible());
    EXPECT_EQ(EngineTasks().at(0).channels[0].alarmtype, ALARM_BIT_MOTION | ALARM_BIT_VIDEO_LOSS);
    EXPECT_EQ(ConfigRequests().back().code, LogicReq::ModifyConfig);
}

// OnSave succeeds here, and the failure comes only with the notice. The editor must then go back
// to an unsaved state so that the user can try again.
TEST_F(ConfigAlarmDlgTest, AFailedWriteKeepsTheEditOpen)
{
    SeedTasks({{0, "Hall"}});
    Open();
    Editor().OnModify();
    testsupport::TypeIntoDlgItem(&Editor(), IDC_CFGALARM_NAME_EDIT, QStringLiteral("Hall2"));
    ASSERT_TRUE(Editor().OnSave());
    LogicNotify failed = MakeLogicCommand(LogicNtf::AlarmTasksSaved);
    // A value of 1 reports that the write failed. The notice goes in through the message window,
    // so the editor hears of it only when messages are pumped.
    failed.param1 = 1;
    context()->MsgWnd()->PostLogicMsg(&failed);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Prompts().contains(Tr("failed to save xml!")); }));
    EXPECT_EQ(Editor().m_tasks.at(0).change, ALARM_CHANGE_EDITED);
    EXPECT_TRUE(Visible(IDC_CFGALARM_SAVE));
}

TEST_F(ConfigAlarmDlgTest, TelvChannelTypesComeFromThePicker)
{
    Open();
    Editor().OnNew();
    // The operator sees no Telv server; the picker works on any row's flags the same way.
    AddFirstChannel();
    ASSERT_EQ(Editor().m_list.GetItemCount(), 1);
    // A click on the row opens the picker for that row's entry, here row 0.
    Editor().SendMessage(WM_LISTROW_CLICK, 0, 0);
    CConfigTelvDlg& picker = Editor().m_telvDlg;
    ASSERT_TRUE(picker.IsWindowVisible());
    EXPECT_EQ(picker.m_list.GetItemCount(), 25);
    testsupport::SaveScreenshot(&picker, QStringLiteral("alarm_telv_picker"));
    // Ticks three rows. The row number is also the index of the type, so row 9 comes back as
    // telvalarm[9].
    for (int row : {1, 9, 21})
        Editor().m_telvDlg.m_list.AddCheckRow(row, 1, TRUE);
    picker.OnOkPick();
    EXPECT_FALSE(picker.IsWindowVisible());
    // The cell shows the number of chosen types as text: rows 1, 9 and 21 make "3".
    EXPECT_STREQ(Editor().m_list.FindEditor(0)->button[6], "3");
    const tagAlarmParam& entry = Editor().m_tasks.at(Editor().m_nCurrentTask).channels[0];
    EXPECT_EQ(entry.telvalarm[9], 1);
    EXPECT_EQ(CountTelvTypes(entry), 3);
    // Cancel hands nothing back.
    Editor().SendMessage(WM_LISTROW_CLICK, 0, 0);
    // A fourth type is ticked before Cancel. Had it been handed back, the count below would be 4.
    picker.m_list.AddCheckRow(2, 1, TRUE);
    picker.OnCancelPick();
    EXPECT_EQ(CountTelvTypes(Editor().m_tasks.at(Editor().m_nCurrentTask).channels[0]), 3);
}

TEST_F(ConfigAlarmDlgTest, TheListsAndTheirHeadersWearTheFaceColour)
{
    Open();
    CConfigTelvDlg& picker = Editor().m_telvDlg;
    // Here the picker is not opened by a row click, so its window has to be created before it can
    // be filled and rendered.
    ASSERT_TRUE(picker.CreatePicker(&Editor()));
    BYTE flags[TELV_ALARM_TYPE_COUNT] = {};
    picker.ShowForTaskChannel(0, flags);
    const struct {
        const char* what;
        CListCtrl* list;
    } cases[] = {{"channel list", &Editor().m_list}, {"Telv picker", &picker.m_list}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = testsupport::RenderWindow(c.list);
        CRect header;
        ASSERT_NE(c.list->GetHeaderCtrl(), nullptr);
        c.list->GetHeaderCtrl()->GetItemRect(0, &header);
        // Samples 4 pixels inside the first heading, at half its height. The mask drops the alpha
        // byte, leaving red 0xAD, green 0xAB and blue 0xA6.
        EXPECT_EQ(image.pixel(header.left + 4, header.top + header.Height() / 2) & 0xFFFFFF, 0xADABA6u) << "the header";
        // Samples near the lower edge of the list, well below the heading.
        EXPECT_EQ(image.pixel(header.left + 4, image.height() - 6) & 0xFFFFFF, 0xADABA6u) << "the rows";
    }
}

TEST_F(ConfigAlarmDlgTest, ResizingKeepsTheListsInPlaceAtTheirSize)
{
    Open();
    ASSERT_TRUE(Editor().m_telvDlg.CreatePicker(&Editor()));
    struct Case {
        const char* what;
        CWnd* dialog;
        CWnd* list;
        CSize size;
    } cases[] = {
        {"task editor", &Editor(), &Editor().m_list, CSize(545, 382)},
        {"Telv picker", &Editor().m_telvDlg, &Editor().m_telvDlg.m_list, CSize(232, 145)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRect before;
        c.list->GetWindowRect(&before);
        c.dialog->ScreenToClient(&before);
        // Shrinks the list to 50 by 40 first. If it kept its proper size, a dialog that did
        // nothing on resize would pass as well.
        c.list->MoveWindow(before.left, before.top, 50, 40);
        CRect frame;
        c.dialog->GetWindowRect(&frame);
        // The frame really has to change size, by 30 and 20 pixels, for the dialog to lay out its
        // children. The list must not grow with it.
        c.dialog->MoveWindow(frame.left, frame.top, frame.Width() + 30, frame.Height() + 20);
        CRect after;
        c.list->GetWindowRect(&after);
        c.dialog->ScreenToClient(&after);
        // Both positions are relative to the dialog's client area, so they can be compared
        // whatever the frame does.
        EXPECT_EQ(after.TopLeft(), before.TopLeft());
        EXPECT_EQ(after.Size(), c.size);
    }
}

TEST_F(ConfigAlarmDlgTest, TheEditorWithATaskReadsInItsPicture)
{
    SeedTasks({{0, "Hall"}});
    Open();
    Editor().OnModify();
    // Hall is seeded without channels, and the legibility check needs a row to measure.
    AddFirstChannel();
    ExpectLegible("alarm_task_editor");
}

TEST_F(ConfigAlarmDlgTest, TheBarsAlarmCommandsCreateTheWindowTheyShowWhenItHasNone)
{
    struct Case {
        const char* name;
        // The window is fetched through a function each time, so the checks after the command see
        // whatever object the bar holds by then.
        std::function<CWnd*()> window;
        std::function<void()> command;
    };
    CBottomToolDlg* bar = m_bar.get();
    const Case cases[] = {
        {"alarm centre", [bar] { return bar->AlarmCentre(); }, [bar] { bar->OnAlarm(); }},
        {"task editor", [bar] { return bar->m_pConfigAlarmDlg.get(); }, [bar] { bar->OnAlarmTask(); }},
        {"plan editor", [bar] { return bar->m_pAlarmPlanDlg.get(); }, [bar] { bar->OnAlarmPlan(); }},
        {"global options", [bar] { return bar->m_pGlobalAlarmDlg.get(); }, [bar] { bar->OnAlarmGlobal(); }},
        {"linkage editor", [bar] { return bar->m_pRelateAlarmDlg.get(); }, [bar] { bar->OnAlarmRelate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.window(), nullptr);
        // Only the window goes; the object stays. The pointer is still set while the handle is
        // null, and that is the state each command has to cope with.
        c.window()->DestroyWindow();
        ASSERT_FALSE(c.window()->GetSafeHwnd());
        c.command();
        ASSERT_TRUE(c.window()->GetSafeHwnd());
        EXPECT_TRUE(c.window()->IsWindowVisible());
        // Hidden again so that it does not stay on the screen during the next case.
        c.window()->ShowWindow(SW_HIDE);
    }
}

// Runs the same helpers with Chinese captions, whose widths differ from the English ones the boxes
// must also fit.
class ConfigAlarmDlgChineseTest : public ConfigAlarmDlgTest {
protected:
    ConfigAlarmDlgChineseTest() : ConfigAlarmDlgTest(QStringLiteral("Chinese")) {}
};

TEST_F(ConfigAlarmDlgChineseTest, TheEditorWithANewTaskReadsInItsPicture)
{
    Open();
    // Goes through New where the English test uses Modify, so the picture shows a task that has
    // not been saved yet.
    Editor().OnNew();
    AddFirstChannel();
    ExpectLegible("alarm_task_editor_chinese");
}

}  // namespace
