/*
 * Puts numbers and text at fixed offsets in a byte array, reads them back, and builds sample alarm
 * records with fixed values. The byte helpers work in place and leave it to the caller that the
 * range lies inside the array. The builders take as parameters only what a test needs to vary.
 */
#pragma once
// Small builders and byte helpers shared by the alarm settings tests.

#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/AlarmText.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace alarmtest {

// Lowest byte first: -8 becomes F8 FF FF FF. The value is shifted as unsigned, and width may be at
// most 8, since a shift by 64 bits is undefined.
inline void PutLe(QByteArray& bytes, int offset, std::int64_t value, int width = 4)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char(std::uint8_t(std::uint64_t(value) >> (8 * i)));
}

// Overwrites without adding a NUL; a caller that needs one must have zeros there already.
inline void PutText(QByteArray& bytes, int offset, const QByteArray& text)
{
    std::memcpy(bytes.data() + offset, text.constData(), std::size_t(text.size()));
}

inline std::int32_t GetLe32(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[offset + i])) << (8 * i);
    return std::int32_t(v);
}

inline tagAlarmParam Channel(int id, const char* devid, int chlindex)
{
    tagAlarmParam c;
    c.id = id;
    SetAlarmText(c.devid, devid);
    c.chlindex = chlindex;
    SetAlarmText(c.devname, "D");
    SetAlarmText(c.chlname, "C");
    c.devtype = 3;
    c.alarmtype = ALARM_BIT_EXTERNAL | ALARM_BIT_VIDEO_LOSS;
    c.valid = 7;
    return c;
}

inline AlarmTask Task(int id, const QString& name)
{
    AlarmTask t;
    t.id = id;
    t.SetName(name);
    return t;
}

inline AlarmRelateChannel Camera(int id)
{
    AlarmRelateChannel c;
    c.id = id;
    SetAlarmText(c.devid, "cam");
    c.chlindex = 4;
    c.chlid = 12;
    SetAlarmText(c.devname, "CD");
    SetAlarmText(c.chlname, "CC");
    SetAlarmText(c.depname, "dep");
    SetAlarmText(c.point, "5");
    c.devtype = 3;
    c.nparam2 = 1;
    return c;
}

inline AlarmRelate Rule(int id)
{
    AlarmRelate r;
    r.id = id;
    SetAlarmText(r.devid, "dev1");
    r.chlindex = 1;
    r.chlid = 11;
    SetAlarmText(r.devname, "D");
    SetAlarmText(r.chlname, "C");
    r.devtype = 3;
    r.alarmtype = 3;
    r.nparam2 = RELATE_SOUND_PROMPT | RELATE_TV_WALL;
    return r;
}

inline AlarmGlobal Global(int alarmtype)
{
    AlarmGlobal g;
    g.alarmtype = alarmtype;
    g.nswitch = ALARM_SWITCH_SOUND | ALARM_SWITCH_VIDEO;
    // Sound and assistant are timed by mode and video by seconds, so one record holds both
    // readings of modeOrSeconds.
    g.sound.flags = ALARM_OPTION_SOUND_FILE | ALARM_OPTION_BY_MODE;
    g.sound.modeOrSeconds = ALARM_MODE_FIX_SECOND;
    SetAlarmText(g.sound.szParam10, "a.wav");
    g.video.flags = ALARM_OPTION_FIXED_SECONDS;
    g.video.modeOrSeconds = 20;
    g.video.nparam10 = 7;
    g.assistant.flags = ALARM_OPTION_BY_MODE;
    g.assistant.modeOrSeconds = ALARM_MODE_ALARM_TIME;
    g.nparam1 = 4;
    g.nparam2 = 9;
    SetAlarmText(g.szParam2, "x");
    return g;
}

}  // namespace alarmtest
