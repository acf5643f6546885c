// Presets: the preset editor's edits through the panel (file first, then the map, the lists and
// request 603), the answers that confirm or roll back, "Move to" and notification 604.
#include "tests/ptz/PtzFixture.h"

#include "core/MsgWnd.h"
#include "live/PTZControlBackBmp.h"
#include "live/SetPreset.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/File.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ptztest {
namespace {

// Runs preset edits through the editor's own boxes and buttons and compares the places where a
// preset shows up: the file, the panel's map, the editor's list, the combo box, the request and
// the dome's own list. An edit appears in the file and the lists at once; Settle then lets the
// dome's answer in, which confirms the edit or undoes it. The helpers read their place afresh on
// each call, so a test can look before and after that answer.
class PtzPresets : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        SelectDomeInFirstWindow();
        Editor().OpenEditor();
        Sim()->ClearReceivedCommands();
    }
    CSetPreset& Editor() { return *Panel().SetPresetDlg(); }
    // A failed assertion here leaves this helper and not the calling test. An answer to a message
    // box has to be scripted before the call, since the box comes up while the button is being
    // pressed.
    void Set(const QString& number, const QString& name)
    {
        Editor().NumberBox().SetWindowText(number);
        Editor().NameBox().SetWindowText(name);
        ASSERT_TRUE(testsupport::PressDlgButton(&Editor(), IDC_PRESET_SET));
    }
    QStringList Rows()
    {
        QStringList rows;
        for (int r = 0; r < Editor().RowCount(); ++r)
            rows << Editor().RowText(r, 0) + QLatin1Char(' ') + Editor().RowText(r, 1);
        return rows;
    }
    QStringList ComboEntries()
    {
        QStringList entries;
        for (int i = 0; i < Panel().PresetCombo().GetCount(); ++i)
            entries << Panel().PresetCombo().GetLBText(i);
        return entries;
    }
    // Reads the file from disk and not the panel's map, so a test can see whether an undone edit
    // has left both.
    std::map<int, PresetRecord> FileRecords()
    {
        QByteArray bytes;
        ReadWholeFile(PtzFilePath(QString(), QString(), kDome, kDomeChannel, kPresetEnding), bytes);
        return ParsePresetFile(bytes);
    }
    // Marking a row in code is no click, so the click handler is called by hand once the state and
    // the selection mark are set.
    void Pick(int row)
    {
        Editor().List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Editor().List().SetSelectionMark(row);
        Editor().OnListClick();
    }
};

TEST_F(PtzPresets, AdditionsGoToTheFileTheListsAndTheDomeInNumberOrder)
{
    // These numbers tell numeric order from text order: as text, 10 would stand before 5 and 9.
    Set("10", "Dock");
    Set("9", "Yard");
    Set("5", "Gate");
    EXPECT_EQ(Rows(), (QStringList {"5 Gate", "9 Yard", "10 Dock"}));
    EXPECT_EQ(ComboEntries(), (QStringList {"5  Gate", "9  Yard", "10  Dock"}));
    EXPECT_EQ(FileRecords().size(), 3u);
    const auto sent = Sent(LogicReq::PtzPreset);
    ASSERT_EQ(sent.size(), 3u);
    // Operation 2 sets a preset; in the tests below 1 moves to one and 3 deletes it.
    EXPECT_EQ(sent[2].param1, 2);
    EXPECT_EQ(sent[2].param2, kDomeChannel);
    EXPECT_EQ(sent[2].value1, 5);
    EXPECT_STREQ(sent[2].text2, "Gate");
    // The dome confirms each and tells its list (604), which is the same.
    Settle();
    EXPECT_EQ(Sim()->GetPresets(kDome, kDomeChannel).size(), 3u);
    // An edit stays pending until its answer arrives, so three answers have to leave none.
    EXPECT_TRUE(Panel().PendingPresetEdits().empty());
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_EQ(Panel().Presets().size(), 3u);
    EXPECT_EQ(Boxes().UnexpectedCount(), 0u);
}

