/*
 * Checks conversion between wide text and the ANSI code page, the cutting of text to fixed fields,
 * and the building and escaping of paths and file names. The code page and the program directory
 * are process-wide, so the tests that set them here put the old value back. The file name tests
 * rest on one rule: different parts must give different names, even after escaping, joining or
 * shortening.
 */
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Saves the code page when constructed and restores it on scope exit, also when a failed ASSERT
// returns early. Declare it before calling SetAnsiCodePage, or it would save the changed value.
struct CodePageGuard {
    unsigned saved = GetAnsiCodePage();
    ~CodePageGuard() { SetAnsiCodePage(saved); }
};

TEST(Text, Utf8CutsFallOnCharacterBoundaries)
{
    const QByteArray text = QStringLiteral("ab中文").toUtf8();  // 2 + 3 + 3 bytes
    struct Row { std::size_t max; QByteArray expected; };
    // The ideographs occupy bytes 2 to 4 and 5 to 7. A limit of 7 would split the second one and
    // so falls back to 5; a limit of 4 would split the first and falls back to 2.
    const Row rows[] = {
        {8, text}, {7, QByteArray("ab") + QStringLiteral("中").toUtf8()}, {5, QByteArray("ab") + QStringLiteral("中").toUtf8()},
        {4, "ab"}, {2, "ab"}, {1, "a"}, {0, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CutOnCharBoundary(text, row.max, CP_UTF8), row.expected) << row.max;
}

TEST(Text, GbkRoundTripAndCuts)
{
    CodePageGuard guard;
    SetAnsiCodePage(CP_GBK);
    const QString wide = QStringLiteral("监控中心A");
    const QByteArray gbk = WideToAnsi(wide);
    // Four ideographs of two bytes each and one ASCII letter make 9. A cut at 5 would split the
    // third ideograph, so 4 bytes remain.
    EXPECT_EQ(gbk.size(), 9);
    EXPECT_EQ(AnsiToWide(gbk), wide);
    EXPECT_EQ(CutOnCharBoundary(gbk, 5).size(), 4);
    char field[6];
    // The terminator takes one of the 6 bytes. The remaining 5 hold two whole ideographs, and the
    // odd byte is not filled with half of a third.
    CopyTextToField(field, sizeof field, wide);
    EXPECT_EQ(AnsiToWide(FieldBytes(field, sizeof field)), QStringLiteral("监控"));
}

TEST(Text, InvalidInputConvertsToEmpty)
{
    CodePageGuard guard;
    SetAnsiCodePage(CP_UTF8);
    // 0xFF and 0xFE occur nowhere in valid UTF-8, and 0x80 has no lead byte. The whole result is
    // empty rather than a run of replacement characters.
    EXPECT_TRUE(AnsiToWide(QByteArray("\xff\xfe\x80", 3)).isEmpty());
    EXPECT_TRUE(AnsiToWide(static_cast<const char*>(nullptr)).isEmpty());
    // No fixed 1024-unit limit: a long path survives.
    const QString longText(3000, QLatin1Char('x'));
    EXPECT_EQ(AnsiToWide(WideToAnsi(longText)), longText);
}

TEST(Text, ALeadingByteOrderMarkIsText)
{
    // The literal is in two pieces because a, b and c are hex digits and would otherwise be read
    // as part of the last escape.
    const QByteArray marked = "\xEF\xBB\xBF" "abc";
    const QString wide = AnsiToWide(marked);
    EXPECT_EQ(wide, QString(QChar(0xFEFF)) + QStringLiteral("abc"));
    EXPECT_EQ(WideToAnsi(wide), marked);
    // A profile file's own mark is the file's; one that starts a later line belongs to its text.
    testsupport::TempProgramDir dir;
    dir.writeFile("m.ini", "\xEF\xBB\xBF[S]\r\n\xEF\xBB\xBFk=v\r\n");
    EXPECT_EQ(GetPrivateProfileSectionNames(dir.file("m.ini")), QStringList({"S"}));
    // The stored key begins with U+FEFF, so a lookup of plain "k" misses it and returns the
    // default.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "none", dir.file("m.ini")), QStringLiteral("none"));
    EXPECT_EQ(GetPrivateProfileString("S", QChar(0xFEFF) + QStringLiteral("k"), "", dir.file("m.ini")), "v");
}

TEST(Text, WideFieldsAreLittleEndianAndCut)
{
    char16_t field[4];
    // One of the 4 units goes to the terminator, which leaves room for "abc".
    CopyTextToWideField(field, 4, QStringLiteral("abcdef"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(field);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(WideFieldText(field, 4), QStringLiteral("abc"));
}

TEST(Paths, SeparatorsAndJoins)
{
    EXPECT_EQ(NormalizePath(QStringLiteral("a\\b//c\\")), QStringLiteral("a/b/c/"));
    EXPECT_EQ(JoinPath(QStringLiteral("dir/"), QStringLiteral("\\error.txt")), QStringLiteral("dir/error.txt"));
    EXPECT_TRUE(GetAppDirectory().endsWith(QLatin1Char('/')));
}

// A worker building paths while a test moves the program directory reads a whole value.
TEST(Paths, AppDirectoryMovedWhileAWorkerReadsIt)
{
    const QString saved = GetAppDirectory();
    // The directory is set before the worker starts; otherwise its first reads could see the
    // original directory and be counted as torn.
    SetAppDirectoryForTest(QStringLiteral("/tmp/first"));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread worker([&] {
        while (!stop.load()) {
            const QString path = AppPath(QStringLiteral("x.ini"));
            if (path != QStringLiteral("/tmp/first/x.ini") && path != QStringLiteral("/tmp/second/x.ini"))
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i)
        SetAppDirectoryForTest(i % 2 ? QStringLiteral("/tmp/second") : QStringLiteral("/tmp/first"));
    stop = true;
    // The worker must be finished before the saved directory returns, since it would count that
    // value as torn too.
    worker.join();
    SetAppDirectoryForTest(saved);
    EXPECT_EQ(torn.load(), 0);
}

TEST(Paths, SanitiserKeepsOrdinaryNamesAndSeparatesPairs)
{
    EXPECT_EQ(SanitizeFileNamePart(QStringLiteral("192.168.1.10")), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(SanitizeFileNamePart(QStringLiteral("admin")), QStringLiteral("admin"));
    EXPECT_EQ(ComposeFileName(QStringLiteral("10.0.0.1"), QStringLiteral("_"), QStringLiteral("op_1")),
              QStringLiteral("10.0.0.1_op_1"));
    // The first name escapes its inner underscore, giving a%5Fb_c, while the last part keeps its
    // own, giving a_b_c. Without the escape both would be a_b_c.
    EXPECT_NE(ComposeFileName(QStringLiteral("a_b"), QStringLiteral("_"), QStringLiteral("c")),
              ComposeFileName(QStringLiteral("a"), QStringLiteral("_"), QStringLiteral("b_c")));
    for (const char* bad : {"../x", "a/b", "a\\b", "..", "x\n"}) {
        const QString s = SanitizeFileNamePart(QString::fromLatin1(bad));
        EXPECT_FALSE(s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\')) || s.contains(QStringLiteral(".."))
                     || s.contains(QLatin1Char('\n'))) << bad;
    }
}

TEST(Paths, SanitiserEscapesAsPercentAndHex)
{
    // A character that is one of the joiners is escaped, and so is the percent sign itself, which
    // keeps escapes unambiguous. Two hex digits serve small codes; larger ones take %u and four
    // digits. In "..", escaping the first dot is enough to break the pair.
    const struct {
        const char16_t* part;
        const char16_t* joiners;
        const char16_t* escaped;
    } cases[] = {
        {u"a/b", u"", u"a%2Fb"},
        {u"a\\b", u"", u"a%5Cb"},
        {u"50%", u"", u"50%25"},
        {u"..", u"", u"%2E."},
        {u"x\n", u"", u"x%0A"},
        {u"a_b", u"_", u"a%5Fb"},
        {u"\u4E2D_\u6587", u"\u4E2D", u"%u4E2D_\u6587"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeFileNamePart(QString::fromUtf16(c.part), QString::fromUtf16(c.joiners)),
                  QString::fromUtf16(c.escaped))
            << QString::fromUtf16(c.part).toStdString();
}

}  // namespace

namespace {

TEST(Paths, SanitiserBoundsLongPartsAndMarksEmptyOnes)
{
    const QString kana = QString(120, QChar(0x30A2));  // three UTF-8 bytes each
    // The bound is 100 bytes and the mark takes 18, leaving 82. Kana fit 27 times (81 bytes). In
    // the last case 81 letters plus a three-byte %2F would make 84, so the escape is dropped whole
    // instead of being split.
    const struct {
        const char* name;
        QString part;
        QString kept;  // what the bounded name starts with
    } cases[] = {
        {"ascii", QString(300, 'a'), QString(82, 'a')},
        {"three-byte characters", kana, QString(27, QChar(0x30A2))},
        {"escape at the cut", QString(81, 'a') + QString(20, '/'), QString(81, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bounded = SanitizeFileNamePart(c.part);
        EXPECT_LE(bounded.toUtf8().size(), kMaxFileNamePartBytes);
        EXPECT_TRUE(bounded.startsWith(c.kept));
        const qsizetype mark = bounded.indexOf(QStringLiteral("%~"));
        // startsWith alone would also accept a name that kept too much; the mark's position fixes
        // the exact length.
        ASSERT_EQ(mark, c.kept.size());
        EXPECT_EQ(bounded.size() - mark, 18);  // "%~" and 16 hex digits
        // A different ending gives a different name.
        EXPECT_NE(SanitizeFileNamePart(c.part + QLatin1Char('x')), bounded);
    }
    // Up to the bound a part is kept whole.
    EXPECT_EQ(SanitizeFileNamePart(QString(100, 'a')), QString(100, 'a'));
    // A composed name with an extension and the set-aside and temporary suffixes fits 255 bytes.
    const QString name = ComposeFileName(kana + kana, QStringLiteral("_"), QString(400, 'u')) +
                         QStringLiteral(".orvaMonitor.unreadable.tmpXXXXXX");
    // With parts of at most 100 bytes, the joiner and the 33 bytes of suffixes, the worst case is
    // 100 + 1 + 100 + 33 = 234.
    EXPECT_LE(name.toUtf8().size(), 255);

    // An empty part is never a missing one, nor the escape of any other part.
    EXPECT_EQ(SanitizeFileNamePart(QString()), QStringLiteral("%"));
    // The left side is "%_b" and the right side "_b", so an empty first part stays visible.
    EXPECT_NE(ComposeFileName(QString(), QStringLiteral("_"), QStringLiteral("b")), SanitizeFileNamePart(QStringLiteral("_b")));
    EXPECT_EQ(ComposeFileName(QStringLiteral("a"), QStringLiteral("_"), QString()), QStringLiteral("a_%"));
    EXPECT_EQ(SanitizeFileNamePart(QStringLiteral("%")), QStringLiteral("%25"));
}

}  // namespace
