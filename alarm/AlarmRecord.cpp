/*
 * Decides when one element of an alarm's linkage has run its time, and ends it through the engine.
 * CheckTimeout reads the engine's tick once and hands it to the check for the record's kind. That
 * check compares it with startTick, notes the reason in endMode and, when time is over, stops the
 * sound, switches the outputs off or reports the end of the video. Deadline works out the same
 * limits without acting, so a changed limit has to change in both places. Replay records have no
 * time limit of their own.
 */
#include "alarm/AlarmRecord.h"

#include "alarm/AlarmEngine.h"
#include "alarm/AlarmRules.h"

#include <cstring>

namespace {

void CopyField32(char (&out)[32], const char* in)
{
    std::memset(out, 0, sizeof out);
    // At most 31 characters are copied, so the last byte stays zero even when the source fills all
    // 32.
    if (in)
        std::memcpy(out, in, ::strnlen(in, sizeof out - 1));
}

}  // namespace

bool AlarmRecord::SameAlarm(const char* id, int chl, int cat, int cls) const
{
    return id && std::strncmp(deviceId, id, sizeof deviceId) == 0 && channel == chl && category == cat &&
           deviceClass == cls;
}

AlarmCommand AlarmRecord::Summary(int summaryState) const
{
    AlarmCommand summary = MakeAlarmCommand(LogicNtf::AlarmRecordRemoved, category, 0);
    // The casts treat both destinations as 32 characters, so each must be at least that long.
    CopyField32(reinterpret_cast<char(&)[32]>(summary.deviceId), deviceId);
    CopyField32(reinterpret_cast<char(&)[32]>(summary.text1), timeText);
    summary.channel = channel;
    summary.state = summaryState;
    summary.deviceClass = deviceClass;
    return summary;
}

bool AlarmRecord::CheckTimeout(CAlarmEngine& engine)
{
    const std::uint64_t now = engine.TickNow();
    switch (kind) {
    case kAlarmRecordSound: return CheckSound(engine, now);
    case kAlarmRecordOutputs: return CheckOutputs(engine, now);
    case kAlarmRecordVideo: return CheckVideo(engine, now);
    default: return false;
    }
}

bool AlarmRecord::CheckSound(CAlarmEngine& engine, std::uint64_t now)
{
    if ((state == kRecordStatePreview || state == kRecordStatePlatform) && !soundFile.isEmpty())
        engine.PlayOrPauseAlarmSound(soundFile);
    bool over = false;
    if (state == kRecordStatePlatform) {
        // By-mode wins over fixed seconds when both flags are set; CheckVideo tests them the other
        // way round.
        if (block.flags & ALARM_OPTION_BY_MODE) {
            endMode = block.modeOrSeconds;
            over = block.modeOrSeconds == ALARM_MODE_FIX_SECOND && Passed(now, kTenSecondsMs);
        } else if (block.flags & ALARM_OPTION_FIXED_SECONDS) {
            endMode = kEndModeSeconds;
            // With 15 seconds and a startTick of 1000 the sound ends at the first check from tick
            // 16000 on; zero or negative seconds end it at once.
            over = Passed(now, SecondsToMs(block.modeOrSeconds));
        }
    } else if (state == kRecordStatePreview) {
        over = Passed(now, kTenSecondsMs);
    }
    if (over)
        engine.StopAlarmSound();
    return over;
}

bool AlarmRecord::CheckOutputs(CAlarmEngine& engine, std::uint64_t now)
{
    bool over = false;
    if (state == kRecordStatePlatform) {
        if (block.flags & ALARM_OPTION_BY_MODE) {
            endMode = block.modeOrSeconds;
            over = block.modeOrSeconds == ALARM_MODE_FIX_SECOND && Passed(now, kTenSecondsMs);
        } else if (block.flags & ALARM_OPTION_FIXED_SECONDS) {
            endMode = kEndModeSeconds;
            over = Passed(now, SecondsToMs(block.modeOrSeconds));
        }
    } else if (state == kRecordStatePreview) {
        over = Passed(now, kTenSecondsMs);
    }
    if (over)
        engine.SwitchOutputs(linkedChannels, false);
    return over;
}

bool AlarmRecord::CheckVideo(CAlarmEngine& engine, std::uint64_t now)
{
    if (state != kRecordStatePlatform)
        return false;
    const bool inTalk = engine.IsInCentreTalk(linkedChannels);
    bool over = false;
    if (block.flags & ALARM_OPTION_FIXED_SECONDS) {
        if (inTalk) {
            // Clearing the flag is lasting: a fixed-seconds video once found in talk no longer
            // ends by its seconds, even after the talk is over.
            block.flags &= ~ALARM_OPTION_FIXED_SECONDS;
            endMode = kEndModeInTalk;
        } else {
            endMode = kEndModeSeconds;
            over = Passed(now, SecondsToMs(block.modeOrSeconds));
        }
    } else if ((block.flags & ALARM_OPTION_BY_MODE) && block.modeOrSeconds == ALARM_MODE_FIX_SECOND) {
        // Here talk only delays the end: a video already 12 seconds old goes at the first check
        // after the talk.
        over = !inTalk && Passed(now, kTenSecondsMs);
        endMode = kEndModeTenSeconds;
    } else if (block.flags & ALARM_OPTION_BY_MODE) {
        endMode = block.modeOrSeconds;
    }
    if (over)
        engine.NotifyRecordEnded(*this, state);
    return over;
}

std::uint64_t AlarmRecord::Deadline() const
{
    const auto at = [this](std::uint64_t ms) { return startTick + ms; };
    // A preview video has no deadline because CheckVideo ends platform records only.
    if (state == kRecordStatePreview)
        return kind == kAlarmRecordVideo ? 0 : at(kTenSecondsMs);
    if (state != kRecordStatePlatform)
        return 0;
    if (kind == kAlarmRecordVideo) {
        // Centre talk is not looked at here, so a video can outlive this tick.
        if (block.flags & ALARM_OPTION_FIXED_SECONDS)
            return at(SecondsToMs(block.modeOrSeconds));
        if ((block.flags & ALARM_OPTION_BY_MODE) && block.modeOrSeconds == ALARM_MODE_FIX_SECOND)
            return at(kTenSecondsMs);
        return 0;
    }
    if (block.flags & ALARM_OPTION_BY_MODE)
        return block.modeOrSeconds == ALARM_MODE_FIX_SECOND ? at(kTenSecondsMs) : 0;
    if (block.flags & ALARM_OPTION_FIXED_SECONDS)
        return at(SecondsToMs(block.modeOrSeconds));
    return 0;
}
