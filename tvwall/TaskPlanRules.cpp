/*
 * Holds the rules behind the task and plan editors as free functions: name checks, list row
 * editing, plan start times and pixel layouts. A task's channels travel as one flat list of rows:
 * TaskRowsFromTask reads them out of the task, RowsOfWindow and CommitRowsOfWindow take one
 * window's rows out and put them back, and WriteRowsToTask stores the result. Rows count windows
 * from 1, while the task's GetWindow counts from 0. The functions keep no state between calls and
 * work on what the caller passes in; of the shared data, the organisation store is read under its
 * own lock.
 */
#include "tvwall/TaskPlanRules.h"

#include "core/BottomToolDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Sync.h"
#include "platform/win/Text.h"
#include "users/UserRights.h"

#include <algorithm>

const int kTaskDivisions[11] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};

// ---- names

NameCheck CheckSchemeName(const QString& text, const std::function<bool(const QByteArray&)>& exists,
                          const QString& ownName)
{
    // Only leading spaces are dropped, so "  A " becomes "A " with its trailing space. The trimmed
    // name is returned even with a refusal.
    NameCheck check;
    int first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    check.name = text.mid(first);
    // The length limit counts ANSI bytes, not characters: 63 bytes pass, 64 are refused, so 32
    // two-byte characters are already too long.
    const QByteArray ansi = WideToAnsi(check.name);
    // The first failing test decides the refusal. Text made only of spaces is empty by now and is
    // refused as Empty. The lookup comes last and is skipped when the name equals ownName, so an
    // edited entry can keep its name; an empty ownName means every name is looked up.
    if (check.name.contains(QLatin1Char('"')))
        check.refusal = NameRefusal::Quote;
    else if (check.name.isEmpty())
        check.refusal = NameRefusal::Empty;
    else if (ansi.size() >= 64)
        check.refusal = NameRefusal::TooLong;
    else if ((ownName.isEmpty() || check.name != ownName) && exists && exists(ansi))
        check.refusal = NameRefusal::Exists;
    return check;
}

NameCheck CheckTaskName(const QString& text, const XMLMonitorScheme& document, const QString& ownName)
{
    return CheckSchemeName(text, [&](const QByteArray& n) { return document.TaskExists(n.constData()); }, ownName);
}

NameCheck CheckPlanName(const QString& text, const XMLMonitorScheme& document, const QString& ownName)
{
    return CheckSchemeName(text, [&](const QByteArray& n) { return document.ProjectExists(n.constData()); }, ownName);
}

// Gives a language key, not display text; None gives an empty string, so test the refusal before
// prompting.
const char* TaskNameRefusalKey(NameRefusal refusal)
{
    switch (refusal) {
    case NameRefusal::Quote: return LANG_KEY("Task name can't use maohao!");
    case NameRefusal::Empty: return LANG_KEY("You must input task name!");
    case NameRefusal::TooLong: return LANG_KEY("The task name is too long!");
    case NameRefusal::Exists: return LANG_KEY("This task exists!");
    case NameRefusal::None: break;
    }
    return "";
}

const char* PlanNameRefusalKey(NameRefusal refusal)
{
    switch (refusal) {
    case NameRefusal::Quote: return LANG_KEY("Plan name can't use maohao!");
    case NameRefusal::Empty: return LANG_KEY("You must input project name!");
    case NameRefusal::TooLong: return LANG_KEY("The project name is too long!");
    case NameRefusal::Exists: return LANG_KEY("This Project exists!");
    case NameRefusal::None: break;
    }
    return "";
}

// Counts up from 1 and takes the first free number, so gaps are filled: with 1 and 3 taken, the
// proposal ends in 2. Without a lookup function the answer is the prefix followed by 1. The length
// limit of CheckSchemeName is not applied here.
QString ProposeSchemeName(const QString& prefix, const std::function<bool(const QByteArray&)>& exists)
{
    const QByteArray ansiPrefix = WideToAnsi(prefix);
    for (int n = 1;; ++n) {
        const QByteArray name = ansiPrefix + QByteArray::number(n);
        if (!exists || !exists(name))
            return AnsiToWide(name);
    }
}

// ---- rows

DWORD_PTR TaskRowItemData(int kind, int stream)
{
    // Kind goes in the low 16 bits and stream in the high 16: kind 1 with stream 2 packs to
    // 0x00020001. The masks stop a negative kind from overwriting the stream, but -1 reads back as
    // 65535.
    return DWORD_PTR(std::uint32_t(kind & 0xFFFF) | (std::uint32_t(stream & 0xFFFF) << 16));
}

int TaskRowKind(DWORD_PTR data)
{
    return int(data & 0xFFFF);
}

int TaskRowStream(DWORD_PTR data)
{
    return int((data >> 16) & 0xFFFF);
}

