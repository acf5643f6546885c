// Alarms of the simulated platform: subscriptions (armed types), active alarms, zone bypass
// with the host arm state (803), the description's alarm schedule (801 of armed sources, 807
// and 808 of Telv servers), injected alarms, confirmations and video colours.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Alarm class numbers as they stand in SimAlarmSchedule::deviceClass and
// AlarmSubscription::category. kHostWhole takes the place of a zone number when a whole host is
// meant, and kExternalAlarm is the type RaiseScheduledEdge gives a host's alarm whatever type its
// entry holds.
constexpr int kClassHost = 2;
constexpr int kClassTelv = 3;
constexpr int kHostWhole = -1;
constexpr int kExternalAlarm = 2;

// The payload of 807: two words, then five blocks of a 16-byte header and five items.
constexpr std::size_t kTelvPayloadSize = 52268;
// Offset of block 0. The sizes add up to the payload: 288 + 5 * (16 + 5 * 2076) = 288 + 51980 =
// 52268, so changing one of them means changing the others.
constexpr std::size_t kTelvBlocks = 288;
constexpr std::size_t kTelvItem = 2076;

// The width bounds the read, and a null pointer gives an empty id.
QByteArray IdOf(const char* text, std::size_t width)
{
    return text ? FieldBytes(text, width) : QByteArray();
}

// Writes no terminator itself: it copies at most width - 1 bytes and relies on the buffer being
// zeroed beforehand. A 40-byte text in a field of 31 keeps its first 30 bytes and the zero after
// them.
void PutText(std::vector<char>& buffer, std::size_t offset, std::size_t width, const QByteArray& text)
{
    std::memcpy(buffer.data() + offset, text.constData(), std::min<std::size_t>(std::size_t(text.size()), width - 1));
}

// The template argument sets how many bytes are written, which is why callers spell out
// std::int32_t. Copying bytes needs no alignment at the offset.
template <typename T>
void PutValue(std::vector<char>& buffer, std::size_t offset, T value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

// One analysis result of a Telv channel: block 0 holds one item naming the rule, the server,
// what was seen and when.
DWORD NewTelvAlarmPayload(const QByteArray& server, const QByteArray& serverName, int channel, int type)
{
    // Zero-filled so that the fields not set below read as 0 and the texts end in a zero byte.
    std::vector<char> payload(kTelvPayloadSize, 0);
    PutValue<std::int32_t>(payload, 4, type);
    PutValue<std::int32_t>(payload, 12, channel);
    PutValue<std::int32_t>(payload, kTelvBlocks, 1);  // items in block 0
    // The first item follows the 16-byte header of block 0: 288 + 16 = 304.
    const std::size_t item = kTelvBlocks + 16;
    PutValue<std::int32_t>(payload, item, 1);
    PutValue<std::int32_t>(payload, item + 4, type);
    PutText(payload, item + 8, 31, "Rule " + QByteArray::number(type));
    payload[item + 44] = 1;
    // A server without a name, or one InjectTelvAlarm does not find, is shown by its id.
    PutText(payload, item + 81, 32, serverName.isEmpty() ? server : serverName);
    PutText(payload, item + 114, 255, "Channel " + QByteArray::number(channel) + " analysis alarm");
    PutText(payload, item + 370, 64, CTime::GetCurrentTime().Format(QStringLiteral("%Y-%m-%d %H:%M:%S")).toUtf8());
    // The vector ends with this call, so the bytes move to a block of their own. The callers set
    // ownsPayload on the record that carries it.
    return NewMemoryCopy(payload.data(), payload.size());
}

}  // namespace

// 808, the end of a Telv alarm: the server's id in logText, the channel in source and the Telv
// type as decimal text in text2.
CSimLogicMdl::Outgoing CSimLogicMdl::TelvAlarmEndNotice(const QByteArray& serverId, int channel, int type)
{
    Outgoing o = Notice(LogicNtf::AlarmEntryEnd);
    o.rec.source = channel;
    CopyTextToField(o.rec.text2, LOGIC_TEXT_FIELD, QByteArray::number(type), CP_ACP);
    // The id goes out as UTF-8 here, while the deviceId fields filled in this file use CP_ACP.
    CopyTextToField(o.rec.logText, LOGIC_TEXT_FIELD, serverId, CP_UTF8);
    return o;
}

