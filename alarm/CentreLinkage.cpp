/*
 * Runs the linkage of an alarm in the alarm centre: it finds the option and rule, lists a linkage
 * entry, has the host send messages and TV-wall operations, and shows the linked cameras in the
 * video windows. RunLinkage adds entries to the list in m_state; selecting a row, or the end of an
 * alarm, moves the windows to an entry through OpenLinkageCameras. What was opened is recorded in
 * m_videos, so that StopLinkageVideos and OnAlarmEnded can close it, and old videos have to be
 * stopped before new ones open. A stored alarm remembers that its linkage ran.
 */
#include "alarm/CentreLinkage.h"

#include "alarmcfg/AlarmTypes.h"
#include "core/AlarmTypeNames.h"
#include "core/InitLanguage.h"
#include "platform/win/Text.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool SameId(const char* a, const char* b)
{
    return std::strncmp(a, b, 32) == 0;
}

constexpr std::size_t kLastAlarmCameras = 4;

}  // namespace

// Category 4 covers both external inputs and alarm-host zones, which only the device class tells
// apart. The strings are lookup keys for TranslateText, so their uneven spelling is part of the
// key.
QString AlarmCategoryKey(int category, int deviceClass)
{
    switch (category) {
    case 1: return QStringLiteral("Video Lose");
    case 2: return QStringLiteral("VideoCover");
    case 3: return QStringLiteral("Moving Detect");
    case 4: return deviceClass == kAlarmClassHost ? QStringLiteral("HostAlarm") : QStringLiteral("OuterAlarm");
    case 5: return QStringLiteral("Discon");
    default: return {};
    }
}

// Undoes the dense numbering, where each run of categories has its own offset. Category 7 gives
// 100 and 15 gives 108, 16 to 27 give 200 to 211, 28 and 29 give 300 and 301, 30 and 31 give 400
// and 401. The rest give -1, which is how AlarmCategoryText tells device alarms apart.
int TelvCodeOfCategory(int category)
{
    if (category >= 7 && category <= 15)
        return category + 93;
    if (category >= 16 && category <= 27)
        return category + 184;
    if (category >= 28 && category <= 29)
        return category + 272;
    if (category >= 30 && category <= 31)
        return category + 370;
    return -1;
}

void AlarmCategoryText(QString& out, int category, int deviceClass)
{
    if (const int code = TelvCodeOfCategory(category); code >= 0) {
        TelvAlarmTypeName(out, code);
        return;
    }
    const QString key = AlarmCategoryKey(category, deviceClass);
    out = key.isEmpty() ? QString() : TranslateText(key);
}

int LinkageCategoryOf(int type)
{
    switch (type) {
    case kAlarmTypeVideoLoss: return 1;
    case kAlarmTypeExternal: return 4;
    case kAlarmTypeMotion: return 3;
    case kAlarmTypeCover: return 2;
    case kAlarmTypeDisconnect: return 5;
    default: return -1;
    }
}

// External alarms of an alarm host have an option record of their own under key 6; their rule is
// still looked up with the plain category.
int LinkageOptionKeyOf(int category, int deviceClass)
{
    return deviceClass == kAlarmClassHost && category == kCategoryExternal ? 6 : category;
}

bool ParseAlarmTimeText(const char* text, std::int64_t* out)
{
    if (!text || !out)
        return false;
    long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    // A 32-byte field need not end in a zero: the scan reads a terminated copy. Numbers are
    // scanned wide, so one beyond the calendar's int fields is refused, not misread.
    const std::size_t length = strnlen(text, 32);
    char bounded[33] = {};
    std::memcpy(bounded, text, length);
    // The %n stores how many characters were read and is not counted among the six results.
    // Comparing it with the length refuses trailing text, such as a letter after the seconds.
    if (std::sscanf(bounded, "%lld-%lld-%lld %lld:%lld:%lld%n", &year, &month, &day, &hour, &minute, &second, &used) != 6 ||
        std::size_t(used) != length)
        return false;
    const auto fits = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };
    // Year minus 1900 and month minus 1 have to fit an int as well. Ordinary overruns pass: mktime
    // turns month 13 into January of the next year.
    if (!fits(year) || !fits(month) || !fits(day) || !fits(hour) || !fits(minute) || !fits(second) ||
        year < INT_MIN + 1900LL || month == INT_MIN)
        return false;
    std::tm local {};
    local.tm_year = int(year - 1900);
    local.tm_mon = int(month - 1);
    local.tm_mday = int(day);
    local.tm_hour = int(hour);
    local.tm_min = int(minute);
    local.tm_sec = int(second);
    local.tm_isdst = -1;  // the system decides daylight saving
    const std::time_t t = std::mktime(&local);
    if (t == std::time_t(-1))
        return false;
    *out = std::int64_t(t);
    return true;
}

