// The alarm centre's sources in the whole program on the fake clock with the demo alarm
// settings: a double click on the lobby's motion alarm selects the lobby channel in the
// centre's device tree; the plate server's scheduled analysis alarm, which the running task
// arms and a rule links, brings the closed centre up again with its sound and its linked camera,
// and the centre keeps and lists it without counting it.

#include "tests/app/AlarmAppFixture.h"

#include "alarm/AlarmDlg.h"
#include "alarm/RelateWndToolDlg.h"
#include "core/AlarmTypeNames.h"
#include "core/BottomToolDlg.h"
#include "model/OrganizationStore.h"
#include "platform/audio/PlaySound.h"
#include "platform/win/Clock.h"
#include "tests/support/Input.h"

#include <QTreeWidget>

#include <cstring>
#include <mutex>

namespace apptest {
namespace {

class CountedSound : public ISoundOutput {
public:
    bool Play(const QString&, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_plays;
        return true;
    }
    void Stop() override {}
    int Plays()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_plays;
    }

private:
    std::mutex m_mutex;
    int m_plays = 0;
};

class AlarmCentreSourcesEndToEnd : public AlarmAppFixture {
protected:
    void SetUp() override
    {
        AlarmAppFixture::SetUp();
        SetSoundOutput(&m_counted);
        m_start = GetClock().WallMs();  // 08:00:00
    }
    // Advances the clock to `seconds` after 08:00:00, less a few milliseconds.
    void AdvanceTo(int seconds) { m_clock.Advance(m_start + std::uint64_t(seconds) * 1000 - GetClock().WallMs() - 5); }
    static const tagAlarmInfo* TelvAlarm(CAlarmDlg* centre)
    {
        for (const auto& [serial, alarm] : centre->m_state.m_Alarms)
            if (alarm.deviceClass == kAlarmClassTelv)
                return &alarm;
        return nullptr;
    }

    // Whether the centre's linkage videos show the linked camera for the alarm of `source`.
    static bool ShowsLinked(CAlarmDlg* centre, const char* source, const char* linked, int channel)
    {
        for (const LinkageVideoEntry& video : centre->m_LinkageVideos)
            if (std::strcmp(video.deviceId, source) == 0 && std::strcmp(video.linkedId, linked) == 0 &&
                video.linkedChannel == channel && video.window != 0)
                return true;
        return false;
    }
    bool Before(int seconds) const { return GetClock().WallMs() < m_start + std::uint64_t(seconds) * 1000; }