std::pair<QString, QString> TaskRowNames(COrganizationStore* store, std::uint32_t id, int kind)
{
    const QString number = QString::number(id);
    if (!store)
        return {number, number};
    // Held until return, because the node pointers found below are read after the search; the
    // names leave as QString values.
    CSingleLock lock(&store->Lock(), TRUE);
    CFLXmlNode* parent = nullptr;
    CFLXmlNode* node = nullptr;
    const QByteArray text = QByteArray::number(id);
    if (store->FindNodeWithParent(text.constData(), &parent, &node, kind) < 0 || !node)
        return {number, number};
    // The type test is what makes the cast valid. A channel whose parent is not a device keeps its
    // own name and gets an empty device name, not the id.
    if (node->GetType() == FL_NODE_CHANNEL) {
        const auto* channel = static_cast<const CFLChannel*>(node);
        const QString device = parent && parent->GetType() == FL_NODE_DEVICE
                                   ? FieldText(static_cast<const CFLDevice*>(parent)->m_szTitle, 32)
                                   : QString();
        return {device, FieldText(channel->m_szName, 32)};
    }
    // A row may refer to a device itself; its title then fills both columns.
    if (node->GetType() == FL_NODE_DEVICE) {
        const QString title = FieldText(static_cast<const CFLDevice*>(node)->m_szTitle, 32);
        return {title, title};
    }
    return {number, number};
}

std::vector<TaskChannelRow> TaskRowsFromTask(XMLTask& task, COrganizationStore* store)
{
    std::vector<TaskChannelRow> rows;
    // Rows come out grouped by window, in channel order within each. The count stored in the task
    // is capped by XML_MAX_WINDOWS.
    for (int w = 1; w <= task.windows && w <= XML_MAX_WINDOWS; ++w) {
        XMLProtocalWindow* window = task.GetWindow(w - 1);
        if (!window)
            continue;
        for (int c = 0; c < window->GetChannelCount(); ++c) {
            const XMLChannel* channel = window->GetChannelAt(c);
            TaskChannelRow row;
            row.window = w;
            row.channelId = int(channel->id);
            row.stopTime = int(channel->timeSpan);
            row.stream = channel->subStream;
            // -1 stands for no preset. Anything outside 1 to 128 becomes -1, including the
            // 0xFFFFFFFF that WriteRowsToTask stores for it, so "no preset" survives a load and
            // save.
            row.stopPos = channel->presetPos >= 1 && channel->presetPos <= 128 ? int(channel->presetPos) : -1;
            row.kind = channel->devType;
            const auto names = TaskRowNames(store, channel->id, channel->devType);
            row.deviceName = names.first;
            row.channelName = names.second;
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<TaskChannelRow> RowsOfWindow(const std::vector<TaskChannelRow>& rows, int window)
{
    std::vector<TaskChannelRow> out;
    for (const TaskChannelRow& r : rows)
        if (r.window == window)
            out.push_back(r);
    return out;
}

// Replaces all rows of one window; an empty list clears it. The new rows go to the end, so
// committing window 1 in a list of windows 1, 1, 2 leaves 2, 1. That is harmless, since only the
// order within a window reaches the task. The list must not be the same vector as rows, which
// changes while the list is read.
void CommitRowsOfWindow(std::vector<TaskChannelRow>& rows, int window, const std::vector<TaskChannelRow>& list)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [window](const TaskChannelRow& r) { return r.window == window; }),
               rows.end());
    for (TaskChannelRow r : list) {
        r.window = window;
        rows.push_back(r);
    }
}

void WriteRowsToTask(const std::vector<TaskChannelRow>& rows, XMLTask& task, int n)
{
    // Cleared first because AddChannel follows for each row, and a second save would otherwise add
    // to the old channels. Windows past n are left alone.
    for (int w = 0; w < n && w < XML_MAX_WINDOWS; ++w)
        if (XMLProtocalWindow* window = task.GetWindow(w))
            window->ClearChannels();
    for (const TaskChannelRow& r : rows) {
        // Rows of windows beyond the division are dropped: saving with 4 windows discards the rows
        // of windows 5 and up.
        if (r.window < 1 || r.window > n)
            continue;
        if (XMLProtocalWindow* window = task.GetWindow(r.window - 1))
            window->AddChannel(std::uint32_t(r.channelId), r.stream, std::uint32_t(r.stopTime),
                               r.stopPos < 0 ? 0xFFFFFFFFu : std::uint32_t(r.stopPos), r.kind);
    }
}

bool WindowRowsFit(int held, int adding)
{
    // The batch fits as a whole or not at all; reaching the limit exactly is allowed.
    return held + adding <= kTaskWindowRowLimit;
}

QString StopPosText(int stopPos, const QString& nothing)
{
    return stopPos < 0 ? nothing : QString::number(stopPos);
}

