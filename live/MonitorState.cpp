/*
 * Converts between live state and the saved monitor state. For saving, ChooseMonitorConfig names
 * the configuration and MonitorChannelOf turns a stream into an entry; for restoring,
 * ReadSavedMonitorState copies the document into plain values and RestoreDivisionCommand maps its
 * division to a command.
 */
#include "live/MonitorState.h"

#include "live/GridRules.h"
#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"

#include <cstring>

MonitorConfigChoice ChooseMonitorConfig(XMLMonitorScheme& plans, const QString& runningTask, const QString& runningPlan)
{
    const QByteArray task = WideToAnsi(runningTask);
    const QByteArray plan = WideToAnsi(runningPlan);
    // A running task that the scheme lacks does not fall back to the plan: the result is
    // "MonitorState" with kind 0 even if a plan runs.
    if (!runningTask.isEmpty()) {
        if (const XMLTask* t = plans.FindTask(task.constData()))
            return {runningTask, 1, t->id};
    } else if (!runningPlan.isEmpty()) {
        if (const XMLProject* p = plans.FindProject(plan.constData()))
            return {runningPlan, 2, p->id};
    }
    return {QStringLiteral("MonitorState"), 0, 0};
}

bool MonitorChannelOf(COrganizationStore& store, const tagWindowChannelInfo& stream, SavedChannel* channel)
{
    if (stream.nActive != 1 || stream.nLevel != 1)
        return false;
    // Held until the return, because the device and channel pointers belong to the store.
    CSingleLock lock(&store.Lock(), TRUE);
    const QByteArray id = FieldBytes(stream.szDeviceId, sizeof stream.szDeviceId);
    CFLDevice* device = store.FindDeviceById(id.constData());
    if (!device)
        return false;
    SavedChannel c;
    // An IPC takes its device id, read as a number, for the entry's id; text that is no number
    // gives 0.
    if (device->IsIpc()) {
        c.id = std::uint32_t(id.toUInt());
    } else {
        const CFLChannel* node = store.FindDeviceChannel(device, stream.nChannel);
        if (!node)
            return false;
        c.id = std::uint32_t(node->m_nId);
    }
    std::memcpy(c.deviceId, stream.szDeviceId, sizeof c.deviceId);
    // Ends the text even if the copied field filled all 32 bytes.
    c.deviceId[sizeof c.deviceId - 1] = 0;
    c.no = stream.nChannel;
    *channel = c;
    return true;
}

SavedMonitorState ReadSavedMonitorState(XMLConfig& config)
{
    SavedMonitorState state;
    state.division = config.num;
    state.firstWindow = config.wndNO;
    for (int n = 0; n < config.windows && n < XML_MAX_WINDOWS; ++n) {
        XMLProtocalWindow* window = config.GetWindow(n);
        if (!window)
            continue;
        // A window without channels gets an empty list, while a missing one gets no key.
        std::vector<SavedChannel>& list = state.windows[n];
        for (XMLChannel* c = window->FirstChannel(); c; c = window->NextChannel()) {
            SavedChannel s;
            s.id = c->id;
            s.subStream = c->subStream;
            s.timeSpan = c->timeSpan;
            s.presetPos = c->presetPos;
            std::memcpy(s.deviceId, c->deviceId, sizeof s.deviceId);
            s.deviceId[sizeof s.deviceId - 1] = 0;
            s.no = c->no;
            s.devType = c->devType;
            list.push_back(s);
        }
    }
    return state;
}

UINT RestoreDivisionCommand(int division)
{
    // Entry 0 is skipped and position k gives 4717 + k, so the first match at k = 1 returns 4718.
    for (std::size_t k = 1; k < kDivisionTable.size(); ++k)
        if (kDivisionTable[k] == division)
            return UINT(4717 + k);
    return 4717;
}
