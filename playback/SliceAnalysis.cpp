/*
 * Cuts a stretch of time into slices that follow the player's records, and supplies the small
 * label, button and time calculations that go with them. PlanSlices walks the stretch from its
 * start, passing each candidate span to FitSliceToRecords, which may move or shorten it, and
 * starts the next one second after the adjusted end. Nothing is kept between calls; the player is
 * only read.
 */
#include "playback/SliceAnalysis.h"

namespace {

std::int64_t Start(const PlaybackRecordItem& item) { return std::int64_t(item.record.startTime); }
std::int64_t End(const PlaybackRecordItem& item) { return std::int64_t(item.record.endTime); }

}  // namespace

SliceFit FitSliceToRecords(const PlaybackWindowState& player, std::int64_t& b, std::int64_t& e)
{
    // Ends are inclusive, so this is the length minus one; a slice moved to a later start keeps
    // its full length.
    const std::int32_t d = std::int32_t(e - b);
    std::int64_t t = b;
    int found = FindRecordContainingOrNext(player, t, false);
    if (found >= 0) {
        if (t != b) {
            b = t;
            e = b + d;
        }
    } else {
        found = FindRecordAtOrAfter(player, b + 1, false);
        if (found < 0)
            return SliceFit::NoMore;
        b = Start(player.m_Records[std::size_t(found)]);
        e = b + d;
    }
    const PlaybackRecordItem* r = &player.m_Records[std::size_t(found)];
    while (End(*r) < e) {
        std::int64_t next = End(*r) + 1;
        const int following = FindRecordContainingOrNext(player, next, false);
        // An unchanged time means the following record covers the very next second, so the slice
        // can run on across the boundary.
        if (following >= 0 && next == End(*r) + 1) {
            r = &player.m_Records[std::size_t(following)];
            continue;
        }
        e = End(*r);
        // A record that ends at or before the slice's begin (a damaged one ends before it
        // starts) leaves nothing to slice.
        return e <= b ? SliceFit::NoMore : SliceFit::Cut;
    }
    return SliceFit::Whole;
}

SlicePlan PlanSlices(const PlaybackWindowState& player, std::int64_t centre, int before, int after, int interval)
{
    SlicePlan plan;
    if (interval <= 0 || before + after < interval) {
        plan.notice = 29;
        return plan;
    }
    // Rounds up: 5 minutes before, 5 after and an interval of 3 give (10 + 2) / 3 = 4.
    const int count = (before + after + interval - 1) / interval;
    if (count > kMaxSlices) {
        plan.notice = 28;
        return plan;
    }
    const std::int64_t stretchStart = centre - std::int64_t(before) * 60;
    const std::int64_t stretchEnd = centre + std::int64_t(after) * 60;
    const std::int64_t length = std::int64_t(interval) * 60;
    std::int64_t b = stretchStart;
    std::int64_t e = stretchStart + length - 1;
    int n = 0;
    // Gaps can split the stretch into more slices than count, so the array bound is checked here
    // too.
    while (b < stretchEnd && n < kMaxSlices) {
        if (e > stretchEnd)
            e = stretchEnd;
        if (b >= e)
            break;
        if (FitSliceToRecords(player, b, e) == SliceFit::NoMore)
            break;
        // Fitting may have moved the begin past the stretch.
        if (b >= stretchEnd)
            break;
        plan.slices[std::size_t(n)] = SliceSpan{b, e};
        ++n;
        b = e + 1;
        e = b + length - 1;
    }
    plan.count = n;
    if (n == 0)
        plan.notice = 22;
    return plan;
}

QString SliceNumberText(int index, int count)
{
    const auto part = [](int v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
    return part(index + 1) + QLatin1Char('/') + part(count);
}

int LeadingMinutes(const QString& text)
{
    int value = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Stops long digit runs before the multiplication can overflow int.
        if (value > 100000)
            break;
    }
    return value;
}

SliceButtons SliceButtonsOfMode(int mode)
{
    switch (mode) {
    case 1: return SliceButtons{true, false, false, false, false, false, false};
    case 2: return SliceButtons{true, true, true, true, true, true, true};
    case 4: return SliceButtons{true, true, false, false, false, true, true};
    default: return SliceButtons{};
    }
}

std::int64_t SliceTimeAt(const SliceSpan& slice, int percent)
{
    // Multiplies before dividing: 1000 to 1299 at 50 percent gives 1000 + 14950 / 100 = 1149.
    return slice.begin + (slice.end - slice.begin) * percent / 100;
}
