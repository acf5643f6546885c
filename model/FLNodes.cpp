/*
 * Builds, copies and frees the nodes of the organisation tree. The constructors set the type tag
 * and zero the fixed-size fields; nodes with keyed children pass their lists to FLKeyedList,
 * together with an integer cursor per list that First, Next and Get share. Apart from the
 * organisation, Clone makes deep copies: plain fields are copied here, and CopyInto or
 * CopyChildrenTo brings clones of the children into the copy. Allocation uses nothrow new, so a
 * clone can be null and callers have to test for it.
 */
#include "model/FLNodes.h"

#include "platform/win/Text.h"

#include <cstring>
#include <new>

// A null text is stored as an empty one.
void FLSetText(char* field, std::size_t width, const char* text)
{
    CopyTextToField(field, width, QByteArray(text ? text : ""));
}

// Copies up to width - 1 bytes and zeroes the rest of the field, so the result is terminated and
// no old bytes remain behind it. With width 4, "abcdef" stops at n = 3 and leaves "abc" and one
// zero. The cut is by bytes and can split a multi-byte character. Unlike FLSetText it does not
// accept a null text.
void FLCopyText(char* to, const char* from, std::size_t width)
{
    std::size_t n = 0;
    while (n + 1 < width && from[n])
        ++n;
    std::memcpy(to, from, n);
    std::memset(to + n, 0, width - n);
}

// Expects locals named copy and source, which is why the member Clone functions declare source =
// this. The field must be a true array: for a pointer, sizeof would give the pointer's size
// instead of the field's width.
#define FL_COPY_TEXT(field) FLCopyText(copy->field, source->field, sizeof(copy->field))

// ---- base copies -------------------------------------------------------------------------

void CFLXmlNode::CopyChildrenTo(CFLXmlNode* target) const
{
    // Each child is cloned and offered to target; a negative result means target did not take it,
    // so the copy still belongs to this function and is deleted. A child that cannot be cloned or
    // added is skipped without a report, so the target may end up with fewer children than this
    // node.
    ForEachChildAs<CFLDevice>(m_devices.children, [&](CFLDevice* d) {
        if (CFLDevice* copy = CFLDevice::Clone(d))
            if (target->AddDevice(0, copy) < 0)
                delete copy;
    });
    // This is where the copy goes deep: CFLDepartment::Clone calls CopyChildrenTo on its own
    // source, so nested departments are followed down to the last level.
    ForEachChildAs<CFLDepartment>(m_departments.children, [&](CFLDepartment* d) {
        if (CFLDepartment* copy = CFLDepartment::Clone(d))
            if (target->AddDepartment(0, copy) < 0)
                delete copy;
    });
    ForEachChildAs<CFLServer>(m_servers.children, [&](CFLServer* s) {
        if (CFLServer* copy = CFLServer::Clone(s))
            if (target->AddServer(0, copy) < 0)
                delete copy;
    });
    ForEachChildAs<CFLAlarmHost>(m_alarmHosts.children, [&](CFLAlarmHost* h) {
        if (CFLAlarmHost* copy = CFLAlarmHost::Clone(h))
            if (target->AddAlarmHost(0, copy) < 0)
                delete copy;
    });
    ForEachChildAs<CFLTelv>(m_telvs.children, [&](CFLTelv* t) {
        if (CFLTelv* copy = CFLTelv::Clone(t))
            if (target->AddTelv(0, copy) < 0)
                delete copy;
    });
}

// ---- organisation, department --------------------------------------------------------------

CFLOrganization::CFLOrganization()
{
    m_nType = FL_NODE_ORGANIZATION;
    std::memset(m_byData, 0, sizeof(m_byData));
}

// The root is never copied: its clone is null.
CFLXmlNode* CFLOrganization::Clone() { return nullptr; }

CFLDepartment::CFLDepartment()
    : m_nId(0)
{
    m_nType = FL_NODE_DEPARTMENT;
    std::memset(m_szCode, 0, sizeof(m_szCode));
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
}

