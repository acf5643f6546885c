#include "live/TvWallRules.h"

std::pair<int, int> ParseScreenPos(const QString& pos)
{
    const int cut = pos.indexOf(QLatin1Char(':'));
    const QString x = cut < 0 ? QString() : pos.left(cut);
    const QString y = cut < 0 ? pos : pos.mid(cut + 1);
    return {x.trimmed().toInt(), y.trimmed().toInt()};
}

SendWindowsPlan PlanSendWindows(int layout, int sendKind, bool fromSelected, const std::array<bool, 36>& hasVideo,
                                int selected, int firstShown, int division, bool singleView, int* rememberedWindow)
{
    SendWindowsPlan plan;
    if (layout == 1) {
        for (int v = 0; v < 36; ++v)
            if (hasVideo[std::size_t(v)])
                plan.picks.push_back({int(plan.picks.size()), v});
        plan.taskWindows = plan.picks.empty() ? division : int(plan.picks.size());
        return plan;
    }
    const int first = fromSelected ? selected : firstShown;
    int offset = 0;
    int start = first;
    if (layout == 0) {
        offset = selected - first;
        if (rememberedWindow && *rememberedWindow != -1) {
            start = *rememberedWindow;
        } else {
            start = selected;
            if (rememberedWindow)
                *rememberedWindow = selected;
        }
    }
    if (start < 0) {
        plan.result = 0;
        return plan;
    }
    int count = 1;
    if (singleView) {
        offset = 0;
    } else if (layout != 0) {
        count = division;
    } else if (sendKind == 1) {
        count = 1 + offset;
    } else {
        offset = 0;
    }
    if (offset < 0)
        offset = 0;
    plan.taskWindows = count;
    for (int t = offset; t < count; ++t) {
        const int v = start + (t - offset);
        if (v >= 0 && v < 36 && hasVideo[std::size_t(v)])
            plan.picks.push_back({t, v});
    }
    return plan;
}

std::vector<int> DealWindows(int windows, int targets)
{
    std::vector<int> shares;
    for (int i = 0; i < targets; ++i)
        shares.push_back(windows / targets + (i < windows % targets ? 1 : 0));
    return shares;
}