TEST_F(PtzPresets, AnExistingNumberAsksBeforeItIsOverwrittenAndAPickedRowOnlyRenames)
{
    Set("5", "Gate");
    Boxes().AnswerMessageBox(QStringLiteral("already been existed"), IDNO);
    Set("5", "Other");
    EXPECT_TRUE(Editor().NumberBox().GetWindowText().isEmpty());
    EXPECT_EQ(Rows(), QStringList {"5 Gate"});
    EXPECT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);

    Boxes().AnswerMessageBox(QStringLiteral("already been existed"), IDYES);
    Set("5", "Other");
    EXPECT_EQ(Rows(), QStringList {"5 Other"});
    EXPECT_EQ(ComboEntries(), QStringList {"5  Other"});

    Pick(0);
    EXPECT_TRUE(Editor().NumberBox().GetStyle() & ES_READONLY);
    EXPECT_EQ(Editor().NumberBox().GetWindowText(), QStringLiteral("5"));
    // The name is typed directly because Set would write the number box as well. No answer is
    // scripted, so an overwrite question would raise the unexpected count checked at the end.
    Editor().NameBox().SetWindowText(QStringLiteral("Renamed"));
    ASSERT_TRUE(testsupport::PressDlgButton(&Editor(), IDC_PRESET_SET));
    EXPECT_EQ(Rows(), QStringList {"5 Renamed"});
    EXPECT_STREQ(FileRecords().at(5).name, "Renamed");
    EXPECT_FALSE(Editor().NumberBox().GetStyle() & ES_READONLY);
    EXPECT_EQ(Boxes().UnexpectedCount(), 0u);
}

TEST_F(PtzPresets, TheNumberBoxKeepsEveryDigit)
{
    // A box cut to three characters would hold 012 and save preset 12 instead of 128.
    Set("0128", "Far");
    EXPECT_EQ(Rows(), QStringList {"128 Far"});
    const auto sent = Sent(LogicReq::PtzPreset);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value1, 128);
    EXPECT_EQ(FileRecords().count(128), 1u);
}

TEST_F(PtzPresets, InvalidInputIsRefusedWithItsMessage)
{
    Set("0129", "Gate");  // not preset 12
    Set("129", "Gate");
    Set("5", QString(16, QLatin1Char('n')));
    EXPECT_TRUE(Editor().NameBox().GetWindowText().isEmpty());
    Set("5", QString());
    EXPECT_TRUE(Shown(QStringLiteral("between 1 and 128")));
    EXPECT_TRUE(Shown(QStringLiteral("1 to 15 charector")));
    EXPECT_TRUE(Shown(QStringLiteral("Please input preset Name!")));
    EXPECT_TRUE(Sent(LogicReq::PtzPreset).empty());
    // The checks come before the file is written, so refused input on a camera without presets
    // leaves no file behind.
    EXPECT_FALSE(PathFileExists(PtzFilePath(QString(), QString(), kDome, kDomeChannel, kPresetEnding)));
}

TEST_F(PtzPresets, DeleteNeedsAMarkedRow)
{
    Set("3", "Three");
    Set("4", "Four");
    // Adding rows marks none of them, so this first press asks for a choice and deletes nothing.
    ASSERT_TRUE(testsupport::PressDlgButton(&Editor(), IDC_PRESET_DELETE));
    EXPECT_TRUE(Shown(QStringLiteral("Please select an item!")));
    Pick(0);
    ASSERT_TRUE(testsupport::PressDlgButton(&Editor(), IDC_PRESET_DELETE));
    EXPECT_EQ(Rows(), QStringList {"4 Four"});
    EXPECT_EQ(ComboEntries(), QStringList {"4  Four"});
    EXPECT_EQ(FileRecords().count(3), 0u);
    // This 3 is the delete operation; the deleted preset happens to have number 3 as well.
    EXPECT_EQ(Sent(LogicReq::PtzPreset).back().param1, 3);
    Settle();
    EXPECT_EQ(Sim()->GetPresets(kDome, kDomeChannel).size(), 1u);
}

TEST_F(PtzPresets, AFailedAnswerRollsTheEditBack)
{
    // Confirmed while the dome is online, so it has to survive the undoing of the later edit.
    Set("2", "Kept");
    Settle();
    Sim()->SetDeviceOnline(kDome, false);
    Settle();
    Set("7", "Lost");
    EXPECT_EQ(FileRecords().count(7), 1u);  // written at once, before the answer
    Settle();
    EXPECT_TRUE(Shown(QStringLiteral("Preset Operate Failed!")));
    EXPECT_EQ(FileRecords().count(7), 0u);
    EXPECT_EQ(FileRecords().count(2), 1u);
    EXPECT_EQ(Panel().Presets().count(7), 0u);
    EXPECT_EQ(Rows(), QStringList {"2 Kept"});
}

