// Cruises: the runner on the fake clock, cruise sets from the file and from notification 605,
// the keyboard's restart, and the cruise editor's stored and failed changes.
#include "tests/ptz/PtzFixture.h"

#include "core/MsgWnd.h"
#include "live/CuriseDlg.h"
#include "live/PTZControlBackBmp.h"
#include "live/SetPreset.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/File.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace ptztest {
namespace {

// Cruise 4 has dwells of 5, 10 and 5 seconds, 20 in all. Cruise 6 starts with a point for preset
// 9, which the fixture does not give the camera. They are entries 0 and 1 of the combo box, and
// many expected numbers below rest on this.
const char* const kThreePoints = "<CruiseConfig>"
                                 "<Cruise id=\"4\" name=\"Round\" pointId=\"3\">"
                                 "<PrePoint id=\"1\" code=\"1\" stay=\"5\"/><PrePoint id=\"2\" code=\"2\" stay=\"10\"/>"
                                 "<PrePoint id=\"3\" code=\"3\" stay=\"5\"/></Cruise>"
                                 "<Cruise id=\"6\" name=\"Gone\" pointId=\"2\">"
                                 "<PrePoint id=\"1\" code=\"9\" stay=\"5\"/><PrePoint id=\"2\" code=\"1\" stay=\"5\"/></Cruise>"
                                 "</CruiseConfig>";

// Every test starts with the dome in window 0 and selected, presets 1 to 3, and the two cruises
// above in the panel's memory.
class PtzCruises : public PtzTest {
protected:
    void SetUp() override
    {
        PtzTest::SetUp();
        // Creates the panel and selects the channel first, because the preset list is applied
        // without naming a channel.
        SelectDomeInFirstWindow();
        const PresetRecord presets[3] = {MakePresetRecord(1, QStringLiteral("North")),
                                         MakePresetRecord(2, QStringLiteral("East")),
                                         MakePresetRecord(3, QStringLiteral("South"))};
        Panel().ApplyPresetList(presets, 3);
        Panel().SetChannelCruisesText(kThreePoints, Key());
        // Selecting the channel has sent commands by now, and the tests count from zero.
        Sim()->ClearReceivedCommands();
    }
    MyChannelDeviceIDIndex Key() const { return MakePtzChannelKey(kDome, kDomeChannel); }
    QString CruiseFile(const char* device = kDome) const
    {
        return PtzFilePath(QString(), QString(), device, kDomeChannel, kCruiseEnding);
    }
    // Picks a combo box entry by position, not by cruise id, and clicks the run button. That
    // button is a toggle: clicked while the cruise runs, it stops it.
    void Run(int comboIndex)
    {
        Panel().CruiseCombo().SetCurSel(comboIndex);
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_CRUISE_RUN, BN_CLICKED), 0);
    }
    QString RunButtonText() { return Panel().TextButton(IDC_PTZ_CRUISE_RUN).GetButtonText(); }
    // The tests open the editor through the panel before they use this reference.
    CCuriseDlg& Editor() { return *Panel().GetCuriseDlg(); }
    QStringList EditorNames()
    {
        QStringList names;
        for (int i = 0; i < Editor().NameCombo().GetCount(); ++i)
            names << Editor().NameCombo().GetLBText(i);
        return names;
    }
    // Adds rows to the selection and leaves rows selected earlier as they are. The rows are
    // counted from 0.
    void SelectPresetRows(std::initializer_list<int> rows)
    {
        for (int r : rows)
            Editor().PresetList().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
};

// The three dwells add up to 20 seconds, so the points are due at 0, 5 and 15 and then again at
// 20, 25 and 35.
TEST_F(PtzCruises, ARunningCruiseVisitsItsPointsOnTheirDwells)
{
    Run(0);  // "4  Round"
    EXPECT_EQ(RunButtonText(), QStringLiteral("Stop"));
    std::vector<int> seconds;
    std::vector<INT64> codes;
    for (int second = 0; second < 40; ++second) {
        // Looks before the clock moves, so a command found in round n was sent at second n. The
        // first point shows up in round 0 because starting calls it at once.
        const auto sent = Sent(LogicReq::PtzPreset);
        if (sent.size() > codes.size()) {
            seconds.push_back(second);
            codes.push_back(sent.back().value1);
            EXPECT_EQ(sent.back().param1, 1);
            EXPECT_STREQ(sent.back().deviceId, kDome);
        }
        Advance(1000);
    }
    EXPECT_EQ(seconds, (std::vector<int> {0, 5, 15, 20, 25, 35}));
    EXPECT_EQ(codes, (std::vector<INT64> {1, 2, 3, 1, 2, 3}));
    Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_CRUISE_RUN, BN_CLICKED), 0);
    EXPECT_EQ(RunButtonText(), QStringLiteral("Start"));
    const std::size_t stopped = Sent(LogicReq::PtzPreset).size();
    // Twenty seconds is a whole round of this cruise, so a timer left running would have sent
    // something.
    Advance(20000);
    EXPECT_EQ(Sent(LogicReq::PtzPreset).size(), stopped);
}

