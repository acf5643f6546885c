// The rights editor: the click rule of its tree, SelectAll, and the dialog that fills its tree
// from the user's rights, writes the rights file the next login reads, and changes nothing on
// Cancel.

#include "users/LicensedToDlg.h"

#include "core/AppSettings.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Paths.h"
#include "tests/support/Input.h"
#include "tests/users/UserDialogsFixture.h"

#include <QFile>
#include <QTreeWidget>

namespace userstest {
namespace {

// Turns a list of right numbers into a full set of boxes. Those not listed stay false, so a table
// row names only the checked ones.
RightsBoxes Boxes(std::initializer_list<int> checked)
{
    RightsBoxes b {};
    for (int i : checked)
        b[std::size_t(i)] = true;
    return b;
}

TEST(RightsTreeClick, ChecksAncestorsAndDescendantsUnchecksOnlyDescendants)
{
    // A click flips the clicked box, so its state in before decides the direction. AlarmGlobal is
    // clear at first, so its chain RelateConfig, AlarmWindow and MainMonitor gets checked with it.
    // Query, once checked, is cleared along with the boxes below it, while MainMonitor above and
    // Emap beside it stay.
    struct Case {
        const char* what;
        RightsBoxes before;
        int clicked;
        RightsBoxes after;
    } cases[] = {
        {"checking AlarmGlobal checks its ancestors", Boxes({}), RightAlarmGlobal,
         Boxes({RightAlarmGlobal, RightRelateConfig, RightAlarmWindow, RightMainMonitor})},
        {"checking query checks its four children", Boxes({RightMainMonitor}), RightQuery,
         Boxes({RightMainMonitor, RightQuery, RightPlaybackType, RightRecordDownload, RightLocalFileSearch,
                RightSearchAlarm})},
        {"unchecking query unchecks its children and keeps MainMonitor",
         Boxes({RightMainMonitor, RightQuery, RightPlaybackType, RightRecordDownload, RightLocalFileSearch,
                RightSearchAlarm, RightEmap}),
         RightQuery, Boxes({RightMainMonitor, RightEmap})},
        {"unchecking a leaf leaves its parent", Boxes({RightMainMonitor, RightQuery, RightPlaybackType}),
         RightPlaybackType, Boxes({RightMainMonitor, RightQuery})},
        {"the root's box does not change", Boxes({RightMainMonitor, RightTask}), RightMainMonitor,
         Boxes({RightMainMonitor, RightTask})},
        {"unchecking AlarmWindow reaches the grandchildren", Boxes({RightMainMonitor, RightAlarmWindow,
                                                                    RightAlarmConfig, RightAlarmPlan}),
         RightAlarmWindow, Boxes({RightMainMonitor})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule works on plain sets of boxes and returns the new set, so it can be tested
        // without a window.
        EXPECT_EQ(RightsBoxesAfterClick(c.before, c.clicked), c.after);
    }
}

TEST(RightsSelectAll, TogglesTheWholeCopyAndKeepsMainMonitor)
{
    RightsWorkingCopy copy;
    // Remembers which half of the toggle comes next: from 0 the call selects everything, and the
    // call after that clears and brings it back to 0. The returned text is what the button shows
    // afterwards.
    int flag = 0;
    EXPECT_STREQ(ToggleSelectAll(flag, copy), "NotSelectAll");
    for (BYTE b : copy.bytes)
        EXPECT_EQ(b, 1);
    EXPECT_STREQ(ToggleSelectAll(flag, copy), "SelectAll");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(copy.bytes[RightMainMonitor], 1);
    // Starts at 1 because byte 0 belongs to MainMonitor, which stays set.
    for (int i = 1; i < kRightsWorkingBytes; ++i)
        EXPECT_EQ(copy.bytes[i], 0) << i;
}

class LicensedToDlgTest : public UserDialogsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides the client and m_app used below.
        UserDialogsTest::SetUp();
        // Keeps the key file inside the test's own directory. The path is set for the whole
        // process, so TearDown resets it.
        SetSecretKeyPathForTest(client().dir().file(QStringLiteral("secret.key")));
        // Server and user name pick the rights file, so they have to match the names in
        // RightsPath().
        m_app.m_strLogServer = QStringLiteral("10.0.0.5");
        m_app.m_strLogUser = QStringLiteral("operator");
        m_app.m_nLoginLevel = 1;
        ASSERT_TRUE(m_dlg.CreateRightsWindow());
        m_dlg.ShowWindow(SW_SHOW);
        // Opens every branch, since a row inside a closed parent has no place on the screen that
        // ClickBox could hit.
        for (int i = 0; i < int(UserRights::kCount); ++i)
            m_dlg.m_tree.Expand(m_dlg.ItemOfRight(i), TVE_EXPAND);
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it was created on.
        m_dlg.DestroyWindow();
        SetSecretKeyPathForTest(QString());
        UserDialogsTest::TearDown();
    }
    QString RightsPath() const
    {
        return GetRightsFilePath(GetAppDirectory(), QStringLiteral("10.0.0.5"), QStringLiteral("operator"));
    }
    bool Checked(int index) { return m_dlg.m_tree.GetCheck(m_dlg.ItemOfRight(index)) != FALSE; }
    // A real click on the box of an item.
    void ClickBox(int index)
    {
        // The item has to be scrolled into view before its rectangle is asked for, or the click
        // could land outside the visible area.
        m_dlg.m_tree.EnsureVisible(m_dlg.ItemOfRight(index));
        CRect text;
        ASSERT_TRUE(m_dlg.m_tree.GetItemRect(m_dlg.ItemOfRight(index), &text, TRUE));
        QWidget* viewport = m_dlg.m_tree.GetTreeWidget()->viewport();
        // The rectangle covers only the text, so 10 pixels to its left is the box. The mouse event
        // goes to the viewport, so the viewport's offset within the tree is taken off the point.
        const QPoint box = CPoint(text.left - 10, text.CenterPoint().y).ToQPoint() - viewport->pos();
        testsupport::MouseClick(viewport, Qt::LeftButton, Qt::NoModifier, box);
    }
    void Press(int id) { testsupport::PressDlgButton(&m_dlg, UINT(id)); }

