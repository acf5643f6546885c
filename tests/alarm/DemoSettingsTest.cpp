// The demo alarm settings: they load whole, and their running task arms what the demo
// platform's schedule raises.
#include "tests/alarm/EngineFixture.h"

#include <QFile>

using namespace alarmtest;

TEST_F(EngineTest, TheDemoSettingsArmTheScheduledSources)
{
    // The demo data is copied and the settings are chosen before the load is posted, since the
    // posted command does its work while Drain runs and needs both in place by then.
    testsupport::CopyTree(testsupport::SourcePath(QStringLiteral("data/Alarm")), m_dir.path() + QStringLiteral("Alarm/"));
    UseSettings(QStringLiteral("admin-127.0.0.1"));
    PostAlarmCommand(&m_engine, AlarmCmd::LoadSettings, 0, 0);
    Drain();
    ASSERT_TRUE(m_engine.SettingsLoaded());
    // The trace is compared as a whole, so a missing, extra or reordered entry fails here. Source
    // 205 is subscribed with -1 for the whole host, although the relation looked up further down
    // is for its zone 2.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string> {
                               "ntf 1525", "reset", "req 1021 Evenings/0", "req 1016 Lobby and yard/0",
                               "sub 3 101/0 c1 on", "sub 2 205/-1 c2 on", "sub 2 305/0 c3 on",
                               "sub 205 305/0 c3 on", "ntf 1527", "ntf 1538"}));

    AlarmGlobalVector globals;
    m_engine.GetAlarmGlobals(globals);
    std::vector<int> keys;
    // The keys are kept in the order the engine returns them, which puts -1 last, after 7.
    for (const AlarmGlobal& g : globals)
        keys.push_back(g.alarmtype);
    EXPECT_EQ(keys, (std::vector<int> {1, 2, 3, 4, 5, 6, 7, -1}));
    AlarmSoundOption sound;
    ASSERT_EQ(m_engine.FindGlobalSound(3, sound), 1);
    EXPECT_EQ(sound.flags, 0x10002);
    EXPECT_EQ(sound.modeOrSeconds, 20);
    EXPECT_FALSE(PlayableAlarmSoundPath(QString::fromLatin1(sound.szParam10)).isEmpty());

    AlarmRelate lobby;
    ASSERT_EQ(m_engine.FindAlarmRelate("101", 0, 3, 1, lobby), 1);
    // The size checks are ASSERTs because the lines after them index the vectors.
    ASSERT_EQ(lobby.cameras.size(), 2u);
    EXPECT_EQ(LinkedPresetNumber(lobby.cameras[0]), 3);
    // Its linkage reaches the CDS server 3, a spoken-text target and the first screen of VMS server 2.
    EXPECT_EQ(lobby.cds, std::vector<std::int32_t>{3});
    ASSERT_EQ(lobby.tts.size(), 1u);
    EXPECT_STREQ(lobby.tts[0].ip, "192.168.1.9");
    EXPECT_EQ(lobby.tts[0].port, 9100);
    ASSERT_EQ(lobby.tvs.size(), 1u);
    EXPECT_EQ(lobby.tvs[0].devid, 2);
    EXPECT_EQ(lobby.tvs[0].chlindex, 0);
    EXPECT_NE(lobby.nparam2 & RELATE_TV_WALL, 0);
    AlarmRelate zone;
    EXPECT_EQ(m_engine.FindAlarmRelate("205", 2, 4, 2, zone), 1);
    AlarmRelate telv;
    // The third argument is derived from 205, the type that the trace shows subscribed for 305/0.
    EXPECT_EQ(m_engine.FindAlarmRelate("305", 0, AlarmTypeToCategory(205), 3, telv), 1);
}
