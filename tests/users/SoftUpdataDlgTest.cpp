// The software update dialog: its state table, the progress of files done, the digests a
// downloaded update must match before the restart, and the dialog run against the simulated
// platform's update (downloaded, stopped, refused, damaged).

#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/users/UserDialogsFixture.h"

#include "platform/logicapi/UpdatePackage.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "users/SoftUpdataDlg.h"

#include <QCryptographicHash>
#include <QDir>

namespace userstest {
namespace {

// Result 0 needs the value to tell success (1) from a user's stop (0); another value such as 7
// changes nothing. With an error result the value does not matter: 0x81000018 means refused for
// both 0 and 1, and other errors mean failed.
TEST(UpdateStates, OutcomesMoveTheDialog)
{
    struct Case {
        int result;
        int value;
        bool changes;
        int state;
        const char* button;
        const char* log;
    } cases[] = {
        {0, 1, true, kUpdateDownloaded, "OK", "download success"},
        {0, 0, true, kUpdateCancelled, "Promote", "User cancel"},
        {0, 7, false, 0, nullptr, nullptr},
        {INT(0x81000018u), 0, true, kUpdateRefused, "OK", "No test can Promote"},
        {INT(0x81000018u), 1, true, kUpdateRefused, "OK", "No test can Promote"},
        {INT(0x81000012u), 1, true, kUpdateFailed, "Promote", "download fail"},
        {-1, 0, true, kUpdateFailed, "Promote", "download fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.result << " " << c.value);
        const UpdateOutcome o = DecideUpdateResult(c.result, c.value);
        EXPECT_EQ(o.changes, c.changes);
        // The row without a change has null texts, which must not reach the string comparisons
        // below.
        if (!c.changes)
            continue;
        EXPECT_EQ(o.state, c.state);
        EXPECT_STREQ(o.buttonKey, c.button);
        EXPECT_STREQ(o.logKey, c.log);
    }
    EXPECT_STREQ(UpdateButtonKey(kUpdateDownloading), "Cancel");
    EXPECT_STREQ(UpdateButtonKey(kUpdateCancelled), "Promote");
}

TEST(UpdateStates, ProgressAndFileLines)
{
    // 3 of 8 files is 37.5 percent, cut to 37. The third argument is the bar's present position,
    // returned when the total is 0 and no share can be computed.
    EXPECT_EQ(UpdateProgress(3, 8, 0), 37);
    EXPECT_EQ(UpdateProgress(8, 8, 37), 100);
    EXPECT_EQ(UpdateProgress(5, 0, 37), 37) << "a total of 0 leaves the bar";
    EXPECT_EQ(DownloadedFileLine(QStringLiteral("Got:"), QStringLiteral("a.pkg")), QStringLiteral("Got: a.pkg"));
    // The prefix, a space and 300 letters would make 305 characters; the line is cut to 255.
    EXPECT_EQ(DownloadedFileLine(QStringLiteral("Got:"), QString(300, u'n')).size(), 255);
}

TEST(UpdatePackage, FilesMustMatchTheirPublishedDigests)
{
    testsupport::TempProgramDir dir;
    // The path ends with a separator, since file names are appended to it directly further down.
    const QString folder = UpdateFolderPath(dir.path());
    const QByteArray bytes = "program files";
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(VerifyUpdatePackage(folder), UpdatePackageCheck::Missing) << "nothing downloaded";
    dir.writeFile(QStringLiteral("Update/app.pkg"), bytes);
    // A manifest line is the SHA-256 in hex, two spaces and the file name.
    dir.writeFile(QStringLiteral("Update/update.sha256"), digest + "  app.pkg\n");
    EXPECT_EQ(VerifyUpdatePackage(folder), UpdatePackageCheck::Ok);
    // One more byte in the package is enough, as the manifest still carries the digest of the
    // former content.
    dir.writeFile(QStringLiteral("Update/app.pkg"), bytes + "!");
    EXPECT_EQ(VerifyUpdatePackage(folder), UpdatePackageCheck::Mismatch);
    // A manifest naming a path outside the folder is no manifest.
    dir.writeFile(QStringLiteral("Update/update.sha256"), digest + "  ../app.pkg\n");
    EXPECT_EQ(VerifyUpdatePackage(folder), UpdatePackageCheck::Missing);
    dir.writeFile(QStringLiteral("Update/update.sha256"), digest + "  app.pkg\n");
    // Removal takes the manifest along with the package, so nothing is left that a later check
    // could accept.
    RemoveUpdatePackage(folder);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("app.pkg")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("update.sha256")));
}

// Runs the real dialog against the simulated platform. Each test gets its own copy of the update
// files, so one can damage them without affecting the next.
class SoftUpdataDlgTest : public UserDialogsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the copy goes into the client's directory.
        UserDialogsTest::SetUp();
        testsupport::CopyTree(testsupport::BuildPath(QStringLiteral("platform/update")),
                              client().dir().file(QStringLiteral("platform/update/")));
    }
    // Runs the dialog modally; `step` runs once it is shown and ends it.
    INT_PTR Run(const std::function<void(CSoftUpdataDlg&)>& step)
    {
        // Registered before DoModal, which blocks until the dialog ends. A step that returns
        // without closing the dialog would leave the caller waiting.
        client().script().RunReal(ModalKind::Dialog, QStringLiteral("CSoftUpdataDlg"), [&](ModalRequest& r) {
            auto* dlg = dynamic_cast<CSoftUpdataDlg*>(r.window);
            // A fatal assertion leaves just this lambda, not the test that called Run.
            ASSERT_NE(dlg, nullptr);
            step(*dlg);
        });
        return m_dlg.DoModal();
    }
    static bool WaitForState(CSoftUpdataDlg& dlg, int state)
    {
        // Outcomes arrive through the event loop, so the wait has to pump it; a plain sleep would
        // hold them back.
        return testsupport::PumpUntil([&] { return dlg.State() == state; });
    }
    QString Downloaded(const char* name)
    {
        return UpdateFolderPath(client().dir().path()) + QLatin1String(name);
    }

    // A member rather than a local of Run, so that tests can read its state after it closes and
    // open the same object twice.
    CSoftUpdataDlg m_dlg;
};

