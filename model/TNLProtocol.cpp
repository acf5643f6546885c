/*
 * Turns the values of Tunnel messages into XML text and back. Going out, Build starts a TinyXML
 * document with StartDocument, adds the values and hands it to PrintIntoBuffer, whose result
 * GetBuffer exposes. Coming in, Parse gets the root from ParseTunnel and looks children up by
 * name, so their order in the text does not matter. The root is checked before the first field is
 * read, so a Parse that returns false has changed nothing. The VMS message also owns window
 * objects, which must exist before channels can be read into them.
 */
#include "model/TNLProtocol.h"

#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

constexpr int kFirstCapacity = 8192;
constexpr int kMaxCapacity = 64 * 1024 * 1024;

// LinkEndChild hands ownership to the parent, so nothing made here is deleted by hand; the
// elements go when the document does. The text is copied into the node, which lets callers pass
// short-lived buffers.
TiXmlElement* AddTextPtr(TiXmlElement* parent, const char* name, const char* text)
{
    auto* e = new TiXmlElement(name);
    e->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(e);
    return e;
}

// A fixed field's text up to its terminator, never past its width.
template <std::size_t N>
TiXmlElement* AddText(TiXmlElement* parent, const char* name, const char (&field)[N])
{
    // The bounded copy supplies the terminator that a completely filled field lacks. The temporary
    // string lives until the call returns, long enough for the node to take its copy.
    return AddTextPtr(parent, name, std::string(field, strnlen(field, N)).c_str());
}

TiXmlElement* AddNumber(TiXmlElement* parent, const char* name, int value)
{
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes always
    // suffice.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return AddTextPtr(parent, name, text);
}

TiXmlElement* AddTime(TiXmlElement* parent, const char* name, std::int64_t time)
{
    char text[64];
    TNLTime::Format(time, text, sizeof(text));
    return AddTextPtr(parent, name, text);
}

std::int32_t ReadNumber(const TiXmlElement* parent, const char* name)
{
    // The value passes through an unsigned conversion and is cast back, so a number above
    // 2147483647 ends up negative in the signed field.
    return std::int32_t(XmlRead::ToUInt32(XmlRead::ChildText(parent, name)));
}

// N is deduced from the array, so the field must be a real array member; a plain char pointer does
// not compile here.
template <std::size_t N>
void ReadText(const TiXmlElement* parent, const char* name, char (&field)[N])
{
    XmlRead::CopyField(field, XmlRead::ChildText(parent, name));
}

}  // namespace

// ---- time texts ----------------------------------------------------------------------------

void TNLTime::Format(std::int64_t time, char* out, std::size_t size)
{
    // Negative times are refused before the conversion result is used, which mirrors Parse, where
    // nothing before 1970 comes back. The months of std::tm count from 0 and its years from 1900,
    // hence the additions below.
    std::tm local {};
    const std::time_t t = std::time_t(time);
    if (time < 0 || !localtime_r(&t, &local)) {
        std::snprintf(out, size, "0");
        return;
    }
    // The year in 64 bits: the last years a time can reach do not fit an int once 1900 is added.
    std::snprintf(out, size, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(local.tm_year) + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// Fields that sscanf does not reach keep their zeros. The text "0" from Format therefore gives
// year 0, month 0 and day 0, which lies before 1970 and returns 0, so "no time" survives the trip.
// A null text takes the same path.
std::int64_t TNLTime::Parse(const char* text)
{
    std::tm local {};
    local.tm_isdst = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text)
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    // Guards the two subtractions below: year - 1900 and month - 1 would overflow a signed int at
    // these extremes. As an ordinary case, 2024-03 becomes tm_year 124 and tm_mon 2.
    if (year < INT_MIN + 1900 || month == INT_MIN)
        return 0;  // no year or month the calendar can hold
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // mktime normalises fields that are out of range, for example 30 February into early March. It
    // reports failure as -1, which the test for negative values catches together with the early
    // dates.
    const std::time_t t = std::mktime(&local);
    // Times before 1970 cannot be converted, as on the platform the servers run.
    return t < 0 ? 0 : std::int64_t(t);
}

// ---- base ----------------------------------------------------------------------------------

CTNLProtocolBase::CTNLProtocolBase()
    : CmdType(0)
    , m_nCapacity(0)
{
}

CTNLProtocolBase::~CTNLProtocolBase() = default;

const char* CTNLProtocolBase::GetBuffer() const { return m_buffer ? m_buffer.get() : ""; }

// The returned element belongs to the document, so it may be used only while the caller's document
// lives. CmdType is added here so that it comes first under the root in every message.
TiXmlElement* CTNLProtocolBase::StartDocument(TiXmlDocument& document, int cmdType)
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* tunnel = new TiXmlElement("Tunnel");
    document.LinkEndChild(tunnel);
    AddNumber(tunnel, "CmdType", cmdType);
    return tunnel;
}

