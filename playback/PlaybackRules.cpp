/*
 * Turns window states, combo selections and picked times into the values the playback page acts
 * on. ToolModeOf reduces a state to a mode that ToolModeStates expands into button flags, while
 * ComposeStatusLine writes the same state into a fixed-size record that StatusLineText reads back.
 * Nothing is remembered between calls: even the search history lives in the caller's list.
 */
#include "playback/PlaybackRules.h"

#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

// A listed window does not count as busy, so a new query may take it over; a paused one is kept
// like a playing one.
bool Busy(const PlaybackWindowState& w)
{
    return w.nState == PlaybackState::Playing || w.nState == PlaybackState::Paused;
}

// A name from the organisation as one field of a file name.
QString NamePart(const char* ansi, std::size_t width)
{
    // The underscore and parentheses are passed along because PlaybackFileName uses them as
    // separators between its fields.
    return SanitizeFileNamePart(AnsiToWide(FieldBytes(ansi, width)), QStringLiteral("_()"));
}

}  // namespace

PlaybackStatusLine ComposeStatusLine(int window, const PlaybackWindowState& state, bool querying)
{
    PlaybackStatusLine line;
    // States without a text of their own return window 0 with empty text, the same as
    // ClearedStatusLine, and not the struct's default of -1.
    line.nWindow = 0;
    const QString head = Tr(LANG_KEY("Window")) + QStringLiteral("%1     ").arg(window + 1);
    QString text;
    switch (state.nState) {
    case PlaybackState::Playing:
        // A speed code outside the range leaves the text empty, though the line still names its
        // window.
        if (state.nSpeed >= PlaybackSpeed::Slowest && state.nSpeed <= PlaybackSpeed::Fastest)
            text = head + Tr(LANG_KEY("Play Speed")) + SpeedText(state.nSpeed);
        line.nWindow = window;
        break;
    case PlaybackState::Paused:
        text = head + Tr(LANG_KEY("Pause"));
        line.nWindow = window;
        break;
    case PlaybackState::Listed:
        text = head + (querying ? Tr(LANG_KEY("Querying record")) : Tr(LANG_KEY("Wait play")));
        line.nWindow = window;
        break;
    default: break;
    }
    CopyTextToWideField(line.szText, std::size(line.szText), text.left(int(std::size(line.szText)) - 1));
    return line;
}

QString StatusLineText(const PlaybackStatusLine& line) { return WideFieldText(line.szText, std::size(line.szText)); }

// The values follow the field order of ToolButtonStates: play, stop, pause, quick, slow,
// nextFrame, record, slider. Reordering those fields would silently enable other buttons. Mode 4
// switches off just pause, quick and slow.
ToolButtonStates ToolModeStates(int mode)
{
    switch (mode) {
    case 1:
    case 3: return {true, false, false, false, false, false, false, false};
    case 2: return {true, true, true, true, true, true, true, true};
    case 4: return {true, true, false, false, false, true, true, true};
    default: return {};
    }
}

int ToolModeOf(const PlaybackWindowState& state)
{
    switch (state.nState) {
    // A listed window without records has nothing to play, so it gets the mode with every button
    // off.
    case PlaybackState::Listed: return state.m_Records.empty() ? 0 : 1;
    case PlaybackState::Playing: return 2;
    case PlaybackState::Paused: return 4;
    default: return 0;
    }
}

QueryRange ChooseQueryRange(QueryMode mode, std::int64_t pickedStart, std::int64_t pickedEnd, std::int64_t now,
                            int lookBackMinutes, std::int64_t t)
{
    switch (mode) {
    case QueryMode::BarRange: return {std::min(pickedStart, pickedEnd), std::max(pickedStart, pickedEnd)};
    case QueryMode::AroundTime:
        // Zero means no time was given and selects the look-back: with now 10000 and 5 minutes the
        // range is 9700 to 10000. A t of 5000 gives the two minutes before it, 4880 to 5000.
        // Widening before the multiplication keeps a large minute count from overflowing int.
        if (t == 0)
            return {now - std::int64_t(lookBackMinutes) * 60, now};
        return {t - 120, t};
    case QueryMode::WholeDay: break;
    }
    // Only the local calendar date of pickedStart matters here; pickedEnd is ignored. Ending at
    // 23:59:59 keeps the range within one day.
    const CTime day(pickedStart);
    return {CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).GetTime(),
            CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59).GetTime()};
}

int ChooseQueryWindow(const std::array<PlaybackWindowState, 4>& windows, const char* deviceId, int channel,
                      int current)
{
    // A window already holding this channel wins even while it plays. A null or empty device id
    // matches nothing and falls through to the search for a free window.
    for (int i = 0; i < 4; ++i)
        if (deviceId && *deviceId && windows[std::size_t(i)].nChannel == channel &&
            std::strncmp(windows[std::size_t(i)].szDeviceId, deviceId, sizeof windows[0].szDeviceId) == 0)
            return i;
    // The search wraps round, so current 2 tries 2, 3, 0, 1. Clamping lets a current of -1 start
    // at window 0.
    const int first = std::clamp(current, 0, 3);
    for (int k = 0; k < 4; ++k) {
        const int i = (first + k) % 4;
        if (!Busy(windows[std::size_t(i)]))
            return i;
    }
    return -1;
}

