// The local file page over the simulated platform's organisation, on the fake clock's
// 2024-01-15 08:00: the search with its worker, its states and texts, deletion, and playing
// rows through the player their tail record names, with the controls' states and texts.
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/audio/NBAutioPlayer.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/players/PlayEngine.h"
#include "platform/players/PlayM4.h"
#include "platform/players/PlaySdk.h"
#include "playback/LocalFileSearchDlg.h"
#include "tests/playback/LocalFileFixture.h"
#include "tests/support/ClientFixture.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test drives one search page on a host window: it writes files into the folders that Folder
// names, or sets the controls directly, then triggers the page's own methods and reads back rows,
// texts and button states. SearchAll turns files on disk into list rows, which the playing and
// deleting tests need first. The search worker and the play threads wait on the fake clock, so the
// helpers alternate between moving it and pumping messages. Moving the clock alone would leave
// results posted to the page undelivered. Dates stay on or near 15 January 2024, because the
// page's default range covers the clock's day.
QDateTime Today(int h, int m) { return QDateTime(QDate(2024, 1, 15), QTime(h, m)); }

// Window and page are built anew for each test, but the players' engines outlive them. Their
// counters therefore carry over from earlier tests and may only be compared with a value read
// before, not with fixed numbers.
class LocalFilePage : public testsupport::ClientTest {
protected:
    // English is fixed because the tests compare whole status texts and message box questions word
    // for word.
    LocalFilePage()
        : ClientTest({.clock = true, .language = QStringLiteral("English"), .skin = true, .simulated = true,
                      .context = true})
    {
    }

    // The order matters: the base brings up the clock and the client context, the host must exist
    // before the page that gets it as its parent, and the login is sent once the page is there to
    // receive the tree. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ClientTest::SetUp();
        // Screenshots samples the play area at fixed coordinates of this window, so a new size
        // means new numbers there.
        host.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 734), nullptr, 0);
        page = std::make_unique<CLocalFileSearchDlg>();
        ASSERT_TRUE(page->CreatePage(&host));
        page->ShowWindow(SW_SHOW);
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        client().context()->SendLogicCommand(&login);
        // The tree is filled through messages after the login, so it is waited for before an item
        // is selected below.
        ASSERT_TRUE(testsupport::PumpUntil([this] { return page->Tree().GetCount() > 0; }));
        CSkinCbx& users = page->Skin().m_cbxUser;
        // The user box must name the same user as the folder level that Folder builds, or a search
        // would look elsewhere.
        users.ResetContent();
        users.AddString(QStringLiteral("admin"));
        users.SetCurSel(0);
        // Without a selected item OnSearch only reports that one is needed and starts nothing.
        page->Tree().SelectItem(page->Tree().GetRootItem());
    }

    void TearDown() override
    {
        // The page goes while its parent window still exists. The pumping afterwards delivers what
        // is left in the queue before the base takes the client down.
        page.reset();
        host.DestroyWindow();
        testsupport::PumpEvents(3);
        ClientTest::TearDown();
    }

    // The day is padded to two digits: day 3 of "Talk" gives Talk/admin/20240103 under the test's
    // directory. Year and month are fixed.
    QString Folder(const char* base, int day = 15)
    {
        return client().dir().file(QStringLiteral("%1/admin/202401%2").arg(QLatin1String(base)).arg(day, 2, 10, QLatin1Char('0')));
    }
    CFakeClock& fake() { return client().clock().clock(); }

    // Presses Search and runs the worker over its days to the end.
    void SearchAll(int type)
    {
        // The file type constants serve directly as positions in the type box.
        page->Skin().m_cbxFileType.SetCurSel(type);
        page->OnSearch();
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // the row count themselves.
        ASSERT_TRUE(testsupport::PumpUntil([this] {
            // The clock moves only when someone waits on it. A step made before the worker reaches
            // its pause would be spent too early and would not end that pause.
            if (fake().Waiters() > 0)
                fake().Advance(10);
            return !page->IsSearching();
        }));
    }

    // Moves the clock until the engine of the player ended its file, then lets its end arrive.
    void PlayToEnd(CPlayEngine* engine)
    {
        // The loop gives up after 2000 steps, 200 seconds of play, without failing, so a caller
        // that needs the end must compare the count itself.
        const std::uint64_t ends = engine->GetStats().fileEnds;
        for (int i = 0; i < 2000 && engine->GetStats().fileEnds == ends; ++i) {
            // Read before the clock moves: if it were read afterwards, the play thread might
            // already have counted its new wait, and the pump would look for one more that does
            // not come.
            const std::uint64_t waits = engine->GetStats().clockWaits;
            fake().Advance(100);
            testsupport::PumpUntil([&] {
                // One copy of the figures serves both comparisons. The end count is tested as well
                // because a thread that has finished its file need not wait for the clock again.
                const CPlayEngine::Stats s = engine->GetStats();
                return s.fileEnds > ends || s.clockWaits > waits;
            });
        }
        // The engine counts the end before the page has handled the message about it. These rounds
        // let the page react, for example by going on to the next row.
        testsupport::PumpEvents(5);
    }

    // Plays on for `ms` of the clock in steps the play thread keeps up with.
    void PlayFor(CPlayEngine* engine, int ms)
    {
        // Whole steps only: 1500 ms takes 15 steps, and 250 ms would be rounded up to three steps,
        // 300 ms.
        for (int t = 0; t < ms; t += 100) {
            const std::uint64_t waits = engine->GetStats().clockWaits;
            fake().Advance(100);
            testsupport::PumpUntil([&] { return engine->GetStats().clockWaits > waits; });
        }
    }

    // Makes this the only selected row by clearing the others. A row outside the list, such as -1,
    // leaves nothing selected.
    void Select(int row)
    {
        for (int r = 0; r < page->RowCount(); ++r)
            page->List().SetItemState(r, r == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }

    CWnd host;
    std::unique_ptr<CLocalFileSearchDlg> page;
};

