/*
 * Checks the way of bitmaps from a pack file into a SkinBitmapStore, and from a bitmap folder into
 * a pack. Most tests put files into a temporary directory and load them through LoadSkinPack,
 * which reads one pack, or LoadSkinBitmaps, which is given the directory and works with its
 * Bmp.ini and bmp folder. They then compare the store and the files left on disk. Contains is also
 * true for a name without a bitmap, so HasBitmap is the check that decoding worked.
 */
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "tests/skin/SkinTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using skintest::BmpBytes;
using skintest::PackBytes;

namespace {

// One pack file and what loading it must leave behind. opens and damaged are separate results: a
// pack cut short still opens and keeps the records before the cut.
struct PackCase {
    const char* label;
    QByteArray bytes;
    bool opens;
    QStringList names;  // names in the store afterwards
    bool damaged;
};

// Only b.bmp is hit by the cut; a.bmp lies whole in front of it and must still load.
QByteArray Overrun()
{
    QByteArray bytes = PackBytes({{"a.bmp", BmpBytes(2, 2, Qt::red)}, {"b.bmp", BmpBytes(2, 2, Qt::blue)}});
    bytes.chop(1);  // the last data length now runs one byte past the end
    return bytes;
}

// Adds a bare pair of lengths, eight bytes, after one good record. Read as unsigned, -5 would be
// 4294967291, and as an offset it would lead backwards, so the sign matters before the length is
// used.
QByteArray NegativeName()
{
    QByteArray bytes = PackBytes({{"a.bmp", BmpBytes(2, 2, Qt::red)}});
    skintest::AppendLe32(bytes, -5);
    skintest::AppendLe32(bytes, 0);
    return bytes;
}

}  // namespace

TEST(SkinPack, ReadsRecordsAndStopsAtTheFirstBadOne)
{
    // Seven stray bytes are one short of two four-byte lengths and count as the end of the pack,
    // not as damage; the eight bytes from NegativeName are judged as a record. In the bad
    // signature case mid(4) drops the real signature, so the record behind the wrong one is valid
    // and only the signature can cause the refusal.
    const std::vector<PackCase> cases = {
        {"signature only", QByteArray("sd.."), true, {}, false},
        {"empty file", QByteArray(), false, {}, false},
        {"bad signature", QByteArray("sd.,") + PackBytes({{"a.bmp", BmpBytes(2, 2, Qt::red)}}).mid(4), false, {}, false},
        {"overrun by one byte", Overrun(), true, {"a.bmp"}, true},
        {"negative name length", NegativeName(), true, {"a.bmp"}, true},
        {"seven trailing bytes", PackBytes({{"a.bmp", BmpBytes(2, 2, Qt::red)}}) + QByteArray(7, 'x'), true,
         {"a.bmp"}, false},
        {"names differing in case", PackBytes({{"A.bmp", BmpBytes(1, 1, Qt::red)}, {"a.bmp", BmpBytes(1, 1, Qt::red)}}),
         true, {"A.bmp", "a.bmp"}, false},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempProgramDir dir;
        dir.writeFile("p.ini", c.bytes);
        SkinBitmapStore store;
        SkinPackReport report;
        EXPECT_EQ(LoadSkinPack(dir.file("p.ini"), store, &report), c.opens ? TRUE : FALSE);
        EXPECT_EQ(store.Names(), c.names);
        for (const QString& name : c.names)
            EXPECT_TRUE(store.HasBitmap(name));
        EXPECT_EQ(report.damaged, c.damaged);
    }
}

TEST(SkinPack, LaterDuplicateWinsAndBadDataEntersNameWithoutBitmap)
{
    testsupport::TempProgramDir dir;
    // The widths tell the two x.bmp records apart: 5 means that the second replaced the first.
    // Data that is no bitmap, or has length 0, still makes a well-formed record, so the load
    // succeeds.
    dir.writeFile("p.ini", PackBytes({{"x.bmp", BmpBytes(3, 1, Qt::red)},
                                      {"x.bmp", BmpBytes(5, 1, Qt::green)},
                                      {"junk.bmp", QByteArray("not a bitmap")},
                                      {"zero.bmp", QByteArray()}}));
    SkinBitmapStore store;
    ASSERT_TRUE(LoadSkinPack(dir.file("p.ini"), store));
    ASSERT_TRUE(store.HasBitmap("x.bmp"));
    EXPECT_EQ(store.Lookup("x.bmp")->GetImage().width(), 5);
    EXPECT_TRUE(store.Contains("junk.bmp"));
    EXPECT_FALSE(store.HasBitmap("junk.bmp"));
    EXPECT_TRUE(store.Contains("zero.bmp"));
    EXPECT_EQ(store.Lookup("missing.bmp"), nullptr);
    EXPECT_TRUE(store.Contains("missing.bmp"));  // a lookup enters the name
}

