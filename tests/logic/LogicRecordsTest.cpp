/*
 * Checks the fixed-size records that carry commands to the platform and notifications back: a
 * builder fills a record, and the tests read its bytes, numbers and text fields directly. Texts
 * and lists that do not fit a field travel as allocator buffers whose token sits in payload, so
 * those tests look at the size behind the token and free it themselves. The ANSI code page is a
 * setting shared by the tests, and one that switches it to GBK has to put UTF-8 back before it
 * ends.
 */
#include "alarm/AlarmCommand.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray Bytes(const char* field, int n) { return QByteArray(field, n); }

bool AllZero(const void* p, std::size_t n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i])
            return false;
    return true;
}

}  // namespace

TEST(LogicRecords, FieldOffsetsMatchTheWireLayout)
{
    // The expected bytes are those of a little-endian machine: 0x04030201 lies in memory as 01 02
    // 03 04, so raw[0] is 0x01 and raw[3] is 0x04.
    LogicCommand rec = MakeLogicCommand(0x04030201);
    rec.source = 0x05;
    rec.payload = 0x11223344;
    rec.value1 = -2;
    const auto* raw = reinterpret_cast<const unsigned char*>(&rec);
    EXPECT_EQ(raw[0], 0x01);
    EXPECT_EQ(raw[3], 0x04);
    EXPECT_EQ(raw[4], 0x05);
    EXPECT_EQ(raw[16], 0x44);
    EXPECT_EQ(raw[19], 0x11);
    // -2 in 64 bits is FE followed by seven FF, so the loop proves both where value1 lies and that
    // it is eight bytes wide.
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(raw[i], i == 32 ? 0xFE : 0xFF) << i;
    // No text has been set, so the rest of the 816-byte record must still hold the zeros it was
    // made with.
    EXPECT_TRUE(AllZero(raw + 48, 816 - 48));
}

TEST(LogicRecords, TextFieldsCutAt255BytesOnACharacterBoundary)
{
    LogicCommand rec = MakeLogicCommand(1);
    SetDeviceIdField(rec, QString(300, QLatin1Char('a')));
    // 300 letters are cut to 255, which leaves the last of the 256 bytes for the terminating zero.
    EXPECT_EQ(strnlen(rec.deviceId, 256), 255u);
    // 127 two-byte characters fill 254 bytes; the next one would cross byte 255.
    SetLogText(rec, QString(200, QChar(0x00E9)));
    EXPECT_EQ(strnlen(rec.logText, 256), 254u);
    EXPECT_EQ(QString::fromUtf8(rec.logText), QString(127, QChar(0x00E9)));
}

TEST(LogicRecords, WideFieldsAreSignExtended)
{
    LogicCommand open = BuildOpenVideoCommand(8, HWND(0x1234), 3, 0, -1, "dev");
    // The -1 must stay -1 in the 64-bit field; widened without its sign it would read 4294967295.
    // The first argument, 8, lands in both source and value2.
    EXPECT_EQ(open.value1, -1);
    EXPECT_EQ(open.value2, 8);
    EXPECT_EQ(open.source, 8);
    EXPECT_EQ(open.param1, 0x1234);
    EXPECT_EQ(open.param2, 3);
    EXPECT_EQ(open.payload, 0u);
    LogicCommand rec = BuildStartLocalRecordCommand(2, -5, "dev", QStringLiteral("/tmp/a.dat"));
    // -5 in 64 bits is 2^64 - 5, which is 0xFFFFFFFFFFFFFFFB; a zero-extended int would give
    // 0x00000000FFFFFFFB instead.
    EXPECT_EQ(std::uint64_t(rec.value2), 0xFFFFFFFFFFFFFFFBull);
}

TEST(LogicRecords, LoginCarriesAddressThenPassword)
{
    LogicCommand rec = BuildLoginCommand(9000, -9, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("pw"));
    EXPECT_EQ(rec.code, LogicReq::Login);
    EXPECT_EQ(rec.param1, 9000);
    // The check code -9 is not stored as it came but as 424, the value MapLoginCheckCode gives for
    // it.
    EXPECT_EQ(rec.param2, 424);
    EXPECT_EQ(rec.value1, 1);
    EXPECT_STREQ(rec.deviceId, "admin");
    // Two zero-terminated strings lie back to back: nine address bytes, a zero, two password bytes
    // and a zero make 13. The length is passed explicitly because the literal contains a zero.
    EXPECT_EQ(Bytes(rec.text2, 13), QByteArray("127.0.0.1\0pw\0", 13));
    EXPECT_EQ(LoginPasswordBytes(rec), QByteArray("pw"));
}

