// Fills the client's organisation tree with what the logged-in user may see.
#include "platform/logic/SimLogicMdl.h"

#include "model/FLNodes.h"

namespace {

void SetText(char* field, std::size_t width, const QByteArray& text) { FLSetText(field, width, text.constData()); }
// Takes the width from the array itself, so it cannot differ from the field's real size.
template <std::size_t N>
void SetText(char (&field)[N], const QByteArray& text) { SetText(field, N, text); }

// `numbers` is the highest number in use, not a count, so the loop includes it: 3 grants 0 to 3.
// Numbers from kNumbers on are cut off.
void GrantDevice(CFLRights& r, const SimUser& u, int numbers)
{
    r.SetValue(0, 1);
    r.SetValue(1, 1);
    r.SetValue(2, u.live);
    r.SetValue(4, u.ptz);
    r.SetValue(5, u.playback);
    r.SetValue(8, u.alarm);
    r.SetValue(10, u.talk);
    for (int n = 0; n <= numbers && n < CFLRights::kNumbers; ++n) {
        r.SetNumberByte(0, n, u.live);
        r.SetNumberByte(1, n, u.playback);
        r.SetNumberByte(3, n, u.ptz);
        r.SetNumberByte(4, n, u.alarm);
    }
}

}  // namespace

// Calls itself for sub-departments. The caller holds m_stateMutex and has checked that m_user is a
// valid index. A node belongs to its parent once the Add call accepts it; a negative result means
// it was not taken, so it is deleted here.
void CSimLogicMdl::FillDepartment(CFLDepartment* node, const SimDepartment& dep) const
{
    const SimUser& user = m_desc.users[size_t(m_user)];
    node->m_nId = dep.id;
    SetText(node->m_szCode, dep.code);
    SetText(node->m_szTitle, dep.title);
    for (const SimDepartment& sub : dep.departments) {
        auto* child = new CFLDepartment;
        FillDepartment(child, sub);
        if (node->AddDepartment(0, child) < 0)
            delete child;
    }
    for (const SimDevice& d : dep.devices) {
        auto* dev = new CFLDevice;
        SetText(dev->m_szId, d.id);
        SetText(dev->m_szType, d.type);
        SetText(dev->m_szTitle, d.title);
        SetText(dev->m_szDescription, d.description);
        SetText(dev->m_szManufacturer, d.vendor);
        SetText(dev->m_szModel, d.model);
        SetText(dev->m_szIp, d.ip);
        // Starts at 0, so a device without channels or alarm inputs still gets the rights for
        // number 0.
        int highest = 0;
        for (const SimChannel& c : d.channels) {
            auto* ch = new CFLChannel;
            ch->m_nNumber = c.number;
            ch->m_nId = c.id;
            SetText(ch->m_szName, c.name);
            SetText(ch->m_szKind, c.kind);
            // A channel has no state of its own here; it shows that of its device.
            ch->m_nState = DeviceOnlineLocked(d.id) ? 1 : 0;
            if (dev->AddChannel(c.number, ch) < 0)
                delete ch;
            highest = std::max(highest, c.number);
        }
        for (const SimNumbered& a : d.alarmIns) {
            auto* in = new CFLAlarm;
            in->m_nNumber = a.number;
            SetText(in->m_szName, a.name);
            if (dev->AddAlarm(a.number, in) < 0)
                delete in;
            // Channels and alarm inputs share one range of rights, so the higher number of the two
            // sets its end. Alarm outputs do not extend it.
            highest = std::max(highest, a.number);
        }
        for (const SimNumbered& o : d.alarmOuts) {
            auto* outNode = new CFLAlarmOut;
            outNode->m_nNumber = o.number;
            SetText(outNode->m_szName, o.name);
            if (dev->AddAlarmOut(o.number, outNode) < 0)
                delete outNode;
        }
        // Has to follow the loops above, which work out `highest`.
        GrantDevice(dev->m_rights, user, highest);
        if (node->AddDevice(0, dev) < 0)
            delete dev;
    }
    for (const SimServer& s : dep.servers) {
        auto* srv = new CFLServer;
        SetText(srv->m_szName, QByteArray::number(s.id));
        SetText(srv->m_szTitle, s.title);
        SetText(srv->m_szDisplayName, s.title);
        SetText(srv->m_szKind, s.kind);
        SetText(srv->m_szText3, s.ip);
        // A server shows as online only while the platform itself is connected.
        srv->m_nOnline = (m_connected && s.online) ? 1 : 0;
        for (int i = 0; i < CFLServer::kVmsChannels; ++i)
            srv->m_byVmsChannelState[i] = 1;
        srv->m_rights.SetValue(0, 1);
        srv->m_rights.SetValue(8, user.alarm);  // alarm reports, confirmations and alarm windows
        srv->m_rights.SetValue(9, user.send);
        // One running screen number covers two arrays of kNumbers bytes: screen 0 is byte 0 of
        // array 5, and screen kNumbers is byte 0 of array 6.
        for (int screen = 0; screen < 2 * CFLRights::kNumbers; ++screen)
            srv->m_rights.SetNumberByte(5 + screen / CFLRights::kNumbers, screen % CFLRights::kNumbers, user.send);
        if (node->AddServer(0, srv) < 0)
            delete srv;
    }
    for (const SimAlarmHost& h : dep.alarmHosts) {
        auto* host = new CFLAlarmHost;
        SetText(host->m_szId, h.id);
        SetText(host->m_szTitle, h.title);
        SetText(host->m_szIp, h.ip);
        host->m_rights.m_nValues[0] = 1;
        for (const SimNumbered& z : h.zones) {
            auto* zone = new CFLHostChannel;
            zone->m_nNumber = z.number;
            // An id that is not a number becomes 0.
            zone->m_nId = z.id.toInt();
            SetText(zone->m_szName, z.name);
            if (host->AddZone(z.number, zone) < 0)
                delete zone;
            // The demo's user may arm, disarm, bypass and use every zone.
            for (int array = 0; array <= 3; ++array)
                host->m_rights.SetZoneByte(array, z.number, 1);
        }
        for (const SimNumbered& o : h.outputs) {
            auto* output = new CFLAlarmOut;
            output->m_nNumber = o.number;
            SetText(output->m_szName, o.name);
            if (host->AddOutput(o.number, output) < 0)
                delete output;
        }
        if (node->AddAlarmHost(0, host) < 0)
            delete host;
    }
    for (const SimTelv& t : dep.telvs) {
        auto* telv = new CFLTelv;
        SetText(telv->m_szId, t.id);
        SetText(telv->m_szName, t.name);
        SetText(telv->m_szIp, t.ip);
        telv->m_rights.m_nValue = 1;
        for (const SimNumbered& c : t.channels) {
            auto* ch = new CFLTelvChannel;
            ch->m_nNumber = c.number;
            SetText(ch->m_szName, c.name);
            SetText(ch->m_szId, c.id);
            if (telv->AddChannel(c.number, ch) < 0)
                delete ch;
            // Set by number, whether or not the channel was accepted above.
            telv->m_rights.SetChannelByte(0, c.number, 1);
        }
        if (node->AddTelv(0, telv) < 0)
            delete telv;
    }
}

// Returns -1 without a tree or a logged-in user, and 0 otherwise, even if no department was added.
// The lock is held for the whole fill, so the user and the online states cannot change halfway
// through the tree.
int CSimLogicMdl::FillOrganization(CFLOrganization* pOrganization)
{
    if (!pOrganization)
        return -1;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_user < 0)
        return -1;
    const std::vector<int>& allowed = m_desc.users[size_t(m_user)].departments;
    for (const SimDepartment& top : m_desc.departments) {
        // An empty list allows every department. The list is compared with top departments only,
        // and what lies below comes along: with a list of 2 alone, department 2 is added with all
        // its sub-departments and department 1 is skipped. A listed id that belongs to a
        // sub-department has no effect.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), top.id) == allowed.end())
            continue;
        auto* dep = new CFLDepartment;
        FillDepartment(dep, top);
        if (pOrganization->AddDepartment(0, dep) < 0)
            delete dep;
    }
    return 0;
}
