// Devices of the simulated platform: lookups, online states and their faults, state records,
// and the device operations: reboot (416), the device clock (417, 418), the module's device
// login, stopping a server's alarms (902). Maintenance is for administrators only; the
// platform refuses it to others whatever the client shows.
#include "platform/logic/SimLogicMdl.h"
#include "platform/logic/SimSound.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

// The pointer leads into m_devices, so call this and use the result with m_stateMutex held. Null
// means an unknown id.
const CSimLogicMdl::DeviceEntry* CSimLogicMdl::FindDevice(const QByteArray& id) const
{
    auto it = m_devices.find(id);
    return it == m_devices.end() ? nullptr : &it->second;
}

// With no user logged in (m_user below 0) nothing is visible. A user limited to departments {2}
// does not see a device whose top department is 3, while an empty list shows all.
bool CSimLogicMdl::Visible(const DeviceEntry& entry) const
{
    if (m_user < 0)
        return false;
    const std::vector<int>& allowed = m_desc.users[size_t(m_user)].departments;
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), entry.topDepartment) != allowed.end();
}

// Call with m_stateMutex held. A lost platform connection or a running reboot makes a device
// offline without touching m_offline, so its own mark is still there afterwards.
bool CSimLogicMdl::DeviceOnlineLocked(const QByteArray& id) const
{
    return m_connected && m_devices.count(id) && !m_offline.count(id) && !m_rebooting.count(id);
}

// Level 0 is the administrator; without a login the answer is no.
bool CSimLogicMdl::MayMaintainDevicesLocked() const
{
    return m_user >= 0 && m_desc.users[size_t(m_user)].level == 0;
}

int CSimLogicMdl::ResolveChannel(const DeviceEntry& entry, int channel, SimChannel* out) const
{
    const SimDevice& d = *entry.device;
    // An IPC device has one stream, channel 0, which takes its name and rate from the device. The
    // other fields of out keep the values the caller gave them.
    if (d.IsIpc()) {
        if (channel != 0)
            return -1;
        out->number = 0;
        out->name = d.title;
        out->fps = d.fps;
        return 0;
    }
    // Matches the channel's number, not its place in the list. A channel without a name gets one
    // from the device: number 3 of "Gate" becomes "Gate 3".
    for (const SimChannel& c : d.channels)
        if (c.number == channel) {
            *out = c;
            if (out->name.isEmpty())
                out->name = d.title + ' ' + QByteArray::number(c.number);
            return 0;
        }
    return -1;
}

// An unknown device gives -1 and leaves pState as it was, which sets it apart from a known one
// that is offline (0 returned, state 0).
int CSimLogicMdl::GetDeviceState(const char* pszDeviceId, int* pState)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_devices.count(id))
        return -1;
    if (pState)
        *pState = DeviceOnlineLocked(id) ? 1 : 0;
    return 0;
}

