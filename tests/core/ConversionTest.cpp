#include "platform/win/Text.h"

#include <gtest/gtest.h>

namespace {

struct CodePageGuard {
    unsigned saved = GetAnsiCodePage();
    ~CodePageGuard() { SetAnsiCodePage(saved); }
};

TEST(Conversion, FailuresGiveEmptyTextAndLongTextIsKept)
{
    CodePageGuard guard;
    SetAnsiCodePage(CP_UTF8);
    // 1024 bytes and more convert whole: no fixed buffer turns a long path into nothing.
    const QByteArray long1024(1024, 'p');
    EXPECT_EQ(AnsiToWide(long1024).size(), 1024);
    EXPECT_EQ(WideToAnsi(QString(1024, QLatin1Char('p'))).size(), 1024);

    struct Row { unsigned codePage; QByteArray bytes; };
    const Row invalid[] = {
        {CP_UTF8, QByteArray("\xC3", 1)},          // cut sequence
        {CP_UTF8, QByteArray("ok\xFF", 3)},
        {CP_GBK, QByteArray("\x81", 1)},           // lead byte without trail
    };
    for (const Row& r : invalid) {
        SetAnsiCodePage(r.codePage);
        EXPECT_TRUE(AnsiToWide(r.bytes).isEmpty()) << r.codePage;
    }
    // A character GBK cannot hold gives an empty result, not a '?'.
    SetAnsiCodePage(CP_GBK);
    EXPECT_TRUE(WideToAnsi(QString::fromUtf8("\xF0\x9F\x98\x80")).isEmpty());
    EXPECT_FALSE(WideToAnsi(QString::fromUtf8("\xF0\x9F\x98\x80"), true).isEmpty());  // UTF-8 asked
}

}  // namespace
