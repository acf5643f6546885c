// Tasks and plans on the simulated platform (1001..1006): it keeps what runs.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/win/Text.h"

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
    default: break;
    }
}
