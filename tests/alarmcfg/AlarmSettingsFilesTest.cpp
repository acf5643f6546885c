/*
 * Checks how alarm settings files are named, imported, exported and deleted, and the small path
 * helpers beside them. An import takes one of two forms: a binary container, which is split into
 * four image files, or an XML store, which replaces the current store. The cases write a file to
 * pick, import it, then compare the message, the engine commands and the files in the Alarm
 * folder. Refused input must leave the files already there as they were.
 */
#include "AlarmTestData.h"

#include "alarmcfg/AlarmFileUtil.h"
#include "alarmcfg/AlarmSettingsFiles.h"
#include "alarmcfg/AlarmXmlInOut.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace alarmtest;

namespace {

// Same order as the images in a container: the first image goes to the plain ending, then plan,
// global and relation.
const char* const kFixedEndings[] = {".orvaa", "-plan.orvaa", "-global.orvaa", "-Relation.orvaa"};

// Builds a container with a 48-byte header: 32 bytes that begin with the mark, then four
// little-endian end offsets at 32, 36, 40 and 44. Each offset counts from the file's start, and
// the first image begins at 48. The size must be at least 48, or the offsets would not fit; the
// rest is filler.
QByteArray Container(std::array<std::int32_t, 4> ends, int size)
{
    QByteArray bytes(size, 'z');
    // The zeros also supply the NUL after the mark, which PutText does not write and without which
    // the file is not taken for a container.
    bytes.replace(0, 32, QByteArray(32, '\0'));
    PutText(bytes, 0, "Orva");
    for (int k = 0; k < 4; ++k)
        PutLe(bytes, 32 + 4 * k, ends[std::size_t(k)]);
    return bytes;
}

class AlarmSettingsFilesTest : public ::testing::Test {
protected:
    QString Alarm(const QString& ending) const { return QStringLiteral("Alarm/") + m_name + ending; }
    bool Exists(const QString& ending) const { return QFileInfo::exists(m_dir.file(Alarm(ending))); }

    // GoogleTest makes a new fixture object for each test, so no case sees files written into
    // another's directory object.
    testsupport::TempProgramDir m_dir;
    QString m_name = AlarmSettingsName(QStringLiteral("admin"), QStringLiteral("10.0.0.5"));
};

TEST(AlarmSettingsName, UserHyphenServerWithTheUserHyphenEscaped)
{
    EXPECT_EQ(AlarmSettingsName(QStringLiteral("admin"), QStringLiteral("10.0.0.5")), QStringLiteral("admin-10.0.0.5"));
    // Unescaped, both pairs would give a-b-c, and two different logins would share one set of
    // files.
    EXPECT_NE(AlarmSettingsName(QStringLiteral("a-b"), QStringLiteral("c")),
              AlarmSettingsName(QStringLiteral("a"), QStringLiteral("b-c")));
    // The name becomes part of a file name, where a slash would lead into another folder.
    EXPECT_FALSE(AlarmSettingsName(QStringLiteral("../x"), QStringLiteral("s/y")).contains(QLatin1Char('/')));
}

TEST_F(AlarmSettingsFilesTest, PathsAreUnderTheAlarmFolder)
{
    EXPECT_EQ(AlarmFolder(), m_dir.path() + QStringLiteral("Alarm/"));
    EXPECT_EQ(AlarmSettingsFilePath(AlarmFolder(), m_name, AlarmSettingsFile::Relations),
              m_dir.file(QStringLiteral("Alarm/admin-10.0.0.5-Relation.orvaa")));
    EXPECT_EQ(AlarmSettingsFilePath(AlarmFolder(), m_name, AlarmSettingsFile::XmlStore),
              m_dir.file(QStringLiteral("Alarm/admin-10.0.0.5.orvaalarm")));
}

TEST_F(AlarmSettingsFilesTest, ContainerImportWritesTheFourImages)
{
    // The first two images are 48 to 48 and so empty, the global one is 48 to 60, which is the 12
    // bytes of the text below, and the last is 60 to 60.
    QByteArray bytes = Container({48, 48, 60, 60}, 60);
    PutText(bytes, 48, "global-bytes");
    m_dir.writeFile(QStringLiteral("pick/legacy"), bytes);
    const AlarmImportResult result =
        ImportAlarmSettingsFile(m_dir.file(QStringLiteral("pick/legacy")), AlarmFolder(), m_name);
    EXPECT_TRUE(result.imported);
    EXPECT_STREQ(result.message, "Success to import Alarm file!");
    EXPECT_EQ(result.engineCommands, (std::vector<int>{30, 1, 10, 20, 202}));
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral(".orvaa"))), QByteArray(""));
    // QByteArray equality treats null and empty alike, so it is this check that shows an empty
    // image still gets its file.
    EXPECT_TRUE(Exists(QStringLiteral("-plan.orvaa")));
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-global.orvaa"))), QByteArray("global-bytes"));
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-Relation.orvaa"))).size(), 0);

    // On the engine's notification the four files go again; the store stays.
    m_dir.writeFile(Alarm(QStringLiteral(".orvaalarm")), "<Alarm />");
    DeleteAlarmConfigFiles(AlarmFolder(), m_name);
    for (const char* ending : kFixedEndings)
        EXPECT_FALSE(Exists(QString::fromLatin1(ending))) << ending;
    EXPECT_TRUE(Exists(QStringLiteral(".orvaalarm")));
    DeleteAlarmConfigFiles(AlarmFolder(), m_name);  // nothing left to delete: no harm
}