// ---- the linkage run ----

void CentreLinkage::RunAlarmLinkage(const char* timeText, const char* deviceId, int channel, int typeCode,
                                    int deviceClass, int noCameras, int isPreview)
{
    if (!timeText || !deviceId)
        return;
    const int category = LinkageCategoryOf(typeCode);
    RunLinkage({timeText, deviceId, channel, typeCode, deviceClass, category,
                LinkageOptionKeyOf(category, deviceClass), false, noCameras, isPreview});
}

void CentreLinkage::RunTelvAlarmLinkage(const char* timeText, const char* deviceId, int channel, int typeCode,
                                        int isPreview)
{
    if (!timeText || !deviceId || typeCode < kAlarmTypeTelvFirst)
        return;
    RunLinkage({timeText, deviceId, channel, typeCode, kAlarmClassTelv, AlarmTypeToIndex(typeCode),
                int(AlarmOptionKey::Telv), true, 0, isPreview});
}

void CentreLinkage::RunLinkage(const Run& run)
{
    // The placeholder keeps the video list non-empty without holding a window; StopLinkageVideos
    // sends no switch for it and OnAlarmEnded drops it.
    if (!run.telv && run.noCameras == 1 && m_videos.empty()) {
        LinkageVideoEntry placeholder;
        placeholder.placeholder = 1;
        m_videos.push_back(placeholder);
    }
    AlarmGlobal option;
    AlarmRelate rule;
    const bool found = m_host.FindGlobalOption(run.optionKey, &option) &&
                       m_host.FindAlarmRule(run.deviceId, run.channel, run.category, run.deviceClass, &rule) &&
                       (!run.telv || rule.devtype == 8);
    if (found) {
        for (const LinkageEntry& e : m_state.m_Linkages)
            if (SameId(e.deviceId, run.deviceId) && e.channel == run.channel && e.category == run.category &&
                e.deviceClass == run.deviceClass && e.state == 1)
                return;  // its alarm ended while its linkage is still shown
        const bool copyCameras = (option.nswitch & ALARM_SWITCH_VIDEO) != 0;
        LinkageEntry entry;
        CopyTextToField(entry.deviceId, sizeof entry.deviceId, FieldBytes(run.deviceId, 32));
        entry.channel = run.channel;
        entry.category = run.category;
        entry.deviceClass = run.deviceClass;
        CopyTextToField(entry.timeText, sizeof entry.timeText, FieldBytes(run.timeText, 32));
        if (copyCameras)
            entry.cameras = rule.cameras;

        // The list has to be on the linkage tab before LinkStoredAlarm runs, because that looks
        // for the alarm's row in it.
        if (m_state.m_FilterTab != kAlarmTabRelate)
            m_state.RefreshAlarmList(kAlarmTabRelate);
        // Only the first linkage takes over the selection and the detail text; later ones queue
        // behind the one being shown.
        if (m_state.m_Linkages.empty()) {
            m_state.m_Rows.ClearSelection();
            m_state.m_CurrentLinkage = -1;
            QString text;
            if (DetailTextOf(run.category, run.deviceClass, run.typeCode, run.deviceId, false, &text))
                m_host.SetDetailText(text);
        }
        if (run.isPreview == 1)
            RunPreview(run, entry);
        else
            LinkStoredAlarm(run, rule, copyCameras, entry);
        // Added only now because LinkStoredAlarm tests for an empty list to learn whether this is
        // the first linkage; adding it earlier would keep the alarm's row from being selected. The
        // entry is added even if no stored alarm was linked.
        m_state.m_Linkages.push_back(entry);
    }
    // A device alarm with noCameras 0 opens the panels even when it has no rule; a Telv alarm
    // needs at least one listed linkage.
    const bool show = !m_state.m_Linkages.empty() || (!run.telv && run.noCameras == 0);
    if (show) {
        m_bLinkageShown = 1;
        m_host.ShowPanels();
    }
}