// Forgets the armed types but leaves bypasses, active alarms and raised schedule entries alone. A
// scheduled alarm that is under way therefore still gets its end notice.
void CSimLogicMdl::ResetAlarmSubscriptions()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_armed.clear();
}

// Arms or disarms one alarm type of one source. A null subscription gives -1; the source and type
// are not checked against the description, so an unknown id is accepted with 0.
int CSimLogicMdl::SubscribeAlarm(const AlarmSubscription* p, int)
{
    if (!p)
        return -1;
    const QByteArray id = IdOf(p->id, sizeof p->id);
    // All four parts count. QueryAlarmState and RaiseScheduledEdge must build the same tuple, in
    // the same order, to find the entry.
    const auto key = std::make_tuple(id, p->number, p->alarmType, p->category);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (p->on)
            m_armed.insert(key);
        else
            m_armed.erase(key);
    }
    // Arming and disarming a host both report, and the notice names the whole host even when the
    // subscription was for a single zone.
    if (p->category == kClassHost)
        NotifyHostArmState(id, kHostWhole);
    return 0;
}

// 803: the host's arm state (p1 -1) or one zone's bypass (p1 the zone) changed.
void CSimLogicMdl::NotifyHostArmState(const QByteArray& hostId, int p1)
{
    Job job;
    // The id is captured by value, since the caller's reference need not last until the job runs.
    job.fn = [hostId, p1](Outbox& out) {
        Outgoing o = Notice(LogicNtf::HostArmState);
        // param2 and value2 are 1 for arming, disarming and bypass alike, so the notice tells that
        // something changed but not what it changed to. The new state is read back with
        // QueryAlarmState or QueryHostState.
        o.rec.param2 = 1;
        o.rec.value1 = p1;
        o.rec.value2 = 1;
        CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, hostId, CP_ACP);
        out.push_back(o);
    };
    Enqueue(std::move(job));
}

// Looks for an exact match, with no wildcard: a host armed as a whole (channel -1) reads 0 when
// asked about zone 3, although RaiseScheduledEdge treats that zone as armed. Unknown sources also
// give 0 in pOut and a return of 0.
int CSimLogicMdl::QueryAlarmState(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int nCategory)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (pOut)
        *pOut = m_armed.count(std::make_tuple(id, nChannel, nAlarmType, nCategory)) ? 1 : 0;
    return 0;
}

// Tells whether an alarm is going on now, as opposed to being armed. Active alarms are kept
// without a category, so the last argument plays no part.
int CSimLogicMdl::QueryAlarmFlag(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (pOut)
        *pOut = m_activeAlarms.count(std::make_tuple(id, nChannel, nAlarmType)) ? 1 : 0;
    return 0;
}

// Sets or lifts the bypass of one zone: "on" means bypassed, so it silences the zone rather than
// arming it. The alarm type and category of the subscription are not read.
int CSimLogicMdl::SubscribeDeviceAlarms(const AlarmSubscription* p, int)
{
    if (!p)
        return -1;
    const auto key = std::make_pair(IdOf(p->id, sizeof p->id), p->number);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (p->on)
            m_bypassed.insert(key);
        else
            m_bypassed.erase(key);
    }
    // The number goes out as p1, so the notice names the zone and not the whole host.
    NotifyHostArmState(key.first, p->number);
    return 0;
}

// Gives 1 for a bypassed zone, the opposite sense of QueryAlarmState, where 1 means armed. The
// middle argument is ignored.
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
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Recorded before any lookup, so ClearedHosts lists unknown ids and repeated calls too.
        m_clearedHosts.push_back(id);
        // Drops the active alarms of this id for all channels and types; erase hands back the next
        // element, which keeps the walk valid. m_raisedScheduled is untouched, so a scheduled
        // alarm cleared here still sends its end when it is due.
        for (auto it = m_activeAlarms.begin(); it != m_activeAlarms.end();)
            it = std::get<0>(*it) == id ? m_activeAlarms.erase(it) : std::next(it);
    }
    // The host's alarm memory is empty now: it reports its zones' state again.
    if (m_hosts.count(id))
        NotifyHostArmState(id, kHostWhole);
}

