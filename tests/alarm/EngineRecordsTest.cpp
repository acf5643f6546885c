// Active alarm records: the linkage of an alarm, its end, confirmation and stop, replays,
// and the records' timing with the one alarm sound.
#include "tests/alarm/EngineFixture.h"
#include "tests/alarm/CentreFixture.h"

#include <QDir>
#include <QFile>

#include <thread>

using namespace alarmtest;

namespace {

constexpr int kAllSwitches = ALARM_SWITCH_SOUND | ALARM_SWITCH_VIDEO | ALARM_SWITCH_ASSISTANT |
                             ALARM_SWITCH_LINKED_ALARMS | ALARM_SWITCH_OUTPUTS;
constexpr int kSoundPageMap = RELATE_SOUND_PROMPT | RELATE_ALARM_PAGE | RELATE_EMAP;

// Keeps the engine's order of the records. The tests below expect kind 1 for a sound, 2 for a
// video and 6 for outputs.
std::vector<int> Kinds(const std::vector<AlarmRecord>& records)
{
    std::vector<int> kinds;
    for (const AlarmRecord& r : records)
        kinds.push_back(r.kind);
    return kinds;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

class RecordsTest : public EngineTest {
protected:
    // The file has to exist, because a missing sound file is not played.
    RecordsTest() { m_dir.writeFile(QStringLiteral("alarm.wav"), "RIFF"); }

    // The motion rule of dev-1/2 with two domes (presets "3" and "0"; light, then both switches).
    void MotionSettings(AlarmOptionTiming sound = {0x10001, 1}, AlarmOptionTiming video = {2, 20},
                        AlarmOptionTiming outputs = {2, 5}, int switches = kAllSwitches)
    {
        // With the default timings the three records end differently: the sound with the alarm,
        // the video after 20 s and the outputs after 5 s. That lets a test tell from the trace
        // which record ended.
        m_engine.CopyAlarmRelations({Rule("dev-1", 2, 3, 3, kSoundPageMap,
                                          {Camera(1, "dome-1", 0, "3", 0x1), Camera(2, "dome-2", 1, "0", 0x6)})});
        m_engine.SetAlarmGlobals({Option(3, switches, sound, video, outputs, "alarm.wav")});
    }

    // Returns just the lines this alarm caused, since older lines are dropped first. The clock
    // does not move, and the notes are not cleared: they pile up until TakeNotes.
    std::vector<std::string> Raise(const AlarmCommand& alarm)
    {
        TakeTrace();
        m_engine.QueueEvent(alarm);
        Drain();
        return TakeTrace();
    }

    // Moves the clock and then runs exactly one pass, in which due records end. After(0) is a pass
    // without any time going by.
    std::vector<std::string> After(std::uint64_t ms)
    {
        TakeTrace();
        m_clock.Advance(ms);
        m_engine.RunPass();
        return TakeTrace();
    }
};

TEST_F(RecordsTest, AnAlarmRunsItsLinkageInOrder)
{
    MotionSettings();
    // Both cameras are shown (two 1536/2), but just dome-1 gets a preset request, as the preset of
    // dome-2 is "0". Its mask 0x6 has two bits and gives two output commands, while 0x1 gives one.
    EXPECT_EQ(Raise(Alarm(3, 1, "dev-1", 2)), (std::vector<std::string> {
                                                  "ntf 1536/3", "ntf 1536/4",
                                                  "req 603 dome-1/0 op1 3,0", "ntf 1536/2", "ntf 1536/2",
                                                  "req 608 dome-1/0 op1 1,0", "req 608 dome-2/1 op1 4,1",
                                                  "req 608 dome-2/1 op1 4,2",
                                                  "ntf 1536/5", "ntf 1545", "sound play alarm.wav loop"}));
    EXPECT_EQ(Kinds(m_engine.ActiveAlarms()), (std::vector<int> {1, 2, 6}));

    const std::vector<Note> notes = TakeNotes();
    // Requests and sound lines are not notes, which leaves five of 1536 and one 1545. The cameras
    // are at index 2 and 3.
    ASSERT_EQ(notes.size(), 6u);
    const LogicNotify& shown = notes[2].rec;  // the first camera
    EXPECT_EQ(shown.param1, 3) << "category";
    EXPECT_EQ(shown.payload, 3u) << "preset";
    EXPECT_EQ(shown.param3, 1) << "the alarm's device class";
    EXPECT_EQ(shown.param4, 1) << "window";
    // This is the alarm's own channel; the camera's channel is in value2.
    EXPECT_EQ(shown.value1, 2);
    EXPECT_EQ(shown.value2, 0) << "the camera's channel";
    EXPECT_EQ(Text(shown.deviceId, 256), "dev-1");
    EXPECT_EQ(Text(shown.text2, 256), "dome-1");
    EXPECT_EQ(Text(shown.logText, 256), "2024-01-15 08:00:00");
    EXPECT_EQ(notes[3].rec.payload, 0u) << "preset text 0";
    EXPECT_EQ(notes[5].code, 1545u);
    EXPECT_EQ(notes[5].rec.param1, 3) << "the platform's type again";

    EXPECT_TRUE(Raise(Alarm(3, 1, "dev-1", 2)).empty()) << "a repeat while active does nothing";

    // The end of the alarm ends only what lasts until it (the sound).
    EXPECT_EQ(Raise(Alarm(3, 2, "dev-1", 2)), (std::vector<std::string> {"ntf 1551/1", "sound stop"}));
    // The clock has stood still since the alarm, so these steps reach 4999, 5000 and 20000 ms
    // after it: the outputs end at 5 s and the video at 20 s.
    EXPECT_EQ(After(4999), std::vector<std::string> {});
    EXPECT_EQ(After(1), (std::vector<std::string> {"req 608 dome-1/0 op0 1,0", "req 608 dome-2/1 op0 4,1",
                                                   "req 608 dome-2/1 op0 4,2"}))
        << "outputs off once after 5 s, without 1551";
    EXPECT_EQ(After(15000), (std::vector<std::string> {"ntf 1551/2"}));
    EXPECT_TRUE(m_engine.ActiveAlarms().empty());
}

TEST_F(RecordsTest, ConfirmationNeedsTheAlarmsTimeAndEndsEveryRecord)
{
    MotionSettings({0x10001, 1}, {0x1, 1}, {0x1, 3});
    Raise(Alarm(3, 1, "dev-1", 2));
    // The time text has to equal that of the active alarm, so a confirmation for 09:00 leaves the
    // alarm of 08:00 alone.
    EXPECT_TRUE(Raise(Alarm(3, 3, "dev-1", 2, 1, "2024-01-15 09:00:00")).empty());
    EXPECT_TRUE(Raise(Alarm(3, 3, "dev-1", 2, 1, "2024-01-15 08:00:00", 0)).empty()) << "state field not 1";
    // Records end in the order in which they were made. A confirmation reports the end of the
    // outputs with 1551/6, whereas outputs that run out by time are switched off without a note.
    EXPECT_EQ(Raise(Alarm(3, 3, "dev-1", 2)),
              (std::vector<std::string> {"ntf 1551/1", "sound stop", "ntf 1551/2", "ntf 1551/6",
                                         "req 608 dome-1/0 op0 1,0", "req 608 dome-2/1 op0 4,1",
                                         "req 608 dome-2/1 op0 4,2"}));
    const std::vector<Note> notes = TakeNotes();
    EXPECT_EQ(notes.back().rec.param3, 2) << "summary state 2";
}

TEST_F(RecordsTest, StopByCategoryEndsThatCategoryButNeverTelvRecords)
{
    MotionSettings();
    m_engine.CopyAlarmRelations({Rule("dev-1", 2, 3, 3, RELATE_SOUND_PROMPT),
                                 Rule("telv-9", 6, 8, AlarmTypeToCategory(205), RELATE_SOUND_PROMPT)});
    // Telv alarms take their option from key 7, the motion alarm from its category 3. Both sounds
    // last until their alarm ends, so neither record can run out during the test.
    m_engine.SetAlarmGlobals({Option(3, ALARM_SWITCH_SOUND, {0x10001, 1}, {}, {}, "alarm.wav"),
                              Option(7, ALARM_SWITCH_SOUND, {0x10001, 1}, {}, {}, "alarm.wav")});
    Raise(Alarm(3, 1, "dev-1", 2));
    Raise(Alarm(205, 1, "telv-9", 6, kAlarmClassTelv));
    ASSERT_EQ(m_engine.ActiveAlarms().size(), 2u);
    TakeTrace();
    // Category 4 fits neither record (they have 3 and 21), so both stay.
    PostAlarmCommand(&m_engine, AlarmCmd::StopByCategory, 4, 0);
    Drain();
    EXPECT_EQ(m_engine.ActiveAlarms().size(), 2u);
    PostAlarmCommand(&m_engine, AlarmCmd::StopByCategory, 3, 0);
    // 0 stands for all categories, and still the Telv record has to survive it.
    PostAlarmCommand(&m_engine, AlarmCmd::StopByCategory, 0, 0);
    Drain();
    ASSERT_EQ(m_engine.ActiveAlarms().size(), 1u);
    EXPECT_EQ(m_engine.ActiveAlarms()[0].category, 21);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {"ntf 1551/1", "sound stop", "sound play alarm.wav loop"}))
        << "the Telv alarm's sound takes over";
}

