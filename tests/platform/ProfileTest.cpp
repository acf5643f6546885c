#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kRulesIni[] =
    "; comment line\r\n"
    "[General]\r\n"
    "Name=first\r\n"
    "name=second\r\n"
    "   State   =   on  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Num=42abc\r\n"
    "Neg= -17\r\n"
    "Bad=abc\r\n"
    "\r\n"
    "[general]\r\n"
    "Other=hidden\r\n"
    "[ Spaced Section ] trailing\r\n"
    "Key=v";

struct CodePageGuard {
    unsigned saved = GetAnsiCodePage();
    ~CodePageGuard() { SetAnsiCodePage(saved); }
};

QByteArray Utf16Le(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

TEST(Profile, ReadRules)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("rules.ini", kRulesIni);
    const QString file = dir.file("rules.ini");
    struct Row { const char* section; const char* key; const char* expected; };
    const Row rows[] = {
        {"GENERAL", "NAME", "first"},          // case-insensitive, first match wins
        {"General", " State ", "on"},          // names and values trimmed
        {"General", "Quoted", "  spaced  "},   // one pair of quotes stripped, inside kept
        {"General", "Single", "x"},
        {"General", "Half", "\"abc"},          // unmatched quote kept
        {"General", "Empty", ""},              // present but empty: not the default
        {"General", "NoEquals", "dflt"},       // no value: the default
        {"General", "Missing", "dflt"},
        {"general", "Other", "dflt"},          // a repeated section is hidden by the first
        {"Spaced Section", "KEY", "v"},        // last line without line end
        {"Nowhere", "Key", "dflt"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetPrivateProfileString(r.section, r.key, "dflt  ", file), QString::fromUtf8(r.expected))
            << r.section << "/" << r.key;
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "dflt", dir.file("absent.ini")), "dflt");
    // Backslashes and relative names (under the program directory) reach the same file.
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", "rules.ini"), "first");
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", QString(file).replace('/', '\\')), "first");

    struct IntRow { const char* key; int expected; };
    const IntRow ints[] = {{"Num", 42}, {"Neg", -17}, {"Bad", 0}, {"Empty", 7}, {"Missing", 7}};
    for (const IntRow& r : ints)
        EXPECT_EQ(GetPrivateProfileInt("General", r.key, 7, file), r.expected) << r.key;
}

TEST(Profile, ValuesAreCutToTheBuffer)
{
    testsupport::TempProgramDir dir;
    const QString file = dir.file("long.ini");
    const QString value(400, 'v');
    ASSERT_TRUE(WritePrivateProfileString("S", "K", value, file));
    for (int size : {64, 256, 300, 1})
        EXPECT_EQ(GetPrivateProfileString("S", "K", "", file, size).size(), size - 1) << size;
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", file).size(), 255);  // default buffer
    EXPECT_TRUE(GetPrivateProfileString("S", "K", "", file, 0).isEmpty());

    char16_t buffer[64];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 64, file), 63u);
    EXPECT_EQ(buffer[62], u'v');
    EXPECT_EQ(buffer[63], 0);
    // A cut never leaves half of a surrogate pair.
    ASSERT_TRUE(WritePrivateProfileString("S", "Emoji", QString("ab") + QString::fromUtf8("\xF0\x9F\x98\x80"), file));
    EXPECT_EQ(GetPrivateProfileString("S", "Emoji", "", file, 4), "ab");
}

TEST(Profile, WritesUpdateInPlaceAndCreate)
{
    testsupport::TempProgramDir dir;
    const QByteArray original =
        "; keep me\r\n[A]\r\nx = 1 ; note\r\ny=2\r\n\r\n; about B\r\n[B]\r\nz=3\r\n";
    dir.writeFile("w.ini", original);
    const QString file = dir.file("w.ini");

    ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", file));
    EXPECT_EQ(dir.readFile("w.ini"), QByteArray(original).replace("x = 1 ; note", "x=10"));
    ASSERT_TRUE(WritePrivateProfileString("A", "new", "  n", file));  // after A's last entry
    ASSERT_TRUE(WritePrivateProfileString("C", "c", "4", file));      // new section at the end
    EXPECT_EQ(dir.readFile("w.ini"),
              "; keep me\r\n[A]\r\nx=10\r\ny=2\r\nnew=n\r\n\r\n; about B\r\n[B]\r\nz=3\r\n[C]\r\nc=4\r\n");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "10");

    ASSERT_TRUE(WritePrivateProfileString("A", "y", QString(), file));  // null value: delete key
    ASSERT_TRUE(WritePrivateProfileString("B", QString(), QString(), file));  // null key: delete section
    // The comment above [B] lies in A's range and stays.
    EXPECT_EQ(dir.readFile("w.ini"), QByteArray("; keep me\r\n[A]\r\nx=10\r\nnew=n\r\n\r\n; about B\r\n[C]\r\nc=4\r\n"));
    EXPECT_TRUE(WritePrivateProfileString("Missing", "k", QString(), file));

    // A new file is created with its section.
    const QString fresh = dir.file("fresh.ini");
    ASSERT_TRUE(WritePrivateProfileString("Login", "User", "admin", fresh));
    EXPECT_EQ(dir.readFile("fresh.ini"), "[Login]\r\nUser=admin\r\n");
    // A file without a final line end gets one before new lines; "\n" files stay "\n".
    dir.writeFile("lf.ini", "[S]\nk=1");
    ASSERT_TRUE(WritePrivateProfileString("S", "m", "2", dir.file("lf.ini")));
    EXPECT_EQ(dir.readFile("lf.ini"), "[S]\nk=1\nm=2\n");
}