TEST(LogicRecords, LoginWithEmptyPasswordEndsInTwoZeros)
{
    LogicCommand rec = BuildLoginCommand(9000, 0, QStringLiteral("u"), QStringLiteral("10.0.0.2"), QString());
    // Eight address bytes, the address's zero and the zero of the empty password make ten.
    EXPECT_EQ(Bytes(rec.text2, 10), QByteArray("10.0.0.2\0\0", 10));
    EXPECT_TRUE(LoginPasswordBytes(rec).isEmpty());
    // An address of 300 bytes keeps 254 of them, its zero, and no room for a password byte.
    LogicCommand longRec = BuildLoginCommand(1, 0, QStringLiteral("u"), QString(300, QLatin1Char('x')),
                                             QStringLiteral("secret"));
    // Byte 254 ends the address and byte 255 ends an empty password, so a reader finds both
    // terminators inside the field even when the address had to be cut.
    EXPECT_EQ(strnlen(longRec.text2, 256), 254u);
    EXPECT_EQ(longRec.text2[254], 0);
    EXPECT_EQ(longRec.text2[255], 0);
}

TEST(LogicRecords, ResultMappings)
{
    // One input runs through both mappings because they differ: -10 becomes 423 for a login and
    // stays -10 for a password change, while -5 stays -5 for a login and becomes 0x81000004 for
    // the password.
    struct Case { int in; int login; int password; };
    const Case cases[] = {
        {0, 0, 0},        {-10, 423, -10}, {-9, 424, INT(0x81000014u)}, {-8, 426, -8},
        {-7, 425, -7},    {-5, -5, INT(0x81000004u)}, {-6, -6, INT(0x81000004u)}, {3, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapLoginCheckCode(c.in), c.login) << c.in;
        EXPECT_EQ(MapPasswordChangeResult(c.in), c.password) << c.in;
    }
}

TEST(LogicRecords, TaskAndPlanNamesTravelInTheirCodePages)
{
    // Three Chinese characters take nine bytes in UTF-8 and six in GBK, so a field written in the
    // wrong code page does not decode to the name.
    const QString name = QString::fromUtf8("巡视一");
    LogicCommand task = BuildTaskCommand(LogicReq::OpenTask, name,
                                         [](const QString& k) { return QStringLiteral("<") + k + ">"; });
    EXPECT_EQ(QString::fromUtf8(task.text2), name);
    EXPECT_EQ(QString::fromUtf8(task.logText), QStringLiteral("<Open task>:") + name);
    EXPECT_EQ(FieldText(task.deviceId, 256), name);

    SetAnsiCodePage(CP_GBK);
    // Under GBK the plan's text2 and deviceId follow the ANSI code page, while the task's text2
    // and the plan's log text stay UTF-8.
    LogicCommand plan = BuildTaskCommand(LogicReq::StopPlan, name);
    LogicCommand task2 = BuildTaskCommand(LogicReq::PauseTask, name);
    // The setting is put back before the checks, which is why they name CP_GBK explicitly when
    // they decode.
    SetAnsiCodePage(CP_UTF8);
    EXPECT_EQ(DecodeCodePage(FieldBytes(plan.text2, 256), CP_GBK), name);
    EXPECT_EQ(DecodeCodePage(FieldBytes(plan.deviceId, 256), CP_GBK), name);
    EXPECT_EQ(QString::fromUtf8(task2.text2), name);
    EXPECT_EQ(QString::fromUtf8(plan.logText), QStringLiteral("Stop plan:") + name);

    EXPECT_STREQ(SchemeChangeLogKey(LogicReq::DeleteConfig), "Delete config");
    LogicCommand cfg = BuildSchemeChangeCommand(LogicReq::NewTask, QStringLiteral("T1"));
    EXPECT_STREQ(cfg.logText, "New task:T1");
    // Plans, tasks and alarm tasks (1007..1015) name themselves again in UTF-8 in text2, also under GBK.
    SetAnsiCodePage(CP_GBK);
    for (UINT code : {LogicReq::NewPlan, LogicReq::DeletePlan, LogicReq::ModifyTask, LogicReq::DeleteTask,
                      LogicReq::NewConfig, LogicReq::ModifyConfig, LogicReq::DeleteConfig}) {
        SCOPED_TRACE(code);
        const LogicCommand change = BuildSchemeChangeCommand(code, name);
        EXPECT_EQ(QString::fromUtf8(change.text2), name);
        EXPECT_EQ(DecodeCodePage(FieldBytes(change.deviceId, 256), CP_GBK), name);
        EXPECT_EQ(QString::fromUtf8(change.logText), QString::fromLatin1(SchemeChangeLogKey(code)) + ":" + name);
    }
    SetAnsiCodePage(CP_UTF8);
}