TEST_F(RecordsTest, ConfirmAllOnATabEndsTheRecordsOfTheAlarmsItConfirms)
{
    // A zone of an alarm host and an input of a recorder, both external alarms (category 4),
    // both sounding; the centre's confirm-all on a tab posts its filter value to the engine.
    m_engine.CopyAlarmRelations({Rule("host", 2, 5, 4, RELATE_SOUND_PROMPT), Rule("dvr1", 0, 4, 4, RELATE_SOUND_PROMPT)});
    // Both alarms have category 4, but the host's takes its option from key 6 and the recorder's
    // from key 4.
    m_engine.SetAlarmGlobals({Option(6, ALARM_SWITCH_SOUND, {0x10001, 1}, {}, {}, "alarm.wav"),
                              Option(4, ALARM_SWITCH_SOUND, {0x10001, 1}, {}, {}, "alarm.wav")});
    // Passes the centre's commands on to the real engine, so the test covers the value that the
    // centre sends as well as how the engine reads it.
    struct EngineHost : centretest::RecordingHost {
        CAlarmEngine* engine = nullptr;
        void PostEngineCommand(int code, int p1, int p2) override { PostAlarmCommand(engine, code, p1, p2); }
    } host;
    host.engine = &m_engine;
    AlarmCentreState centre(host);
    centre.m_bShown = true;
    Raise(Alarm(2, 1, "host", 2, kAlarmClassHost));
    Raise(Alarm(2, 1, "dvr1", 0));
    // Nothing in the test forwards alarms between the two, so the centre is told of the same two
    // alarms that the engine got above.
    centre.OnAlarm(2, 1, 2, kAlarmClassHost, "host", 1000);
    centre.OnAlarm(2, 1, 0, kAlarmClassDevice, "dvr1", 1000);
    ASSERT_EQ(m_engine.ActiveAlarms().size(), 2u);
    auto classes = [this] {
        std::vector<int> out;
        for (const AlarmRecord& r : m_engine.ActiveAlarms())
            out.push_back(r.deviceClass);
        return out;
    };

    // The category alone could not tell the two alarms apart, so the value posted for this tab has
    // to select by device class too.
    centre.OnAlarmFilterTab(1179);  // "Host"
    TakeTrace();
    centre.ConfirmAll(1100);
    Drain();
    EXPECT_EQ(classes(), std::vector<int>{kAlarmClassDevice}) << "the zone's record ends, the input's stays";
    EXPECT_TRUE(Has(TakeTrace(), "sound stop"));
    EXPECT_EQ(centre.m_Alarms.size(), 1u);

    // Just the recorder's input is left, and this tab's confirmation has to reach it.
    centre.OnAlarmFilterTab(1176);  // "External"
    centre.ConfirmAll(1200);
    Drain();
    EXPECT_TRUE(m_engine.ActiveAlarms().empty());
}