int RecordSourceOfSelection(int selection) { return selection >= 0 && selection <= 2 ? selection + 1 : -1; }

int RecordTypeOfSelection(int selection)
{
    // The selection is the index into this table, so its order must match the combo's entries, and
    // the upper bound below must grow with it.
    static const int codes[] = {RecordType::All, RecordType::External, RecordType::Motion, RecordType::Normal,
                                RecordType::Card};
    return selection >= 0 && selection <= 4 ? codes[selection] : -1;
}

SpeedStep StepSpeed(int speed, int savedSpeed, int direction)
{
    // From frame stepping with a saved code of 10, Quick gives 11. With a saved code of 14 the
    // next step is out of range, so 14 comes back with sent false: the returned speed can differ
    // from the one passed in although nothing is to be sent.
    SpeedStep s {speed == PlaybackSpeed::FrameStep ? savedSpeed : speed, false};
    const int next = s.speed + (direction > 0 ? 1 : -1);
    if (next >= PlaybackSpeed::Slowest && next <= PlaybackSpeed::Fastest) {
        s.speed = next;
        s.sent = true;
    }
    return s;
}

int LeftPaneEdge(int pageWidth)
{
    // A width of 1024 gives 731, which drops to 720. A width of 150 gives 107 and stays there, as
    // the loop stops at 120 or below.
    int x = pageWidth * 5 / 7;
    while (x > 120 && x % 120 != 0)
        --x;
    return x;
}

std::vector<CRect> VolumeMeterBlocks(const CRect& bar, int level)
{
    std::vector<CRect> blocks;
    if (level <= 0)
        return blocks;
    int previousRight = bar.left;
    // Blocks are 4 wide with a gap of 2. For a bar starting at 0 and level 11 this gives 0-4 and
    // 6-10, then a remainder of 10-11. A block starting exactly on the level is still drawn whole,
    // so level 6 reaches 10.
    for (int x = bar.left; x <= bar.right; x += 6) {
        if (x <= bar.left + level) {
            blocks.emplace_back(x, bar.top, x + 4, bar.bottom);
            previousRight = x + 4;
            continue;
        }
        if (previousRight < bar.left + level)
            blocks.emplace_back(previousRight, bar.top, bar.left + level, bar.bottom);
        break;
    }
    return blocks;
}

// Multiplying first keeps the precision of the integer division: level 32 in a width of 64 gives
// 32767. The product fits an int up to level 32768, and a bar without width gives 0.
int VolumeOfLevel(int level, int barWidth) { return barWidth > 0 ? level * 65535 / barWidth : 0; }

// An empty search text is contained in every string, so it returns all entries.
std::vector<void*> FindSearchHits(const std::vector<TreeSearchEntry>& entries, const QString& text)
{
    std::vector<void*> hits;
    const QString wanted = text.toUpper();
    for (const TreeSearchEntry& e : entries)
        if (e.text.toUpper().contains(wanted))
            hits.push_back(e.item);
    return hits;
}

void PushSearchHistory(QStringList& history, const QString& text)
{
    // The comparison respects case although the search does not, so "Gate" and "gate" are kept as
    // two entries.
    if (history.contains(text, Qt::CaseSensitive))
        return;
    history.prepend(text);
    while (history.size() > 10)
        history.removeLast();
}

QString PlaybackFileName(const CFLDepartment* department, const CFLDevice* device, const CFLChannel* channel,
                         int channelNumber, const QString& hhmmss, const QString& extension)
{
    if (!department || !device)
        return QString();
    // An IPC device may come without a channel node, because its own title stands in for the
    // channel name; any other device needs one.
    const bool ipc = std::strncmp(device->m_szType, "IPC", sizeof device->m_szType) == 0;
    if (!ipc && !channel)
        return QString();
    const QString title = NamePart(device->m_szTitle, sizeof device->m_szTitle);
    const QString channelPart = ipc ? title + QStringLiteral("(0)")
                                    : NamePart(channel->m_szName, sizeof channel->m_szName) +
                                          QStringLiteral("(%1)").arg(channelNumber);
    // Department Yard with id 3, device Gate with id D1 and channel Cam number 2 at 120000 give
    // Yard(3)_Gate(D1)_Cam(2)_120000 plus the extension, which the caller passes with its dot.
    return NamePart(department->m_szTitle, sizeof department->m_szTitle) +
           QStringLiteral("(%1)_").arg(department->m_nId) + title + QStringLiteral("(") +
           NamePart(device->m_szId, sizeof device->m_szId) + QStringLiteral(")_") + channelPart + QStringLiteral("_") +
           hhmmss + extension;
}
