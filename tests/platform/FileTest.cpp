/*
 * Checks opening, seeking, wildcard search, copying, moving, attributes and atomic replacement on
 * real files. Each test works in its own temporary program folder, so the tests share no files.
 * The read-only and link tests run one body over the table from Writers, so a further writing
 * function gets both checks by adding a row there. Native and ModeOf go to the system calls
 * directly, which shows links and permission bits as the disk holds them rather than as the layer
 * reports them.
 */
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(File, ReadWriteSeekAndLength)
{
    testsupport::TempProgramDir dir;
    const QString path = dir.file("data.bin");
    CFile missing;
    EXPECT_FALSE(missing.Open(path, CFile::modeRead));
    EXPECT_FALSE(missing.Open(path, CFile::modeWrite));  // no modeCreate: must exist

    CFile f;
    // The path goes in with backslashes and is expected back with forward slashes, so Open has to
    // convert the separators.
    ASSERT_TRUE(f.Open(QString(path).replace('/', '\\'), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_EQ(f.GetFilePath(), path);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    EXPECT_EQ(f.GetFileTitle(), "data");
    ASSERT_TRUE(f.Write("0123456789", 10));
    EXPECT_EQ(f.GetLength(), 10u);

    // The rows run in order on one open file of 10 bytes, so a row relative to the current
    // position depends on the row before it: 2, then 2 + 3 = 5, then 10 - 1 = 9. A target before
    // the start is refused. One past the end is allowed, 10 + 5 = 15.
    struct Row { LONGLONG offset; UINT from; ULONGLONG position; };
    const Row rows[] = {
        {2, CFile::begin, 2}, {3, CFile::current, 5}, {-1, CFile::end, 9}, {-20, CFile::begin, CFile::kInvalidPosition},
        {-20, CFile::current, CFile::kInvalidPosition}, {5, CFile::end, 15},
    };
    f.SeekToBegin();
    for (const Row& r : rows)
        EXPECT_EQ(f.Seek(r.offset, r.from), r.position) << r.offset << "/" << r.from;

    char buffer[8] = {};
    f.Seek(7, CFile::begin);
    // From offset 7 only 10 - 7 = 3 bytes are left, although 8 are asked for. This also shows that
    // seeking to 15 did not lengthen the file.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 3u);  // short read at the end
    EXPECT_EQ(QByteArray(buffer, 3), "789");
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 0u);
    ASSERT_TRUE(f.SetLength(4));
    EXPECT_EQ(f.GetLength(), 4u);
    f.Close();
    // A closed file reports failure through its return values: 0 bytes read and FALSE for the
    // write.
    EXPECT_EQ(f.Read(buffer, 1), 0u);
    EXPECT_FALSE(f.Write("x", 1));

    // modeNoTruncate keeps the content; modeCreate alone truncates.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    // The 4 bytes are those left by SetLength(4) above.
    EXPECT_EQ(f.GetLength(), 4u);
    // Open is called here while f still has the file open from the previous step, and must succeed
    // without a Close in between.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 0u);
    // A folder is not a file.
    EXPECT_FALSE(f.Open(dir.path(), CFile::modeRead));
}

TEST(File, FindWithWildcards)
{
    testsupport::TempProgramDir dir;
    // The upper-case extension checks that *.xml matches without regard to case.
    dir.writeFile("maps/b.xml", "bb");
    dir.writeFile("maps/a.XML", "a");
    dir.writeFile("maps/noext", "");
    dir.writeFile("maps/c.txt", "");
    ASSERT_TRUE(CreateDirectory(dir.file("maps/sub")));

    // Collects the names a pattern finds. FindNextFile loads an entry and returns whether another
    // follows, so the entry is read even after FALSE. With a single match FindFile gives TRUE,
    // FindNextFile gives FALSE, and one name is still collected.
    const auto names = [&](const QString& pattern) {
        QStringList found;
        CFileFind finder;
        BOOL more = finder.FindFile(pattern);
        while (more) {
            more = finder.FindNextFile();
            // A folder gets a "/" and a dot entry a "!", so the current folder shows up as "./!".
            found << finder.GetFileName() + (finder.IsDirectory() ? "/" : "") + (finder.IsDots() ? "!" : "");
        }
        return found;
    };
    struct Row { const char* pattern; QStringList expected; };
    // The lists are compared in order, so the finder has to return sorted names. *.* also matches
    // a name without a dot, and a missing folder gives the same empty result as a pattern without
    // matches.
    const Row rows[] = {
        {"maps\\*.xml", {"a.XML", "b.xml"}},
        {"maps/?.txt", {"c.txt"}},
        {"maps/*.*", {"./!", "../!", "a.XML", "b.xml", "c.txt", "noext", "sub/"}},
        {"maps/b.xml", {"b.xml"}},
        {"maps/none*", {}},
        {"nowhere/*.*", {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(names(dir.file(r.pattern)), r.expected) << r.pattern;

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(dir.file("maps\\b.*")));
    EXPECT_TRUE(finder.GetFileName().isEmpty());  // nothing before the first FindNextFile
    EXPECT_FALSE(finder.FindNextFile());          // the only entry is also the last
    EXPECT_EQ(finder.GetFilePath(), dir.file("maps/b.xml"));
    EXPECT_EQ(finder.GetFileTitle(), "b");
    EXPECT_EQ(finder.GetLength(), 2u);
    CTime written;
    EXPECT_TRUE(finder.GetLastWriteTime(written));
    EXPECT_GT(written.GetYear(), 2000);
}

TEST(File, DirectoriesCopyMoveDelete)
{
    testsupport::TempProgramDir dir;
    const QString a = dir.file("a.txt"), b = dir.file("b.txt");
    dir.writeFile("a.txt", "first");
    dir.writeFile("b.txt", "second");

    // TRUE as the last argument means fail if the target exists; FALSE allows overwriting.
    EXPECT_FALSE(CopyFile(a, b, TRUE));  // target exists
    EXPECT_EQ(dir.readFile("b.txt"), "second");
    EXPECT_TRUE(CopyFile(a, b, FALSE));
    EXPECT_EQ(dir.readFile("b.txt"), "first");
    EXPECT_FALSE(CopyFile(a, a, FALSE));  // onto itself: refused, content kept
    // A copy that truncated its target before reading would have emptied the file here.
    EXPECT_EQ(dir.readFile("a.txt"), "first");
    EXPECT_FALSE(CopyFile(dir.file("none"), b, FALSE));

    EXPECT_FALSE(MoveFile(a, b));  // target exists
    EXPECT_TRUE(MoveFile(a, dir.file("c.txt")));
    EXPECT_FALSE(PathFileExists(a));
    EXPECT_EQ(dir.readFile("c.txt"), "first");

    EXPECT_TRUE(CreateDirectory(dir.file("d")));
    EXPECT_FALSE(CreateDirectory(dir.file("d\\")));     // exists already
    EXPECT_FALSE(CreateDirectory(dir.file("x/y/z")));   // parent missing
    // Creates the folders up to the last separator, here x and x/y. The rest, z.txt, counts as a
    // file name and is not created.
    EXPECT_TRUE(MakeSureDirectoryPathExists(dir.file("x\\y\\z.txt")));
    EXPECT_EQ(GetFileAttributes(dir.file("x/y")) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(PathFileExists(dir.file("x/y/z.txt")));
    // With a trailing slash y itself is a folder of the path; that it exists already is still
    // success.
    EXPECT_TRUE(MakeSureDirectoryPathExists(dir.file("x/y/")));

    EXPECT_FALSE(RemoveDirectory(dir.file("x")));  // not empty
    EXPECT_FALSE(DeleteFile(dir.file("x/y")));     // a folder
    EXPECT_TRUE(RemoveDirectory(dir.file("x/y/")));
    EXPECT_TRUE(DeleteFile(dir.file("c.txt")));
    EXPECT_FALSE(DeleteFile(dir.file("c.txt")));
}

TEST(File, AttributesAndTimes)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("f.txt", "x");
    dir.writeFile(".hidden", "x");
    const QString f = dir.file("f.txt");
    // INVALID_FILE_ATTRIBUTES has all bits set, so callers must compare the whole value before
    // they test a single flag.
    EXPECT_EQ(GetFileAttributes(dir.file("missing")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes(f), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_NE(GetFileAttributes(dir.file(".hidden")) & FILE_ATTRIBUTE_HIDDEN, 0u);
    ASSERT_TRUE(SetFileAttributes(f, FILE_ATTRIBUTE_READONLY));
    // Setting READONLY alone drops ARCHIVE. NORMAL clears it again, after which a plain file
    // reports ARCHIVE.
    EXPECT_EQ(GetFileAttributes(f), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributes(f, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(f), FILE_ATTRIBUTE_ARCHIVE);

    // CTime counts whole seconds, so the time read back can be compared for equality.
    const CTime stamp(2023, 6, 1, 10, 30, 0);
    ASSERT_TRUE(SetFileLastWriteTime(f, stamp));
    CTime read;
    ASSERT_TRUE(GetFileLastWriteTime(f, read));
    EXPECT_EQ(read, stamp);
}

TEST(File, AtomicWriteReplacesAndKeepsPermissions)
{
    testsupport::TempProgramDir dir;
    const QString path = dir.file("settings.xml");
    // The third argument gives the permission bits for the new file.
    ASSERT_TRUE(AtomicWriteFile(path, "one", 0600));
    struct stat st{};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
    // Without a mode the bits of the existing file must survive, here the 0640 set just before.
    // The call must not fall back to a default or to the earlier 0600.
    ASSERT_TRUE(AtomicWriteFile(path, "two"));
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "two");
    // No temporary file is left beside it; a missing folder fails cleanly.
    CFileFind finder;
    BOOL more = finder.FindFile(dir.file("*"));
    int files = 0;
    while (more) {
        more = finder.FindNextFile();
        // The pattern * also returns the dot entries, which are left out so that settings.xml
        // alone makes 1.
        files += finder.IsDots() ? 0 : 1;
    }
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(AtomicWriteFile(dir.file("no/such/file"), "x"));
    EXPECT_FALSE(ReadWholeFile(dir.file("no/such/file"), bytes));
}

// Every writer of the layer, each replacing the content of `path` with "new" (a profile write
// adds its key instead).
struct Writer {
    const char* name;
    // Gets the folder as well as the path, because the CopyFile entry has to create its source
    // file there. Returns true on success.
    std::function<bool(const testsupport::TempProgramDir&, const QString&)> write;
};

std::vector<Writer> Writers()
{
    return {
        {"AtomicWriteFile", [](const auto&, const QString& path) { return AtomicWriteFile(path, "new"); }},
        {"CopyFile", [](const auto& dir, const QString& path) {
             dir.writeFile("source.txt", "new");
             return bool(CopyFile(dir.file("source.txt"), path, FALSE));
         }},
        {"CFile", [](const auto&, const QString& path) {
             CFile f;
             return f.Open(path, CFile::modeCreate | CFile::modeWrite) && f.Write("new", 3);
         }},
        {"WritePrivateProfileString", [](const auto&, const QString& path) {
             // Changes one key and keeps the file's format, which is why the tests start from a
             // valid [S] section with k=old.
             return bool(WritePrivateProfileString("S", "k", "new", path));
         }},
    };
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Follows links, since it uses stat. A failed stat gives 0, which cannot pass for the mode a test
// expects.
mode_t ModeOf(const QString& path)
{
    struct stat st{};
    return ::stat(Native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(File, ReadOnlyFilesAreNeverWritten)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        testsupport::TempProgramDir dir;
        const QString path = dir.file("locked.ini");
        dir.writeFile("locked.ini", "[S]\r\nk=old\r\n");
        // Set after the content is written, so that the file starts out complete and locked.
        ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY));
        // Replacing a file by renaming another over it needs write permission on the folder, not
        // on the file. A writer that works this way has to check the target's read-only state
        // itself.
        EXPECT_FALSE(w.write(dir, path));
        EXPECT_EQ(dir.readFile("locked.ini"), "[S]\r\nk=old\r\n");
        EXPECT_EQ(GetFileAttributes(path), FILE_ATTRIBUTE_READONLY);
    }
    testsupport::TempProgramDir dir;
    dir.writeFile("a.txt", "a");
    dir.writeFile("locked.txt", "locked");
    ASSERT_TRUE(SetFileAttributes(dir.file("locked.txt"), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(MoveFile(dir.file("a.txt"), dir.file("locked.txt")));
    EXPECT_EQ(dir.readFile("locked.txt"), "locked");
    // Reading stays possible, and a copy of a read-only file is read-only too.
    CFile f;
    EXPECT_TRUE(f.Open(dir.file("locked.txt"), CFile::modeRead));
    ASSERT_TRUE(CopyFile(dir.file("locked.txt"), dir.file("copy.txt"), TRUE));
    EXPECT_EQ(GetFileAttributes(dir.file("copy.txt")), FILE_ATTRIBUTE_READONLY);
}

TEST(File, WritesThroughALinkUpdateItsTargetAndKeepTheLink)
{
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        testsupport::TempProgramDir dir;
        dir.writeFile("real/target.ini", "[S]\r\nk=old\r\n");
        const QString target = dir.file("real/target.ini"), link = dir.file("link.ini");
        ASSERT_EQ(::chmod(Native(target).constData(), 0640), 0);
        // The link text is relative, so it is resolved from the folder of the link and not from
        // the current directory.
        ASSERT_EQ(::symlink("real/target.ini", Native(link).constData()), 0);
        ASSERT_TRUE(w.write(dir, link));
        struct stat st{};
        // lstat describes the link itself, where stat would describe the target. A writer that
        // replaced the link would leave a regular file here.
        ASSERT_EQ(::lstat(Native(link).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // Looks for "new" instead of comparing the whole content, because the profile writer keeps
        // the section around its key.
        EXPECT_TRUE(dir.readFile("real/target.ini").contains("new"));
        EXPECT_EQ(ModeOf(target), 0640u);
    }
    // A dangling link: the write creates the file it names.
    testsupport::TempProgramDir dir;
    const QString link = dir.file("dangling.xml");
    // made.xml does not exist yet, so the link dangles until the write below creates that file
    // beside it.
    ASSERT_EQ(::symlink("made.xml", Native(link).constData()), 0);
    ASSERT_TRUE(AtomicWriteFile(link, "made"));
    EXPECT_EQ(dir.readFile("made.xml"), "made");
    // Moving a link moves the link; a link at the target is an existing target.
    EXPECT_FALSE(MoveFile(dir.file("made.xml"), link));
    ASSERT_TRUE(MoveFile(link, dir.file("moved.xml")));
    struct stat st{};
    ASSERT_EQ(::lstat(Native(dir.file("moved.xml")).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace

namespace {

TEST(File, ModulePathInfoFollowsTheProgramDirectory)
{
    testsupport::TempProgramDir dir;
    const ModulePathInfo info = GetModulePathInfo();
    EXPECT_EQ(info.directory, dir.path());
    EXPECT_EQ(info.folder, info.directory);
    EXPECT_TRUE(info.drive.isEmpty());
    // This name and the end of fullPath are fixed to test_platform, so the test must change
    // together with that name.
    EXPECT_EQ(info.fileName, "test_platform");
    EXPECT_TRUE(info.extension.isEmpty());
    EXPECT_TRUE(info.fullPath.endsWith("/test_platform"));
}

}  // namespace