TEST_F(RecordsTest, AReplayIsEndedByTheNextAlarmBeforeItsRecordsAreMade)
{
    MotionSettings();
    // The replay brings its own camera, with preset 7 and no outputs. The trace therefore shows
    // one preset request and one camera, with no output command and no sound, although the rule of
    // dev-1/2 has them.
    AlarmRelateChannel cam = Camera(3, "dome-1", 0, "7", 0);
    AlarmCommand replay = Alarm(3, 1, "dev-1", 2, 1, "2024-01-15 07:00:00", kRecordStateReplay);
    replay.code = AlarmCmd::AlarmEvent;
    std::strcpy(replay.text2, "Last");
    replay.linkedChannels = NewMemoryCopy(&cam, sizeof cam);
    EXPECT_EQ(Raise(replay), (std::vector<std::string> {"req 603 dome-1/0 op1 7,0", "ntf 1536/2", "ntf 1552"}));
    const std::vector<Note> notes = TakeNotes();
    // The one camera also travels with 1552, as a copy that RecordNote took out of the memory
    // block.
    ASSERT_EQ(notes.back().linked.size(), 1u);
    EXPECT_EQ(Text(notes.back().rec.logText, 256), "Last");
    EXPECT_EQ(notes.back().rec.param1, 3);

    const std::vector<std::string> next = Raise(Alarm(3, 1, "dev-1", 2));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0], "ntf 1551/2") << "the replay's video record goes first";
    // The replay's record has to be gone here, or a second 2 would stand in the list.
    EXPECT_EQ(Kinds(m_engine.ActiveAlarms()), (std::vector<int> {1, 2, 6}));
}