TEST_F(PtzCruises, StartingACruiseDropsPointsWhosePresetTheCameraLacksInMemoryOnly)
{
    // Puts both points of cruise 6 in the file before the start takes one out of memory; the end
    // of the test compares the two.
    ASSERT_TRUE(Panel().WriteCruiseFile(Key(), *Panel().CruiseConfigOf(Key())));
    Run(1);  // "6  Gone": its first point names preset 9
    ASSERT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);
    EXPECT_EQ(Sent(LogicReq::PtzPreset)[0].value1, 1);
    // With only preset 1 left, its dwell of 5 seconds leads back to itself.
    Advance(5000);
    ASSERT_EQ(Sent(LogicReq::PtzPreset).size(), 2u);
    EXPECT_EQ(Sent(LogicReq::PtzPreset)[1].value1, 1) << "preset 9 is never called";
    // The running cruise in the set holds only the point it can visit; the file keeps both.
    XMLCruise* running = Panel().CruiseConfigOf(Key())->FindCruiseById(6);
    ASSERT_EQ(running->GetPrePointCount(), 1);
    EXPECT_EQ(running->FirstPrePoint()->code, 1);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(CruiseFile(), bytes));
    XMLCruiseConfig file;
    // The bytes of the file are first turned into the cruise text, then parsed into a separate
    // set. A result of 0 means that it loaded.
    ASSERT_EQ(file.LoadFromText(CruiseTextOfFile(bytes).constData()), 0);
    EXPECT_EQ(file.FindCruiseById(6)->GetPrePointCount(), 2);
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->FindCruiseById(4)->GetPrePointCount(), 3) << "other cruises untouched";
}

// Removing is refused while the cruise runs, works once it is stopped, and is refused again when
// there is no set left.
TEST_F(PtzCruises, RemovingTheSelectedChannelsSetNeverTakesARunningCruisesSet)
{
    Run(0);
    EXPECT_FALSE(Panel().RemoveCruiseConfig()) << "its cruise runs";
    EXPECT_NE(Panel().CruiseConfigOf(Key()), nullptr);
    Panel().StopChannelCruise(Key());

    EXPECT_TRUE(Panel().RemoveCruiseConfig());
    EXPECT_EQ(Panel().CruiseConfigOf(Key()), nullptr);
    EXPECT_EQ(Panel().GetCruiseConfig(), nullptr);
    EXPECT_EQ(Panel().CruiseCombo().GetCount(), 0);
    EXPECT_FALSE(Panel().RemoveCruiseConfig()) << "no set left";
    // A cruise file or 605 gives the channel a set again.
    Panel().SetChannelCruisesText(kThreePoints, Key());
    EXPECT_EQ(Panel().CruiseCombo().GetCount(), 2);
}

TEST_F(PtzCruises, ARunningCruiseKeepsItsSetAgainst605AndTheBufferIsFreed)
{
    Run(0);
    // The number of live blocks before the payload is made. Being back at it after the dispatch
    // shows that the payload is freed even when its content is turned down.
    const std::size_t live = GetLogicMemoryStats().live;
    LogicNotify n = MakeLogicCommand(LogicNtf::CruiseList);
    n.param2 = kDomeChannel;
    SetDeviceIdField(n, kDome);
    const QByteArray empty("<CruiseConfig/>");
    // The extra byte copies the terminating zero, so the payload can be read as text.
    n.payload = NewMemoryCopy(empty.constData(), std::size_t(empty.size() + 1));
    CMsgWnd::Dispatch(n);
    EXPECT_EQ(GetLogicMemoryStats().live, live);
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->GetCruiseCount(), 2);
    // The combo box stays on the running cruise.
    Panel().CruiseCombo().SetCurSel(1);
    Panel().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PTZ_CRUISE_COMBO, CBN_SELCHANGE), 0);
    EXPECT_EQ(Panel().CruiseCombo().GetCurSel(), 0);
    // Stopped, the same notification replaces the set.
    Panel().StopChannelCruise(Key());
    // Needs a fresh copy, since the first dispatch has freed the block that n still pointed to.
    n.payload = NewMemoryCopy(empty.constData(), std::size_t(empty.size() + 1));
    CMsgWnd::Dispatch(n);
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->GetCruiseCount(), 0);
    EXPECT_EQ(GetLogicMemoryStats().live, live);
}

