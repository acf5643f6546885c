/*
 * Works out the tool bar's decisions from plain values: which division buttons and commands are
 * enabled, where a page goes, what a click on the status area opens and which plan row is due. The
 * functions keep no state between calls and touch no window, so the caller passes in the rights,
 * rectangles and current time and applies the result itself. The window-count functions share one
 * table of button counts.
 */
#include "core/BottomToolRules.h"

#include "platform/win/Clock.h"
#include "users/UserRights.h"

#include <QStringList>

#include <cmath>

// Indexed by button. The 0 at each end is no window count, so the searches below skip both ends;
// TaskWindowLimit also needs the counts between them in ascending order.
const int kDivisionButtonCounts[kDivisionButtonCount] = {0, 1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 0};

// Unreadable text gives 0, which DivisionButtonEnabled takes as no limit but TaskWindowLimit turns
// into a single window.
int ParseMaxScreen(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool DivisionButtonEnabled(int button, int maxScreen)
{
    if (button < 0 || button >= kDivisionButtonCount)
        return false;
    const int count = kDivisionButtonCounts[button];
    // The single-window button and the two 0 entries stay enabled whatever the limit. With a limit
    // of 10, the buttons for 13 windows and up are disabled.
    if (count <= 1 || maxScreen < 1 || maxScreen >= 36)
        return true;
    return maxScreen >= count;
}

int MarkedDivisionButton(int windowCount)
{
    for (int button = 1; button < kDivisionButtonCount - 1; ++button) {
        if (kDivisionButtonCounts[button] == windowCount)
            return button;
    }
    return -1;
}

// Rounds down to a count that has a button: 15 gives 13, and anything below 1 still gives 1.
int TaskWindowLimit(int maxScreen)
{
    int limit = 1;
    for (int button = 1; button < kDivisionButtonCount - 1; ++button) {
        if (kDivisionButtonCounts[button] <= maxScreen)
            limit = kDivisionButtonCounts[button];
    }
    return limit;
}

int LitNetBars(double figure)
{
    // NaN would pass through the clamp below unchanged, and converting it to int is undefined.
    if (std::isnan(figure))
        return 0;
    const double bounded = figure < 0.0 ? 0.0 : figure > 1.0 ? 1.0 : figure;
    // The higher the figure, the fewer bars: 0.0 gives 9, 0.35 gives 6, and 1.0 gives -1, which
    // the last line raises to 0.
    const int lit = 9 - int(std::trunc(bounded * 10.0));
    return lit < 0 ? 0 : lit;
}

CRect CentreRect(const CRect& on, int width, int height)
{
    const int x = on.left + (on.Width() - width) / 2;
    const int y = on.top + (on.Height() - height) / 2;
    return CRect(x, y, x + width, y + height);
}

CRect PlacePageRect(int assignment, const std::vector<CRect>& monitors, bool fullScreen, bool maximised,
                    const CRect& workspace, const CRect& screen, int width, int height)
{
    // Assignments count monitors from 1; 0 or a number past the list falls through to the
    // workspace or screen.
    if (assignment > 0 && std::size_t(assignment) <= monitors.size())
        return CentreRect(monitors[std::size_t(assignment - 1)], width, height);
    // The page takes the whole workspace here, so width and height are ignored.
    if (!fullScreen && !maximised)
        return workspace;
    return CentreRect(screen, width, height);
}

BarRightsState BarRightsFor(const UserRights& rights, bool adminMode)
{
    BarRightsState s;
    if (adminMode) {
        s.alarm = s.emap = s.playback = s.task = s.plan = s.importExport = true;
        s.localSet = s.update = s.log = s.userRights = s.stripTask = s.stripSetting = true;
        return s;
    }
    s.alarm = rights.Has(RightAlarmWindow);
    s.emap = rights.Has(RightEmap);
    s.playback = rights.Has(RightPlaybackType) || rights.Has(RightRecordDownload) ||
                 rights.Has(RightLocalFileSearch) || rights.Has(RightSearchAlarm);
    s.task = rights.Has(RightTask);
    s.plan = rights.Has(RightPlan);
    s.importExport = rights.Has(RightProjectImportExport);
    s.localSet = rights.Has(RightLocalSetting);
    s.update = rights.Has(RightConfigImportExport);
    s.log = rights.Has(RightLogSearch);
    // Only admin mode opens the rights editor; no user right grants it.
    s.userRights = false;
    s.stripTask = rights.Has(RightMonitorProject);
    s.stripSetting = rights.Has(RightSettings);
    return s;
}

std::array<std::int32_t, 7> AdminLibraryRightFlags(const UserRights& rights, bool adminMode)
{
    static const std::array<std::int32_t, 7> kFull = {1, 1, 0, 1, 1, 1, 1};
    static const int kBehind[7] = {RightMainMonitor, RightSettings, -1, RightAdminConfig,
                                   RightLocalSetting, RightLogSearch, RightConfigImportExport};
    if (adminMode)
        return kFull;
    std::array<std::int32_t, 7> flags {};
    // The 0 in kFull stops the && before Has() is called with the -1 placeholder.
    for (int i = 0; i < 7; ++i)
        flags[std::size_t(i)] = kFull[std::size_t(i)] && rights.Has(kBehind[i]) ? 1 : 0;
    return flags;
}

StatusClick StatusAreaClick(const CPoint& point, const UserRights& rights, bool adminMode)
{
    StatusClick click;
    // PtInRect leaves out the right and bottom edges, so x = 644 belongs to the log area alone and
    // one click never sets both.
    if (CRect(569, 51, 644, 79).PtInRect(point))
        click.alarm = adminMode || rights.Has(RightAlarmWindow);
    if (CRect(644, 51, 794, 79).PtInRect(point))
        click.log = adminMode || rights.Has(RightLogSearch);
    return click;
}

// Keeps only the row's local hour and minute: a begin time of 08:30:45 on any date becomes
// 08:30:00 on the day of now.
std::int64_t PlanRowStartToday(std::uint32_t beginTime, std::int64_t now)
{
    const CTime today(now);
    const CTime begin(static_cast<std::int64_t>(beginTime));
    const QStringList parts = begin.Format(QStringLiteral("%H:%M")).split(QLatin1Char(':'));
    const int hour = parts.value(0).toInt();
    const int minute = parts.value(1).toInt();
    return CTime(today.GetYear(), today.GetMonth(), today.GetDay(), hour, minute, 0).GetTime();
}

// Needs starts in ascending order. With 08:00, 12:00 and 18:00, 12:00 sharp gives row 1, while
// 07:00 gives row 2, the last row still running from the day before.
int DuePlanRow(const std::vector<std::int64_t>& starts, std::int64_t now)
{
    if (starts.empty())
        return -1;
    const int last = int(starts.size()) - 1;
    if (now < starts.front())
        return last;
    for (int i = 1; i <= last; ++i) {
        if (starts[std::size_t(i)] > now)
            return i - 1;
    }
    return last;
}
