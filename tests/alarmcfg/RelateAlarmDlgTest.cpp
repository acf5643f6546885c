// The linkage rule editor on the real dialog with the engine of the application context:
// adding rules from the tree and from the alarm centre, the switches, saving and closing.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/AlarmTypeNames.h"
#include "core/AppMessages.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"
#include "tests/support/InteractionScript.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

class RelateAlarmDlgTest : public tvwalltest::EditorsTest {
protected:
    explicit RelateAlarmDlgTest(const QString& language = QStringLiteral("English")) : EditorsTest(language, true) {}
    void SetUp() override
    {
        EditorsTest::SetUp();
        // The user's settings file, as the login names it.
        Engine().SetAlarmFolder(client().dir().path() + QStringLiteral("Alarm/"));
        Engine().SetAlarmConfigName(QStringLiteral("admin-127.0.0.1"));
    }
    CRelateAlarmDlg& Editor() { return *context()->m_windows.pRelateAlarmDlg; }
    CAlarmEngine& Engine() { return *context()->AlarmEngine(); }
    void Open()
    {
        ASSERT_NE(context()->m_windows.pRelateAlarmDlg, nullptr);
        Editor().SendMessage(WM_REFRESH_DEVICE_LISTS, 0, 0);
        m_bar->OnAlarmRelate();
        ASSERT_TRUE(Editor().IsWindowVisible());
    }
    static AlarmRelate Rule(int id, const char* devid, int channel, int devtype, int alarmtype)
    {
        AlarmRelate r;
        r.id = id;
        CopyTextToField(r.devid, sizeof r.devid, QByteArray(devid));
        r.chlindex = channel;
        r.devtype = devtype;
        r.alarmtype = alarmtype;
        return r;
    }
    void Seed(AlarmRelateVector rules) { Engine().CopyAlarmRelations(rules); }
    AlarmRelateVector EngineRules()
    {
        AlarmRelateVector rules;
        Engine().GetAlarmRelations(rules);
        return rules;
    }
    // The tree item of a node kind whose own identifier (or, for a channel kind, its parent's
    // identifier and its number) matches.
    HTREEITEM Item(int type, const char* id, int number = -1, HTREEITEM from = nullptr)
    {
        CMyTreeCtrl& tree = Editor().m_tree;
        for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == type && Matches(node, id, number))
                return item;
            if (HTREEITEM inner = Item(type, id, number, item))
                return inner;
        }
        return nullptr;
    }
    static bool Matches(CFLXmlNode* node, const char* id, int number)
    {
        auto idOf = [](const char* field) { return FieldBytes(field, 32); };
        CFLXmlNode* parent = node->GetParentNode();
        switch (node->GetType()) {
        case FL_NODE_DEVICE: return idOf(static_cast<CFLDevice*>(node)->m_szId) == id;
        case FL_NODE_CHANNEL:
            return static_cast<CFLChannel*>(node)->m_nNumber == number && idOf(static_cast<CFLDevice*>(parent)->m_szId) == id;
        case FL_NODE_ALARM:
            return static_cast<CFLAlarm*>(node)->m_nNumber == number && idOf(static_cast<CFLDevice*>(parent)->m_szId) == id;
        case FL_NODE_TELVCHANNEL:
            return static_cast<CFLTelvChannel*>(node)->m_nNumber == number && idOf(static_cast<CFLTelv*>(parent)->m_szId) == id;
        default: return false;
        }
    }
    void Add(int type, const char* id, int number = -1)
    {
        HTREEITEM item = Item(type, id, number);
        ASSERT_NE(item, nullptr) << id << " " << number;
        Editor().m_tree.SelectItem(item);
        Editor().OnAddRule();
    }
    // Each row: the rule's type text and whether it is selected.
    std::vector<std::pair<QString, bool>> Rows()
    {
        std::vector<std::pair<QString, bool>> rows;
        CProcessListCtrl& list = Editor().m_list;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.emplace_back(list.GetItemText(i, RELATE_COL_TYPE), (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
        return rows;
    }
    bool Enabled(int id) { return Editor().GetDlgItem(id)->IsWindowEnabled() != 0; }
    // Clicks a check cell as the list does.
    void ToggleCell(int row, int column)
    {
        CProcessListCtrl& list = Editor().m_list;
        const ListCheckRecord* r = list.FindCheck(row);
        ASSERT_NE(r, nullptr);
        const bool now = !(r->checkedColumns & (1u << column));
        list.AddCheckRow(row, column, now ? TRUE : FALSE);
        Editor().SendMessage(WM_LISTCELL_CHECK, MAKEWPARAM(WORD(row), WORD(column)), now ? 1 : 0);
    }
    void Press(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0); }
};