    CLicensedToDlg m_dlg;
};

TEST_F(LicensedToDlgTest, TheTreeHoldsTheFunctionsUnexpandedAndFillsFromTheRights)
{
    // A second dialog is needed because SetUp has already expanded the tree of m_dlg.
    CLicensedToDlg fresh;
    ASSERT_TRUE(fresh.CreateRightsWindow());
    EXPECT_EQ(fresh.m_tree.GetCount(), 28u);
    EXPECT_FALSE(fresh.m_tree.GetItemState(fresh.ItemOfRight(RightMainMonitor), TVIS_EXPANDED)) << "nothing expanded";
    EXPECT_EQ(fresh.m_tree.GetItemText(fresh.ItemOfRight(RightRecordDownload)), Tr("Reocrd download"));
    EXPECT_EQ(fresh.GetWindowText(), Tr("Licensed To"));
    for (int i = 0; i < int(UserRights::kCount); ++i) {
        HTREEITEM item = fresh.ItemOfRight(i);
        // The item data is the right's index plus one, which keeps right 0 apart from an item
        // without data.
        EXPECT_EQ(fresh.m_tree.GetItemData(item), DWORD_PTR(i + 1)) << i;
        // A negative entry marks the root, whose parent item is null.
        const int parent = kUserRightParents[i];
        EXPECT_EQ(fresh.m_tree.GetParentItem(item), parent < 0 ? nullptr : fresh.ItemOfRight(parent)) << i;
        EXPECT_FALSE(fresh.m_tree.GetCheck(item)) << "no box is set before the rights are loaded";
    }
    fresh.DestroyWindow();

    UserRights rights;
    rights.flags[RightPlaybackType] = 1;
    rights.flags[RightConfigImportExport] = 1;
    // Loading sets each box just as Has reports it for that right; the click rule for parents and
    // children plays no part.
    m_dlg.LoadRights(rights);
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_EQ(Checked(i), rights.Has(i)) << i;
    EXPECT_FALSE(Checked(RightProjectImportExport)) << "the two Imput&Output items are different rights";
}

TEST_F(LicensedToDlgTest, ClicksOnTheBoxesFollowTheTreeRule)
{
    m_dlg.LoadRights(UserRights());
    ClickBox(RightAlarmGlobal);
    for (int i : {RightAlarmGlobal, RightRelateConfig, RightAlarmWindow, RightMainMonitor})
        EXPECT_TRUE(Checked(i)) << i;
    // It does not lie on the path from AlarmGlobal up to the root, so it stays clear.
    EXPECT_FALSE(Checked(RightAlarmRelate));

    ClickBox(RightQuery);
    EXPECT_TRUE(Checked(RightPlaybackType) && Checked(RightSearchAlarm));
    // The second click on the same box takes the other direction: the children are cleared with
    // it, but the root above is kept.
    ClickBox(RightQuery);
    for (int i : {RightQuery, RightPlaybackType, RightRecordDownload, RightLocalFileSearch, RightSearchAlarm})
        EXPECT_FALSE(Checked(i)) << i;
    EXPECT_TRUE(Checked(RightMainMonitor));

    ClickBox(RightMainMonitor);
    EXPECT_TRUE(Checked(RightMainMonitor)) << "the root's box cannot be unchecked";
    EXPECT_TRUE(Checked(RightAlarmWindow)) << "nor does a click on it change the others";
}

TEST_F(LicensedToDlgTest, SelectAllTwiceLeavesOnlyMainMonitorAndKeepsItsTextWhenShownAgain)
{
    m_dlg.LoadRights(UserRights());
    Press(IDC_RIGHTS_SELECTALL);
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_TRUE(Checked(i)) << i;
    EXPECT_EQ(m_dlg.m_btnSelectAll.GetWindowText(), Tr("NotSelectAll"));
    m_dlg.ShowWindow(SW_HIDE);
    // Loading rights again refreshes the boxes but not the toggle, so although the boxes have been
    // reset, the next press is the clearing half.
    m_dlg.LoadRights(UserRights());
    EXPECT_EQ(m_dlg.m_btnSelectAll.GetWindowText(), Tr("NotSelectAll")) << "the text stays across showings";
    Press(IDC_RIGHTS_SELECTALL);
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_EQ(Checked(i), i == RightMainMonitor) << i;
    EXPECT_EQ(m_dlg.m_btnSelectAll.GetWindowText(), Tr("SelectAll"));
}

TEST_F(LicensedToDlgTest, OkWritesTheFileTheNextLoginReadsAndATamperedFileIsRefused)
{
    m_dlg.LoadRights(m_app.m_rights);
    ClickBox(RightPlaybackType);
    ClickBox(RightExit);
    // Until this press the clicks exist only in the dialog. OK takes them over into
    // m_app.m_rights, writes the file and hides the window. Query is among the rights because
    // clicking PlaybackType checked its parent.
    Press(IDOK);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_app.m_rights.Has(RightPlaybackType) && m_app.m_rights.Has(RightQuery) && m_app.m_rights.Has(RightExit));

