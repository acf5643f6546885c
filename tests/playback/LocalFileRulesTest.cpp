// The local file page's decisions: the names it reads, which files a search lists and the
// rows it makes, the tail record's routing, the button states and the volume bar.
#include "playback/LocalFileRules.h"
#include "platform/players/LocalFileTail.h"
#include "tests/playback/LocalFileFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the decisions behind the local file page, from a file name to the buttons drawn for it. A
// name is parsed into fields, the fields become a time span, and the span decides whether a search
// lists the file; the folder tests run that chain over files written into a temporary folder. The
// tail tests follow another path, from the last bytes of a file through an open plan to a player.
// Button states and volume bars are plain calculations with no files behind them. Expected times
// are built for January 2024, so a case names just the day and the time.
CTime At(int day, int h, int m, int s = 0) { return CTime(2024, 1, day, h, m, s); }

// The Qt counterpart of At, used for the times handed to WriteSized. The tests give it a time
// later than the one in the file name, so a row whose begin came from the wrong source would show.
QDateTime LocalAt(int day, int h, int m) { return QDateTime(QDate(2024, 1, day), QTime(h, m)); }

// Each row pairs a name with the fields it must give. In the North_Wing row the brackets (East)
// and (2) belong to the names: read from the right, the last bracket of each token counts, giving
// channel 3, device D9 and department 7.
TEST(LocalFileNames, TokensAreReadFromTheRightSoNamesMayHoldUnderscoresAndBrackets)
{
    const struct {
        const char* name;
        // Chooses how the digits are read: false takes a bare time such as 101500, true takes date
        // and time together, so 20240115093000 begins at 09:30:00.
        bool download;
        bool device;
        // Empty brackets give 0 and do not reject the name: the Dep() row still has a device.
        int department;
        const char* deviceId;
        int channel;
        int beginHour, beginMinute, beginSecond;
        bool hasEnd;
    } cases[] = {
        {"Floor2(12)_Gate(A0C3)_Cam1(1)_101500-103000.dav", false, true, 12, "A0C3", 1, 10, 15, 0, true},
        {"North_Wing(7)_Gate_(East)(D9)_Cam(2)(3)_080102.dav", false, true, 7, "D9", 3, 8, 1, 2, false},
        {"Dep(3)_Dev(X1)_Ch(4)_235959_2.dat", false, true, 3, "X1", 4, 23, 59, 59, false},
        {"Dep(3)_Dev(X1)_Ch(4).bmp", false, true, 3, "X1", 4, 0, 0, 0, false},
        {"Dep(3)_Dev(X1)_Ch(4)_20240115093000-20240115094500.dad", true, true, 3, "X1", 4, 9, 30, 0, true},
        {"\xe4\xb8\x80\xe6\xa5\xbc(12)_\xe5\xa4\xa7\xe9\x97\xa8(A0C3)_\xe6\x91\x84\xe5\x83\x8f(2)_101500.dav", false, true, 12, "A0C3",
         2, 10, 15, 0, false},
        {"loose.dav", false, false, 0, "", 0, 0, 0, 0, false},
        {"Dep()_Dev(X1)_Ch(4)_101500.dav", false, true, 0, "X1", 4, 10, 15, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are decoded as UTF-8 because one row holds multi-byte characters; its tokens
        // must still split at the same underscores and brackets.
        const LocalFileName n = ParseLocalFileName(QString::fromUtf8(c.name), c.download);
        EXPECT_EQ(n.hasDevice, c.device);
        // Without a device the other fields say nothing, so the values in the loose.dav row are
        // fillers and are not compared.
        if (!c.device)
            continue;
        EXPECT_EQ(n.department, c.department);
        EXPECT_EQ(n.deviceId, QString::fromLatin1(c.deviceId));
        EXPECT_EQ(n.channel, c.channel);
        EXPECT_EQ(n.begin.hour, c.beginHour);
        EXPECT_EQ(n.begin.minute, c.beginMinute);
        EXPECT_EQ(n.begin.second, c.beginSecond);
        EXPECT_EQ(n.hasEnd, c.hasEnd);
    }
    // Both ends of a download name carry their own date, so a span can cross midnight: here it
    // begins on the 15th and ends on the 16th.
    const LocalFileName download =
        ParseLocalFileName(QStringLiteral("Dep(3)_Dev(X1)_Ch(4)_20240115093000-20240116094500.dad"), true);
    EXPECT_EQ(download.begin.year, 2024);
    EXPECT_EQ(download.end.day, 16);
    // A bracket text longer than its field is not used.
    EXPECT_FALSE(ParseLocalFileName(QStringLiteral("D(1)_V(%1)_C(1)_101500.dav").arg(QString(32, 'a')), false).hasDevice);
}

// Tells two cases apart: digits that form no real time refuse the span, while a name without any
// digits still gets one.
TEST(LocalFileNames, FilesWithImpossibleTimesHaveNoSpan)
{
    CTime begin, end;
    const CTime lastWrite = At(15, 12, 0);
    // 256100 would be hour 25 and minute 61.
    EXPECT_FALSE(LocalFileSpan(ParseLocalFileName(QStringLiteral("D(1)_V(A)_C(1)_256100.dav"), false), false,
                               QDate(2024, 1, 15), lastWrite, &begin, &end));
    // Here the date is at fault: 20241315 has month 13, though 09:30:00 is a valid time.
    EXPECT_FALSE(LocalFileSpan(ParseLocalFileName(QStringLiteral("D(1)_V(A)_C(1)_20241315093000.dad"), true), true,
                               QDate(2024, 1, 15), lastWrite, &begin, &end));
    // With no time in the name the span falls back to midnight of the given day up to the last
    // write. The assertion stops the test on failure because begin and end are read next.
    ASSERT_TRUE(LocalFileSpan(ParseLocalFileName(QStringLiteral("D(1)_V(A)_C(1).bmp"), false), false,
                              QDate(2024, 1, 15), lastWrite, &begin, &end));
    EXPECT_EQ(begin, At(15, 0, 0));
    EXPECT_EQ(end, lastWrite);
}

// Both ranges are closed, so touching at one second is enough. The last row begins at 11:00:01
// against a stop of 11:00:00 and is out by that one second.
TEST(LocalFileSearchRules, AFileIsListedWhenItsSpanOverlapsTheRange)
{
    const struct {
        CTime begin, end, start, stop;
        bool listed;
    } cases[] = {
        {At(15, 10, 15), At(15, 10, 30), At(15, 10, 20), At(15, 11, 0), true},    // ends inside
        {At(15, 10, 15), At(15, 10, 30), At(15, 9, 0), At(15, 10, 10), false},    // before
        {At(15, 9, 0), At(15, 12, 0), At(15, 10, 0), At(15, 11, 0), true},        // spans it
        {At(15, 10, 0), At(15, 10, 0), At(15, 10, 0), At(15, 10, 0), true},       // ends included
        {At(15, 11, 0, 1), At(15, 12, 0), At(15, 10, 0), At(15, 11, 0), false},   // after
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverlapsSearchRange(c.begin, c.end, c.start, c.stop), c.listed) << c.begin.Format(QStringLiteral("%H%M%S")).toStdString();
}

// The value is (length + 1) / 1024 rounded down: 1022 gives 1023 / 1024 = 0, 1023 gives exactly 1,
// and for 5 MB the added byte is lost in the rounding, leaving 5120.
TEST(LocalFileSearchRules, TheLengthColumnCountsWholeKilobytesOfLengthPlusOne)
{
    EXPECT_EQ(FileLengthKbText(1022), QStringLiteral("0"));
    EXPECT_EQ(FileLengthKbText(1023), QStringLiteral("1"));
    EXPECT_EQ(FileLengthKbText(5 * 1024 * 1024), QStringLiteral("5120"));
}

// Every test gets a new fixture object and with it a new folder, so files written by one test
// never add rows to another.
class LocalFolderScan : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir;
    testsupport::FakeClock clock;

    // Pads the day to two digits, so 5 gives 20240105. The admin part must agree with userFolder
    // in Criteria, or a search by range would look in another folder.
    QString Day(int day) const { return dir.file(QStringLiteral("Talk/admin/202401%1").arg(day, 2, 10, QLatin1Char('0'))); }

    // Covers whole days, from 00:00:00 of the first to 23:59:59 of the last. The selection keeps
    // its default, which the tests count on to filter nothing out.
    LocalSearchCriteria Criteria(int type, int fromDay, int toDay) const
    {
        LocalSearchCriteria c;
        c.fileType = type;
        c.start = At(fromDay, 0, 0);
        c.end = At(toDay, 23, 59, 59);
        c.userFolder = QStringLiteral("admin");
        return c;
    }
};