TEST_F(AlarmSettingsFilesTest, DamagedContainersAreRefusedAndTouchNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The first is cut at 40 bytes, in the middle of the four offsets. The second ends an image at
    // 100 in a file of 80 bytes. In the third the first end is -8, which is also where the second
    // image would start.
    const Case cases[] = {
        {"shorter than its header", Container({48, 48, 48, 48}, 48).left(40)},
        {"end beyond the file", Container({48, 100, 100, 100}, 80)},
        {"image before the file's start", Container({-8, 48, 48, 48}, 80)},
    };
    // A file already in place shows that the refusal comes before anything is written; the missing
    // plan file shows that no part of the container was unpacked either.
    m_dir.writeFile(Alarm(QStringLiteral(".orvaa")), "mine");
    for (const Case& c : cases) {
        m_dir.writeFile(QStringLiteral("bad"), c.bytes);
        const AlarmImportResult result = ImportAlarmSettingsFile(m_dir.file(QStringLiteral("bad")), AlarmFolder(), m_name);
        EXPECT_FALSE(result.imported) << c.what;
        EXPECT_STREQ(result.message, "The Alarm file is damaged, nothing was imported!") << c.what;
        EXPECT_TRUE(result.engineCommands.empty()) << c.what;
        EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral(".orvaa"))), QByteArray("mine")) << c.what;
        EXPECT_FALSE(Exists(QStringLiteral("-plan.orvaa"))) << c.what;
    }

    std::array<QByteArray, 4> images;
    // The images are 48 to 50, 50 to 52, 52 to 52 and 52 to 60, which leaves four bytes over at
    // the end.
    QByteArray good = Container({50, 52, 52, 60}, 64);
    // QBuffer works on the array it is given and does not copy it, so the array must outlive the
    // buffer.
    QBuffer buffer(&good);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(SplitAlarmContainer(buffer, images));
    EXPECT_EQ(images[0].size(), 2);
    EXPECT_EQ(images[2].size(), 0);
    EXPECT_EQ(images[3].size(), 8);  // bytes after end4 belong to no image
}

TEST_F(AlarmSettingsFilesTest, AnEndBeforeItsImagesStartLeavesTheImageEmptyAndTheNextStartsThere)
{
    // The first image is 48 to 70. The second would run from 70 back to 60 and is empty, and the
    // third starts at 60, not at 70. Bytes 60 to 69 therefore belong to both the first and the
    // third image.
    QByteArray bytes = Container({70, 60, 80, 80}, 80);
    PutText(bytes, 60, "global-from-end2");
    m_dir.writeFile(QStringLiteral("pick/legacy"), bytes);
    const AlarmImportResult result =
        ImportAlarmSettingsFile(m_dir.file(QStringLiteral("pick/legacy")), AlarmFolder(), m_name);
    ASSERT_TRUE(result.imported);
    // 22 bytes, so it includes the first ten characters of the text put at 60.
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral(".orvaa"))), bytes.mid(48, 22));
    EXPECT_TRUE(Exists(QStringLiteral("-plan.orvaa")));
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-plan.orvaa"))).size(), 0);
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-global.orvaa"))), bytes.mid(60, 20));
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-Relation.orvaa"))).size(), 0);

    struct Case {
        const char* what;
        std::array<std::int32_t, 4> ends;
        std::array<int, 4> sizes;
        int planStart;
    };
    // An end of 20 empties the first image, and the second then runs from 20 to 48, taking 28
    // bytes of the header. An end of -1 is accepted in last place because no image starts there,
    // unlike the -8 refused in the case above.
    const Case cases[] = {
        {"end1 inside the header", {20, 48, 48, 48}, {0, 28, 0, 0}, 20},
        {"negative last end", {48, 48, 60, -1}, {0, 0, 12, 0}, 48},
    };
    for (const Case& c : cases) {
        QByteArray file = Container(c.ends, 80);
        QBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        std::array<QByteArray, 4> images;
        ASSERT_TRUE(SplitAlarmContainer(buffer, images)) << c.what;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(images[k].size(), c.sizes[k]) << c.what << " image " << k + 1;
        // The size alone would not show where the image was taken from, so the bytes are compared
        // as well.
        EXPECT_EQ(images[1], file.mid(c.planStart, c.sizes[1])) << c.what;
    }
}

