/*
 * Builds tunnel messages into text and parses them back, checking both the exact text and the
 * fields that return. The message types share one pattern: set the fields, call Build, take the
 * text from GetBuffer, and give it to Parse on a fresh object. The alarm carries an array of
 * linked channels, the VMS operation a set of windows with channel lists. Several tests pin down
 * what Parse does with missing, surplus or broken parts, where its return value alone does not
 * tell the whole story.
 */
#include "model/TNLProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The closing bracket in "<Channel>" keeps longer tag names out of the count.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

TEST(Tunnel, AlarmBuildsSixteenLinkedChannelsAtMost)
{
    CTNLAlarm alarm;
    std::strcpy(alarm.ReportUserName, "admin");
    std::strcpy(alarm.DeviceID, "1001");
    alarm.AlarmType = 3;
    // More than the 16 channels a message carries. The number is written and read back as 20
    // although only 16 Channel elements follow, so code that walks LinkChannels has to stop at the
    // array size and not at VideoChannelNum.
    alarm.VideoChannelNum = 20;
    for (int i = 0; i < TNL_MAX_LINK_CHANNELS; ++i) {
        alarm.LinkChannels[i].WndIndex = i;
        std::strcpy(alarm.LinkChannels[i].Manufacturer, "hik");
    }
    ASSERT_TRUE(alarm.Build());
    const std::string text = alarm.GetBuffer();
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    // AlarmTime was not set, and time 0 prints as 08:00:00 because the test time zone is eight
    // hours ahead of UTC.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tunnel>\n    <CmdType>1001</CmdType>\n"
                         "    <ReportUserName>admin</ReportUserName>\n    <AlarmTime>1970-01-01 08:00:00</AlarmTime>\n", 0),
              0u);
    EXPECT_NE(text.find("<VideoChannelNum>20</VideoChannelNum>"), std::string::npos);
    EXPECT_EQ(Count(text, "<Channel>"), 16);

    CTNLAlarm back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.CmdType, 1001);
    EXPECT_EQ(back.VideoChannelNum, 20);
    EXPECT_EQ(back.LinkChannels[15].WndIndex, 15);
    EXPECT_STREQ(back.LinkChannels[15].Manufacturer, "hik");
    EXPECT_STREQ(back.DeviceID, "1001");
    EXPECT_EQ(back.AlarmType, 3);
}

TEST(Tunnel, AlarmParseFillsOnlyPresentChannels)
{
    CTNLAlarm alarm;
    // A mark in the third slot. The text below announces three channels but holds two, and Parse
    // leaves the third slot as it was, so an object that is parsed into twice can keep channels
    // from the earlier message.
    alarm.LinkChannels[2].WndIndex = 77;
    ASSERT_TRUE(alarm.Parse("<Tunnel><CmdType>1001</CmdType><LinkCfg><VideoChannelNum>3</VideoChannelNum>"
                            "<Channel><WndIndex>4</WndIndex><Manufacturer>dahua-long</Manufacturer></Channel>"
                            "<Channel><WndIndex>5</WndIndex></Channel></LinkCfg></Tunnel>"));
    EXPECT_EQ(alarm.LinkChannels[0].WndIndex, 4);
    EXPECT_STREQ(alarm.LinkChannels[0].Manufacturer, "dahua-l");  // 7 characters at most
    EXPECT_EQ(alarm.LinkChannels[1].WndIndex, 5);
    EXPECT_EQ(alarm.LinkChannels[2].WndIndex, 77);
}