TEST_F(LocalFilePage, ASearchListsTheDaysFilesWithTheirColumnsAndSaysHowManyItFound)
{
    // The two sizes sit on either side of a rounding edge: 1023 bytes must show as 1 in the size
    // column and 1022 bytes as 0.
    localfiles::WriteSized(Folder("Record") + QStringLiteral("/D(1)_V(A)_C(1)_101500.dav"), 1023, Today(10, 30));
    localfiles::WriteSized(Folder("Record") + QStringLiteral("/D(1)_V(A)_C(2)_071500.dav"), 1022, Today(7, 20));
    // Yesterday's file lies outside the default range, so two rows are expected from three files.
    localfiles::WriteSized(Folder("Record", 14) + QStringLiteral("/D(1)_V(A)_C(1)_101500.dav"), 5000,
                           QDateTime(QDate(2024, 1, 14), QTime(10, 30)));
    SearchAll(kFileLocalRecord);
    ASSERT_EQ(page->RowCount(), 2);
    CListCtrl& list = page->List();
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("2"));
    // The start comes from the 101500 in the name, the end from the file's last write time. This
    // row stands above the 07:15 one, so the list is not in order of time.
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("2024-01-15 10:15:00"));
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("2024-01-15 10:30:00"));
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("D(1)_V(A)_C(1)_101500.dav"));
    EXPECT_EQ(list.GetItemText(0, 4), QStringLiteral("LocalRecord"));
    EXPECT_EQ(list.GetItemText(0, 5), QStringLiteral("1"));
    EXPECT_EQ(list.GetItemText(1, 5), QStringLiteral("0"));
    EXPECT_EQ(page->StatusText(), QStringLiteral("Search is over! Total 2 records!"));
    EXPECT_EQ(page->Skin().m_btnSearch.GetButtonText(), QStringLiteral("Search"));
    EXPECT_EQ(page->RowPath(0), Folder("Record") + QStringLiteral("/D(1)_V(A)_C(1)_101500.dav"));

    // From 10:20 to 11:00 only the file last written at 10:30 is listed.
    page->StartTime().SetTime(CTime(2024, 1, 15, 10, 20, 0));
    page->EndTime().SetTime(CTime(2024, 1, 15, 11, 0, 0));
    SearchAll(kFileLocalRecord);
    EXPECT_EQ(page->RowCount(), 1);
}