TEST_F(AlarmSettingsFilesTest, StoreImportReplacesTheStoreByteForByte)
{
    const QByteArray store = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Alarm>\r\n"
                             "    <Plan id=\"1\" name=\"p\" change=\"1\" used=\"0\" />\r\n</Alarm>\r\n";
    m_dir.writeFile(QStringLiteral("pick/mine.orvaalarm"), store);
    m_dir.writeFile(Alarm(QStringLiteral(".orvaalarm")), "<Alarm />");
    // Left over from an earlier container import; a store import must not touch it.
    m_dir.writeFile(Alarm(QStringLiteral("-plan.orvaa")), "plan");
    const AlarmImportResult result =
        ImportAlarmSettingsFile(m_dir.file(QStringLiteral("pick/mine.orvaalarm")), AlarmFolder(), m_name);
    EXPECT_TRUE(result.imported);
    EXPECT_STREQ(result.message, "Success to import Alarm file!");
    // One command only, where a container import gives five.
    EXPECT_EQ(result.engineCommands, std::vector<int>{201});
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral(".orvaalarm"))), store);
    EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral("-plan.orvaa"))), QByteArray("plan"));
}

TEST_F(AlarmSettingsFilesTest, AWindowsClientsGbkStoreIsImportedInTheClientsCodePage)
{
    // The Windows client writes GBK bytes under the same UTF-8 declaration.
    const QString task = QString::fromUtf8("仓库报警");
    const QString device = QString::fromUtf8("东门");
    // The names are put in as GBK bytes while the declaration still says UTF-8, so the declaration
    // cannot be relied on to choose the decoding.
    const QByteArray store = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Alarm>\r\n"
                             "    <Task id=\"1\" name=\"" + EncodeCodePage(task, CP_GBK) +
                             "\" change=\"1\" used=\"0\" show=\"0\" start=\"0\" end=\"0\">\r\n"
                             "        <Channel id=\"5\" devname=\"" + EncodeCodePage(device, CP_GBK) +
                             "\" chlindex=\"1\" chlid=\"0\" devtype=\"2\" alarmtype=\"1\" valid=\"1\" />\r\n"
                             "    </Task>\r\n</Alarm>\r\n";
    m_dir.writeFile(QStringLiteral("pick/windows.orvaalarm"), store);
    const AlarmImportResult result =
        ImportAlarmSettingsFile(m_dir.file(QStringLiteral("pick/windows.orvaalarm")), AlarmFolder(), m_name);
    ASSERT_TRUE(result.imported);

    CAlarmXmlInOut imported;
    // Read back through the store's own loader, where 0 means success. The temporary made by
    // WideToAnsi lives until the end of the full expression, so the pointer stays valid during the
    // call.
    ASSERT_EQ(imported.LoadAlarmXmlFile(WideToAnsi(m_dir.file(Alarm(QStringLiteral(".orvaalarm")))).constData()), 0);
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    AlarmGlobalVector globals;
    AlarmRelateVector relations;
    imported.GetImportData(tasks, plans, globals, relations);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.at(1).Name(), task);
    // Text in the records is UTF-8, whatever code page the imported file used.
    EXPECT_EQ(AlarmText(tasks.at(1).channels.at(0).devname), device.toUtf8());
}

