#pragma once
// Base of every organisation node: a type code, a parent and five keyed child collections
// (departments, devices, servers, alarm hosts, Telv servers), each with a cursor and a
// next-key counter. The logic module fills the tree through these virtual operations.

#include "model/AddRefAble.h"

#include <map>

enum FLNodeType {
    FL_NODE_ORGANIZATION = 0,
    FL_NODE_DEPARTMENT = 1,
    FL_NODE_DEVICE = 2,
    FL_NODE_CHANNEL = 3,
    FL_NODE_ALARM = 4,
    FL_NODE_SERVER = 5,
    FL_NODE_ALARMHOST = 6,
    FL_NODE_HOSTCHANNEL = 7,
    FL_NODE_TELV = 8,
    FL_NODE_TELVCHANNEL = 9,
    FL_NODE_ALARMOUT = 10,
};

class CFLXmlNode;
using FLNodeMap = std::map<int, CFLXmlNode*>;

// One base collection: children under keys handed out by the counter, which only grows.
struct FLNodeCollection {
    int cursor = -1;
    int nextKey = 0;
    FLNodeMap children;
};

class CFLXmlNode : public YV_IAddRefAble {
public:
    CFLXmlNode();
    // Deletes the children still held in the five collections.
    ~CFLXmlNode() override;

    // Add: the reserved argument is ignored. Returns the key, or -1 when the key that the
    // counter gives is taken. Remove hands the child back without deleting it.
    virtual int AddDepartment(int reserved, CFLXmlNode* child);
    virtual int RemoveDepartment(int key, int reserved = 0);
    virtual int AddDevice(int reserved, CFLXmlNode* child);
    virtual int RemoveDevice(int key, int reserved = 0);
    virtual int AddServer(int reserved, CFLXmlNode* child);
    virtual int RemoveServer(int key, int reserved = 0);
    virtual int AddAlarmHost(int reserved, CFLXmlNode* child);
    virtual int RemoveAlarmHost(int key, int reserved = 0);
    virtual int AddTelv(int reserved, CFLXmlNode* child);
    virtual int RemoveTelv(int key, int reserved = 0);

    // First returns a key (-1 when empty), Next returns a child (null at the end).
    virtual CFLXmlNode* GetDepartment(int key);
    virtual int GetDepartmentCount() const;
    virtual CFLXmlNode* NextDepartment();
    virtual int FirstDepartment();
    virtual int IsValidDepartment() const;

    virtual CFLXmlNode* GetDevice(int key);
    virtual int GetDeviceCount() const;
    virtual CFLXmlNode* NextDevice();
    virtual int FirstDevice();
    virtual int IsValidDevice() const;

    virtual CFLXmlNode* GetServer(int key);
    virtual int GetServerCount() const;
    virtual CFLXmlNode* NextServer();
    virtual int FirstServer();
    virtual int IsValidServer() const;

    virtual CFLXmlNode* GetAlarmHost(int key);
    virtual int GetAlarmHostCount() const;
    virtual CFLXmlNode* NextAlarmHost();
    virtual int FirstAlarmHost();
    virtual int IsValidAlarmHost() const;

    virtual CFLXmlNode* GetTelv(int key);
    virtual int GetTelvCount() const;
    virtual CFLXmlNode* NextTelv();
    virtual int FirstTelv();
    virtual int IsValidTelv() const;

    virtual int GetType() const;
    // Deletes every child of the five collections; the key counters keep counting. Returns false.
    virtual bool Clear();
    // As Clear, but the children go to the keeper, which deletes them when it goes.
    void HandChildrenTo(CFLXmlNode& keeper);
    // Copies counters and cursors, then deep copies of the children added with the target's
    // Add operations (so the copies get keys counted on from the source's next keys).
    virtual void CopyTo(CFLXmlNode* target);

    CFLXmlNode* GetParentNode() const { return m_pParent; }
    void SetParentNode(CFLXmlNode* parent) { m_pParent = parent; }

    // Read access for walkers that must not move a cursor (indexing, copies).
    const FLNodeMap& Departments() const { return m_departments.children; }
    const FLNodeMap& Devices() const { return m_devices.children; }
    const FLNodeMap& Servers() const { return m_servers.children; }
    const FLNodeMap& AlarmHosts() const { return m_alarmHosts.children; }
    const FLNodeMap& Telvs() const { return m_telvs.children; }

protected:
    int m_nType;

    // Shared by the concrete copies: copy the counters and cursors of the five collections.
    void CopyCountersTo(CFLXmlNode* target) const;
    // Adds deep copies of this node's five collections to the target through its Add
    // operations, in the order devices, departments, servers, alarm hosts, Telv servers.
    void CopyChildrenTo(CFLXmlNode* target) const;
    void DeleteAllChildren();

private:
    FLNodeCollection m_devices;
    FLNodeCollection m_servers;
    FLNodeCollection m_alarmHosts;
    FLNodeCollection m_telvs;
    FLNodeCollection m_departments;
    CFLXmlNode* m_pParent;

    int AddTo(FLNodeCollection& c, CFLXmlNode* child);
    static int RemoveFrom(FLNodeCollection& c, int key);
    static CFLXmlNode* GetFrom(FLNodeCollection& c, int key, bool absentClearsCursor);
    static CFLXmlNode* NextOf(FLNodeCollection& c);
    static int FirstOf(FLNodeCollection& c);
    static int IsValidOf(const FLNodeCollection& c);
};

// Walks keyed child maps the way the node operations do, without moving a cursor.
template <typename T, typename F>
void ForEachChildAs(const FLNodeMap& map, F&& f)
{
    for (const auto& [key, child] : map) {
        if (auto* typed = dynamic_cast<T*>(child))
            f(typed);
    }
}
