/*
 * Checks a tokenizer that cuts a string in place and keeps its place in a pointer owned by the
 * caller. The first call passes the text, later calls pass null and go on from that pointer, and a
 * null result ends the scan. One test runs whole scans through the Tokens helper; the other
 * follows the buffer and the pointers step by step.
 */
#include "core/StrTokR.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(std::string text, const char* delimiters, char** finalPosition = nullptr)
{
    std::vector<std::string> out;
    // The tokenizer writes into its text, so it gets a writable copy with its own terminator. The
    // tokens are copied out as strings because this buffer is gone on return.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* position = reinterpret_cast<char*>(1);  // must be overwritten
    for (char* t = StrTokR(buffer.data(), delimiters, &position); t; t = StrTokR(nullptr, delimiters, &position))
        out.emplace_back(t);
    if (finalPosition)
        *finalPosition = position;
    return out;
}

TEST(StrTokR, Tokens)
{
    using V = std::vector<std::string>;
    struct Row { const char* text; const char* delimiters; V expected; };
    const Row rows[] = {
        {"a,,b", ",", {"a", "b"}},              // a run of delimiters
        {",,,", ",", {}},                       // only delimiters: null at once
        {"whole", ",", {"whole"}},              // no delimiter
        {"", ",", {}},
        {",a,", ",", {"a"}},
        {"1;2 3", "; ", {"1", "2", "3"}},       // several delimiter characters
        {"abc", "", {"abc"}},                   // empty delimiter set
    };
    for (const Row& r : rows) {
        char* position = nullptr;
        EXPECT_EQ(Tokens(r.text, r.delimiters, &position), r.expected) << r.text;
        EXPECT_EQ(position, nullptr) << r.text;  // the position ends null
    }
}

TEST(StrTokR, WritesTerminatorsInPlaceAndInterleaves)
{
    char first[] = "a,b";
    char second[] = "x;y";
    char* p1 = nullptr;
    char* p2 = nullptr;
    char* a = StrTokR(first, ",", &p1);
    char* x = StrTokR(second, ";", &p2);
    EXPECT_EQ(a, first);
    EXPECT_EQ(first[1], '\0');
    // The comma at index 1 has become a terminator, so the scan goes on at index 2. The second
    // string's scan has its own pointer and does not disturb this one.
    EXPECT_EQ(p1, first + 2);
    EXPECT_STREQ(StrTokR(nullptr, ",", &p1), "b");
    EXPECT_STREQ(x, "x");
    EXPECT_STREQ(StrTokR(nullptr, ";", &p2), "y");
    EXPECT_EQ(StrTokR(nullptr, ",", &p1), nullptr);
    EXPECT_EQ(StrTokR(nullptr, ";", &p2), nullptr);
    EXPECT_EQ(StrTokR(nullptr, ",", &p1), nullptr);  // stays ended
    EXPECT_EQ(StrTokR(first, ",", nullptr), nullptr);
}

}  // namespace
