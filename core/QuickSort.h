#pragma once
// In-place quicksorts of an inclusive index range [first, last], ascending, with the middle
// element as pivot; parallel arrays move along with the keys. Equal keys may change order.
// A range of one element or with first > last is left as it is.

#include <cstdint>
#include <cstring>
#include <utility>

constexpr int kSortNameBytes = 256;
using SortName = char[kSortNameBytes];

namespace quicksort_detail {

// compare(i, pivot) < 0 when element i sorts before the pivot; makePivot(i) copies the pivot
// out of the arrays, since swaps may move it.
template <typename MakePivot, typename Compare, typename Swap>
void Sort(int first, int last, MakePivot makePivot, Compare compare, Swap swap)
{
    while (first < last) {
        const auto pivot = makePivot(first + (last - first) / 2);
        int i = first;
        int j = last;
        while (i <= j) {
            while (compare(i, pivot) < 0)
                ++i;
            while (compare(j, pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    swap(i, j);
                ++i;
                --j;
            }
        }
        if (first < j)
            Sort(first, j, makePivot, compare, swap);
        first = i;
    }
}

inline int CompareInts(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

struct NameBuffer {
    char bytes[kSortNameBytes];
};

inline NameBuffer CopyName(const char* name)
{
    NameBuffer b;
    std::memcpy(b.bytes, name, kSortNameBytes);
    return b;
}

inline void SwapNames(char* a, char* b)
{
    char tmp[kSortNameBytes];
    std::memcpy(tmp, a, kSortNameBytes);
    std::memcpy(a, b, kSortNameBytes);
    std::memcpy(b, tmp, kSortNameBytes);
}

}  // namespace quicksort_detail

inline void QuickSortInts(std::int32_t* keys, int first, int last)
{
    quicksort_detail::Sort(
        first, last, [&](int m) { return keys[m]; },
        [&](int i, std::int32_t p) { return quicksort_detail::CompareInts(keys[i], p); },
        [&](int i, int j) { std::swap(keys[i], keys[j]); });
}

// Keys with a parallel array of values (32-bit values, handles or pointers).
template <typename Value>
void QuickSortByKey(std::int32_t* keys, Value* values, int first, int last)
{
    quicksort_detail::Sort(
        first, last, [&](int m) { return keys[m]; },
        [&](int i, std::int32_t p) { return quicksort_detail::CompareInts(keys[i], p); },
        [&](int i, int j) {
            std::swap(keys[i], keys[j]);
            std::swap(values[i], values[j]);
        });
}

// 256-byte 0-terminated names compared bytewise (as strcmp), with a parallel array of values.
template <typename Value>
void QuickSortByName(SortName* names, Value* values, int first, int last)
{
    quicksort_detail::Sort(
        first, last, [&](int m) { return quicksort_detail::CopyName(names[m]); },
        [&](int i, const quicksort_detail::NameBuffer& p) { return std::strncmp(names[i], p.bytes, kSortNameBytes); },
        [&](int i, int j) {
            quicksort_detail::SwapNames(names[i], names[j]);
            std::swap(values[i], values[j]);
        });
}

// Keys with a parallel array of 256-byte names.
inline void QuickSortNamesByKey(std::int32_t* keys, SortName* names, int first, int last)
{
    quicksort_detail::Sort(
        first, last, [&](int m) { return keys[m]; },
        [&](int i, std::int32_t p) { return quicksort_detail::CompareInts(keys[i], p); },
        [&](int i, int j) {
            std::swap(keys[i], keys[j]);
            quicksort_detail::SwapNames(names[i], names[j]);
        });
}