// Despite its name it looks up an identifier. Devices are tried first, then servers, alarm hosts
// and Telv servers, so the first kind that has the id decides.
int CSimLogicMdl::FindByName(const char* pszName, int* pState)
{
    const QByteArray id(pszName ? pszName : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    int state = -1;
    if (m_devices.count(id))
        state = DeviceOnlineLocked(id) ? 1 : 0;
    else if (auto s = m_servers.find(id); s != m_servers.end())
        state = (m_connected && s->second->online && !m_serversOffline.count(id)) ? 1 : 0;
    else if (auto h = m_hosts.find(id); h != m_hosts.end())
        state = (m_connected && h->second->online) ? 1 : 0;
    else if (auto t = m_telvs.find(id); t != m_telvs.end())
        state = (m_connected && t->second->online) ? 1 : 0;
    if (state < 0)
        return -1;
    if (pState)
        *pState = state;
    return 0;
}

int CSimLogicMdl::GetAlarmHostState(const char* pszHostId, int* pState)
{
    const QByteArray id(pszHostId ? pszHostId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto h = m_hosts.find(id);
    if (h == m_hosts.end())
        return -1;
    if (pState)
        *pState = (m_connected && h->second->online) ? 1 : 0;
    return 0;
}

// A zone has no state of its own and shares that of its host, but its number must exist. An id
// that is no alarm host is tried as a Telv server, under the lock taken here.
int CSimLogicMdl::GetHostChannelState(const char* pszHostId, int nZone, int* pState)
{
    const QByteArray id(pszHostId ? pszHostId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto h = m_hosts.find(id);
    if (h == m_hosts.end())
        return TelvChannelStateLocked(id, nZone, pState);
    const auto& zones = h->second->zones;
    if (std::none_of(zones.begin(), zones.end(), [&](const SimNumbered& z) { return z.number == nZone; }))
        return -1;
    if (pState)
        *pState = (m_connected && h->second->online) ? 1 : 0;
    return 0;
}

// True means the record was queued, not delivered: the states arrive later as a DeviceStates
// notice. An unknown device, or one the user may not see, gives false and no notice.
bool CSimLogicMdl::PollDeviceStates(const char* pszDeviceId)
{
    if (!pszDeviceId || !*pszDeviceId)
        return false;   // the simulated platform follows no device of its own
    const QByteArray id(pszDeviceId);
    DeviceStateRecord record;
    // Clears the whole record, so unused channel slots read 0 and no stray bytes are sent.
    std::memset(&record, 0, sizeof record);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const DeviceEntry* entry = FindDevice(id);
        if (!entry || !Visible(*entry))
            return false;
        const SimDevice& d = *entry->device;
        const bool online = DeviceOnlineLocked(id);
        CopyTextToField(record.name, sizeof record.name, d.title, CP_ACP);
        CopyTextToField(record.address, sizeof record.address, d.ip, CP_ACP);
        CopyTextToField(record.vendor, sizeof record.vendor, d.vendor, CP_ACP);
        const int channels = d.IsIpc() ? 1 : int(d.channels.size());
        // The loop fills at most 16 channel slots; further channels are left out. The slots follow
        // the order of the list, not the channel numbers.
        for (int i = 0; i < std::min(channels, 16); ++i) {
            const int number = d.IsIpc() ? 0 : d.channels[size_t(i)].number;
            // The value for a quiet channel: 2 on an online device, 0 on an offline one. A
            // recording or an active alarm puts 1 in its place, even when the device is offline.
            const int base = online ? 2 : 0;
            record.record[i] = m_recordings.count(ChannelKey(id, number)) ? 1 : base;
            record.motion[i] = m_activeAlarms.count({id, number, 3}) ? 1 : base;
            record.cover[i] = m_activeAlarms.count({id, number, 4}) ? 1 : base;
            record.loss[i] = m_activeAlarms.count({id, number, 1}) ? 1 : base;
            record.external[i] = m_activeAlarms.count({id, number, 2}) ? 1 : base;
        }
        record.diskError = online ? 2 : 0;
        record.diskFull = online ? 2 : 0;
        record.talk = online ? 2 : 0;
    }
    Job job;
    // The record is captured by value, as the local one is gone when the job runs; the job then
    // makes the copy that the notice owns.
    job.fn = [record](Outbox& out) {
        Outgoing o = Notice(LogicNtf::DeviceStates);
        o.rec.payload = NewMemoryCopy(&record, sizeof record);
        o.ownsPayload = true;
        out.push_back(o);
    };
    Enqueue(std::move(job));
    return true;
}

// An online device counts as logged in unless the client logged it out, so a device needs no prior
// LoginDevice call.
bool CSimLogicMdl::IsDeviceLoggedIn(const char* pszDeviceId)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return DeviceOnlineLocked(id) && !m_deviceLogins.count(id);
}

void CSimLogicMdl::LoginDevice(const char* pszDeviceId, int bLogin)
{
    // The set holds devices logged out by the client.
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // A request by anyone but an administrator is ignored without an answer; IsDeviceLoggedIn
    // shows whether it took effect.
    if (!MayMaintainDevicesLocked())
        return;
    if (bLogin)
        m_deviceLogins.erase(id);
    else if (m_devices.count(id))
        m_deviceLogins.insert(id);
}

// Stays true until ExpireReboots removes the entry, even if the reboot time has already passed.
bool CSimLogicMdl::IsDeviceRebooting(const char* pszDeviceId)
{
    const QByteArray id(pszDeviceId ? pszDeviceId : "");
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_rebooting.count(id) != 0;
}

// Serves reboot, setting the clock and reading the clock with one chain of checks, then applies
// the change under the same lock so that the checked state still holds.
void CSimLogicMdl::HandleDeviceRequest(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray id = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    if (cmd.code == LogicReq::SetDeviceTime && id.isEmpty())
        return;     // two local settings handed over; nothing to answer
    int result = LogicResult::Ok;
    std::int64_t clock = GetClock().WallMs() / 1000;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The order decides the answer. A device the user may not see looks like an unknown one,
        // and a missing right is reported before the device's state. A device in the middle of a
        // reboot is offline, so a second reboot fails with ConnectError and does not extend the
        // first.
        const DeviceEntry* entry = FindDevice(id);
        if (!entry || !Visible(*entry))
            result = LogicResult::DeviceNotExist;
        else if (!MayMaintainDevicesLocked())
            result = LogicResult::NoRight;
        else if (!DeviceOnlineLocked(id))
            result = LogicResult::ConnectError;
        if (result == LogicResult::Ok) {
            // The deadline uses the tick count, the same clock ExpireReboots compares with.
            // Setting the time drops the offset, so the device agrees with the platform clock
            // again; reading adds it, so an offset of 90 shows a clock 90 seconds ahead.
            if (cmd.code == LogicReq::RebootDevice)
                m_rebooting[id] = GetClock().TickMs() + kRebootMs;
            else if (cmd.code == LogicReq::SetDeviceTime)
                m_clockOffsets.erase(id);
            else if (auto it = m_clockOffsets.find(id); it != m_clockOffsets.end())
                clock += it->second;
        }
    }
    // Must run after the block above has released m_stateMutex: PublishReachability locks it
    // again, and a std::mutex cannot be taken twice by one thread.
    if (cmd.code == LogicReq::RebootDevice) {
        // No answer of its own: the device drops off and comes back.
        if (result == LogicResult::Ok)
            PublishReachability(id, out);
        return;
    }
    // The answer reuses the request's code and its raw id field, so the client can match the two.
    // param1 holds the result, and value1 the time only after a successful read.
    Outgoing o = Notice(cmd.code);
    o.rec.param1 = result;
    std::memcpy(o.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    if (cmd.code == LogicReq::ReadDeviceTime && result == LogicResult::Ok)
        o.rec.value1 = clock;
    out.push_back(o);
}

// Keeps the request for ServerAlarmStops; it is dropped when nobody is logged in, the server is
// unknown, or the user is neither an administrator nor has the alarm right.
void CSimLogicMdl::HandleStopServerAlarm(const LogicCommand& cmd)
{
    ServerAlarmStop stop;
    stop.server = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    // Takes as many bytes of text2 as the channels array holds, without regard to zero bytes,
    // since they are data and not text.
    std::memcpy(stop.channels.data(), cmd.text2, stop.channels.size());
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_user < 0 || !m_servers.count(stop.server))
        return;
    const SimUser& user = m_desc.users[size_t(m_user)];
    if (user.level == 0 || user.alarm)
        m_serverAlarmStops.push_back(stop);
}