// Unlike the leaf clones, it sets no parent; CopyChildrenTo places the copy by adding it to the
// target.
CFLDepartment* CFLDepartment::Clone(const CFLDepartment* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLDepartment;
    if (!copy)
        return nullptr;
    source->CopyChildrenTo(copy);
    copy->m_nId = source->m_nId;
    FL_COPY_TEXT(m_szCode);
    FL_COPY_TEXT(m_szTitle);
    // Copied after the children, so the counters end as CopyCountersTo writes them and not as the
    // adds above left them.
    source->CopyCountersTo(copy);
    return copy;
}

// ---- leaves --------------------------------------------------------------------------------

CFLChannel::CFLChannel()
    : m_nNumber(0)
    , m_nId(0)
    , m_nState(0)
{
    m_nType = FL_NODE_CHANNEL;
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szKind, 0, sizeof(m_szKind));
}

// Copies the fields and also the parent pointer, so until it is placed elsewhere the copy names
// the original's parent, although that parent's list does not hold it.
CFLChannel* CFLChannel::Clone()
{
    auto* copy = new (std::nothrow) CFLChannel;
    if (!copy)
        return nullptr;
    // Only the text macro needs this name; the numbers are read from the members directly.
    const CFLChannel* source = this;
    copy->m_nNumber = m_nNumber;
    FL_COPY_TEXT(m_szName);
    copy->m_nId = m_nId;
    FL_COPY_TEXT(m_szKind);
    copy->SetParentNode(GetParentNode());
    return copy;
}

CFLAlarm::CFLAlarm()
    : m_nNumber(0)
{
    m_nType = FL_NODE_ALARM;
    std::memset(m_szName, 0, sizeof(m_szName));
}

// Static, so a null source can be answered with null; CFLChannel::Clone needs an object to be
// called on.
CFLAlarm* CFLAlarm::Clone(const CFLAlarm* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLAlarm;
    if (!copy)
        return nullptr;
    copy->m_nNumber = source->m_nNumber;
    FL_COPY_TEXT(m_szName);
    copy->SetParentNode(source->GetParentNode());
    return copy;
}

CFLAlarmOut::CFLAlarmOut()
    : m_nNumber(0)
    , m_nValue(0)
{
    m_nType = FL_NODE_ALARMOUT;
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szText, 0, sizeof(m_szText));
}

// Serves both the alarm outputs of a device and the outputs of an alarm host.
CFLAlarmOut* CFLAlarmOut::Clone()
{
    auto* copy = new (std::nothrow) CFLAlarmOut;
    if (!copy)
        return nullptr;
    const CFLAlarmOut* source = this;
    copy->m_nNumber = m_nNumber;
    FL_COPY_TEXT(m_szName);
    copy->m_nValue = m_nValue;
    FL_COPY_TEXT(m_szText);
    copy->SetParentNode(GetParentNode());
    return copy;
}

CFLHostChannel::CFLHostChannel()
    : m_nNumber(0)
    , m_nId(0)
    , m_nValue(0)
{
    m_nType = FL_NODE_HOSTCHANNEL;
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szText, 0, sizeof(m_szText));
}

CFLHostChannel* CFLHostChannel::Clone()
{
    auto* copy = new (std::nothrow) CFLHostChannel;
    if (!copy)
        return nullptr;
    const CFLHostChannel* source = this;
    copy->m_nNumber = m_nNumber;
    FL_COPY_TEXT(m_szName);
    copy->m_nId = m_nId;
    copy->m_nValue = m_nValue;
    FL_COPY_TEXT(m_szText);
    copy->SetParentNode(GetParentNode());
    return copy;
}

CFLTelvChannel::CFLTelvChannel()
    : m_nNumber(0)
    , m_nValue1(0)
    , m_nValue2(0)
{
    m_nType = FL_NODE_TELVCHANNEL;
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szId, 0, sizeof(m_szId));
    std::memset(m_szText, 0, sizeof(m_szText));
}

CFLTelvChannel* CFLTelvChannel::Clone()
{
    auto* copy = new (std::nothrow) CFLTelvChannel;
    if (!copy)
        return nullptr;
    const CFLTelvChannel* source = this;
    copy->m_nNumber = m_nNumber;
    FL_COPY_TEXT(m_szName);
    FL_COPY_TEXT(m_szId);
    copy->m_nValue1 = m_nValue1;
    FL_COPY_TEXT(m_szText);
    copy->m_nValue2 = m_nValue2;
    copy->SetParentNode(GetParentNode());
    return copy;
}

