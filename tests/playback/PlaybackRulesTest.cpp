// The remote playback page's decisions: status line, tool modes, query windows and ranges,
// speed steps, the left pane, the volume meter, the tree search and the file names.

#include "model/FLNodes.h"
#include "playback/PlaybackRules.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Seconds since the epoch, with the fields read as local time. Inputs and expected values both
// pass through here, so they share one zone.
std::int64_t At(int day, int h, int m, int s = 0) { return CTime(2024, 1, day, h, m, s).GetTime(); }

// One default record is enough to make a window count as having results; records = false gives the
// empty list that ToolModeOf treats differently in state 2.
PlaybackWindowState State(int state, int speed = PlaybackSpeed::Normal, bool records = true)
{
    PlaybackWindowState w;
    w.nState = state;
    w.nSpeed = speed;
    if (records)
        w.m_Records.resize(1);
    return w;
}

// Built on State, so the window has normal speed and one record. The id is copied without a length
// check and must fit szDeviceId.
PlaybackWindowState Channel(const char* id, int channel, int state)
{
    PlaybackWindowState w = State(state);
    std::strcpy(w.szDeviceId, id);
    w.nChannel = channel;
    return w;
}

}  // namespace

TEST(PlaybackStatusLine, TextsByStateAndSpeed)
{
    struct Row {
        int state, speed;
        bool querying;
        const char* text;
        int window;
    } rows[] = {
        {3, 10, false, "Window1     Play Speed single", 0},
        {3, 14, false, "Window1     Play Speed MAX", 0},
        {3, 6, false, "Window1     Play Speed MIN", 0},
        {3, 9, false, "Window1     Play Speed -2X", 0},
        {3, 100, false, "", 0},          // frame stepping: the window, no text
        {4, 10, false, "Window1     Pause", 0},
        {2, 10, true, "Window1     Querying record", 0},
        {2, 10, false, "Window1     Wait play", 0},
        {1, 10, false, "", 0},
    };
    // State 2 is the one whose text depends on the querying flag; state 3 takes its text from the
    // speed code, and state 1 has none.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const PlaybackStatusLine line = ComposeStatusLine(0, State(row.state, row.speed), row.querying);
        EXPECT_EQ(StatusLineText(line), QString::fromLatin1(row.text));
        EXPECT_EQ(line.nWindow, row.window);
    }
    // Window indexes count from 0 and the text from 1, so index 3 reads Window4.
    EXPECT_EQ(StatusLineText(ComposeStatusLine(3, State(4), false)), QStringLiteral("Window4     Pause"));
    // 31 characters at most.
    PlaybackWindowState longer = State(3, 11);
    // Speed 11 has its length checked here, not its wording.
    EXPECT_LE(StatusLineText(ComposeStatusLine(2, longer, false)).size(), 31);
}

TEST(PlaybackToolModes, ButtonsByModeAndModesByState)
{
    const ToolButtonStates paused = ToolModeStates(4);
    EXPECT_TRUE(paused.play && paused.stop && paused.nextFrame && paused.record && paused.slider);
    EXPECT_FALSE(paused.pause || paused.quick || paused.slow);
    const ToolButtonStates playing = ToolModeStates(2);
    EXPECT_TRUE(playing.play && playing.stop && playing.pause && playing.quick && playing.slow && playing.nextFrame &&
                playing.record && playing.slider);
    // Modes 1 and 3 give the same buttons: play can be pressed and the other seven are off.
    for (int mode : {1, 3}) {
        const ToolButtonStates s = ToolModeStates(mode);
        EXPECT_TRUE(s.play);
        EXPECT_FALSE(s.stop || s.pause || s.quick || s.slow || s.nextFrame || s.record || s.slider);
    }
    const ToolButtonStates off = ToolModeStates(0);
    EXPECT_FALSE(off.play || off.stop || off.slider);

    // Window states and tool modes are numbered differently: state 2 with records is mode 1, state
    // 3 is mode 2, and state 4 happens to be mode 4.
    EXPECT_EQ(ToolModeOf(State(2)), 1);
    // The same state without records falls to mode 0, where even play is off, as there is nothing
    // to start.
    EXPECT_EQ(ToolModeOf(State(2, 10, false)), 0);
    EXPECT_EQ(ToolModeOf(State(3)), 2);
    EXPECT_EQ(ToolModeOf(State(4)), 4);
    EXPECT_EQ(ToolModeOf(State(1)), 0);
}