// Shows a linkage from values the caller already holds: no rule lookup, no messages and no TV-wall
// operation. A repeat is ignored only while an equal entry has state 0, whereas RunLinkage turns
// it away at state 1.
void CentreLinkage::ShowReplay(const char* deviceId, int channel, int typeCode, const char* timeText,
                              int deviceClass, const std::vector<AlarmRelateChannel>& cameras)
{
    if (!deviceId || !timeText)
        return;
    const int category = LinkageCategoryOf(typeCode);
    for (const LinkageEntry& e : m_state.m_Linkages)
        if (SameId(e.deviceId, deviceId) && e.channel == channel && e.category == category &&
            e.deviceClass == deviceClass && e.state == 0)
            return;  // that linkage is still being shown
    LinkageEntry entry;
    CopyTextToField(entry.deviceId, sizeof entry.deviceId, FieldBytes(deviceId, 32));
    entry.channel = channel;
    entry.category = category;
    entry.deviceClass = deviceClass;
    CopyTextToField(entry.timeText, sizeof entry.timeText, FieldBytes(timeText, 32));
    entry.cameras = cameras;
    if (m_state.m_FilterTab != kAlarmTabRelate)
        m_state.RefreshAlarmList(kAlarmTabRelate);
    if (m_state.m_Linkages.empty()) {
        m_state.m_CurrentLinkage = -1;
        m_state.m_Rows.ClearSelection();
        QString text;
        if (DetailTextOf(category, deviceClass, typeCode, deviceId, false, &text))
            m_host.SetDetailText(text);
    }
    LinkagePreviewState& preview = m_state.m_Preview;
    CopyTextToField(preview.deviceId, sizeof preview.deviceId, FieldBytes(deviceId, 32));
    CopyTextToField(preview.timeText, sizeof preview.timeText, FieldBytes(timeText, 32));
    preview.channel = channel;
    preview.deviceClass = deviceClass;
    preview.type = typeCode;
    preview.cdsIds.clear();
    preview.vmsRecords.clear();
    preview.marker = 0;
    m_state.m_Linkages.push_back(std::move(entry));
    m_bLinkageShown = 1;
    m_host.ShowPanels();
}

// A preview has no stored alarm to hold its results, so the message ids and TV-wall records go
// into m_Preview, which replaces the previous preview as a whole.
void CentreLinkage::RunPreview(const Run& run, LinkageEntry& /*entry keeps serial -1*/)
{
    // The preview command always writes the time text's form; any other text previews at 0.
    std::int64_t time = 0;
    ParseAlarmTimeText(run.timeText, &time);
    std::vector<int> cdsIds;
    m_host.SendAlarmMessages(cdsIds, run.deviceId, run.channel, run.deviceClass, run.typeCode, time);
    std::vector<VmsLinkageRecord> records;
    m_host.RunVmsLinkage(records, run.typeCode, run.deviceId, run.channel, run.deviceClass, run.timeText);
    LinkagePreviewState preview;
    CopyTextToField(preview.deviceId, sizeof preview.deviceId, FieldBytes(run.deviceId, 32));
    CopyTextToField(preview.timeText, sizeof preview.timeText, FieldBytes(run.timeText, 32));
    preview.channel = run.channel;
    preview.type = run.typeCode;
    preview.deviceClass = run.deviceClass;
    preview.time = time;
    preview.cdsIds = std::move(cdsIds);
    preview.vmsRecords = std::move(records);
    preview.marker = 0;
    m_state.m_Preview = std::move(preview);
}

