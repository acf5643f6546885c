// The alarm engine's active alarm records: commands 100, 101 and 300, the rule and option
// lookups, the first half of an alarm's linkage and the ending of records.
#include "alarm/AlarmEngine.h"

#include "alarm/AlarmRules.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>

namespace {

// Output numbers of request 608 (value B), the same as the PTZ panel's auxiliary buttons.
constexpr INT64 kOutputLight = 1;
// The two auxiliary switches share output number 4 and differ in the second value, 1 or 2.
constexpr INT64 kOutputAux = 4;
constexpr INT64 kAuxSwitch1 = 1;
constexpr INT64 kAuxSwitch2 = 2;
// Bounds for a preset move in ShowLinkedChannels; a number outside 1 to 128 sends no move.
constexpr int kFirstPreset = 1;
constexpr int kLastPreset = 128;

// Finds the first option entry that has both the key and the switch bit. An entry with the right
// key but the bit off does not end the search, so a second entry for the same key can still
// answer. On -1, out is unchanged.
template <typename Block, typename Pick>
int FindOption(const AlarmGlobalVector& globals, int key, std::int32_t switchBit, Pick pick, Block& out)
{
    for (const AlarmGlobal& g : globals) {
        if (g.alarmtype == key && (g.nswitch & switchBit)) {
            out = pick(g);
            return 1;
        }
    }
    return -1;
}

// Copies the cameras out of the shared memory block that the command names. The count in p2 is
// capped by what the block can hold: p2 of 5 with room for 3 whole entries gives 3. No block, or
// p2 of 0 or less, gives an empty list.
std::vector<AlarmRelateChannel> LinkedChannelsOf(const AlarmCommand& command)
{
    std::vector<AlarmRelateChannel> cameras;
    if (!command.linkedChannels || command.p2 <= 0)
        return cameras;
    const auto* array = static_cast<const AlarmRelateChannel*>(ResolveMemory(command.linkedChannels));
    const std::size_t held = MemorySize(command.linkedChannels) / sizeof(AlarmRelateChannel);
    const std::size_t count = std::min<std::size_t>(std::size_t(command.p2), held);
    if (array)
        cameras.assign(array, array + count);
    return cameras;
}

}  // namespace

// Accepts a port from 1 to 65535 with a literal IPv4 or IPv6 address. inet_pton does no name
// lookup, so a host name such as localhost is refused.
bool IsLinkageOutputTarget(const char* ip, std::int32_t port)
{
    if (!ip || port < 1 || port > 65535)
        return false;
    const QByteArray text = FieldBytes(ip, sizeof(AlarmRelateTts::ip));
    // Sixteen bytes hold the larger IPv6 form. The parsed address is thrown away; only the return
    // value 1, meaning the text was valid, matters.
    unsigned char address[16];
    return inet_pton(AF_INET, text.constData(), address) == 1 || inet_pton(AF_INET6, text.constData(), address) == 1;
}

// Removes speech and send targets that fail IsLinkageOutputTarget, keeping the order of the
// others. It changes the rule it is given, so callers that must keep the stored rule whole pass a
// copy.
void DropUnsendableOutputs(AlarmRelate& rule)
{
    auto unsendable = [](const auto& target) { return !IsLinkageOutputTarget(target.ip, target.port); };
    rule.tts.erase(std::remove_if(rule.tts.begin(), rule.tts.end(), unsendable), rule.tts.end());
    rule.sends.erase(std::remove_if(rule.sends.begin(), rule.sends.end(), unsendable), rule.sends.end());
}

// ---- lookups ----

int CAlarmEngine::FindAlarmRelate(const char* deviceId, int channel, int category, int deviceClass,
                                  AlarmRelate& out) const
{
    if (!deviceId)
        return -1;
    std::lock_guard<std::recursive_mutex> data(m_csData);
    // The first matching rule wins, so the order of the stored rules decides between overlapping
    // ones. Without a match, out keeps its former content.
    for (const AlarmRelate& rule : m_relations) {
        if (RuleMatchesAlarm(rule, deviceId, channel, category, deviceClass)) {
            // The linkage's copy: it sends to every target left in it.
            out = rule;
            DropUnsendableOutputs(out);
            return 1;
        }
    }
    return -1;
}

int CAlarmEngine::FindGlobalSound(int key, AlarmSoundOption& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    return FindOption(m_globals, key, ALARM_SWITCH_SOUND, [](const AlarmGlobal& g) { return g.sound; }, out);
}

int CAlarmEngine::FindGlobalVideo(int key, AlarmVideoOption& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    return FindOption(m_globals, key, ALARM_SWITCH_VIDEO, [](const AlarmGlobal& g) { return g.video; }, out);
}