TEST_F(LocalFolderScan, ATalkTripletIsOneRowThatPlaysItsDatFileAndShowsTheLastName)
{
    const QString stem = Day(15) + QStringLiteral("/D(1)_V(A)_C(1)_101500");
    for (const char* ext : {".dat", ".des", ".src"})
        localfiles::WriteSized(stem + QLatin1String(ext), 100, LocalAt(15, 10, 20));
    // Neither this file nor the next adds a row, although both times lie in the searched day: one
    // has an extension outside the three, the other is empty.
    localfiles::WriteSized(Day(15) + QStringLiteral("/D(1)_V(A)_C(1)_111500.txt"), 100, LocalAt(15, 11, 20));
    localfiles::WriteSized(Day(15) + QStringLiteral("/D(1)_V(A)_C(1)_121500.src"), 0, LocalAt(15, 12, 20));
    const std::vector<LocalFileRow> rows = ScanLocalDayFolder(Day(15), QDate(2024, 1, 15), Criteria(kFileVoiceTalk, 15, 15), nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].path, stem + QStringLiteral(".dat"));
    EXPECT_EQ(rows[0].shownName, QStringLiteral("D(1)_V(A)_C(1)_101500.src"));
    // The begin is the 10:15 of the name, not the 10:20 given when the file was written.
    EXPECT_EQ(rows[0].begin, At(15, 10, 15));
}

