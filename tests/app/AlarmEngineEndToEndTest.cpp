// The alarm engine in the whole program on the fake clock: the administrator logs in with the
// demo alarm settings, the running task arms the HQ recorder's lobby on the platform, the
// platform's scheduled motion alarm calls the front dome's preset 3 and switches its light on
// and, after the option's 5 seconds, off, the alarm sound plays for the option's 20 seconds,
// and quitting writes the settings file.

#include "tests/app/AppStartFixture.h"

#include "alarm/AlarmEngine.h"
#include "platform/audio/PlaySound.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"

#include <QFile>

#include <mutex>

namespace apptest {
namespace {

class RecordedSound : public ISoundOutput {
public:
    bool Play(const QString& path, bool loop) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(QStringLiteral("play ") + path.section(QLatin1Char('/'), -2) + (loop ? " loop" : ""));
        return true;
    }
    void Stop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(QStringLiteral("stop"));
    }
    QStringList Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    QStringList m_events;
};

class AlarmEngineEndToEnd : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 728), true}});
        InstallDemoSettings();
        SetSoundOutput(&m_sound);
    }
    void TearDown() override
    {
        SetSoundOutput(nullptr);
        SetMonitorsForTest({});
        AppStartFixture::TearDown();
    }
    bool PumpWithClock(const std::function<bool()>& done, std::uint64_t step = 5)
    {
        return testsupport::PumpUntil([&] {
            m_clock.Advance(step);
            return done();
        });
    }
    static bool Armed(const char* id, int channel, int type, int deviceClass)
    {
        BYTE armed = 0;
        Sim()->QueryAlarmState(id, channel, type, &armed, deviceClass);
        return armed != 0;
    }
    static void Post(const LogicCommand& command) { GetAppContext()->SendLogicCommand(&command); }

    testsupport::FakeClock m_clock;  // local 2024-01-15 08:00:00
    testsupport::ScopedInteractionScript m_script;
    RecordedSound m_sound;
};

TEST_F(AlarmEngineEndToEnd, AScheduledMotionAlarmCallsThePresetSwitchesTheLightAndSounds)
{
    const QString settings = m_dir.file(QStringLiteral("Alarm/admin-127.0.0.1.orvaalarm"));
    ASSERT_TRUE(QFile::exists(settings));
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
    ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
    ASSERT_TRUE(PumpWithClock([] { return Armed("101", 0, 3, 1); })) << "the running task is armed";
    EXPECT_TRUE(Armed("205", -1, 2, 2));
    EXPECT_TRUE(Armed("305", 0, 205, 3));
    EXPECT_FALSE(Armed("201", 2, 3, 1)) << "the plan's task runs only in the evening";

    // Preset 3 of the front dome where it looks now; then the dome turns away.
    Post(BuildPtzCommand(LogicReq::PtzPreset, 2, 0, 3, 0, "102", QStringLiteral("Gate")));
    ASSERT_TRUE(Sim()->WaitIdle());
    const PtzPosition gate = Sim()->GetPtzPosition("102", 0);
    Post(BuildPtzCommand(LogicReq::PtzMove, 1, 0, 8, 0, "102"));
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_NE(Sim()->GetPtzPosition("102", 0).tilt, gate.tilt);
    EXPECT_TRUE(m_sound.Events().isEmpty());

    // 08:00:30: the lobby's motion.
    m_clock.Advance(30000 - 5);
    const std::uint64_t alarmDue = m_clock->TickMs() + 5;
    ASSERT_TRUE(PumpWithClock([] { return Sim()->GetPtzPosition("102", 0).light; }, 1));
    ASSERT_TRUE(Sim()->WaitIdle());
    const PtzPosition called = Sim()->GetPtzPosition("102", 0);
    EXPECT_EQ(called.tilt, gate.tilt) << "the dome is back at preset 3";
    EXPECT_EQ(called.pan, gate.pan);
    EXPECT_TRUE(Sim()->GetPtzPosition("204", 0).light);
    ASSERT_TRUE(PumpWithClock([&] { return !m_sound.Events().isEmpty(); }, 1));
    EXPECT_EQ(m_sound.Events(), QStringList {QStringLiteral("play Alarm/alarm.wav loop")});

    // The lights go off once, 5 seconds on; the sound stops after 20. The waits move the clock
    // on by however many passes a loaded machine needs: the check is timed from the alarm's
    // moment, which no record starts before.
    const std::uint64_t sinceAlarm = m_clock->TickMs() - alarmDue;
    if (sinceAlarm < 4900) {
        m_clock.Advance(4900 - sinceAlarm);
        ASSERT_TRUE(Sim()->WaitIdle());
        EXPECT_TRUE(Sim()->GetPtzPosition("102", 0).light);
    }
    ASSERT_TRUE(PumpWithClock([] { return !Sim()->GetPtzPosition("102", 0).light; }, 10));
    EXPECT_TRUE(PumpWithClock([] { return !Sim()->GetPtzPosition("204", 0).light; }, 1));
    m_clock.Advance(14000);
    ASSERT_TRUE(PumpWithClock([&] { return m_sound.Events().size() == 2; }, 10));
    EXPECT_EQ(m_sound.Events().back(), QStringLiteral("stop"));

    // Quitting writes the settings once more.
    ASSERT_TRUE(QFile::remove(settings));
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("name=\"Lobby and yard\""));
    EXPECT_TRUE(written.contains("name=\"Evenings\""));
}

}  // namespace
}  // namespace apptest