TEST(SkinPack, WriterRoundTripsNamesOutsideAscii)
{
    testsupport::TempProgramDir dir;
    const QString name = QString::fromUtf8("背景_Up.bmp");
    dir.writeFile("bmp/" + name, BmpBytes(4, 3, Qt::blue));
    ASSERT_TRUE(WriteSkinPack(dir.file("p.ini"), dir.file("bmp"), {name, "gone.bmp"}));
    SkinPackFile pack;
    ASSERT_TRUE(pack.Open(dir.file("p.ini"), TRUE));
    int nameLen = 0, dataLen = 0;
    const BYTE *nameField = nullptr, *data = nullptr;
    ASSERT_TRUE(pack.ReadEntry(&nameLen, &nameField, &dataLen, &data));
    // The length counts UTF-8 bytes and the closing zero: two characters of 3 bytes each and the 7
    // of _Up.bmp make 13, so the field holds 14, although the QString has 9 characters.
    EXPECT_EQ(nameLen, name.toUtf8().size() + 1);
    ASSERT_TRUE(pack.ReadEntry(&nameLen, &nameField, &dataLen, &data));
    EXPECT_EQ(nameLen, 0);  // unreadable file: an empty record
    EXPECT_EQ(dataLen, 0);
    // This is the regular end after two records, which is why Damaged stays false; the empty
    // record before it did not stop the reading.
    EXPECT_FALSE(pack.ReadEntry(&nameLen, &nameField, &dataLen, &data));
    EXPECT_FALSE(pack.Damaged());
    pack.Close();
    SkinBitmapStore store;
    ASSERT_TRUE(LoadSkinPack(dir.file("p.ini"), store));
    EXPECT_TRUE(store.HasBitmap(name));
    EXPECT_TRUE(store.Contains(QString()));
}

TEST(SkinPack, WriterReportsAFullDevice)
{
    // On Linux /dev/full can be opened, but writing to it fails for lack of space, so the failure
    // comes from the write and not from the open. Without bitmaps there is still the signature to
    // write, so the second call must fail too.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no full device";
    testsupport::TempProgramDir dir;
    dir.writeFile("bmp/a.bmp", BmpBytes(2, 2, Qt::red));
    EXPECT_FALSE(WriteSkinPack("/dev/full", dir.file("bmp"), {"a.bmp"}));
    EXPECT_FALSE(WriteSkinPack("/dev/full", dir.file("bmp"), {}));
}

TEST(SkinPack, RebuildsMissingPackFromTheFolder)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("bmp/a.bmp", BmpBytes(2, 2, Qt::red));
    dir.writeFile("bmp/b.BMP", BmpBytes(2, 2, Qt::red));
    dir.writeFile("bmp/c.bmp.old", BmpBytes(2, 2, Qt::red));
    dir.writeFile("bmp/.hidden.bmp", BmpBytes(2, 2, Qt::red));
    dir.writeFile("bmp/.old/e.bmp", BmpBytes(2, 2, Qt::red));
    // Found below, listed by its name only: an empty record, and the records after it still load.
    dir.writeFile("bmp/sub/d.bmp", BmpBytes(2, 2, Qt::red));
    QStringList names;
    ScanSkinBitmapFolder(dir.file("bmp"), names);
    // c.bmp.old gets in, so .bmp need not end the name, while b.BMP is left out for its case.
    // Files and folders that start with a dot are passed over.
    EXPECT_EQ(names, QStringList({"a.bmp", "c.bmp.old", "d.bmp"}));
    SkinBitmapStore store;
    LoadSkinBitmaps(dir.path(), store);
    EXPECT_TRUE(store.Names().contains("a.bmp"));
    EXPECT_TRUE(store.Names().contains("c.bmp.old"));
    EXPECT_FALSE(store.HasBitmap("d.bmp"));
    EXPECT_TRUE(store.HasBitmap("a.bmp"));
    EXPECT_TRUE(store.HasBitmap("c.bmp.old"));
    EXPECT_TRUE(QFile::exists(dir.file("Bmp.ini")));
}