int StopPosFromText(const QString& text, const QString& nothing)
{
    // Must be the same text StopPosText was given, or the round trip fails. Other text that is not
    // a number from 1 to 128 also ends as -1, without an error.
    if (text == nothing)
        return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 1 && value <= 128 ? value : -1;
}

RowMove MoveSelectedRowsUp(const std::vector<bool>& selected)
{
    // order[i] is the old index of the row that now belongs at i. With rows 1 and 2 of three
    // selected, order becomes 1, 2, 0 and the selection moves to rows 0 and 1.
    RowMove move;
    const int n = int(selected.size());
    for (int i = 0; i < n; ++i)
        move.order.push_back(i);
    move.selected = selected;
    for (int i = 0; i < n; ++i) {
        if (!move.selected[std::size_t(i)])
            continue;
        // A selected top row stops the whole move before any swap, so the other selected rows
        // don't close up on it.
        if (i == 0)
            break;
        std::swap(move.order[std::size_t(i)], move.order[std::size_t(i - 1)]);
        move.selected[std::size_t(i)] = false;
        move.selected[std::size_t(i - 1)] = true;
    }
    return move;
}

RowMove MoveSelectedRowsDown(const std::vector<bool>& selected)
{
    RowMove move;
    const int n = int(selected.size());
    for (int i = 0; i < n; ++i)
        move.order.push_back(i);
    move.selected = selected;
    // Runs from the bottom so that a moved row is not met again; going upwards in index would
    // carry one row all the way to the end.
    for (int i = n - 1; i >= 0; --i) {
        if (!move.selected[std::size_t(i)])
            continue;
        if (i == n - 1)
            break;
        std::swap(move.order[std::size_t(i)], move.order[std::size_t(i + 1)]);
        move.selected[std::size_t(i)] = false;
        move.selected[std::size_t(i + 1)] = true;
    }
    return move;
}

int RowAfterRemoval(const std::vector<bool>& selected)
{
    // Picks the row to select after a removal, numbered as in the shortened list: the one that
    // slides into the lowest removed place, or else the last. Removing rows 3 and 4 of five leaves
    // three, so the answer is min(3, 2) = 2. It is -1 when nothing was selected or nothing
    // remains.
    int lowest = -1;
    int remaining = 0;
    for (int i = 0; i < int(selected.size()); ++i) {
        if (selected[std::size_t(i)]) {
            if (lowest < 0)
                lowest = i;
        } else {
            ++remaining;
        }
    }
    if (lowest < 0 || remaining == 0)
        return -1;
    return std::min(lowest, remaining - 1);
}

// ---- plan rows

bool ParsePlanTime(const QString& text, PlanTime* time)
{
    // Both sides of the first colon need text; a second colon makes the minute part fail to parse.
    // Leading zeros are optional, so "8:5" is 08:05. On failure *time is untouched, and a null
    // time just checks the text.
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == text.size() - 1)
        return false;
    bool okHour = false;
    bool okMinute = false;
    const int hour = text.left(colon).toInt(&okHour);
    const int minute = text.mid(colon + 1).toInt(&okMinute);
    if (!okHour || !okMinute || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    if (time)
        *time = {hour, minute};
    return true;
}

std::uint32_t PlanBeginTime(PlanTime time, std::int64_t now)
{
    // The start is put on the local calendar day of now, with zero seconds. It may lie in the
    // past: 08:30 asked for at 15:00 gives this morning's 08:30.
    const CTime day(now);
    const CTime start(day.GetYear(), day.GetMonth(), day.GetDay(), time.hour, time.minute, 0);
    return std::uint32_t(start.GetTime());
}

QString PlanTimeText(std::uint32_t beginTime)
{
    const CTime t{std::int64_t(beginTime)};
    return QString::asprintf("%02d:%02d", t.GetHour(), t.GetMinute());
}

int FirstEqualStartTime(const std::vector<PlanRowText>& rows)
{
    // Returns the earlier row of the first matching pair: 08:00, 09:00, 08:00 gives 0.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].time == rows[j].time)
                return int(i);
    return -1;
}

int FirstInvalidStartTime(const std::vector<PlanRowText>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!ParsePlanTime(rows[i].time, nullptr))
            return int(i);
    return -1;
}

void SortPlanRows(std::vector<PlanRowText>& rows)
{
    // Compares minutes because text order would put "10:00" (600) before "9:30" (570). The parse
    // result is ignored, so the order only means something for rows FirstInvalidStartTime accepts.
    const auto minutes = [](const PlanRowText& r) {
        PlanTime t;
        ParsePlanTime(r.time, &t);
        return t.hour * 60 + t.minute;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const PlanRowText& a, const PlanRowText& b) { return minutes(a) < minutes(b); });
}