TEST(LogicRecords, LocalRecordLogFromAnAnswer)
{
    // The nonzero result 7 shows up in the log as the word "Fail", not as a number, and the
    // channel 4 moves from param2 to value1.
    LogicNotify answer = MakeLogicCommand(LogicNtf::LocalRecordStopped);
    answer.param1 = 7;
    answer.param2 = 4;
    SetDeviceIdField(answer, "dev9");
    SetText2Field(answer, "/rec/a.dat");
    LogicCommand log = BuildLocalRecordLog(answer);
    EXPECT_EQ(log.code, LogicReq::LogStopRecord);
    EXPECT_EQ(log.param1, 1);
    EXPECT_EQ(log.param2, 1);
    EXPECT_EQ(log.value1, 4);
    EXPECT_STREQ(log.deviceId, "dev9");
    EXPECT_STREQ(log.logText, "End RecordFail Path:/rec/a.dat");
}

TEST(LogicRecords, AlarmArmLogNamesTheChannelButForAHostAlarm)
{
    LogicNotify answer = MakeLogicCommand(LogicNtf::AlarmArmed);
    answer.param1 = 3;
    answer.param2 = 1;
    // The value needs more than 32 bits, so a copy through an int would show up as 2.
    answer.value1 = 0x100000002LL;
    SetDeviceIdField(answer, "dev7");
    const LogicCommand log = BuildAlarmArmLog(answer, QStringLiteral("Motion"), QStringLiteral("Cam"), QStringLiteral("Ch2"));
    EXPECT_EQ(log.code, LogicReq::LogAlarmArm);
    EXPECT_EQ(log.param1, 3);
    EXPECT_EQ(log.param2, 1);
    EXPECT_EQ(log.value1, 0x100000002LL);
    EXPECT_STREQ(log.deviceId, "dev7");
    EXPECT_STREQ(log.logText, "MotionAlarmArm Device:Cam Channel:Ch2");

    // With param1 8 the text leaves out the channel although "Z1" is passed, and param2 0 turns
    // "Arm" into "DisArm".
    answer.param1 = 8;
    answer.param2 = 0;
    EXPECT_STREQ(BuildAlarmArmLog(answer, QStringLiteral("Host"), QStringLiteral("H1"), QStringLiteral("Z1")).logText,
                 "HostAlarmDisArm Device:H1");
}

TEST(LogicRecords, SchedulerNotifyCarriesOnlyItsFields)
{
    LogicNotify rec = BuildSchedulerNotify(1, 4, 2, "cam-1");
    EXPECT_EQ(rec.code, 1524u);
    EXPECT_EQ(rec.source, 1);
    EXPECT_EQ(rec.param1, 4);
    EXPECT_EQ(rec.param2, 2);
    EXPECT_STREQ(rec.deviceId, "cam-1");
    EXPECT_EQ(rec.payload, 0u);
    EXPECT_EQ(rec.value1, 0);
}

TEST(LogicRecords, TunnelTextTravelsInAnAllocatorBuffer)
{
    // The count is compared with the one before the call, so tokens still live from elsewhere do
    // not disturb the test.
    const auto before = GetLogicMemoryStats();
    LogicCommand rec = BuildTunnelCommand(LogicReq::VmsTunnel, 3, QByteArray("<Tunnel/>"));
    EXPECT_GE(rec.payload, LOGIC_FIRST_TOKEN);
    EXPECT_EQ(rec.param1, 3);
    // Nine characters and the terminating zero, so the receiver can read the buffer as a C string.
    EXPECT_EQ(MemorySize(rec.payload), 10u);
    EXPECT_STREQ(ResolveMemoryAs<char>(rec.payload), "<Tunnel/>");
    DeleteMemory(rec.payload);
    EXPECT_EQ(GetLogicMemoryStats().live, before.live);
}

// Provides an alarm with known field values for the mapping tests. The argument sets just the
// count of linked channels; a test that passes more than zero has to allocate linkedChannels and
// free it again.
class AlarmUiNotify : public ::testing::Test {
protected:
    AlarmCommand Alarm(int linked)
    {
        AlarmCommand cmd = MakeAlarmCommand(100, 3, linked);
        std::strcpy(cmd.deviceId, "dev1");
        std::strcpy(cmd.text1, "2024-05-01 08:00:00");
        std::strcpy(cmd.text2, "Last");
        cmd.channel = -1;
        cmd.state = 1;
        cmd.deviceClass = 3;
        cmd.spare = 77;
        return cmd;
    }
};

