// The tool bar's rights editor and about box: created hidden with the bar, shown by their
// commands over the workspace, and legible in both languages.

#include "tests/skin/SkinLookCheck.h"
#include "tests/toolbar/ToolBarFixture.h"

#include "core/OrvaAboutDlg.h"
#include "platform/win/Button.h"
#include "platform/win/Static.h"
#include "tests/support/Screenshot.h"
#include "users/LicensedToDlg.h"

#include <QFontMetrics>
#include <QTreeWidget>

namespace toolbartest {
namespace {

// The rectangle of a child window in its dialog's client coordinates.
QRect ChildRect(CWnd* dialog, CWnd* child)
{
    CRect rc;
    child->GetWindowRect(&rc);
    dialog->ScreenToClient(&rc);
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

// The texts of a dialog's buttons and statics that are wider than their controls.
QStringList TextsThatDoNotFit(CWnd* dialog)
{
    // Walks the dialog's direct children and collects the offending texts themselves, so a failed
    // comparison with an empty list names them.
    QStringList out;
    for (CWnd* child = dialog->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        if (!dynamic_cast<CButton*>(child) && !dynamic_cast<CStatic*>(child))
            continue;
        const QWidget* w = child->GetQWidget();
        // A button gives up 8 pixels of its width for its border: one of 60 pixels has room for 52
        // of text. A static may use its full width.
        const int room = w->width() - (dynamic_cast<CButton*>(child) ? 8 : 0);
        // The text is measured in the control's own font, since a control may use another font
        // than the dialog.
        if (QFontMetrics(w->font()).horizontalAdvance(child->GetWindowText()) > room)
            out << child->GetWindowText();
    }
    return out;
}

// Gives short access to the two dialogs that the bar owns. The accessors follow the bar's pointers
// at each call, so they remain right after a test has replaced m_bar; a reference kept from before
// would not.
class RightsAndAboutTest : public ToolBarTest {
protected:
    CLicensedToDlg& Editor() { return *m_bar->m_pLicensedToDlg; }
    COrvaAboutDlg& About() { return *m_bar->m_pAboutDlg; }
    // Whether a window is centred on the workspace (to a pixel: odd sizes halve down).
    bool CentredOnWorkspace(CWnd* w)
    {
        CRect rc, on;
        w->GetWindowRect(&rc);
        m_host.GetWindowRect(&on);
        const CPoint d = rc.CenterPoint() - on.CenterPoint();
        return std::abs(d.x) <= 1 && std::abs(d.y) <= 1;
    }
};

// The bar creates both windows in advance, so the commands just show them. Neither has a parent
// window, so both are top-level windows.
TEST_F(RightsAndAboutTest, BothAreCreatedHiddenWithTheBar)
{
    ASSERT_TRUE(m_bar->m_pLicensedToDlg && Editor().GetSafeHwnd());
    ASSERT_TRUE(m_bar->m_pAboutDlg && About().GetSafeHwnd());
    EXPECT_FALSE(Editor().IsWindowVisible());
    EXPECT_FALSE(About().IsWindowVisible());
    EXPECT_EQ(Editor().GetParent(), nullptr);
    EXPECT_EQ(About().GetParent(), nullptr);
}

TEST_F(RightsAndAboutTest, TheRightsCommandShowsTheUsersRightsOverTheWorkspace)
{
    CWnd popup;
    // A visible pop-up is registered first, because the command is expected to clear such windows
    // away before the editor comes up.
    popup.CreateEx(0, QString(), QStringLiteral("popup"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0);
    m_context->RegisterPopup(popup.GetSafeHwnd());
    m_app.m_rights.flags[RightPlaybackType] = 1;
    m_bar->SendMessage(WM_COMMAND, ID_MENU_USERRIGHTS, 0);
    EXPECT_FALSE(popup.IsWindowVisible()) << "the registered pop-ups are hidden";
    ASSERT_TRUE(Editor().IsWindowVisible());
    EXPECT_TRUE(CentredOnWorkspace(&Editor()));
    // Goes through all the rights, not just the one that was set, so a box ticked under the wrong
    // index is found as well.
    for (int i = 0; i < int(UserRights::kCount); ++i)
        EXPECT_EQ(Editor().m_tree.GetCheck(Editor().ItemOfRight(i)) != FALSE, m_app.m_rights.Has(i)) << i;

    // Shown again, it shows the rights as they are now, not the boxes it was left with.
    Editor().m_tree.SetCheck(Editor().ItemOfRight(RightEmap), TRUE);
    testsupport::PressDlgButton(&Editor(), IDCANCEL);
    // Cancel hides the window and keeps it, which is why the next command can show the same editor
    // again.
    EXPECT_FALSE(Editor().IsWindowVisible());
    m_bar->OnUserRights();
    EXPECT_FALSE(Editor().m_tree.GetCheck(Editor().ItemOfRight(RightEmap)));
}

TEST_F(RightsAndAboutTest, TheAboutBoxShowsOverTheWorkspaceAndClosesWithOk)
{
    // The box is visible as soon as SendMessage returns, so the command does not wait in a modal
    // loop and the test needs no queued step.
    m_bar->SendMessage(WM_COMMAND, ID_MENU_ABOUT, 0);
    ASSERT_TRUE(About().IsWindowVisible());
    EXPECT_TRUE(m_script->Shown().empty()) << "no message box any more";
    EXPECT_EQ(About().GetWindowText(), TranslateText(QStringLiteral("About")));
    EXPECT_EQ(About().GetDlgItem(IDC_ABOUT_VERSION)->GetWindowText(), TranslateText(QLatin1String(kAboutVersionKey)));
    EXPECT_TRUE(CentredOnWorkspace(&About()));
    testsupport::PressDlgButton(&About(), IDC_ABOUT_OK);
    EXPECT_FALSE(About().IsWindowVisible());
    m_bar->OnAbout();
    EXPECT_TRUE(About().IsWindowVisible()) << "and shows again";
}

// Both dialogs are created together with the bar, so a change of language needs a new bar before
// they can be measured.
TEST_F(RightsAndAboutTest, BothAreLegibleInEachLanguage)
{
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        SelectLanguage(language);
        // The old bar is destroyed before its successor is constructed, so two bars do not exist
        // at the same time.
        m_bar.reset();
        m_bar = std::make_unique<CBottomToolDlg>();
        ASSERT_TRUE(m_bar->CreateBar(nullptr));
        m_bar->SetWorkspace(&m_host);
        // The rights are reset in each pass, so both languages show the same tree with one ticked
        // box.
        m_app.m_rights = UserRights();
        m_app.m_rights.flags[RightPlaybackType] = 1;
        m_bar->OnUserRights();
        CLicensedToDlg& editor = Editor();
        // Items below a closed branch have no rectangle to measure, so the branches are opened
        // before the image is rendered.
        for (int i = 0; i < int(UserRights::kCount); ++i)
            editor.m_tree.Expand(editor.ItemOfRight(i), TVE_EXPAND);
        const QImage image = testsupport::RenderWindow(&editor);
        image.save(testsupport::ScreenshotPath(QStringLiteral("rights_editor_%1").arg(QLatin1String(language))));
        EXPECT_EQ(TextsThatDoNotFit(&editor), QStringList());
        // Every visible item's text against the tree's field, and inside the tree.
        const QRect tree = ChildRect(&editor, &editor.m_tree);
        for (int i : {RightMainMonitor, RightPlaybackType, RightAlarmInputOutput, RightTaskAlarmOnOff}) {
            SCOPED_TRACE(i);
            CRect text;
            ASSERT_TRUE(editor.m_tree.GetItemRect(editor.ItemOfRight(i), &text, TRUE));
            // GetItemRect answers in the tree's client coordinates and, with TRUE, for the text
            // alone. Adding the tree's corner moves the rectangle into the dialog's image.
            const QRect area = QRect(text.left, text.top, text.Width(), text.Height()).translated(tree.topLeft());
            EXPECT_TRUE(tree.contains(area)) << "the text fits the tree";
            EXPECT_GE(skintest::MeasureTextContrast(image, area).best, 4.5);
        }
        // Four pixels are taken off each side so that the contrast of the button's frame cannot
        // stand in for that of its text.
        for (CWnd* button : {editor.GetDlgItem(IDOK), editor.GetDlgItem(IDCANCEL), editor.GetDlgItem(IDC_RIGHTS_SELECTALL)})
            EXPECT_GE(skintest::MeasureTextContrast(image, ChildRect(&editor, button).adjusted(4, 4, -4, -4)).best, 4.5);

        m_bar->OnAbout();
        const QImage about = testsupport::RenderWindow(&About());
        // The picture is kept for English alone; the checks below run for both languages.
        if (QLatin1String(language) == QLatin1String("English"))
            about.save(testsupport::ScreenshotPath(QStringLiteral("about_box")));
        EXPECT_EQ(TextsThatDoNotFit(&About()), QStringList());
        for (int id : {IDC_ABOUT_VERSION, IDC_ABOUT_NOTICE, IDC_ABOUT_OK})
            EXPECT_GE(skintest::MeasureTextContrast(about, ChildRect(&About(), About().GetDlgItem(id))).best, 4.5) << id;
    }
}

}  // namespace
}  // namespace toolbartest