// ---- device --------------------------------------------------------------------------------

CFLDevice::CFLDevice()
    : m_nChannelCursor(0)
    , m_nAlarmCursor(0)
    , m_nAlarmOutCursor(0)
    , m_nReserved1(0)
    , m_nReserved2{0, 0}
    , m_nReserved5(0)
{
    m_nType = FL_NODE_DEVICE;
    // These five share one width, written out as 32 because f is a char pointer and sizeof f would
    // be the pointer's size. A field made shorter than 32 would be overrun here.
    for (char* f : {m_szId, m_szType, m_szTitle, m_szModel, m_szReserved4})
        std::memset(f, 0, 32);
    std::memset(m_szDescription, 0, sizeof(m_szDescription));
    std::memset(m_szManufacturer, 0, sizeof(m_szManufacturer));
    std::memset(m_szIp, 0, sizeof(m_szIp));
    std::memset(m_szReserved3, 0, sizeof(m_szReserved3));
}

// Ends the three child lists with the device, so pointers from GetChannel, GetAlarm or GetAlarmOut
// must not be used after it.
CFLDevice::~CFLDevice()
{
    FLKeyedList<CFLChannel>::DeleteAll(m_channels);
    FLKeyedList<CFLAlarm>::DeleteAll(m_alarms);
    FLKeyedList<CFLAlarmOut>::DeleteAll(m_alarmOuts);
}

// Copies the device's own fields and rights first, then the three child lists. The new device has
// no parent set here; that is left to whoever adds it to a node.
CFLDevice* CFLDevice::Clone(const CFLDevice* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLDevice;
    if (!copy)
        return nullptr;
    FL_COPY_TEXT(m_szId);
    FL_COPY_TEXT(m_szType);
    FL_COPY_TEXT(m_szTitle);
    FL_COPY_TEXT(m_szDescription);
    copy->m_nReserved1 = source->m_nReserved1;
    FL_COPY_TEXT(m_szManufacturer);
    FL_COPY_TEXT(m_szModel);
    FL_COPY_TEXT(m_szIp);
    copy->m_nReserved2[0] = source->m_nReserved2[0];
    copy->m_nReserved2[1] = source->m_nReserved2[1];
    FL_COPY_TEXT(m_szReserved3);
    FL_COPY_TEXT(m_szReserved4);
    copy->m_nReserved5 = source->m_nReserved5;
    copy->m_rights = source->m_rights;
    // The cursors are integer keys, not pointers or iterators, so copying them does not tie the
    // copy to the source's lists.
    copy->m_nChannelCursor = source->m_nChannelCursor;
    copy->m_nAlarmCursor = source->m_nAlarmCursor;
    copy->m_nAlarmOutCursor = source->m_nAlarmOutCursor;
    // A clone made by the lambda still carries the parent of its original; CopyInto is therefore
    // given copy as well, the device it now belongs to. The lambda yields null when memory runs
    // out.
    FLKeyedList<CFLChannel>::CopyInto(source->m_channels, copy->m_channels, copy,
                                      [](CFLChannel* c) { return c->Clone(); });
    FLKeyedList<CFLAlarm>::CopyInto(source->m_alarms, copy->m_alarms, copy,
                                    [](CFLAlarm* a) { return CFLAlarm::Clone(a); });
    FLKeyedList<CFLAlarmOut>::CopyInto(source->m_alarmOuts, copy->m_alarmOuts, copy,
                                       [](CFLAlarmOut* o) { return o->Clone(); });
    return copy;
}

// Exact and case-sensitive: "ipc" or "IPC2" does not count. The window commands use it to decide
// whether a channel has to be looked up at all.
bool CFLDevice::IsIpc() const { return std::strcmp(m_szType, "IPC") == 0; }

using ChannelList = FLKeyedList<CFLChannel>;
using AlarmList = FLKeyedList<CFLAlarm>;
using AlarmOutList = FLKeyedList<CFLAlarmOut>;
using ZoneList = FLKeyedList<CFLHostChannel>;
using TelvChannelList = FLKeyedList<CFLTelvChannel>;

