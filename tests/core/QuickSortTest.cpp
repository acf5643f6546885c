/*
 * Checks in-place sorts over a range of array indices whose two bounds are both included. The
 * first test sorts plain integers and compares them with hand-written results and with std::sort.
 * The other tests sort by one array while a second array of the same length has to follow, swap
 * for swap. Each test builds its own arrays, so no state passes between them.
 */
#include "core/QuickSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(QuickSort, IntsOverRanges)
{
    struct Row { std::vector<std::int32_t> keys; int first, last; std::vector<std::int32_t> expected; };
    const Row rows[] = {
        {{5, 3, 1}, 1, 1, {5, 3, 1}},            // one element
        {{5, 3, 1}, 2, 0, {5, 3, 1}},            // reversed bounds
        {{5, 3, 1, 4}, 1, 3, {5, 1, 3, 4}},      // only the range moves
        {{2, 2, 2, 1}, 0, 3, {1, 2, 2, 2}},
        {{-1, INT32_MIN, INT32_MAX, 0}, 0, 3, {INT32_MIN, -1, 0, INT32_MAX}},
    };
    for (Row r : rows) {
        QuickSortInts(r.keys.data(), r.first, r.last);
        EXPECT_EQ(r.keys, r.expected) << r.first << ".." << r.last;
    }
    // The fixed seed gives the same data in each run. The 1000 values fall on only 50 different
    // keys, -25 to 24, so long runs of equal keys are certain.
    std::mt19937 rng(7);
    std::vector<std::int32_t> many(1000);
    for (auto& v : many)
        v = std::int32_t(rng() % 50) - 25;  // many equal keys
    std::vector<std::int32_t> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    QuickSortInts(many.data(), 0, int(many.size()) - 1);
    EXPECT_EQ(many, sorted);
}

TEST(QuickSort, ParallelArraysMoveWithTheKeys)
{
    std::int32_t keys[] = {30, 10, 20, 10};
    std::uint32_t values[] = {3, 1, 2, 1};
    QuickSortByKey(keys, values, 0, 3);
    // Each value starts as its key divided by 10, so the pairing can be checked without knowing
    // which of the two equal keys 10 ends up first.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::uint32_t(keys[i] / 10), values[i]);

    std::int32_t keys2[] = {2, 1, 3};
    SortName names[3];
    std::strcpy(names[0], "two");
    std::strcpy(names[1], "one");
    std::strcpy(names[2], "three");
    QuickSortNamesByKey(keys2, names, 0, 2);
    EXPECT_STREQ(names[0], "one");
    EXPECT_STREQ(names[1], "two");
    EXPECT_STREQ(names[2], "three");
}

TEST(QuickSort, NamesCompareBytewise)
{
    const char* input[] = {"b", "B", "a", "\xE4\xB8\xAD", "ab", "a"};
    SortName names[6];
    int values[6];
    for (int i = 0; i < 6; ++i) {
        std::memset(names[i], 0, sizeof(SortName));
        std::strcpy(names[i], input[i]);
        values[i] = i;
    }
    QuickSortByName(names, values, 0, 5);
    std::vector<std::string> got;
    for (int i = 0; i < 6; ++i) {
        got.emplace_back(names[i]);
        // Each value is the index its name had in the input. The two "a" names, from 2 and 5, may
        // therefore land in either order.
        EXPECT_STREQ(names[i], input[values[i]]);  // the values followed their names
    }
    // Upper case before lower case, high bytes (UTF-8 lead bytes) last, as strcmp.
    EXPECT_EQ(got, (std::vector<std::string>{"B", "a", "a", "ab", "b", "\xE4\xB8\xAD"}));
    QuickSortByName(names, values, 3, 3);
    EXPECT_STREQ(names[3], "ab");
}

}  // namespace