TEST_F(RelateAlarmDlgTest, AddOffersOnlyTheMissingTypesOfEachSource)
{
    Seed({Rule(1, "103", 0, 2, 3), Rule(2, "103", 0, 2, 1), Rule(3, "101", 0, 4, 4)});
    Open();
    ASSERT_EQ(Rows().size(), 3u);

    // An "IPC" device with Detect and Lose rules: the picker shows them ticked and locked.
    Add(FL_NODE_DEVICE, "103");
    CReSelectTypeDlg& picker = Editor().m_typeDlg;
    ASSERT_TRUE(picker.IsWindowVisible());
    for (const auto& [id, ticked, enabled] : {std::tuple {IDC_RESELECT_DETECT, true, false},
                                              std::tuple {IDC_RESELECT_LOSE, true, false},
                                              std::tuple {IDC_RESELECT_COVER, false, true},
                                              std::tuple {IDC_RESELECT_DISCONNECT, false, true}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(picker.IsDlgButtonChecked(id) != 0, ticked);
        EXPECT_EQ(picker.GetDlgItem(id)->IsWindowEnabled() != 0, enabled);
    }
    picker.CheckDlgButton(IDC_RESELECT_COVER, BST_CHECKED);
    picker.CheckDlgButton(IDC_RESELECT_DISCONNECT, BST_CHECKED);
    testsupport::SaveScreenshot(&picker, QStringLiteral("linkage_type_picker"));
    Press(picker, IDC_RESELECT_OK);
    EXPECT_FALSE(picker.IsWindowVisible());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3], std::pair(Tr("Cover"), true));
    EXPECT_EQ(rows[4], std::pair(Tr("Disconnect"), true));
    EXPECT_EQ(Editor().m_bChanged, 1);

    // A click on the device selects its rules only.
    Editor().SelectRulesOfItem(Item(FL_NODE_ALARM, "101", 0));
    Editor().SelectRulesOfItem(Item(FL_NODE_DEVICE, "103"));
    rows = Rows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.second; }), 4);
    EXPECT_FALSE(rows[2].second);  // the input's rule

    // A channel has no Disconnect box; Cancel makes nothing.
    Add(FL_NODE_CHANNEL, "101", 2);
    ASSERT_TRUE(picker.IsWindowVisible());
    EXPECT_FALSE(picker.GetDlgItem(IDC_RESELECT_DISCONNECT)->IsWindowVisible());
    Press(picker, IDC_RESELECT_CANCEL);
    EXPECT_EQ(Rows().size(), 5u);

    // An alarm input with its rule: nothing; a non-"IPC" device: its Disconnect rule at once.
    Add(FL_NODE_ALARM, "101", 0);
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_EQ(Rows().size(), 5u);
    Add(FL_NODE_DEVICE, "101");
    EXPECT_FALSE(picker.IsWindowVisible());
    rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5], std::pair(Tr("Disconnect"), true));
    EXPECT_EQ(Editor().m_list.GetItemText(5, RELATE_COL_CHANNEL), QStringLiteral("HQ recorder"));

    // Without a tree selection: "Please select device".
    Editor().m_tree.SelectItem(nullptr);
    Editor().OnAddRule();
    EXPECT_TRUE(Prompts().contains(Tr("Please select device")));
}

TEST_F(RelateAlarmDlgTest, ThePickersOkWithNothingTickedCountsAsAChange)
{
    Open();
    Add(FL_NODE_CHANNEL, "101", 2);
    CReSelectTypeDlg& picker = Editor().m_typeDlg;
    ASSERT_TRUE(picker.IsWindowVisible());
    Press(picker, IDC_RESELECT_OK);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Editor().m_bChanged, 1);

    client().script().AnswerMessageBox(Tr("Do you save the contents?"), IDNO);
    Press(Editor(), IDC_RELATE_EXIT);
    EXPECT_EQ(Prompts().count(Tr("Do you save the contents?")), 1);
}

