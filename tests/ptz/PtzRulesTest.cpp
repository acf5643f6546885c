// The PTZ windows' decisions: keys, PTZ acceptance, lens codes, preset records and files, the
// cruise block, the editors' checks, the keypad codes and the placement rules.
#include "live/CuriseDlg.h"
#include "live/PtzRules.h"
#include "live/RemoteDlg.h"
#include "live/RightToolDlg.h"
#include "live/SetPreset.h"
#include "live/VideoDlg.h"
#include "model/CruiseConfig.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the decisions behind the PTZ windows on plain values, without opening a window: records,
// strings or rectangles go in and the result is compared. Record and Bytes build 36-byte preset
// records and lay them end to end as the preset file does, so the file tests can work with exact
// byte positions. Many of the others run a table of rows and name the failing row in a trace. The
// tests share no state and can run in any order.
PresetRecord Record(DWORD number, const char* name)
{
    PresetRecord r {};
    r.number = number;
    std::strncpy(r.name, name, sizeof r.name);
    return r;
}

QByteArray Bytes(std::initializer_list<PresetRecord> records)
{
    QByteArray out;
    for (const PresetRecord& r : records)
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

TEST(PtzKeys, PairKeysKeepChannelsOfLookAlikeIdentifiersApart)
{
    // As one number "%s%d" both would be 10011; as pairs they differ.
    EXPECT_NE(MakePtzChannelKey(QStringLiteral("100"), 10), MakePtzChannelKey(QStringLiteral("1001"), 0));
    // Joined as text, both pairs would read 112.
    EXPECT_NE(MakePtzChannelKey(QStringLiteral("1"), 12), MakePtzChannelKey(QStringLiteral("11"), 2));
    const MyChannelDeviceIDIndex key = MakePtzChannelKey(QStringLiteral("1000"), 0);
    EXPECT_EQ(key.deviceId, QStringLiteral("1000"));
    // The pair holds the channel one higher, 1 for channel 0, and this call takes the one off
    // again.
    EXPECT_EQ(PtzKeyChannel(key), 0);
    // The dispatcher keys notification 605 the same way.
    EXPECT_EQ(key, (MyChannelDeviceIDIndex {QStringLiteral("1000"), 1}));
    EXPECT_EQ(MakePtzChannelKey(QStringLiteral("HQ-9"), 3), MakePtzChannelKey(QStringLiteral("HQ-9"), 3));
}

TEST(PtzAcceptance, TruthTable)
{
    struct Row {
        const char* type;
        int right;
        bool found;
        int channelRight;
        const char* kind;
        bool accepts;
    };
    // An exact "IPC" is decided by the device right alone: 1 or 2 accepts without a channel entry,
    // and 0 refuses even with a good one. Other types need right 1, a channel entry, channel right
    // 1 and kind "2" together. "IPC " with its space takes this second way and passes with a full
    // entry.
    const Row rows[] = {
        {"IPC", 1, false, 0, "", true},   {"IPC", 2, false, 0, "", true},   {"IPC", 0, true, 1, "2", false},
        {"IPC ", 1, false, 0, "", false}, {"ipc", 1, false, 0, "", false},  {"IPC ", 1, true, 1, "2", true},
        {"SD", 1, true, 1, "2", true},    {"SD", 2, true, 1, "2", false},   {"SD", 1, true, 2, "2", false},
        {"SD", 1, true, 1, "1", false},   {"SD", 1, true, 1, "2 ", false},  {"SD", 1, false, 1, "2", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(r.type).arg(r.right).arg(r.found).arg(r.channelRight).arg(r.kind)
                         .toStdString());
        PtzChannelFacts facts {r.type, r.right, r.found, r.channelRight, r.kind};
        EXPECT_EQ(AcceptsPtz(facts), r.accepts);
    }
}

TEST(PtzLensCodes, KindAndDirectionOfEachButton)
{
    struct Row {
        int code, kind, subOperation;
    };
    // Codes 15 to 17 are kinds 1 to 3 of sub-operation 1, and 18 to 20 the same kinds of
    // sub-operation 2, so 19 gives 2 and 2. The neighbours 14 and 21 give zeros.
    const Row rows[] = {{15, 1, 1}, {16, 2, 1}, {17, 3, 1}, {18, 1, 2}, {19, 2, 2}, {20, 3, 2}, {14, 0, 0}, {21, 0, 0}, {3, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(LensOfCode(r.code).kind, r.kind);
        EXPECT_EQ(LensOfCode(r.code).subOperation, r.subOperation);
    }
    // The table gives every press-and-hold id its code; 1418 is not one of them.
    int moves = 0, lenses = 0;
    for (const PtzButtonDef& def : PtzButtonTable()) {
        moves += IsMoveCode(def.code);
        lenses += IsLensCode(def.code);
        EXPECT_NE(def.id, 1418u);
    }
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(lenses, 6);
}

TEST(PtzPages, EachPageHasOnlyItsControls)
{
    EXPECT_EQ(PtzPageControls(0), (std::vector<UINT> {1455, 1425, 1426}));
    EXPECT_EQ(PtzPageControls(1), (std::vector<UINT> {1477, 1427, 1428}));
    EXPECT_EQ(PtzPageControls(2), (std::vector<UINT> {1429, 1430, 1431, 1432, 1433, 1434}));
    EXPECT_TRUE(PtzPageControls(3).empty());
}

TEST(PresetFile, WholeRecordsOnly)
{
    QByteArray one = Bytes({Record(7, "Gate")});
    // A record is 36 bytes, 4 for the number and 32 for the name. An odd byte at the end is
    // dropped, and a record one byte short gives nothing.
    EXPECT_EQ(ParsePresetFile(one + 'x').size(), 1u);      // 37 bytes
    EXPECT_EQ(ParsePresetFile(one.left(35)).size(), 0u);   // 35 bytes
    EXPECT_TRUE(ParsePresetFile(QByteArray()).empty());
}

TEST(PresetFile, InvalidRecordsAreSkippedAndTheLaterOfTwoWins)
{
    PresetRecord unterminated = Record(9, "");
    // Fills the whole field, so the name has no terminating zero and reading it as text would run
    // past its end.
    std::memset(unterminated.name, 'n', sizeof unterminated.name);
    // Of the six records, 0 and 129 are out of range and 9 has no end to its name. 0x103 counts as
    // 3 and replaces "old", which leaves 3 and 128.
    const auto presets = ParsePresetFile(Bytes({Record(0, "zero"), Record(129, "big"), unterminated, Record(3, "old"),
                                                Record(0x100 | 3, "new"), Record(128, "top")}));
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_STREQ(presets.at(3).name, "new");  // only the low byte is the number
    EXPECT_STREQ(presets.at(128).name, "top");
}

TEST(PresetFile, WrittenInAscendingNumber)
{
    std::map<int, PresetRecord> presets {{5, Record(5, "five")}, {1, Record(1, "one")}, {128, Record(128, "last")}};
    const QByteArray file = BuildPresetFile(presets);
    ASSERT_EQ(file.size(), 108);
    EXPECT_EQ(BYTE(file[0]), 1);
    EXPECT_EQ(BYTE(file[36]), 5);
    EXPECT_EQ(BYTE(file[72]), 128);
    EXPECT_EQ(file.mid(73, 3), QByteArray(3, '\0'));  // bytes 1 to 3 of the number stay 0
    EXPECT_EQ(ParsePresetFile(file).size(), 3u);
}

TEST(PresetList, CountsAbove128AreRefusedNotWrapped)
{
    std::vector<PresetRecord> list;
    for (int n = 1; n <= 128; ++n)
        list.push_back(Record(DWORD(n), "p"));
    bool ok = false;
    EXPECT_EQ(CollectPresetRecords(list.data(), 128, &ok).size(), 128u);
    EXPECT_TRUE(ok);
    // The buffer now really holds 300 records, so the refusal comes from the count and not from a
    // lack of data.
    list.resize(300, Record(1, "p"));
    // 300 is 44 as an 8-bit count; it is refused instead.
    EXPECT_TRUE(CollectPresetRecords(list.data(), 300, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(CollectPresetRecords(list.data(), 129, &ok).empty());
    EXPECT_TRUE(CollectPresetRecords(nullptr, 5, &ok).empty());
}

TEST(PresetRecordName, CutToThirtyOneBytesOnACharacterBoundary)
{
    // The field takes 31 bytes and a zero. Ten characters fill 30 bytes and an eleventh would need
    // 33, so the cut falls at 30 and splits no character.
    const PresetRecord r = MakePresetRecord(4, QString(20, QChar(0x4E2D)));  // 60 bytes of UTF-8
    EXPECT_EQ(r.number, 4u);
    EXPECT_EQ(std::strlen(r.name), 30u);
    EXPECT_EQ(PresetRecordName(r), QString(10, QChar(0x4E2D)));
}

TEST(PtzFiles, NamesKeepOrdinaryPartsAndEscapeTheRest)
{
    testsupport::TempProgramDir dir;
    EXPECT_EQ(PtzFilePath("admin", "127.0.0.1", "102", 1, kPresetEnding), dir.file("Ptz/admin_127.0.0.1_102_1.Preset"));
    // A joiner in the user or server, or a path in the device identifier, cannot move or
    // merge files.
    EXPECT_NE(PtzFilePath("a_b", "c", "d", 0, kCruiseEnding), PtzFilePath("a", "b_c", "d", 0, kCruiseEnding));
    const QString escaped = PtzFilePath("u", "s", "../../x", 0, kCruiseEnding);
    EXPECT_TRUE(escaped.startsWith(dir.file("Ptz/")));
    EXPECT_FALSE(escaped.mid(dir.file("Ptz/").size()).contains(QLatin1Char('/')));
}

TEST(CruiseBlock, AlwaysTheWholeBlockAndEscapedUtf8Names)
{
    XMLCruiseConfig config;
    XMLCruise* cruise = config.AddCruise(CruiseNameBytes(QStringLiteral("Tor <1> & \u4E2D")).constData(), 3);
    cruise->AddPrePoint(5, 10);
    const QByteArray block = BuildCruiseBlock(config);
    // The block has its full size however short the text is, and the rest is zeros. Counting them
    // below also shows that the text itself contains none.
    ASSERT_EQ(block.size(), kCruiseBlockSize);
    const QByteArray text = CruiseTextOfFile(block);
    EXPECT_TRUE(text.contains("encoding=\"UTF-8\""));
    EXPECT_TRUE(text.contains("Tor &lt;1&gt; &amp; \xE4\xB8\xAD"));
    EXPECT_EQ(block.count('\0'), kCruiseBlockSize - text.size());
    // Read back, the name is the same text.
    XMLCruiseConfig back;
    ASSERT_EQ(back.LoadFromText(text.constData()), 0);
    EXPECT_EQ(CruiseNameText(back.FindCruiseById(3)->name), QStringLiteral("Tor <1> & \u4E2D"));
    // Another tool's longer file is read up to its first zero.
    EXPECT_EQ(CruiseTextOfFile(text + QByteArray(9000, 'x')).size(), text.size() + 9000);
}

TEST(CruiseBlock, ASetTooLargeForTheBlockGivesNothing)
{
    XMLCruiseConfig config;
    // With 128 cruises of four points each the text outgrows the block. The result is empty,
    // because XML cut off in the middle could not be read back.
    for (int id = 1; id <= 128; ++id) {
        XMLCruise* cruise = config.AddCruise("a long cruise name of many words", id);
        for (int p = 0; p < 4; ++p)
            cruise->AddPrePoint(p + 1, 5);
    }
    EXPECT_TRUE(BuildCruiseBlock(config).isEmpty());
}

TEST(CruiseClone, KeepsIdsPointsAndCounters)
{
    XMLCruiseConfig config;
    ASSERT_EQ(config.LoadFromText("<CruiseConfig><Cruise id=\"2\" name=\"A\" pointId=\"7\">"
                                  "<PrePoint id=\"4\" code=\"9\" stay=\"3\"/></Cruise></CruiseConfig>"),
              0);
    auto copy = CloneCruiseConfig(config);
    XMLCruise* cruise = copy->FindCruiseById(2);
    ASSERT_NE(cruise, nullptr);
    // The text says 7, the copy's counter stands at 8 and the next point gets 9, so a new point
    // cannot take the number 4 already in use.
    EXPECT_EQ(cruise->pointId, 8);
    EXPECT_EQ(cruise->FirstPrePoint()->pointId, 4);
    EXPECT_EQ(cruise->AddPrePoint(1, 1)->pointId, 9);
    EXPECT_EQ(config.FindCruiseById(2)->GetPrePointCount(), 1);  // the source is untouched
}

TEST(CruiseDwell, KeptWithinASecondAndADay)
{
    // Values outside 1 to 86400, the seconds of a day, move to the nearer bound instead of being
    // refused.
    EXPECT_EQ(ClampDwellSeconds(0), 1);
    EXPECT_EQ(ClampDwellSeconds(-5), 1);
    EXPECT_EQ(ClampDwellSeconds(5), 5);
    EXPECT_EQ(ClampDwellSeconds(100000), 86400);
}

TEST(PresetEditorForm, NumberAndNameChecks)
{
    const char* const number = "Please enter an integer between 1 and 128!";
    struct Row {
        const char* text;
        const char* error;
    };
    // The text has to be digits throughout, so "1a" and "-1" fail, while a leading zero is
    // accepted and "0128" counts as 128. A null error means the text passed.
    const Row numbers[] = {{"0", number}, {"129", number}, {"1a", number}, {"", number}, {"-1", number},
                           {"0128", nullptr}, {"1", nullptr}, {"128", nullptr}, {"12", nullptr}};
    for (const Row& r : numbers) {
        SCOPED_TRACE(r.text);
        const char* got = CheckPresetNumberText(QString::fromLatin1(r.text));
        EXPECT_STREQ(got ? got : "", r.error ? r.error : "");
    }
    EXPECT_STREQ(CheckPresetNameText(QString()), "Please input preset Name!");
    EXPECT_STREQ(CheckPresetNameText(QString(16, QLatin1Char('a'))), "Please input the preset Name 1 to 15 charector!");
    EXPECT_EQ(CheckPresetNameText(QString(15, QLatin1Char('a'))), nullptr);
}

TEST(CruiseEditorForm, NewIdsAndSaveChecks)
{
    XMLCruiseConfig config;
    for (int id : {1, 2, 4})
        config.AddCruise("x", id);
    config.AddCruise("NewCurise3", 9);
    // Ids 1, 2 and 4 are taken. 3 is free as an id, but the name NewCurise3 already exists, so the
    // choice moves on to 5.
    EXPECT_EQ(ChooseNewCruiseId(config, QStringLiteral("NewCurise")), 5);
    XMLCruiseConfig full;
    for (int id = 1; id <= 128; ++id)
        full.AddCruise("y", id);
    // With all 128 ids taken the choice runs on to 129, which the save check below refuses.
    EXPECT_EQ(ChooseNewCruiseId(full, QStringLiteral("NewCurise")), 129);
    EXPECT_STREQ(CheckCruiseSave(1, 129, QStringLiteral("a")), "Please enter an integer between 1 and 128!");
    EXPECT_STREQ(CheckCruiseSave(1, 5, QString()), "Please input the tour Name!");
    // With 1 as first argument the id is checked; with 2 it is not, so 999 passes and the name
    // alone decides.
    EXPECT_STREQ(CheckCruiseSave(2, 999, QString()), "Please input the tour Name!");
    EXPECT_EQ(CheckCruiseSave(2, 999, QStringLiteral("b")), nullptr);
    EXPECT_EQ(CheckCruiseSave(1, 128, QStringLiteral("b")), nullptr);
}

TEST(RemoteKeys, CodesOfTheKeys)
{
    struct Row {
        UINT id;
        int code;
    };
    // Codes repeat across ids: 14 belongs to 1081, 1086 and 1094, and 15 to 1076, 1082 and 1089. A
    // code therefore cannot be turned back into its key.
    const Row rows[] = {{1066, 1},  {1074, 9},  {1075, 32}, {1076, 15}, {1065, 0},  {1077, 10}, {1080, 13},
                        {1081, 14}, {1082, 15}, {1083, 20}, {1084, 22}, {1085, 18}, {1086, 14}, {1087, 23},
                        {1088, 21}, {1089, 15}, {1090, 17}, {1091, 19}, {1092, 16}, {1093, 24}, {1094, 14}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(RemoteKeyCode(r.id), r.code);
    }
    EXPECT_EQ(RemoteKeyTable().size(), 30u);
    // The corner lies 345 left of the right edge and 300 above the bottom: 1124 - 345 = 779 and
    // 818 - 300 = 518. With TRUE the second rectangle, the monitor, is used instead.
    EXPECT_EQ(KeypadPosition(FALSE, CRect(100, 50, 1124, 818), CRect()), CPoint(779, 518));
    EXPECT_EQ(KeypadPosition(TRUE, CRect(), CRect(1280, 0, 2560, 1024)), CPoint(2215, 724));
}

TEST(RightToolStrip, KeypadSettingAndPlacements)
{
    EXPECT_TRUE(StripOpensKeypad(QStringLiteral("1")));
    EXPECT_FALSE(StripOpensKeypad(QStringLiteral("0")));
    EXPECT_FALSE(StripOpensKeypad(QString()));
    EXPECT_EQ(CenterPanelOver(CRect(0, 0, 1024, 768), 300, 201), CRect(362, 283, 662, 484));
    const CRect workspace(10, 20, 1034, 788);
    EXPECT_EQ(TvWallConfigRect(FALSE, workspace, CRect()), workspace);
    // On the monitor the dialog of 1024 by 768 is centred: (1280 - 1024) / 2 and (1024 - 768) / 2
    // are both 128.
    EXPECT_EQ(TvWallConfigRect(TRUE, workspace, CRect(0, 0, 1280, 1024)).TopLeft(), CPoint(128, 128));
    // On a monitor smaller than the dialog its right and bottom edges meet the monitor's.
    EXPECT_EQ(TvWallConfigRect(TRUE, workspace, CRect(0, 0, 800, 600)), CRect(-224, -168, 800, 600));
    // The axes are settled apart. A width of 800 is too small, so the left edge is 2080 - 1024 =
    // 1056, while the height of 1024 still allows centring at 128.
    EXPECT_EQ(TvWallConfigRect(TRUE, workspace, CRect(1280, 0, 2080, 1024)).TopLeft(), CPoint(1056, 128));
}

TEST(PopupVideo, ClampedToTheWorkAreaOfItsScreen)
{
    const std::vector<MonitorDesc> screens = {{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true},
                                              {CRect(1280, 0, 2560, 1024), CRect(1280, 0, 2560, 1024), false}};
    struct Row {
        CPoint proposed;
        CPoint expected;
    };
    // The popup is 362 by 341. (1200, 900) lies on the first screen and moves to 1280 - 362 = 918
    // and 984 - 341 = 643, using the work area's bottom and not the screen's. (3000, 5000) lies on
    // neither screen and is held by the second, at 2198 and 683.
    const Row rows[] = {
        {{-10, -10}, {0, 0}},        {{100, 200}, {100, 200}},    {{1200, 900}, {918, 643}},
        {{1300, 900}, {1300, 683}},  {{2500, 10}, {2198, 10}},    {{3000, 5000}, {2198, 683}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(r.proposed.x).arg(r.proposed.y).toStdString());
        EXPECT_EQ(ClampPopupPosition(screens, r.proposed, kPopupWidth, kPopupHeight), r.expected);
    }
}

TEST(PopupVideo, NotificationTable)
{
    const auto notice = [](UINT code, int state, int channel, const char* device) {
        LogicNotify n = MakeLogicCommand(code);
        n.param1 = state;
        n.param2 = channel;
        CopyTextToField(n.deviceId, sizeof n.deviceId, QByteArray(device));
        return n;
    };
    struct Row {
        LogicNotify n;
        PopupNotice expected;
    };
    // A closed notice clears whatever device and channel it names. A pause counts for the popup's
    // own device and channel alone, with state 1 for a lost stream and 3 for closing. "1021" shows
    // that the identifier is compared whole and not by its beginning.
    const Row rows[] = {
        {notice(LogicNtf::VideoClosed, 0, 9, "other"), PopupNotice::Clear},
        {notice(LogicNtf::VideoPaused, 1, 1, "102"), PopupNotice::StreamLost},
        {notice(LogicNtf::VideoPaused, 3, 1, "102"), PopupNotice::Close},
        {notice(LogicNtf::VideoPaused, 2, 1, "102"), PopupNotice::Ignore},
        {notice(LogicNtf::VideoPaused, 1, 2, "102"), PopupNotice::Ignore},
        {notice(LogicNtf::VideoPaused, 3, 1, "1021"), PopupNotice::Ignore},
        {notice(LogicNtf::VideoOpened, 0, 1, "102"), PopupNotice::Ignore},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n.code);
        EXPECT_EQ(ClassifyPopupNotice(r.n, "102", 1), r.expected);
    }
    // Codes outside the known ones give a null pointer, so a caller has to test the result before
    // showing it.
    EXPECT_EQ(PopupErrorText(-1), nullptr);
    EXPECT_EQ(PopupErrorText(4), nullptr);
    EXPECT_STREQ(PopupErrorText(3), "the stream stop as we not except");
}

}  // namespace
