/*
 * Checks the system message dialog from the filter rule of its tabs up to the commands it hands to
 * the alarm engine. The fixture fills the dialog with six fixed events; the tests then read the
 * list by row and the stored events by key. The two differ by one under tab 0, where row 0 shows
 * event 1. Popup menus are answered by a script set up in advance, and commands are caught through
 * a callback on the engine.
 */
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "skin/SkinMessages.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/users/LogFixture.h"
#include "users/SystemTextInfoDlg.h"

#include <mutex>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

TEST(SysTextTabs, EachTabShowsItsKind)
{
    // Kinds: 1 video loss, 2 external alarm, 3 motion detection, 4 video cover.
    const int shows[5][4] = {{1, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}};
    // Kinds count from 1 and the table's columns from 0, so tab 2 with kind 4 is looked up in
    // shows[2][3], which is 1.
    for (int tab = 0; tab < 5; ++tab)
        for (int kind = 1; kind <= 4; ++kind)
            EXPECT_EQ(SysTextTabShows(tab, kind), shows[tab][kind - 1] == 1) << tab << "/" << kind;
}

// Holds a hidden dialog with five rows from six events. Tests rely on the exact keys, kinds and
// states, so a changed event here changes the expected rows, texts and keys below.
class SystemTextList : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        // A fatal failure here also keeps the test body from running, so no test works on a dialog
        // without a window.
        ASSERT_TRUE(m_dlg.CreateSystemTextWindow());
        const QString time = QStringLiteral("2024-01-15 08:00:0");
        m_dlg.AddEvent(MakeSysTextEvent(1, "101", 0, 1, 1, time + '1'));   // video loss, Lobby
        m_dlg.AddEvent(MakeSysTextEvent(2, "101", 1, 4, 1, time + '2'));   // video cover, Reception
        m_dlg.AddEvent(MakeSysTextEvent(3, "101", 0, 2, 2, time + '3'));   // external alarm ended, Door contact
        m_dlg.AddEvent(MakeSysTextEvent(4, "103", 5, 3, 1, time + '4'));   // motion on a network camera
        m_dlg.AddEvent(MakeSysTextEvent(5, "999", 1, 1, 1, time + '5'));   // unknown device: no row
        m_dlg.AddEvent(MakeSysTextEvent(6, "201", 1, 4, 2, time + '6'));   // video cover ended, Aisle 2
    }
    // Reads what the list holds at the moment, so the result depends on the tab that is showing.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> out;
        for (int r = 0; r < m_dlg.List().GetItemCount(); ++r)
            out.push_back(S(m_dlg.List().GetItemText(r, column)));
        return out;
    }
    CSystemTextInfoDlg m_dlg;
};

TEST_F(SystemTextList, RowsNumberedPerTabInKeyOrderWithTheirTexts)
{
    EXPECT_EQ(PeekAppContext()->m_windows.pSystemTextInfoDlg, &m_dlg);
    EXPECT_FALSE(m_dlg.IsWindowVisible()) << "created hidden";
    EXPECT_EQ(Column(0), (std::vector<std::string> {"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(2), (std::vector<std::string> {
                             "Alarm(Video loss)! Device: HQ recorder, Channel: Lobby",
                             "Alarm(Video cover)! Device: HQ recorder, Channel: Reception",
                             "Alarm ended(External alarm)! Device: HQ recorder, Channel: Door contact",
                             "Alarm(Motion detection)! Device: Main gate, Channel: Main gate",
                             "Alarm ended(Video cover)! Device: Warehouse recorder, Channel: Aisle 2",
                         }));
    EXPECT_EQ(Column(1)[0], "2024-01-15 08:00:01");
    // Row 1 is the event with key 2, the video cover at Reception.
    const ListTextRowRecord* row = m_dlg.List().FindTextRow(1);
    ASSERT_NE(row, nullptr);
    // Colours are in COLORREF order with blue in the high byte, so 0xFF0000 is blue and not red.
    EXPECT_EQ(row->colour[0], 0xFF0000u) << "video cover is blue";
    EXPECT_TRUE(row->bold) << "unread";

    // The keys follow from the kinds: tab 2 shows kind 4, which events 2 and 6 have.
    const struct {
        int tab;
        std::vector<std::string> keys;
    } tabs[] = {{2, {"2", "6"}}, {4, {"3"}}, {1, {"1"}}, {3, {"4"}}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        CRect tab;
        ASSERT_TRUE(m_dlg.Tabs().GetItemRect(t.tab, &tab));
        // A real click at the tab's centre also exercises the tab control's notification, which a
        // direct ShowTab call would pass by.
        testsupport::MouseClick(m_dlg.Tabs().GetQWidget(), Qt::LeftButton, Qt::NoModifier, tab.CenterPoint().ToQPoint());
        EXPECT_EQ(m_dlg.CurrentTab(), t.tab);
        std::vector<std::string> keys;
        for (int r = 0; r < m_dlg.List().GetItemCount(); ++r)
            keys.push_back(std::to_string(m_dlg.List().GetItemData(r)));
        EXPECT_EQ(keys, t.keys);
        EXPECT_EQ(Column(0)[0], "1") << "numbers restart with every tab";
    }
}