TEST_F(SoftUpdataDlgTest, ADownloadedUpdateRestartsTheProgramWithoutAsking)
{
    const INT_PTR result = Run([&](CSoftUpdataDlg& dlg) {
        // While it is open, the dialog is registered in the window table of the application
        // context.
        EXPECT_EQ(client().context()->m_windows.pSoftUpdataDlg, &dlg);
        ASSERT_TRUE(WaitForState(dlg, kUpdateDownloaded));
        EXPECT_EQ(dlg.ButtonText(), Tr("Ok"));
        EXPECT_EQ(dlg.m_progress.GetPos(), 100);
        // The log keeps the order of events: the start, one line for each file as it arrives, then
        // the outcome.
        EXPECT_EQ(dlg.LogLines(), QStringList({Tr("Start update process"),
                                                Tr("The success download test:") + QStringLiteral(" OrvaZevirEvarada-2.1.0.pkg"),
                                                Tr("The success download test:") + QStringLiteral(" ReleaseNotes.txt"),
                                                Tr("download success")}));
        // Lists the labels whose text is wider than their space; the joined names appear in the
        // failure message.
        const QStringList cut = skintest::LabelsThatDoNotFit(&dlg);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        // The log's first line stands out from the pane.
        const skintest::TextContrast log =
            skintest::MeasureTextContrast(testsupport::RenderWindow(&dlg), QRect(14, 42, 180, 14));
        EXPECT_GE(log.legiblePixels, 12) << "best " << log.best;
        EXPECT_FALSE(testsupport::SaveScreenshot(&dlg, QStringLiteral("update_downloaded")).isEmpty());
        testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_app.m_bRestartAfterExit.load(), 1);
    // The quit request comes through the event loop after DoModal has returned, so it is waited
    // for and not read at once.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_quits == 1; }));
    EXPECT_EQ(Boxes().size(), 0) << "no question before the restart";
    EXPECT_TRUE(QFile::exists(Downloaded("OrvaZevirEvarada-2.1.0.pkg")));
    // A plain download takes a single request, the start, which carries 1 in param1.
    const std::vector<LogicCommand> sent = Received(LogicReq::SoftwareUpdate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param1, 1);

    // Closed, the dialog no longer listens.
    EXPECT_FALSE(m_dlg.IsActive());
    // The result is delivered by hand. In an open dialog 0x81000018 would lead to kUpdateRefused,
    // so the unchanged state shows that it was ignored.
    LogicNotify late = MakeLogicCommand(LogicNtf::UpdateResult);
    late.param1 = INT(0x81000018u);
    m_dlg.OnUpdateResult(&late);
    EXPECT_EQ(m_dlg.State(), kUpdateDownloaded);
}

TEST_F(SoftUpdataDlgTest, AStopIsAskedForAndTheOutcomeDecides)
{
    // Without the hold the simulated download could finish before the button is pressed, and the
    // button would no longer mean Cancel.
    Sim()->HoldUpdateDownload(true);
    Run([&](CSoftUpdataDlg& dlg) {
        // The start request is answered through the event loop, so the test waits until the
        // download is really running.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Sim()->UpdateDownloadRunning(); }));
        EXPECT_EQ(dlg.ButtonText(), Tr("Cancel"));
        // No: nothing changes and the download goes on.
        client().script().AnswerMessageBox(Tr("Are you sure to stop download?"), IDNO);
        // The answer is scripted before the press because the question box opens, and needs its
        // answer, inside the press.
        testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
        EXPECT_EQ(dlg.State(), kUpdateDownloading);
        // Still the one start request: answering No sends nothing to the platform.
        EXPECT_EQ(Received(LogicReq::SoftwareUpdate).size(), 1u);
        // Yes: the stop goes out; the platform's answer makes it "User cancel".
        client().script().AnswerMessageBox(Tr("Are you sure to stop download?"), IDYES);
        testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
        // Pressing Yes just asks for the stop. The state follows the platform's answer, since the
        // download may have ended in the meantime.
        EXPECT_EQ(dlg.State(), kUpdateDownloading) << "until the outcome arrives";
        ASSERT_TRUE(WaitForState(dlg, kUpdateCancelled));
        EXPECT_EQ(dlg.ButtonText(), Tr("Promote"));
        EXPECT_EQ(dlg.LogLines().back(), Tr("User cancel"));
        // A file total of 0 logs the name and leaves the bar.
        dlg.m_progress.SetPos(40);
        // The notification is built by hand with no file counts set, and the file name travels in
        // the deviceId field.
        LogicNotify file = MakeLogicCommand(LogicNtf::UpdateDownloaded);
        CopyTextToField(file.deviceId, sizeof file.deviceId, QStringLiteral("extra.bin"));
        dlg.OnFileDownloaded(&file);
        EXPECT_EQ(dlg.m_progress.GetPos(), 40);
        EXPECT_EQ(dlg.LogLines().back(), Tr("The success download test:") + QStringLiteral(" extra.bin"));
        // Now 3 of 8 gives 37, below the 40 set above: the bar takes the computed share even when
        // that moves it back.
        file.param1 = 3;
        file.param2 = 8;
        dlg.OnFileDownloaded(&file);
        EXPECT_EQ(dlg.m_progress.GetPos(), 37);
        // Promote starts again.
        Sim()->HoldUpdateDownload(false);
        // The hold is released first; otherwise the second download would not reach its end.
        testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
        ASSERT_TRUE(WaitForState(dlg, kUpdateDownloaded));
        // Closes the dialog without pressing OK, so the finished download does not lead to a
        // restart.
        dlg.SendMessage(WM_CLOSE);
    });
    // The three requests are the first start, the stop after Yes and the second start.
    EXPECT_EQ(Received(LogicReq::SoftwareUpdate).size(), 3u);
    EXPECT_EQ(m_quits, 0);
}

TEST_F(SoftUpdataDlgTest, AnUpdateWithAWrongDigestIsRefusedAndRemoved)
{
    // The package changed after its digest was published.
    client().dir().writeFile(QStringLiteral("platform/update/OrvaZevirEvarada-2.1.0.pkg"), "tampered");
    // The manifest still has the digest of the former bytes, so the files arrive as usual and it
    // is the check after the download that fails.
    Run([&](CSoftUpdataDlg& dlg) {
        // Scripted before the wait, because the box opens while the wait pumps events.
        client().script().AnswerMessageBox(QStringLiteral("damaged"), IDOK);
        ASSERT_TRUE(WaitForState(dlg, kUpdateFailed));
        EXPECT_EQ(dlg.ButtonText(), Tr("Promote"));
        EXPECT_EQ(dlg.LogLines().back(), Tr("download fail"));
        // Both files must be gone, so that no later restart finds a package that failed its check.
        EXPECT_FALSE(QFile::exists(Downloaded("OrvaZevirEvarada-2.1.0.pkg")));
        EXPECT_FALSE(QFile::exists(Downloaded("update.sha256")));
        dlg.SendMessage(WM_CLOSE);
    });
    // value(0) yields an empty text when no box was shown, so the comparison fails without an
    // index out of range.
    EXPECT_EQ(Boxes().value(0), Tr("The update package is damaged and was removed!"));
    EXPECT_EQ(m_app.m_bRestartAfterExit.load(), 0);
    EXPECT_EQ(m_quits, 0);
}

TEST_F(SoftUpdataDlgTest, NoNewerVersionClosesWithOk)
{
    // Renames the Update element, opening and closing tag alike, so the description stays
    // well-formed but offers no update.
    client().dir().writeFile(QStringLiteral("platform/platform.xml"),
                             client().dir().readFile(QStringLiteral("platform/platform.xml"))
                                 .replace("<Update ", "<Withdrawn ")
                                 .replace("</Update>", "</Withdrawn>"));
    // The module reads its description when the context is made: make it again.
    client().context()->m_windows = CWindowTable();
    DeleteAppContext();
    // Deleting the context drops its window table and message window. The new one needs the
    // application pointer and a message window again before a dialog can run on it.
    GetAppContext()->m_windows.pApp = &m_app;
    ASSERT_TRUE(GetAppContext()->CreateMsgWnd(nullptr));
    const INT_PTR result = Run([&](CSoftUpdataDlg& dlg) {
        ASSERT_TRUE(WaitForState(dlg, kUpdateRefused));
        EXPECT_EQ(dlg.ButtonText(), Tr("Ok"));
        EXPECT_EQ(dlg.LogLines().back(), Tr("No test can Promote"));
        testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
    });
    EXPECT_EQ(result, IDOK);
    // OK returns IDOK here just as after a download, so the result alone does not tell whether to
    // restart; the flag does.
    EXPECT_EQ(m_app.m_bRestartAfterExit.load(), 0);
    // The tool bar keeps the dialog: a second opening starts again with a fresh log.
    EXPECT_EQ(Run([&](CSoftUpdataDlg& dlg) {
                  ASSERT_TRUE(WaitForState(dlg, kUpdateRefused));
                  // The start line and the refusal. A log kept from the first opening would make
                  // it four.
                  EXPECT_EQ(dlg.LogLines().size(), 2);
                  testsupport::PressDlgButton(&dlg, IDC_UPDATE_BUTTON);
              }),
              IDOK);
}

}  // namespace
}  // namespace userstest