TEST_F(RelateAlarmDlgTest, TheAlarmCentreSelectsOrCreatesTheRuleOfAnAlarm)
{
    Open();
    // A motion alarm of a channel without a rule: the rule is made and selected; again: selected.
    Editor().ShowRelateForAlarm("101", 2, 3, 3);
    ASSERT_EQ(Editor().m_rules.size(), 1u);
    const AlarmRelate first = Editor().m_rules.begin()->second;
    EXPECT_EQ(first.alarmtype, 3);
    EXPECT_EQ(QString::fromUtf8(first.chlname), QStringLiteral("Corridor A"));
    Editor().ShowRelateForAlarm("101", 2, 3, 3);
    EXPECT_EQ(Editor().m_rules.size(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>> {{Tr("Detect"), true}}));

    // A disconnection of an "IPC" device makes its Disconnect rule; the channel rule loses its
    // selection.
    Editor().ShowRelateForAlarm("103", 0, 2, 7);
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>> {{Tr("Detect"), false}, {Tr("Disconnect"), true}}));

    // Telv: a channel's disconnection is a devtype 8, type 5 rule; without a channel nothing is
    // made; an analysis code names its type.
    Editor().ShowRelateForTelvAlarm("305", 1, 7);
    Editor().ShowRelateForTelvAlarm("305", -1, 7);
    Editor().ShowRelateForTelvAlarm("305", 1, 100);
    ASSERT_EQ(Editor().m_rules.size(), 4u);
    const AlarmRelate& telv = std::prev(Editor().m_rules.end(), 2)->second;
    EXPECT_EQ(telv.devtype, 8);
    EXPECT_EQ(telv.alarmtype, 5);
    EXPECT_EQ(telv.chlindex, 1);
    EXPECT_EQ(Rows()[2].first, Tr("Disconnect"));
    EXPECT_EQ(std::prev(Editor().m_rules.end())->second.alarmtype, 7);
    QString name;
    EXPECT_EQ(Rows()[3].first, TelvAlarmTypeNameByIndex(name, 0));

    // The Telv picker for a channel lists the types the channel still lacks; its OK makes them.
    Add(FL_NODE_TELVCHANNEL, "305", 1);
    CConfigTelvDlg& telvPicker = Editor().m_telvDlg;
    ASSERT_TRUE(telvPicker.IsWindowVisible());
    const std::vector<TelvPickRow> pick = telvPicker.Rows();
    ASSERT_EQ(pick.size(), 26u);
    EXPECT_FALSE(pick[0].enabled);
    EXPECT_FALSE(pick[1].enabled);
    EXPECT_TRUE(pick[2].enabled);
    telvPicker.m_list.AddCheckRow(2, 1, TRUE);
    telvPicker.OnOkPick();
    EXPECT_EQ(Editor().m_rules.size(), 5u);
    EXPECT_EQ(std::prev(Editor().m_rules.end())->second.alarmtype, 8);
}