TEST(PlaybackQueries, WindowsAndRanges)
{
    // States 3 and 4 count as busy, 1 and 2 as free. So windows 0 and 1 are taken at first, and 2
    // and 3 can receive a new query.
    std::array<PlaybackWindowState, 4> windows = {Channel("101", 1, 3), Channel("101", 2, 4), Channel("", 0, 1),
                                                  Channel("103", 0, 2)};
    EXPECT_EQ(ChooseQueryWindow(windows, "101", 2, 0), 1);   // the window showing the channel
    EXPECT_EQ(ChooseQueryWindow(windows, "201", 1, 0), 2);   // else the first not busy from the current
    // The search begins with the current window itself, so a free window 3 is taken before the
    // free window 2.
    EXPECT_EQ(ChooseQueryWindow(windows, "201", 1, 3), 3);
    windows[2].nState = 3;
    windows[3].nState = 4;
    // With the four windows busy there is no fallback to the current one; the caller gets -1.
    EXPECT_EQ(ChooseQueryWindow(windows, "201", 1, 0), -1);
    // Window 3 is busy by now and still chosen, because a window already showing the channel is
    // looked for before the busy test.
    EXPECT_EQ(ChooseQueryWindow(windows, "103", 0, 0), 3);

    const std::int64_t picked = At(14, 9, 30);
    // The whole day comes from the picked time alone; the two bar times passed here leave no trace
    // in the result. Both ends are inclusive, hence 23:59:59.
    const QueryRange day = ChooseQueryRange(QueryMode::WholeDay, picked, At(14, 8, 0), At(15, 8, 0), 10, 0);
    EXPECT_EQ(day.start, At(14, 0, 0));
    EXPECT_EQ(day.end, At(14, 23, 59, 59));
    // The bar has a start but its end is 0, so the picked time closes the range: 08:00 to 09:30.
    const QueryRange range = ChooseQueryRange(QueryMode::BarRange, picked, At(14, 8, 0), 0, 10, 0);
    EXPECT_EQ(range.start, At(14, 8, 0));
    EXPECT_EQ(range.end, picked);
    // With 0 as the last argument the range reaches back 10 minutes from the bar end: 08:00 less
    // 10 minutes is 07:50.
    const QueryRange back = ChooseQueryRange(QueryMode::AroundTime, picked, picked, At(15, 8, 0), 10, 0);
    EXPECT_EQ(back.start, At(15, 7, 50));
    EXPECT_EQ(back.end, At(15, 8, 0));
    // A time in the last argument replaces both the bar end and the 10 minutes: the range is the
    // two minutes up to 12:00.
    const QueryRange around = ChooseQueryRange(QueryMode::AroundTime, picked, picked, At(15, 8, 0), 10, At(14, 12, 0));
    EXPECT_EQ(around.start, At(14, 11, 58));
    EXPECT_EQ(around.end, At(14, 12, 0));

    const int sources[] = {1, 2, 3, -1};
    // The list order is not the code order: selections 3 and 4 give 6 and 5. The last pass of each
    // loop asks for -1, no selection, and expects -1 back.
    const int types[] = {1, 2, 3, 6, 5, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RecordSourceOfSelection(i < 3 ? i : -1), sources[i]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RecordTypeOfSelection(i < 5 ? i : -1), types[i]);
}

TEST(PlaybackSpeedSteps, LimitsAndTheFrameStepRestore)
{
    int speed = PlaybackSpeed::Normal;
    // Four presses go from 10 to 14; the fifth must leave the speed there. The downward loop does
    // the same from 10 to 6.
    for (int press = 0; press < 5; ++press)
        speed = StepSpeed(speed, 10, +1).speed;
    EXPECT_EQ(speed, 14);
    // At a limit nothing changes, and sent tells the caller that no speed command is due.
    EXPECT_FALSE(StepSpeed(14, 10, +1).sent);
    speed = PlaybackSpeed::Normal;
    for (int press = 0; press < 5; ++press)
        speed = StepSpeed(speed, 10, -1).speed;
    EXPECT_EQ(speed, 6);
    EXPECT_FALSE(StepSpeed(6, 10, -1).sent);
    // Out of frame stepping the saved code comes back first.
    const struct {
        // The step is taken from the saved code, not from the frame-step code: saved 12 and +1
        // gives 13. A saved code already at the limit stays and is not sent.
        int saved, direction, speed;
        bool sent;
    } rows[] = {{12, +1, 13, true}, {12, -1, 11, true}, {14, +1, 14, false}, {6, -1, 6, false}, {10, +1, 11, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.saved);
        const SpeedStep s = StepSpeed(PlaybackSpeed::FrameStep, r.saved, r.direction);
        EXPECT_EQ(s.speed, r.speed);
        EXPECT_EQ(s.sent, r.sent);
    }
}