TEST_F(RecordsTest, OptionKeysOfHostAndTelvAlarms)
{
    m_engine.CopyAlarmRelations({Rule("host-1", 3, 5, 4, RELATE_ALARM_PAGE),
                                 Rule("telv-9", 6, 8, AlarmTypeToCategory(205), RELATE_ALARM_PAGE),
                                 Rule("dev-1", 2, 3, 3, RELATE_ALARM_PAGE)});
    m_engine.SetAlarmGlobals({Option(4, ALARM_SWITCH_OUTPUTS), Option(6, ALARM_SWITCH_LINKED_ALARMS),
                              Option(7, ALARM_SWITCH_LINKED_ALARMS | ALARM_SWITCH_OUTPUTS),
                              Option(3, ALARM_SWITCH_LINKED_ALARMS)});
    // ALARM_SWITCH_OUTPUTS is what adds 1536/5 and 1552. Key 4 has it and key 6 does not, so the
    // single 1536/3 shows which option was used.
    EXPECT_EQ(Raise(Alarm(2, 1, "host-1", 3, kAlarmClassHost)), (std::vector<std::string> {"ntf 1536/3"}))
        << "key 6, not the external alarm's 4";
    EXPECT_EQ(Raise(Alarm(205, 1, "telv-9", 6, kAlarmClassTelv)),
              (std::vector<std::string> {"ntf 1536/3", "ntf 1536/5", "ntf 1552"}));
    const std::vector<Note> notes = TakeNotes();
    // 1552 carries the platform's type 205, not the category 21 it maps to.
    EXPECT_EQ(notes.back().rec.param1, 205);
    EXPECT_EQ(m_engine.ActiveAlarms().back().kind, kAlarmRecordVideo) << "the forwarding record";
    EXPECT_EQ(m_engine.ActiveAlarms().back().endMode, kEndModeUnset);
    // The rule has no cameras, so the forwarding record is made with an empty list, and 1552 is
    // sent instead of 1545.
    EXPECT_TRUE(m_engine.ActiveAlarms().back().linkedChannels.empty());
    EXPECT_EQ(Raise(Alarm(3, 1, "dev-1", 2)), (std::vector<std::string> {"ntf 1536/3"}))
        << "no cameras and no forwarding: no 1545 or 1552";
    EXPECT_TRUE(Raise(Alarm(1, 1, "dev-1", 2)).empty()) << "no rule, no linkage";
}