void CentreLinkage::LinkStoredAlarm(const Run& run, const AlarmRelate& rule, bool copyCameras, LinkageEntry& entry)
{
    tagAlarmInfo* alarm = nullptr;
    for (auto& [serial, a] : m_state.m_Alarms) {
        if (SameId(a.deviceId, run.deviceId) && a.channel == run.channel && a.type == run.typeCode &&
            a.deviceClass == run.deviceClass && std::strncmp(a.timeTextA, run.timeText, 32) == 0) {
            alarm = &a;
            break;
        }
    }
    // The linkage-ran flag keeps the messages and TV-wall operations from starting twice.
    if (!alarm || alarm->linked != 0)
        return;
    std::vector<int> cdsIds;
    m_host.SendAlarmMessages(cdsIds, run.deviceId, run.channel, run.deviceClass, run.typeCode, alarm->time);
    alarm->vmsServers = std::move(cdsIds);
    std::vector<VmsLinkageRecord> records;
    m_host.RunVmsLinkage(records, run.typeCode, run.deviceId, run.channel, run.deviceClass, run.timeText);
    alarm->vmsWindows = std::move(records);
    alarm->linked = 1;
    entry.serial = alarm->serial;

    // Telv alarms leave the last linkage alarm unchanged. Of a device alarm at most four cameras
    // are kept: a rule with six leaves its first four.
    if (!run.telv) {
        LastLinkageAlarm& last = m_state.m_LastAlarm;
        last.serial = alarm->serial;
        std::memcpy(last.deviceId, alarm->deviceId, sizeof last.deviceId);
        last.channel = alarm->channel;
        last.type = alarm->type;
        last.deviceClass = alarm->deviceClass;
        last.cameras.clear();
        if (copyCameras)
            for (std::size_t i = 0; i < rule.cameras.size() && i < kLastAlarmCameras; ++i)
                last.cameras.push_back(rule.cameras[i]);
    }
    // The row must exist before the search below, or the first linkage would be left without a
    // selected row.
    if (m_state.m_FilterTab == kAlarmTabRelate && m_state.m_Rows.ItemOfSerial(alarm->serial) < 0)
        m_state.InsertAlarmRow(*alarm);
    if (!m_state.m_Linkages.empty())
        return;
    AlarmRowModel& rows = m_state.m_Rows;
    for (int item = rows.Count() - 1; item >= 0; --item) {
        if (rows.ItemData(item) != alarm->serial)
            continue;
        // The marks of all alarms are cleared first so that this one ends up as the only marked
        // one. ShowSelectedAlarmLinkage counts on that when it stops at the first mark it finds.
        for (auto& [serial, other] : m_state.m_Alarms)
            other.marked = 0;
        alarm->marked = 1;
        rows.SetSelected(item, true);
        rows.SetMarkedRow(item, false);
        m_state.m_CurrentLinkage = alarm->serial;
        m_state.m_DetailSerial = alarm->serial;
    }
}

// ---- the linkage videos ----

bool CentreLinkage::DetailTextOf(int category, int deviceClass, int typeCode, const char* deviceId, bool telvName,
                                 QString* text)
{
    QString description;
    if (!m_host.SourceDescription(deviceClass, deviceId, &description))
        return false;
    // A Telv alarm gets its own type name only when the caller asks for it, and not for a
    // disconnect, which uses the category's text like device alarms.
    const QString head = telvName && deviceClass == kAlarmClassTelv && typeCode != kAlarmTypeDisconnect
                             ? m_host.TelvTypeText(typeCode)
                             : m_host.CategoryText(category, deviceClass);
    *text = head + QStringLiteral("\r\n") + description;
    return true;
}

void CentreLinkage::SetDetailOf(const tagAlarmInfo& alarm)
{
    const int category =
        alarm.type >= kAlarmTypeTelvFirst ? AlarmTypeToIndex(alarm.type) : LinkageCategoryOf(alarm.type);
    QString text;
    if (DetailTextOf(category, alarm.deviceClass, alarm.type, alarm.deviceId, true, &text))
        m_host.SetDetailText(text);
}

void CentreLinkage::StopLinkageVideos()
{
    for (const LinkageVideoEntry& video : m_videos)
        if (video.placeholder != 1)
            m_host.QueueSwitch(MakeSwitchRecord(1, 0, 8, video.window, video.linkedId, video.linkedChannel));
    m_videos.clear();
}

