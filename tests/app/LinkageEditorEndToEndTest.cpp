// The linkage rule editor in the whole program on the fake clock with the demo alarm settings:
// the administrator opens it from the bar, gives the HQ recorder's "Reception" a motion rule
// with "Corridor B" as its linked camera and saves; the platform's motion of "Reception" then
// opens the stream of "Corridor B".

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/RelateAlarmDlg.h"
#include "core/BottomToolDlg.h"
#include "model/FLNodes.h"
#include "platform/win/Text.h"
#include "skin/SkinMessages.h"

#include <QFile>

namespace apptest {
namespace {

class LinkageEditorEndToEnd : public AlarmAppFixture {
protected:
    // The tree item of channel `number` of the device `devid`.
    static HTREEITEM FindChannel(CMyTreeCtrl& tree, const char* devid, int number, HTREEITEM from = nullptr)
    {
        for (HTREEITEM item = from ? tree.GetChildItem(from) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item));
            if (node && node->GetType() == FL_NODE_CHANNEL && static_cast<CFLChannel*>(node)->m_nNumber == number &&
                FieldBytes(static_cast<CFLDevice*>(node->GetParentNode())->m_szId, 32) == devid)
                return item;
            if (HTREEITEM inner = FindChannel(tree, devid, number, item))
                return inner;
        }
        return nullptr;
    }
    static int StreamsOf(const char* devid, int channel)
    {
        int count = 0;
        Sim()->GetChannelStreams(devid, channel, 0, nullptr, &count);
        return count;
    }
    static void Press(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0); }
};

TEST_F(LinkageEditorEndToEnd, AMotionRuleMadeInTheEditorOpensItsLinkedCamera)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAppContext* context = GetAppContext();
    CBottomToolDlg* bar = context->m_windows.pBottomToolDlg;
    ASSERT_NE(bar, nullptr);
    CRelateAlarmDlg* editor = context->m_windows.pRelateAlarmDlg;
    ASSERT_NE(editor, nullptr) << "created hidden with the bar";
    EXPECT_FALSE(editor->IsWindowVisible());
    // The editor existed at the first tree refresh: hidden, its tree is filled when it opens.
    EXPECT_EQ(editor->m_tree.GetCount(), 0u);

    bar->SendMessage(WM_COMMAND, ID_ALARM_RELATE, 0);
    ASSERT_TRUE(editor->IsWindowVisible());
    ASSERT_NE(FindChannel(editor->m_tree, "101", 1), nullptr);
    const int demoRules = editor->m_list.GetItemCount();
    EXPECT_EQ(demoRules, 3);

    // "Reception": Add, tick Detect in the picker, OK.
    editor->m_tree.SelectItem(FindChannel(editor->m_tree, "101", 1));
    Press(*editor, IDC_RELATE_ADD);
    CReSelectTypeDlg& picker = editor->m_typeDlg;
    ASSERT_TRUE(picker.IsWindowVisible());
    picker.CheckDlgButton(IDC_RESELECT_DETECT, BST_CHECKED);
    Press(picker, IDC_RESELECT_OK);
    ASSERT_EQ(editor->m_list.GetItemCount(), demoRules + 1);
    const int row = demoRules;
    EXPECT_EQ(editor->m_list.GetItemText(row, RELATE_COL_CHANNEL), QStringLiteral("Reception"));

    // Its "Config" cell: window 1 gets "Corridor B" from the page's channel tree.
    editor->SendMessage(WM_LISTROW_CLICK, MAKEWPARAM(WORD(row), WORD(RELATE_COL_CAMERAS)), 0);
    CRelateChannelDlg& cameras = editor->m_cameraDlg;
    ASSERT_TRUE(cameras.IsWindowVisible());
    cameras.SendMessage(WM_LISTCELL_CLICK, MAKEWPARAM(0, WORD(RELCHN_COL_DEVICE)), 0);
    CRelateChlTreeDlg& tree = cameras.m_treeDlg;
    ASSERT_TRUE(tree.IsWindowVisible());
    ASSERT_TRUE(PumpWithClock([&] { return FindChannel(tree.m_tree, "101", 3) != nullptr; }));
    ASSERT_TRUE(tree.PickItem(FindChannel(tree.m_tree, "101", 3)));
    Press(cameras, IDC_RELCHN_OK);
    EXPECT_FALSE(cameras.IsWindowVisible());
    const ListEditorRecord* cell = editor->m_list.FindEditor(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->label[RELATE_COL_CAMERAS], "1");
    testsupport::SaveScreenshot(editor, QStringLiteral("linkage_editor_with_camera"));

    // Save: the engine holds the rule, the settings file is written and Save comes back.
    Press(*editor, IDC_RELATE_SAVE);
    ASSERT_TRUE(PumpWithClock([&] { return editor->GetDlgItem(IDC_RELATE_SAVE)->IsWindowEnabled() != 0; }));
    AlarmRelateVector rules;
    context->AlarmEngine()->GetAlarmRelations(rules);
    ASSERT_EQ(rules.size(), 4u);
    const AlarmRelate& made = rules.back();
    EXPECT_STREQ(made.devid, "101");
    EXPECT_EQ(made.chlindex, 1);
    EXPECT_EQ(made.alarmtype, 3);
    ASSERT_EQ(made.cameras.size(), 1u);
    EXPECT_EQ(made.cameras[0].chlindex, 3);
    QFile settings(m_dir.file(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("chlname=\"Corridor B\""));
    Press(*editor, IDC_RELATE_EXIT);
    EXPECT_FALSE(editor->IsWindowVisible());

    // The platform reports motion on "Reception": the linkage opens "Corridor B".
    EXPECT_EQ(StreamsOf("101", 3), 0);
    Sim()->InjectAlarm("101", 3, 1, 1);
    ASSERT_TRUE(PumpWithClock([] { return StreamsOf("101", 3) > 0; }, 1)) << "the linked camera's stream opens";
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