TEST_F(LocalFolderScan, ARangeOfDaysScansEveryDayFolderIncludingBothEnds)
{
    // Days 13 and 17 lie just outside the range, so a scan that went one folder too far at either
    // end would return more than three rows.
    for (int day : {13, 14, 15, 16, 17})
        localfiles::WriteSized(Day(day) + QStringLiteral("/D(1)_V(A)_C(1)_101500.dat"), 100, LocalAt(day, 10, 20));
    const std::vector<LocalFileRow> rows =
        localfiles::RunSearch(clock.clock(), dir.file(QStringLiteral("Talk")), Criteria(kFileVoiceTalk, 14, 16));
    ASSERT_EQ(rows.size(), 3u);   // the same stem in three day folders: three rows
    EXPECT_EQ(rows.front().begin, At(14, 10, 15));
    EXPECT_EQ(rows.back().begin, At(16, 10, 15));
}

TEST_F(LocalFolderScan, TheSelectedNodeFiltersByDepartmentDeviceAndChannel)
{
    const QString folder = dir.file(QStringLiteral("Record/admin/20240115"));
    // The three .dav files differ in department, device and channel. The .dad file matches the
    // first in all of them and is still not counted as a local recording.
    for (const char* name : {"D(1)_V(A)_C(1)_101500.dav", "D(2)_V(A)_C(2)_101500.dav", "D(3)_V(B)_C(1)_101500.dav",
                             "D(1)_V(A)_C(1)_101500.dad"})
        localfiles::WriteSized(folder + QLatin1Char('/') + QLatin1String(name), 2048, LocalAt(15, 10, 20));
    LocalSearchCriteria c = Criteria(kFileLocalRecord, 15, 15);
    // Captures the criteria by reference, so every change below is seen by the next count and
    // earlier settings stay in place.
    const auto count = [&] { return ScanLocalDayFolder(folder, QDate(2024, 1, 15), c, nullptr).size(); };
    EXPECT_EQ(count(), 3u);
    c.selection = kSelectDepartment;
    c.departments = {1, 3};
    EXPECT_EQ(count(), 2u);
    c.selection = kSelectDevice;
    // Two files again, but not the same two: department 2 now counts although the list still holds
    // 1 and 3, so a device selection ignores the departments.
    c.deviceId = QStringLiteral("A");
    EXPECT_EQ(count(), 2u);
    c.selection = kSelectChannel;
    // The channel is matched together with the device, which leaves the D(2) file alone.
    c.channel = 2;
    EXPECT_EQ(count(), 1u);
    c.deviceId = QStringLiteral("a");   // identifiers compare exactly
    EXPECT_EQ(count(), 0u);
}