std::vector<CSimLogicMdl::ServerAlarmStop> CSimLogicMdl::ServerAlarmStops() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_serverAlarmStops;
}

// A positive offset puts the device's clock ahead. It lasts until a successful SetDeviceTime
// request removes it.
void CSimLogicMdl::SetDeviceClockOffset(const QByteArray& deviceId, std::int64_t seconds)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_clockOffsets[deviceId] = seconds;
}

// 403 for one device after its reachability changed; its streams pause or run again (209: 1
// paused with the device, 2 running again).
void CSimLogicMdl::PublishReachability(const QByteArray& deviceId, Outbox& out)
{
    std::vector<SimStream> affected;
    bool online = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        online = DeviceOnlineLocked(deviceId);
        // Picks the streams whose paused flag contradicts the device: running while it is offline,
        // or paused while it is online. Flipping the flag here means a repeated call finds none
        // and sends no second notice for them.
        for (SimStream& s : m_streams)
            if (s.deviceId == deviceId && s.paused == online) {
                s.paused = !online;
                // Copied, so that the notices can be built after the lock is released.
                affected.push_back(s);
            }
    }
    // Goes out even if the state did not change, and before the stream notices. It does not carry
    // the state; the client asks for it.
    Outgoing state = Notice(LogicNtf::DeviceOnline);
    state.rec.param1 = 1;
    CopyTextToField(state.rec.deviceId, LOGIC_TEXT_FIELD, deviceId, CP_ACP);
    out.push_back(state);
    for (const SimStream& s : affected)
        out.push_back(StreamNotice(LogicNtf::VideoPaused, s, online ? 2 : 1, s.level));
}