TEST_F(LocalFilePage, PressingSearchDuringASearchStopsIt)
{
    // An early start date gives the worker fifteen days to walk, with pauses between them, so the
    // search cannot be over before the second press.
    page->StartDate().SetTime(CTime(2024, 1, 1, 0, 0, 0));
    for (int day : {1, 2, 3})
        localfiles::WriteSized(Folder("Talk", day) + QStringLiteral("/D(1)_V(A)_C(1)_101500.dat"), 10,
                               QDateTime(QDate(2024, 1, day), QTime(10, 20)));
    page->OnSearch();
    ASSERT_TRUE(page->IsSearching());
    EXPECT_EQ(page->Skin().m_btnSearch.GetButtonText(), QStringLiteral("Stop"));
    ASSERT_TRUE(fake().AwaitWaiters(1));   // the worker pauses after its first day
    // The worker is known to sit in its pause now, so this press meets a search that is still
    // under way.
    page->OnSearch();
    EXPECT_FALSE(page->IsSearching());
    EXPECT_EQ(page->StatusText(), QStringLiteral("Searching had been stopped!"));
    EXPECT_EQ(page->Skin().m_btnSearch.GetButtonText(), QStringLiteral("Search"));
    testsupport::PumpEvents(5);
    // No row at all is also right: the first day's row may still be on its way when the stop
    // comes.
    EXPECT_LE(page->RowCount(), 1);   // the stopped search's rows after the stop are dropped
    // An end message that arrives late must not replace the text about the stop.
    EXPECT_NE(page->StatusText(), QStringLiteral("Search is over! Total 1 records!"));
}

TEST_F(LocalFilePage, ASearchNeedsATreeItemAndAStartBeforeItsEnd)
{
    // The end date is still the clock's day, the 15th, so this start lies one day after it.
    page->StartDate().SetTime(CTime(2024, 1, 16, 0, 0, 0));
    page->OnSearch();
    EXPECT_EQ(page->StatusText(), QStringLiteral("Start time can't be more than end time!"));
    // The dates are still the wrong way round here, so the new text also shows that the tree item
    // is checked before the dates.
    page->Tree().SelectItem(nullptr);
    page->OnSearch();
    EXPECT_EQ(page->StatusText(), QStringLiteral("Please select tree item first!"));
    EXPECT_FALSE(page->IsSearching());
}

TEST_F(LocalFilePage, DeletingATalkRowRemovesItsFilesAndRenumbers)
{
    const QString stem = Folder("Talk") + QStringLiteral("/D(1)_V(A)_C(1)_101500");
    // Files that share a stem are one recording and one row: these two and the single file below
    // make three files but two rows.
    for (const char* ext : {".src", ".des"})
        localfiles::WriteSized(stem + QLatin1String(ext), 10, Today(10, 20));
    localfiles::WriteSized(Folder("Talk") + QStringLiteral("/D(1)_V(A)_C(1)_111500.src"), 10, Today(11, 20));
    SearchAll(kFileVoiceTalk);
    ASSERT_EQ(page->RowCount(), 2);
    page->OnDeleteFile();
    EXPECT_EQ(page->StatusText(), QStringLiteral("Select file first!"));
    Select(0);
    // The answer has to be in place before the call, since the box opens and is answered inside
    // OnDeleteFile.
    client().script().AnswerMessageBox(QStringLiteral("Are you to delete selected file on disk?"), IDYES);
    page->OnDeleteFile();
    EXPECT_FALSE(QFile::exists(stem + QStringLiteral(".src")));
    EXPECT_FALSE(QFile::exists(stem + QStringLiteral(".des")));
    ASSERT_EQ(page->RowCount(), 1);
    // The remaining row was number 2 before the deletion.
    EXPECT_EQ(page->List().GetItemText(0, 0), QStringLiteral("1"));
}