int CFLDevice::AddChannel(int key, CFLChannel* child) { return ChannelList::Add(m_channels, key, child, this); }
// The second argument is unnamed and has no effect; only the key selects the channel.
int CFLDevice::RemoveChannel(int key, int) { return ChannelList::Remove(m_channels, key); }
int CFLDevice::GetChannelCount() const { return int(m_channels.size()); }
// First, Next and Get are all handed the same cursor, so a device supports one channel walk at a
// time, and two nested loops over its channels would disturb each other.
int CFLDevice::FirstChannel() { return ChannelList::First(m_channels, m_nChannelCursor); }
CFLChannel* CFLDevice::NextChannel() { return ChannelList::Next(m_channels, m_nChannelCursor); }
CFLChannel* CFLDevice::GetChannel(int key) { return ChannelList::Get(m_channels, m_nChannelCursor, key); }
// Takes the key without a check; IsValidChannel tells whether the cursor can be used.
void CFLDevice::SetChannelCursor(int key) { m_nChannelCursor = key; }
int CFLDevice::IsValidChannel() const { return ChannelList::IsValid(m_channels, m_nChannelCursor); }

int CFLDevice::AddAlarm(int key, CFLAlarm* child) { return AlarmList::Add(m_alarms, key, child, this); }
int CFLDevice::RemoveAlarm(int key, int) { return AlarmList::Remove(m_alarms, key); }
int CFLDevice::GetAlarmCount() const { return int(m_alarms.size()); }
// Alarms have their own cursor, so walking them inside a channel walk does not disturb it.
int CFLDevice::FirstAlarm() { return AlarmList::First(m_alarms, m_nAlarmCursor); }
CFLAlarm* CFLDevice::NextAlarm() { return AlarmList::Next(m_alarms, m_nAlarmCursor); }
CFLAlarm* CFLDevice::GetAlarm(int key) { return AlarmList::Get(m_alarms, m_nAlarmCursor, key); }
void CFLDevice::SetAlarmCursor(int key) { m_nAlarmCursor = key; }
int CFLDevice::IsValidAlarm() const { return AlarmList::IsValid(m_alarms, m_nAlarmCursor); }

int CFLDevice::AddAlarmOut(int key, CFLAlarmOut* child) { return AlarmOutList::Add(m_alarmOuts, key, child, this); }
int CFLDevice::RemoveAlarmOut(int key, int) { return AlarmOutList::Remove(m_alarmOuts, key); }
int CFLDevice::GetAlarmOutCount() const { return int(m_alarmOuts.size()); }
int CFLDevice::FirstAlarmOut() { return AlarmOutList::First(m_alarmOuts, m_nAlarmOutCursor); }
CFLAlarmOut* CFLDevice::NextAlarmOut() { return AlarmOutList::Next(m_alarmOuts, m_nAlarmOutCursor); }
CFLAlarmOut* CFLDevice::GetAlarmOut(int key) { return AlarmOutList::Get(m_alarmOuts, m_nAlarmOutCursor, key); }
void CFLDevice::SetAlarmOutCursor(int key) { m_nAlarmOutCursor = key; }
int CFLDevice::IsValidAlarmOut() const { return AlarmOutList::IsValid(m_alarmOuts, m_nAlarmOutCursor); }

// ---- server --------------------------------------------------------------------------------

CFLServer::CFLServer()
    : m_nChannelCursor(0)
    , m_nOnline(0)
{
    m_nType = FL_NODE_SERVER;
    // Five fields of 32 bytes, as in CFLDevice; m_szText3 is cleared separately by its own sizeof.
    for (char* f : {m_szName, m_szTitle, m_szText2, m_szKind, m_szDisplayName})
        std::memset(f, 0, 32);
    std::memset(m_szText3, 0, sizeof(m_szText3));
    std::memset(m_byVmsChannelState, 0, sizeof(m_byVmsChannelState));
}

CFLServer::~CFLServer()
{
    ChannelList::DeleteAll(m_channels);
}