// Confirming only records the fact. The alarm stays active, and QueryAlarmFlag goes on answering 1
// until an end or ClearHostAlarm removes it.
void CSimLogicMdl::ConfirmAlarm(const char* pszDeviceId, int nChannel, int nAlarmType)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_confirmedAlarms.push_back({QByteArray(pszDeviceId ? pszDeviceId : ""), nChannel, nAlarmType});
}

std::vector<CSimLogicMdl::ConfirmedAlarm> CSimLogicMdl::ConfirmedAlarms() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Returned by value: the copy is made under the lock, and the caller can walk it while other
    // threads add confirmations.
    return m_confirmedAlarms;
}

std::vector<QByteArray> CSimLogicMdl::ClearedHosts() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_clearedHosts;
}

// A colour for an unknown device is dropped without a sign to the caller. The four values are
// stored as given, with no range check, and the channel number is not looked up.
void CSimLogicMdl::SetVideoColour(const char* pszDeviceId, int nChannel, int b, int c, int s, int h)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_devices.count(id))
        m_colours[ChannelKey(id, nChannel)] = {b, c, s, h};
}

// A known device whose channel has no stored colour gives 50 for all four values. An unknown
// device gives -1 and leaves the outputs as they were; each output pointer may be null.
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

// Raises or ends an alarm on demand. Unlike a scheduled alarm it asks neither m_armed nor
// m_bypassed, so the notice goes out even for a source nobody subscribed to.
void CSimLogicMdl::InjectAlarm(const QByteArray& deviceId, int alarmType, int state, int channel, int deviceClass)
{
    Job job;
    // The active set changes inside the job, together with the notice, so QueryAlarmFlag does not
    // show the alarm before the job has run.
    job.fn = [this, deviceId, alarmType, state, channel, deviceClass](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            const auto key = std::make_tuple(deviceId, channel, alarmType);
            // State 2 ends the alarm; any other value counts as a begin.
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

// Only begins an alarm; no end follows by itself. The active mark stays until something else
// removes it, such as InjectAlarm with state 2 for the same server, channel and type, or
// ClearHostAlarm with the server's id.
void CSimLogicMdl::InjectTelvAlarm(const QByteArray& serverId, int telvType, int channel)
{
    Job job;
    job.fn = [this, serverId, telvType, channel](Outbox& out) {
        QByteArray name;
        {
            // The name is copied under the lock, because the payload is built after the lock is
            // released.
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_activeAlarms.insert(std::make_tuple(serverId, channel, telvType));
            const auto it = m_telvs.find(serverId);
            if (it != m_telvs.end())
                name = it->second->name;
        }
        Outgoing o = Notice(LogicNtf::TelvAlarm);
        o.rec.param1 = telvType;
        o.rec.value1 = channel;
        o.rec.value2 = kClassTelv;
        o.rec.payload = NewTelvAlarmPayload(serverId, name, channel, telvType);
        o.ownsPayload = true;
        CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, serverId, CP_ACP);
        out.push_back(o);
    };
    Enqueue(std::move(job));
}

// Turns one begin or end of the schedule into a notice. A begin counts only if the source is armed
// at that moment, and an end only if its begin was raised. For example, an entry armed five
// seconds after its begin stays silent until its next begin, its end included.
void CSimLogicMdl::RaiseScheduledEdge(const SimAlarmEdge& edge, Outbox& out)
{
    const SimAlarmSchedule& s = m_desc.alarms[edge.entry];
    const int type = s.deviceClass == kClassHost ? kExternalAlarm : s.type;
    QByteArray telvName;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const auto alarm = std::make_tuple(s.source, s.channel, type);
        if (edge.begins) {
            // A host zone is armed by a subscription for the whole host or for the zone itself,
            // and a bypass overrules both. Devices and Telv servers need the exact channel and
            // type.
            bool armed = false;
            if (s.deviceClass == kClassHost)
                armed = (m_armed.count(std::make_tuple(s.source, kHostWhole, type, kClassHost)) ||
                         m_armed.count(std::make_tuple(s.source, s.channel, type, kClassHost))) &&
                        !m_bypassed.count(std::make_pair(s.source, s.channel));
            else
                armed = m_armed.count(std::make_tuple(s.source, s.channel, type, s.deviceClass)) != 0;
            // The order matters: an unarmed entry must not reach the insert, or its end would be
            // announced without a begin. A failed insert means the entry is already raised.
            if (!armed || !m_raisedScheduled.insert(edge.entry).second)
                return;
            m_activeAlarms.insert(alarm);
        } else {
            // The arm state is not asked again, so an alarm that was raised gets its end even if
            // the source was disarmed or bypassed meanwhile.
            if (!m_raisedScheduled.erase(edge.entry))
                return;
            m_activeAlarms.erase(alarm);
        }
        if (s.deviceClass == kClassTelv) {
            const auto it = m_telvs.find(s.source);
            if (it != m_telvs.end())
                telvName = it->second->name;
        }
    }
    Outgoing o;
    // The end of a Telv alarm is a notice of another shape, without payload; ends of devices and
    // hosts use the same code as their begins, with param2 set to 2.
    if (s.deviceClass == kClassTelv && !edge.begins) {
        out.push_back(TelvAlarmEndNotice(s.source, s.channel, type));
        return;
    }
    if (s.deviceClass == kClassTelv) {
        o = Notice(LogicNtf::TelvAlarm);
        o.rec.payload = NewTelvAlarmPayload(s.source, telvName, s.channel, type);
        o.ownsPayload = true;
    } else {
        o = Notice(LogicNtf::DeviceAlarm);
        o.rec.param2 = edge.begins ? 1 : 2;
    }
    o.rec.param1 = type;
    o.rec.value1 = s.channel;
    o.rec.value2 = s.deviceClass;
    CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, s.source, CP_ACP);
    out.push_back(o);
}