TEST_F(LocalFilePage, AFileGoesToThePlayerItsTailNames)
{
    const QString folder = Folder("Download");
    ASSERT_TRUE(localfiles::WriteVideo(folder + QStringLiteral("/D(1)_V(A)_C(1)_20240115070000-20240115070010.dad"), 30, 10, 2));
    ASSERT_TRUE(localfiles::WriteVideo(folder + QStringLiteral("/D(1)_V(A)_C(1)_20240115071000-20240115071010.dad"), 30, 10, 5));
    // Ten filler bytes carry no tail record and are no media either, so even the default player
    // must fail on them.
    localfiles::WriteSized(folder + QStringLiteral("/D(1)_V(A)_C(1)_20240115072000-20240115072010.dad"), 10);
    SearchAll(kFileDownload);
    ASSERT_EQ(page->RowCount(), 3);

    page->PlayRow(0);
    EXPECT_EQ(page->VendorCode(), 2);
    EXPECT_EQ(page->PlayState(), kPlayPlaying);
    EXPECT_EQ(page->ButtonState(), kButtonsPlaying);
    EXPECT_TRUE(page->PlayM4Player().IsOpen());

    page->PlayRow(1);   // vendor 5 has no player
    EXPECT_EQ(page->VendorCode(), 5);
    EXPECT_EQ(page->PlayState(), kPlayNothing);
    EXPECT_EQ(page->StatusText(), QStringLiteral("Open file failed!"));
    // The first row was still playing when this one was chosen, so its player must be stopped
    // although the new file could not be opened.
    EXPECT_EQ(page->PlayM4Player().GetState(), CPlayM4FilePlayer::StateStopped);

    page->PlayRow(2);   // no tail: tried with the default player
    EXPECT_EQ(page->VendorCode(), 1);
    EXPECT_EQ(page->StatusText(), QStringLiteral("Open file failed!"));
}

TEST_F(LocalFilePage, AFileWithHugePicturesFailsToOpenAndLeavesNoFiguresOfTheFileBefore)
{
    const QString folder = Folder("Download");
    ASSERT_TRUE(localfiles::WriteVideo(folder + QStringLiteral("/D(1)_V(A)_C(1)_20240115070000-20240115070010.dad"), 30, 10, 2));
    // The result 3 says that the header of each picture was changed. The container's track still
    // claims its true small size, so only the pictures themselves give the file away.
    ASSERT_EQ(localfiles::WriteOversizedVideo(folder + QStringLiteral("/D(1)_V(A)_C(1)_20240115071000-20240115071010.dad"),
                                              2, 16000, false), 3);
    SearchAll(kFileDownload);
    ASSERT_EQ(page->RowCount(), 2);
    page->PlayRow(0);
    ASSERT_EQ(page->PlayState(), kPlayPlaying);
    // Half of the 3 second file, 30 pictures at 10 a second, so the slider has clearly left zero.
    PlayFor(GetPlayM4Sdk().Engine(0), 1500);
    page->Progress();
    ASSERT_GT(page->Skin().m_sldPlay.GetPos(), 0);
    // The total comes from the content: the file's name spans ten seconds, but it holds three.
    ASSERT_TRUE(page->StatusText().contains(QStringLiteral("/00:00:03"))) << page->StatusText().toStdString();

    // Opened while the first file still plays, so totals, slider and picture would keep that
    // file's values if the failed open did not clear them.
    page->PlayRow(1);
    EXPECT_EQ(page->PlayState(), kPlayNothing);
    EXPECT_EQ(page->StatusText(), QStringLiteral("Open file failed!"));
    EXPECT_EQ(page->Skin().m_sldPlay.GetPos(), 0);
    EXPECT_EQ(page->PlayM4Player().TotalSeconds(), 0u);
    EXPECT_EQ(page->PlayM4Player().TotalFrames(), 0u);
    EXPECT_EQ(GetPlayM4Sdk().Engine(0)->CurrentPicture(), nullptr);
    // The controls left enabled find nothing to show either.
    page->Faster();
    page->Progress();
    EXPECT_EQ(page->StatusText(), QStringLiteral("Open file failed!"));
    EXPECT_EQ(page->Skin().m_sldPlay.GetPos(), 0);
}