    CountedSound m_counted;
    std::uint64_t m_start = 0;
};

TEST_F(AlarmCentreSourcesEndToEnd, ADoubleClickLocatesTheLobbyAndThePlateServersAlarmIsListedAndLinked)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);

    // 08:00:30: the lobby's motion brings the centre up with its row.
    AdvanceTo(30);
    ASSERT_TRUE(PumpWithClock([&] { return centre->IsWindowVisible() && centre->m_AlarmList.GetItemCount() == 1; }, 1));
    COrganizationStore* store = GetAppContext()->OrganizationStore();
    HTREEITEM lobby = nullptr;
    {
        CSingleLock lock(&store->Lock(), TRUE);
        lobby = centre->m_DevTree.FindItemById(store->FindDeviceById("101"), 0, FL_NODE_CHANNEL);
    }
    ASSERT_NE(lobby, nullptr) << "the centre's tree lists the lobby";
    EXPECT_NE(centre->m_DevTree.GetSelectedItem(), lobby);
    QTreeWidget* list = centre->m_AlarmList.GetTreeWidget();
    ASSERT_NE(list, nullptr);
    const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
    testsupport::MouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    testsupport::MouseDoubleClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_EQ(centre->m_DevTree.GetSelectedItem(), lobby) << "the double click selects the lobby channel";

    // The operator closes the centre; 08:02:30: the plate server's first lane raises type 205.
    centre->SendMessage(WM_COMMAND, ID_ALARM_CLOSE, 0);
    ASSERT_TRUE(PumpWithClock([&] { return !centre->IsWindowVisible(); }, 1));
    const int plays = m_counted.Plays();
    AdvanceTo(150);
    ASSERT_TRUE(PumpWithClock([&] { return TelvAlarm(centre) != nullptr; }, 1));
    const tagAlarmInfo* telv = TelvAlarm(centre);
    EXPECT_STREQ(telv->deviceId, "305");
    EXPECT_EQ(telv->channel, 0);
    EXPECT_EQ(telv->type, 205);
    EXPECT_EQ(telv->category, 7);
    // Its linkage: the rule's alarm page brings the centre up, and its sound plays.
    ASSERT_TRUE(PumpWithClock([&] { return centre->IsWindowVisible(); }, 1));
    EXPECT_TRUE(PumpWithClock([&] { return m_counted.Plays() > plays; }, 1));
    // The rule's camera, the warehouse recorder's first aisle, opens in the centre's videos.
    const auto aisleOpened = [&] {
        for (const LinkageVideoEntry& video : centre->m_LinkageVideos)
            if (std::strcmp(video.deviceId, "305") == 0 && std::strcmp(video.linkedId, "201") == 0 &&
                video.linkedChannel == 0 && video.window != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpWithClock(aisleOpened, 1)) << "the Telv rule's camera opens in a linkage window";
    const int item = centre->m_state.m_Rows.ItemOfSerial(telv->serial);
    ASSERT_GE(item, 0) << "the centre's showing lists it";
    QString typeName;
    TelvAlarmTypeName(typeName, 205);
    EXPECT_TRUE(centre->m_AlarmList.GetItemText(item, 4).contains(typeName));
    int counted = 0;
    for (const auto& [serial, alarm] : centre->m_state.m_Alarms)
        counted += alarm.type < 100 ? 1 : 0;
    EXPECT_EQ(centre->PendingAlarmCount(), counted) << "the Telv alarm is not counted";
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

TEST_F(AlarmCentreSourcesEndToEnd, ThePlateAlarmsVideoLetsGoOnConfirmationAndAtItsEndSoTheLobbysCamerasOpen)
{
    COrvaZevirEvaradaApp app;
    ASSERT_NO_FATAL_FAILURE(StartSession(app));
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr);

    // 08:00:30: the lobby's motion shows its domes for the two seconds its option gives.
    AdvanceTo(30);
    ASSERT_TRUE(PumpWithClock([&] { return ShowsLinked(centre, "101", "102", 0); }, 1));
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_LinkageVideos.empty(); }, 5));

    // 08:02:30: the plate lane's alarm holds "Aisle 1" until the alarm ends (08:02:50).
    AdvanceTo(150);
    ASSERT_TRUE(PumpWithClock([&] { return ShowsLinked(centre, "305", "201", 0); }, 1));
    ASSERT_TRUE(centre->m_pVideoToolBar && centre->m_pVideoToolBar->GetSafeHwnd());
    const int counted = centre->PendingAlarmCount();
    // The operator confirms it on the video strip: the video closes at once, long before the
    // alarm ends, and the alarm stays, still not counted.
    centre->m_pVideoToolBar->SendMessage(WM_COMMAND, IDC_RELATE_CONFIRM, 0);
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_LinkageVideos.empty(); }, 1));
    EXPECT_TRUE(Before(165)) << "closed by the confirmation, not by the alarm's end";
    ASSERT_NE(TelvAlarm(centre), nullptr);
    EXPECT_EQ(TelvAlarm(centre)->confirmed, 0);
    EXPECT_EQ(centre->PendingAlarmCount(), counted);

    // 08:05:30: the lobby's next motion alarm opens both its domes in the centre.
    AdvanceTo(330);
    EXPECT_TRUE(PumpWithClock([&] { return ShowsLinked(centre, "101", "102", 0) && ShowsLinked(centre, "101", "204", 0); }, 1))
        << "the windows are free for the lobby's cameras";

    // 08:17:30: the plate lane again; nobody confirms it, and its end (808, 08:17:50) lets go.
    // Before it, the lobby's alarms of 08:10:30 and 08:15:30 come as one (the second finds the
    // first's records still active) and show their domes for two seconds.
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_LinkageVideos.empty(); }, 5));
    AdvanceTo(1000);
    ASSERT_TRUE(PumpWithClock([&] { return ShowsLinked(centre, "101", "102", 0); }, 1));
    ASSERT_TRUE(PumpWithClock([&] { return centre->m_LinkageVideos.empty(); }, 5));
    AdvanceTo(1050);
    ASSERT_TRUE(PumpWithClock([&] { return ShowsLinked(centre, "305", "201", 0); }, 1));
    AdvanceTo(1069);
    ASSERT_TRUE(PumpWithClock([] { return true; }, 1));
    EXPECT_TRUE(ShowsLinked(centre, "305", "201", 0)) << "held until the alarm ends";
    AdvanceTo(1071);
    EXPECT_TRUE(PumpWithClock([&] { return !ShowsLinked(centre, "305", "201", 0); }, 1));
    EXPECT_EQ(m_script->UnexpectedCount(), 0u);
    app.ExitInstance();
}

}  // namespace
}  // namespace apptest