int CAlarmEngine::FindGlobalAssist(int key, AlarmVideoOption& out) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    return FindOption(m_globals, key, ALARM_SWITCH_ASSISTANT, [](const AlarmGlobal& g) { return g.assistant; },
                      out);
}

// Asks only whether some entry for the key has the switch on. FindOption needs a value to hand
// out, so a dummy zero is picked and ignored.
int CAlarmEngine::HasGlobalPopup(int key) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    int unused = 0;
    return FindOption(m_globals, key, ALARM_SWITCH_LINKED_ALARMS, [](const AlarmGlobal&) { return 0; }, unused);
}

int CAlarmEngine::HasGlobalForward(int key) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    int unused = 0;
    return FindOption(m_globals, key, ALARM_SWITCH_OUTPUTS, [](const AlarmGlobal&) { return 0; }, unused);
}

// Unlike HasGlobalForward, the first entry for the key decides alone. If the first has outputs off
// and a second has them on, this returns false while HasGlobalForward returns 1.
bool CAlarmEngine::FirstOptionForwards(int key) const
{
    std::lock_guard<std::recursive_mutex> data(m_csData);
    for (const AlarmGlobal& g : m_globals)
        if (g.alarmtype == key)
            return (g.nswitch & ALARM_SWITCH_OUTPUTS) != 0;
    return false;
}

// A record of whatever kind counts, so one alarm stays active until its sound, video and output
// records have all ended.
bool CAlarmEngine::IsAlarmRecordActive(const char* deviceId, int channel, int category, int deviceClass) const
{
    return std::any_of(m_alarms.begin(), m_alarms.end(), [&](const AlarmRecord& r) {
        return r.SameAlarm(deviceId, channel, category, deviceClass);
    });
}

// ---- requests ----

void CAlarmEngine::SwitchOutputs(const std::vector<AlarmRelateChannel>& cameras, bool on)
{
    // One row ties a bit of the camera's nparam2 to the two values of the PTZ request.
    struct Output {
        std::int32_t bit;
        INT64 a;
        INT64 b;
    };
    static constexpr Output kOutputs[] = {{0x1, kOutputLight, 0}, {0x2, kOutputAux, kAuxSwitch1},
                                          {0x4, kOutputAux, kAuxSwitch2}};
    for (const AlarmRelateChannel& camera : cameras) {
        const QByteArray id = FieldBytes(camera.devid, sizeof camera.devid);
        for (const Output& o : kOutputs) {
            // Each set bit sends its own command: nparam2 of 5 (0x1 and 0x4) sends the light and
            // the second auxiliary switch. Switching off reads the same bits, so it needs the same
            // camera list that was used for switching on.
            if (camera.nparam2 & o.bit)
                SendLogic(BuildPtzCommand(LogicReq::PtzAux, on ? 1 : 0, camera.chlindex, o.a, o.b, id.constData()));
        }
    }
}

// Moves each linked camera to its preset and then sends one linkage step per camera, in list
// order. The step goes out even when the preset is out of range and no move was sent.
void CAlarmEngine::ShowLinkedChannels(const AlarmCommand& payload, const std::vector<AlarmRelateChannel>& cameras,
                                      const char* timeText)
{
    for (const AlarmRelateChannel& camera : cameras) {
        const int preset = LinkedPresetNumber(camera);
        const QByteArray id = FieldBytes(camera.devid, sizeof camera.devid);
        if (preset >= kFirstPreset && preset <= kLastPreset)
            SendLogic(BuildGotoPresetCommand(camera.chlindex, preset, id.constData()));
        // Each step starts from a fresh copy of the payload and reuses its fields: text1 becomes
        // the camera's id, text2 the alarm time and state the camera's channel.
        AlarmCommand step = payload;
        std::memset(step.text1, 0, sizeof step.text1);
        std::memcpy(step.text1, id.constData(), std::min<std::size_t>(std::size_t(id.size()), sizeof step.text1 - 1));
        std::memset(step.text2, 0, sizeof step.text2);
        std::strncpy(step.text2, timeText, sizeof step.text2 - 1);
        step.state = camera.chlindex;
        step.deviceClass = preset;
        // The preset has just taken over deviceClass, so the alarm's own class travels in
        // linkedChannels, read from the untouched payload.
        step.linkedChannels = DWORD(payload.deviceClass);
        step.spare = camera.id;
        Notify(LogicNtf::AlarmLinkageStep, &step, 2);
    }
}

// ---- records ----

