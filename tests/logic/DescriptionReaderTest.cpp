// The platform description is read the safe way and the shipped one names its nodes by number.
#include "model/XmlRead.h"
#include "platform/logic/PlatformDescription.h"
#include "tests/model/CrashProbe.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(DescriptionReader, DeepOrCutTextsAreRefusedWithoutACrash)
{
    // The elements are opened and never closed, so the reader has to give up on the depth before
    // it comes to the missing end tags; the error checked below is the one about nesting.
    std::string deep = "<Platform><Department id='1'>";
    for (int i = 0; i < 40000; ++i)
        deep += "<Device>";
    // The text stops inside an attribute right after 0xF0, the lead byte of a four-byte UTF-8
    // sequence, so a decoder that goes by the lead byte alone would read past the end.
    const std::string cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Platform name=\"\xF0";
    for (const std::string& text : {deep, cut}) {
        EXPECT_TRUE(crashprobe::RunsThrough([&text] {
            crashprobe::GuardedText guarded(text);
            PlatformDescription desc;
            QString error;
            // fromRawData wraps the guarded text without copying it, so the parser reads that very
            // memory; a deep copy would take the guard out of the test.
            ParsePlatformDescription(QByteArray::fromRawData(guarded.c_str(), qsizetype(text.size())), desc, error);
        })) << text.substr(0, 80);
    }
    PlatformDescription desc;
    QString error;
    EXPECT_FALSE(ParsePlatformDescription(QByteArray::fromStdString(deep), desc, error));
    EXPECT_TRUE(error.contains(QLatin1String("nested deeper"))) << error.toStdString();
    EXPECT_FALSE(ParsePlatformDescription(QByteArray::fromStdString(cut), desc, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Invalid platform description"))) << error.toStdString();
}

TEST(DescriptionReader, AFileOverTheLimitIsRefusedUnread)
{
    testsupport::TempProgramDir dir;
    const QString path = dir.file("platform.xml");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file grows to one byte over the limit without any XML in it, so the refusal has to
        // come from its size.
        ASSERT_TRUE(file.resize(XML_MAX_FILE_BYTES + 1));
    }
    PlatformDescription desc;
    QString error;
    EXPECT_FALSE(LoadPlatformDescription(path, desc, error));
    EXPECT_TRUE(error.contains(QLatin1String("larger than 32 MB"))) << error.toStdString();
}

TEST(DescriptionReader, ShippedIdentifiersAreDecimalNumbers)
{
    PlatformDescription desc;
    QString error;
    ASSERT_TRUE(LoadPlatformDescription(testsupport::SourcePath("data/platform/platform.xml"), desc, error))
        << error.toStdString();
    std::vector<QByteArray> ids;
    // A std::function rather than auto, because the lambda calls itself for nested departments.
    std::function<void(const SimDepartment&)> walk = [&](const SimDepartment& d) {
        for (const SimDevice& device : d.devices)
            ids.push_back(device.id);
        for (const SimAlarmHost& host : d.alarmHosts)
            ids.push_back(host.id);
        for (const SimTelv& telv : d.telvs) {
            ids.push_back(telv.id);
            for (const SimNumbered& channel : telv.channels)
                ids.push_back(channel.id);
        }
        for (const SimDepartment& child : d.departments)
            walk(child);
    };
    for (const SimDepartment& d : desc.departments)
        walk(d);
    // Without this floor an empty walk would pass, as the loop below would have nothing to check.
    ASSERT_GE(ids.size(), 12u);
    for (const QByteArray& id : ids) {
        bool ok = false;
        id.toUInt(&ok, 10);
        // toUInt also accepts a leading plus sign, so "+5" would convert; the second test refuses
        // it.
        EXPECT_TRUE(ok && !id.startsWith('+')) << id.toStdString();
    }
}