// Ends the reboots whose time is up and returns how many there were. With a deadline at tick 5000,
// a call at 4999 leaves the device rebooting and one at 5000 brings it back.
int CSimLogicMdl::ExpireReboots()
{
    std::vector<QByteArray> back;
    {
        const std::uint64_t now = GetClock().TickMs();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        for (auto it = m_rebooting.begin(); it != m_rebooting.end();) {
            if (now >= it->second) {
                back.push_back(it->first);
                it = m_rebooting.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The devices are collected first and queued once the lock is free. Whether one is really
    // online is decided in PublishReachability, so a device also marked offline stays offline
    // after its reboot.
    for (const QByteArray& id : back) {
        Job job;
        job.fn = [this, id](Outbox& out) { PublishReachability(id, out); };
        Enqueue(std::move(job));
    }
    return int(back.size());
}

void CSimLogicMdl::SetDeviceOnline(const QByteArray& deviceId, bool online)
{
    Job job;
    job.fn = [this, deviceId, online](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (!m_devices.count(deviceId))
                return;
            // The mark is changed in the job that publishes it, so state and notice stay together.
            // Lifting it does not cut a reboot short: a rebooting device remains offline until
            // ExpireReboots.
            if (online)
                m_offline.erase(deviceId);
            else
                m_offline.insert(deviceId);
        }
        PublishReachability(deviceId, out);
    };
    Enqueue(std::move(job));
}

void CSimLogicMdl::SetServerOnline(const QByteArray& serverId, bool online)
{
    Job job;
    job.fn = [this, serverId, online](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (!m_servers.count(serverId))
                return;
            // The mark comes on top of the description's own flag: lifting it does not bring up a
            // server described as offline, since FindByName and HandleCdsMessage need both.
            if (online)
                m_serversOffline.erase(serverId);
            else
                m_serversOffline.insert(serverId);
        }
        Outgoing state = Notice(LogicNtf::ServerNodeCheck);
        state.rec.param1 = 1;
        CopyTextToField(state.rec.deviceId, LOGIC_TEXT_FIELD, serverId, CP_ACP);
        out.push_back(state);
    };
    Enqueue(std::move(job));
}

// Drops the platform connection: all streams and talks end for good, while the offline marks of
// devices and servers are kept for the time after RestoreConnection.
void CSimLogicMdl::LoseConnection()
{
    Job job;
    job.fn = [this](Outbox& out) {
        std::vector<SimStream> ended;
        bool talked = false;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_connected = false;
            EndStreamsLocked([](const SimStream&) { return true; }, ended);
            // Read before the talks are cleared; afterwards nothing would tell whether a capture
            // has to be stopped.
            talked = !m_talks.empty();
            m_talks.clear();
            m_soundWindow = 0;
        }
        // No stream is left to be heard, and no talk to capture for.
        StopSoundTone();
        if (talked)
            Sound().StopCapture();
        // The ended streams were copied out under the lock, so publishing and closing work on the
        // copies after it is released.
        PublishEnds(ended);
        CloseAllMediaFiles();
        for (const SimStream& s : ended)
            out.push_back(StreamNotice(LogicNtf::VideoClosed, s, LogicResult::ConnectDiscon, s.level));
        // Names no device, unlike the notice of PublishReachability, because the whole connection
        // is concerned. It follows the closing notices of the streams.
        out.push_back(Notice(LogicNtf::DeviceOnline));
    };
    Enqueue(std::move(job));
}

// Devices are reachable again according to their own marks. Streams and talks ended by
// LoseConnection are not resumed; they have to be opened anew.
void CSimLogicMdl::RestoreConnection()
{
    Job job;
    job.fn = [this](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_connected = true;
        }
        out.push_back(Notice(LogicNtf::DeviceOnline));
    };
    Enqueue(std::move(job));
}