// ---- the panel

std::vector<MonitorRow> MonitorRowsFor(XMLMonitorScheme& document, bool plans, const QString& running)
{
    const std::vector<TaskPlanEntry> entries = plans ? SortedPlanEntries(document) : SortedTaskEntries(document);
    const DWORD_PTR first = plans ? ID_PLAN_ITEM_FIRST : ID_TASK_ITEM_FIRST;
    std::vector<MonitorRow> rows;
    // The cap keeps first + r within the id block of its kind. The running entry is matched by
    // name, and an empty name marks none.
    for (std::size_t r = 0; r < entries.size() && int(r) < kMenuItemsPerKind; ++r) {
        const TaskPlanEntry& e = entries[r];
        rows.push_back({QStringLiteral("%1 %2").arg(e.id).arg(e.name), first + r,
                        !running.isEmpty() && running == e.name});
    }
    return rows;
}

MonitorLayout ComputeMonitorLayout(bool fullScreen, int height)
{
    MonitorLayout layout;
    layout.framed = fullScreen;
    if (fullScreen) {
        // Fixed panel: buttons repeat every 36 pixels, the fifth ending at 202, and the two lists
        // meet at 361.
        layout.size = CSize(182, 509);
        for (int i = 0; i < 5; ++i)
            layout.buttons[i] = CRect(18, 30 + 36 * i, 18 + 140, 30 + 36 * i + 28);
        layout.taskList = CRect(8, 224, 8 + 167, 224 + 137);
        layout.planList = CRect(8, 361, 8 + 167, 361 + 137);
        return layout;
    }
    layout.size = CSize(167, height + 588);
    for (int i = 0; i < 5; ++i)
        layout.buttons[i] = CRect(12, 7 + 36 * i, 12 + 140, 7 + 36 * i + 28);
    // Each list gets half of the extra height, with a 4 pixel gap between them. For height 100 the
    // lists span 201 to 397 and 401 to 597 in a panel 688 high.
    const int half = height / 2;
    layout.taskList = CRect(0, 201, 167, 201 + half + 146);
    layout.planList = CRect(0, half + 351, 167, half + 351 + half + 146);
    return layout;
}

MonitorButtonRights MonitorRightsFor(const UserRights& rights, bool admin)
{
    if (admin)
        return {true, true, true, true};
    return {rights.Has(RightTask), rights.Has(RightPlan), rights.Has(RightProjectImportExport),
            rights.Has(RightMonitorProject)};
}

// ---- the picker

PickerLayout ComputePickerLayout(int tasks, int plans, CSize heading, CSize ok)
{
    PickerLayout layout;
    // Five boxes to a row: box 7 is column 2, row 1, so it sits at x 255 and 45 below top.
    const auto boxes = [](int count, int top, std::vector<CRect>& out) {
        for (int k = 0; k < count; ++k) {
            const int c = k % 5;
            const int r = k / 5;
            const int x = 25 + 115 * c;
            const int y = top + 30 * r + 15;
            out.emplace_back(x, y, x + 100, y + 15);
        }
    };
    int planTop;
    if (tasks > 0) {
        layout.missionHeading = CRect(10, 10, 10 + heading.cx, 10 + heading.cy);
        boxes(tasks, 10 + heading.cy, layout.taskBoxes);
        const int y = layout.taskBoxes.back().bottom + 15;
        layout.projectHeading = CRect(10, y, 10 + heading.cx, y + heading.cy);
    } else {
        layout.projectHeading = CRect(10, 10, 10 + heading.cx, 10 + heading.cy);
    }
    planTop = layout.projectHeading.bottom;
    int okY;
    if (plans > 0) {
        boxes(plans, planTop, layout.planBoxes);
        okY = layout.planBoxes.back().bottom + 15;
    } else {
        // Without plans the project heading only served to find the free position below the tasks;
        // OK takes its top and the heading is emptied. With no tasks either, OK lands at y 10.
        okY = layout.projectHeading.top;
        layout.projectHeading = CRect();
    }
    const int okX = (kPickerWidth - ok.cx) / 2;
    layout.ok = CRect(okX, okY, okX + ok.cx, okY + ok.cy);
    layout.client = CSize(kPickerWidth, okY + ok.cy + 20);
    return layout;
}

std::vector<bool> PickerBoxesEnabled(const std::vector<int>& ids)
{
    std::vector<bool> enabled;
    // Only the first box of each id is enabled, as the search covers just the entries before i:
    // ids 4, 7, 4 give true, true, false.
    for (std::size_t i = 0; i < ids.size(); ++i)
        enabled.push_back(std::find(ids.begin(), ids.begin() + std::ptrdiff_t(i), ids[i]) == ids.begin() + std::ptrdiff_t(i));
    return enabled;
}
