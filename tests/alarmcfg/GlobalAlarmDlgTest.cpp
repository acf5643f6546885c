// The global alarm options on the real dialog with the engine of the application context.
#include "tests/tvwall/TaskEditorsFixture.h"

#include "alarm/AlarmEngine.h"
#include "alarmcfg/GlobalAlarmDlg.h"
#include "platform/win/FileDialog.h"
#include "tests/support/InteractionScript.h"

#include <QFile>

namespace {

// Opens the options through the bar and compares the editor's working list with the engine's. A
// change is in the engine only after a save, and the save is finished only when its answer has
// been handled.
class GlobalAlarmDlgTest : public tvwalltest::EditorsTest {
protected:
    CGlobalAlarmDlg& Editor() { return *context()->m_windows.pGlobalAlarmDlg; }
    void Open()
    {
        ASSERT_NE(context()->m_windows.pGlobalAlarmDlg, nullptr);
        // The user's settings file, as the login names it.
        context()->AlarmEngine()->SetAlarmFolder(client().dir().path() + QStringLiteral("Alarm/"));
        context()->AlarmEngine()->SetAlarmConfigName(QStringLiteral("operator-127.0.0.1"));
        m_bar->OnAlarmGlobal();
        ASSERT_TRUE(Editor().IsWindowVisible());
    }
    // Reads the engine's own list afresh, so it shows what was handed over and not what is merely
    // typed in the dialog.
    AlarmGlobalVector EngineGlobals()
    {
        AlarmGlobalVector list;
        context()->AlarmEngine()->GetAlarmGlobals(list);
        return list;
    }
    bool Enabled(int id) { return Editor().GetDlgItem(id)->IsWindowEnabled() != 0; }
    // The alarm folder cannot be made: the engine's write of the store fails.
    void BlockTheStore()
    {
        // Makes a plain file named blocker. The folder set below would have to lie inside it,
        // which no file system allows, so creating it must fail.
        QFile blocker(client().dir().path() + QStringLiteral("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        context()->AlarmEngine()->SetAlarmFolder(client().dir().path() + QStringLiteral("blocker/Alarm/"));
    }
};

// Goes through one saved change and then one that is thrown away, and checks when Exit asks and
// when it does not.
TEST_F(GlobalAlarmDlgTest, SaveWaitsForTheWriteAndExitAsksAboutChanges)
{
    Open();
    // The dialog opens on type 3. Its sound mode stays locked until the sound is switched on.
    EXPECT_EQ(Editor().m_nAlarmType, 3);
    EXPECT_EQ(Editor().GetDlgItem(IDC_GALARM_MAX_WINDOWS)->GetWindowText(), QStringLiteral("4"));
    EXPECT_FALSE(Enabled(IDC_GALARM_SOUND_MODE));
    Editor().CheckDlgButton(IDC_GALARM_SOUND_ON, BST_CHECKED);
    // Setting a check box from code sends no click, so the controls have to be updated by hand.
    Editor().UpdateControls();
    EXPECT_TRUE(Enabled(IDC_GALARM_SOUND_MODE));
    EXPECT_FALSE(Enabled(IDC_GALARM_SOUND_SECONDS));
    Editor().m_soundMode.SetCurSel(1);  // "Fix Second"
    // Selecting an entry from code sends no notice either. The handler is called directly, and it
    // has to tick the fixed-seconds box and free the seconds field.
    Editor().OnModeChanged(IDC_GALARM_SOUND_MODE);
    EXPECT_TRUE(Editor().IsDlgButtonChecked(IDC_GALARM_SOUND_FIXED));
    EXPECT_TRUE(Enabled(IDC_GALARM_SOUND_SECONDS));
    Editor().SetDlgItemText(IDC_GALARM_SOUND_SECONDS, QStringLiteral("20"));
    testsupport::SaveScreenshot(&Editor(), QStringLiteral("global_alarm_options"));

    Editor().OnSaveButton();
    // Save is locked while the write is under way and comes back with the answer, which makes it
    // the sign to wait for.
    EXPECT_FALSE(Enabled(IDC_GALARM_SAVE));
    const AlarmGlobalVector list = EngineGlobals();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].alarmtype, 3);
    EXPECT_EQ(list[0].sound.flags, ALARM_OPTION_FIXED_SECONDS);
    // This field holds a mode or a number of seconds, depending on the flag checked above. With
    // fixed seconds set it is the typed 20.
    EXPECT_EQ(list[0].sound.modeOrSeconds, 20);
    EXPECT_EQ(Sim()->ReceivedCommands().back().code, LogicReq::LogModifyGlobal);
    // Until the engine's 1528 the changed flag stays and Exit asks.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Enabled(IDC_GALARM_SAVE); }));
    // The answer has cleared the changed flag, so Exit closes without a question.
    EXPECT_EQ(Editor().m_bChanged, 0);
    Editor().OnExit();
    EXPECT_FALSE(Prompts().contains(Tr("Do you save the contents?")));

