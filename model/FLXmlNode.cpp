/*
 * Holds a tree node's children in five separate maps, one per kind, and serves each kind's public
 * operations through one set of shared helpers. AddTo draws a key from the collection's counter
 * and sets the child's parent. The cursor is a stored key, so a walk starts with a First call and
 * goes on with Next until null, while Add, Get and Remove move the same cursor. The node owns what
 * its maps hold: destruction and Clear delete the children, and a Remove operation gives the
 * ownership up.
 */
#include "model/FLXmlNode.h"

CFLXmlNode::CFLXmlNode()
    : m_nType(FL_NODE_ORGANIZATION)
    , m_pParent(nullptr)
{
}

CFLXmlNode::~CFLXmlNode()
{
    DeleteAllChildren();
}

void CFLXmlNode::DeleteAllChildren()
{
    for (FLNodeCollection* c : {&m_departments, &m_devices, &m_servers, &m_alarmHosts, &m_telvs}) {
        for (auto& [key, child] : c->children) {
            CFLXmlNode* doomed = child;
            // The slot is emptied before the delete, so code that reaches this map while the child
            // is being destroyed finds null and not a dying node.
            child = nullptr;
            delete doomed;
        }
        c->children.clear();
    }
}

// Keys run from 0 in each collection and are not reused: add, add, remove 1, add gives 0, 1 and
// then 2. A taken key can arise once CopyCountersTo has set the counter of a node that already
// holds children. On -1 nothing changes and the child stays with the caller.
int CFLXmlNode::AddTo(FLNodeCollection& c, CFLXmlNode* child)
{
    const int key = c.nextKey;
    if (c.children.count(key))
        return -1;
    ++c.nextKey;
    c.children[key] = child;
    if (child)
        child->m_pParent = this;
    c.cursor = key;
    return key;
}

// Returns the key, not the node, so a caller that wants the child must fetch its pointer first.
// The cursor is left on the erased key: IsValidOf then answers 0 and NextOf null until First, Get
// or Add sets it again.
int CFLXmlNode::RemoveFrom(FLNodeCollection& c, int key)
{
    auto it = c.children.find(key);
    if (it == c.children.end())
        return -1;
    c.children.erase(it);
    c.cursor = key;
    return key;
}

// A hit moves the cursor, so NextOf goes on from that key. On a miss the department collection
// keeps its cursor, while the other four drop it to -1.
CFLXmlNode* CFLXmlNode::GetFrom(FLNodeCollection& c, int key, bool absentClearsCursor)
{
    auto it = c.children.find(key);
    if (it == c.children.end()) {
        if (absentClearsCursor)
            c.cursor = -1;
        return nullptr;
    }
    c.cursor = key;
    return it->second;
}

// With keys 0, 2, 5 and the cursor on 2 this gives the child at 5; the next call gives null and
// sets the cursor to -1. Keeping a key and not an iterator means an erased child leaves nothing
// dangling.
CFLXmlNode* CFLXmlNode::NextOf(FLNodeCollection& c)
{
    auto it = c.children.find(c.cursor);
    if (it == c.children.end())
        return nullptr;
    ++it;
    if (it == c.children.end()) {
        c.cursor = -1;
        return nullptr;
    }
    c.cursor = it->first;
    return it->second;
}

// An empty collection leaves the cursor as it was.
int CFLXmlNode::FirstOf(FLNodeCollection& c)
{
    if (c.children.empty())
        return -1;
    c.cursor = c.children.begin()->first;
    return c.cursor;
}

int CFLXmlNode::IsValidOf(const FLNodeCollection& c)
{
    return c.children.count(c.cursor) ? 1 : 0;
}

int CFLXmlNode::AddDepartment(int, CFLXmlNode* child) { return AddTo(m_departments, child); }
int CFLXmlNode::RemoveDepartment(int key, int) { return RemoveFrom(m_departments, key); }
int CFLXmlNode::AddDevice(int, CFLXmlNode* child) { return AddTo(m_devices, child); }
int CFLXmlNode::RemoveDevice(int key, int) { return RemoveFrom(m_devices, key); }
int CFLXmlNode::AddServer(int, CFLXmlNode* child) { return AddTo(m_servers, child); }
int CFLXmlNode::RemoveServer(int key, int) { return RemoveFrom(m_servers, key); }
int CFLXmlNode::AddAlarmHost(int, CFLXmlNode* child) { return AddTo(m_alarmHosts, child); }
int CFLXmlNode::RemoveAlarmHost(int key, int) { return RemoveFrom(m_alarmHosts, key); }
int CFLXmlNode::AddTelv(int, CFLXmlNode* child) { return AddTo(m_telvs, child); }
int CFLXmlNode::RemoveTelv(int key, int) { return RemoveFrom(m_telvs, key); }