// The former text is dropped first, so after a failure GetBuffer gives "" and the capacity is 0,
// never an older message. Pointers taken from GetBuffer before this call are no longer valid.
bool CTNLProtocolBase::PrintIntoBuffer(const TiXmlDocument& document)
{
    m_buffer.reset();
    // The sizes tried are 8192, 32768 and so on up to 33554432. The next step, 134217728, is over
    // the limit and ends the loop while it still fits an int; a much higher limit could make the
    // multiplication overflow.
    for (int capacity = kFirstCapacity; capacity <= kMaxCapacity; capacity *= 4) {
        m_buffer.reset(new (std::nothrow) char[std::size_t(capacity)]);
        if (!m_buffer)
            break;
        m_nCapacity = capacity;
        int length = 0;
        if (XmlWriter::PrintToBuffer(document, m_buffer.get(), capacity, &length))
            return true;
        // Freed before the next, larger request, so two buffers are never held at once.
        m_buffer.reset();
    }
    m_nCapacity = 0;
    return false;
}

// The result points into the document passed in, which is why each Parse declares its document
// locally and finishes reading before it returns.
const TiXmlElement* CTNLProtocolBase::ParseTunnel(TiXmlDocument& document, const char* text)
{
    // The text comes from another server: the safe parse refuses deep nesting and never lets
    // the parser read past the text. The library's error state is not consulted: a "Tunnel"
    // found is read as far as it goes.
    if (!text || !XmlRead::ParseText(document, text, std::strlen(text)))
        return nullptr;
    return document.FirstChildElement("Tunnel");
}

// The base message carries nothing but its CmdType; the derived classes replace this and repeat
// the StartDocument and PrintIntoBuffer steps around their own values.
bool CTNLProtocolBase::Build()
{
    TiXmlDocument doc;
    StartDocument(doc, CmdType);
    return PrintIntoBuffer(doc);
}

bool CTNLProtocolBase::Parse(const char* text)
{
    TiXmlDocument doc;
    const TiXmlElement* tunnel = ParseTunnel(doc, text);
    if (!tunnel)
        return false;
    CmdType = ReadNumber(tunnel, "CmdType");
    return true;
}

// Reads with a temporary base object, whose Parse takes CmdType alone, so a receiver can pick the
// matching class before parsing in full. A result of 0 does not tell a missing root from a CmdType
// that is itself 0.
int CTNLProtocolBase::PeekCmdType(const char* text)
{
    CTNLProtocolBase probe;
    return probe.Parse(text) ? probe.CmdType : 0;
}

// ---- 1001 alarm ----------------------------------------------------------------------------

CTNLAlarm::CTNLAlarm()
    : AlarmTime(0)
    , AlarmLevel(0)
    , ChannelIndex(0)
    , AlarmType(0)
    , DevClass(0)
    , VideoChannelNum(0)
{
    CmdType = TNL_CMD_ALARM;
    // The loop sees only pointers, so the width is written out: these three fields are all 64
    // bytes and the next four 32. A field whose size changes has to leave its list.
    for (char* f : {ReportUserName, DeviceName, ChannelName})
        std::memset(f, 0, 64);
    for (char* f : {DeviceID, ChannelID, DeviceType, OrganiseName})
        std::memset(f, 0, 32);
    std::memset(LinkChannels, 0, sizeof(LinkChannels));
}