TEST(Tunnel, AlarmTimeTexts)
{
    // TZ is Asia/Shanghai in the tests: no daylight-saving time in 2011.
    char out[64];
    TNLTime::Format(TNLTime::Parse("2011-05-06 07:08:09"), out, sizeof(out));
    EXPECT_STREQ(out, "2011-05-06 07:08:09");
    // The text is local time: 07:08:09 on 6 May is 23:08:09 UTC on 5 May, which is 15099 days and
    // 83289 seconds after 1970 began.
    EXPECT_EQ(TNLTime::Parse("2011-05-06 07:08:09"), 1304636889);
    // Texts that give no time after 1970 read as 0.
    for (const char* text : {"0", "", "garbage", "1969-12-31 00:00:00", "-2147483648-01-01 00:00:00",
                             "2011--2147483648-01 00:00:00"})
        EXPECT_EQ(TNLTime::Parse(text), 0) << text;
    TNLTime::Format(0, out, sizeof(out));
    EXPECT_STREQ(out, "1970-01-01 08:00:00");
    // A struct tm can hold this year, as 2147482070 years since 1900, but the full year 2147483970
    // needs a type wider than int.
    TNLTime::Format(67767986394864000, out, sizeof(out));  // a year beyond INT_MAX
    EXPECT_STREQ(out, "2147483970-01-01 08:00:00");
    // Negative times print as "0", which Parse reads as 0, so they do not survive a round trip.
    TNLTime::Format(-5, out, sizeof(out));
    EXPECT_STREQ(out, "0");
}

TEST(Tunnel, VerifyRoundTrip)
{
    CTNLAlarmVerify verify;
    std::strcpy(verify.ChannelID, "57");
    verify.DevClass = -2;
    verify.AlarmTime = TNLTime::Parse("2020-01-02 03:04:05");
    ASSERT_TRUE(verify.Build());
    const std::string text = verify.GetBuffer();
    EXPECT_EQ(text.find("LinkCfg"), std::string::npos);
    CTNLAlarmVerify back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.CmdType, 1002);
    EXPECT_EQ(back.DevClass, -2);  // "-2" read unsigned modulo 2^32
    EXPECT_STREQ(back.ChannelID, "57");
    EXPECT_EQ(back.AlarmTime, verify.AlarmTime);
    EXPECT_FALSE(back.Parse("<Other/>"));
}

TEST(Tunnel, VmsOperateChannelIndexKeepsTheRawMark)
{
    CTNLVMSOperate op;
    ASSERT_TRUE(op.MarkChannel(2));
    // ChannelIndex holds 63 characters, so index 62 is the last that can be marked.
    EXPECT_FALSE(op.MarkChannel(63));
    ASSERT_TRUE(op.Build());
    // The mark is the byte 0x01, not the digit '1', while unmarked places hold the digit '0'. Two
    // digits, the mark and 60 more digits make up the 63 characters.
    const std::string expected = "00" + std::string(1, '\x01') + std::string(60, '0');
    EXPECT_NE(std::string(op.GetBuffer()).find("<ChannelIndex>" + expected + "</ChannelIndex>"), std::string::npos);
    EXPECT_EQ(std::string(op.ChannelIndex), expected);

    CTNLVMSOperate back;
    ASSERT_TRUE(back.Parse(op.GetBuffer()));
    EXPECT_EQ(std::string(back.ChannelIndex), expected);
    EXPECT_TRUE(back.IsChannelMarked(2));
    EXPECT_FALSE(back.IsChannelMarked(3));
}

TEST(Tunnel, VmsOperateWindowsAndChannels)
{
    CTNLVMSOperate op;
    // A count above 64 is refused with -1 and leaves WindowNum as it was.
    EXPECT_EQ(op.SetWindowCount(65), -1);
    EXPECT_EQ(op.WindowNum, 0);
    EXPECT_EQ(op.SetWindowCount(0), 0);
    EXPECT_EQ(op.windows[0], nullptr);
    ASSERT_EQ(op.SetWindowCount(2), 0);
    op.windows[0]->AddProtocalChannel(9, 0, 0, 0, 0);
    XMLProtocalChannel* c = op.windows[1]->AddProtocalChannel(57, 1, 10, 4294967295u, 3);
    std::strcpy(c->deviceId, "1001");
    c->no = 0;
    std::strcpy(c->chlTitle, "gate");
    ASSERT_TRUE(op.Build());
    const std::string text = op.GetBuffer();
    // Attributes at their defaults are left out: this channel has no deviceId, no, devType or
    // chlTitle. The second channel does print no="0", since the default there is -1 and 0 is a
    // real number. The array counts from 0 but wndNO from 1.
    EXPECT_NE(text.find("<Window wndNO=\"1\">\n            <Channel id=\"9\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" />"),
              std::string::npos);
    EXPECT_NE(text.find("<Channel id=\"57\" subStream=\"1\" timeSpan=\"10\" presetPos=\"4294967295\" deviceId=\"1001\" "
                        "no=\"0\" devType=\"3\" chlTitle=\"gate\" />"),
              std::string::npos);

    CTNLVMSOperate back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.WindowNum, 2);
    XMLChannel* bc = back.windows[1]->FirstChannel();
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->presetPos, 4294967295u);   // "no preset" reads back as written
    EXPECT_STREQ(bc->deviceId, "1001");
    EXPECT_EQ(bc->no, 0);
    XMLChannel* plain = back.windows[0]->FirstChannel();
    // Attributes missing from the text come back as the defaults, -1 for the number and 0 for the
    // device type.
    EXPECT_EQ(plain->no, -1);
    EXPECT_EQ(plain->devType, 0);
}