TEST_F(RecordsTest, AForwardingRecordWithoutVideoTakesTheOutputRecordsCameras)
{
    MotionSettings({}, {}, {0x1, 1}, ALARM_SWITCH_ASSISTANT | ALARM_SWITCH_OUTPUTS);
    Raise(Alarm(3, 1, "dev-1", 2));
    // The output record comes first, so its two cameras are there for the forwarding record, which
    // has kind 2 although the video switch is off.
    ASSERT_EQ(Kinds(m_engine.ActiveAlarms()), (std::vector<int> {6, 2}));
    const AlarmRecord& forward = m_engine.ActiveAlarms()[1];
    EXPECT_EQ(forward.linkedChannels.size(), 2u);
    EXPECT_EQ(forward.block.flags, 0);
    EXPECT_EQ(forward.endMode, kEndModeUnset);
    EXPECT_FALSE(Has(After(3600 * 1000), "ntf 1551/2")) << "no end of its own";
}

TEST_F(RecordsTest, AnOptionOfTheKeyWithoutTheBitDoesNotHideALaterOne)
{
    // The sound bit is in the first and third options, the video bit in the second and third. The
    // results must be 2 and 7; 9 or 8 would mean that a later option had won.
    m_engine.SetAlarmGlobals({Option(3, ALARM_SWITCH_SOUND, {0x10001, 2}), Option(3, ALARM_SWITCH_VIDEO, {}, {2, 7}),
                              Option(3, ALARM_SWITCH_SOUND | ALARM_SWITCH_VIDEO, {0x10002, 9}, {2, 8})});
    AlarmSoundOption sound;
    ASSERT_EQ(m_engine.FindGlobalSound(3, sound), 1);
    EXPECT_EQ(sound.modeOrSeconds, 2) << "the first with the bit";
    AlarmVideoOption video;
    ASSERT_EQ(m_engine.FindGlobalVideo(3, video), 1);
    EXPECT_EQ(video.modeOrSeconds, 7);
    // No option of key 3 has these switches, and key 4 has no option at all; each case returns -1.
    EXPECT_EQ(m_engine.FindGlobalAssist(3, video), -1);
    EXPECT_EQ(m_engine.HasGlobalPopup(3), -1);
    EXPECT_EQ(m_engine.FindGlobalSound(4, sound), -1);
}

TEST(AlarmRuleMatch, EachDeviceClassMatchesItsRow)
{
    struct Case {
        int devtype, ruleChannel, ruleCategory;
        int channel, category, deviceClass;
        bool match;
    };
    // With category 5, classes 1 and 2 match although the channels differ (rule 0, alarm 9 or 4).
    // For class 3 the channel decides the devtype: 7 for channel -1, 8 for channel 2. The last two
    // rows differ from a matching one in just the channel or the category.
    const Case cases[] = {
        {7, -1, 5, -1, 5, 3, true},  {8, 2, 5, 2, 5, 3, true},   {7, 2, 5, 2, 5, 3, false},
        {8, 2, 21, 2, 21, 3, true},  {7, 2, 21, 2, 21, 3, false}, {6, 0, 5, 4, 5, 2, true},
        {5, 4, 4, 4, 4, 2, true},    {6, 4, 4, 4, 4, 2, false},   {3, 0, 5, 9, 5, 1, true},
        {6, 0, 5, 9, 5, 1, false},   {3, 2, 3, 2, 3, 1, true},    {5, 2, 3, 2, 3, 1, false},
        {3, 2, 3, 3, 3, 1, false},   {3, 2, 1, 2, 3, 1, false},
    };
    for (const Case& c : cases) {
        const AlarmRelate rule = Rule("dev-1", c.ruleChannel, c.devtype, c.ruleCategory, 0);
        EXPECT_EQ(RuleMatchesAlarm(rule, "dev-1", c.channel, c.category, c.deviceClass), c.match)
            << "devtype " << c.devtype << " class " << c.deviceClass << " category " << c.category;
    }
    EXPECT_FALSE(RuleMatchesAlarm(Rule("dev-1", 2, 3, 3, 0), nullptr, 2, 3, 1));
    // "dev-10" begins with "dev-1", so the ids have to be compared whole.
    EXPECT_FALSE(RuleMatchesAlarm(Rule("dev-1", 2, 3, 3, 0), "dev-10", 2, 3, 1));
}