CFLXmlNode* CFLXmlNode::GetDepartment(int key) { return GetFrom(m_departments, key, false); }
int CFLXmlNode::GetDepartmentCount() const { return int(m_departments.children.size()); }
CFLXmlNode* CFLXmlNode::NextDepartment() { return NextOf(m_departments); }
int CFLXmlNode::FirstDepartment() { return FirstOf(m_departments); }
int CFLXmlNode::IsValidDepartment() const { return IsValidOf(m_departments); }

CFLXmlNode* CFLXmlNode::GetDevice(int key) { return GetFrom(m_devices, key, true); }
int CFLXmlNode::GetDeviceCount() const { return int(m_devices.children.size()); }
CFLXmlNode* CFLXmlNode::NextDevice() { return NextOf(m_devices); }
int CFLXmlNode::FirstDevice() { return FirstOf(m_devices); }
int CFLXmlNode::IsValidDevice() const { return IsValidOf(m_devices); }

CFLXmlNode* CFLXmlNode::GetServer(int key) { return GetFrom(m_servers, key, true); }
int CFLXmlNode::GetServerCount() const { return int(m_servers.children.size()); }
CFLXmlNode* CFLXmlNode::NextServer() { return NextOf(m_servers); }
int CFLXmlNode::FirstServer() { return FirstOf(m_servers); }
int CFLXmlNode::IsValidServer() const { return IsValidOf(m_servers); }

CFLXmlNode* CFLXmlNode::GetAlarmHost(int key) { return GetFrom(m_alarmHosts, key, true); }
int CFLXmlNode::GetAlarmHostCount() const { return int(m_alarmHosts.children.size()); }
CFLXmlNode* CFLXmlNode::NextAlarmHost() { return NextOf(m_alarmHosts); }
int CFLXmlNode::FirstAlarmHost() { return FirstOf(m_alarmHosts); }
int CFLXmlNode::IsValidAlarmHost() const { return IsValidOf(m_alarmHosts); }

CFLXmlNode* CFLXmlNode::GetTelv(int key) { return GetFrom(m_telvs, key, true); }
int CFLXmlNode::GetTelvCount() const { return int(m_telvs.children.size()); }
CFLXmlNode* CFLXmlNode::NextTelv() { return NextOf(m_telvs); }
int CFLXmlNode::FirstTelv() { return FirstOf(m_telvs); }
int CFLXmlNode::IsValidTelv() const { return IsValidOf(m_telvs); }

int CFLXmlNode::GetType() const { return m_nType; }

bool CFLXmlNode::Clear()
{
    DeleteAllChildren();
    // The counters are left alone, so a child added later does not take the key of a deleted one.
    for (FLNodeCollection* c : {&m_departments, &m_devices, &m_servers, &m_alarmHosts, &m_telvs})
        c->cursor = -1;
    return false;
}

void CFLXmlNode::HandChildrenTo(CFLXmlNode& keeper)
{
    // Both arrays must name the collections in the same order, since they are paired by index.
    FLNodeCollection* from[] = {&m_departments, &m_devices, &m_servers, &m_alarmHosts, &m_telvs};
    FLNodeCollection* to[] = {&keeper.m_departments, &keeper.m_devices, &keeper.m_servers, &keeper.m_alarmHosts,
                              &keeper.m_telvs};
    for (int i = 0; i < 5; ++i) {
        // merge moves the map entries without copying nodes. With keys 0 and 1 here and 1 in the
        // keeper, 0 moves over and 1 stays behind to be deleted. The keeper's own counters and
        // cursors are not changed.
        to[i]->children.merge(from[i]->children);
        // A key the keeper held already keeps its node; the one left here goes as Clear does.
        for (auto& [key, child] : from[i]->children)
            delete child;
        from[i]->children.clear();
        from[i]->cursor = -1;
    }
}

void CFLXmlNode::CopyCountersTo(CFLXmlNode* target) const
{
    const FLNodeCollection* from[] = {&m_devices, &m_servers, &m_alarmHosts, &m_telvs, &m_departments};
    FLNodeCollection* to[] = {&target->m_devices, &target->m_servers, &target->m_alarmHosts,
                              &target->m_telvs, &target->m_departments};
    for (int i = 0; i < 5; ++i) {
        to[i]->cursor = from[i]->cursor;
        to[i]->nextKey = from[i]->nextKey;
    }
}

void CFLXmlNode::CopyTo(CFLXmlNode* target)
{
    if (!target)
        return;
    // Counters go first because the Add operations draw keys from them: a source with keys 0 to 2
    // and next key 3 gives copies at 3, 4 and 5.
    CopyCountersTo(target);
    CopyChildrenTo(target);
}
