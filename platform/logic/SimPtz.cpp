// Pan-tilt-zoom of the simulated platform: positions, lens, presets per channel (601..608).
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Directions 1..8: up, down, left, right, up-left, up-right, down-left, down-right.
void Move(PtzPosition& p, int direction, int speed)
{
    static const int dx[] = {0, 0, 0, -1, 1, -1, 1, -1, 1};
    static const int dy[] = {0, 1, -1, 0, 0, 1, 1, -1, -1};
    if (direction < 1 || direction > 8)
        return;
    const int step = std::clamp(speed, 1, 10);
    p.pan = ((p.pan + dx[direction] * step) % 360 + 360) % 360;
    p.tilt = std::clamp(p.tilt + dy[direction] * step, -90, 90);
}

}  // namespace

void CSimLogicMdl::HandlePtz(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const int channel = cmd.param2;
    const ChannelKey key(id, channel);
    int result = LogicResult::Ok;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const DeviceEntry* entry = FindDevice(id);
    SimChannel ch;
    if (!entry || ResolveChannel(*entry, channel, &ch) != 0)
        result = LogicResult::DeviceNotExist;
    else if (!Visible(*entry) || !m_desc.users[size_t(m_user)].ptz)
        result = LogicResult::NoRight;
    else if (!DeviceOnlineLocked(id))
        result = LogicResult::ConnectError;
    PtzPosition ignored;
    PtzPosition& pos = result == LogicResult::Ok ? m_ptz[key] : ignored;

    switch (cmd.code) {
    case LogicReq::PtzMove:
        if (result == LogicResult::Ok)
            Move(pos, cmd.param1, int(cmd.value1));
        break;
    case LogicReq::PtzLens:
        // Sub-operation 1 plus, 2 minus; value A the lens function (1 zoom, 2 focus, 3 iris),
        // value B the speed. Focus and iris leave the picture alone.
        if (result == LogicResult::Ok && cmd.value1 == 1 && (cmd.param1 == 1 || cmd.param1 == 2)) {
            const int step = std::clamp(int(cmd.value2), 1, 10);
            pos.zoom = std::clamp(pos.zoom + (cmd.param1 == 1 ? step : -step), 10, 300);
        }
        break;
    case LogicReq::PtzPosition3D:
        if (result == LogicResult::Ok) {
            pos.pan = ((pos.pan + int(cmd.value1) / 10) % 360 + 360) % 360;
            pos.tilt = std::clamp(pos.tilt - int(cmd.value2) / 10, -90, 90);
            // The factor comes from the client: multiplied in 64 bits, so no factor overflows.
            if (cmd.param1 > 0)
                pos.zoom = int(std::clamp<std::int64_t>(std::int64_t(pos.zoom) * cmd.param1, 10, 300));
        }
        break;
    case LogicReq::PtzAux:
        break;
    case LogicReq::PtzPreset: {
        // 1 go to (or a keypad key, second text "111"), 2 set, 3 delete.
        const int operation = cmd.param1;
        const int number = int(cmd.value1);
        const bool keypad = std::strncmp(cmd.text2, "111", 4) == 0;
        if (result == LogicResult::Ok && !keypad) {
            auto& presets = m_presets[key];
            if (number < 1 || number > 128) {
                result = LogicResult::ParamError;
            } else if (operation == 1) {
                auto it = presets.find(number);
                if (it == presets.end())
                    result = LogicResult::ParamError;
                else
                    pos = it->second.position;
            } else if (operation == 2) {
                SimPreset preset;
                std::memset(&preset.record, 0, sizeof preset.record);
                preset.record.number = DWORD(number);
                CopyTextToField(preset.record.name, sizeof preset.record.name,
                                FieldBytes(cmd.text2, LOGIC_TEXT_FIELD), CP_ACP);
                preset.position = pos;
                presets[number] = preset;
            } else if (operation == 3) {
                if (!presets.erase(number))
                    result = LogicResult::ParamError;
            } else {
                result = LogicResult::ParamError;
            }
        }
        Outgoing o = Notice(LogicNtf::PresetResult);
        o.rec.param1 = result;
        o.rec.param2 = channel;
        o.rec.value1 = number;
        o.rec.value2 = operation;
        std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
        out.push_back(o);
        break;
    }
    default:
        break;
    }
}

PtzPosition CSimLogicMdl::GetPtzPosition(const QByteArray& deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_ptz.find(ChannelKey(deviceId, channel));
    return it == m_ptz.end() ? PtzPosition{} : it->second;
}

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
