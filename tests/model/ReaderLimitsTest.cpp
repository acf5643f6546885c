// Readers meet texts from other servers and files from disk: the safe parse, the size limit
// and the GBK setting.
#include "model/MonitorScheme.h"
#include "model/TNLProtocol.h"
#include "model/XmlRead.h"
#include "platform/win/Text.h"
#include "tests/model/CrashProbe.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

void ParseEveryTunnel(const char* text)
{
    CTNLProtocolBase::PeekCmdType(text);
    CTNLAlarm alarm;
    alarm.Parse(text);
    CTNLAlarmVerify verify;
    verify.Parse(text);
    CTNLVMSOperate operate;
    operate.Parse(text);
}

class CodePageGuard {
public:
    explicit CodePageGuard(unsigned codePage) : m_saved(GetAnsiCodePage()) { SetAnsiCodePage(codePage); }
    ~CodePageGuard() { SetAnsiCodePage(m_saved); }

private:
    unsigned m_saved;
};

}  // namespace

TEST(ReaderLimits, TunnelTextsEndingInACutCharacterAreNotReadPastTheirEnd)
{
    for (const char* lead : {"\xC3", "\xE4\xB8", "\xF0", "\xF0\x9F\x98"}) {
        for (const std::string& text : {kDeclaration + "<Tunnel><CmdType>1001</CmdType><DeviceID>" + lead,
                                        kDeclaration + "<Tunnel><CmdType>1500</CmdType><LinkCfg><Window wndNO=\"" + lead,
                                        kDeclaration + "<Tunnel" + lead}) {
            EXPECT_TRUE(crashprobe::RunsThrough([&text] {
                crashprobe::GuardedText guarded(text);
                ParseEveryTunnel(guarded.c_str());
            })) << text;
        }
    }
    // A Tunnel found before the text breaks off is still read: the error state is not consulted.
    crashprobe::GuardedText cut(kDeclaration + "<Tunnel><CmdType>1002</CmdType><DeviceID>\xE4\xB8");
    CTNLAlarmVerify verify;
    EXPECT_TRUE(verify.Parse(cut.c_str()));
    EXPECT_EQ(verify.CmdType, 1002);
}

TEST(ReaderLimits, DeeplyNestedTunnelTextIsRefusedWithoutOverflowingTheStack)
{
    std::string deep = kDeclaration + "<Tunnel><CmdType>1001</CmdType>";
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    EXPECT_TRUE(crashprobe::RunsThrough([&deep] { ParseEveryTunnel(deep.c_str()); }));
    CTNLAlarm alarm;
    EXPECT_FALSE(alarm.Parse(deep.c_str()));
    EXPECT_EQ(CTNLProtocolBase::PeekCmdType(deep.c_str()), 0);

    // An instruction that never sees its "?>" ends at its first '>' for the parser too: it
    // hides none of the nesting behind it.
    std::string hidden = "<?xmd v\xCE\xCE a>";
    for (int i = 0; i < 40000; ++i)
        hidden += "<a>";
    EXPECT_TRUE(crashprobe::RunsThrough([&hidden] { ParseEveryTunnel(hidden.c_str()); }));
    EXPECT_FALSE(XmlRead::NestingWithin(hidden.data(), hidden.size(), XML_MAX_PARSE_DEPTH));

    std::string fine = kDeclaration + "<Tunnel><CmdType>1001</CmdType>";
    for (int i = 0; i < 100; ++i)
        fine += "<a>";
    EXPECT_EQ(CTNLProtocolBase::PeekCmdType(fine.c_str()), 1001);  // unclosed, but shallow enough
}

TEST(ReaderLimits, DocumentFilesOverTheLimitAreRefusedBeforeTheyAreRead)
{
    testsupport::TempProgramDir dir;
    const QString path = dir.file("big.orvaplan");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<MonitorScheme>\n");
        ASSERT_TRUE(file.resize(XML_MAX_FILE_BYTES + 1));  // sparse: nothing is written
    }
    XMLMonitorScheme doc;
    EXPECT_EQ(doc.Load(path.toLocal8Bit().constData()), XML_LOAD_FAILED);
    EXPECT_STREQ(doc.GetLastError(), XML_MSG_TOO_LARGE);

    QByteArray bytes;
    const char* why = nullptr;
    EXPECT_EQ(XmlRead::ReadDocumentFile(path, bytes, &why), XML_LOAD_FAILED);
    EXPECT_STREQ(why, XML_MSG_TOO_LARGE);
    EXPECT_TRUE(bytes.isEmpty());

    ASSERT_TRUE(QFile::resize(path, XML_MAX_FILE_BYTES));  // at the limit: read, then found broken
    EXPECT_EQ(XmlRead::ReadDocumentFile(path, bytes, &why), XML_OK);
    EXPECT_EQ(bytes.size(), XML_MAX_FILE_BYTES);
}

TEST(ReaderLimits, GbkNamesReadBackUnderTheGbkSettingForEveryLeadByte)
{
    CodePageGuard gbk(CP_GBK);
    testsupport::TempProgramDir dir;
    const std::string path = dir.file("s_u.orvaplan").toStdString();
    // Each name ends in its lead byte's character, right before the closing quote; a document
    // holds at most 100 tasks, so the lead bytes 0x81..0xFE go into two documents per trail byte.
    for (int trail : {0x40, 0xA1}) {
        for (int first : {0x81, 0xC0}) {
            std::vector<std::string> names;
            for (int lead = first; lead < first + 63 && lead <= 0xFE; ++lead)
                names.push_back(std::string("T") + char(lead) + char(trail));
            XMLMonitorScheme doc;
            for (const std::string& name : names)
                ASSERT_NE(doc.AddTask(name.c_str(), 1), nullptr);
            ASSERT_EQ(doc.Save(path.c_str()), 0);

            XMLMonitorScheme back;
            ASSERT_EQ(back.Load(path.c_str()), 0) << back.GetLastError();
            ASSERT_EQ(back.GetTaskCount(), int(names.size()));
            for (const std::string& name : names)
                EXPECT_NE(back.FindTask(name.c_str()), nullptr) << "lead byte " << int(std::uint8_t(name[1]));
        }
    }
    // The file keeps the format the Windows client reads: GBK bytes under a UTF-8 declaration.
    EXPECT_TRUE(dir.readFile("s_u.orvaplan").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
}
