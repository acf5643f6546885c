/*
 * Supplies the input for device-tree tests and the means to read the result. The builders allocate
 * model objects, fill in ids and titles and attach the children to their parent, then return a raw
 * pointer that the caller has to hand on. TreeLogic answers the queries from containers that a
 * test sets beforehand, looked up by device id and channel. Outline and FindItemByText read a
 * filled tree back, following first child and next sibling.
 */
#pragma once
// Small organisations for the device-tree tests: a scripted logic module whose streams,
// recordings, alarms and states are set per channel, builders of nodes with every right, and
// an outline of a tree ("HQ[Gate,Recorder[Lobby]]") to compare whole fills at once.

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "skin/DeviceTreeFill.h"
#include "skin/MyTreeCtrl.h"
#include "tests/model/FakeLogic.h"

#include <QString>
#include <QStringList>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class TreeLogic : public FakeLogic {
public:
    using Key = std::pair<std::string, int>;
    // Keyed by device id and channel, in the order of the Play calls. A channel without an entry
    // reports no streams.
    std::map<Key, std::vector<tagWindowChannelInfo>> channelStreams;
    std::set<Key> recorded;
    std::set<std::tuple<std::string, int, int, int>> alarms;  // id, channel, type, category
    std::set<std::string> unknown;                              // FindByName fails for these

    // Appends, so two calls for one channel give it two streams. The level comes before active
    // here, but Stream takes active first.
    void Play(const char* id, int channel, int level = 1, int active = 1)
    {
        channelStreams[{id, channel}].push_back(Stream(id, channel, active, level));
    }
    int GetChannelStreams(const char* id, int channel, int, DWORD* buffer, int* count) override
    {
        // A null id is looked up as the empty text, since std::string cannot be built from a null
        // pointer.
        const auto it = channelStreams.find({id ? id : "", channel});
        // A named empty vector lets the reference below bind to storage that lives until the
        // return, without copying the found list.
        const std::vector<tagWindowChannelInfo> none;
        // An empty list still hands out a block, from NewMemory(1), so the caller gets a token
        // even when the count is 0.
        const auto& list = it == channelStreams.end() ? none : it->second;
        *count = int(list.size());
        *buffer = list.empty() ? NewMemory(1) : NewMemoryCopy(list.data(), list.size() * sizeof(tagWindowChannelInfo));
        return 0;
    }
    bool IsChannelRecording(const char* id, int channel, int) override { return recorded.count({id ? id : "", channel}); }
    // The return value is 0 either way; only the byte in out tells whether the alarm was set.
    int QueryAlarmState(const char* id, int channel, int type, BYTE* out, int category) override
    {
        *out = alarms.count({id ? id : "", channel, type, category}) ? 1 : 0;
        return 0;
    }
    int FindByName(const char* name, int* state) override
    {
        // Returns before state is written. Names that are not listed go on to the base class.
        if (unknown.count(name ? name : ""))
            return -1;
        return FakeLogic::FindByName(name, state);
    }
};

// Nodes with every right granted (the test then takes away what it needs).
inline CFLDepartment* MakeDepartment(int id, const char* title)
{
    auto* d = new CFLDepartment;
    d->m_nId = id;
    FLSetText(d->m_szTitle, title);
    return d;
}

inline void GrantAll(CFLRights& r)
{
    // The bounds are the class's own constants, so the loops follow the arrays when their size
    // changes.
    for (int v = 0; v < CFLRights::kValues; ++v)
        r.SetValue(v, 1);
    for (int a = 0; a < CFLRights::kArrays; ++a)
        for (int n = 0; n < CFLRights::kNumbers; ++n)
            r.SetNumberByte(a, n, 1);
}

// A device with channels numbered 1..channels (ids id*100 + number), or an "IPC" device.
inline CFLDevice* MakeDevice(const char* id, const char* type, const char* title, int channels = 0,
                             const char* channelKind = "")
{
    auto* d = new CFLDevice;
    FLSetText(d->m_szId, id);
    FLSetText(d->m_szType, type);
    FLSetText(d->m_szTitle, title);
    for (int n = 1; n <= channels; ++n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        // Device "101" gets channel ids 10101, 10102 and so on. The id must be numeric once there
        // are channels, as std::stoi throws otherwise; with none it may be any text. Ids stay
        // distinct between devices up to 100 channels.
        c->m_nId = std::stoi(id) * 100 + n;
        FLSetText(c->m_szName, (std::string(title) + " " + std::to_string(n)).c_str());
        FLSetText(c->m_szKind, channelKind);
        d->AddChannel(n, c);
    }
    GrantAll(d->m_rights);
    return d;
}