AlarmRecord& CAlarmEngine::AddRecord(const AlarmCommand& command, int category, int kind)
{
    // Copies the alarm's identity, time text and state and stamps the start tick; the caller fills
    // in the option block and cameras. The returned reference points into m_alarms and is valid
    // only until the next record is added or one is removed.
    AlarmRecord record;
    std::memcpy(record.deviceId, command.deviceId, sizeof record.deviceId);
    record.deviceId[sizeof record.deviceId - 1] = 0;
    record.channel = command.channel;
    record.category = category;
    record.kind = kind;
    record.deviceClass = command.deviceClass;
    record.startTick = TickNow();
    std::memcpy(record.timeText, command.text1, sizeof record.timeText);
    record.timeText[sizeof record.timeText - 1] = 0;
    record.state = command.state;
    m_alarms.push_back(std::move(record));
    return m_alarms.back();
}

void CAlarmEngine::NotifyRecordEnded(const AlarmRecord& record, int summaryState)
{
    const AlarmCommand summary = record.Summary(summaryState);
    Notify(LogicNtf::AlarmRecordRemoved, &summary, record.kind);
}

// Removes one record, reports it and undoes its lasting effect: the sound is stopped, or the
// outputs of its cameras are switched off. The index must be below the size of m_alarms.
void CAlarmEngine::EndRecordAt(std::size_t index, int summaryState)
{
    // Copied because the erase destroys the element, while the notification and the clean-up still
    // need its kind and cameras.
    const AlarmRecord record = m_alarms[index];
    m_alarms.erase(m_alarms.begin() + std::ptrdiff_t(index));
    NotifyRecordEnded(record, summaryState);
    if (record.kind == kAlarmRecordSound)
        StopAlarmSound();
    else if (record.kind == kAlarmRecordOutputs)
        SwitchOutputs(record.linkedChannels, false);
}

void CAlarmEngine::PurgeRecords()
{
    for (std::size_t i = 0; i < m_alarms.size();) {
        // After a removal the next record has moved to the same index, so i advances only when the
        // record is kept. The other ending loops work the same way.
        if (m_alarms[i].state == kRecordStatePreview || m_alarms[i].state == kRecordStateReplay)
            EndRecordAt(i, kRecordStateReplay);
        else
            ++i;
    }
}

void CAlarmEngine::EndAlarmRecords(const AlarmCommand& p)
{
    for (std::size_t i = 0; i < m_alarms.size();) {
        const AlarmRecord& r = m_alarms[i];
        // The alarm's end closes just the records set to end with it. A video record stays while
        // its cameras are in a centre talk, so the picture is not taken away during the
        // conversation.
        const bool ends = r.SameAlarm(p.deviceId, p.channel, p.p1, p.deviceClass) && r.endMode == kEndModeWithAlarm &&
                          !(r.kind == kAlarmRecordVideo && IsInCentreTalk(r.linkedChannels));
        // The state is passed by value, since r refers to the element that EndRecordAt erases.
        if (ends)
            EndRecordAt(i, r.state);
        else
            ++i;
    }
}

void CAlarmEngine::ConfirmAlarmRecords(const AlarmCommand& p)
{
    for (std::size_t i = 0; i < m_alarms.size();) {
        const AlarmRecord& r = m_alarms[i];
        // A confirmation also has to match the time text, so it ends the records of that one
        // occurrence and spares those of the same alarm from another time. The end mode plays no
        // part here.
        if (r.SameAlarm(p.deviceId, p.channel, p.p1, p.deviceClass) &&
            std::strncmp(r.timeText, p.text1, sizeof r.timeText) == 0)
            EndRecordAt(i, kRecordStateReplay);
        else
            ++i;
    }
}

// RecordEndsByCategoryKey sees the record's category and device class together, so the number
// passed in is matched against both and not against the category alone.
void CAlarmEngine::StopAlarmsByCategory(int category)
{
    for (std::size_t i = 0; i < m_alarms.size();) {
        const AlarmRecord& r = m_alarms[i];
        if (RecordEndsByCategoryKey(r.category, r.deviceClass, category))
            EndRecordAt(i, kRecordStateReplay);
        else
            ++i;
    }
}

void CAlarmEngine::OnAlarmStateChange(const AlarmCommand& command)
{
    AlarmCommand payload = command;
    // Records and rules are keyed by category, while the command carries an alarm type, so the
    // conversion comes before any lookup.
    payload.p1 = AlarmTypeToCategory(command.p1);
    payload.linkedChannels = 0;
    // A p2 of 2 ends the alarm's records and 3 confirms them, in both cases just for the platform
    // state; with another state the command is dropped. The remaining values are treated as an
    // alarm beginning.
    switch (command.p2) {
    case 2:
        if (command.state == kRecordStatePlatform)
            EndAlarmRecords(payload);
        return;
    case 3:
        if (command.state == kRecordStatePlatform)
            ConfirmAlarmRecords(payload);
        return;
    default:
        OnAlarmBegan(command, payload);
        return;
    }
}

