// Online states of the simulated Telv servers and their channels (GetHostChannelState, 413).
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

#include <algorithm>

// Call with m_stateMutex held. Number -1 asks for the server itself; an unknown server or channel
// gives -1 and leaves pState alone.
int CSimLogicMdl::TelvChannelStateLocked(const QByteArray& id, int number, int* pState) const
{
    auto t = m_telvs.find(id);
    if (t == m_telvs.end())
        return -1;
    const SimTelv& telv = *t->second;
    if (number != -1 && std::none_of(telv.channels.begin(), telv.channels.end(),
                                     [&](const SimNumbered& c) { return c.number == number; }))
        return -1;
    // The mark {id, -1} takes the server down and all its channels with it.
    const bool serverUp = m_connected && telv.online && !m_telvOffline.count({id, -1});
    const bool up = serverUp && (number == -1 || !m_telvOffline.count({id, number}));
    if (pState)
        *pState = up ? 1 : 0;
    return 0;
}

void CSimLogicMdl::SetTelvOnline(const QByteArray& serverId, int number, bool online)
{
    Job job;
    job.fn = [this, serverId, number, online](Outbox& out) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (!m_telvs.count(serverId))
                return;
            // Server and channel marks are independent: if channel 2 was taken offline, it stays
            // so after the server goes down and comes back.
            if (online)
                m_telvOffline.erase({serverId, number});
            else
                m_telvOffline.insert({serverId, number});
        }
        // The notice carries the number but not the new state, which has to be queried.
        Outgoing o = Notice(LogicNtf::TelvOnline);
        o.rec.param1 = 1;
        o.rec.param2 = number;
        CopyTextToField(o.rec.deviceId, LOGIC_TEXT_FIELD, serverId, CP_ACP);
        out.push_back(o);
    };
    Enqueue(std::move(job));
}