bool CTNLAlarm::Build()
{
    TiXmlDocument doc;
    TiXmlElement* t = StartDocument(doc, CmdType);
    AddText(t, "ReportUserName", ReportUserName);
    AddTime(t, "AlarmTime", AlarmTime);
    AddNumber(t, "AlarmLevel", AlarmLevel);
    AddText(t, "DeviceID", DeviceID);
    AddText(t, "DeviceName", DeviceName);
    AddText(t, "ChannelID", ChannelID);
    AddText(t, "ChannelName", ChannelName);
    AddText(t, "DeviceType", DeviceType);
    AddText(t, "OrganiseName", OrganiseName);
    AddNumber(t, "ChannelIndex", ChannelIndex);
    AddNumber(t, "AlarmType", AlarmType);
    AddNumber(t, "DevClass", DevClass);
    auto* link = new TiXmlElement("LinkCfg");
    t->LinkEndChild(link);
    // The count is written as it stands, while the loop stops at the array's 16 entries. A zero or
    // negative count writes no Channel.
    AddNumber(link, "VideoChannelNum", VideoChannelNum);
    for (int i = 0; i < VideoChannelNum && i < TNL_MAX_LINK_CHANNELS; ++i) {
        const tagTNLLinkChannel& c = LinkChannels[i];
        auto* ce = new TiXmlElement("Channel");
        link->LinkEndChild(ce);
        AddNumber(ce, "WndIndex", c.WndIndex);
        AddText(ce, "DeviceID", c.DeviceID);
        AddText(ce, "ChannelID", c.ChannelID);
        AddNumber(ce, "ChannelIndex", c.ChannelIndex);
        AddText(ce, "Manufacturer", c.Manufacturer);
        AddNumber(ce, "TimeSpan", c.TimeSpan);
        AddNumber(ce, "PrePos", c.PrePos);
    }
    return PrintIntoBuffer(doc);
}

bool CTNLAlarm::Parse(const char* text)
{
    TiXmlDocument doc;
    const TiXmlElement* t = ParseTunnel(doc, text);
    if (!t)
        return false;
    CmdType = ReadNumber(t, "CmdType");
    ReadText(t, "ReportUserName", ReportUserName);
    AlarmTime = TNLTime::Parse(XmlRead::ChildText(t, "AlarmTime"));
    AlarmLevel = ReadNumber(t, "AlarmLevel");
    ReadText(t, "DeviceID", DeviceID);
    ReadText(t, "DeviceName", DeviceName);
    ReadText(t, "ChannelID", ChannelID);
    ReadText(t, "ChannelName", ChannelName);
    ReadText(t, "DeviceType", DeviceType);
    ReadText(t, "OrganiseName", OrganiseName);
    ChannelIndex = ReadNumber(t, "ChannelIndex");
    AlarmType = ReadNumber(t, "AlarmType");
    DevClass = ReadNumber(t, "DevClass");
    // LinkCfg is optional. Without it the message is still accepted, and VideoChannelNum and
    // LinkChannels keep what they held, which is zeros in a new object.
    const TiXmlElement* link = t->FirstChildElement("LinkCfg");
    if (!link)
        return true;
    VideoChannelNum = ReadNumber(link, "VideoChannelNum");
    int i = 0;
    // The shortest of three limits wins: the elements present, the announced count and the array
    // size. A count of 3 with five elements reads 3; a count of 20 with twenty elements reads 16.
    for (const TiXmlElement* ce = link->FirstChildElement("Channel");
         ce && i < VideoChannelNum && i < TNL_MAX_LINK_CHANNELS; ce = ce->NextSiblingElement("Channel"), ++i) {
        tagTNLLinkChannel& c = LinkChannels[i];
        c.WndIndex = ReadNumber(ce, "WndIndex");
        ReadText(ce, "DeviceID", c.DeviceID);
        ReadText(ce, "ChannelID", c.ChannelID);
        c.ChannelIndex = ReadNumber(ce, "ChannelIndex");
        ReadText(ce, "Manufacturer", c.Manufacturer);
        c.TimeSpan = ReadNumber(ce, "TimeSpan");
        c.PrePos = ReadNumber(ce, "PrePos");
    }
    return true;
}

// ---- 1002 alarm confirmation ---------------------------------------------------------------

CTNLAlarmVerify::CTNLAlarmVerify()
    : AlarmTime(0)
    , AlarmLevel(0)
    , ChannelIndex(0)
    , AlarmType(0)
    , DevClass(0)
{
    CmdType = TNL_CMD_ALARM_VERIFY;
    std::memset(ReportUserName, 0, sizeof(ReportUserName));
    for (char* f : {DeviceID, ChannelID, DeviceType})
        std::memset(f, 0, 32);
}

// A flat message with no LinkCfg part; the element names must stay the same as those Parse looks
// up below.
bool CTNLAlarmVerify::Build()
{
    TiXmlDocument doc;
    TiXmlElement* t = StartDocument(doc, CmdType);
    AddText(t, "ReportUserName", ReportUserName);
    AddTime(t, "AlarmTime", AlarmTime);
    AddNumber(t, "AlarmLevel", AlarmLevel);
    AddText(t, "DeviceID", DeviceID);
    AddText(t, "ChannelID", ChannelID);
    AddText(t, "DeviceType", DeviceType);
    AddNumber(t, "ChannelIndex", ChannelIndex);
    AddNumber(t, "AlarmType", AlarmType);
    AddNumber(t, "DevClass", DevClass);
    return PrintIntoBuffer(doc);
}