// Without a rule the alarm leaves the present records alone. With one, the order is sound, alarm
// page, map, cameras, outputs, forwarding and the final linkage notice; each part depends on the
// rule and, except for the map, on the global options.
void CAlarmEngine::OnAlarmBegan(const AlarmCommand& command, AlarmCommand payload)
{
    const int category = payload.p1;
    AlarmRelate rule;
    if (FindAlarmRelate(command.deviceId, command.channel, category, command.deviceClass, rule) != 1)
        return;
    // Preview and replay records go first; otherwise one belonging to this same alarm would count
    // as active below and hide the real alarm.
    PurgeRecords();
    // A repeat of an alarm that still has a record adds nothing, so sounds and presets are not
    // started again.
    if (IsAlarmRecordActive(command.deviceId, command.channel, category, command.deviceClass))
        return;
    const int key = AlarmOptionKeyOf(category, command.deviceClass);

    AlarmSoundOption sound;
    if ((rule.nparam2 & RELATE_SOUND_PROMPT) && FindGlobalSound(key, sound) == 1) {
        AlarmRecord& record = AddRecord(command, category, kAlarmRecordSound);
        record.block = sound;
        if (sound.UsesSoundFile())
            record.soundFile = PlayableAlarmSoundPath(FieldText(sound.szParam10, sizeof sound.szParam10));
    }
    if ((rule.nparam2 & RELATE_ALARM_PAGE) && HasGlobalPopup(key) == 1)
        Notify(LogicNtf::AlarmLinkageStep, &payload, 3);
    if (rule.nparam2 & RELATE_EMAP)
        Notify(LogicNtf::AlarmLinkageStep, &payload, 4);

    bool videoMade = false;
    std::vector<AlarmRelateChannel> outputCameras;  // of the output record, when one was made
    if (!rule.cameras.empty()) {
        AlarmVideoOption video;
        if (FindGlobalVideo(key, video) == 1) {
            AlarmRecord& record = AddRecord(command, category, kAlarmRecordVideo);
            record.block = video;
            record.blockParam10 = video.nparam10;
            record.linkedChannels = rule.cameras;
            ShowLinkedChannels(payload, rule.cameras, command.text1);
            videoMade = true;
        }
        AlarmVideoOption assist;
        // Looked up separately from the video option, so one alarm can get both a video and an
        // output record over the same cameras.
        if (FindGlobalAssist(key, assist) == 1) {
            AlarmRecord& record = AddRecord(command, category, kAlarmRecordOutputs);
            record.block = assist;
            record.blockParam10 = assist.nparam10;
            record.linkedChannels = rule.cameras;
            outputCameras = rule.cameras;
            // These outputs stay on until EndRecordAt closes the output record, which is why the
            // record keeps its own camera list.
            SwitchOutputs(rule.cameras, true);
        }
    }
    const bool forward = HasGlobalForward(key) == 1;
    if (forward) {
        Notify(LogicNtf::AlarmLinkageStep, &payload, 5);
        // For a rule with two cameras, no video option, but assistant and forwarding on, this
        // gives an output record and a plain record, both with the two cameras.
        if (!videoMade) {
            // A plain record with no end of its own: the output record's cameras, or none.
            AlarmRecord& record = AddRecord(command, category, kAlarmRecordVideo);
            record.linkedChannels = std::move(outputCameras);
        }
    }
    if (videoMade || forward) {
        // The final notice carries the alarm type again, while the linkage steps before it carried
        // the category.
        payload.p1 = CategoryToAlarmType(category);
        Notify(rule.cameras.empty() ? LogicNtf::AlarmNoLinkage : LogicNtf::AlarmLinkage, &payload, 0);
    }
}

// Shows an alarm whose cameras come with the command: no rule or global option is looked up and no
// active record is checked, so each event adds a record of its own.
void CAlarmEngine::OnAlarmEvent(const AlarmCommand& command)
{
    const int category = AlarmTypeToCategory(command.p1);
    AlarmCommand payload = command;
    payload.p1 = category;
    PurgeRecords();
    const std::vector<AlarmRelateChannel> cameras = LinkedChannelsOf(command);
    AlarmRecord& record = AddRecord(command, category, kAlarmRecordVideo);
    // The record keeps its own copy, so ending it later does not depend on the command's memory
    // block.
    record.linkedChannels = cameras;
    AlarmCommand shown = payload;
    shown.linkedChannels = 0;
    ShowLinkedChannels(shown, cameras, command.text1);
    payload.p1 = CategoryToAlarmType(category);
    Notify(LogicNtf::AlarmNoLinkage, &payload, 0);
}
