#pragma once
// The concrete organisation nodes. The logic module writes their fields directly and hangs
// children in through the virtual operations; the client reads them. Texts are zero-terminated
// 8-bit texts (ANSI code page) within their widths.

#include "model/FLRights.h"
#include "model/FLXmlNode.h"

#include <cstddef>
#include <map>

// Fills a fixed text field, cut on a character boundary and zero-terminated.
void FLSetText(char* field, std::size_t width, const char* text);
template <std::size_t N>
void FLSetText(char (&field)[N], const char* text) { FLSetText(field, N, text); }
// Copies a zero-terminated text within one width into a field of the same width.
void FLCopyText(char* to, const char* from, std::size_t width);

// Operations of the keyed child lists: the caller chooses the key (the child's number).
template <typename T>
struct FLKeyedList {
    using Map = std::map<int, T*>;

    static int Add(Map& map, int key, T* child, CFLXmlNode* parent)
    {
        if (map.count(key))
            return -1;
        map[key] = child;
        if (child)
            child->SetParentNode(parent);
        return key;
    }
    static int Remove(Map& map, int key)
    {
        return map.erase(key) ? key : -1;
    }
    static int First(const Map& map, int& cursor)
    {
        if (map.empty())
            return -1;
        cursor = map.begin()->first;
        return cursor;
    }
    static T* Next(const Map& map, int& cursor)
    {
        auto it = map.find(cursor);
        if (it == map.end())
            return nullptr;
        ++it;
        if (it == map.end()) {
            cursor = -1;
            return nullptr;
        }
        cursor = it->first;
        return it->second;
    }
    static T* Get(const Map& map, int& cursor, int key)
    {
        auto it = map.find(key);
        if (it == map.end())
            return nullptr;
        cursor = key;
        return it->second;
    }
    static int IsValid(const Map& map, int cursor) { return map.count(cursor) ? 1 : 0; }
    static void DeleteAll(Map& map)
    {
        for (auto& [key, child] : map) {
            T* doomed = child;
            child = nullptr;
            delete doomed;
        }
        map.clear();
    }
    // Copies every child in key order and files the copy under the child's number; a child that
    // cannot be copied, or whose number is taken already, is left out.
    template <typename CloneFn>
    static void CopyInto(const Map& from, Map& to, CFLXmlNode* parent, CloneFn clone)
    {
        for (const auto& entry : from) {
            T* child = entry.second;
            if (!child)
                continue;
            if (T* copy = clone(child))
                if (Add(to, copy->m_nNumber, copy, parent) < 0)
                    delete copy;
        }
    }
};

class CFLOrganization : public CFLXmlNode {
public:
    CFLOrganization();
    // The root is never copied.
    virtual CFLXmlNode* Clone();

    BYTE m_byData[10240];
};

class CFLDepartment : public CFLXmlNode {
public:
    CFLDepartment();
    static CFLDepartment* Clone(const CFLDepartment* source);

    int m_nId;
    char m_szCode[32];
    char m_szTitle[32];  // shown as the department's name
};

class CFLChannel : public CFLXmlNode {
public:
    CFLChannel();
    virtual CFLChannel* Clone();

    int m_nNumber;       // number within its device; key in the device's channel list
    char m_szName[32];
    int m_nId;           // platform channel identifier; key of the channel index
    char m_szKind[32];   // "2": a PTZ camera
    int m_nState;        // not copied
};

class CFLAlarm : public CFLXmlNode {
public:
    CFLAlarm();
    static CFLAlarm* Clone(const CFLAlarm* source);

    int m_nNumber;
    char m_szName[32];
};

class CFLAlarmOut : public CFLXmlNode {
public:
    CFLAlarmOut();
    virtual CFLAlarmOut* Clone();

    int m_nNumber;
    char m_szName[32];
    int m_nValue;
    char m_szText[32];
};

class CFLDevice : public CFLXmlNode {
public:
    CFLDevice();
    ~CFLDevice() override;
    static CFLDevice* Clone(const CFLDevice* source);

    virtual int AddChannel(int key, CFLChannel* child);
    virtual int RemoveChannel(int key, int reserved = 0);
    virtual int GetChannelCount() const;
    virtual int FirstChannel();
    virtual CFLChannel* NextChannel();
    virtual CFLChannel* GetChannel(int key);
    virtual void SetChannelCursor(int key);
    virtual int IsValidChannel() const;

    virtual int AddAlarm(int key, CFLAlarm* child);
    virtual int RemoveAlarm(int key, int reserved = 0);
    virtual int GetAlarmCount() const;
    virtual int FirstAlarm();
    virtual CFLAlarm* NextAlarm();
    virtual CFLAlarm* GetAlarm(int key);
    virtual void SetAlarmCursor(int key);
    virtual int IsValidAlarm() const;

    virtual int AddAlarmOut(int key, CFLAlarmOut* child);
    virtual int RemoveAlarmOut(int key, int reserved = 0);
    virtual int GetAlarmOutCount() const;
    virtual int FirstAlarmOut();
    virtual CFLAlarmOut* NextAlarmOut();
    virtual CFLAlarmOut* GetAlarmOut(int key);
    virtual void SetAlarmOutCursor(int key);
    virtual int IsValidAlarmOut() const;