// Body of the schedule clock: take the edges since the last pass, queue them, then sleep until the
// next one is due. It returns once m_shutDown is set.
void CSimLogicMdl::AlarmScheduleLoop()
{
    // One day in seconds. A larger jump of the clock is skipped instead of replaying all the
    // alarms in between.
    constexpr std::int64_t kLongestCatchUp = 86400;
    auto seconds = [] { return CTime::GetCurrentTime().GetTime(); };
    std::int64_t last = seconds();  // alarms due before the platform started are not raised
    while (!m_shutDown.load()) {
        const std::int64_t now = seconds();
        if (now < last || now - last > kLongestCatchUp)
            last = now - 1;  // a clock set back, or far forward: from the present second on
        // The window is open at last and closed at now, so with last = now below no second is lost
        // or handled twice. A wake-up within the same second gives an empty window and no edges.
        std::vector<SimAlarmEdge> edges = SimAlarmEdgesBetween(m_desc.alarms, last, now);
        if (!edges.empty()) {
            Job job;
            // One job carries all edges of the pass, which keeps their time order in the outbox.
            job.fn = [this, edges = std::move(edges)](Outbox& out) {
                for (const SimAlarmEdge& edge : edges)
                    RaiseScheduledEdge(edge, out);
            };
            Enqueue(std::move(job));
        }
        last = now;
        const std::int64_t next = NextSimAlarmEdge(m_desc.alarms, now);
        // Milliseconds until the next edge: next = 100 s with the clock at 99400 ms waits 600 ms.
        // An edge already due waits 1 ms, and the upper bound keeps the value clear of INFINITE.
        // Without any edge the thread sleeps until shutdown.
        const DWORD waitMs =
            next < 0 ? INFINITE : DWORD(std::clamp<std::int64_t>(next * 1000 - GetClock().WallMs(), 1, 0x7FFFFFFF));
        std::unique_lock<std::mutex> lock(m_alarmClockMutex);
        // The predicate lets a notification end the wait early only when m_shutDown is set.
        GetClock().WaitFor(m_alarmClockCv, lock, waitMs, [this] { return m_shutDown.load(); });
    }
}