// Both windows use the same channel number on different devices, so the cruises can only be told
// apart by a key that includes the device.
TEST_F(PtzCruises, SelectionChangesKeepTheCruiseOfItsOwnChannel)
{
    Open(1, "204", kDomeChannel);
    Run(0);
    workspace->Select(1);
    // FALSE leaves the cruise of the previous channel running and only changes what the panel
    // shows.
    Panel().OnWindowSelected(FALSE);
    EXPECT_EQ(RunButtonText(), QStringLiteral("Start"));
    workspace->Select(0);
    Panel().OnWindowSelected(FALSE);
    EXPECT_EQ(RunButtonText(), QStringLiteral("Stop"));
    // The cruise keeps steering its own camera whatever window is selected.
    workspace->Select(1);
    Panel().OnWindowSelected(FALSE);
    Sim()->ClearReceivedCommands();
    // Five seconds is the dwell of the first point, so exactly one command, for the second point,
    // falls into this step.
    Advance(5000);
    ASSERT_EQ(Sent(LogicReq::PtzPreset).size(), 1u);
    EXPECT_STREQ(Sent(LogicReq::PtzPreset)[0].deviceId, kDome);
    // Asked to, a new selection stops the cruise of the channel shown before.
    workspace->Select(0);
    Panel().OnWindowSelected(FALSE);
    workspace->Select(1);
    Panel().OnWindowSelected(TRUE);
    EXPECT_FALSE(Panel().IsCruiseRunning(Key()));
}

// The first argument is read in two ways: as a cruise id when stopping and as a position counted
// from 1 when starting. With 2 as the second argument the call only stops; with 0 it stops and
// then starts.
TEST_F(PtzCruises, TheKeyboardStopsByNumberAndStartsByPosition)
{
    Run(1);  // cruise 6
    Panel().RestartCruise(6, 2);
    EXPECT_TRUE(Panel().RunningCruises().empty());
    Panel().RestartCruise(2, 0);  // stops nothing numbered 2; starts the second entry, cruise 6
    EXPECT_EQ(Panel().RunningCruiseId(Key()), 6);
    Panel().RestartCruise(6, 0);  // stops cruise 6 and starts the sixth entry: there is none
    EXPECT_TRUE(Panel().RunningCruises().empty());
    EXPECT_EQ(RunButtonText(), QStringLiteral("Start"));
}

// Runs one cruise on each of two devices, so that stopping only the selected channel's cruise
// would not pass.
TEST_F(PtzCruises, ClosingAllWindowsStopsEveryCruise)
{
    Open(1, "204", kDomeChannel);
    Run(0);
    workspace->Select(1);
    Panel().OnWindowSelected(FALSE);
    // Applies to the channel now selected. Even with an empty preset list its cruise counts as
    // running, which gives the two expected below.
    Panel().ApplyPresetList(nullptr, 0);
    Panel().SetChannelCruisesText(kThreePoints, MakePtzChannelKey("204", kDomeChannel));
    Panel().CruiseCombo().SetCurSel(1);
    Panel().StartCruise();
    EXPECT_EQ(Panel().RunningCruises().size(), 2u);
    Panel().OnAllWindowsClosing();
    EXPECT_TRUE(Panel().RunningCruises().empty());
    Sim()->ClearReceivedCommands();
    // Longer than a full round of either cruise.
    Advance(30000);
    EXPECT_TRUE(Sent(LogicReq::PtzPreset).empty());
}

