// Pan-tilt-zoom of the simulated platform: each PTZ channel is a dome with its own position,
// lens, switches, presets and cruise document (601..608, and the lists 604 and 605 it pushes).
// The synthetic picture shows the dome's view, so every command changes what it shows.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Directions 1..8 as the client numbers them: up, down, left, right, left-up, left-down,
// right-up, right-down. A request moves the dome by its speed in degrees.
void Move(PtzPosition& p, int direction, int speed)
{
    // Entry 0 is a filler, so the 1-based direction indexes both tables directly. Direction 5,
    // left-up, reads -1 and 1: pan falls while tilt rises.
    static const int dx[] = {0, 0, 0, -1, 1, -1, -1, 1, 1};
    static const int dy[] = {0, 1, -1, 0, 0, 1, -1, 1, -1};
    // This test has to come before the tables are read, since it keeps the index within their nine
    // entries. A direction outside the range leaves the dome where it is.
    if (direction < 1 || direction > 8)
        return;
    const int step = std::clamp(speed, 1, 10);
    // Pan wraps round the circle. The remainder of a negative number is negative in C++, so 360 is
    // added and the remainder taken again: pan 3 moved left by 10 gives -7, then 353. Tilt has end
    // stops and is clamped instead.
    p.pan = ((p.pan + dx[direction] * step) % 360 + 360) % 360;
    p.tilt = std::clamp(p.tilt + dy[direction] * step, -90, 90);
}

// 602: sub-operation 1 plus, 2 minus; value A the lens function (1 zoom, 2 focus, 3 iris),
// value B the speed.
void Lens(PtzPosition& p, int operation, INT64 function, INT64 speed)
{
    if (operation != 1 && operation != 2)
        return;
    // The speed sets only the size of the step and the operation its sign. The clamp comes first,
    // so a speed of 0 still moves the lens by one unit.
    const int step = std::clamp(int(speed), 1, 10) * (operation == 1 ? 1 : -1);
    if (function == 1)
        p.zoom = std::clamp(p.zoom + step, 10, 300);
    else if (function == 2)
        p.focus = std::clamp(p.focus + step, 0, 100);
    else if (function == 3)
        p.iris = std::clamp(p.iris + step, 0, 100);
}

// 607: the box's centre, in 1/16384 of the window from its centre, becomes the middle of the
// view; a positive ratio zooms in by it, a negative one out.
void Position3D(PtzPosition& p, INT64 xOffset, INT64 yOffset, int ratio)
{
    // Read before the zoom changes below, because the offsets were measured in the picture at the
    // old zoom.
    const double fovX = PtzFieldOfView(p.zoom);
    const double fovY = fovX * 3.0 / 4.0;
    // The offset is clamped first, so one request turns the dome by at most one view width. In a
    // view 40 degrees wide, an offset of 4096 gives 10 degrees.
    const double dx = double(std::clamp<INT64>(xOffset, -16384, 16384)) * fovX / 16384.0;
    const double dy = double(std::clamp<INT64>(yOffset, -16384, 16384)) * fovY / 16384.0;
    // The shift is rounded to whole degrees, so one below half a degree leaves the pan unchanged.
    p.pan = ((p.pan + int(std::lround(dx))) % 360 + 360) % 360;
    // The sign is reversed here: a positive vertical offset lowers the tilt.
    p.tilt = std::clamp(p.tilt - int(std::lround(dy)), -90, 90);
    // The ratio comes from the client: multiplied in 64 bits, so no ratio overflows.
    if (ratio > 0)
        p.zoom = int(std::clamp<std::int64_t>(std::int64_t(p.zoom) * ratio, 10, 300));
    else if (ratio < 0)
        p.zoom = int(std::clamp<std::int64_t>(std::int64_t(p.zoom) / -std::int64_t(ratio), 10, 300));
}

// 608: value A 1 the light, 4 an auxiliary output numbered by value B (1, 2).
void Aux(PtzPosition& p, int on, INT64 kind, INT64 number)
{
    // A nonzero value of on switches on, zero switches off. Other kinds, and auxiliary numbers
    // besides 1 and 2, change nothing.
    if (kind == 1)
        p.light = on != 0;
    else if (kind == 4 && number == 1)
        p.aux1 = on != 0;
    else if (kind == 4 && number == 2)
        p.aux2 = on != 0;
}

