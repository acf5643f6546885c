#pragma once
// The decisions of the slice analysis page: cutting a stretch of time around a centre into at
// most 20 slices of one length, each fitted to the recordings of the day (a slice that starts
// in a gap moves to the next recording, one that runs into a gap ends before it), the slices'
// labels, and which buttons each mode of the page enables.

#include "playback/PlaybackRecords.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int kMaxSlices = 20;
constexpr int kVisibleSlices = 8;

struct SliceSpan {
    std::int64_t begin = 0;
    std::int64_t end = 0;   // the last second of the slice
};

enum class SliceFit { Whole, Cut, NoMore };
// Fits [b, e] to the records of the player (both may move).
SliceFit FitSliceToRecords(const PlaybackWindowState& player, std::int64_t& b, std::int64_t& e);

struct SlicePlan {
    int notice = 0;     // the status text to show when no slices came out (22, 28, 29), else 0
    int count = 0;
    std::array<SliceSpan, kMaxSlices> slices {};
};
// before, after and interval in minutes around centre.
SlicePlan PlanSlices(const PlaybackWindowState& player, std::int64_t centre, int before, int after, int interval);

// "03/12": the 1-based number and the count, each with a leading 0 below 10.
QString SliceNumberText(int index, int count);
// The whole number at the start of a text ("5Min" gives 5), 0 without one.
int LeadingMinutes(const QString& text);

// The buttons the page's modes enable: 0 nothing to play (or an analysis runs), 1 slices and
// the main player stopped, 2 playing, 4 paused.
struct SliceButtons {
    bool play = false;
    bool stop = false;
    bool pause = false;
    bool fast = false;
    bool slow = false;
    bool nextFrame = false;
    bool snapshotAndSlider = false;
};
SliceButtons SliceButtonsOfMode(int mode);
// The slider's time within a slice: begin + (end - begin) * percent / 100.
std::int64_t SliceTimeAt(const SliceSpan& slice, int percent);