TEST(SkinPack, DamagedPackKeepsItsGoodRecordsAndIsNotRebuilt)
{
    testsupport::TempProgramDir dir;
    const QByteArray damaged = Overrun();
    dir.writeFile("Bmp.ini", damaged);
    SkinBitmapStore without;
    SkinPackReport report;
    LoadSkinBitmaps(dir.path(), without, &report);
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(without.Names(), QStringList({"a.bmp"}));

    // A folder beside it changes nothing: the pack opens, so it stays as it is.
    dir.writeFile("bmp/a.bmp", BmpBytes(3, 3, Qt::red));
    // b.bmp is the very record the pack lost. Had the loader filled the gap from the folder, the
    // name would turn up in the store below.
    dir.writeFile("bmp/b.bmp", BmpBytes(2, 2, Qt::blue));
    SkinBitmapStore with;
    LoadSkinBitmaps(dir.path(), with, &report);
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(with.Names(), QStringList({"a.bmp"}));
    EXPECT_EQ(with.Lookup("a.bmp")->GetImage().width(), 2) << "the pack's record, not the folder's file";
    EXPECT_EQ(dir.readFile("Bmp.ini"), damaged);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Bmp.ini.damaged")));

    // A bad signature is damage too: nothing loads and the file stays.
    dir.writeFile("Bmp.ini", "XXXX");
    SkinBitmapStore bad;
    EXPECT_FALSE(LoadSkinPack(dir.file("Bmp.ini"), bad));
    LoadSkinBitmaps(dir.path(), bad, &report);
    // The bmp folder still holds two bitmaps here, so an empty store shows that a bad signature
    // does not send the loader to the folder.
    EXPECT_EQ(bad.Size(), 0u);
    EXPECT_EQ(dir.readFile("Bmp.ini"), QByteArray("XXXX"));
}

// Takes the bmp folder through three states: absent, empty and holding a bitmap. Only in the last
// is the unusable Bmp.ini moved aside, when there is something to put in its place. The inner
// folder shows that the directory was renamed with its content.
TEST(SkinPack, UnreadablePackIsKeptAsideAndBuiltFromTheFolder)
{
    testsupport::TempProgramDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("Bmp.ini/inside")));  // a folder where the pack should be
    SkinBitmapStore none;
    LoadSkinBitmaps(dir.path(), none);  // no folder to build from: left as it is
    EXPECT_TRUE(QFileInfo(dir.file("Bmp.ini")).isDir());
    QDir().mkpath(dir.file("bmp"));
    LoadSkinBitmaps(dir.path(), none);  // nor is it replaced by a pack without bitmaps
    EXPECT_TRUE(QFileInfo(dir.file("Bmp.ini")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Bmp.ini.damaged")));

    dir.writeFile("bmp/a.bmp", BmpBytes(2, 2, Qt::red));
    SkinBitmapStore store;
    LoadSkinBitmaps(dir.path(), store);
    EXPECT_TRUE(store.HasBitmap("a.bmp"));
    EXPECT_TRUE(QFileInfo(dir.file("Bmp.ini.damaged/inside")).isDir());
    EXPECT_TRUE(QFileInfo(dir.file("Bmp.ini")).isFile());
}

TEST(SkinPack, WithNeitherPackNorFolderTheSignatureOnlyPackIsWritten)
{
    testsupport::TempProgramDir dir;
    SkinBitmapStore store;
    LoadSkinBitmaps(dir.path(), store);
    EXPECT_EQ(dir.readFile("Bmp.ini"), QByteArray("sd.."));
    EXPECT_EQ(store.Size(), 0u);
}

TEST(SkinPack, BitmapsComeFromTheFolderWhenThePackCannotBeWritten)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("bmp/a.bmp", BmpBytes(2, 2, Qt::red));
    dir.writeFile("bmp/b.bmp", BmpBytes(2, 2, Qt::blue));
    // A pack path no one can create, whoever runs the test.
    ASSERT_TRUE(QFile::link("/proc/orva-no-such-folder/Bmp.ini", dir.file("Bmp.ini")));
    SkinBitmapStore store;
    SkinPackReport report;
    LoadSkinBitmaps(dir.path(), store, &report);
    EXPECT_EQ(store.Names(), QStringList({"a.bmp", "b.bmp"}));
    EXPECT_TRUE(store.HasBitmap("b.bmp"));
    // Both bitmaps count as decoded although no pack could be written, so loading does not depend
    // on the pack reaching the disk.
    EXPECT_EQ(report.decoded, 2);
}

TEST(SkinPack, ReleaseKeepsNamesWithoutBitmaps)
{
    SkinBitmapStore store;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateBitmap(2, 2, 1, 32, nullptr);
    store.Store("a.bmp", std::move(bitmap));
    store.ReleaseBitmaps();
    EXPECT_TRUE(store.Contains("a.bmp"));
    EXPECT_FALSE(store.HasBitmap("a.bmp"));
}
