// The rights editor in the whole program: the operator, who may neither change the user nor
// quit, enters administrator mode through the quit dialog and the lock password, grants itself
// the playback right in the rights editor, and has it at its next login.

#include "tests/app/AppStartFixture.h"

#include "core/AppSettings.h"
#include "core/BottomToolDlg.h"
#include "live/ManageDlg.h"
#include "platform/win/Screens.h"
#include "tests/support/Input.h"
#include "users/LicensedToDlg.h"
#include "users/LogQueue.h"
#include "users/QuitDlg.h"
#include "users/UnLockDlg.h"

#include <QTreeWidget>

namespace {

using namespace apptest;

class RightsEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
        m_previousRestarter = SetProgramRestarter([] { return true; });
        // The installation's lock password, as an earlier run stored it.
        WriteLockPassword(m_ini, QStringLiteral("Lic-4471"));
    }
    void TearDown() override
    {
        SetProgramRestarter(m_previousRestarter);
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }

    bool Start(COrvaZevirEvaradaApp& app)
    {
        ResetSessionFlagsForTest();
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [](ModalRequest& r) {
            TypeAndPress(r, QStringLiteral("operator"), QStringLiteral("operator123"));
        });
        if (!app.AdoptApplication() || !app.InitInstance())
            return false;
        return testsupport::PumpUntil([] { return g_bSessionReady.load() != 0; });
    }
    CManageDlg* Workspace() { return GetAppContext()->m_windows.pManageDlg; }
    CBottomToolDlg* Bar() { return GetAppContext()->m_windows.pBottomToolDlg; }
    bool PlaybackEnabled()
    {
        return Bar()->m_skin.m_btnPlayback.IsWindowEnabled() && Workspace()->m_btnPages[1].IsWindowEnabled();
    }
    bool RightsItemGreyed()
    {
        return (Bar()->m_menuOthers.GetMenuState(ID_MENU_USERRIGHTS, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // A real click on the box of a right in the editor's tree.
    static void ClickBox(CLicensedToDlg& editor, int index)
    {
        editor.m_tree.EnsureVisible(editor.ItemOfRight(index));
        CRect text;
        ASSERT_TRUE(editor.m_tree.GetItemRect(editor.ItemOfRight(index), &text, TRUE));
        QWidget* viewport = editor.m_tree.GetTreeWidget()->viewport();
        testsupport::MouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                                CPoint(text.left - 10, text.CenterPoint().y).ToQPoint() - viewport->pos());
    }

    testsupport::ScopedInteractionScript m_script;
    ProgramRestarter m_previousRestarter;
};

TEST_F(RightsEndToEnd, TheOperatorGrantsItselfPlaybackInAdministratorModeAndKeepsItAtTheNextLogin)
{
    {
        COrvaZevirEvaradaApp app;
        ASSERT_TRUE(Start(app)) << app.StartFailure().toStdString();
        EXPECT_FALSE(PlaybackEnabled()) << "the operator starts with the default rights";
        EXPECT_TRUE(RightsItemGreyed());

        // The quit dialog offers Lock, Cancel and the administrator button; Change and Quit are
        // disabled. The administrator button and the lock password turn administrator mode on.
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"), [](ModalRequest& r) {
            auto* quit = dynamic_cast<CQuitDlg*>(r.window);
            ASSERT_NE(quit, nullptr);
            EXPECT_TRUE(quit->m_skin.m_btnLock.IsWindowEnabled());
            EXPECT_TRUE(quit->m_skin.m_btnCancel.IsWindowEnabled());
            EXPECT_FALSE(quit->m_skin.m_btnChange.IsWindowEnabled());
            EXPECT_FALSE(quit->m_skin.m_btnQuit.IsWindowEnabled());
            EXPECT_TRUE(quit->m_btnAdminIn.IsWindowVisible() && quit->m_btnAdminIn.IsWindowEnabled());
            testsupport::SaveScreenshot(quit, QStringLiteral("quit_dialog_operator"));
            testsupport::PressDlgButton(r.window, IDC_QUIT_ADMIN_IN);
        });
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CUnLockDlg"), [](ModalRequest& r) {
            r.window->GetDlgItem(IDC_UNLOCK_PASSWORD)->SetWindowText(QStringLiteral("Lic-4471"));
            testsupport::PressDlgButton(r.window, IDC_UNLOCK_OK);
        });
        Bar()->OnUnlockPrompt();
        ASSERT_EQ(app.m_bAdminMode, 1);
        EXPECT_FALSE(RightsItemGreyed());

        // The rights editor shows the operator's rights; the playback right is granted.
        Bar()->SendMessage(WM_COMMAND, ID_MENU_USERRIGHTS, 0);
        CLicensedToDlg* editor = Bar()->m_pLicensedToDlg.get();
        ASSERT_TRUE(editor && editor->IsWindowVisible());
        EXPECT_TRUE(editor->m_tree.GetCheck(editor->ItemOfRight(RightSettings)));
        EXPECT_FALSE(editor->m_tree.GetCheck(editor->ItemOfRight(RightPlaybackType)));
        editor->m_tree.Expand(editor->ItemOfRight(RightMainMonitor), TVE_EXPAND);
        editor->m_tree.Expand(editor->ItemOfRight(RightQuery), TVE_EXPAND);
        ClickBox(*editor, RightPlaybackType);
        ASSERT_TRUE(testsupport::PressDlgButton(editor, IDOK));
        EXPECT_FALSE(editor->IsWindowVisible());
        EXPECT_TRUE(app.m_rights.Has(RightPlaybackType) && app.m_rights.Has(RightQuery));

        // Out of administrator mode the right holds.
        m_script->RunReal(ModalKind::Dialog, QStringLiteral("CQuitDlg"),
                          [](ModalRequest& r) { testsupport::PressDlgButton(r.window, IDC_QUIT_ADMIN_OUT); });
        Bar()->OnUnlockPrompt();
        ASSERT_EQ(app.m_bAdminMode, 0);
        EXPECT_TRUE(PlaybackEnabled());
        EXPECT_TRUE(RightsItemGreyed());

        CQuitDlg::OnChangeUser();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !app.GetMainFrame() || !app.GetMainFrame()->IsWindowVisible(); }));
        app.ExitInstance();
    }
    {
        // The next login of the operator reads the rights the editor wrote.
        COrvaZevirEvaradaApp app;
        ASSERT_TRUE(Start(app)) << app.StartFailure().toStdString();
        EXPECT_EQ(app.m_bAdminMode, 0);
        EXPECT_TRUE(app.m_rights.Has(RightPlaybackType));
        EXPECT_TRUE(PlaybackEnabled()) << "the playback button is enabled";
        EXPECT_FALSE(app.m_rights.Has(RightEmap));
        app.ExitInstance();
    }
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
}

}  // namespace
