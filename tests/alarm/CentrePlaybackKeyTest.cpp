// The key "send to playback" hands the playback page for a linked camera, on the simulated
// platform's organisation after a login.

#include "alarm/AlarmDlg.h"
#include "core/AppContext.h"
#include "model/OrganizationStore.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The fixture logs in to the simulated platform and waits for its organisation, because the key is
// looked up in the store that the login fills.
class CentrePlaybackKey : public testsupport::ClientTest {
protected:
    CentrePlaybackKey() : ClientTest({.clock = true, .simulated = true, .context = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        client().context()->SendLogicCommand(&login);
        // The login's results arrive asynchronously, so messages are pumped until device 101 is in
        // the store and both 101 and 103 are online. Without the wait a lookup could fail only
        // because the store was not filled yet.
        ASSERT_TRUE(testsupport::PumpUntil([this] {
            return Store().FindDeviceById("101") && Store().GetDeviceState("101") == 1 &&
                   Store().GetDeviceState("103") == 1;
        }));
    }
    COrganizationStore& Store() { return *client().context()->OrganizationStore(); }
};

TEST_F(CentrePlaybackKey, ACameraByItsDeviceIdAChannelByItsOrganisationId)
{
    const struct {
        const char* device;
        int channel;
        bool found;
        const char* key;
        bool byDevice;
    } cases[] = {
        {"103", 0, true, "103", true},     // a network camera
        {"101", 1, true, "1002", false},   // a recorder's channel, by the id the page's tree maps
        {"101", 39, false, "", false},     // no such channel
        {"999", 0, false, "", false},      // no such device
    };
    for (const auto& c : cases) {
        QString key;
        // The flag starts as the opposite of the expected value, so the check passes only if the
        // function really writes it.
        bool byDevice = !c.byDevice;
        ASSERT_EQ(AlarmPlaybackKey(Store(), c.device, c.channel, &key, &byDevice), c.found) << c.device << c.channel;
        // The key and the flag are compared only after a successful lookup; for a failed one only
        // the result counts.
        if (c.found) {
            EXPECT_EQ(key, QLatin1String(c.key)) << c.device;
            EXPECT_EQ(byDevice, c.byDevice) << c.device;
        }
    }

    client().sim()->SetDeviceOnline("101", false);
    // The change of state also reaches the store later than the call that causes it. Channel 1 of
    // this recorder was found above, so the refusal below comes from the state alone.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Store().GetDeviceState("101") == 0; }));
    QString key;
    bool byDevice = false;
    EXPECT_FALSE(AlarmPlaybackKey(Store(), "101", 1, &key, &byDevice)) << "an offline device plays nothing back";
}

}  // namespace