TEST(Profile, RefusedWritesLeaveTheFile)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("r.ini", "[S]\r\nk=1\r\n");
    const QString file = dir.file("r.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1\r\n[Admin]\r\nPass=x", file));
    EXPECT_FALSE(WritePrivateProfileString("S\n", "k", "1", file));
    EXPECT_FALSE(WritePrivateProfileString("S", "a=b", "1", file));
    EXPECT_FALSE(WritePrivateProfileString(QString(), "k", "1", file));
    EXPECT_EQ(dir.readFile("r.ini"), "[S]\r\nk=1\r\n");
    // A path that exists but is no file is never replaced.
    ASSERT_TRUE(CreateDirectory(dir.file("folder.ini")));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", dir.file("folder.ini")));
    // A missing folder is not created.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", dir.file("no/such.ini")));
}

TEST(Profile, Utf16FileKeepsItsEncoding)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("lang.ini", Utf16Le(QStringLiteral("[String]\r\nLogin=登录\r\nExit=退出\r\n")));
    const QString file = dir.file("lang.ini");
    EXPECT_EQ(GetProfileFileEncoding(file), ProfileEncoding::Utf16Le);
    EXPECT_EQ(GetPrivateProfileString("string", "LOGIN", "", file), QStringLiteral("登录"));
    ASSERT_TRUE(WritePrivateProfileString("String", "Exit", QStringLiteral("离开"), file));
    EXPECT_EQ(dir.readFile("lang.ini"), Utf16Le(QStringLiteral("[String]\r\nLogin=登录\r\nExit=离开\r\n")));
}

TEST(Profile, Utf8AndLegacyFilesKeepTheirEncoding)
{
    CodePageGuard guard;
    SetAnsiCodePage(CP_UTF8);
    testsupport::TempProgramDir dir;

    const QByteArray bom = "\xEF\xBB\xBF[S]\r\nname=" + QStringLiteral("中心").toUtf8() + "\r\n";
    dir.writeFile("bom.ini", bom);
    EXPECT_EQ(GetPrivateProfileString("S", "name", "", dir.file("bom.ini")), QStringLiteral("中心"));
    ASSERT_TRUE(WritePrivateProfileString("S", "more", QStringLiteral("值"), dir.file("bom.ini")));
    EXPECT_EQ(dir.readFile("bom.ini"), bom + "more=" + QStringLiteral("值").toUtf8() + "\r\n");

    // Bytes that are not UTF-8 are read in the legacy code page and written back in it;
    // untouched lines stay byte-identical.
    const QByteArray gbkName = EncodeCodePage(QStringLiteral("监控"), CP_GBK);
    const QByteArray legacy = "[S]\r\nname=" + gbkName + "\r\nold=" + gbkName + "\r\n";
    dir.writeFile("gbk.ini", legacy);
    const QString file = dir.file("gbk.ini");
    EXPECT_EQ(GetProfileFileEncoding(file), ProfileEncoding::Legacy);
    EXPECT_EQ(GetPrivateProfileString("S", "name", "", file), QStringLiteral("监控"));
    ASSERT_TRUE(WritePrivateProfileString("S", "name", QStringLiteral("中心"), file));
    EXPECT_EQ(dir.readFile("gbk.ini"),
              "[S]\r\nname=" + EncodeCodePage(QStringLiteral("中心"), CP_GBK) + "\r\nold=" + gbkName + "\r\n");
    // A value the file's code page cannot hold is refused, not mangled.
    EXPECT_FALSE(WritePrivateProfileString("S", "name", QString::fromUtf8("\xF0\x9F\x98\x80"), file));

    // A new file under the GBK setting is written in GBK.
    SetAnsiCodePage(CP_GBK);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", QStringLiteral("中"), dir.file("new.ini")));
    EXPECT_EQ(dir.readFile("new.ini"), "[S]\r\nk=" + EncodeCodePage(QStringLiteral("中"), CP_GBK) + "\r\n");
}