    // The TvWall tab after Disconnect leads to the TV-wall page.
    Open();
    ASSERT_TRUE(Editor().m_tabs.SelectByUser(6));
    EXPECT_EQ(Editor().m_nAlarmType, ALARM_GLOBAL_TV_RECORD);
    EXPECT_TRUE(Editor().GetDlgItem(IDC_GALARM_TV_WALLS)->IsWindowVisible());
    EXPECT_FALSE(Editor().GetDlgItem(IDC_GALARM_SOUND_ON)->IsWindowVisible());
    testsupport::SaveScreenshot(&Editor(), QStringLiteral("global_alarm_options_tvwall"));
    // Tab numbers and alarm types are different things: tab 1 is type 2, and tab 0 is type 3.
    ASSERT_TRUE(Editor().m_tabs.SelectByUser(1));
    EXPECT_EQ(Editor().m_nAlarmType, 2);
    EXPECT_EQ(Editor().m_bChanged, 0);
    // Leaving the untouched cover page appends its record.
    ASSERT_TRUE(Editor().m_tabs.SelectByUser(0));
    EXPECT_EQ(Editor().m_bChanged, 1);
    // The list held the saved record of type 3. Leaving the page of type 2 adds a second one, and
    // that alone counts as a change.
    EXPECT_EQ(Editor().m_globals.size(), 2u);
    client().script().AnswerMessageBox(Tr("Do you save the contents?"), IDNO);
    Editor().OnExit();
    // Answering No throws the added record away: the editor had two, the engine still has one.
    EXPECT_EQ(EngineGlobals().size(), 1u);
}

TEST_F(GlobalAlarmDlgTest, AFailedWriteSaysSoAndKeepsTheChanges)
{
    Open();
    // Must follow Open, which sets the folder to a usable one. The wrapper stops the test if an
    // ASSERT inside the helper fails, which would otherwise end only the helper.
    ASSERT_NO_FATAL_FAILURE(BlockTheStore());
    Editor().CheckDlgButton(IDC_GALARM_SOUND_ON, BST_CHECKED);
    Editor().OnSaveButton();
    // Save is enabled again after a failure too, so waiting for it works for both outcomes.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Enabled(IDC_GALARM_SAVE); }));
    EXPECT_EQ(Prompts().count(Tr("failed to save xml!")), 1);
    // The flag stays set because nothing was stored, and it is what makes Exit ask below.
    EXPECT_EQ(Editor().m_bChanged, 1);
    EXPECT_TRUE(Enabled(IDC_GALARM_OK));
    // Exit still asks; No leaves without saving again.
    client().script().AnswerMessageBox(Tr("Do you save the contents?"), IDNO);
    Editor().OnExit();
    EXPECT_TRUE(Prompts().contains(Tr("Do you save the contents?")));
    EXPECT_FALSE(Editor().IsWindowVisible());
}

TEST_F(GlobalAlarmDlgTest, BrowseOffersExistingWaveFilesWithTheReadOnlyBoxChecked)
{
    Open();
    CInteractionScript::Step pick;
    pick.kind = ModalKind::FileDialog;
    // Plays the user's choice by filling in the path. The file need not exist, as no real file
    // dialog checks it here.
    pick.fill = [](ModalRequest& r) { r.paths = {QStringLiteral("/sounds/bell.wav")}; };
    client().script().Add(pick);
    Editor().OnBrowse();
    ASSERT_FALSE(client().script().Shown().empty());
    const CInteractionScript::Record& shown = client().script().Shown().back();
    EXPECT_EQ(shown.kind, ModalKind::FileDialog);
    // The script records the dialog's option flags as its type, so each one is picked out with a
    // mask.
    EXPECT_EQ(shown.type & OFN_READONLY, DWORD(OFN_READONLY)) << "the read-only box starts checked";
    EXPECT_EQ(shown.type & OFN_HIDEREADONLY, 0u);
    EXPECT_EQ(shown.type & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST), DWORD(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(Editor().GetDlgItem(IDC_GALARM_SOUND_FILE)->GetWindowText(), QStringLiteral("/sounds/bell.wav"));

    // Cancel leaves the entry as it was.
    client().script().Answer(ModalKind::FileDialog, QString(), IDCANCEL);
    // With Cancel the dialog brings no path, and the field must keep the earlier file instead of
    // being emptied.
    Editor().OnBrowse();
    EXPECT_EQ(Editor().GetDlgItem(IDC_GALARM_SOUND_FILE)->GetWindowText(), QStringLiteral("/sounds/bell.wav"));
}

}  // namespace