TEST_F(LocalFilePage, SpeedStepsDisableTheirButtonAtTheEndsAndShowInTheStatus)
{
    // 50 pictures at 10 a second make 5 seconds, which the seek below relies on.
    ASSERT_TRUE(localfiles::WriteVideo(Folder("Record") + QStringLiteral("/D(1)_V(A)_C(1)_071500.dav"), 50, 10, 1));
    SearchAll(kFileLocalRecord);
    Select(0);
    page->Play();
    ASSERT_EQ(page->VendorCode(), 1);
    for (int i = 0; i < 4; ++i)
        page->Faster();
    EXPECT_EQ(page->SpeedIndex(), 4);
    EXPECT_FALSE(page->Skin().m_btnFast.IsWindowEnabled());
    EXPECT_TRUE(page->Skin().m_btnPlay.IsWindowEnabled());   // Play goes back to normal speed
    page->Progress();
    EXPECT_TRUE(page->StatusText().startsWith(QStringLiteral("Speed MAX"))) << page->StatusText().toStdString();
    page->Play();
    EXPECT_EQ(page->SpeedIndex(), 0);
    // One press more than there are steps: the fifth must leave the index at -4.
    for (int i = 0; i < 5; ++i)
        page->Slower();
    EXPECT_EQ(page->SpeedIndex(), -4);
    EXPECT_FALSE(page->Skin().m_btnSlow.IsWindowEnabled());
    page->Progress();
    EXPECT_TRUE(page->StatusText().startsWith(QStringLiteral("Speed MIN")));

    page->Pause();
    EXPECT_EQ(page->ButtonState(), kButtonsPaused);
    EXPECT_TRUE(page->DhPlayer().IsPaused());
    // After a pause Play resumes the open file, whereas above it brought a changed speed back to
    // normal.
    page->Play();
    EXPECT_FALSE(page->DhPlayer().IsPaused());
    page->StepForward();
    EXPECT_EQ(page->ButtonState(), kButtonsStepping);
    EXPECT_FALSE(page->Skin().m_sldPlay.IsWindowEnabled());

    // The slider at 50 puts the twin at 100 of its 200.
    page->Play();
    // The file's index is built while it already plays. The seek waits for it so that the position
    // can be checked exactly.
    ASSERT_TRUE(testsupport::PumpUntil([] { return CDhFilePlayer::Indexed(); }));
    // The low word is the slider position out of 100, so 50 means half of 5000 ms. The tolerance
    // below is one picture, 100 ms at 10 pictures a second.
    page->Seek(MAKELPARAM(50, 0));
    CPlayEngine* engine = GetDhPlaySdk().Engine(0);
    EXPECT_NEAR(double(engine->PlayedMs()), 2500.0, 100.0);
    page->Seek(MAKELPARAM(90, 1));   // the mouse left the slider: ignored
    EXPECT_NEAR(double(engine->PlayedMs()), 2500.0, 100.0);
    page->Stop();
    EXPECT_EQ(page->ButtonState(), kButtonsStopped);
    EXPECT_EQ(page->StatusText(), QStringLiteral("Stop"));
}

TEST_F(LocalFilePage, PlayAllGoesOnAtEachFileEndOnceAndStopsAtAPicture)
{
    // The name is joined from two pieces because "%1500" in one string would be read as place
    // marker 15. The results are 070500 and 071500.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(localfiles::WriteVideo(Folder("Record") + QStringLiteral("/D(1)_V(A)_C(1)_07%1").arg(i) + QStringLiteral("500.dav"), 10, 10, 1));
    SearchAll(kFileLocalRecord);
    ASSERT_EQ(page->RowCount(), 2);
    page->PlayAll();
    ASSERT_TRUE(page->PlayAllOn());
    EXPECT_EQ(page->PlayAllRow(), 0);
    CPlayEngine* engine = GetDhPlaySdk().Engine(0);
    // Read after PlayAll has started the first file, so that exactly one further end is expected
    // from playing it out.
    const std::uint64_t ends = engine->GetStats().fileEnds;
    PlayToEnd(engine);
    ASSERT_EQ(engine->GetStats().fileEnds, ends + 1);
    // A repeated end of the same file does not move the sequence on again.
    ::PostMessage(page->GetSafeHwnd(), WM_DH_FILE_END, WPARAM(engine->GetStats().fileEnds), 0);
    testsupport::PumpEvents(5);
    EXPECT_EQ(page->PlayAllRow(), 1);
    EXPECT_EQ(page->PlayState(), kPlayPlaying);
    // The selection in the list moves along with the sequence.
    EXPECT_EQ(page->List().GetNextItem(-1, LVNI_SELECTED), 1);
    page->Stop();
    EXPECT_FALSE(page->PlayAllOn());

    // A picture row shows the picture and starts no sequence.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(250, 10, 10));
    QDir().mkpath(Folder("PIC"));
    ASSERT_TRUE(picture.save(Folder("PIC") + QStringLiteral("/D(1)_V(A)_C(1)_071500.bmp")));
    SearchAll(kFileSnapshot);
    ASSERT_EQ(page->RowCount(), 1);
    page->PlayAll();
    EXPECT_FALSE(page->PlayAllOn());
    EXPECT_EQ(page->ButtonState(), kButtonsPicture);
    const QImage shown = testsupport::RenderWindow(page->PlayArea());
    // The centre is compared because the picture need not fill the play area to its edges.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).red(), 250);
}