TEST(Profile, SectionHeaders)
{
    testsupport::TempProgramDir dir;
    const QByteArray text = "[A]\r\nk=a\r\n[]\r\nk=nameless\r\n[B]x]\r\nk=b\r\n[ C ] ; ]\r\nk=c\r\n";
    dir.writeFile("h.ini", text);
    const QString file = dir.file("h.ini");
    struct Row { const char* section; const char* expected; };
    const Row rows[] = {
        {"A", "a"},     // the nameless section's keys do not join the section before it
        {"", "dflt"},   // nor can they be found under an empty name
        {"B", "b"},     // a name ends at the first ']'
        {"B]x", "dflt"},
        {"C", "c"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetPrivateProfileString(r.section, "k", "dflt", file), QString::fromUtf8(r.expected)) << r.section;
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList({"A", "B", "C"}));
    // Names a read could not find again are refused; the file stays as it was.
    EXPECT_FALSE(WritePrivateProfileString("", "k", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("B]x", "k", "v", file));
    EXPECT_EQ(dir.readFile("h.ini"), text);
}

TEST(Profile, UnmarkedFilesAreDecodedByTheirBytesAndTheSetting)
{
    CodePageGuard guard;
    testsupport::TempProgramDir dir;
    // GBK "xiexie" pairs into two valid two-byte UTF-8 sequences; UTF-8 "zhongxin" is valid GBK.
    const QString thanks = QStringLiteral("谢谢"), centre = QStringLiteral("中心");
    const QByteArray gbk = EncodeCodePage(thanks, CP_GBK);
    ASSERT_TRUE([&] { bool ok = false; DecodeCodePage(gbk, CP_UTF8, &ok); return ok; }());
    dir.writeFile("gbk.ini", "[S]\r\nk=" + gbk + "\r\n");
    dir.writeFile("utf8.ini", "[S]\r\nk=" + centre.toUtf8() + "\r\n");
    struct Row {
        unsigned setting;
        const char* file;
        QString expected;
        ProfileEncoding encoding;
    };
    const Row rows[] = {
        {CP_GBK, "gbk.ini", thanks, ProfileEncoding::Legacy},
        {CP_GBK, "utf8.ini", centre, ProfileEncoding::Utf8},
        {CP_UTF8, "gbk.ini", QString::fromUtf8(gbk), ProfileEncoding::Utf8},
        {CP_UTF8, "utf8.ini", centre, ProfileEncoding::Utf8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + (r.setting == CP_GBK ? " under GBK" : " under UTF-8"));
        SetAnsiCodePage(r.setting);
        const QString file = dir.file(QString::fromLatin1(r.file));
        EXPECT_EQ(GetProfileFileEncoding(file), r.encoding);
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), r.expected);
    }
    // Written under the GBK setting, the short GBK file stays GBK.
    SetAnsiCodePage(CP_GBK);
    ASSERT_TRUE(WritePrivateProfileString("S", "more", thanks, dir.file("gbk.ini")));
    EXPECT_EQ(dir.readFile("gbk.ini"), "[S]\r\nk=" + gbk + "\r\nmore=" + gbk + "\r\n");
}

TEST(Profile, AnotherWriterIsSeenAtOnce)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("ext.ini", "[S]\nk=aaaa\n");
    const QString file = dir.file("ext.ini");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "aaaa");
    CTime before;
    ASSERT_TRUE(GetFileLastWriteTime(file, before));
    {
        // Same size, rewritten in place by another program, with another time stamp.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("[S]\nk=bbbb\n");
    }
    ASSERT_TRUE(SetFileLastWriteTime(file, before + CTimeSpan(5)));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "bbbb");
    // And replaced by a new file (another inode).
    dir.writeFile("ext.tmp", "[S]\nk=cccc\n");
    ASSERT_TRUE(QFile::remove(file) && QFile::rename(dir.file("ext.tmp"), file));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", file), "cccc");
}

TEST(Profile, ConcurrentWritersLoseNoKey)
{
    testsupport::TempProgramDir dir;
    const QString file = dir.file("shared.ini");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t, &file] {
            for (int i = 0; i < 10; ++i)
                WritePrivateProfileString(QString("S%1").arg(i % 2), QString("k%1_%2").arg(t).arg(i), QString::number(i), file);
        });
    for (auto& w : writers)
        w.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(GetPrivateProfileInt(QString("S%1").arg(i % 2), QString("k%1_%2").arg(t).arg(i), -1, file), i);
}

TEST(Profile, NameLists)
{
    testsupport::TempProgramDir dir;
    dir.writeFile("n.ini", "[One]\r\na=1\r\nb\r\n[Two]\r\nc=3\r\n");
    const QString file = dir.file("n.ini");
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList({"One", "Two"}));
    EXPECT_EQ(GetPrivateProfileSection("one", file), QStringList({"a=1", "b"}));
    EXPECT_EQ(GetPrivateProfileString(QString(), "x", "", file), QString("One") + QChar(0) + "Two" + QChar(0));
    EXPECT_EQ(GetPrivateProfileString("One", QString(), "", file), QString("a") + QChar(0) + "b" + QChar(0));

    // Into a caller's buffer too small for the list: the last name is cut and two '\0' follow.
    char16_t buffer[7];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(GetPrivateProfileString(QString(), "x", "", buffer, 7, file), 5u);
    EXPECT_EQ(std::u16string(buffer, 7), std::u16string(u"One\0T\0\0", 7));
}

}  // namespace
