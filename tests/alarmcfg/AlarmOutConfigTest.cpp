// The linkage outputs page on the real window against the demo organisation: a rule's outputs
// in, the four tabs, the outputs out.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarmcfg/AlarmOutConfig.h"
#include "core/AppMessages.h"
#include "tests/support/Traced.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>

namespace {

// Gives one message row, one talk row, two CDS ids and two screens, so a round trip through the
// page touches each kind of output. The values are fixed because the test that confirms the rule
// unchanged compares them literally.
AlarmRelate RuleWithOutputs()
{
    AlarmRelate rule;
    rule.id = 5;
    rule.cds = {3, 99};  // 99 is no CDS server of the organisation
    AlarmRelateTts tts;
    std::strcpy(tts.ip, "10.0.0.8");
    tts.port = 9000;
    tts.language = 1;
    rule.tts = {tts};
    AlarmRelateSend send;
    std::strcpy(send.ip, "sms.local");
    send.port = 0;
    std::strcpy(send.telephone, "13800000000");
    rule.sends = {send};
    // The first number is devid and the second chlindex: {4, 1, 0} comes back as devid 4, chlindex
    // 1.
    rule.tvs = {{2, 0, 3}, {4, 1, 0}};
    return rule;
}

class AlarmOutConfigTest : public tvwalltest::EditorsTest {
protected:
    // The page is created as a child of a plain popup that records the messages it hears. That
    // record is how the tests learn that the page has confirmed.
    void SetUp() override
    {
        EditorsTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, QStringLiteral("editor"), QString(), WS_POPUP, CRect(100, 100, 1094, 560), nullptr, 0));
        ASSERT_TRUE(m_page.CreatePage(&m_host));
    }
    // Windows go in reverse order of creation: destroying the host first would take its child page
    // down with it.
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        EditorsTest::TearDown();
    }
    // Nothing here clears the record, so this is the total since the host was created, not the
    // number since the last step.
    int Confirmations() const
    {
        int n = 0;
        for (const TracedMessage& m : m_host.heard)
            n += m.message == WM_RELATE_PART_DONE;
        return n;
    }
    struct Outputs {
        std::vector<std::int32_t> cds;
        std::vector<AlarmRelateTts> tts;
        std::vector<AlarmRelateSend> sends;
        std::vector<AlarmRelateTv> tvs;
        // Starts at -1, so an id that GetOutputs failed to fill in cannot pass for the 5 the test
        // expects.
        int ruleId = -1;
    };
    Outputs Out()
    {
        Outputs o;
        m_page.GetOutputs(o.cds, o.tts, o.sends, o.tvs, o.ruleId);
        return o;
    }
    // Writes into the cell's own edit window, as typing would, not into the list item's text. The
    // row must have an editor in that column. A failed ASSERT leaves this helper alone; the
    // calling test carries on.
    void TypeInto(CProcessListCtrl& list, int row, int column, const QString& text)
    {
        const ListEditorRecord* r = list.FindEditor(row);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->cell[column], nullptr);
        r->cell[column]->SetWindowText(text);
    }
    // IsWindowVisible also needs each parent to be visible, so this is false for all controls
    // until ShowRule has shown the page.
    bool Visible(int id) { return m_page.GetDlgItem(id)->IsWindowVisible() != 0; }
    bool Enabled(int id) { return m_page.GetDlgItem(id)->IsWindowEnabled() != 0; }

    // Declared before the page, so it is destroyed after it.
    TTraced<CWnd> m_host;
    CAlarmOutConfig m_page;
};

}  // namespace