void CentreLinkage::StopTalkIfActive()
{
    if (!m_talkActive)
        return;
    m_talkActive = FALSE;
    m_host.StopTalk();
}

void CentreLinkage::OpenLinkageCameras(const LinkageEntry& entry)
{
    for (const AlarmRelateChannel& camera : entry.cameras) {
        // Window numbers in a rule start at 1: id 1 asks for window 0, and 0 or less asks for -1.
        // A camera without a window is neither switched nor recorded, so nothing is closed for it
        // later.
        const HWND window = m_host.VideoWindow(camera.id >= 1 ? camera.id - 1 : -1);
        if (window == 0)
            continue;
        m_host.QueueSwitch(
            MakeSwitchRecord(1, 1, 8, window, camera.devid, camera.chlindex, LinkedPresetNumber(camera)));
        LinkageVideoEntry video;
        // The alarm's identity is kept beside the linked camera's: OnAlarmEnded matches videos to
        // an alarm by the first and closes windows by the second.
        std::memcpy(video.deviceId, entry.deviceId, sizeof video.deviceId);
        video.channel = entry.channel;
        video.category = entry.category;
        std::memcpy(video.timeText, entry.timeText, sizeof video.timeText);
        CopyTextToField(video.linkedId, sizeof video.linkedId, FieldBytes(camera.devid, 32));
        video.linkedChannel = camera.chlindex;
        video.window = window;
        video.deviceClass = entry.deviceClass;
        m_videos.push_back(video);
    }
}

void CentreLinkage::ShowSelectedAlarmLinkage(bool showVideo, bool force)
{
    AlarmRowModel& rows = m_state.m_Rows;
    int item = 0;
    while (item < rows.Count() && !rows.IsSelected(item))
        ++item;
    if (item >= rows.Count())
        return;
    const int serial = rows.ItemData(item);
    // The alarm already shown is not reopened when its row is selected again, as that would close
    // and restart its videos; force overrides this.
    if (serial == m_state.m_CurrentLinkage && !force)
        return;
    auto alarm = m_state.m_Alarms.find(serial);
    if (alarm == m_state.m_Alarms.end())
        return;
    // The text is updated even for an alarm without a linkage; the videos and the current linkage
    // then stay with the previous alarm.
    SetDetailOf(alarm->second);
    if (!showVideo)
        return;
    const LinkageEntry* entry = nullptr;
    for (const LinkageEntry& e : m_state.m_Linkages)
        if (e.serial == serial) {
            entry = &e;
            break;
        }
    if (!entry)
        return;
    for (auto& [key, other] : m_state.m_Alarms)
        if (other.marked == 1) {
            other.marked = 0;
            break;
        }
    m_state.m_CurrentLinkage = serial;
    m_state.m_DetailSerial = serial;
    alarm->second.marked = 1;
    rows.SetMarkedRow(item, false);
    MoveVideosTo(*entry);
}

void CentreLinkage::MoveVideosTo(const LinkageEntry& entry)
{
    // The argument may lie in m_Linkages, so a copy keeps it usable if that list changes during
    // the host calls. The old videos have to be stopped first, as opening adds to the same
    // m_videos that the stop clears.
    const LinkageEntry copy = entry;
    StopLinkageVideos();
    StopTalkIfActive();
    OpenLinkageCameras(copy);
}

void CentreLinkage::ReselectLinkageAlarm()
{
    m_host.SetDetailText(QString());
    auto current = m_state.m_Alarms.find(m_state.m_CurrentLinkage);
    if (current == m_state.m_Alarms.end() || current->second.linked == 0)
        return;
    AlarmRowModel& rows = m_state.m_Rows;
    for (int item = rows.Count() - 1; item >= 0; --item) {
        const int serial = rows.ItemData(item);
        if (serial == current->first) {
            current->second.marked = 1;
            rows.SetSelected(item, true);
            rows.SetMarkedRow(item, false);
            continue;
        }
        if (auto other = m_state.m_Alarms.find(serial); other != m_state.m_Alarms.end() && other->second.marked)
            other->second.marked = 0;
        if (rows.IsSelected(item))
            rows.SetSelected(item, false);
    }
    SetDetailOf(current->second);
}