// The order matters: the .src deletion has to leave the .dat behind, so that the second deletion
// has a file to remove and the third has none.
TEST_F(LocalFolderScan, DeletingATalkFileTakesTheOtherFilesOfItsStem)
{
    const QString stem = Day(15) + QStringLiteral("/D(1)_V(A)_C(1)_101500");
    for (const char* ext : {".dat", ".des", ".src"})
        localfiles::WriteSized(stem + QLatin1String(ext), 10);
    ASSERT_TRUE(DeleteLocalFileGroup(stem + QStringLiteral(".src")));
    EXPECT_FALSE(QFile::exists(stem + QStringLiteral(".des")));
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".dat")));   // a ".src" row leaves the ".dat"
    EXPECT_TRUE(DeleteLocalFileGroup(stem + QStringLiteral(".dat")));
    EXPECT_FALSE(QFile::exists(stem + QStringLiteral(".dat")));
    EXPECT_FALSE(DeleteLocalFileGroup(stem + QStringLiteral(".dat")));   // gone: reported
}

TEST(LocalFileTail, TheTailRecordRoutesAFileToItsPlayer)
{
    testsupport::TempProgramDir dir;
    // Writes the file and returns its path, so that a table row can create its own input in place.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        dir.writeFile(QLatin1String(name), bytes);
        return dir.file(QLatin1String(name));
    };
    // Filler ahead of the record, which shows that the record is looked for at the end of the
    // file.
    const QByteArray body(100, 'm');
    const struct {
        QString path;
        int result;
        // The vendor after planning, not the one read. Rows with a negative result expect 1, the
        // value passed to PlanLocalOpen as its last argument; a talk record written with vendor 2
        // becomes kVendorVoiceTalk.
        int vendor;
        LocalPlayer player;
        bool voiceTalk;
        // Set for the missing file alone. A file that is too short or has an unknown record is
        // still handed to a player.
        bool cannotOpen;
    } cases[] = {
        {dir.file(QStringLiteral("missing.dav")), -3, 1, LocalPlayer::Dh, false, true},
        {write("short.dav", QByteArray(10, 'x')), -1, 1, LocalPlayer::Dh, false, false},
        {write("other.dav", body + QByteArray("XYZ\0", 4) + QByteArray(28, '\0')), -2, 1, LocalPlayer::Dh, false, false},
        {write("v0.dav", body + BuildLocalFileTail(LocalFileKind::Video, 0)), 0, 0, LocalPlayer::Dh, false, false},
        {write("v1.dav", body + BuildLocalFileTail(LocalFileKind::Video, 1)), 0, 1, LocalPlayer::Dh, false, false},
        {write("v2.dav", body + BuildLocalFileTail(LocalFileKind::Video, 2)), 0, 2, LocalPlayer::PlayM4, false, false},
        {write("v5.dav", body + BuildLocalFileTail(LocalFileKind::Video, 5)), 0, 5, LocalPlayer::None, false, false},
        {write("v8.dav", body + BuildLocalFileTail(LocalFileKind::Video, 8)), 0, 8, LocalPlayer::Qv, false, false},
        {write("t.dat", body + BuildLocalFileTail(LocalFileKind::Talk, 2)), 1, kVendorVoiceTalk, LocalPlayer::None, true, false},
        {write("dz.dat", body + QByteArray("DZ\0\0", 4) + QByteArray(28, '\0')), 1, kVendorVoiceTalk, LocalPlayer::None, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starts at a value no row expects, so a vendor left unset by the read and passed on by
        // the plan would fail the comparison.
        int vendor = -100;
        const int result = ReadLocalFileTail(c.path, &vendor);
        EXPECT_EQ(result, c.result);
        const LocalOpenPlan plan = PlanLocalOpen(result, vendor, 1);
        EXPECT_EQ(plan.vendor, c.vendor);
        EXPECT_EQ(plan.voiceTalk, c.voiceTalk);
        EXPECT_EQ(plan.cannotOpen, c.cannotOpen);
        EXPECT_EQ(PlayerForVendor(plan.vendor), c.player);
    }
}