    QFile file(RightsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // One byte for each right, the same bytes as the flags in memory.
    ASSERT_EQ(bytes.size(), 28);
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(m_app.m_rights.flags), 28));

    // The next login of the user reads them.
    const UserRights written = m_app.m_rights;
    // Reset first, so that the rights compared below can only come from the file.
    m_app.m_rights = UserRights();
    LoadUserRights(m_app);
    EXPECT_EQ(m_app.m_rights, written);

    // A byte changed by hand is refused: only the defaults are left.
    QByteArray tampered = bytes;
    // The length stays at 28, so the refusal has to come from the content and not from the size.
    tampered[RightAlarmWindow] = 1;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(tampered);
    file.close();
    LoadUserRights(m_app);
    // The file is refused as a whole: the rights saved by the clicks are gone too, not just the
    // changed byte.
    EXPECT_EQ(m_app.m_rights, UserRights());
}

TEST_F(LicensedToDlgTest, CancelChangesNeitherTheRightsNorTheFile)
{
    const UserRights before = m_app.m_rights;
    m_dlg.LoadRights(before);
    ClickBox(RightEmap);
    // A click on a box and the button that changes all of them are both tried, so Cancel has to
    // drop either kind of change.
    Press(IDC_RIGHTS_SELECTALL);
    Press(IDCANCEL);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_app.m_rights, before);
    // No file existed before the dialog was used, so its absence shows that Cancel wrote nothing.
    EXPECT_FALSE(QFile::exists(RightsPath()));
}

}  // namespace
}  // namespace userstest