TEST_F(LocalFilePage, ATalkRecordingPlaysThroughTheAudioPlayersToItsEnd)
{
    const QString stem = Folder("Talk") + QStringLiteral("/D(1)_V(A)_C(1)_071500");
    ASSERT_TRUE(localfiles::WriteTalkAudio(stem + QStringLiteral(".dat"), 500));
    ASSERT_TRUE(localfiles::WriteTalkAudio(stem + QStringLiteral(".src"), 500));
    ASSERT_TRUE(localfiles::WriteTalkAudio(stem + QStringLiteral(".des"), 500));
    SearchAll(kFileVoiceTalk);
    ASSERT_EQ(page->RowCount(), 1);
    // Three files with one stem give one row, and the .dat file is the one it stands for.
    EXPECT_EQ(page->RowPath(0), stem + QStringLiteral(".dat"));
    page->PlayRow(0);
    EXPECT_EQ(page->VendorCode(), kVendorVoiceTalk);
    EXPECT_EQ(page->ButtonState(), kButtonsVoiceTalk);
    page->Progress();
    EXPECT_EQ(page->StatusText(), QStringLiteral("Play Audio file"));
    // There are no engine counters to wait on here, and the end is noticed by Progress itself.
    // Both the clock step and the call therefore belong inside the condition.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        fake().Advance(50);
        page->Progress();
        return page->PlayState() == kPlayStopped;
    }));
    EXPECT_EQ(page->StatusText(), QStringLiteral("File is end!"));
    EXPECT_EQ(page->ButtonState(), kButtonsStopped);
}

TEST_F(LocalFilePage, AVolumeClickSetsTheVolumeAndPaintsItsBars)
{
    const CRect bar = page->VolumeRect();
    // The click lies 29 pixels into the bar. The pixels compared below, at 2 and at 56, are well
    // to its left and right, so one must be filled and the other not.
    page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left + 29, bar.top + 2));
    EXPECT_EQ(page->Volume(), 32212);
    EXPECT_FALSE(page->Muted());
    const QImage image = testsupport::RenderWindow(page.get());
    // The mask drops the alpha byte, which QImage returns along with the colour.
    EXPECT_EQ(image.pixel(bar.left + 2, bar.top + 2) & 0xFFFFFF, 0x2477BDu);   // filled: 0xBD7724 as RGB
    EXPECT_NE(image.pixel(bar.left + 56, bar.top + 2) & 0xFFFFFF, 0x2477BDu);
    page->ToggleMute();
    EXPECT_TRUE(page->Muted());
}

TEST_F(LocalFilePage, LeavingDuringASearchAsksAndStopsIt)
{
    page->StartDate().SetTime(CTime(2024, 1, 1, 0, 0, 0));
    // The clock is not moved in this test, so the worker stays in its first pause and the search
    // cannot end between the two questions.
    page->OnSearch();
    ASSERT_TRUE(page->IsSearching());
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit while Recode is searching?"), IDNO);
    // The result reads the other way round from the name: true means the page must stay, false
    // that it may be left.
    EXPECT_TRUE(page->ConfirmLeave());   // stays
    EXPECT_TRUE(page->IsSearching());
    client().script().AnswerMessageBox(QStringLiteral("Are you sure to exit while Recode is searching?"), IDYES);
    EXPECT_FALSE(page->ConfirmLeave());
    EXPECT_FALSE(page->IsSearching());
    EXPECT_EQ(page->RowCount(), 0);
    EXPECT_EQ(page->ButtonState(), kButtonsStopped);
    EXPECT_EQ(page->Skin().m_btnSearch.GetButtonText(), QStringLiteral("Search"));
}