// The selection in SetUp is the first look. The file being empty also shows that the cruises SetUp
// puts in memory are not written to it.
TEST_F(PtzCruises, TheFirstLookAtAChannelLeavesAnEmptyCruiseFileButNoPresetFile)
{
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(CruiseFile(), bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(PathFileExists(PtzFilePath(QString(), QString(), kDome, kDomeChannel, kPresetEnding)));
}

// ---- the cruise editor

TEST_F(PtzCruises, NewCruiseIsWrittenAsTheWholeBlockAndShownEverywhere)
{
    Panel().OpenCruiseEditor();
    EXPECT_EQ(EditorNames(), (QStringList {"Round", "Gone"}));
    // The editor opens on the first cruise, Round, with its three points.
    EXPECT_EQ(Editor().PointList().GetItemCount(), 3);
    Editor().OnNew();
    EXPECT_EQ(Editor().EditState(), 1);
    // Ids 4 and 6 are taken, so the new cruise gets 1, which also ends its name.
    EXPECT_EQ(Editor().NameEdit().GetWindowText(), QStringLiteral("NewCurise1"));
    SelectPresetRows({0, 2});
    Editor().OnAddPoints();
    ASSERT_EQ(Editor().PointList().GetItemCount(), 2);
    // Rows 0 and 2 were North and South, so the second point is South. A new point starts with a
    // dwell of 5.
    EXPECT_EQ(Editor().PointList().GetItemText(1, 1), QStringLiteral("South"));
    EXPECT_EQ(Editor().PointList().GetItemText(1, 2), QStringLiteral("5"));
    Editor().SaveCruise();
    EXPECT_EQ(Editor().EditState(), 0);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(CruiseFile(), bytes));
    EXPECT_EQ(bytes.size(), kCruiseBlockSize);
    XMLCruise* cruise = Panel().CruiseConfigOf(Key())->FindCruiseById(1);
    ASSERT_NE(cruise, nullptr);
    EXPECT_EQ(cruise->GetPrePointCount(), 2);
    // The lists are in order of id, so cruise 1 comes before 4 and 6.
    EXPECT_EQ(Panel().CruiseCombo().GetLBText(0), QStringLiteral("1  NewCurise1"));
    EXPECT_EQ(EditorNames(), (QStringList {"NewCurise1", "Round", "Gone"}));
    EXPECT_EQ(Boxes().UnexpectedCount(), 0u);
}

TEST_F(PtzCruises, AFailedWriteLeavesTheSetAsItWasAndTheEditorUsable)
{
    // A folder where the file should be: the write cannot replace it.
    QFile::remove(CruiseFile());
    // The first look at the channel left a file under this name, so it had to be removed before a
    // folder could take its place.
    ASSERT_TRUE(QDir().mkpath(CruiseFile()));
    Panel().OpenCruiseEditor();
    Editor().OnNew();
    Editor().SaveCruise();
    EXPECT_TRUE(Shown(QStringLiteral("Failed to save this cruise!")));
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->GetCruiseCount(), 2);
    EXPECT_EQ(Editor().EditState(), 0);
    EXPECT_TRUE(Editor().Skin().m_btnNew.IsWindowEnabled());
    EXPECT_EQ(Editor().NewCruiseId(), 1);  // kept for the next New

    Editor().NameCombo().SetCurSel(0);
    // Setting the selection from code sends no change message, so the handler is called by hand.
    Editor().OnCruiseSelChange();
    Editor().OnModify();
    Editor().NameEdit().SetWindowText(QStringLiteral("Renamed"));
    Editor().SaveCruise();
    EXPECT_TRUE(Shown(QStringLiteral("Failed to modify this cruise!")));
    EXPECT_EQ(CruiseNameText(Panel().CruiseConfigOf(Key())->FindCruiseById(4)->name), QStringLiteral("Round"));

    // The answer is laid ready before OnDelete, which asks the question while it runs.
    Boxes().AnswerMessageBox(QStringLiteral("delete this cruise"), IDYES);
    Editor().NameCombo().SetCurSel(0);
    Editor().OnDelete();
    EXPECT_TRUE(Shown(QStringLiteral("Failed to delete this cruise!")));
    EXPECT_NE(Panel().CruiseConfigOf(Key())->FindCruiseById(4), nullptr);
}