TEST_F(AlarmSettingsFilesTest, StoreImportRefusesWhatDoesNotLoad)
{
    m_dir.writeFile(Alarm(QStringLiteral(".orvaalarm")), "<Alarm />");
    // "Orva" without its NUL is no container: it is read as a store, and refused.
    for (const QByteArray& bytes : {QByteArray("Orva!not xml"), QByteArray("<Alarm><Task id=\"1\" /></Alarm>")}) {
        // The second input is well-formed XML, but its Task has nothing except an id. That is
        // refused too, so being parseable is not enough to replace the store.
        m_dir.writeFile(QStringLiteral("pick"), bytes);
        const AlarmImportResult result = ImportAlarmSettingsFile(m_dir.file(QStringLiteral("pick")), AlarmFolder(), m_name);
        EXPECT_FALSE(result.imported);
        EXPECT_STREQ(result.message, "Failed to import Alarm file!");
        EXPECT_EQ(m_dir.readFile(Alarm(QStringLiteral(".orvaalarm"))), QByteArray("<Alarm />"));
    }
    EXPECT_FALSE(ImportAlarmSettingsFile(m_dir.file(QStringLiteral("none")), AlarmFolder(), m_name).imported);
}

TEST_F(AlarmSettingsFilesTest, ExportCopiesTheStore)
{
    const QString target = m_dir.file(QStringLiteral("out/export.orvaalarm"));
    // With the target's folder in place, the missing store is the only reason left for the first
    // export to fail.
    QDir().mkpath(m_dir.file(QStringLiteral("out")));
    EXPECT_STREQ(ExportAlarmSettingsFile(target, AlarmFolder(), m_name), "Failed to export Alarm file!");
    EXPECT_FALSE(QFileInfo::exists(target));  // nothing is created when there is nothing to copy

    m_dir.writeFile(Alarm(QStringLiteral(".orvaalarm")), "<Alarm />\r\n");
    EXPECT_STREQ(ExportAlarmSettingsFile(target, AlarmFolder(), m_name), "Success to export Alarm file!");
    EXPECT_EQ(m_dir.readFile(QStringLiteral("out/export.orvaalarm")), QByteArray("<Alarm />\r\n"));
    // The reverse case: the store exists but the target's folder does not, and the export does not
    // make it.
    EXPECT_STREQ(ExportAlarmSettingsFile(m_dir.file(QStringLiteral("no/dir/x")), AlarmFolder(), m_name),
                 "Failed to export Alarm file!");
}

TEST(AlarmFileUtil, SoundFilesAndBackslashes)
{
    // The ending is compared without regard to case, and a dot in a folder name does not get in
    // the way.
    for (const char* yes : {"a.wav", "b.Mp3", "c.WAV", "/x/y.z/d.mp3"})
        EXPECT_TRUE(IsAlarmSoundFile(QString::fromLatin1(yes))) << yes;
    // A bare wav has no dot before it, and in the last one the ending belongs to a folder.
    for (const char* no : {"a.wave", "b.mp", "wav", "", "a.wav/b"})
        EXPECT_FALSE(IsAlarmSoundFile(QString::fromLatin1(no))) << no;

    // The literal holds four real backslashes, since each is escaped. They make two pairs, so two
    // remain and 2 is returned; the pair left over is not collapsed again.
    QString four = QStringLiteral("a\\\\\\\\b");
    EXPECT_EQ(CollapseDoubleBackslashes(four), 2);
    EXPECT_EQ(four, QStringLiteral("a\\\\b"));
    // Three real backslashes: one pair becomes one and the odd one stays, which leaves two and
    // returns 1.
    QString three = QStringLiteral("a\\\\\\b");
    EXPECT_EQ(CollapseDoubleBackslashes(three), 1);
    EXPECT_EQ(three, QStringLiteral("a\\\\b"));
}

TEST(AlarmFileUtil, CreateDirectoryPathMakesDirectoriesNotFiles)
{
    testsupport::TempProgramDir dir;
    // A relative path is refused before its first folder is made.
    EXPECT_FALSE(CreateDirectoryPath(QStringLiteral("rel/one/two")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("rel")));

    // What follows the last separator is taken as a file name and is not created.
    EXPECT_TRUE(CreateDirectoryPath(dir.file(QStringLiteral("a/b/file.orvaa"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("a/b"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("a/b/file.orvaa"))));

    // Backslashes work as separators too. The path ends in one, so d is a folder to make and not a
    // file name.
    QString backslashed = dir.file(QStringLiteral("c/d/")).replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(CreateDirectoryPath(backslashed));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("c/d"))).isDir());

    // f is a plain file, so no folder can be made beneath it.
    dir.writeFile(QStringLiteral("f"), "x");
    EXPECT_FALSE(CreateDirectoryPath(dir.file(QStringLiteral("f/sub/x.wav"))));
}

}  // namespace