bool CTNLAlarmVerify::Parse(const char* text)
{
    TiXmlDocument doc;
    const TiXmlElement* t = ParseTunnel(doc, text);
    if (!t)
        return false;
    CmdType = ReadNumber(t, "CmdType");
    ReadText(t, "ReportUserName", ReportUserName);
    AlarmTime = TNLTime::Parse(XmlRead::ChildText(t, "AlarmTime"));
    AlarmLevel = ReadNumber(t, "AlarmLevel");
    ReadText(t, "DeviceID", DeviceID);
    ReadText(t, "ChannelID", ChannelID);
    ReadText(t, "DeviceType", DeviceType);
    ChannelIndex = ReadNumber(t, "ChannelIndex");
    AlarmType = ReadNumber(t, "AlarmType");
    DevClass = ReadNumber(t, "DevClass");
    return true;
}

// ---- 1500 VMS operation --------------------------------------------------------------------

CTNLVMSOperate::CTNLVMSOperate()
    : WindowNum(0)
    , SendType(0)
    , Alarm(0)
{
    CmdType = TNL_CMD_VMS_OPERATE;
    std::memset(ChannelIndex, 0, sizeof(ChannelIndex));
    // Windows are created on demand by SetWindowCount, so null marks a slot not yet used, and
    // Build and Parse both test for it.
    for (auto& w : windows)
        w = nullptr;
    std::memset(AlarmId, 0, sizeof(AlarmId));
    std::memset(m_szError, 0, sizeof(m_szError));
}

// The array owns its windows. One that a caller stores there must come from new and must not be
// deleted elsewhere.
CTNLVMSOperate::~CTNLVMSOperate()
{
    for (auto& w : windows) {
        delete w;
        w = nullptr;
    }
}

// Windows already present are kept with their channels. Going from 4 to 2 leaves windows 2 and 3
// allocated but outside the range Build writes. A failed allocation leaves its slot null and the
// result is still 0.
int CTNLVMSOperate::SetWindowCount(int n)
{
    if (n > TNL_MAX_WINDOWS)
        return -1;
    WindowNum = n;
    for (int i = 0; i < n; ++i)
        if (!windows[i])
            windows[i] = new (std::nothrow) XMLProtocalWindow(i);
    return 0;
}

bool CTNLVMSOperate::MarkChannel(int position)
{
    // The last of the 64 bytes is kept for the terminator, so position 62 is accepted and 63
    // refused.
    if (position < 0 || position >= int(sizeof(ChannelIndex)) - 1)
        return false;
    ChannelIndex[position] = kChannelMark;
    return true;
}

bool CTNLVMSOperate::IsChannelMarked(int position) const
{
    return position >= 0 && position < int(sizeof(ChannelIndex)) - 1 && ChannelIndex[position] == kChannelMark;
}

// Unmarked positions hold 0, which would end the text at the first one. With only position 2
// marked, the bytes 0, 0, 1, 0 become '0', '0', 1, '0', and the text is always 63 characters long.
// Marks are untouched, so running this again changes nothing and IsChannelMarked answers as
// before.
void CTNLVMSOperate::NormaliseChannelIndex()
{
    for (char& c : ChannelIndex)
        if (c == 0)
            c = '0';
    ChannelIndex[sizeof(ChannelIndex) - 1] = 0;
}