TEST(PlaybackLayout, LeftPaneAndVolumeMeter)
{
    EXPECT_EQ(LeftPaneEdge(1024), 720);         // a tree 264 pixels wide
    EXPECT_EQ(1024 - LeftPaneEdge(1024) - 40, 264);
    // 168 * 5 / 7 is 120, right on the limit, while 100 * 5 / 7 is 71.4 and loses its fraction.
    EXPECT_EQ(LeftPaneEdge(168), 120);          // 5/7 of it is 120 exactly
    EXPECT_EQ(LeftPaneEdge(100), 71);           // at most 120: kept

    // The bar is 64 pixels wide, so a level from 0 to 64 is also a distance in pixels from its
    // left edge.
    const CRect bar(706, 593, 770, 605);
    EXPECT_TRUE(VolumeMeterBlocks(bar, 0).empty());
    const std::vector<CRect> ten = VolumeMeterBlocks(bar, 10);
    ASSERT_EQ(ten.size(), 2u);
    // Blocks are 4 pixels wide and start 6 apart: the second runs from 706 + 6 = 712 to 716, which
    // is where level 10 ends.
    EXPECT_EQ(ten[1], CRect(712, 593, 716, 605));
    const std::vector<CRect> eleven = VolumeMeterBlocks(bar, 11);
    ASSERT_EQ(eleven.size(), 3u);
    EXPECT_EQ(eleven[2], CRect(716, 593, 717, 605));   // the gap filled up to the level
    // Ten steps of 6 pixels make 60, and the remaining 4 hold the eleventh block.
    EXPECT_EQ(VolumeMeterBlocks(bar, 64).size(), 11u);
    EXPECT_EQ(VolumeOfLevel(64, 64), 65535);
    // 65535 / 64 is 1023.98, and the fraction is dropped.
    EXPECT_EQ(VolumeOfLevel(1, 64), 1023);
}

TEST(PlaybackTreeSearch, HitsAndHistory)
{
    // The integers merely lend three distinct addresses to stand as tree nodes; their values are
    // not read.
    int a = 0, b = 0, c = 0;
    const std::vector<TreeSearchEntry> entries = {{1, &a, QStringLiteral("Headquarters")},
                                                  {2, &b, QStringLiteral("HQ recorder")},
                                                  {3, &c, QStringLiteral("Garage entry")}};
    // Case is ignored and the letters must be adjacent, so Headquarters is no hit for "hq".
    EXPECT_EQ(FindSearchHits(entries, QStringLiteral("hq")), std::vector<void*>{&b});
    EXPECT_EQ(FindSearchHits(entries, QStringLiteral("A")).size(), 2u);
    EXPECT_TRUE(FindSearchHits(entries, QStringLiteral("lobby")).empty());

    QStringList history;
    for (int i = 1; i <= 11; ++i)
        PushSearchHistory(history, QStringLiteral("text %1").arg(i));
    // The newest text is in front and the list holds ten, so the eleventh push drops "text 1".
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.front(), QStringLiteral("text 11"));
    EXPECT_FALSE(history.contains(QStringLiteral("text 1")));
    PushSearchHistory(history, QStringLiteral("text 5"));   // already held: keeps its place
    // The list runs from 11 down to 2, which puts "text 5" at 11 - 5 = 6, and pushing it again
    // does not move it.
    EXPECT_EQ(history.indexOf(QStringLiteral("text 5")), 6);
    PushSearchHistory(history, QStringLiteral("TEXT 5"));   // case counts here
    EXPECT_EQ(history.front(), QStringLiteral("TEXT 5"));
}

TEST(PlaybackFileNames, DepartmentDeviceAndChannelAndTime)
{
    CFLDepartment department;
    department.m_nId = 12;
    std::strcpy(department.m_szTitle, "Floor2");
    CFLDevice recorder;
    std::strcpy(recorder.m_szId, "A0C3");
    std::strcpy(recorder.m_szType, "DVR");
    std::strcpy(recorder.m_szTitle, "Gate");
    CFLChannel channel;
    std::strcpy(channel.m_szName, "Cam1");
    EXPECT_EQ(PlaybackFileName(&department, &recorder, &channel, 1, QStringLiteral("101500"), QStringLiteral(".dav")),
              QStringLiteral("Floor2(12)_Gate(A0C3)_Cam1(1)_101500.dav"));
    // For a DVR the channel node is required; without it, or without the department, the result is
    // an empty name and not a partial one.
    EXPECT_TRUE(PlaybackFileName(&department, &recorder, nullptr, 1, QStringLiteral("101500"), QStringLiteral(".dav"))
                    .isEmpty());
    EXPECT_TRUE(PlaybackFileName(nullptr, &recorder, &channel, 1, QStringLiteral("101500"), QStringLiteral(".dav"))
                    .isEmpty());
    // A network camera is named twice, with channel 0.
    std::strcpy(recorder.m_szType, "IPC");
    // The channel argument 5 is ignored for this type: the device title fills the channel field
    // and the number is 0.
    EXPECT_EQ(PlaybackFileName(&department, &recorder, nullptr, 5, QStringLiteral("080000"), QStringLiteral(".bmp")),
              QStringLiteral("Floor2(12)_Gate(A0C3)_Gate(0)_080000.bmp"));
    // Names that would break the fields or leave the folder are escaped.
    std::strcpy(recorder.m_szTitle, "../a_b(c)");
    const QString escaped =
        PlaybackFileName(&department, &recorder, nullptr, 0, QStringLiteral("080000"), QStringLiteral(".bmp"));
    EXPECT_FALSE(escaped.contains(QLatin1Char('/')));
    // The format itself has three underscores and three opening brackets, so these counts prove
    // that none came from the title, which appears twice.
    EXPECT_EQ(escaped.count(QLatin1Char('_')), 3);
    EXPECT_EQ(escaped.count(QLatin1Char('(')), 3);
}