// "Move to" sends the entry's number and its text after the first three characters.
TEST_F(PtzPresets, MoveToSendsTheNumberAndTheEntrysTextAfterItsNumber)
{
    Set("12", "Gate");
    Set("7", "Yard");
    Set("128", "Roof");
    Sim()->ClearReceivedCommands();
    Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_GOTO, BN_CLICKED), 0);
    EXPECT_TRUE(Shown(QStringLiteral("please select an item!")));
    EXPECT_TRUE(Sent(LogicReq::PtzPreset).empty());
    // Entries stand in number order, not in the order added. Dropping three characters leaves
    // "Yard" of "7  Yard", but one leading space of "12  Gate" and both of "128  Roof".
    const struct {
        int entry;
        int number;
        const char* text;
    } cases[] = {{0, 7, "Yard"}, {1, 12, " Gate"}, {2, 128, "  Roof"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Sim()->ClearReceivedCommands();
        Panel().PresetCombo().SetCurSel(c.entry);
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_GOTO, BN_CLICKED), 0);
        ASSERT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);
        const LogicCommand go = Sent(LogicReq::PtzPreset)[0];
        EXPECT_EQ(go.param1, 1);
        EXPECT_EQ(go.value1, c.number);
        EXPECT_STREQ(go.text2, c.text);
    }
    // The box is editable: a typed number goes too, one outside 1..128 nowhere.
    const struct {
        const char* typed;
        int number;  // 0: nothing sent
        const char* text;
    } typed[] = {{"5", 5, ""}, {"64 Dock", 64, "Dock"}, {"200", 0, ""}, {"Gate", 0, ""}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        Sim()->ClearReceivedCommands();
        // The loop before chose the last entry, yet the typed text decides what goes out. "64
        // Dock" loses exactly its number and space, and "5" is shorter than three characters and
        // leaves an empty name.
        Panel().PresetCombo().SetWindowText(QString::fromLatin1(c.typed));
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_GOTO, BN_CLICKED), 0);
        if (c.number == 0) {
            EXPECT_TRUE(Sent(LogicReq::PtzPreset).empty());
            continue;
        }
        ASSERT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);
        EXPECT_EQ(Sent(LogicReq::PtzPreset)[0].value1, c.number);
        EXPECT_STREQ(Sent(LogicReq::PtzPreset)[0].text2, c.text);
    }
}

TEST_F(PtzPresets, AListFromTheDomeReplacesTheMapAndItsBufferIsAlwaysFreed)
{
    const std::size_t live = GetLogicMemoryStats().live;
    const PresetRecord records[2] = {MakePresetRecord(3, QStringLiteral("C")), MakePresetRecord(1, QStringLiteral("A"))};
    LogicNotify n = MakeLogicCommand(LogicNtf::PresetList);
    n.param2 = 2;
    // The receiver frees the payload, so the later dispatches below need a new copy of their own.
    n.payload = NewMemoryCopy(records, sizeof records);
    CMsgWnd::Dispatch(n);
    EXPECT_EQ(Rows(), (QStringList {"1 A", "3 C"}));
    EXPECT_EQ(ComboEntries(), (QStringList {"1  A", "3  C"}));
    EXPECT_EQ(GetLogicMemoryStats().live, live);
    // A count the buffer cannot hold never reads past it; one above 128 is refused.
    n.param2 = 300;
    n.payload = NewMemoryCopy(records, sizeof records);
    CMsgWnd::Dispatch(n);
    EXPECT_TRUE(Rows().isEmpty());
    // The buffer has 72 bytes, room for two records of 36, so an announced count of 100 yields two
    // rows.
    n.param2 = 100;
    n.payload = NewMemoryCopy(records, sizeof records);
    CMsgWnd::Dispatch(n);
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(GetLogicMemoryStats().live, live);
}

TEST_F(PtzPresets, SettingIsRefusedWhileACruiseOfTheCameraRuns)
{
    Set("1", "One");
    const MyChannelDeviceIDIndex key = MakePtzChannelKey(kDome, kDomeChannel);
    Panel().SetChannelCruisesText("<CruiseConfig><Cruise id=\"1\" name=\"T\" pointId=\"0\">"
                                  "<PrePoint id=\"1\" code=\"1\" stay=\"5\"/></Cruise></CruiseConfig>",
                                  key);
    Panel().CruiseCombo().SetCurSel(0);
    Panel().StartCruise();
    // Without a running cruise the refusal below would prove nothing, so the test ends here if
    // none runs.
    ASSERT_TRUE(Panel().IsCruiseRunning(key));
    Sim()->ClearReceivedCommands();
    Set("2", "Two");
    EXPECT_TRUE(Shown(QStringLiteral("One cruise of this camera is running now")));
    EXPECT_TRUE(Sent(LogicReq::PtzPreset).empty());
    // Deleting stays allowed.
    Pick(0);
    ASSERT_TRUE(testsupport::PressDlgButton(&Editor(), IDC_PRESET_DELETE));
    EXPECT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);
}

}  // namespace
}  // namespace ptztest