TEST(AlarmOutRules, PortsAreTheirLeadingDigits)
{
    // Reading stops at the first character that is not a digit: "80ab" gives 80, while "abc" and
    // "-5" have no leading digit and give 0. The largest 32-bit value still passes; a longer
    // number gives 0 and is not clamped.
    const struct {
        const char* text;
        std::int32_t port;
    } cases[] = {{"8080", 8080}, {"abc", 0}, {"80ab", 80}, {"", 0}, {"-5", 0}, {"99999999999", 0}, {"2147483647", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PortFromText(QString::fromLatin1(c.text)), c.port);
    }
    EXPECT_EQ(CdsCheckRect(0), CRect(15, 40, 215, 55));
    // The boxes fill two columns, left to right. Index 3 is row 1, column 1: x = 15 + 215 = 230
    // and y = 40 + 30 = 70, each box being 200 by 15.
    EXPECT_EQ(CdsCheckRect(3), CRect(230, 70, 430, 85));
    EXPECT_EQ(OutputsExtraHeight(0), 0);
    EXPECT_EQ(OutputsExtraHeight(18), 0);   // nine rows end at 295
    // Twenty boxes make ten rows, the last ending at 55 + 9 * 30 = 325. With 10 extra needed, the
    // page has room down to 315, which is why nine rows need nothing.
    EXPECT_EQ(OutputsExtraHeight(20), 10);  // the tenth row ends at 325
}

TEST_F(AlarmOutConfigTest, ARuleShownAndConfirmedComesBackUnchanged)
{
    const AlarmRelate rule = RuleWithOutputs();
    m_page.ShowRule(&rule, rule.id);
    EXPECT_TRUE(m_page.IsWindowVisible());
    // Boxes are made for the organisation's servers and keyed by server id, not made from the
    // rule's list, so id 99 gets none.
    ASSERT_EQ(m_page.m_cdsChecks.size(), 1u);
    EXPECT_EQ(m_page.m_cdsChecks.at(3)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_page.m_cdsChecks.at(3)->GetWindowText(), QStringLiteral("CDS server"));
    EXPECT_EQ(m_page.m_msgList.GetItemCount(), 1);
    EXPECT_EQ(m_page.m_talkList.GetItemCount(), 1);
    // The unmatched 99 must not count as a change made by the user.
    EXPECT_FALSE(m_page.IsCdsSelectionModified());

    m_page.OnOK();
    EXPECT_EQ(Confirmations(), 1);
    const Outputs o = Out();
    EXPECT_EQ(o.ruleId, 5);
    // The server the organisation lacks is dropped.
    EXPECT_EQ(o.cds, (std::vector<std::int32_t>{3}));
    ASSERT_EQ(o.tts.size(), 1u);
    EXPECT_STREQ(o.tts[0].ip, "10.0.0.8");
    EXPECT_EQ(o.tts[0].port, 9000);
    EXPECT_EQ(o.tts[0].language, 1);
    ASSERT_EQ(o.sends.size(), 1u);
    EXPECT_STREQ(o.sends[0].ip, "sms.local");
    EXPECT_EQ(o.sends[0].port, 0);
    EXPECT_STREQ(o.sends[0].telephone, "13800000000");
    // Screens on walls never laid out come back too.
    ASSERT_EQ(o.tvs.size(), 2u);
    EXPECT_EQ(o.tvs[0].devid, 2);
    EXPECT_EQ(o.tvs[1].devid, 4);
    EXPECT_EQ(o.tvs[1].chlindex, 1);
}

// One page object serves both rules in turn. Confirming the first rule leaves its screens in the
// page's results, and the second confirmation has to replace them with nothing.
TEST_F(AlarmOutConfigTest, AnotherRulesScreensNeverComeBackForARuleWithout)
{
    const AlarmRelate withScreens = RuleWithOutputs();
    m_page.ShowRule(&withScreens, 5);
    m_page.OnOK();
    AlarmRelate plain;
    plain.id = 6;
    m_page.ShowRule(&plain, 6);
    m_page.OnOK();
    EXPECT_TRUE(Out().tvs.empty());
}