// Returns true once no unended linkage and no talk are left. With a placeholder, one video of this
// alarm without a talk on it and one of another alarm, the first two go and the third stays. That
// makes onlyThis false and keeps m_videos filled, so neither is the next linkage shown nor the
// talk stopped.
bool CentreLinkage::OnAlarmEnded(const EndedAlarm& a)
{
    // 1. Its videos: placeholders go; the alarm's own close, unless the workspace talks with
    // that camera while the record did not end by a confirmation or a stop.
    bool videoFound = false;
    bool onlyThis = true;
    for (auto it = m_videos.begin(); it != m_videos.end();) {
        if (it->placeholder == 1) {
            it = m_videos.erase(it);
            continue;
        }
        const bool mine = SameId(it->deviceId, a.deviceId) && it->channel == a.channel &&
                          it->category == a.category && it->deviceClass == a.deviceClass &&
                          std::strncmp(it->timeText, a.timeText, 32) == 0;
        if (!mine) {
            onlyThis = false;
            ++it;
            continue;
        }
        videoFound = true;
        // A recordState of 2 closes the video even during a talk. A video kept for a talk stays in
        // m_videos, so the next linkage does not take the windows yet.
        if (a.recordState != 2 && m_host.TalkOnCamera(it->linkedId, it->linkedChannel)) {
            ++it;
            continue;
        }
        m_host.QueueSwitch(MakeSwitchRecord(1, 0, 8, it->window, it->linkedId, it->linkedChannel));
        it = m_videos.erase(it);
    }
    // 2. Its linkage entries.
    m_state.EndLinkagesOf(a.deviceId, a.channel, a.category, a.deviceClass, a.timeText, videoFound, onlyThis,
                          a.ended);
    // 3. The windows free: the next unended linkage is shown.
    if (const LinkageEntry* next = m_state.NextUnendedLinkage(); next && m_videos.empty())
        ShowNextLinkage(*next);
    // 4. A talk on the windows of this alarm alone stops with it.
    if (onlyThis)
        StopTalkIfActive();
    return m_state.NextUnendedLinkage() == nullptr && !m_talkActive;
}

void CentreLinkage::ShowNextLinkage(const LinkageEntry& entry)
{
    const LinkageEntry next = entry;
    if (m_state.m_FilterTab != kAlarmTabRelate)
        m_state.RefreshAlarmList(kAlarmTabRelate);
    AlarmRowModel& rows = m_state.m_Rows;
    auto alarm = m_state.m_Alarms.find(next.serial);
    // An entry whose serial is not that of a stored alarm, such as a preview's -1, still gets its
    // text and videos; it just marks and selects no row.
    if (alarm != m_state.m_Alarms.end())
        alarm->second.marked = 1;
    for (int item = rows.Count() - 1; item >= 0; --item) {
        if (rows.ItemData(item) != next.serial)
            continue;
        rows.ClearSelection();
        rows.SetSelected(item, true);
        rows.SetMarkedRow(item, false);
        break;
    }
    m_state.m_CurrentLinkage = next.serial;
    m_state.m_DetailSerial = next.serial;
    QString text;
    // DetailTextOf reads the type only when the Telv name is asked for, so the 0 does not change
    // the text here.
    const int typeCode = alarm != m_state.m_Alarms.end() ? alarm->second.type : 0;
    if (DetailTextOf(next.category, next.deviceClass, typeCode, next.deviceId, false, &text))
        m_host.SetDetailText(text);
    OpenLinkageCameras(next);
}

// The linkages are dropped but the alarms' linked flags are not, so closing does not let their
// messages start again. The shown flag changes before ShowPanels is called, as in RunLinkage.
void CentreLinkage::CloseLinkageVideo()
{
    StopLinkageVideos();
    m_state.m_Linkages.clear();
    m_state.m_CurrentLinkage = -1;
    m_bLinkageShown = 0;
    StopTalkIfActive();
    m_host.SetDetailText(QString());
    m_host.ShowPanels();
}