TEST_F(AlarmUiNotify, LinkageWithoutEntriesHasNullPayload)
{
    AlarmCommand cmd = Alarm(0);
    LogicNotify rec = BuildAlarmUiNotify(LogicNtf::AlarmLinkage, &cmd, 0);
    EXPECT_EQ(rec.code, 1545u);
    EXPECT_EQ(rec.param1, 3);
    EXPECT_EQ(rec.param2, 3);
    EXPECT_EQ(rec.payload, 0u);
    EXPECT_EQ(rec.value1, -1);
    EXPECT_EQ(rec.value2, 0);
    EXPECT_STREQ(rec.deviceId, "dev1");
    EXPECT_STREQ(rec.text2, "2024-05-01 08:00:00");
    EXPECT_STREQ(rec.logText, "Last");
}

TEST_F(AlarmUiNotify, LinkageWithEntriesCopiesThem)
{
    AlarmRelateChannel entries[2] = {};
    entries[0].id = 1;
    std::strcpy(entries[1].devid, "cam-2");
    // Both entries get a value, so a copy that took just the first one would fail the memcmp
    // below.
    entries[1].nparam2 = 5;
    AlarmCommand cmd = Alarm(2);
    cmd.linkedChannels = NewMemoryCopy(entries, sizeof entries);
    const auto before = GetLogicMemoryStats();

    LogicNotify rec = BuildAlarmUiNotify(LogicNtf::AlarmNoLinkage, &cmd, 0);
    ASSERT_NE(rec.payload, 0u);
    // The notification gets a buffer of its own, so the alarm's list can be freed without harming
    // the receiver, and each token needs its own DeleteMemory.
    EXPECT_NE(rec.payload, cmd.linkedChannels);
    EXPECT_EQ(MemorySize(rec.payload), 2 * 180u);
    EXPECT_EQ(std::memcmp(ResolveMemory(rec.payload), entries, sizeof entries), 0);
    EXPECT_EQ(rec.value2, 2);
    EXPECT_EQ(GetLogicMemoryStats().live, before.live + 1);

    // A count beyond the engine's buffer is cut to the entries it holds.
    cmd.p2 = 9;
    // The alarm now claims nine entries, but its buffer holds 360 bytes, which is two entries of
    // 180; both value2 and the copied size must follow the buffer.
    LogicNotify cut = BuildAlarmUiNotify(LogicNtf::AlarmLinkage, &cmd, 0);
    EXPECT_EQ(cut.value2, 2);
    EXPECT_EQ(MemorySize(cut.payload), 2 * 180u);

    DeleteMemory(cut.payload);
    DeleteMemory(rec.payload);
    DeleteMemory(cmd.linkedChannels);
}

TEST_F(AlarmUiNotify, OtherCodesByTheTable)
{
    AlarmCommand cmd = Alarm(0);
    // This is a plain number and not an allocated token: for the codes below it is at most copied,
    // as into param3, so nothing has to be freed at the end.
    cmd.linkedChannels = 0x12345;
    LogicNotify step = BuildAlarmUiNotify(LogicNtf::AlarmLinkageStep, &cmd, 2);
    EXPECT_EQ(step.param2, 2);
    EXPECT_EQ(step.payload, 3u);
    EXPECT_EQ(step.param3, 0x12345);
    EXPECT_EQ(step.param4, 77);
    EXPECT_EQ(step.value2, 1);
    EXPECT_STREQ(step.logText, "Last");

    LogicNotify ended = BuildAlarmUiNotify(LogicNtf::AlarmRecordRemoved, &cmd, 4);
    EXPECT_EQ(ended.param3, 1);
    EXPECT_EQ(ended.value2, 0);
    EXPECT_EQ(ended.logText[0], 0);

    LogicNotify states = BuildAlarmUiNotify(LogicNtf::AlarmStatesChanged, &cmd, 9);
    // The four bytes of the code are skipped; the other 812 of the 816 must be zero, so neither
    // the alarm nor the 9 leaves a trace under this code.
    EXPECT_TRUE(AllZero(reinterpret_cast<const char*>(&states) + 4, 812));

    // Here the pointer argument is no alarm but a number in a pointer's clothes: 1000 has to come
    // out in param1, and following it as an address would crash.
    LogicNotify plain = BuildAlarmUiNotify(1530, reinterpret_cast<const void*>(std::intptr_t(1000)), 1);
    EXPECT_EQ(plain.param1, 1000);
    EXPECT_EQ(plain.param2, 1);
}
