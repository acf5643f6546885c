// The settings file and the fixed-record files of an import, as the engine reads and writes
// them.
#include "tests/alarm/EngineFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace alarmtest;

namespace {
// Matches a whole line at any position, so a test can look for one trace entry without fixing the
// ones around it.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

TEST_F(EngineTest, EditorSavesWriteTheUsersFileAndTellTheirEditor)
{
    // The settings name joins user and address with a hyphen, giving admin-10.0.0.5. The
    // .orvaalarm ending belongs to the path, which is why the second engine below gets the same
    // name without it.
    UseSettings(AlarmSettingsName(QStringLiteral("admin"), QStringLiteral("10.0.0.5")));
    EXPECT_EQ(SettingsFile(), m_dir.path() + QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm"));
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 0)}});
    PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, kSaveByTaskEditor, 0);
    Drain();
    EXPECT_TRUE(m_dir.readFile(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm")).contains("Gate"));
    AlarmPlan plan;
    plan.id = 3;
    plan.SetName(QStringLiteral("Weekend"));
    m_engine.SetAlarmPlans({{3, plan}});
    // The plan must be set before this post is drained, as the save writes what the engine holds
    // at that time. The three saves go to the same file and differ only in the origin passed as
    // first parameter.
    PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, kSaveByPlanEditor, 0);
    PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, kSaveByGlobalEditor, 0);
    PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, kSaveByRelateEditor, 0);
    Drain();
    EXPECT_TRUE(m_dir.readFile(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm")).contains("Weekend"));
    // The origin picks the note, and notes keep the order of the posts: task 1526, plan 1541,
    // global 1528, relation 1531. The first one is still here because the earlier Drain did not
    // take it.
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1526", "1541", "1528", "1531"}));

    // What was saved comes back at the next login, and re-arms.
    CAlarmEngine next;
    // A fresh engine holds no tasks of its own, so the one counted below can only come from the
    // saved file.
    next.SetAlarmFolder(m_dir.path() + QStringLiteral("Alarm/"));
    next.SetAlarmConfigName(QStringLiteral("admin-10.0.0.5"));
    next.SetLogicMdl(&m_logic);
    PostAlarmCommand(&next, AlarmCmd::LoadSettings, 0, 0);
    // A single pass handles just the load. Draining here would also run the command that the load
    // queues, and the pending count of 1 could not be seen.
    EXPECT_TRUE(next.RunPass());
    EXPECT_EQ(next.PendingCommands(), 1u) << "command 3 follows";
    AlarmTaskMap tasks;
    next.GetAlarmTasks(tasks);
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(next.SettingsLoaded());
}

TEST_F(EngineTest, APathThatCannotBeBuiltWritesNothingAndAnswersTheEditor)
{
    // UseSettings is not called in this test, so the engine has no settings name to build a path
    // from.
    PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, kSaveByTaskEditor, 0);
    PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);
    PostAlarmCommand(&m_engine, AlarmCmd::SaveTasks, 0, 0);
    Drain();
    // Only the editor's save is answered, as a failed write, so its Save is offered again.
    const std::vector<Note> notes = TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, LogicNtf::AlarmTasksSaved);
    EXPECT_EQ(notes[0].rec.param1, 1);
    EXPECT_EQ(m_engine.PendingCommands(), 0u);

    // An overlong name is cut rather than refused: 300 characters go in and 255 remain.
    m_engine.SetAlarmConfigName(QString(300, QLatin1Char('n')));
    EXPECT_EQ(m_engine.AlarmConfigName().size(), 255);
}

TEST_F(EngineTest, ABinaryImportLoadsTheFilesThatExistAndCreatesAMissingOne)
{
    UseSettings();
    m_engine.SetAlarmTasks({{7, Task(7, QStringLiteral("Gate"), 1, {Channel(1, "dev-1", 2, 3, ALARM_BIT_MOTION)})}});
    m_engine.SetAlarmGlobals({Option(3, ALARM_SWITCH_SOUND)});
    AlarmRelate rule = Rule("dev-1", 2, 3, 3, RELATE_SOUND_PROMPT);
    rule.id = 1;
    m_engine.CopyAlarmRelations({rule});
    for (int code : {AlarmCmd::SaveTasks, AlarmCmd::SaveGlobals, AlarmCmd::SaveRelations})
        PostAlarmCommand(&m_engine, code, 0, 0);
    Drain();
    // Three commands give four notes here. Taking them now also empties the list, so the later
    // comparison sees the notes of the import alone.
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1541", "1526", "1528", "1531"}));
    // With the plan file gone, the import meets one missing file among the existing ones.
    QFile::remove(SettingsFile(QStringLiteral("-plan.orvaa")));
    // Clears the engine's memory after the save, so each count of 1 below has to come from a file.
    // Doing this before the Drain above would save empty lists.
    m_engine.SetAlarmTasks({});
    m_engine.SetAlarmGlobals({});
    m_engine.CopyAlarmRelations({});

    for (int code : kAlarmContainerImportCommands)
        PostAlarmCommand(&m_engine, code, 0, 0);
    Drain();
    EXPECT_EQ(TakeNoteCodes(), (std::vector<std::string> {"1540", "1525", "1529", "1532", "1550", "1527", "1538"}));
    AlarmTaskMap tasks;
    m_engine.GetAlarmTasks(tasks);
    EXPECT_EQ(tasks.size(), 1u);
    AlarmGlobalVector globals;
    m_engine.GetAlarmGlobals(globals);
    EXPECT_EQ(globals.size(), 1u);
    AlarmRelateVector rules;
    m_engine.GetAlarmRelations(rules);
    EXPECT_EQ(rules.size(), 1u);
    EXPECT_TRUE(Has(TakeTrace(), "sub 3 dev-1/2 c1 on"));
}

TEST_F(EngineTest, AnEditorsSaveTellsWhetherTheFileWasWritten)
{
    UseSettings();
    for (int origin : {kSaveByTaskEditor, kSaveByPlanEditor, kSaveByGlobalEditor, kSaveByRelateEditor})
        PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, origin, 0);
    Drain();
    for (const Note& note : TakeNotes())
        EXPECT_EQ(note.rec.param1, 0) << note.code;

    // A folder where the file belongs: nothing can be written, and each editor hears so.
    QFile::remove(SettingsFile());
    // The file has to be removed first, since mkpath cannot make a folder where a file of that
    // name exists.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    for (int origin : {kSaveByTaskEditor, kSaveByPlanEditor, kSaveByGlobalEditor, kSaveByRelateEditor})
        PostAlarmCommand(&m_engine, AlarmCmd::SaveSettings, origin, 0);
    Drain();
    const std::vector<Note> notes = TakeNotes();
    // Checks the count before the loop, which would pass without looking at anything if no editor
    // were answered.
    ASSERT_EQ(notes.size(), 4u);
    for (const Note& note : notes)
        EXPECT_EQ(note.rec.param1, 1) << note.code;
}
