// The simulated platform's maps: the map document built from the demo description, the map
// service announced after a login, the document answered to 301 and the pictures to 302.

#include "model/Maps.h"
#include "platform/logic/PasswordHash.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <mutex>

namespace {

// Gives each user the password "<name>-pw", hashed with 1000 as the second argument, so the login
// test can send "admin-pw" for "admin". The load is checked with EXPECT_TRUE because an ASSERT
// cannot stand in a function that returns a value; after a failed load the test goes on with
// whatever the description holds.
PlatformDescription DemoWithQuickPasswords()
{
    PlatformDescription desc;
    QString error;
    EXPECT_TRUE(LoadPlatformDescription(testsupport::BuildPath(QStringLiteral("platform/platform.xml")), desc, error))
        << error.toStdString();
    for (SimUser& u : desc.users)
        u.password = MakePasswordHash(u.name + "-pw", 1000);
    return desc;
}

class SimMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<CSimLogicMdl>(DemoWithQuickPasswords(), SimOptions {false});
        // Registered before a command is posted, with the fixture as the user pointer, which is
        // how the static Collect finds its way back to it.
        sim->SetMsgCallback(&SimMapTest::Collect, this);
    }
    void TearDown() override
    {
        // Shutdown has to come first: the loop below reads the list without the mutex and relies
        // on no further callback arriving.
        sim->Shutdown();
        // The fixture owns the memory behind the tokens still in the list. Payloads below
        // LOGIC_FIRST_TOKEN are not tokens and must not reach DeleteMemory.
        for (const LogicNotify& n : received)
            if (n.payload >= LOGIC_FIRST_TOKEN)
                DeleteMemory(n.payload);
    }

    // Copies the record into the list, so nothing here depends on the pointer after the callback
    // returns. The lock is needed since the callback may run on a thread other than the test's.
    static void Collect(const LogicNotify* n, void* user)
    {
        auto* self = static_cast<SimMapTest*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->received.push_back(*n);
    }

    // Returns what arrived between posting the command and the platform falling idle, which may be
    // more than the direct answer. The mutex is released before posting and waiting, because
    // Collect takes the same one: holding it through WaitIdle could block the callback and with it
    // the wait.
    std::vector<LogicNotify> Answered(const LogicCommand& cmd)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.clear();
        }
        sim->PostCommand(&cmd);
        EXPECT_TRUE(sim->WaitIdle());
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // The map's id travels in source and comes back in the answer's source; text2 carries the path
    // the picture is to be written to.
    LogicCommand PictureRequest(int mapId, const QString& target)
    {
        LogicCommand cmd = MakeLogicCommand(LogicReq::MapData2);
        cmd.source = mapId;
        cmd.param1 = 1;
        cmd.param2 = 10;
        CopyTextToField(cmd.text2, sizeof cmd.text2, target);
        return cmd;
    }

    std::unique_ptr<CSimLogicMdl> sim;
    std::mutex mutex;
    std::vector<LogicNotify> received;
};

TEST_F(SimMapTest, TheDocumentNamesTheDemoDevicesOnThreeMaps)
{
    XMLMaps maps;
    ASSERT_EQ(maps.LoadText(sim->MapDocumentText().constData()), 0);
    EXPECT_EQ(QByteArray(maps.url1), QByteArray("http://192.168.1.5/emap/"));
    ASSERT_NE(maps.FindImage(2), nullptr);
    // Pointer equality shows that a nested map is one object, reached both from the whole document
    // and through its parent.
    EXPECT_EQ(maps.FindImage(1)->FindSubImage(2), maps.FindImage(2));
    ASSERT_NE(maps.FindImage(3), nullptr);
    struct CameraRow {
        const char* id;
        const char* device;
        int num;
        int type;
    };
    // Channel numbers stay the organisation's: the document's "num" is one more.
    for (const CameraRow& row : {CameraRow {"1001", "101", 0, 1}, CameraRow {"1101", "102", 0, 2},
                                 CameraRow {"103", "103", 0, 1}, CameraRow {"2004", "201", 3, 1}}) {
        SCOPED_TRACE(row.id);
        XMLCamera* c = maps.FindCameraById(row.id);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->deviceid, row.device);
        EXPECT_EQ(c->num, row.num);
        EXPECT_EQ(c->type, row.type);
        // Lookup by id and lookup by device and channel must end at the same object. Camera "2004"
        // is written with num 4 in the document and is found as channel 3 of device "201".
        EXPECT_EQ(maps.FindCamera(row.device, row.num), c);
    }
    // An alarm input, a zone of the alarm host with its icon name, a Telv channel.
    XMLAlarmDev* door = maps.FindAlarmDev("101", 0);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->type, 1);
    EXPECT_STREQ(door->title, "Door contact");
    XMLAlarmDev* zone = maps.FindAlarmDev("205", 0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->type, 2);
    EXPECT_STREQ(zone->attribute, "panel");
    XMLAlarmDev* lane = maps.FindAlarmDev("305", 1);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->type, 3);
}

TEST_F(SimMapTest, ALoginAnnouncesTheMapsAnd301CarriesTheDocument)
{
    const std::vector<LogicNotify> login = Answered(
        BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("admin-pw")));
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(login.empty());
    // The announcement is expected last, so other notifications of the login may precede it
    // without upsetting the test.
    EXPECT_EQ(login.back().code, LogicNtf::OrganizationChanged);
    EXPECT_EQ(login.back().param1, 1);
    EXPECT_EQ(login.back().param2, 2);

    const std::vector<LogicNotify> answer = Answered(MakeLogicCommand(LogicReq::MapData1));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].code, LogicNtf::MapData1);
    EXPECT_EQ(answer[0].param1, 0);
    // param2 is the document's length in bytes. The comparison below uses it, so it does not lean
    // on a terminating zero in the payload.
    EXPECT_EQ(answer[0].param2, sim->MapDocumentText().size());
    const char* bytes = ResolveMemoryAs<const char>(answer[0].payload);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(QByteArray(bytes, answer[0].param2), sim->MapDocumentText());
}

TEST_F(SimMapTest, PicturesAreWrittenWhereTheClientAsks)
{
    testsupport::TempProgramDir dir;
    const QString target = dir.file(QStringLiteral("hq.png"));
    std::vector<LogicNotify> answer = Answered(PictureRequest(1, target));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].code, LogicNtf::MapData2);
    EXPECT_EQ(answer[0].source, 1);
    EXPECT_EQ(answer[0].param1, 0);
    QFile shipped(testsupport::BuildPath(QStringLiteral("platform/maps/hq.png")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The answer reports just the result; the picture itself is checked on disk, byte for byte
    // against the shipped one.
    EXPECT_EQ(dir.readFile(QStringLiteral("hq.png")), shipped.readAll());

    // An unknown map, and any picture while the platform is told to fail.
    answer = Answered(PictureRequest(77, dir.file(QStringLiteral("none.png"))));
    // A refused request is still answered once, with a non-zero param1 and the map's id, so the
    // client can tell which picture failed.
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NE(answer[0].param1, 0);
    EXPECT_EQ(answer[0].source, 77);
    sim->FailMapPictures(true);
    // Map 3 is in the document, so this refusal comes from the switch and not from an unknown id.
    answer = Answered(PictureRequest(3, dir.file(QStringLiteral("parking.png"))));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NE(answer[0].param1, 0);
    // Neither failure may leave a file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("parking.png"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.png"))));
}

}  // namespace
