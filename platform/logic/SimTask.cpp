// Tasks and plans on the simulated platform (1001..1015): it keeps what runs and the scheme
// changes it was told of; the network figure of the status area.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

#include <algorithm>

namespace {

constexpr double kStreamBytesPerSecond = 25.0 * 6000.0;  // a D1 stream at 25 frames
constexpr double kLinkBytesPerSecond = 12.5e6;           // a 100 Mbit/s link

}  // namespace

void CSimLogicMdl::HandleTask(const LogicCommand& cmd)
{
    const QByteArray name = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    switch (cmd.code) {
    case LogicReq::OpenTask:
        m_runningTask = name;
        m_taskPaused = false;
        break;
    case LogicReq::StopTask:
        m_runningTask.clear();
        m_taskPaused = false;
        break;
    case LogicReq::PauseTask: m_taskPaused = true; break;
    case LogicReq::RenewTask: m_taskPaused = false; break;
    case LogicReq::StartPlan: m_runningPlan = name; break;
    case LogicReq::StopPlan: m_runningPlan.clear(); break;
    default:
        if (cmd.code >= LogicReq::NewPlan && cmd.code <= LogicReq::DeleteConfig)
            m_schemeChanges.emplace_back(cmd.code, name);
        break;
    }
}

CSimLogicMdl::TaskState CSimLogicMdl::GetTaskState() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return {m_runningTask, m_runningPlan, m_taskPaused};
}

std::vector<std::pair<UINT, QByteArray>> CSimLogicMdl::SchemeChanges() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_schemeChanges;
}

// The share of the link the live streams use, 0..1.
double CSimLogicMdl::GetNetworkLoad()
{
    double bytes = 0;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    for (const SimStream& s : m_streams)
        if (!s.paused)
            bytes += double(s.fps) / 25.0 * kStreamBytesPerSecond;
    return std::min(1.0, bytes / kLinkBytesPerSecond);
}
