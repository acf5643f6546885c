// The message and speech targets the linkage sends to: stored as typed, sent only to an address
// literal with a port in 1..65535.
#include "tests/alarm/EngineFixture.h"

#include "alarm/AlarmRules.h"

#include <cstring>

using namespace alarmtest;

TEST(LinkageTargets, OnlyAddressLiteralsWithAPortAreSentTo)
{
    const struct {
        const char* ip;
        std::int32_t port;
        bool sent;
    } cases[] = {{"192.168.1.50", 9000, true}, {"10.0.0.1", 1, true},        {"10.0.0.1", 65535, true},
                 {"fe80::1", 80, true},        {"10.0.0.1", 0, false},       {"10.0.0.1", 65536, false},
                 {"10.0.0.1", -1, false},      {"sms.example.com", 80, false}, {"", 80, false},
                 {"10.0.0.1 ", 80, false},     {"300.1.1.1", 80, false},     {"1.2.3", 80, false},
                 {"10.0.0.1;rm", 80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + ":" + std::to_string(c.port));
        char field[32] = {};
        std::memcpy(field, c.ip, std::strlen(c.ip));
        EXPECT_EQ(IsLinkageOutputTarget(field, c.port), c.sent);
    }
    // A full 32-byte field without its terminating zero is read within its width.
    char unterminated[32];
    std::memset(unterminated, '1', sizeof unterminated);
    EXPECT_FALSE(IsLinkageOutputTarget(unterminated, 80));
}

TEST_F(EngineTest, TheLinkageCopyLeavesOutTargetsItMayNotSendTo)
{
    AlarmRelate rule;
    rule.id = 1;
    std::strcpy(rule.devid, "101");
    rule.chlindex = 0;
    rule.devtype = 3;
    rule.alarmtype = 3;
    AlarmRelateSend good;
    std::strcpy(good.ip, "192.168.1.60");
    good.port = 7000;
    AlarmRelateSend named;
    std::strcpy(named.ip, "sms.local");
    named.port = 7000;
    AlarmRelateTts noPort;
    std::strcpy(noPort.ip, "192.168.1.61");
    rule.sends = {named, good};
    rule.tts = {noPort};
    m_engine.CopyAlarmRelations({rule});

    AlarmRelate linkage;
    ASSERT_EQ(m_engine.FindAlarmRelate("101", 0, 3, 1, linkage), 1);
    ASSERT_EQ(linkage.sends.size(), 1u);
    EXPECT_STREQ(linkage.sends[0].ip, "192.168.1.60");
    EXPECT_TRUE(linkage.tts.empty());
    // The stored rule keeps what was typed.
    AlarmRelateVector stored;
    m_engine.GetAlarmRelations(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sends.size(), 2u);
    EXPECT_EQ(stored[0].tts.size(), 1u);
}