TEST_F(AlarmOutConfigTest, RowsAsTypedNumberedFromOneAndCancelTakesNothing)
{
    AlarmRelate rule;
    m_page.ShowRule(&rule, 7);
    // Message tab: two rows, the first deleted; the second becomes number 1.
    m_page.OnAdd();
    m_page.OnAdd();
    // Typed into the second row before the first is deleted: the text sits in the row's edit
    // windows, so deletion must keep them tied to the row that moves up.
    TypeInto(m_page.m_msgList, 1, 1, QStringLiteral("192.168.1.50"));
    TypeInto(m_page.m_msgList, 1, 2, QStringLiteral("port"));
    m_page.m_msgList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_page.OnDel();
    ASSERT_EQ(m_page.m_msgList.GetItemCount(), 1);
    EXPECT_EQ(m_page.m_msgList.GetItemText(0, 0), QStringLiteral("1"));
    // Talk tab: a row whose language was never chosen.
    ASSERT_TRUE(m_page.m_tabs.SelectByUser(AOUT_TAB_TALK));
    // The same OnAdd now adds to the talk list, because it works on the tab that is current.
    m_page.OnAdd();
    TypeInto(m_page.m_talkList, 0, 2, QStringLiteral("6000"));
    EXPECT_TRUE(m_page.m_bModified);
    testsupport::SaveScreenshot(&m_page, QStringLiteral("linkage_outputs_talk"));

    m_page.OnOK();
    Outputs o = Out();
    ASSERT_EQ(o.sends.size(), 1u);
    EXPECT_STREQ(o.sends[0].ip, "192.168.1.50");
    EXPECT_EQ(o.sends[0].port, 0);  // letters give 0
    ASSERT_EQ(o.tts.size(), 1u);
    EXPECT_EQ(o.tts[0].port, 6000);
    EXPECT_EQ(o.tts[0].language, 0);

    // Cancel after Add: the flag goes and the editor hears nothing more.
    m_page.ShowRule(&rule, 7);
    m_page.OnAdd();
    m_page.OnCancel();
    EXPECT_FALSE(m_page.m_bModified);
    EXPECT_FALSE(m_page.m_bShown);
    // Still the one confirmation from the OnOK above.
    EXPECT_EQ(Confirmations(), 1);
}

TEST_F(AlarmOutConfigTest, EachTabShowsItsOwnControls)
{
    AlarmRelate rule;
    // With no walls loaded, the request for wall 42 at the end is sure to find none.
    m_page.m_tvWnd.SetTvWalls({});
    m_page.ShowRule(&rule, 1);
    const struct {
        int tab;
        bool msg, talk, cds, wall, addDel;
    } cases[] = {{AOUT_TAB_MSG, true, false, false, false, true},
                 {AOUT_TAB_TALK, false, true, false, false, true},
                 {AOUT_TAB_CDS, false, false, true, false, false},
                 {AOUT_TAB_TVWALL, false, false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Either a successful switch or the tab already being current will do.
        ASSERT_TRUE(m_page.m_tabs.SelectByUser(c.tab) || m_page.m_tabs.GetCurSel() == c.tab);
        EXPECT_EQ(Visible(IDC_AOUTCFG_MSG_LIST), c.msg);
        EXPECT_EQ(Visible(IDC_AOUTCFG_TALK_LIST), c.talk);
        EXPECT_EQ(m_page.m_cdsChecks.at(3)->IsWindowVisible() != 0, c.cds);
        EXPECT_EQ(Visible(IDC_AOUTCFG_TV_WALLS), c.wall);
        EXPECT_EQ(m_page.m_tvWnd.IsWindowVisible() != 0, c.wall);
        // Add and Delete belong to the two list tabs. On the other two they are tested as
        // disabled, not as hidden.
        EXPECT_EQ(Enabled(IDC_AOUTCFG_ADD), c.addDel);
        EXPECT_EQ(Enabled(IDC_AOUTCFG_DEL), c.addDel);
    }
    // A CDS box ticked now differs from the shown rule.
    m_page.m_cdsChecks.at(3)->SetCheck(BST_CHECKED);
    EXPECT_TRUE(m_page.IsCdsSelectionModified());
    // A wall the picture does not know.
    m_page.ShowTvWall(42);
    EXPECT_TRUE(Prompts().contains(Tr("The TvWall is not exists!")));
}
