// The TV-wall document of notification 903 as the workspace reads it: the text is kept as
// "vms.xml" byte for byte, and the file reads back as the text did; its walls and screens
// become the TV-wall list's entries.
#include "live/TvWallRules.h"
#include "model/TvWallDoc.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

TEST(VmsConfig, TheTextKeptAsVmsXmlReadsBackAsTheTextDid)
{
    testsupport::TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("vms/vms.xml"));
    dir.writeFile(QStringLiteral("vms/.keep"), QByteArray());
    const QByteArray text = "<Root serverurl=\"u1\" serverur2=\"u2\">\r\n"
                            "<TvWall id=\"1\" title=\"a\rb\" pic=\"w.jpg\" pic_width=\"800\" pic_height=\"600\" order=\"3\">"
                            "<VmsChannel sid=\"7\" num=\"-2147483648\" name=\"n\" type=\"t\" pos=\"10:20\" width=\"1\" "
                            "height=\"2\" order=\"1\" /></TvWall></Root>\r\n";
    XMLTvWallDoc received;
    ASSERT_EQ(ReadVmsConfig(received, text.constData(), std::size_t(text.size()), path), 0);
    EXPECT_EQ(dir.readFile(QStringLiteral("vms/vms.xml")), text);
    XMLTvWallDoc kept;
    ASSERT_EQ(ReadVmsConfig(kept, nullptr, 0, path), 0);
    for (XMLTvWallDoc* doc : {&received, &kept}) {
        XMLTvWall* wall = doc->FirstTvWall();
        ASSERT_NE(wall, nullptr);
        EXPECT_STREQ(wall->title, "a\nb");  // a line end reads as a file's does
        const TvWallEntry entry = TvWallEntryOf(*wall);
        EXPECT_STREQ(entry.pic, "w.jpg");
        EXPECT_EQ(entry.picHeight, 600);
        const TvWallChannelEntry screen = TvWallScreenOf(*wall->FirstVmsChannel());
        EXPECT_EQ(screen.channelIndex, INT_MIN);  // no channel 0 or above, and no overflow
        EXPECT_EQ(screen.x, 10);
        EXPECT_EQ(screen.y, 20);
    }
}

}  // namespace
