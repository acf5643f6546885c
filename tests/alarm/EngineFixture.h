#pragma once
// An alarm engine driven pass by pass on a fake clock, with a logic module, a sound output
// and a notification callback that write one shared trace.

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"
#include "platform/audio/PlaySound.h"
#include "tests/support/FakeClock.h"
#include "tests/support/NullLogic.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace alarmtest {

// One line per thing the engine did, in order: "sub 3 dev-1/2 c1 on", "req 603 dev-1/2 3",
// "ntf 1536/3", "sound play x.wav", "reset".
class Trace {
public:
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

inline std::string Text(const char* field, std::size_t width) { return std::string(field, ::strnlen(field, width)); }

// A beginning alarm (801) as the dispatcher hands it to the alarm centre.
inline LogicNotify AlarmNotice(const char* device, int type, int channel, int deviceClass = 1)
{
    LogicNotify n {};
    n.code = 801;
    n.param1 = type;
    n.param2 = 1;
    n.value1 = channel;
    n.value2 = deviceClass;
    std::strncpy(n.deviceId, device, sizeof n.deviceId - 1);
    return n;
}

class TraceLogic : public testsupport::NullLogicMdl {
public:
    explicit TraceLogic(Trace& trace) : m_trace(trace) {}
    void ResetAlarmSubscriptions() override { m_trace.Add("reset"); }
    int SubscribeAlarm(const AlarmSubscription* s, int flag) override
    {
        m_trace.Add("sub " + std::to_string(s->alarmType) + " " + Text(s->id, sizeof s->id) + "/" +
                    std::to_string(s->number) + " c" + std::to_string(s->category) + (s->on ? " on" : " off") +
                    (flag == 1 ? "" : " flag?"));
        return 0;
    }
    int PostCommand(const LogicCommand* c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        requests.push_back(*c);
        std::string line = "req " + std::to_string(c->code) + " " + Text(c->deviceId, 256) + "/" +
                           std::to_string(c->param2);
        if (c->code == 603 || c->code == 608)
            line += " op" + std::to_string(c->param1) + " " + std::to_string(c->value1) + "," +
                    std::to_string(c->value2);
        m_trace.Add(line);
        return 0;
    }
    std::vector<LogicCommand> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return requests;
    }

private:
    Trace& m_trace;
    std::mutex m_mutex;
    std::vector<LogicCommand> requests;
};

class TraceSound : public ISoundOutput {
public:
    explicit TraceSound(Trace& trace) : m_trace(trace) {}
    bool Play(const QString& path, bool loop) override
    {
        m_trace.Add("sound play " + path.section(QLatin1Char('/'), -1).toStdString() + (loop ? " loop" : ""));
        return true;
    }
    void Stop() override { m_trace.Add("sound stop"); }

private:
    Trace& m_trace;
};

// The notifications the engine sent, packed as the dispatcher receives them.
struct Note {
    UINT code = 0;
    LogicNotify rec {};
    std::vector<AlarmRelateChannel> linked;  // the copy that travels with 1545 and 1552
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Runs passes until both queues are empty.
    void Drain();
    // The engine's settings name and folder in the test's program directory.
    void UseSettings(const QString& name = QStringLiteral("admin-10.0.0.5"));
    QString SettingsFile(const QString& suffix = QStringLiteral(".orvaalarm")) const;
    std::vector<Note> TakeNotes();
    // Notification codes (with the extra value for 1536 and 1551: "1536/3").
    std::vector<std::string> TakeNoteCodes();
    std::vector<std::string> TakeTrace() { return m_trace.Take(); }

    static AlarmCommand Alarm(int type, int state, const char* device, int channel, int deviceClass = 1,
                              const char* time = "2024-01-15 08:00:00", int stateField = 1);

    testsupport::TempProgramDir m_dir;
    testsupport::FakeClock m_clock;
    Trace m_trace;
    TraceLogic m_logic {m_trace};
    TraceSound m_sound {m_trace};
    CAlarmEngine m_engine;
};

// Small builders of settings records.
tagAlarmParam Channel(int id, const char* device, int channel, int devtype, std::uint32_t bits);
AlarmTask Task(int id, const QString& name, int used, std::vector<tagAlarmParam> channels = {});
AlarmRelateChannel Camera(int window, const char* device, int channel, const char* preset, int outputs);
AlarmRelate Rule(const char* device, int channel, int devtype, int category, int bits,
                 std::vector<AlarmRelateChannel> cameras = {});
AlarmGlobal Option(int key, int switches, AlarmOptionTiming sound = {}, AlarmOptionTiming video = {},
                   AlarmOptionTiming outputs = {}, const char* soundFile = "");

}  // namespace alarmtest