TEST_F(RelateAlarmDlgTest, SaveMergesReadsTheSwitchesAndWaitsForTheWrite)
{
    AlarmRelate withScreens = Rule(4, "101", 2, 3, 3);
    withScreens.nparam2 = RELATE_TV_WALL;
    withScreens.tvs = {{2, 0, 0}};
    Seed({withScreens, Rule(6, "101", 3, 3, 3)});
    Open();
    // A second rule of the same source and type, as an older file may hold.
    Editor().m_rules[2] = Rule(2, "101", 3, 3, 3);
    ToggleCell(0, RELATE_COL_TVWALL);  // off: the screens go at once
    EXPECT_TRUE(Editor().m_rules.at(4).tvs.empty());
    ToggleCell(0, RELATE_COL_TVWALL);  // on again: nothing comes back
    EXPECT_TRUE(Editor().m_rules.at(4).tvs.empty());
    ToggleCell(0, RELATE_COL_SOUND);
    testsupport::SaveScreenshot(&Editor(), QStringLiteral("linkage_editor"));
    // What the operator sees: a tick in the first rule's "Sound" box, none in the second's.
    const QImage list = testsupport::RenderWindow(&Editor().m_list);
    auto darkPixels = [&list, this](int row) {
        CRect cell;
        Editor().m_list.GetSubItemRect(row, RELATE_COL_SOUND, LVIR_BOUNDS, cell);
        const int centre = (cell.left + cell.right) / 2;
        int dark = 0;
        for (int y = cell.top + 2; y < cell.bottom - 3; ++y)
            for (int x = centre; x < centre + 15; ++x)
                dark += qGray(list.pixel(x, y)) < 64 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkPixels(0), 10);
    EXPECT_EQ(darkPixels(1), 0);
    Sim()->ClearReceivedCommands();

    Press(Editor(), IDC_RELATE_SAVE);
    EXPECT_FALSE(Enabled(IDC_RELATE_SAVE));
    const AlarmRelateVector saved = EngineRules();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, 2);  // the lower id of the two equal rules
    EXPECT_EQ(saved[1].id, 4);
    EXPECT_EQ(saved[1].nparam2, RELATE_TV_WALL | RELATE_SOUND_PROMPT);
    // The operation log: code 1024, its text in UTF-8, nothing else.
    const std::vector<LogicCommand> sent = Sim()->ReceivedCommands();
    ASSERT_FALSE(sent.empty());
    const LogicCommand log = sent.back();
    LogicCommand expected;
    std::memset(&expected, 0, sizeof expected);
    expected.code = LogicReq::LogModifyRelate;
    std::memcpy(expected.logText, "Modify relate", 13);
    EXPECT_EQ(std::memcmp(&log, &expected, sizeof log), 0);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Enabled(IDC_RELATE_SAVE); }));
    EXPECT_TRUE(QFile::exists(client().dir().path() + QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm")));
    EXPECT_TRUE(Prompts().isEmpty());
}

TEST_F(RelateAlarmDlgTest, AFailedWriteKeepsTheChangesAndSaysSo)
{
    // The store's path is a folder (the write fails) or the alarm folder cannot be made.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"store is a folder",
         [this] {
             QDir().mkpath(client().dir().path() + QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm"));
         }},
        {"no alarm folder",
         [this] {
             QFile blocker(client().dir().path() + QStringLiteral("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             Engine().SetAlarmFolder(client().dir().path() + QStringLiteral("blocker/Alarm/"));
         }},
    };
    int failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Open();
        Editor().ShowRelateForAlarm("101", 2, 3, 3);
        Press(Editor(), IDC_RELATE_SAVE);
        ASSERT_TRUE(testsupport::PumpUntil([this] { return Enabled(IDC_RELATE_SAVE); }));
        EXPECT_EQ(Prompts().count(Tr("failed to save xml!")), ++failures);
        EXPECT_EQ(Editor().m_bChanged, 1);
        // Exit still asks; No leaves without saving again.
        client().script().AnswerMessageBox(Tr("Do you save the contents?"), IDNO);
        Press(Editor(), IDC_RELATE_EXIT);
        EXPECT_TRUE(Prompts().contains(Tr("Do you save the contents?")));
        EXPECT_FALSE(Editor().IsWindowVisible());
    }
}

TEST_F(RelateAlarmDlgTest, OkSavesWithoutAskingAndExitAsks)
{
    Open();
    Editor().ShowRelateForAlarm("103", 0, 2, 3);
    Press(Editor(), IDC_RELATE_OK);
    EXPECT_FALSE(Editor().IsWindowVisible());
    EXPECT_FALSE(Prompts().contains(Tr("Do you save the contents?")));
    ASSERT_EQ(EngineRules().size(), 1u);

    // Deleting with nothing selected changes no rule but counts; No keeps the engine's rules.
    Open();
    ASSERT_EQ(Editor().m_list.GetItemCount(), 1);
    Editor().m_list.SetItemState(0, 0, LVIS_SELECTED);
    Editor().OnDeleteRules();
    EXPECT_EQ(Editor().m_list.GetItemCount(), 1);
    Editor().m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Editor().OnDeleteRules();
    EXPECT_EQ(Editor().m_list.GetItemCount(), 0);
    client().script().AnswerMessageBox(Tr("Do you save the contents?"), IDNO);
    Press(Editor(), IDC_RELATE_EXIT);
    EXPECT_TRUE(Prompts().contains(Tr("Do you save the contents?")));
    EXPECT_EQ(EngineRules().size(), 1u);
    Open();
    EXPECT_EQ(Editor().m_list.GetItemCount(), 1);
}

TEST_F(RelateAlarmDlgTest, AnEditLeftUnsavedIsForgottenWhenTheEditorOpensAgain)
{
    const QString question = Tr("Do you save the contents?");
    Open();
    Editor().ShowRelateForAlarm("103", 0, 2, 3);
    client().script().AnswerMessageBox(question, IDNO);
    Press(Editor(), IDC_RELATE_EXIT);
    ASSERT_EQ(Prompts().count(question), 1);

    // Opened again with nothing changed, the editor closes without asking.
    Open();
    Press(Editor(), IDC_RELATE_EXIT);
    EXPECT_EQ(Prompts().count(question), 1);
    EXPECT_FALSE(Editor().IsWindowVisible());
    EXPECT_TRUE(EngineRules().empty());
}

TEST_F(RelateAlarmDlgTest, TheLinkedCameraListAndItsHeaderWearTheFaceColour)
{
    Open();
    CProcessListCtrl& list = Editor().m_cameraDlg.m_list;
    std::vector<AlarmRelateChannel> none;
    Editor().m_cameraDlg.FillCameras(none, 1, "103");
    const QImage image = testsupport::RenderWindow(&list);
    CRect header;
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    list.GetHeaderCtrl()->GetItemRect(0, &header);
    EXPECT_EQ(image.pixel(header.left + 4, header.top + header.Height() / 2) & 0xFFFFFF, 0xADABA6u) << "the header";
    EXPECT_EQ(image.pixel(header.left + 4, image.height() - 6) & 0xFFFFFF, 0xADABA6u) << "the rows";
}

TEST_F(RelateAlarmDlgTest, ConfirmedPagesComeBackIntoTheRule)
{
    AlarmRelate rule = Rule(4, "101", 2, 3, 3);
    rule.tvs = {{2, 0, 7}};
    for (const auto& [id, devid, channel, devtype] : {std::tuple {7, "103", 0, 2}, std::tuple {8, "101", 5, 3}}) {
        AlarmRelateChannel camera;
        camera.id = id;
        CopyTextToField(camera.devid, sizeof camera.devid, QByteArray(devid));
        camera.chlindex = channel;
        camera.devtype = devtype;
        rule.cameras.push_back(camera);
    }
    Seed({rule});
    Open();
    // Cameras: the page numbers the rule's cameras by their windows; its OK gives them back
    // and the cell their number.
    Editor().SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(0, RELATE_COL_CAMERAS), 0);
    ASSERT_TRUE(Editor().m_cameraDlg.IsWindowVisible());
    EXPECT_EQ(Editor().m_nEditPage, kRelatePageCameras);
    ASSERT_EQ(Editor().m_rules.at(4).cameras.size(), 2u);
    EXPECT_EQ(Editor().m_rules.at(4).cameras[0].id, 1);
    EXPECT_EQ(Editor().m_rules.at(4).cameras[1].id, 2);
    Editor().m_cameraDlg.SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(0, RELCHN_COL_OPER), 0);  // "Clean" window 1
    Press(Editor().m_cameraDlg, IDC_RELCHN_OK);
    ASSERT_EQ(Editor().m_rules.at(4).cameras.size(), 1u);
    EXPECT_EQ(Editor().m_rules.at(4).cameras[0].chlindex, 5);
    const ListEditorRecord* cell = Editor().m_list.FindEditor(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->label[RELATE_COL_CAMERAS], "1");

    // Outputs: a screen kept keeps its next window, and screens turn the TV wall on.
    Editor().SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(0, RELATE_COL_OUTPUT), 0);
    ASSERT_TRUE(Editor().m_outputDlg.IsWindowVisible());
    Editor().m_outputDlg.m_tvWnd.SetSelectedScreens({{2, 0, 0}, {2, 1, 0}});
    Press(Editor().m_outputDlg, IDC_AOUTCFG_OK);
    const AlarmRelate& after = Editor().m_rules.at(4);
    ASSERT_EQ(after.tvs.size(), 2u);
    EXPECT_EQ(after.tvs[0].nextwnd, 7);
    EXPECT_TRUE(after.nparam2 & RELATE_TV_WALL);
    EXPECT_TRUE(Editor().m_list.FindCheck(0)->checkedColumns & (1u << RELATE_COL_TVWALL));
}

class RelateAlarmDlgChineseTest : public RelateAlarmDlgTest {
protected:
    RelateAlarmDlgChineseTest() : RelateAlarmDlgTest(QStringLiteral("Chinese")) {}
};

TEST_F(RelateAlarmDlgChineseTest, TheEditorInChinese)
{
    Open();
    Editor().ShowRelateForAlarm("101", 2, 3, 3);
    Editor().ShowRelateForAlarm("305", -1, 7, 7);
    Editor().ShowRelateForTelvAlarm("305", 1, 100);
    EXPECT_EQ(Editor().m_list.GetItemText(0, RELATE_COL_TYPE), QStringLiteral("移动侦测"));
    testsupport::SaveScreenshot(&Editor(), QStringLiteral("linkage_editor_chinese"));
    Add(FL_NODE_DEVICE, "103");
    ASSERT_TRUE(Editor().m_typeDlg.IsWindowVisible());
    EXPECT_EQ(Editor().m_typeDlg.GetDlgItem(IDC_RESELECT_DISCONNECT)->GetWindowText(), QStringLiteral("断线"));
    testsupport::SaveScreenshot(&Editor().m_typeDlg, QStringLiteral("linkage_type_picker_chinese"));
}

}  // namespace