bool CTNLVMSOperate::Build()
{
    TiXmlDocument doc;
    TiXmlElement* t = StartDocument(doc, CmdType);
    AddNumber(t, "SendType", SendType);
    AddNumber(t, "Alarm", Alarm);
    NormaliseChannelIndex();
    AddText(t, "ChannelIndex", ChannelIndex);
    AlarmId[sizeof(AlarmId) - 1] = 0;
    AddText(t, "AlarmId", AlarmId);
    auto* link = new TiXmlElement("LinkCfg");
    t->LinkEndChild(link);
    AddNumber(link, "WindowNum", WindowNum);
    for (int i = 0; i < WindowNum && i < TNL_MAX_WINDOWS; ++i) {
        XMLProtocalWindow* w = windows[i];
        if (!w)
            continue;
        auto* we = new TiXmlElement("Window");
        link->LinkEndChild(we);
        // Numbers count from 1 in the text and from 0 in memory; Parse subtracts the 1 again.
        we->SetAttribute("wndNO", w->wndNO + 1);
        // This walk moves the window's own cursor, so Build must not run inside another
        // FirstChannel and NextChannel loop over the same window.
        for (XMLChannel* c = w->FirstChannel(); c; c = w->NextChannel()) {
            auto* ce = new TiXmlElement("Channel");
            we->LinkEndChild(ce);
            // These three values are unsigned; TinyXML's int attribute would show those above
            // 2147483647 as negative.
            XmlWriter::SetAttribute(ce, "id", static_cast<unsigned long>(c->id));
            ce->SetAttribute("subStream", c->subStream);
            XmlWriter::SetAttribute(ce, "timeSpan", static_cast<unsigned long>(c->timeSpan));
            XmlWriter::SetAttribute(ce, "presetPos", static_cast<unsigned long>(c->presetPos));
            // SetAttribute takes a plain C string and knows no field width, so both texts are
            // terminated before use.
            c->deviceId[sizeof(c->deviceId) - 1] = 0;
            c->chlTitle[sizeof(c->chlTitle) - 1] = 0;
            if (c->deviceId[0])
                ce->SetAttribute("deviceId", c->deviceId);
            // The optional attributes are left out when they hold their "none" value: -1 here, 0
            // for devType and an empty text for the other two.
            if (c->no != -1)
                ce->SetAttribute("no", c->no);
            if (c->devType != 0)
                ce->SetAttribute("devType", c->devType);
            if (c->chlTitle[0])
                ce->SetAttribute("chlTitle", c->chlTitle);
        }
    }
    return PrintIntoBuffer(doc);
}

bool CTNLVMSOperate::Parse(const char* text)
{
    TiXmlDocument doc;
    const TiXmlElement* t = ParseTunnel(doc, text);
    if (!t)
        return false;
    CmdType = ReadNumber(t, "CmdType");
    SendType = ReadNumber(t, "SendType");
    Alarm = ReadNumber(t, "Alarm");
    ReadText(t, "ChannelIndex", ChannelIndex);
    ReadText(t, "AlarmId", AlarmId);
    const TiXmlElement* link = t->FirstChildElement("LinkCfg");
    if (!link)
        return true;
    WindowNum = ReadNumber(link, "WindowNum");
    // Must come before the loop below, because a Window element whose slot is still null is
    // skipped with all its channels.
    SetWindowCount(WindowNum);
    for (const TiXmlElement* we = link->FirstChildElement("Window"); we; we = we->NextSiblingElement("Window")) {
        const char* number = we->Attribute("wndNO");
        if (!number) {
            // A missing attribute ends the reading but still returns true, with everything read so
            // far kept. GetErrorText is where a caller learns of it.
            XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), "wndNO");
            return true;
        }
        // Subtracting in 64 bits keeps the smallest int from overflowing. "1" gives slot 0 and
        // "64" slot 63, while "0" and "65" fall outside and are skipped.
        const std::int64_t index = std::int64_t(XmlRead::ToInt32(number)) - 1;
        XMLProtocalWindow* w = index >= 0 && index < TNL_MAX_WINDOWS ? windows[index] : nullptr;
        if (!w)
            continue;
        for (const TiXmlElement* ce = we->FirstChildElement("Channel"); ce; ce = ce->NextSiblingElement("Channel")) {
            const char* required[] = {"id", "subStream", "timeSpan", "presetPos"};
            const char* values[4];
            // All four values are checked before the channel is created, so an incomplete element
            // never adds a half-filled one.
            for (int k = 0; k < 4; ++k) {
                values[k] = ce->Attribute(required[k]);
                if (!values[k]) {
                    XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), required[k]);
                    return true;
                }
            }
            XMLProtocalChannel* c = w->AddProtocalChannel(
                XmlRead::ToUInt32(values[0]), XmlRead::ToInt32(values[1]), XmlRead::ToUInt32(values[2]),
                XmlRead::ToUInt32(values[3]), 0);
            if (!c)
                continue;
            if (const char* v = ce->Attribute("deviceId"))
                XmlRead::CopyField(c->deviceId, v);
            if (const char* v = ce->Attribute("no"))
                c->no = XmlRead::ToInt32(v);
            if (const char* v = ce->Attribute("devType"))
                c->devType = XmlRead::ToInt32(v);
            if (const char* v = ce->Attribute("chlTitle"))
                XmlRead::CopyField(c->chlTitle, v);
        }
    }
    return true;
}
