#include "tests/alarm/EngineFixture.h"

#include <QDir>
#include <QFile>

namespace alarmtest {

namespace {

// Tests that start the engine's worker have notes recorded on that thread while the test thread
// takes them.
std::mutex g_notesMutex;
std::vector<Note> g_notes;
Trace* g_trace = nullptr;

void RecordNote(UINT code, const void* payload, int extra)
{
    Note note;
    note.code = code;
    note.rec = BuildAlarmUiNotify(code, payload, extra);
    // These two codes can carry a memory block of linked cameras. It is copied into the note and
    // freed here, so rec.payload afterwards is a number without a live block; tests read linked
    // instead.
    if ((code == LogicNtf::AlarmLinkage || code == LogicNtf::AlarmNoLinkage) && note.rec.payload) {
        const auto* array = static_cast<const AlarmRelateChannel*>(ResolveMemory(note.rec.payload));
        note.linked.assign(array, array + MemorySize(note.rec.payload) / sizeof(AlarmRelateChannel));
        DeleteMemory(note.rec.payload);
    }
    std::string line = "ntf " + std::to_string(code);
    // For these codes the extra value is part of the line, as in "ntf 1536/3"; other codes give a
    // plain "ntf 1530".
    if (code == LogicNtf::AlarmLinkageStep || code == LogicNtf::AlarmRecordRemoved)
        line += "/" + std::to_string(extra);
    if (g_trace)
        g_trace->Add(line);
    std::lock_guard<std::mutex> lock(g_notesMutex);
    g_notes.push_back(note);
}

}  // namespace

EngineTest::EngineTest()
{
    {
        std::lock_guard<std::mutex> lock(g_notesMutex);
        g_notes.clear();
    }
    g_trace = &m_trace;
    m_engine.SetLogicMdl(&m_logic);
    m_engine.m_pfnNotify = RecordNote;
    SetSoundOutput(&m_sound);
}

EngineTest::~EngineTest()
{
    // The engine is stopped first, because until then it may still call RecordNote, the sound
    // output or the logic module.
    m_engine.Stop();
    SetSoundOutput(nullptr);
    g_trace = nullptr;
}

void EngineTest::Drain()
{
    // A pass runs at most one command and one event. The limit of 1000 passes ends the loop if a
    // queue keeps refilling, instead of hanging the test.
    for (int i = 0; i < 1000 && (m_engine.PendingCommands() || m_engine.PendingEvents()); ++i)
        m_engine.RunPass();
}

void EngineTest::UseSettings(const QString& name)
{
    m_engine.SetAlarmFolder(m_dir.path() + QStringLiteral("Alarm/"));
    m_engine.SetAlarmConfigName(name);
}

QString EngineTest::SettingsFile(const QString& suffix) const
{
    return m_dir.path() + QStringLiteral("Alarm/") + m_engine.AlarmConfigName() + suffix;
}

std::vector<Note> EngineTest::TakeNotes()
{
    std::lock_guard<std::mutex> lock(g_notesMutex);
    std::vector<Note> out;
    out.swap(g_notes);
    return out;
}

std::vector<std::string> EngineTest::TakeNoteCodes()
{
    std::vector<std::string> codes;
    for (const Note& n : TakeNotes()) {
        std::string line = std::to_string(n.code);
        if (n.code == LogicNtf::AlarmLinkageStep || n.code == LogicNtf::AlarmRecordRemoved)
            line += "/" + std::to_string(n.rec.param2);
        codes.push_back(line);
    }
    return codes;
}

// state goes into p2: the tests send 1 for a beginning, 2 for an end and 3 for a confirmation.
// stateField fills c.state, where 0 makes a preview and kRecordStateReplay a replay.
AlarmCommand EngineTest::Alarm(int type, int state, const char* device, int channel, int deviceClass,
                               const char* time, int stateField)
{
    AlarmCommand c = MakeAlarmCommand(AlarmCmd::PlatformAlarm, type, state);
    std::strncpy(c.deviceId, device, sizeof c.deviceId - 1);
    std::strncpy(c.text1, time, sizeof c.text1 - 1);
    c.channel = channel;
    c.state = stateField;
    c.deviceClass = deviceClass;
    return c;
}

tagAlarmParam Channel(int id, const char* device, int channel, int devtype, std::uint32_t bits)
{
    tagAlarmParam p;
    p.id = id;
    std::strncpy(p.devid, device, sizeof p.devid - 1);
    p.chlindex = channel;
    p.devtype = devtype;
    p.alarmtype = bits;
    return p;
}

AlarmTask Task(int id, const QString& name, int used, std::vector<tagAlarmParam> channels)
{
    AlarmTask t;
    t.id = id;
    t.SetName(name);
    t.used = used;
    t.channels = std::move(channels);
    return t;
}

// preset is text, and "0" means that no preset is called. outputs is a bit mask: 0x1 leads to one
// output command, 0x6 to two.
AlarmRelateChannel Camera(int window, const char* device, int channel, const char* preset, int outputs)
{
    AlarmRelateChannel c;
    c.id = window;
    std::strncpy(c.devid, device, sizeof c.devid - 1);
    c.chlindex = channel;
    std::strncpy(c.point, preset, sizeof c.point - 1);
    c.nparam2 = outputs;
    return c;
}

AlarmRelate Rule(const char* device, int channel, int devtype, int category, int bits,
                 std::vector<AlarmRelateChannel> cameras)
{
    AlarmRelate r;
    std::strncpy(r.devid, device, sizeof r.devid - 1);
    r.chlindex = channel;
    r.devtype = devtype;
    r.alarmtype = category;
    r.nparam2 = bits;
    r.cameras = std::move(cameras);
    return r;
}

AlarmGlobal Option(int key, int switches, AlarmOptionTiming sound, AlarmOptionTiming video,
                   AlarmOptionTiming outputs, const char* soundFile)
{
    AlarmGlobal g;
    g.alarmtype = key;
    g.nswitch = switches;
    // Assigning through the base type replaces just the timing part, so one timing type serves the
    // three options.
    static_cast<AlarmOptionTiming&>(g.sound) = sound;
    std::strncpy(g.sound.szParam10, soundFile, sizeof g.sound.szParam10 - 1);
    static_cast<AlarmOptionTiming&>(g.video) = video;
    static_cast<AlarmOptionTiming&>(g.assistant) = outputs;
    return g;
}

}  // namespace alarmtest