CFLServer* CFLServer::Clone(const CFLServer* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLServer;
    if (!copy)
        return nullptr;
    FL_COPY_TEXT(m_szName);
    FL_COPY_TEXT(m_szTitle);
    FL_COPY_TEXT(m_szText2);
    FL_COPY_TEXT(m_szText3);
    FL_COPY_TEXT(m_szKind);
    copy->m_rights = source->m_rights;
    copy->m_nOnline = source->m_nOnline;
    // Taken whole as raw bytes and not by FL_COPY_TEXT, which would stop at the first zero state
    // and blank those behind it.
    std::memcpy(copy->m_byVmsChannelState, source->m_byVmsChannelState, sizeof(m_byVmsChannelState));
    FL_COPY_TEXT(m_szDisplayName);
    copy->m_nChannelCursor = source->m_nChannelCursor;
    ChannelList::CopyInto(source->m_channels, copy->m_channels, copy, [](CFLChannel* c) { return c->Clone(); });
    return copy;
}

int CFLServer::AddChannel(int key, CFLChannel* child) { return ChannelList::Add(m_channels, key, child, this); }
int CFLServer::RemoveChannel(int key, int) { return ChannelList::Remove(m_channels, key); }
int CFLServer::GetChannelCount() const { return int(m_channels.size()); }
int CFLServer::FirstChannel() { return ChannelList::First(m_channels, m_nChannelCursor); }
// Takes a key, not a position. Get is handed the walk's cursor too, so a lookup in the middle of a
// walk may move it.
CFLChannel* CFLServer::GetAt(int key) { return ChannelList::Get(m_channels, m_nChannelCursor, key); }
CFLChannel* CFLServer::Next() { return ChannelList::Next(m_channels, m_nChannelCursor); }
int CFLServer::IsValidChannelCursor() const { return ChannelList::IsValid(m_channels, m_nChannelCursor); }

bool CFLServer::IsCds() const { return std::strcmp(m_szKind, "CDS") == 0; }

// A channel outside 0 to kVmsChannels - 1 reads as 0 instead of reaching past the table, so the
// caller cannot tell it from a stored 0.
BYTE CFLServer::VmsChannelState(int channel) const
{
    return channel >= 0 && channel < kVmsChannels ? m_byVmsChannelState[channel] : 0;
}

// ---- alarm host ----------------------------------------------------------------------------

CFLAlarmHost::CFLAlarmHost()
    : m_nZoneCursor(0)
    , m_nOutputCursor(0)
    , m_nValue(0)
    , m_nValues{0, 0}
{
    m_nType = FL_NODE_ALARMHOST;
    std::memset(m_szId, 0, sizeof(m_szId));
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
    std::memset(m_szDescription, 0, sizeof(m_szDescription));
    std::memset(m_szIp, 0, sizeof(m_szIp));
}

CFLAlarmHost::~CFLAlarmHost()
{
    // Zones and outputs are separate lists, and both have to be ended here.
    ZoneList::DeleteAll(m_zones);
    AlarmOutList::DeleteAll(m_outputs);
}

CFLAlarmHost* CFLAlarmHost::Clone(const CFLAlarmHost* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLAlarmHost;
    if (!copy)
        return nullptr;
    FL_COPY_TEXT(m_szId);
    FL_COPY_TEXT(m_szTitle);
    FL_COPY_TEXT(m_szDescription);
    copy->m_nValue = source->m_nValue;
    FL_COPY_TEXT(m_szIp);
    copy->m_nValues[0] = source->m_nValues[0];
    copy->m_nValues[1] = source->m_nValues[1];
    copy->m_rights = source->m_rights;
    copy->m_nZoneCursor = source->m_nZoneCursor;
    copy->m_nOutputCursor = source->m_nOutputCursor;
    ZoneList::CopyInto(source->m_zones, copy->m_zones, copy, [](CFLHostChannel* z) { return z->Clone(); });
    AlarmOutList::CopyInto(source->m_outputs, copy->m_outputs, copy, [](CFLAlarmOut* o) { return o->Clone(); });
    return copy;
}

