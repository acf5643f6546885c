// Alarms of the simulated platform: subscriptions (armed types), active alarms, zone bypass,
// injected device alarms (801) and video colours.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

#include <array>

namespace {
QByteArray IdOf(const char* text, std::size_t width)
{
    return text ? FieldBytes(text, width) : QByteArray();
}
}  // namespace

void CSimLogicMdl::ResetAlarmSubscriptions()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_armed.clear();
}

int CSimLogicMdl::SubscribeAlarm(const AlarmSubscription* p, int)
{
    if (!p)
        return -1;
    const auto key = std::make_tuple(IdOf(p->id, sizeof p->id), p->number, p->alarmType, p->category);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (p->on)
        m_armed.insert(key);
    else
        m_armed.erase(key);
    return 0;
}

int CSimLogicMdl::QueryAlarmState(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int nCategory)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (pOut)
        *pOut = m_armed.count(std::make_tuple(id, nChannel, nAlarmType, nCategory)) ? 1 : 0;
    return 0;
}

int CSimLogicMdl::QueryAlarmFlag(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (pOut)
        *pOut = m_activeAlarms.count(std::make_tuple(id, nChannel, nAlarmType)) ? 1 : 0;
    return 0;
}

int CSimLogicMdl::SubscribeDeviceAlarms(const AlarmSubscription* p, int)
{
    if (!p)
        return -1;
    const auto key = std::make_pair(IdOf(p->id, sizeof p->id), p->number);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (p->on)
        m_bypassed.insert(key);
    else
        m_bypassed.erase(key);
    return 0;
}

int CSimLogicMdl::QueryHostState(const char* pszHostId, int nZone, int, BYTE* pOut)
{
    const QByteArray id(pszHostId ? pszHostId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (pOut)
        *pOut = m_bypassed.count(std::make_pair(id, nZone)) ? 1 : 0;
    return 0;
}

void CSimLogicMdl::ClearHostAlarm(const char* pszHostId)
{
    const QByteArray id(pszHostId ? pszHostId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    for (auto it = m_activeAlarms.begin(); it != m_activeAlarms.end();)
        it = std::get<0>(*it) == id ? m_activeAlarms.erase(it) : std::next(it);
}

void CSimLogicMdl::ConfirmAlarm(const char*, int, int) {}

void CSimLogicMdl::SetVideoColour(const char* pszDeviceId, int nChannel, int b, int c, int s, int h)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_devices.count(id))
        m_colours[ChannelKey(id, nChannel)] = {b, c, s, h};
}

int CSimLogicMdl::GetVideoColour(const char* pszDeviceId, int nChannel, int* b, int* c, int* s, int* h)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::array<int, 4> v{50, 50, 50, 50};  // the middle of the client's 0..100
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_devices.count(id))
            return -1;
        auto it = m_colours.find(ChannelKey(id, nChannel));
        if (it != m_colours.end())
            v = it->second;
    }
    if (b) *b = v[0];
    if (c) *c = v[1];
    if (s) *s = v[2];
    if (h) *h = v[3];
    return 0;
}

void CSimLogicMdl::InjectAlarm(const QByteArray& deviceId, int alarmType, int state, int channel, int deviceClass)
{
    Job job;
    job.fn = [this, deviceId, alarmType, state, channel, deviceClass](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            const auto key = std::make_tuple(deviceId, channel, alarmType);
            if (state == 2)
                m_activeAlarms.erase(key);
            else
                m_activeAlarms.insert(key);
        }
        Outgoing o = Notice(LogicNtf::DeviceAlarm);
        o.rec.param1 = alarmType;
        o.rec.param2 = state;
        o.rec.value1 = channel;
        o.rec.value2 = deviceClass;
        CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
        out.push_back(o);
    };
    Enqueue(std::move(job));
}