TEST_F(SystemTextList, RightClickMarksReadAndOffersTheMenuOnlyForAPresentAlarm)
{
    std::vector<AlarmCommand> queued;
    std::mutex queuedMutex;
    CAlarmEngine* engine = PeekAppContext()->AlarmEngine();
    engine->m_onCommand = [&](const AlarmCommand& c) {
        // The callback may run on another thread than the test, so it and the polling below share
        // this lock.
        std::lock_guard<std::mutex> lock(queuedMutex);
        queued.push_back(c);
    };
    // Row 2 is the ended external alarm: read, no menu.
    m_dlg.List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.OnRowRightClick(2, CPoint(50, 50));
    EXPECT_FALSE(m_dlg.List().FindTextRow(2)->bold);
    EXPECT_EQ(m_dlg.Events().at(3).read, 1);
    EXPECT_TRUE(m_script->Shown().empty()) << "no menu for an ended alarm";

    // Row 1 is the present video cover: read, and the menu's linkage goes to the engine.
    m_script->Answer(ModalKind::PopupMenu, QString(), ID_SYSTEXT_LINKAGE);
    // Row 2 is deselected first, so that row 1 is the one selected row when the command runs.
    m_dlg.List().SetItemState(2, 0, LVIS_SELECTED);
    m_dlg.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.OnRowRightClick(1, CPoint(50, 50));
    // One menu in total: the earlier right click on the ended alarm added none.
    ASSERT_EQ(m_script->Shown().size(), 1u);
    EXPECT_TRUE(m_script->Shown()[0].text.contains(QStringLiteral("10014")));
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        std::lock_guard<std::mutex> lock(queuedMutex);
        return !queued.empty();
    }));
    // The callback holds references to locals of this test, so it is taken off the engine before
    // they go out of scope.
    engine->m_onCommand = nullptr;
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].code, 100);
    // p1 carries the kind, 4 for video cover, and p2 the action: 1 for linkage here, 3 for confirm
    // below.
    EXPECT_EQ(queued[0].p1, 4);
    EXPECT_EQ(queued[0].p2, 1);
    EXPECT_STREQ(queued[0].deviceId, "101");
    EXPECT_EQ(queued[0].channel, 1);
    EXPECT_EQ(queued[0].state, 0);
    EXPECT_EQ(BuildSysTextCommand(m_dlg.Events().at(2), 3).p2, 3) << "confirm";
}

TEST_F(SystemTextList, ClickMarksReadAndCloseOnlyHides)
{
    // The message is sent, not posted, so the row is already marked when the next line looks at
    // it.
    m_dlg.SendMessage(WM_SYSTEXT_ADD, MAKELONG(0, 1));
    EXPECT_FALSE(m_dlg.List().FindTextRow(0)->bold);
    EXPECT_EQ(m_dlg.Events().at(1).read, 1);
    m_dlg.ShowTab(0);
    EXPECT_FALSE(m_dlg.List().FindTextRow(0)->bold) << "read stays read";
    m_dlg.RunCommand(ID_SYSTEXT_CONFIRM);  // no row selected: nothing
    EXPECT_EQ(PeekAppContext()->AlarmEngine()->PendingEvents(), 0u);

    m_dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(testsupport::SaveScreenshot(&m_dlg, QStringLiteral("system_messages")).isEmpty());
    m_dlg.SendMessage(WM_CLOSE);
    // Closing must keep the window handle, because the dialog stays registered in the context and
    // can be shown again.
    EXPECT_TRUE(::IsWindow(m_dlg.GetSafeHwnd()));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

}  // namespace