inline void AddAlarmInput(CFLDevice* device, int number, const char* name)
{
    auto* a = new CFLAlarm;
    a->m_nNumber = number;
    FLSetText(a->m_szName, name);
    device->AddAlarm(number, a);
}

// Channels count from 0 here, not from 1 as in MakeDevice. Their ids start at 90000 for each
// server, so two servers with channels share channel ids.
inline CFLServer* MakeServer(const char* id, const char* title, int channels)
{
    auto* s = new CFLServer;
    FLSetText(s->m_szName, id);
    FLSetText(s->m_szTitle, title);
    for (int n = 0; n < channels; ++n) {
        auto* c = new CFLChannel;
        c->m_nNumber = n;
        c->m_nId = 90000 + n;
        FLSetText(c->m_szName, ("out " + std::to_string(n)).c_str());
        s->AddChannel(n, c);
    }
    GrantAll(s->m_rights);
    return s;
}

// Sets just the first right instead of calling GrantAll. Zone ids are 7001, 7002 and so on for
// each host.
inline CFLAlarmHost* MakeHost(const char* id, const char* title, int zones)
{
    auto* h = new CFLAlarmHost;
    FLSetText(h->m_szId, id);
    FLSetText(h->m_szTitle, title);
    h->m_rights.m_nValues[0] = 1;
    for (int n = 1; n <= zones; ++n) {
        auto* z = new CFLHostChannel;
        z->m_nNumber = n;
        z->m_nId = 7000 + n;
        FLSetText(z->m_szName, ("zone " + std::to_string(n)).c_str());
        h->AddZone(n, z);
    }
    return h;
}

inline CFLTelv* MakeTelv(const char* id, const char* name, int channels)
{
    auto* t = new CFLTelv;
    FLSetText(t->m_szId, id);
    FLSetText(t->m_szName, name);
    t->m_rights.m_nValue = 1;
    for (int n = 1; n <= channels; ++n) {
        auto* c = new CFLTelvChannel;
        c->m_nNumber = n;
        FLSetText(c->m_szName, ("lane " + std::to_string(n)).c_str());
        FLSetText(c->m_szId, (std::string(id) + "-" + std::to_string(n)).c_str());
        t->AddChannel(n, c);
        // The right is held per channel number, so it is set along with the channel it belongs to.
        t->m_rights.SetChannelByte(0, n, 1);
    }
    return t;
}

// "Text[child,child[...]]" in tree order; with images "Text:image".
inline QString Outline(const CMyTreeCtrl& tree, HTREEITEM first, bool images)
{
    QStringList parts;
    for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) {
        QString part = tree.GetItemText(i);
        if (images) {
            int image = 0, selected = 0;
            tree.GetItemImage(i, image, selected);
            part += QLatin1Char(':') + QString::number(image);
        }
        // The brackets appear only around children, so a leaf is its bare text. With images a
        // small tree reads "HQ:0[Gate:1]".
        if (HTREEITEM child = tree.GetChildItem(i))
            part += QLatin1Char('[') + Outline(tree, child, images) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QString Outline(const CMyTreeCtrl& tree, bool images = false)
{
    return Outline(tree, tree.GetRootItem(), images);
}

inline bool IsExpanded(const CMyTreeCtrl& tree, HTREEITEM item)
{
    return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Depth first, a node before its children, and the first match wins when texts repeat. A given
// start is searched together with its later siblings, not just its own subtree.
inline HTREEITEM FindItemByText(const CMyTreeCtrl& tree, const QString& text, HTREEITEM from = nullptr)
{
    for (HTREEITEM i = from ? from : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text)
            return i;
        // The child must be checked first: a null start means the root, so passing one on would
        // restart the search without end.
        if (HTREEITEM child = tree.GetChildItem(i))
            if (HTREEITEM found = FindItemByText(tree, text, child))
                return found;
    }
    return nullptr;
}