// ---- timing and sound ----

TEST_F(RecordsTest, RecordsLastAsTheirOptionSays)
{
    struct Row {
        const char* what;
        AlarmOptionTiming sound, video, outputs;
        int state;
        std::uint64_t endsAfter;  // 0: no end of its own within an hour
        std::string endLine;
    };
    // Bit 0 of the flags makes the number a mode: 1 lasts until the alarm ends, 2 is 10 s and 3
    // has no limit. Bit 1 makes it seconds. In {0x10003, 1} both are set and bit 0 wins, so the
    // sound does not stop after 1 s. State 0 is a preview: sound and outputs then last 10 s even
    // with mode 1, while the video has no end of its own.
    const Row rows[] = {
        {"sound mode 2", {0x10001, 2}, {}, {}, 1, 10000, "sound stop"},
        {"sound 30 s", {0x10002, 30}, {}, {}, 1, 30000, "sound stop"},
        {"sound until the alarm ends", {0x10001, 1}, {}, {}, 1, 0, "sound stop"},
        {"sound mode 3", {0x10001, 3}, {}, {}, 1, 0, "sound stop"},
        {"sound without a bit", {0x10000, 30}, {}, {}, 1, 0, "sound stop"},
        {"bit 0 before bit 1", {0x10003, 1}, {}, {}, 1, 0, "sound stop"},
        {"video 20 s", {}, {2, 20}, {}, 1, 20000, "ntf 1551/2"},
        {"video mode 2", {}, {1, 2}, {}, 1, 10000, "ntf 1551/2"},
        {"outputs 5 s", {}, {}, {2, 5}, 1, 5000, "req 608 dome-1/0 op0 1,0"},
        {"preview sound", {0x10001, 1}, {}, {}, 0, 10000, "sound stop"},
        {"preview outputs", {}, {}, {0x1, 1}, 0, 10000, "req 608 dome-1/0 op0 1,0"},
        {"preview video", {}, {2, 20}, {}, 0, 0, "ntf 1551/2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Just the option that the row fills is switched on, so one kind of record runs and an
        // empty list later means that it has ended.
        int switches = 0;
        if (row.sound.flags)
            switches |= ALARM_SWITCH_SOUND;
        if (row.video.flags)
            switches |= ALARM_SWITCH_VIDEO;
        if (row.outputs.flags)
            switches |= ALARM_SWITCH_ASSISTANT;
        MotionSettings(row.sound, row.video, row.outputs, switches);
        // A row without an end leaves its record active, and a repeat of an active alarm does
        // nothing. Without this stop the next row would start no record.
        PostAlarmCommand(&m_engine, AlarmCmd::StopByCategory, 0, 0);
        Drain();
        const std::vector<std::string> started = Raise(Alarm(3, 1, "dev-1", 2, 1, "2024-01-15 08:00:00", row.state));
        ASSERT_FALSE(m_engine.ActiveAlarms().empty());
        if (row.sound.flags) {
            EXPECT_TRUE(Has(started, "sound play alarm.wav loop"));
        }
        if (row.endsAfter == 0) {
            EXPECT_FALSE(Has(After(3600 * 1000), row.endLine));
            continue;
        }
        // Checks the limit from both sides: for 10000 the record is still there at 9999 ms and
        // ends at 10000.
        EXPECT_FALSE(Has(After(row.endsAfter - 1), row.endLine));
        EXPECT_TRUE(Has(After(1), row.endLine));
        EXPECT_TRUE(m_engine.ActiveAlarms().empty());
        EXPECT_FALSE(Has(After(60000), row.endLine)) << "once";
    }
}

TEST_F(RecordsTest, ATalkPausesTheSoundAndTheNextAlarmsSoundFollowsTheFirst)
{
    m_engine.CopyAlarmRelations({Rule("dev-1", 2, 3, 3, RELATE_SOUND_PROMPT), Rule("dev-1", 4, 3, 3, RELATE_SOUND_PROMPT)});
    m_engine.SetAlarmGlobals({Option(3, ALARM_SWITCH_SOUND, {0x10002, 30}, {}, {}, "alarm.wav")});
    // Starts 2000 ms before the tick count overflows, so both records begin before the wrap and
    // end after it. Comparing plain end times would go wrong here.
    m_clock->SetTickMs(0xFFFFFFFFull - 2000);  // the 32-bit tick count wraps meanwhile
    EXPECT_TRUE(Has(Raise(Alarm(3, 1, "dev-1", 2)), "sound play alarm.wav loop"));
    m_clock.Advance(1000);
    EXPECT_FALSE(Has(Raise(Alarm(3, 1, "dev-1", 4)), "sound play alarm.wav loop")) << "one sound at a time";
    // Two records want a sound, but the count covers just the one that is playing.
    EXPECT_EQ(m_engine.SoundCount(), 1);

    m_engine.NoteTalkStarted();
    EXPECT_EQ(After(0), (std::vector<std::string> {"sound stop"}));
    // The stop is sent once; further passes during the talk stay silent.
    EXPECT_EQ(After(0), std::vector<std::string> {});
    m_engine.NoteTalkStopped();
    m_engine.NoteTalkStopped();  // never below 0
    EXPECT_EQ(m_engine.TalkCount(), 0);
    // The first record is still active, so its sound starts again. The pause does not lengthen it:
    // its 30 s still count from the alarm.
    EXPECT_EQ(After(0), (std::vector<std::string> {"sound play alarm.wav loop"}));

    // The first record's 30 s end across the wrap; the second's sound starts in the same pass.
    EXPECT_EQ(After(29000 - 1), std::vector<std::string> {});
    // The second alarm came 1000 ms after the first and its 30 s count from then, not from the
    // start of its sound. It is therefore heard just for its last 1000 ms, from 30000 to 31000.
    EXPECT_EQ(After(1), (std::vector<std::string> {"sound stop", "sound play alarm.wav loop"}));
    EXPECT_EQ(After(1000), (std::vector<std::string> {"sound stop"}));
    EXPECT_EQ(m_engine.SoundCount(), 0);
}

TEST_F(RecordsTest, AVideoInTheCentresTalkStaysUntilConfirmed)
{
    MotionSettings({}, {2, 20}, {}, ALARM_SWITCH_VIDEO);
    Raise(Alarm(3, 1, "dev-1", 2));
    // The talk is with the second camera of the record, so the match must not stop at the first
    // one.
    m_engine.SetCentreTalk(true, "dome-2", 1);
    EXPECT_FALSE(Has(After(60000), "ntf 1551/2"));
    EXPECT_EQ(m_engine.ActiveAlarms().at(0).endMode, kEndModeInTalk);
    // The end of the talk does not bring the 20 s back. The record has no timer left, hence the
    // infinite wait, and goes when the alarm is confirmed.
    m_engine.SetCentreTalk(false, "", 0);
    EXPECT_FALSE(Has(After(60000), "ntf 1551/2")) << "its seconds no longer count";
    EXPECT_EQ(m_engine.IdleWaitMs(), INFINITE);
    EXPECT_TRUE(Has(Raise(Alarm(3, 3, "dev-1", 2)), "ntf 1551/2"));
}

TEST_F(RecordsTest, OnlyExistingLocalWavOrMp3FilesAreSounded)
{
    // The upper-case ending checks that the comparison ignores case, and its case below that a
    // full path works as well as a bare name.
    m_dir.writeFile(QStringLiteral("sounds/bell.MP3"), "ID3");
    m_dir.writeFile(QStringLiteral("bell.txt"), "x");
    // A folder with a matching name: existing and ending in .wav is not enough, it has to be a
    // file.
    QDir().mkpath(m_dir.path() + QStringLiteral("folder.wav"));
    const struct {
        QString path;
        bool plays;
    } cases[] = {
        {QStringLiteral("alarm.wav"), true},
        {m_dir.path() + QStringLiteral("sounds/bell.MP3"), true},
        {QStringLiteral("bell.txt"), false},
        {QStringLiteral("missing.wav"), false},
        {QStringLiteral("folder.wav"), false},
        {QStringLiteral("//server/share/alarm.wav"), false},
        {QStringLiteral("http://host/alarm.wav"), false},
        {QString(), false},
    };
    // A refused path comes back as an empty string, so a caller needs no separate result for it.
    for (const auto& c : cases)
        EXPECT_EQ(!PlayableAlarmSoundPath(c.path).isEmpty(), c.plays) << c.path.toStdString();
}

TEST(PlaySound, FilesLoopThroughTheInstalledOutputAndNoFileStops)
{
    Trace trace;
    TraceSound sound(trace);
    // The output is a local object, so it has to be taken out again before the test returns.
    SetSoundOutput(&sound);
    EXPECT_EQ(PlaySoundW(QStringLiteral("/tmp/a.wav"), 0, SND_FILENAME | SND_LOOP | SND_ASYNC), TRUE);
    EXPECT_EQ(PlaySoundW(QStringLiteral("/tmp/b.wav"), 0, SND_FILENAME | SND_ASYNC), TRUE);
    // Without SND_FILENAME the text would be a system sound's name. The call returns FALSE and
    // leaves no line in the trace.
    EXPECT_EQ(PlaySoundW(QStringLiteral("SystemAsterisk"), 0, SND_ASYNC), FALSE) << "only files";
    EXPECT_EQ(PlaySoundW(static_cast<const char16_t*>(nullptr), 0, 0), TRUE);
    SetSoundOutput(nullptr);
    // The lines hold bare file names because TraceSound cuts the path at its last slash.
    EXPECT_EQ(trace.Lines(), (std::vector<std::string> {"sound play a.wav loop", "sound play b.wav", "sound stop"}));
}

TEST(PlaySound, TheDefaultOutputTakesCallsFromAWorkerAndPlaysOnTheInterfaceThread)
{
    testsupport::TempProgramDir dir;
    QFile::copy(testsupport::SourcePath(QStringLiteral("data/Alarm/alarm.wav")), dir.file(QStringLiteral("alarm.wav")));
    // With no output installed, PlaySoundW falls back to the default one.
    SetSoundOutput(nullptr);
    BOOL started = FALSE;
    std::thread worker([&] { started = PlaySoundW(dir.file(QStringLiteral("alarm.wav")), 0, SND_FILENAME | SND_LOOP | SND_ASYNC); });
    // The join comes before the read of started, so the plain variable needs no lock.
    worker.join();
    EXPECT_EQ(started, TRUE);
    // The worker has just handed the work over; the interface thread is this one and has to run
    // its events before the sound can start.
    testsupport::PumpEvents(20);
    // An empty name stops the sound, again from another thread. The events are pumped once more so
    // that the stop is carried out before the folder with the file goes away.
    std::thread stopper([] { PlaySoundW(QString(), 0, 0); });
    stopper.join();
    testsupport::PumpEvents(20);
}