// A preset holds where the dome looks and its lens; the light and the outputs stay as they are.
void GoTo(PtzPosition& p, const PtzPosition& preset)
{
    // The fields are copied singly because the stored position is a full copy of the dome's state,
    // switches included; assigning the whole structure would bring back the old light and outputs.
    p.pan = preset.pan;
    p.tilt = preset.tilt;
    p.zoom = preset.zoom;
    p.focus = preset.focus;
    p.iris = preset.iris;
}

}  // namespace

// The caller holds m_stateMutex. The first failing test decides the code: a device that is both
// hidden from the user and offline answers NoRight, not ConnectError.
int CSimLogicMdl::PtzRefusalLocked(const QByteArray& id, int channel) const
{
    const DeviceEntry* entry = FindDevice(id);
    SimChannel ch;
    if (!entry || ResolveChannel(*entry, channel, &ch) != 0)
        return LogicResult::DeviceNotExist;
    if (!Visible(*entry) || !m_desc.users[size_t(m_user)].ptz)
        return LogicResult::NoRight;
    if (!DeviceOnlineLocked(id))
        return LogicResult::ConnectError;
    return LogicResult::Ok;
}

// The refusal is worked out once for all codes, but only the preset request answers with a notice.
// Refused moves, lens, box and auxiliary commands are dropped without a reply.
void CSimLogicMdl::HandlePtz(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const ChannelKey key(id, channel);
    // Held to the end of the method, because PresetListNoticeLocked reads the presets that were
    // changed here.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    int result = PtzRefusalLocked(id, channel);
    PtzPosition ignored;
    // The first accepted command for a channel creates its entry with the default position. A
    // refused one gets the local dummy instead, so it adds nothing to m_ptz.
    PtzPosition& pos = result == LogicResult::Ok ? m_ptz[key] : ignored;

    switch (cmd.code) {
    case LogicReq::PtzMove:
        if (result == LogicResult::Ok)
            Move(pos, cmd.param1, int(cmd.value1));
        break;
    case LogicReq::PtzLens:
        if (result == LogicResult::Ok)
            Lens(pos, cmd.param1, cmd.value1, cmd.value2);
        break;
    case LogicReq::PtzPosition3D:
        if (result == LogicResult::Ok)
            Position3D(pos, cmd.value1, cmd.value2, cmd.param1);
        break;
    case LogicReq::PtzAux:
        if (result == LogicResult::Ok)
            Aux(pos, cmd.param1, cmd.value1, cmd.value2);
        break;
    case LogicReq::PtzPreset: {
        // 1 go to (or a keypad key: a go-to with the second text "111"), 2 set, 3 delete.
        const int operation = cmd.param1;
        const int number = int(cmd.value1);
        // Comparing four characters includes the terminating zero, so "1112" is not taken for a
        // keypad key. A keypad key skips the preset code and is answered with the result so far.
        const bool keypad = operation == 1 && std::strncmp(cmd.text2, "111", 4) == 0;
        bool listChanged = false;
        if (result == LogicResult::Ok && !keypad) {
            auto& presets = m_presets[key];
            if (number < 1 || number > 128) {
                result = LogicResult::ParamError;
            } else if (operation == 1) {
                auto it = presets.find(number);
                if (it == presets.end())
                    result = LogicResult::ParamError;
                else
                    GoTo(pos, it->second.position);
            } else if (operation == 2) {
                SimPreset preset;
                // The record is later sent as raw bytes, so the whole of it is zeroed before its
                // fields are filled.
                std::memset(&preset.record, 0, sizeof preset.record);
                preset.record.number = DWORD(number);
                CopyTextToField(preset.record.name, sizeof preset.record.name,
                                FieldBytes(cmd.text2, LOGIC_TEXT_FIELD), CP_ACP);
                preset.position = pos;
                // Setting a number already in use replaces its name and position.
                presets[number] = preset;
                listChanged = true;
            } else if (operation == 3) {
                // Nothing erased means there was no such preset; the client then gets ParamError
                // and no new list.
                if (!presets.erase(number))
                    result = LogicResult::ParamError;
                listChanged = result == LogicResult::Ok;
            } else {
                result = LogicResult::ParamError;
            }
        }
        // The result goes out for refusals too and is queued ahead of the list. It repeats the
        // channel, number and operation so the client can match it to its request.
        Outgoing o = Notice(LogicNtf::PresetResult);
        o.rec.param1 = result;
        o.rec.param2 = channel;
        o.rec.value1 = number;
        o.rec.value2 = operation;
        std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
        out.push_back(o);
        // The dome tells its new list after every change.
        if (listChanged)
            out.push_back(PresetListNoticeLocked(id, channel));
        break;
    }
    default:
        break;
    }
}

