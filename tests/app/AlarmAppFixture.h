#pragma once
// The whole program on the fake clock (local 2024-01-15 08:00:00) with the demo alarm settings
// in its program folder, silent sound and one 1280 x 1024 monitor: the base of the alarm
// centre's end-to-end tests.

#include "tests/app/AppStartFixture.h"

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "platform/audio/PlaySound.h"
#include "platform/win/Screens.h"
#include "tests/support/FakeClock.h"

#include <cstdint>
#include <functional>

namespace apptest {

class SilentSound : public ISoundOutput {
public:
    bool Play(const QString&, bool) override { return true; }
    void Stop() override {}
};

class AlarmAppFixture : public AppStartFixture {
protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        SetLanguage("English");
        SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true}});
        InstallDemoSettings();
        SetSoundOutput(&m_sound);
    }
    // Logs in through the login dialog and waits until the session is ready.
    void StartSession(COrvaZevirEvaradaApp& app)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithLogin(*m_script, app));
        ASSERT_TRUE(PumpWithClock([] { return g_bSessionReady.load() != 0; }));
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
    static CAlarmDlg* Centre() { return GetAppContext()->m_windows.pAlarmDlg; }

    testsupport::FakeClock m_clock;  // local 2024-01-15 08:00:00
    testsupport::ScopedInteractionScript m_script;
    SilentSound m_sound;
};

}  // namespace apptest
