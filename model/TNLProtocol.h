#pragma once
// Tunnel messages exchanged with VMS and CDS servers through the logic module: XML texts with
// root "Tunnel" and a "CmdType". Each class keeps one command's values in fixed fields, prints
// them into a buffer of its own (Build) and reads them back from a received text (Parse).

#include "model/AddRefAble.h"
#include "model/ProtocalWindow.h"

#include <cstdint>
#include <memory>

class TiXmlDocument;
class TiXmlElement;

constexpr int TNL_CMD_ALARM = 1001;
constexpr int TNL_CMD_ALARM_VERIFY = 1002;
constexpr int TNL_CMD_VMS_OPERATE = 1500;

constexpr int TNL_MAX_LINK_CHANNELS = 16;
constexpr int TNL_MAX_WINDOWS = 64;

class CTNLProtocolBase : public YV_IAddRefAble {
public:
    CTNLProtocolBase();
    ~CTNLProtocolBase() override;

    // Prints the message into its own buffer; the text stays valid until the next Build.
    virtual bool Build();
    // Reads the fields from a received text; false without a root element "Tunnel".
    virtual bool Parse(const char* text);

    // The built text, or "" when there is none.
    const char* GetBuffer() const;
    int GetCapacity() const { return m_nCapacity; }
    // The CmdType of a received text; 0 without "Tunnel".
    static int PeekCmdType(const char* text);

    int CmdType;

protected:
    // The document frame every message starts with; returns the "Tunnel" element.
    static TiXmlElement* StartDocument(TiXmlDocument& document, int cmdType);
    // Prints into a buffer that starts at 8192 bytes and grows four times over until it fits.
    bool PrintIntoBuffer(const TiXmlDocument& document);
    // The "Tunnel" root of a parsed text, or null.
    static const TiXmlElement* ParseTunnel(TiXmlDocument& document, const char* text);

private:
    std::unique_ptr<char[]> m_buffer;
    int m_nCapacity;
};

struct tagTNLLinkChannel {
    std::int32_t WndIndex;
    char DeviceID[32];
    char ChannelID[32];
    std::int32_t ChannelIndex;
    char Manufacturer[8];
    std::int32_t TimeSpan;
    std::int32_t PrePos;
};

class CTNLAlarm : public CTNLProtocolBase {
public:
    CTNLAlarm();
    bool Build() override;
    bool Parse(const char* text) override;

    char ReportUserName[64];
    std::int64_t AlarmTime;  // seconds since 1970 UTC; 0 none
    std::int32_t AlarmLevel;
    char DeviceID[32];
    char DeviceName[64];
    char ChannelID[32];
    char ChannelName[64];
    char DeviceType[32];
    char OrganiseName[32];
    std::int32_t ChannelIndex;
    std::int32_t AlarmType;
    std::int32_t DevClass;
    std::int32_t VideoChannelNum;  // only the first 16 entries are ever used
    tagTNLLinkChannel LinkChannels[TNL_MAX_LINK_CHANNELS];
};

class CTNLAlarmVerify : public CTNLProtocolBase {
public:
    CTNLAlarmVerify();
    bool Build() override;
    bool Parse(const char* text) override;

    char ReportUserName[64];
    std::int64_t AlarmTime;
    std::int32_t AlarmLevel;
    char DeviceID[32];
    char ChannelID[32];
    char DeviceType[32];
    std::int32_t ChannelIndex;
    std::int32_t AlarmType;
    std::int32_t DevClass;
};

class CTNLVMSOperate : public CTNLProtocolBase {
public:
    // The byte a sender stores in ChannelIndex to mark a position; it travels as that raw byte.
    static constexpr char kChannelMark = 0x01;

    CTNLVMSOperate();
    ~CTNLVMSOperate() override;
    bool Build() override;
    bool Parse(const char* text) override;

    // n above 64: -1, nothing changed. Otherwise WindowNum = n and every missing window of
    // 0..n-1 is created; 0.
    int SetWindowCount(int n);
    // Marks one position of the ChannelIndex map (0..62); false outside.
    bool MarkChannel(int position);
    bool IsChannelMarked(int position) const;
    const char* GetErrorText() const { return m_szError; }

    std::int32_t WindowNum;
    std::int32_t SendType;
    std::int32_t Alarm;
    char ChannelIndex[64];
    XMLProtocalWindow* windows[TNL_MAX_WINDOWS];
    char AlarmId[256];

private:
    char m_szError[256];

    void NormaliseChannelIndex();
};

namespace TNLTime {
// "%04d-%02d-%02d %02d:%02d:%02d" in local time; "0" for a time that cannot be converted.
void Format(std::int64_t time, char* out, std::size_t size);
// The reverse, taken as standard local time; 0 when it cannot be converted.
std::int64_t Parse(const char* text);
}  // namespace TNLTime