    const std::map<int, CFLChannel*>& Channels() const { return m_channels; }
    const std::map<int, CFLAlarm*>& Alarms() const { return m_alarms; }
    const std::map<int, CFLAlarmOut*>& AlarmOuts() const { return m_alarmOuts; }
    bool IsIpc() const;  // type "IPC": the device is itself its one channel (number 0)

    std::map<int, CFLChannel*> m_channels;
    std::map<int, CFLAlarm*> m_alarms;
    std::map<int, CFLAlarmOut*> m_alarmOuts;
    int m_nChannelCursor;
    int m_nAlarmCursor;
    int m_nAlarmOutCursor;
    char m_szId[32];            // platform identifier; key of the device index
    char m_szType[32];          // "IPC" marks a network camera
    char m_szTitle[32];
    char m_szDescription[256];
    int m_nReserved1;
    char m_szManufacturer[64];  // vendor key
    char m_szModel[32];
    char m_szIp[64];
    int m_nReserved2[2];
    char m_szReserved3[64];
    char m_szReserved4[32];
    int m_nReserved5;
    CFLRights m_rights;
};

class CFLServer : public CFLXmlNode {
public:
    static constexpr int kVmsChannels = 64;

    CFLServer();
    ~CFLServer() override;
    static CFLServer* Clone(const CFLServer* source);

    virtual int AddChannel(int key, CFLChannel* child);
    virtual int RemoveChannel(int key, int reserved = 0);
    virtual int GetChannelCount() const;
    virtual int FirstChannel();
    CFLChannel* GetAt(int key);
    CFLChannel* Next();
    int IsValidChannelCursor() const;

    bool IsCds() const;
    bool IsOnline() const { return m_nOnline != 0; }
    // 0 when that VMS output channel is unavailable; out of range reads 0.
    BYTE VmsChannelState(int channel) const;

    const std::map<int, CFLChannel*>& Channels() const { return m_channels; }

    char m_szName[32];    // server identifier (its number in decimal); the lookup key
    char m_szTitle[32];
    char m_szText2[32];
    char m_szText3[256];
    char m_szKind[32];    // such as "CDS"
    CFLRights m_rights;
    std::map<int, CFLChannel*> m_channels;
    int m_nChannelCursor;
    // Filled by the module beside the shared fields.
    int m_nOnline;
    BYTE m_byVmsChannelState[kVmsChannels];
    char m_szDisplayName[32];
};

class CFLHostChannel : public CFLXmlNode {
public:
    CFLHostChannel();
    virtual CFLHostChannel* Clone();

    int m_nNumber;      // zone number; list key
    char m_szName[32];
    int m_nId;          // key of the host-channel index
    int m_nValue;
    char m_szText[256];
};

class CFLAlarmHost : public CFLXmlNode {
public:
    CFLAlarmHost();
    ~CFLAlarmHost() override;
    static CFLAlarmHost* Clone(const CFLAlarmHost* source);

    virtual int AddZone(int key, CFLHostChannel* child);
    virtual int RemoveZone(int key, int reserved = 0);
    virtual int GetZoneCount() const;
    virtual int FirstZone();
    virtual void SetZoneCursor(int key);
    virtual int AddOutput(int key, CFLAlarmOut* child);
    virtual int RemoveOutput(int key, int reserved = 0);
    virtual int GetOutputCount() const;
    virtual int FirstOutput();
    virtual void SetOutputCursor(int key);

    CFLHostChannel* GetAt(int key);
    CFLHostChannel* Next();
    int IsValid() const;
    CFLAlarmOut* GetOutputAt(int key);
    CFLAlarmOut* NextOutput();
    int IsValidOutputCursor() const;

    const std::map<int, CFLHostChannel*>& Zones() const { return m_zones; }
    const std::map<int, CFLAlarmOut*>& Outputs() const { return m_outputs; }

    std::map<int, CFLHostChannel*> m_zones;
    std::map<int, CFLAlarmOut*> m_outputs;
    int m_nZoneCursor;
    int m_nOutputCursor;
    char m_szId[32];           // key of the alarm-host index
    char m_szTitle[32];
    char m_szDescription[256];
    int m_nValue;
    char m_szIp[64];
    int m_nValues[2];
    CFLHostRights m_rights;
};

class CFLTelvChannel : public CFLXmlNode {
public:
    CFLTelvChannel();
    virtual CFLTelvChannel* Clone();

    int m_nNumber;      // list key
    char m_szName[32];
    char m_szId[32];    // key of the Telv-channel index
    int m_nValue1;
    char m_szText[64];
    int m_nValue2;
};

class CFLTelv : public CFLXmlNode {
public:
    CFLTelv();
    ~CFLTelv() override;
    static CFLTelv* Clone(const CFLTelv* source);

    virtual int AddChannel(int key, CFLTelvChannel* child);
    virtual int RemoveChannel(int key, int reserved = 0);
    virtual int GetChannelCount() const;
    virtual int FirstChannel();
    virtual void SetChannelCursor(int key);
    CFLTelvChannel* GetAt(int key);
    CFLTelvChannel* Next();
    int IsValidChannelCursor() const;

    const std::map<int, CFLTelvChannel*>& Channels() const { return m_channels; }

    char m_szId[32];           // key of the Telv index
    char m_szName[32];
    int m_nValue;
    char m_szIp[64];
    char m_szText3[64];
    char m_szDescription[256];
    CFLTelvRights m_rights;
    std::map<int, CFLTelvChannel*> m_channels;
    int m_nChannelCursor;
};