// The selection moves to another device between New and Save. The cruise must still go to the set
// and the file of the channel the editor was opened for.
TEST_F(PtzCruises, TheEditorKeepsTheChannelItWasOpenedFor)
{
    Open(1, "204", kDomeChannel);
    Panel().OpenCruiseEditor();
    Editor().OnNew();
    workspace->Select(1);
    Panel().OnWindowSelected(TRUE);
    Editor().SaveCruise();
    EXPECT_NE(Panel().CruiseConfigOf(Key())->FindCruiseById(1), nullptr);
    const XMLCruiseConfig* other = Panel().CruiseConfigOf(MakePtzChannelKey("204", kDomeChannel));
    // The other channel may have no set at all or one without the new id; both are right. The cast
    // only allows the lookup and changes nothing.
    EXPECT_TRUE(!other || const_cast<XMLCruiseConfig*>(other)->FindCruiseById(1) == nullptr);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(CruiseFile(), bytes));
    EXPECT_EQ(bytes.size(), kCruiseBlockSize);
    ReadWholeFile(CruiseFile("204"), bytes);
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(PtzCruises, TheRunningCruiseCannotBeModifiedOrDeletedAndNewNeedsASet)
{
    Run(0);
    Panel().OpenCruiseEditor();
    Editor().NameCombo().SetCurSel(0);
    Editor().OnCruiseSelChange();
    Editor().OnModify();
    EXPECT_TRUE(Shown(QStringLiteral("can not be modified")));
    Editor().OnDelete();
    EXPECT_TRUE(Shown(QStringLiteral("can not be deleted")));
    EXPECT_EQ(Editor().EditState(), 0);
    // Leaves the editor so that it can be opened again below with nothing selected.
    Editor().OnExit();

    // Opened without a selected channel there is no set to choose an id in: New shows the
    // edit mode but the editor stays idle, so Save does nothing and Exit needs no answer.
    workspace->Select(-1);
    Panel().OpenCruiseEditor();
    Editor().OnNew();
    EXPECT_EQ(Editor().EditState(), 0);
    EXPECT_TRUE(Editor().NameEdit().IsWindowVisible());
    Editor().SaveCruise();
    EXPECT_EQ(Editor().EditState(), 0);
}

// New takes the lowest free id: 5 while 1 to 4 are in use, and 2 once cruise 2 is deleted.
TEST_F(PtzCruises, DeletingACruiseFreesItsIdForTheNextNew)
{
    QByteArray four = "<CruiseConfig>";
    for (int id = 1; id <= 4; ++id)
        four += "<Cruise id=\"" + QByteArray::number(id) + "\" name=\"C" + QByteArray::number(id) + "\" pointId=\"0\"/>";
    four += "</CruiseConfig>";
    Panel().SetChannelCruisesText(four, Key());
    // The answers are laid out in the order of the questions: cancelling the first New, the
    // delete, cancelling the second New.
    Boxes().AnswerMessageBox(QStringLiteral("cancel this cruise edit?"), IDYES);
    Boxes().AnswerMessageBox(QStringLiteral("delete this cruise"), IDYES);
    Boxes().AnswerMessageBox(QStringLiteral("cancel this cruise edit?"), IDYES);
    Panel().OpenCruiseEditor();
    Editor().OnNew();
    EXPECT_EQ(Editor().NameEdit().GetWindowText(), QStringLiteral("NewCurise5"));
    Editor().OnCancelEdit();
    Editor().NameCombo().SetCurSel(1);  // cruise 2
    Editor().OnDelete();
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->FindCruiseById(2), nullptr);
    Editor().OnNew();
    EXPECT_EQ(Editor().NameEdit().GetWindowText(), QStringLiteral("NewCurise2"));
    Editor().OnCancelEdit();
    // Neither cancelled cruise may leave an entry behind.
    EXPECT_EQ(EditorNames(), (QStringList {"C1", "C3", "C4"}));
}

// Showing a cruise in the editor trims it in memory just as starting it does: Gone goes from two
// points to one.
TEST_F(PtzCruises, ShowingAStoppedCruiseDropsPointsWhosePresetWent)
{
    Panel().OpenCruiseEditor();
    Editor().NameCombo().SetCurSel(1);  // "Gone": preset 9 is not the camera's
    Editor().OnCruiseSelChange();
    EXPECT_EQ(Editor().PointList().GetItemCount(), 1);
    EXPECT_EQ(Panel().CruiseConfigOf(Key())->FindCruiseById(6)->GetPrePointCount(), 1);
    // Results nobody waits for change nothing.
    LogicNotify n = MakeLogicCommand(LogicNtf::CruiseResult);
    // Both result values are sent with no save or delete waiting, and neither may open a message
    // box or change the list.
    for (int result : {0, 1}) {
        n.param1 = result;
        CMsgWnd::Dispatch(n);
    }
    EXPECT_TRUE(Boxes().Shown().empty());
    EXPECT_EQ(EditorNames().size(), 2);
}

}  // namespace
}  // namespace ptztest