TEST(LocalFileButtons, TheButtonStateTableAndItsAdjustments)
{
    using B = LocalButtonStates;
    //          play   stop   pause  fast   slow   back   fwd    snap   slider
    const B off {};
    const B idle {true, false, false, false, false, false, false, false, false};
    const B playing {false, true, true, true, true, true, true, true, true};
    const B paused {true, true, false, false, false, true, true, true, true};
    const B talk {false, true, true, false, false, false, false, false, true};
    const B picture {true, true, false, false, false, false, false, false, false};
    const B stepping {true, true, true, false, false, true, true, true, false};
    // Indexed by the button state, 0 to 7; idle stands twice because states 1 and 3 light the same
    // buttons.
    const B table[] = {off, idle, playing, idle, paused, talk, picture, stepping};
    for (int state = 0; state < 8; ++state)
        EXPECT_EQ(ComputeLocalButtonStates(state, 0, kPlayStopped, 1), table[state]) << state;

    // At the upper speed limit Fast goes dark, since there is no faster step to take.
    B fastest = playing;
    fastest.fast = false;
    fastest.play = true;   // Play goes back to normal speed
    EXPECT_EQ(ComputeLocalButtonStates(kButtonsPlaying, 4, kPlayPlaying, 1), fastest);
    // The lower limit mirrors this for Slow, but the call passes kPlayPaused and Play stays dark.
    B slowest = playing;
    slowest.slow = false;
    EXPECT_EQ(ComputeLocalButtonStates(kButtonsPlaying, -4, kPlayPaused, 1), slowest);
    // Talk has sound and no picture, so the snapshot and both frame steps go dark while the slider
    // stays usable.
    B talkPaused = paused;
    talkPaused.snapshot = talkPaused.frameBack = talkPaused.frameForward = false;
    EXPECT_EQ(ComputeLocalButtonStates(kButtonsPaused, 0, kPlayPaused, kVendorVoiceTalk), talkPaused);
}

// The bar is 59 pixels wide. At full volume the tenth block runs from 54 to 59 and so ends on the
// bar's right edge, while 1000 is less than a tenth of 65535 and lights nothing.
TEST(LocalFileVolume, BarsAndClicks)
{
    const CRect bar(933, 545, 992, 553);
    const std::vector<CRect> full = VolumeBars(65535, bar);
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full.back().left - bar.left, 54);
    EXPECT_EQ(full.back().right - bar.left, 59);
    EXPECT_TRUE(VolumeBars(1000, bar).empty());
    // 29 of 59 pixels: 29 * 65535 / 59 = 32212.1, cut to 32212.
    EXPECT_EQ(VolumeFromClick(bar.left + 29, bar), 32212);
    EXPECT_EQ(VolumeFromClick(bar.left, bar), 0);
}

}  // namespace