TEST(Tunnel, VmsOperateParseSkipsAndStops)
{
    // WindowNum is 2, so windows 5, 0 and 65 are skipped, and their empty Channel elements raise
    // no error. In window 2 the channel with id 3 lacks presetPos: parsing stops there and that
    // channel is not added, which leaves one channel in each window.
    const char* text =
        "<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>2</WindowNum>"
        "<Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/></Window>"
        "<Window wndNO=\"5\"><Channel/></Window>"
        "<Window wndNO=\"0\"><Channel/></Window>"
        "<Window wndNO=\"65\"><Channel/></Window>"
        "<Window wndNO=\"2\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/>"
        "<Channel id=\"3\" subStream=\"0\" timeSpan=\"0\"/></Window></LinkCfg></Tunnel>";
    CTNLVMSOperate op;
    // Parse returns true even though it stopped early; only GetErrorText tells that an attribute
    // was missing.
    EXPECT_TRUE(op.Parse(text));
    EXPECT_EQ(op.windows[0]->GetChannelCount(), 1);
    EXPECT_EQ(op.windows[1]->GetChannelCount(), 1);
    EXPECT_EQ(op.windows[4], nullptr);
    EXPECT_STREQ(op.GetErrorText(), "Not Found Attribute=[presetPos]");
}

TEST(Tunnel, PeekAndEmptyBuffer)
{
    struct Case {
        const char* text;
        int cmd;
    } cases[] = {
        {"<Tunnel><CmdType>1500</CmdType></Tunnel>", 1500},
        {"<Tunnel><SendType>1</SendType></Tunnel>", 0},
        {"<Other><CmdType>1500</CmdType></Other>", 0},
        {"not xml", 0},
        {"<Tunnel><CmdType>1002</CmdType>", 1002},  // broken text with a Tunnel is read as far as it goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTNLProtocolBase::PeekCmdType(c.text), c.cmd) << c.text;
    EXPECT_EQ(CTNLProtocolBase::PeekCmdType(nullptr), 0);

    CTNLAlarm fresh;
    // Before the first Build the buffer reads as an empty string, not as null.
    EXPECT_STREQ(fresh.GetBuffer(), "");
    CTNLProtocolBase base;
    ASSERT_TRUE(base.Build());
    EXPECT_STREQ(base.GetBuffer(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tunnel>\n    <CmdType>0</CmdType>\n</Tunnel>\n");
}

TEST(Tunnel, BufferGrowsFourTimesOver)
{
    CTNLVMSOperate op;
    op.SetWindowCount(64);
    // 64 windows with 10 channels make 640 Channel lines of about 110 characters, some 70000 in
    // total. That is more than 32768 and less than 131072, so the capacity must have grown by a
    // factor of four.
    for (int w = 0; w < 64; ++w)
        for (int i = 0; i < 10; ++i)
            std::strcpy(op.windows[w]->AddProtocalChannel(i, 0, 0, 0, 0)->chlTitle, "a fairly long channel title");
    ASSERT_TRUE(op.Build());
    EXPECT_EQ(op.GetCapacity(), 131072);
    EXPECT_LT(int(std::strlen(op.GetBuffer())), 131072);
    EXPECT_GT(int(std::strlen(op.GetBuffer())), 32768);
}

}  // namespace