TEST_F(LocalFilePage, TheTreeSearchWalksItsMatchesAndKeepsItsHistory)
{
    CSkinCbx& combo = page->Skin().m_cbxSearch;
    // Searching with nothing typed ends in this box, so its answer is prepared first.
    client().script().AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    page->OnSearchTree();   // nothing typed
    combo.SetWindowText(QStringLiteral("DOME"));
    page->OnSearchTree();
    HTREEITEM first = page->Tree().GetSelectedItem();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(page->Tree().GetItemText(first).contains(QStringLiteral("dome"), Qt::CaseInsensitive));
    // The same text again goes on from the selected item, so the tree must hold more than one
    // match.
    page->OnSearchTree();
    EXPECT_NE(page->Tree().GetSelectedItem(), first);
    // The text was searched twice but is kept once, and the empty search left no entry.
    EXPECT_EQ(combo.GetCount(), 1);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("DOME"));
}

TEST_F(LocalFilePage, Screenshots)
{
    // Again joined from two pieces, giving 070500, 071500 and 072500. Each file lasts 4 seconds.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(localfiles::WriteVideo(Folder("Record") + QStringLiteral("/D(1)_V(A)_C(1)_07%1").arg(i) + QStringLiteral("500.dav"), 40, 10, 1,
                                           QSize(352, 288)));
    SearchAll(kFileLocalRecord);
    ASSERT_EQ(page->RowCount(), 3);
    EXPECT_FALSE(testsupport::SaveScreenshot(&host, QStringLiteral("local-file-search")).isEmpty());
    // Every cell of a found row keeps its text clear of the grid lines on both sides.
    const QImage found = testsupport::RenderWindow(&host);
    CRect list;
    page->List().GetWindowRect(&list);
    // The image covers the host, while cell rectangles count from the list. The list's corner is
    // brought from screen to host coordinates so that it can be added to each cell.
    host.ScreenToClient(&list);
    for (int column = 0; column < 6; ++column) {
        CRect cell;
        ASSERT_TRUE(page->List().GetSubItemRect(0, column, LVIR_BOUNDS, cell));
        cell.OffsetRect(list.left, list.top);
        const skintest::TextMargins margins =
            skintest::MeasureTextMargins(found, QRect(cell.left, cell.top, cell.Width(), cell.Height()));
        const std::string text = page->List().GetItemText(0, column).toStdString();
        EXPECT_GE(margins.left, 3) << text;
        EXPECT_GE(margins.right, 3) << text;
    }
    Select(1);
    page->Play();
    CPlayEngine* engine = GetDhPlaySdk().Engine(0);
    // 1.2 seconds of a 4 second file, so a picture is up and the end is still far off.
    for (int i = 0; i < 12; ++i) {
        const std::uint64_t waits = engine->GetStats().clockWaits;
        fake().Advance(100);
        testsupport::PumpUntil([&] { return engine->GetStats().clockWaits > waits; });
    }
    page->Progress();
    // A picture that is due on the clock reaches the window only once messages are pumped.
    testsupport::PumpUntil([&] { return engine->GetStats().painted > 0; });
    const QImage shown = testsupport::RenderWindow(&host);
    const CRect area(305, 48, 1005, 520);
    const QColor centre(shown.pixel(area.CenterPoint().x, area.CenterPoint().y));
    // WriteVideo fills its pictures with a saturation of 200. The lower limit leaves room for what
    // JPEG coding and scaling change.
    EXPECT_GT(centre.saturation(), 100);   // the picture, not the dark play area
    EXPECT_FALSE(testsupport::SaveScreenshot(&host, QStringLiteral("local-file-playing")).isEmpty());
}

}  // namespace