// Zones are CFLHostChannel nodes. GetAt, Next and IsValid, despite their general names, work on
// this list; the outputs have GetOutputAt, NextOutput and IsValidOutputCursor.
int CFLAlarmHost::AddZone(int key, CFLHostChannel* child) { return ZoneList::Add(m_zones, key, child, this); }
int CFLAlarmHost::RemoveZone(int key, int) { return ZoneList::Remove(m_zones, key); }
int CFLAlarmHost::GetZoneCount() const { return int(m_zones.size()); }
int CFLAlarmHost::FirstZone() { return ZoneList::First(m_zones, m_nZoneCursor); }
void CFLAlarmHost::SetZoneCursor(int key) { m_nZoneCursor = key; }
int CFLAlarmHost::AddOutput(int key, CFLAlarmOut* child) { return AlarmOutList::Add(m_outputs, key, child, this); }
int CFLAlarmHost::RemoveOutput(int key, int) { return AlarmOutList::Remove(m_outputs, key); }
int CFLAlarmHost::GetOutputCount() const { return int(m_outputs.size()); }
// Outputs move on m_nOutputCursor, so a zone walk and an output walk can run side by side.
int CFLAlarmHost::FirstOutput() { return AlarmOutList::First(m_outputs, m_nOutputCursor); }
void CFLAlarmHost::SetOutputCursor(int key) { m_nOutputCursor = key; }
CFLHostChannel* CFLAlarmHost::GetAt(int key) { return ZoneList::Get(m_zones, m_nZoneCursor, key); }
CFLHostChannel* CFLAlarmHost::Next() { return ZoneList::Next(m_zones, m_nZoneCursor); }
int CFLAlarmHost::IsValid() const { return ZoneList::IsValid(m_zones, m_nZoneCursor); }
CFLAlarmOut* CFLAlarmHost::GetOutputAt(int key) { return AlarmOutList::Get(m_outputs, m_nOutputCursor, key); }
CFLAlarmOut* CFLAlarmHost::NextOutput() { return AlarmOutList::Next(m_outputs, m_nOutputCursor); }
int CFLAlarmHost::IsValidOutputCursor() const { return AlarmOutList::IsValid(m_outputs, m_nOutputCursor); }

// ---- Telv server ---------------------------------------------------------------------------

CFLTelv::CFLTelv()
    : m_nValue(0)
    , m_nChannelCursor(0)
{
    m_nType = FL_NODE_TELV;
    std::memset(m_szId, 0, sizeof(m_szId));
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szIp, 0, sizeof(m_szIp));
    std::memset(m_szText3, 0, sizeof(m_szText3));
    std::memset(m_szDescription, 0, sizeof(m_szDescription));
}

CFLTelv::~CFLTelv()
{
    TelvChannelList::DeleteAll(m_channels);
}

CFLTelv* CFLTelv::Clone(const CFLTelv* source)
{
    if (!source)
        return nullptr;
    auto* copy = new (std::nothrow) CFLTelv;
    if (!copy)
        return nullptr;
    FL_COPY_TEXT(m_szId);
    FL_COPY_TEXT(m_szName);
    copy->m_nValue = source->m_nValue;
    FL_COPY_TEXT(m_szIp);
    FL_COPY_TEXT(m_szText3);
    FL_COPY_TEXT(m_szDescription);
    copy->m_rights = source->m_rights;
    copy->m_nChannelCursor = source->m_nChannelCursor;
    TelvChannelList::CopyInto(source->m_channels, copy->m_channels, copy,
                              [](CFLTelvChannel* c) { return c->Clone(); });
    return copy;
}

// The list type differs from that of devices and servers: CFLTelvChannel and CFLChannel nodes
// cannot be mixed.
int CFLTelv::AddChannel(int key, CFLTelvChannel* child) { return TelvChannelList::Add(m_channels, key, child, this); }
int CFLTelv::RemoveChannel(int key, int) { return TelvChannelList::Remove(m_channels, key); }
int CFLTelv::GetChannelCount() const { return int(m_channels.size()); }
int CFLTelv::FirstChannel() { return TelvChannelList::First(m_channels, m_nChannelCursor); }
void CFLTelv::SetChannelCursor(int key) { m_nChannelCursor = key; }
CFLTelvChannel* CFLTelv::GetAt(int key) { return TelvChannelList::Get(m_channels, m_nChannelCursor, key); }
CFLTelvChannel* CFLTelv::Next() { return TelvChannelList::Next(m_channels, m_nChannelCursor); }
// Reads the cursor that FirstChannel, Next, GetAt and SetChannelCursor use; as a const method it
// leaves it where it is.
int CFLTelv::IsValidChannelCursor() const { return TelvChannelList::IsValid(m_channels, m_nChannelCursor); }