// Fills the presets from the device description. Focus and iris are not in it and keep the
// defaults of PtzPosition; if a number occurs twice in a channel, the later entry wins.
void CSimLogicMdl::SeedPresets(const SimDevice& device)
{
    for (const SimChannel& channel : device.channels) {
        for (const SimPresetSpec& spec : channel.presets) {
            SimPreset preset;
            std::memset(&preset.record, 0, sizeof preset.record);
            preset.record.number = DWORD(spec.number);
            CopyTextToField(preset.record.name, sizeof preset.record.name, QString::fromUtf8(spec.name), CP_ACP);
            preset.position.pan = spec.pan;
            preset.position.tilt = spec.tilt;
            preset.position.zoom = spec.zoom;
            m_presets[ChannelKey(device.id, channel.number)][spec.number] = preset;
        }
    }
}

// The caller holds m_stateMutex. Here param2 is the number of records, not the channel: three
// presets give 3 and a payload of three packed records.
CSimLogicMdl::Outgoing CSimLogicMdl::PresetListNoticeLocked(const QByteArray& deviceId, int channel) const
{
    std::vector<PresetRecord> list;
    if (auto it = m_presets.find(ChannelKey(deviceId, channel)); it != m_presets.end())
        for (const auto& [number, preset] : it->second)
            list.push_back(preset.record);
    Outgoing o = Notice(LogicNtf::PresetList);
    o.rec.param1 = LogicResult::Ok;
    o.rec.param2 = int(list.size());
    o.rec.payload = list.empty() ? 0 : NewMemoryCopy(list.data(), list.size() * sizeof(PresetRecord));
    // An empty list has no payload, so there is nothing for the notice to own.
    o.ownsPayload = o.rec.payload != 0;
    CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
    return o;
}

// The list is read when the job runs, not when it is queued, so changes made in between are
// included. The job takes the lock itself and keeps its own copy of the device id.
void CSimLogicMdl::PushPresetList(const QByteArray& deviceId, int channel)
{
    Job job;
    job.fn = [this, deviceId, channel](Outbox& out) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        out.push_back(PresetListNoticeLocked(deviceId, channel));
    };
    Enqueue(std::move(job));
}

// Unlike the preset list, the text is fixed at the call: the job carries its own copy and needs no
// lock.
void CSimLogicMdl::SendCruiseDocument(const QByteArray& deviceId, int channel, const QByteArray& text)
{
    Job job;
    job.fn = [deviceId, channel, text](Outbox& out) {
        QByteArray zeroEnded = text;
        // The payload is copied by size, so the terminator has to be counted in it: "abc" is sent
        // as four bytes.
        zeroEnded.append('\0');
        Outgoing o = Notice(LogicNtf::CruiseList);
        o.rec.param1 = LogicResult::Ok;
        o.rec.param2 = channel;
        o.rec.payload = NewMemoryCopy(zeroEnded.constData(), std::size_t(zeroEnded.size()));
        o.ownsPayload = true;
        CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
        out.push_back(o);
    };
    Enqueue(std::move(job));
}

// The notice carries only the result, with no device or channel filled in here.
void CSimLogicMdl::SendCruiseResult(int result)
{
    Job job;
    job.fn = [result](Outbox& out) {
        Outgoing o = Notice(LogicNtf::CruiseResult);
        o.rec.param1 = result;
        out.push_back(o);
    };
    Enqueue(std::move(job));
}

// Looks up without inserting: a channel that has had no accepted command reports the default
// position. The result is a copy, usable after the lock is gone.
PtzPosition CSimLogicMdl::GetPtzPosition(const QByteArray& deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_ptz.find(ChannelKey(deviceId, channel));
    return it == m_ptz.end() ? PtzPosition{} : it->second;
}

// Returns only the client-visible records, without the stored positions; an unknown channel gives
// an empty list.
std::vector<PresetRecord> CSimLogicMdl::GetPresets(const QByteArray& deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    std::vector<PresetRecord> list;
    auto it = m_presets.find(ChannelKey(deviceId, channel));
    if (it != m_presets.end())
        for (const auto& [number, preset] : it->second)
            list.push_back(preset.record);
    return list;
}
