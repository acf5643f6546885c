#pragma once
// The platform's organisation for the whole client: the tree the logic module fills and the
// lookup indexes over it, and the module's state and stream queries, all under one re-entrant
// lock held for the whole of every operation (the reload included).
//
// A node pointer from the store is valid until the next Reload, which deletes the whole tree.
// Use it on the thread that got it and copy what you need before another notification can be
// handled; never keep one across a reload. The device lists are the exception the dispatcher
// makes: a reload that fails (-1) is not followed by their refresh, so the tree it replaced is
// kept alive, with every tree replaced since, until a reload succeeds.

#include "model/FLNodes.h"

#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ILogicMdl;

constexpr int ORG_SERVER_SLOTS = 32;
// GetChannelPlayState: any level.
constexpr int ORG_ANY_LEVEL = 0x100;

class COrganizationStore {
public:
    COrganizationStore();
    ~COrganizationStore();
    COrganizationStore(const COrganizationStore&) = delete;
    COrganizationStore& operator=(const COrganizationStore&) = delete;

    void SetLogicMdl(ILogicMdl* logic);

    // Clears the tree, lets the module fill it, rebuilds the indexes. Returns the key of the
    // root's first department, or -1; after -1 the replaced nodes stay alive (see above).
    int Reload();

    CFLDevice* FindDeviceById(const char* deviceId);
    CFLChannel* FindChannelById(int channelId);
    CFLDepartment* FindDepartmentById(int departmentId);
    CFLAlarmHost* FindAlarmHostById(const char* hostId);
    CFLHostChannel* FindHostChannelById(int zoneId);
    CFLTelv* FindTelvById(const char* telvId);
    CFLTelvChannel* FindTelvChannelById(const char* channelId);
    // The first server slot whose name equals the text exactly.
    CFLServer* FindServerByName(const char* name);
    // By number within a node; the walk moves that list's cursor. Null for a null node.
    CFLChannel* FindDeviceChannel(CFLDevice* device, int number);
    CFLAlarm* FindDeviceAlarm(CFLDevice* device, int number);
    CFLHostChannel* FindHostChannel(CFLAlarmHost* host, int zone);
    CFLTelvChannel* FindTelvChannel(CFLTelv* telv, int number);
    // kind 2 a device by its identifier text, 3 a channel by the number in the text, other
    // kinds a device first, then a channel. 1 with both outputs set, -1 otherwise.
    int FindNodeWithParent(const char* id, CFLXmlNode** parent, CFLXmlNode** node, int kind);
    CFLXmlNode* GetParent(const CFLXmlNode* node);
    // The 32 server slots; count = slots in use.
    CFLServer** GetServerSlots(int* count);
    CFLOrganization* GetOrganization() { return &m_organization; }

    // State queries; 0 for a null identifier or while the module is not ready. 1 is online.
    int GetDeviceState(const char* deviceId);
    int GetServerState(const char* serverId);
    int GetAlarmHostState(const char* hostId);
    int GetHostChannelState(const char* hostId, int zone);

    // Stream queries over the module's tagWindowChannelInfo lists.
    int GetWindowChannels(std::vector<tagWindowChannelInfo>& out, HWND window);
    int GetActiveWindowChannel(HWND window, tagWindowChannelInfo* out);
    int GetChannelPlayRecords(std::vector<tagWindowChannelInfo>& out, const char* deviceId, int channel);
    int GetChannelPlayState(const char* deviceId, int channel, int levelMask);
    int GetChannelPlayMask(const char* deviceId, int channel);
    int QueryChannelFlag(const char* deviceId, int channel);

    // The store's lock, for a worker that must read a node across several calls.
    CCriticalSection& Lock() { return m_lock; }

private:
    CFLOrganization m_organization;
    std::unordered_map<std::string, CFLDevice*> m_devices;
    std::unordered_map<int, CFLChannel*> m_channels;
    std::unordered_map<const CFLXmlNode*, CFLXmlNode*> m_parents;
    std::unordered_map<std::string, CFLAlarmHost*> m_alarmHosts;
    std::unordered_map<int, CFLHostChannel*> m_hostChannels;
    std::unordered_map<std::string, CFLTelv*> m_telvs;
    std::unordered_map<std::string, CFLTelvChannel*> m_telvChannels;
    std::unordered_map<int, CFLDepartment*> m_departments;
    CFLServer* m_servers[ORG_SERVER_SLOTS];
    CCriticalSection m_lock;
    ILogicMdl* m_logic;
    // The trees replaced by failed reloads, which lists not refilled since may still show.
    std::vector<std::unique_ptr<CFLXmlNode>> m_keptTrees;

    void ClearIndexes();
    void IndexDepartment(CFLDepartment* department, int depth);
    // Asks the module for a stream list; false when it gave none. The buffer is always freed.
    bool QueryStreams(const char* deviceId, int channel, HWND window, bool byWindow,
                      std::vector<tagWindowChannelInfo>& records, int* result);
};
